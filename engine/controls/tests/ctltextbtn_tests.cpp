// The text button: clicks by keys and mouse, hovering, its texts and colours.

#include "engine/controls/tests/ctltest.h"
#include "engine/controls/ctltextbtn.h"

namespace {

class CtlTextBtn : public CtlFixture {
protected:
    FrameId Button (uint32_t styles = 0) {
        return Control("T", CtlTextBtnProc, styles, { 10, 10 }, { 100, 30 });
    }
    static void SetPlain (FrameId id, const wchar_t text[], unsigned maxChars) {
        CtlTextBtnPlain plain = { text, maxChars };
        FrameSendMsg(id, CTL_TEXTBTN_MSG_SET_PLAIN, &plain, nullptr);
    }
    static std::wstring Shown (FrameId id) {
        wchar_t text[32] = L"x";
        CtlTextBtnGetText(id, text, 32);
        return text;
    }
    static uint32_t ShownLen (FrameId id) {
        uint32_t chars = 99;
        FrameSendMsg(id, CTL_TEXTBTN_MSG_GET_TEXT_LEN, &chars, nullptr);
        return chars;
    }
    static constexpr MathVec2 ON  = { 60, 25 };
    static constexpr MathVec2 OFF = { 400, 400 };
};

TEST_F(CtlTextBtn, EnterClicksOnTheReleaseOrWithTheStyleOnThePress) {
    for (uint32_t styles : { 0u, (uint32_t) CTL_TEXTBTN_STYLE_NOTIFY_ON_PRESS }) {
        FrameId t = Button(styles);
        FrameSetFocus(t);
        for (unsigned key : { 20, 21, 105 }) {
            KeyDown(key);
            EXPECT_EQ(styles ? "T 6" : "", Notes()) << key;
            KeyUp(key);
            EXPECT_EQ(styles ? "" : "T 6", Notes()) << key;
        }
        Press(22);
        EXPECT_EQ("", Notes()) << "another key";
        FrameDestroy(t);
    }
}

TEST_F(CtlTextBtn, TheMouseClicksOnlyWhenReleasedOverIt) {
    FrameId t = Button();
    Down(0, ON);
    FrameSendMsg(t, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
    MoveTo(OFF);
    Up(0, OFF);
    MoveTo({ 401, 401 });
    EXPECT_EQ("T 7 1, T 7", Notes()) << "no click while pressed, none outside; only hovering";
    FrameSendMsg(t, CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("T 6", Notes());
    Down(0, ON);
    MoveTo(OFF);
    MoveTo(ON);
    Up(0, ON);
    EXPECT_EQ("T 7 1, T 6", Notes()) << "the hover stays with the held button";
}

TEST_F(CtlTextBtn, TextsBeforeDecodingAndPlainTextsCut) {
    FrameId t = Button();
    EXPECT_EQ(0u, ShownLen(t));
    EXPECT_EQ(L"", Shown(t));
    SetPlain(t, L"abcdef", 3);
    EXPECT_EQ(3u, ShownLen(t));
    EXPECT_EQ(L"abc", Shown(t));
    wchar_t small[3];
    CtlTextBtnGetText(t, small, 3);
    EXPECT_EQ(std::wstring(L"ab"), small) << "cut to the capacity";
    EXPECT_ASSERT(FrameSendMsg(t, CTL_TEXTBTN_MSG_GET_TEXT_LEN, nullptr, nullptr), "textLen");
    EXPECT_NE(nullptr, FrameLookup(t)->cursor.m_art) << "a cursor of its own";
}

TEST_F(CtlTextBtn, ColoursAndKeptModels) {
    FrameId t = Button(CTL_TEXTBTN_STYLE_KEEP_MODELS);
    Argb    normal = 0, hover = 0;
    FrameSendMsg(t, CTL_TEXTBTN_MSG_GET_COLOR, &normal, nullptr);
    FrameSendMsg(t, CTL_TEXTBTN_MSG_GET_HOVER_COLOR, &hover, nullptr);
    EXPECT_EQ(0xff64beebu, normal);
    EXPECT_EQ(0xff78d2ffu, hover);
    const Argb red = 0xffff0000;
    FrameSendMsg(t, CTL_TEXTBTN_MSG_SET_COLOR, (void *) &red, nullptr);
    FrameSendMsg(t, CTL_TEXTBTN_MSG_GET_COLOR, &normal, nullptr);
    EXPECT_EQ(red, normal);

    SetPlain(t, L"ab", 10);
    Step();
    ASSERT_NE(0u, Layer(t, 6).Count());
    FrameSendMsg(t, CTL_TEXTBTN_MSG_SET_MODEL_COLOR, FrameMsgFromValue(0x80123456), nullptr);
    EXPECT_EQ(0x80123456u, GrModelFromHandle(Layer(t, 6)[0])->m_submodel[0].color) << "at once, without a paint";
    EXPECT_GT(FrameMeasure(t, { 0, 0 }).x, 0.0f);
}

} // namespace
