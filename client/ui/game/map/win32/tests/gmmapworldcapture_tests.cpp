// The world map as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art: world 2's parchment with the location tags in the
// overview (dots) and, after a click, in the detail view (icons, the
// unfinished mission's pulse, the solid square of an unknown kind). With
// QV_CAPTURE_DUMP set the captures are also written there as PPM pictures.

#include "client/char/charquest_local.h"
#include "client/char/chcli_local.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/map/gmmapworld_local.h"
#include "client/ui/tests/uiarttest.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/map/map.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned WCAP_WORLD    = 2;
constexpr uint32_t WCAP_HERE     = 401;  // kind 5 at {3000, 2000}, nothing done
constexpr uint32_t WCAP_UNKNOWN  = 403;  // kind 16 at {3200, 2000}
constexpr uint32_t WCAP_DOTS     = 79517;
constexpr uint32_t WCAP_PULSES   = 975002;
constexpr uint32_t WCAP_ICON     = 975016;
constexpr uint32_t WCAP_PULSE    = 975017;
constexpr uint32_t WCAP_SOLID    = 0xFFB000B0;
constexpr MathVec2 WCAP_SIZE     = { 640, 400 };

HArchive WCapOpenArt () {
    std::vector<UiTestArt> arts = { { WCAP_DOTS, { 64, 64 }, { 16, 16 } },  { WCAP_PULSES, { 64, 64 }, { 16, 16 } },
                                    { WCAP_ICON, { 64, 32 }, { 32, 32 } },  { WCAP_PULSE, { 64, 32 }, { 32, 32 } },
                                    { 23867, { 32, 32 }, { 32, 32 } } };
    const ConstWorldData & world = ConstWorldGetData(WCAP_WORLD);
    for (unsigned y = 0; y < world.parchmentCY; ++y) {
        for (unsigned x = 0; x < world.parchmentCX; ++x)
            arts.push_back({ ConstWorldMapGetParchmentFile(WCAP_WORLD, { x, y })->fileId, { 64, 64 }, { 64, 64 } });
    }
    return UiTestOpenArtArchive("gmmapworldcap", arts);
}

class GmMapWorldCapture : public UiCaptureArchiveFixture<WCapOpenArt> {
protected:
    void SetUp () override {
        UiCaptureArchiveFixture<WCapOpenArt>::SetUp();
        In([] {
            TextSetDownloadFunc(nullptr, 1u << 20);
            MapLoad(L"(null)", 0, nullptr, 0);
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_map);
            TextReleaseBuffers();
            MapClose();
        });
        UiCaptureFixture::TearDown();
    }
    uint32_t UiCapture (int x, int y) const { return UiCaptureFixture::At(x, y); }
    // Where a map pixel stands in the capture.
    std::pair<int, int> At (MathVec2 point) {
        MathVec2 frame;
        In([&] { frame = GmMapWorldMapToFrame(GmMapWorldGet(m_map), point); });
        const UiCapRect whole = UiCapFromFrame(m_pos, WCAP_SIZE);
        return { whole.x0 + (int) frame.x, whole.y1 - (int) frame.y };
    }
    UiCapRect Around (MathVec2 point, int reach) {
        const auto [x, y]     = At(point);
        const UiCapRect whole = Whole();
        return { std::max(whole.x0, x - reach), std::max(whole.y0, y - reach), std::min(whole.x1, x + reach),
                 std::min(whole.y1, y + reach) };
    }

    FrameId  m_map = 0;
    MathVec2 m_pos{};
};

TEST_F(GmMapWorldCapture, TagsShowAsDotsInTheOverviewAndAsIconsInTheDetail) {
    s_uicapSize = { 640, 400 };
    In([&] {
        MissionCliGetContext()->missionId = WCAP_HERE;
        MissionCliGetContext()->map       = MISSION_MAP_GAME;
        BitArray & unlocks = CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_UNLOCK];
        unlocks.SetBit(WCAP_HERE);
        unlocks.SetBit(WCAP_UNKNOWN);
        // The game view's styles would fill the screen; here the map takes the captured rect.
        m_map = FrameCreate(0, 0, 1, MapWorldProc, FrameMsgFromValue(WCAP_WORLD), nullptr);
        m_pos = { 0, FrameGetScreenSize().y - WCAP_SIZE.y };  // the captured top-left corner
        FrameSetRect(m_map, m_pos, WCAP_SIZE);
    });
    Capture();
    Dump("gmmapworld_overview");
    // Mission 401: dot 0 + 401 mod 5 = 1 of list 1, and its pulse.
    const UiCapRect dot = Bounds(UiTestCellColor(WCAP_DOTS, 1), Around({ 3000, 2000 }, 20), 12);
    ASSERT_FALSE(dot.Empty()) << "the overview's dot";
    EXPECT_LE(dot.x1 - dot.x0, 16);
    // 406 stands for 401, as no named mission: the solid square in both looks.
    const UiCapRect standIn = Bounds(WCAP_SOLID, Whole(), 12);
    ASSERT_FALSE(standIn.Empty());
    EXPECT_NEAR(At({ 3500, 2000 }).first, (standIn.x0 + standIn.x1) / 2, 2);

    // A click on the location zooms in around it.
    In([&] {
        const MathVec2 f     = GmMapWorldMapToFrame(GmMapWorldGet(m_map), { 3100, 2000 });
        FrameMouseMsg  mouse = {};
        mouse.x = f.x / WCAP_SIZE.x * 2 - 1, mouse.y = f.y / WCAP_SIZE.y * 2 - 1;
        FrameMsgSend(FrameGet(m_map), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    });
    Capture(40);
    Dump("gmmapworld_detail");
    ASSERT_EQ(GM_MAP_WORLD_DETAIL, GmMapWorldGet(m_map)->state);
    // List 16's icon under the pulse of list 17: whatever is not parchment.
    const UiCapRect around   = Around({ 3000, 2000 }, 40);
    const uint32_t  ground = UiCapture(around.x0, around.y0);
    UiCapRect       icon   = { around.x1, around.y1, around.x0, around.y0 };
    for (int y = around.y0; y < around.y1; ++y) {
        for (int x = around.x0; x < around.x1; ++x) {
            if (!UiCapNear(UiCapture(x, y), ground))
                icon = { std::min(icon.x0, x), std::min(icon.y0, y), std::max(icon.x1, x + 1), std::max(icon.y1, y + 1) };
        }
    }
    ASSERT_FALSE(icon.Empty()) << "list 16's icon";
    EXPECT_NEAR(32, icon.x1 - icon.x0, 2) << "one map pixel a screen pixel";
    const UiCapRect square = Bounds(WCAP_SOLID, Around({ 3200, 2000 }, 40), 12);
    ASSERT_FALSE(square.Empty()) << "the unknown kind's square";
    EXPECT_NEAR(64, square.x1 - square.x0, 2);
    EXPECT_NEAR(At({ 3200, 2000 }).first, (square.x0 + square.x1) / 2, 2) << "centred on the anchor";
}

} // namespace
