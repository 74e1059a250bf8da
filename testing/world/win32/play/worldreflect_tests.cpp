// The character in the pond's reflection: walked into the pond's shallows,
// the character's shirt (the body's magenta) shows in the water where its
// body mirrored in the water's plane lands in the picture, with the
// reflection level that mirrors the caller's models; with the level that
// mirrors the ground alone it does not. The pictures, read back from the
// real device, go to QV_REFLECT_SHOTS_DIR.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmviewmove.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "client/present/av.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char     REFLECT_SHOTS_DIR[] = QV_REFLECT_SHOTS_DIR;
// On the way, then into the pond (content/map.txt, terrain.txt) towards its
// middle, to where the water is this deep: the character wades, its body
// mostly above the water.
constexpr MathVec2 REFLECT_WAY         = { 960, 480 };
constexpr MathVec2 REFLECT_POND        = { 1536, -768 };
constexpr float    REFLECT_WADE        = 24.0f;
constexpr float    REFLECT_POND_RADIUS = 672.0f;
constexpr float    REFLECT_ARRIVED     = 8.0f;
constexpr double   REFLECT_SETTLE_S    = 1.5;
// The body's height and half width in the map's units (content/models.txt),
// up being -z; the part of it mirrored is what stands above the water.
constexpr float    REFLECT_BODY_HEIGHT = 80.0f;
constexpr float    REFLECT_BODY_HALF   = 14.0f;
// The mirrored shirt: red and blue both this far above green, as the water
// tints it; no water, floor or grass has both. It covers this many pixels
// at least inside the mirror image, and, without the mirror, a tenth of it
// at most.
constexpr int      REFLECT_TINT_APART  = 24;
constexpr size_t   REFLECT_SHIRT_MIN   = 100;

struct ReflectRegion {
    int x0, y0, x1, y1;  // pixels of the picture, x1 and y1 past the end
};

// On the context's thread: the point nearest the pond's middle, on the line
// from the way to it, where the water is no deeper than REFLECT_WADE (the
// way itself when there is none).
MathVec2 Wade () {
    const float    level = MapGetWaterLevel();
    const MathVec2 to    = { REFLECT_WAY.x - REFLECT_POND.x, REFLECT_WAY.y - REFLECT_POND.y };
    const float    n     = std::hypot(to.x, to.y);
    for (float r = 0; r < REFLECT_POND_RADIUS; r += 4) {
        const MathVec2 p = { REFLECT_POND.x + to.x / n * r, REFLECT_POND.y + to.y / n * r };
        if (MapGetAltitude({ p.x, p.y, 0, nullptr }) - level < REFLECT_WADE)
            return p;
    }
    return REFLECT_WAY;
}

class WorldReflect : public WorldPlayTest {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    void WalkTo (const MathVec2 & to) {
        WorldPlayOnContext<bool>([to] {
            CharCliWalkToPoint({ to.x, to.y, 0, nullptr });
            return true;
        });
        ASSERT_TRUE(WaitOnContext([agent = m_agent, to] {
            MathVec2 at;
            AgentGetPositionXY(agent, &at.x, &at.y);
            return std::hypot(at.x - to.x, at.y - to.y) < REFLECT_ARRIVED;
        })) << "the walk to " << to.x << ", " << to.y;
    }

    // The picture's region of the character's body above the water mirrored
    // in the water's plane: the points are projected along the camera's
    // screen rays, which the game view's frame spans.
    ReflectRegion MirrorRegion (unsigned width, unsigned height) {
        const WorldPlayFrame view = WorldPlayFindOnContext(L"Game", { UI_GAME_CHILD_GAME_VIEW });
        EXPECT_TRUE(view.id);
        struct Corners {
            std::vector<MathVec2> points;
            bool                  dry = true;
        };
        const Corners mirrored = WorldPlayOnContext<Corners>([id = view.id, agent = m_agent] {
            Corners        out;
            MathVec3       eye, target;
            GmViewLoadCamera(id, &eye, &target);
            MathVec2 at;
            AgentGetPositionXY(agent, &at.x, &at.y);
            const float level = MapGetWaterLevel();
            const float feet  = MapGetAltitude({ at.x, at.y, 0, nullptr });
            const float head  = feet - REFLECT_BODY_HEIGHT;
            out.dry           = feet <= level;
            // The screen's middle and its two half axes on the near plane.
            const MathVec3 c = GrTransformScreenToWorld(0, 0, false);
            const MathVec3 r = GrTransformScreenToWorld(1, 0, false);
            const MathVec3 u = GrTransformScreenToWorld(0, 1, false);
            const MathVec3 f = { c.x - eye.x, c.y - eye.y, c.z - eye.z };
            const MathVec3 ax = { r.x - c.x, r.y - c.y, r.z - c.z }, ay = { u.x - c.x, u.y - c.y, u.z - c.z };
            const auto dot = [](const MathVec3 & a, const MathVec3 & b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
            for (float z : { level, head })
                for (float side : { -REFLECT_BODY_HALF, REFLECT_BODY_HALF })
                    for (const MathVec2 & d : { MathVec2{ side, 0 }, MathVec2{ 0, side } }) {
                        const MathVec3 p = { at.x + d.x - eye.x, at.y + d.y - eye.y, 2 * level - z - eye.z };
                        const float    t = dot(p, f) / dot(f, f);
                        out.points.push_back({ dot(p, ax) / dot(ax, ax) / t, dot(p, ay) / dot(ay, ay) / t });
                    }
            return out;
        });
        EXPECT_FALSE(mirrored.dry) << "the character stands in the water";
        const float toX = (float) width / (view.screen.x1 - view.screen.x0);
        const float toY = (float) height / (view.screen.y1 - view.screen.y0);
        ReflectRegion region = { (int) width, (int) height, 0, 0 };
        for (const MathVec2 & s : mirrored.points) {
            const float x = view.rect.x0 + (s.x + 1) / 2 * (view.rect.x1 - view.rect.x0);
            const float y = view.rect.y0 + (s.y + 1) / 2 * (view.rect.y1 - view.rect.y0);
            const int   px = (int) ((x - view.screen.x0) * toX), py = (int) ((view.screen.y1 - y) * toY);
            region = { std::min(region.x0, px), std::min(region.y0, py), std::max(region.x1, px + 1),
                       std::max(region.y1, py + 1) };
        }
        region = { std::max(region.x0, 0), std::max(region.y0, 0), std::min(region.x1, (int) width),
                   std::min(region.y1, (int) height) };
        return region;
    }

    static size_t Shirt (const WorldPlayShot & shot, const ReflectRegion & region) {
        size_t count = 0;
        for (int y = region.y0; y < region.y1; ++y)
            for (int x = region.x0; x < region.x1; ++x) {
                const uint32_t p = shot.pixels[(size_t) y * shot.width + x];
                const int      r = (int) (p >> 16 & 0xff), g = (int) (p >> 8 & 0xff), b = (int) (p & 0xff);
                count += r > g + REFLECT_TINT_APART && b > g + REFLECT_TINT_APART;
            }
        return count;
    }

    WorldPlayShot Shoot (unsigned level, const char name[]) {
        WorldPlayOnContext<bool>([level] {
            MapPrefSet(MAP_PREF_REFLECTIONS, level);
            return true;
        });
        return ShootAfter(REFLECT_SETTLE_S, std::string(REFLECT_SHOTS_DIR) + "/" + name + ".bmp");
    }

    unsigned m_agent = 0;
};

} // namespace

TEST_F(WorldReflect, TheCharacterShowsMirroredInThePond) {
    WorldPlayEmptyFolder(REFLECT_SHOTS_DIR);
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    m_agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(m_agent);
    ASSERT_TRUE(WaitOnContext([agent = m_agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    WalkTo(REFLECT_WAY);
    const MathVec2 wade = WorldPlayOnContext<MathVec2>(Wade);
    ASSERT_TRUE(wade.x != REFLECT_WAY.x || wade.y != REFLECT_WAY.y) << "no shallow water towards the pond's middle";
    WalkTo(wade);

    // The software device's own preference leaves the water unmirrored.
    const WorldPlayShot mirror = Shoot(2, "mirror");
    const WorldPlayShot ground = Shoot(1, "ground");
    ASSERT_TRUE(mirror.width && ground.width);
    const ReflectRegion region = MirrorRegion(mirror.width, mirror.height);
    ASSERT_LT(region.x0, region.x1);
    ASSERT_LT(region.y0, region.y1);
    const size_t shown = Shirt(mirror, region), unmirrored = Shirt(ground, region);
    EXPECT_GE(shown, REFLECT_SHIRT_MIN) << "the shirt in the mirror image " << region.x0 << ", " << region.y0 << " to "
                                        << region.x1 << ", " << region.y1;
    EXPECT_LE(unmirrored * 10, shown) << "the shirt there without the mirror";
}
