// The hero commander as a player sees it, drawn by the real Direct3D 9 back
// end from synthetic sheets: the three behaviour buttons left to right with
// the hero's mode selected, and the target button, disabled in an outpost,
// at the lower left below them. With QV_CAPTURE_DUMP set the capture is also
// written there as a PPM picture.

#include "client/ui/game/gmagentcommander.h"

#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/tests/gmpossetest.h"

#include <filesystem>

namespace {

constexpr uint32_t CMDCAP_MODES  = 265563;
constexpr uint32_t CMDCAP_TARGET = 265564;

HArchive CommanderCapOpenArt () {
    return UiTestOpenArtArchive("cmdcap", { { CMDCAP_MODES, { 128, 64 }, { 32, 32 } },
                                            { CMDCAP_TARGET, { 128, 32 }, { 32, 32 } },
                                            { 152636, { 32, 32 }, { 32, 32 } } });
}

using CommanderCapture = GmWindowCaptureFixture<CommanderCapOpenArt>;

constexpr MathVec2 CMDCAP_POS  = { 20, 600 };  // the UI's y axis points up
constexpr MathVec2 CMDCAP_SIZE = { 360, 110 };

TEST_F(CommanderCapture, BehaviourButtonsShowTheHerosModeAndTheTargetButtonIsDisabledInAnOutpost) {
    const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
    s_uicapSize = { 400, 240 };
    In([&] {
        NoStrings(strings.c_str());
        GmTestPosse();
        CharCliContextGet()->hero.active[0].hero   = 4;
        CharCliContextGet()->hero.active[1].hero   = 5;
        CharCliContextGet()->hero.active[0].aiMode = 1;  // hero 50 guards
        GmContextCreate();
        GmHeroCommanderRefresh();
        m_window = FrameCreate(0, 0x20, 1, AgentCommanderProc, nullptr, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x63);
        FrameSetRect(m_window, CMDCAP_POS, CMDCAP_SIZE);
        const uint32_t hero = 50;
        FrameSendMsg(m_window, AGENT_COMMANDER_MSG_SET_AGENT, (void *) &hero, nullptr);
    });
    Capture();
    Dump("commandercapture");
    In([] { GmContextDestroy(); });

    const UiCapRect window = UiCapFromFrame(CMDCAP_POS, CMDCAP_SIZE);
    const UiCapRect fight  = FindCell(CMDCAP_MODES, 0, window);
    const UiCapRect guard  = FindCell(CMDCAP_MODES, 3, window);
    const UiCapRect avoid  = FindCell(CMDCAP_MODES, 4, window);
    const UiCapRect target = FindCell(CMDCAP_TARGET, 2, window);
    ASSERT_FALSE(fight.Empty()) << "fight, unselected";
    ASSERT_FALSE(guard.Empty()) << "guard, the hero's mode";
    ASSERT_FALSE(avoid.Empty()) << "avoid, unselected";
    ASSERT_FALSE(target.Empty()) << "the target button, disabled";
    for (unsigned other : { 1u, 2u, 5u })
        EXPECT_TRUE(FindCell(CMDCAP_MODES, other, window).Empty()) << "cell " << other;
    for (unsigned other : { 0u, 1u, 3u })
        EXPECT_TRUE(FindCell(CMDCAP_TARGET, other, window).Empty()) << "target cell " << other;
    ExpectCellUpright("the selected mode", CMDCAP_MODES, 3, window);
    EXPECT_LT(fight.x1, guard.x0);
    EXPECT_LT(guard.x1, avoid.x0);
    EXPECT_GT(avoid.x1, window.x1 - 40) << "the buttons from the right edge";
    EXPECT_LT(target.x0, window.x0 + 12) << "the target button at the left";
    EXPECT_GT(target.y0, guard.y1) << "below the buttons";
}

} // namespace
