// The pet commander as a player sees it, drawn by the real Direct3D 9 back
// end from synthetic sheets: beside the pet's doll the three behaviour
// buttons left to right, the pet's mode selected. With QV_CAPTURE_DUMP set
// the capture is also written there as a PPM picture.

#include "client/ui/game/gmpetcommander.h"

#include "client/char/chclirecv.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/game/tests/gmpossetest.h"

#include <filesystem>

namespace {

constexpr uint32_t PETCAP_MODES = 283999;

HArchive PetCommanderCapOpenArt () {
    return UiTestOpenArtArchive("petcap", { { PETCAP_MODES, { 128, 64 }, { 32, 32 } },
                                            { 152636, { 32, 32 }, { 32, 32 } } });
}

using PetCommanderCapture = GmWindowCaptureFixture<PetCommanderCapOpenArt>;

constexpr MathVec2 PETCAP_POS  = { 20, 600 };  // the UI's y axis points up
constexpr MathVec2 PETCAP_SIZE = { 300, 80 };

TEST_F(PetCommanderCapture, BehaviourButtonsStandBesideTheDollWithThePetsModeSelected) {
    const std::wstring strings = (std::filesystem::path(TestDataDir()) / L"missing.dat").wstring();
    s_uicapSize = { 400, 240 };
    In([&] {
        NoStrings(strings.c_str());
        GmTestPosse();
        const uint32_t pet = 60;
        CharCliRecv177(pet, 9, TextEncode(7100), 0, 0, 2);  // the pet avoids combat
        m_window = FrameCreate(0, 0x20, 1, PetCommanderProc, (void *) &pet, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x63);
        FrameSetRect(m_window, PETCAP_POS, PETCAP_SIZE);
    });
    Capture();
    Dump("petcommandercapture");

    const UiCapRect window = UiCapFromFrame(PETCAP_POS, PETCAP_SIZE);
    const UiCapRect fight  = FindCell(PETCAP_MODES, 0, window);
    const UiCapRect guard  = FindCell(PETCAP_MODES, 2, window);
    const UiCapRect avoid  = FindCell(PETCAP_MODES, 5, window);
    ASSERT_FALSE(fight.Empty()) << "fight, unselected";
    ASSERT_FALSE(guard.Empty()) << "guard, unselected";
    ASSERT_FALSE(avoid.Empty()) << "avoid, the pet's mode";
    for (unsigned other : { 1u, 3u, 4u })
        EXPECT_TRUE(FindCell(PETCAP_MODES, other, window).Empty()) << "cell " << other;
    ExpectCellUpright("the selected mode", PETCAP_MODES, 5, window);
    EXPECT_LE(fight.x1, guard.x0) << "side by side";
    EXPECT_LE(guard.x1, avoid.x0);
    EXPECT_EQ(fight.y0, avoid.y0) << "in one row";
    EXPECT_GT(fight.x0, window.x0 + PETCAP_SIZE.y / 2) << "right of the doll, as wide as the window is tall";
}

} // namespace
