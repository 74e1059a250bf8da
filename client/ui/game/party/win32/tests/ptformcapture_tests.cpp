// The formation window in an outpost as its leader sees it, drawn by the real
// Direct3D 9 back end from synthetic sheets whose cells show their index: the
// mode bar at the top with the current mode's button marked, and the invite
// button at the bottom, disabled while nothing can be invited. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/party/ptoutpost.h"

#include "client/char/chcli_local.h"
#include "client/mission/mscli_local.h"
#include "client/party/pycli_local.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"

namespace {

constexpr uint32_t PTFORM_MODES   = 293027;  // off, current, locked; then the same for on
constexpr uint32_t PTFORM_INVITE  = 301079;  // 6 normal, 7 pushed, 8 disabled
constexpr unsigned PTFORM_OUTPOST = 724;

HArchive PtFormOpenArt () {
    return UiTestOpenArtArchive("ptform", { { PTFORM_MODES, { 128, 64 }, { 22, 22 } },
                                            { PTFORM_INVITE, { 256, 64 }, { 22, 22 } },
                                            { 152636, { 32, 32 }, { 32, 32 } },
                                            { 134700, { 32, 32 }, { 32, 32 } } });
}

class PtFormCapture : public GmCaptureFixture<PtFormOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<PtFormOpenArt>::SetUp();
        s_uicapSize = { 320, 400 };
        In([] {
            NoStrings(L"ptform_strings.dat");
            MissionCliGetContext()->playerId  = 3;
            MissionCliGetContext()->map       = MISSION_MAP_OUTPOST;
            MissionCliGetContext()->missionId = PTFORM_OUTPOST;
            CharCliContextGet()->partyValue   = 1;  // the mode bar is offered
            PartyCliGetContext()->partyFlags |= PARTY_FLAG_LEADER;
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_formation);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
    }

    FrameId m_formation = 0;
};

// In the top-left corner of the screen, inside the part read back.
constexpr MathVec2 PTFORM_POS  = { 40, 388 };
constexpr MathVec2 PTFORM_SIZE = { 240, 360 };

TEST_F(PtFormCapture, ModeBarOnTopAndTheInviteButtonBelow) {
    In([&] {
        m_formation = FrameCreate(0, 0, 1, PtFormationProc, nullptr, nullptr);
        FrameSetRect(m_formation, PTFORM_POS, PTFORM_SIZE);
    });
    Capture();
    Dump("ptformcapture");

    const UiCapRect window = UiCapFromFrame(PTFORM_POS, PTFORM_SIZE);
    const UiCapRect top    = { window.x0, window.y0, window.x1, window.y0 + 60 };
    // Mode 0 is current; the mode-1 button may be pressed by the leader.
    ExpectCellUpright("current mode", PTFORM_MODES, 1, top);
    ExpectCellUpright("other mode", PTFORM_MODES, 3, top);
    const UiCapRect current = FindCell(PTFORM_MODES, 1, top);
    const UiCapRect other   = FindCell(PTFORM_MODES, 3, top);
    EXPECT_LE(current.x1, other.x0) << "the mode-0 button first";
    // No name typed and no target: the invite button is disabled, under the
    // roster and above the enter button.
    const UiCapRect lower = { window.x0, window.y0 + 60, window.x1, window.y1 };
    ExpectCellUpright("invite", PTFORM_INVITE, 8, lower);
    EXPECT_TRUE(FindCell(PTFORM_INVITE, 6, window).Empty());
}

} // namespace
