// The countdown's arithmetic and text, and the reconnect dialog's Yes held
// back by it on the context clock.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/uireconnect.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "base/rtl/array.h"

namespace {

class UiReconnect : public UiTextFixture {
protected:
    FrameId Dialog (bool withTimer) {
        std::wstring message = Waiting();
        UiReconnectCreate create = { withTimer, message.c_str() };
        FrameId id = 0;
        InText([&] { id = Control("D", UiReconnectDialogProc, 0, { 50, 50 }, { 400, 200 }, &create); });
        Step(10);
        return id;
    }
    // The countdown text as "mm ss", from the timer's coded text.
    std::wstring Shown (FrameId dialog) {
        FrameId timer = FrameGetChild(dialog, UI_RECONNECT_CHILD_TIMER);
        if (!timer)
            return L"";
        TArray<wchar_t> coded;
        CtlTextGetCodedText(timer, &coded);
        std::wstring text(coded.Ptr());
        for (const wchar_t * mmss : { L"00 03", L"00 02", L"00 01" }) {
            std::wstring expected;
            InText([&] {
                const std::wstring mm(mmss, 2), ss(mmss + 3, 2);
                expected = TextEncodeParams(1130, { { 7, mm.c_str() }, { 8, ss.c_str() } });
            });
            if (expected == text)
                return mmss;
        }
        return L"?";
    }
    static bool YesEnabled (FrameId dialog) {
        return FrameIsEnabled(FrameGetChild(dialog, UI_RECONNECT_CHILD_YES));
    }
};

TEST_F(UiReconnect, CountdownFloorsChangesAndFormats) {
    InText([&] {
        const struct { int seconds; const wchar_t * mm; const wchar_t * ss; } cases[] = {
            { -3, L"00", L"03" }, { 0, L"00", L"00" }, { -75, L"01", L"15" }, { 125, L"02", L"05" },
            { -5999, L"99", L"59" }, { -600000, L"10000", L"00" },
        };
        for (const auto & c : cases) {
            UiCountdown countdown;
            countdown.SetSeconds(c.seconds);
            EXPECT_EQ(countdown.GetSeconds(), c.seconds);
            const std::wstring expected = TextEncodeParams(1130, { { 7, c.mm }, { 8, c.ss } });
            EXPECT_EQ(std::wstring(countdown.Format()), expected) << c.seconds;
        }
        UiCountdown countdown;
        countdown.SetSeconds(-3);
        bool changed = true;
        countdown.Advance(0.5f, &changed);
        EXPECT_FALSE(changed);
        EXPECT_EQ(countdown.GetSeconds(), -3);
        countdown.Advance(0.5f, &changed);
        EXPECT_TRUE(changed);
        EXPECT_EQ(countdown.GetSeconds(), -2);
        countdown.Advance(2.25f, &changed);
        EXPECT_EQ(countdown.GetSeconds(), 0);
    });
}

TEST_F(UiReconnect, WithTheTimerYesWaitsForTheCountdown) {
    FrameId dialog = Dialog(true);
    EXPECT_EQ(Shown(dialog), L"00 03");
    EXPECT_FALSE(YesEnabled(dialog));
    Run(950);
    EXPECT_EQ(Shown(dialog), L"00 03");
    Run(100);
    EXPECT_EQ(Shown(dialog), L"00 02");
    Run(1000);
    EXPECT_EQ(Shown(dialog), L"00 01");
    EXPECT_FALSE(YesEnabled(dialog));
    Run(850);
    EXPECT_EQ(Shown(dialog), L"00 01");
    EXPECT_FALSE(YesEnabled(dialog));
    Run(150);
    EXPECT_FALSE(FrameGetChild(dialog, UI_RECONNECT_CHILD_TIMER));
    EXPECT_TRUE(YesEnabled(dialog));
}

TEST_F(UiReconnect, WithoutTheTimerYesAtOnceAndTheButtonsAnswer) {
    FrameId dialog = Dialog(false);
    EXPECT_TRUE(YesEnabled(dialog));
    EXPECT_FALSE(FrameGetChild(dialog, UI_RECONNECT_CHILD_TIMER));
    EXPECT_TRUE(FrameGetChild(dialog, UI_RECONNECT_CHILD_ICON));
    EXPECT_TRUE(FrameGetChild(dialog, UI_RECONNECT_CHILD_MESSAGE));
    Notes();
    InText([&] {
        FrameSendMsg(FrameGetChild(dialog, UI_RECONNECT_CHILD_YES), CTL_BTN_MSG_CLICK, nullptr, nullptr);
        FrameSendMsg(FrameGetChild(dialog, UI_RECONNECT_CHILD_NO), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    });
    EXPECT_EQ(Notes(), "D 6, D 7");
}

TEST_F(UiReconnect, TheDialogIsModalAndNeedsItsRecord) {
    FrameId dialog = Dialog(false);
    EXPECT_TRUE(FrameTestStyles(dialog, FRAME_STYLE_MODAL));
    EXPECT_ASSERT(FrameCreate(parent, 0, 9, UiReconnectDialogProc, nullptr, nullptr), "msg.createParam");
}

} // namespace
