// The map window as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art: the parchment of world 4 around the player,
// a marker's icon where the marker stands and the player's arrow at the
// centre. With QV_CAPTURE_DUMP set the capture is also written there as a
// PPM picture.

#include "client/char/chclirecv.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "client/ui/tests/uiarttest.h"
#include "engine/map/map.h"
#include "testing/agenttest.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t GMMAPCAP_ARROW  = 23867;
constexpr uint32_t GMMAPCAP_ICON   = 900001;
constexpr unsigned GMMAPCAP_MAP    = 729;  // game rect {1000, 1200, 1400, 1600} of world 4
constexpr unsigned GMMAPCAP_WORLD  = 4;
constexpr unsigned GMMAPCAP_PLAYER = 50;
constexpr MathVec2 GMMAPCAP_POS    = { 20, 448 };
constexpr MathVec2 GMMAPCAP_SIZE   = { 400, 300 };

HArchive GmMapCapOpenArt () {
    std::vector<UiTestArt> arts = { { GMMAPCAP_ARROW, { 64, 64 }, { 64, 64 } },
                                    { GMMAPCAP_ICON, { 32, 32 }, { 32, 32 } } };
    for (unsigned y = 0; y < 3; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            arts.push_back({ ConstWorldMapGetParchmentFile(GMMAPCAP_WORLD, { x, y })->fileId, { 64, 64 }, { 64, 64 } });
    }
    return UiTestOpenArtArchive("gmmapcap", arts);
}

class GmMapCapture : public UiCaptureArchiveFixture<GmMapCapOpenArt> {
protected:
    void SetUp () override {
        UiCaptureArchiveFixture<GmMapCapOpenArt>::SetUp();
        In([] {
            TextSetDownloadFunc(nullptr, 1u << 20);
            GmContextCreate();
            MapLoad(L"(null)", 0, nullptr, 0);
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TextReleaseBuffers();
            AvDestroyAll();
            AgentTestReset();
            MapClose();
            GmContextDestroy();
        });
        UiCaptureFixture::TearDown();
    }

    FrameId m_window = 0;
};

TEST_F(GmMapCapture, TheMapShowsAroundThePlayerWithItsArrowAndAMarker) {
    s_uicapSize = { 440, 340 };
    In([&] {
        MissionCliGetContext()->missionId = GMMAPCAP_MAP;
        MissionCliGetContext()->map       = MISSION_MAP_GAME;
        // The player at world (0, 0), map pixel (1032, 1232); a marker 68
        // map pixels right of it and 18 below.
        AgentTestCreate(GMMAPCAP_PLAYER, 8, 0);  // a definition no module owns here
        AvCreateCharView(GMMAPCAP_PLAYER, 0);
        AvSetControlledAgent(GMMAPCAP_PLAYER);
        CharCliRecv140(3, { 68 * 96, -18 * 96, 0, nullptr }, 0, 1, GMMAPCAP_ICON, L"Marker");
        m_window = FrameCreate(0, 0, 1, MapWindowProc, nullptr, nullptr);
        FrameSetRect(m_window, GMMAPCAP_POS, GMMAPCAP_SIZE);
    });
    Capture();
    Dump("gmmapcapture");

    const UiCapRect window = UiCapFromFrame(GMMAPCAP_POS, GMMAPCAP_SIZE);
    const int       cx = (window.x0 + window.x1) / 2, cy = (window.y0 + window.y1) / 2;
    const UiCapRect arrow = Bounds(UiTestCellColor(GMMAPCAP_ARROW, 0), window, 12);
    ASSERT_FALSE(arrow.Empty()) << "the arrow";
    EXPECT_NEAR(cx, (arrow.x0 + arrow.x1) / 2, 3);
    EXPECT_NEAR(cy, (arrow.y0 + arrow.y1) / 2 + 4, 2);  // its point is 20.5 up, its tail 11.5 down
    const UiCapRect icon = Bounds(UiTestCellColor(GMMAPCAP_ICON, 0), window, 12);
    ASSERT_FALSE(icon.Empty()) << "the marker";
    EXPECT_NEAR(cx + 68, (icon.x0 + icon.x1) / 2, 3);
    EXPECT_NEAR(cy + 18, (icon.y0 + icon.y1) / 2, 3);
    EXPECT_NEAR(32, icon.x1 - icon.x0, 3);
}

} // namespace
