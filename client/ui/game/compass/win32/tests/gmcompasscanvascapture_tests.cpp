// The compass's canvas as a player sees it, drawn by the real Direct3D 9
// back end: a party member's stroke, an agent's dot with the selection ring
// and a marker on the radar, and a far ping's icon on the rim.

#include "client/ui/game/compass/win32/tests/compasscapturetest.h"
#include "client/ui/game/compass/compass_local.h"

#include "client/char/chclirecv.h"
#include "client/pref/pref.h"
#include "testing/agenttest.h"

#include <cmath>

namespace {

constexpr unsigned AGENT = 61;

TEST_F(CompassCapture, AMembersStrokeAnAgentsDotAndRingAMarkerAndAFarPingsIconOnTheRim) {
    s_uicapSize = { 300, 380 };
    In([&] {
        PrefSetFlag(COMPASS_PREF_NORTH_UP, 1);
        AgentTestReset();
        MissionCliGetContext()->missionId = COMPASSCAP_MAP;
        MissionCliGetContext()->map       = MISSION_MAP_GAME;
        // A shown marker 1500 world units west of the centre: 35 pixels,
        // over the ring art's black glyph.
        CharCliRecv140(1, { -1500, 0, 0, nullptr }, 0, 2, COMPASSCAP_MARKER_ICON, L"");
        m_compass = FrameCreate(0, 0, CONTROL_COMPASS, CompassProc, nullptr, nullptr);
        FrameSetRect(m_compass, COMPASSCAP_POS, COMPASSCAP_SIZE);
    });
    Capture();
    const std::vector<uint32_t> ground = s_uicapPixels;
    In([&] {
        CompassCanvas * canvas = CompassGet(m_compass)->canvas;
        ASSERT_TRUE(canvas);
        // 1920 world units (44 pixels) from south to north, 3360 units (78
        // pixels) west of the centre.
        const int32_t knots[3][2] = { { -35, -10 }, { -35, 0 }, { -35, 10 } };
        CompassCanvasAddMemberKnots(canvas, 9, 1, 3, knots, canvas->lastUpdateTime - 100);
        // An agent 3000 world units east of the centre: 69 pixels, beside
        // the ring art's glyph, which covers the radar's middle.
        // A neutral: a monster of the own team whose class says no more,
        // which the character client gives its view.
        CharCliRecv85(0, CharCliClassData{}, L"Wolf");
        AgentTestCreate(AGENT, QV_AGENTDEF_CHAR, CHAR_CLASS_MONSTER_BASE, CharCliContextGet()->playerTeamToken,
                        { 3000, 0, 0, nullptr });
    });
    Capture();
    Dump("gmcompasscanvas");

    const UiCapRect frame  = UiCapFromFrame(COMPASSCAP_POS, COMPASSCAP_SIZE);
    // The radar square on top, the flag buttons' strip under it.
    const float     cx     = (float) (frame.x0 + frame.x1) / 2, cy = (float) frame.y0 + 128;
    const UiCapRect radar  = { frame.x0, frame.y0, frame.x1, frame.y0 + 256 };
    const UiCapRect west   = { radar.x0, radar.y0, (int) cx - 50, radar.y1 };
    const float     dx     = 69;  // the agent's dot
    const UiCapRect east   = { (int) (cx + dx) - 16, (int) cy - 16, (int) (cx + dx) + 16, (int) cy + 16 };
    auto            within = [&](const UiCapRect & r, float from, float to, const char what[]) {
        for (float x : { (float) r.x0, (float) r.x1 - 1 }) {
            for (float y : { (float) r.y0, (float) r.y1 - 1 }) {
                EXPECT_GE(std::hypot(x - cx, y - cy), from) << what << " " << x << ", " << y;
                EXPECT_LE(std::hypot(x - cx, y - cy), to) << what << " " << x << ", " << y;
            }
        }
    };
    // The ribbon and the dot are drawn over the ground.
    const UiCapRect stroke = ChangedSince(ground, west);
    ASSERT_FALSE(stroke.Empty()) << "the ribbon";
    within(stroke, 74, 92, "ribbon");
    EXPECT_GT(std::max(stroke.x1 - stroke.x0, stroke.y1 - stroke.y0), 35);
    const UiCapRect dot = ChangedSince(ground, east);
    ASSERT_FALSE(dot.Empty()) << "the agent's dot";
    EXPECT_NEAR(cx + dx, (dot.x0 + dot.x1) / 2.0f, 2);
    EXPECT_NEAR(cy, (dot.y0 + dot.y1) / 2.0f, 2);
    EXPECT_LE(dot.x1 - dot.x0, 13);  // twice the half size of 6 pixels
    const std::vector<uint32_t> black(s_uicapPixels.size(), 0xFF000000);
    const UiCapRect marker = ChangedSince(black, { (int) cx - 35 - 12, (int) cy - 12, (int) cx - 35 + 12, (int) cy + 12 });
    ASSERT_FALSE(marker.Empty()) << "the marker";
    EXPECT_NEAR(35, std::hypot((marker.x0 + marker.x1) / 2.0f - cx, (marker.y0 + marker.y1) / 2.0f - cy), 3);

    // The selection ring, three times the half size wide, around the dot.
    const std::vector<uint32_t> dotted = s_uicapPixels;
    In([&] { AvSelectSetManual(AGENT); });
    Capture();
    Dump("gmcompassselect");
    const UiCapRect ring = ChangedSince(dotted, east);
    ASSERT_FALSE(ring.Empty()) << "the selection ring";
    EXPECT_NEAR(cx + dx, (ring.x0 + ring.x1) / 2.0f, 2);
    EXPECT_NEAR(cy, (ring.y0 + ring.y1) / 2.0f, 2);
    EXPECT_GE(ring.x1 - ring.x0, 15);

    // A ping 1500 units north, 0.4 s old: its ring grows from the ping to
    // the rim in the first second, centred on the ping.
    const std::vector<uint32_t> selected = s_uicapPixels;
    In([&] {
        CompassCanvas * canvas = CompassGet(m_compass)->canvas;
        CompassCanvasAddPing(canvas, { 0, 1500 }, COMPASS_PING_RED, 0);
        canvas->pings[canvas->pings.Count() - 1].age = 0.4f;
        canvas->lastUpdateTime                       = TimeGetMs();
    });
    Capture(1);  // one frame: the ring's size depends on the time that passes
    Dump("gmcompassnearping");
    // The share of the pixels from radius r0 to r1 around the ping that the
    // ping changed: none inside its ring beside the icon, most on the ring
    // (radius 0.625 to 0.875 of the art's half, the texture scaled by 2.5).
    const MathVec2 ping    = { cx, cy - 35 };
    auto           changed = [&](float r0, float r1) {
        unsigned all = 0, differ = 0;
        for (int y = (int) (ping.y - r1); y <= (int) (ping.y + r1); ++y) {
            for (int x = (int) (ping.x - r1); x <= (int) (ping.x + r1); ++x) {
                const float r = std::hypot((float) x - ping.x, (float) y - ping.y);
                if (r < r0 || r > r1)
                    continue;
                ++all;
                differ += !UiCapNear(At(x, y), selected[(size_t) y * s_uicapSize.x + x] | 0xff000000, 24);
            }
        }
        return (float) differ / (float) all;
    };
    const float half = 0.40625f * 256 * 0.4f;  // the ring texture's half side on the screen
    EXPECT_LT(changed(15, 0.55f * half), 0.05f) << "inside the ring";
    EXPECT_GT(changed(0.68f * half, 0.82f * half), 0.6f) << "the ring";
    In([&] { CompassGet(m_compass)->canvas->pings[0].age = 3; });
    Capture();

    // A ping 6000 units away: its icon on the rim at 0.375 of the side.
    In([&] { CompassCanvasAddPing(CompassGet(m_compass)->canvas, { 6000, 0 }, COMPASS_PING_RED, 0); });
    Capture();
    Dump("gmcompassping");
    // The icon's art tinted by the ping's red, added to what lies under it.
    const UiCapRect rim  = { (int) cx + 96 - 16, (int) cy - 16, (int) cx + 96 + 16, (int) cy + 16 };
    UiCapRect       icon = { rim.x1, rim.y1, rim.x0, rim.y0 };
    for (int y = rim.y0; y < rim.y1; ++y) {
        for (int x = rim.x0; x < rim.x1; ++x) {
            const int r = At(x, y) >> 16 & 0xFF, g = At(x, y) >> 8 & 0xFF, b = At(x, y) & 0xFF;
            if (r - std::max(g, b) > 48)
                icon = { std::min(icon.x0, x), std::min(icon.y0, y), std::max(icon.x1, x + 1), std::max(icon.y1, y + 1) };
        }
    }
    ASSERT_FALSE(icon.Empty()) << "the ping's icon";
    EXPECT_NEAR(96, std::hypot((icon.x0 + icon.x1) / 2.0f - cx, (icon.y0 + icon.y1) / 2.0f - cy), 3);
    In([] {
        AvSelectSetManual(0);
        AgentTestReset();
    });
}

} // namespace
