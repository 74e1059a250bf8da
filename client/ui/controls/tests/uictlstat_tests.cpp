// The stat row and the small looks: the value's sign picks the text, a
// narrow row keeps only the value box, the value box's width floor and
// trimmed border, the titled frame's art and title strip and the "+"
// button's extra width.

#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlstat.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "client/ui/controls/tests/uictltest.h"
#include "client/ui/controls/tests/uictltexttest.h"

#include <climits>

namespace {

class UiCtlStatTest : public UiCtlTextFixture {
protected:
    std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        FrameSendMsg(text, CTLTEXT_MSG_GET_CODED, nullptr, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    FrameId Stat (MathVec2 size) {
        FrameId stat = 0;
        InText([&] { stat = Control("S", UiCtlStatProc, 0, { 0, 0 }, size); });
        return stat;
    }
};

TEST_F(UiCtlStatTest, NumberShowsItsMagnitudeUnderTheTextOfItsSign) {
    const FrameId stat  = Stat({ 200, 20 });
    const FrameId value = FrameGetChild(stat, UI_CTL_STAT_CHILD_VALUE);
    const struct {
        int32_t  number;
        unsigned textId;
        uint32_t shown;
    } cases[] = { { -7, 5, 7 }, { 0, 4, 0 }, { 12, 4, 12 }, { INT_MIN, 5, 0x80000000u } };
    for (const auto & c : cases) {
        InText([&] { FrameSendMsg(stat, UI_CTL_STAT_MSG_SET_NUMBER, FrameMsgFromValue((uintptr_t) c.number), nullptr); });
        std::wstring expected;
        InText([&] { expected = TextEncodeParams(c.textId, { { TEXT_PARAM_NUMBER_FIRST, c.shown } }); });
        EXPECT_EQ(Coded(value), expected) << c.number;
    }
    const std::wstring name = Literal(L"Strength");
    InText([&] { FrameSendMsg(stat, UI_CTL_STAT_MSG_SET_NAME, (void *) name.c_str(), nullptr); });
    EXPECT_EQ(Coded(FrameGetChild(stat, UI_CTL_STAT_CHILD_NAME)), name);
    InText([&] { FrameSendMsg(stat, UI_CTL_STAT_MSG_SET_TEXT, (void *) name.c_str(), nullptr); });
    EXPECT_EQ(Coded(value), name);
}

TEST_F(UiCtlStatTest, ValueBoxIsAtLeast23WideAndTrimsTheBorderTop) {
    const FrameId stat  = Stat({ 200, 20 });
    const FrameId value = FrameGetChild(stat, UI_CTL_STAT_CHILD_VALUE);
    // The inset panel's border with 2 off the top.
    const MathRect insets = FrameGetInsets(value);
    EXPECT_EQ(Text(insets), Text(MathRect{ 4, 9, 4, 8 }));
    EXPECT_FLOAT_EQ(FrameMeasure(value, { 100, 100 }).x, UI_CTL_STAT_VALUE_MIN_WIDTH + insets.x0 + insets.x1)
        << "an empty value";
    Argb color = 0;
    FrameSendMsg(value, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
    EXPECT_EQ(color, 0xfff0f0f0u);
}

int UiStatTestPlainPlusProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto & query    = *(FrameClassBaseQuery *) msg;
        query.baseProc  = UiCtlBtnProc;
        query.baseFlags = UI_CTL_BTN_CLASS_CHECK_LOOK;
        *query.styles  |= CTL_BTN_STYLE_NO_CHECK_ELEMENT;
    }
    else if (hdr.msgId == FRAME_MSG_CREATE) {
        CtlBtnSetTextLiteral(hdr.frameId, L"+");
    }
    return FrameDefProc(hdr, msg, reply);
}

TEST_F(UiCtlStatTest, PlusButtonIs16WiderThanTheSameButtonWithoutIt) {
    FrameId plus = 0, plain = 0;
    InText([&] {
        plus  = Control("+", UiCtlPlusBtnProc, 0, { 0, 0 }, { 100, 30 });
        plain = Control("B", UiStatTestPlainPlusProc, 0, { 0, 40 }, { 100, 30 });
    });
    const MathVec2 a = FrameMeasure(plus, { 500, 500 });
    const MathVec2 b = FrameMeasure(plain, { 500, 500 });
    EXPECT_GT(b.x, 0);
    EXPECT_FLOAT_EQ(a.x - b.x, 16);
    EXPECT_FLOAT_EQ(a.y, b.y);
}

// Literal texts decode.
using UiCtlStatLiteralTest = UiCtlFixture;

TEST_F(UiCtlStatLiteralTest, ValueBoxTakesItsWidthFirstAndTheNameTheRest) {
    const std::wstring label = Literal(L"Strength");
    for (float width : { 200.0f, 20.0f }) {
        FrameId stat = 0;
        InText([&] { stat = Control("S", UiCtlStatProc, 0, { 0, 0 }, { width, 20 }); });
        const FrameId name  = FrameGetChild(stat, UI_CTL_STAT_CHILD_NAME);
        const FrameId value = FrameGetChild(stat, UI_CTL_STAT_CHILD_VALUE);
        InText([&] { FrameSendMsg(stat, UI_CTL_STAT_MSG_SET_NAME, (void *) label.c_str(), nullptr); });
        Arrive([&] { return FrameMeasure(name, { 500, 100 }).x > 0; });
        FrameInvalidateLayout(stat);
        FrameRectLayoutPass();
        const float    nameWidth  = FrameMeasure(name, { 500, 100 }).x;
        const float    valueWidth = FrameMeasure(value, { 500, 100 }).x;
        const MathRect v          = FrameGetWindowRect(value);
        const MathRect n          = FrameGetWindowRect(name);
        const MathRect s          = FrameGetClientRect(stat);
        EXPECT_FLOAT_EQ(v.x1, s.x1) << width << ": the value box at the right";
        if (width > 100) {
            EXPECT_FLOAT_EQ(v.x1 - v.x0, valueWidth);
            EXPECT_FLOAT_EQ(n.x0, s.x0) << "the name at the left";
            EXPECT_FLOAT_EQ(n.x1 - n.x0, nameWidth);
            EXPECT_TRUE(FrameIsShown(name));
        }
        else {
            EXPECT_FALSE(FrameIsShown(name)) << "no room for the name";
        }
        EXPECT_EQ(Text(FrameGetInsets(stat)), Text(MathRect{ 0, 2, 0, 2 }));
        MoveTo({ s.x1 - 2, 10 });
        EXPECT_EQ(FrameGetFrameUnderMouse(), stat) << "the children are transparent to the mouse";
        EXPECT_FLOAT_EQ(FrameMeasure(stat, { 500, 100 }).x, valueWidth + 5 + nameWidth)
            << "the value box, a gap of 5 and the name side by side";
        FrameDestroy(stat);
    }
}


TEST_F(UiCtlStatLiteralTest, TitleArtAboveTheTopEdgeAndTitleInTheTopStrip) {
    const FrameId frame = Make("F", { 50, 60 }, { 200, 100 }, parent);
    FrameSubclass(frame, UiCtlTitledFrameProc, 0);
    Step();
    EXPECT_EQ(Text(FrameGetInsets(frame)), Text(MathRect{ 0, 0, 0, UI_CTL_TITLED_FRAME_TOP }));
    const std::wstring title = Literal(L"Bags");
    InText([&] { FrameSetTitle(frame, title.c_str()); });
    Arrive([&] { return *FrameGetTitle(frame) != 0; });
    FrameInvalidate(frame);
    Step();

    // Painted in the frame's own rectangle.
    const MathRect w = FrameGetWindowRect(frame);
    const MathRect r = { 0, 0, w.x1 - w.x0, w.y1 - w.y0 };
    EXPECT_EQ(UiTestLayerArt(frame, 0), std::vector<uint32_t>{ 134732 }) << "the art of file code {0x114b, 0x0102}";
    ASSERT_EQ(Layer(frame, 0).Count(), 1u);
    EXPECT_EQ(Text(Bounds(Layer(frame, 0)[0])),
              Text(MathRect{ r.x0 - 3 + 8, r.y1 + 12 - 32, r.x1 + 3 - 8, r.y1 + 12 }))
        << "the strip reaches 12 above the frame";
    ASSERT_GE(Layer(frame, 3).Count(), 1u);
    const MathRect t = Bounds(Layer(frame, 3)[0]);
    EXPECT_GE(t.x0, r.x0 + 32);
    EXPECT_LE(t.x1, r.x1 - 32);
    EXPECT_GE(t.y0, r.y1 - 20);
    EXPECT_LE(t.y1, r.y1);
}

} // namespace
