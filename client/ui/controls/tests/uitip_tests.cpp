// The text and content tips on tip frames created as the toolkit creates
// them, with texts that arrive through the real text system.

#include "client/ui/controls/tests/uictltest.h"
#include "client/ui/controls/uitip.h"
#include "engine/controls/ctltextml.h"

namespace {

constexpr unsigned UITIP_TEST_MSG = FRAME_MSG_UI_FIRST + 0x7ff;

// Content whose text the test sets; it asks to be shown again on the test
// message when it registered for it.
class UiTipTestContent : public UiTipContent {
public:
    ~UiTipTestContent () override { ++s_destroyed; }
    const wchar_t * GetText () override {
        ++s_texts;
        return s_text->c_str();
    }
    int OnMsg (const FrameMsgHdr & hdr, void *, void *) override { return hdr.msgId == UITIP_TEST_MSG; }
    void GetMsgIds (TArray<uint32_t> * ids) override {
        if (m_register)
            ids->Add(UITIP_TEST_MSG);
    }

    static UiTipContent * Create (const UiTipCreateParam * param) {
        auto * content       = new UiTipTestContent;
        content->m_register  = param->arg != 0;
        return content;
    }

    static inline const std::wstring * s_text      = nullptr;
    static inline int                  s_texts     = 0;
    static inline int                  s_destroyed = 0;

private:
    bool m_register = false;
};

class UiTips : public UiCtlFixture {
protected:
    FrameId Tip (uint32_t styles, FrameProc proc, const void * param) {
        return Make("tip", { 0, 0 }, { 10, 10 }, parent, styles | FRAME_STYLE_POPUP, proc, param);
    }
    FrameId Make (const std::string & name, MathVec2 pos, MathVec2 size, FrameId parentId, uint32_t styles,
                  FrameProc proc, const void * param) {
        log.NameNext(name);
        FrameId id = 0;
        InText([&] {
            id = FrameCreate(parentId, styles, -1, proc, (void *) param, nullptr);
            FrameSetRect(id, pos, size);
        });
        return id;
    }
    std::wstring ChildText (FrameId tip) {
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(tip, 0), &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
};

TEST_F(UiTips, TheStyleLimitsTheTextWidthAndTheSpaceOnOfferLimitsItFurther) {
    std::wstring words;
    for (int i = 0; i < 120; ++i)
        words += L"word ";
    const std::wstring coded = Literal(words.c_str());
    struct Case {
        uint32_t styles;
        float    available;
        float    widest;   // the text's limit
    };
    const Case cases[] = { { UI_TIP_STYLE_NARROW, 500, 200 }, { UI_TIP_STYLE_NARROW, 150, 150 },
                           { UI_TIP_STYLE_WIDE, 1000, 600 },  { UI_TIP_STYLE_NARROW | UI_TIP_STYLE_WIDE, 1000, 200 },
                           { 0, 1000, 400 },                  { 0, 0, 400 } };
    for (const Case & c : cases) {
        FrameId tip = Tip(c.styles, UiTipTextProc, coded.c_str());
        Arrive([&] {
            TArray<wchar_t> decoded;
            CtlTextMlGetDecodedText(FrameGetChild(tip, 0), &decoded);
            return decoded.Count() > 1;
        });
        MathVec2 size = {};
        InText([&] { size = FrameMeasure(tip, { c.available, 0 }); });
        const MathRect inset = FrameGetInsets(tip);
        const float    text  = size.x - inset.x0 - inset.x1;
        EXPECT_LE(text, c.widest) << c.styles << " " << c.available;
        EXPECT_GT(text, c.widest - 40) << c.styles << " " << c.available;
        EXPECT_GT(size.y, 50) << "the words wrap to several lines";
        InText([&] { FrameDestroy(tip); });
    }
}

TEST_F(UiTips, AContentTipShowsNewTextOnItsMessageWithoutBeingRecreated) {
    std::wstring first = Literal(L"first"), second = Literal(L"second");
    UiTipTestContent::s_text      = &first;
    UiTipTestContent::s_destroyed = 0;
    const UiTipCreateParam param  = { UiTipTestContent::Create, 1 };
    FrameId tip   = Tip(0, UiTipProc, &param);
    FrameId child = FrameGetChild(tip, 0);
    EXPECT_EQ(first, ChildText(tip));

    UiTipTestContent::s_text = &second;
    InText([] { FrameBroadcastMsg(UITIP_TEST_MSG + 1, nullptr, nullptr); });
    EXPECT_EQ(first, ChildText(tip)) << "not a message it registered";
    InText([] { FrameBroadcastMsg(UITIP_TEST_MSG, nullptr, nullptr); });
    EXPECT_EQ(second, ChildText(tip));
    EXPECT_EQ(child, FrameGetChild(tip, 0));
    EXPECT_TRUE(FrameIsValid(tip));

    InText([&] { FrameDestroy(tip); });
    EXPECT_EQ(1, UiTipTestContent::s_destroyed);
}

TEST_F(UiTips, AContentWithoutMessageIdsKeepsItsText) {
    std::wstring first = Literal(L"first"), second = Literal(L"second");
    UiTipTestContent::s_text     = &first;
    const UiTipCreateParam param = { UiTipTestContent::Create, 0 };
    FrameId tip = Tip(0, UiTipProc, &param);
    UiTipTestContent::s_texts = 0;
    UiTipTestContent::s_text  = &second;
    InText([] { FrameBroadcastMsg(UITIP_TEST_MSG, nullptr, nullptr); });
    Step();
    EXPECT_EQ(first, ChildText(tip));
    EXPECT_EQ(0, UiTipTestContent::s_texts);
}

TEST_F(UiTips, TipsWithoutTheirCreateParamAssert) {
    EXPECT_ASSERT(Tip(0, UiTipTextProc, nullptr), "msg.createParam");
    EXPECT_ASSERT(Tip(0, UiTipProc, nullptr), "msg.createParam");
    const UiTipCreateParam param = { nullptr, 0 };
    EXPECT_ASSERT(Tip(0, UiTipProc, &param), "createParam.factory");
}

} // namespace
