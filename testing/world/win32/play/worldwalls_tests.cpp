// Walls on the world's map: a click behind the hut walks the character
// round it, a click into the hut from each of its four sides stops the
// character at that wall, and the walk key held there keeps it outside; the
// walk key held into the wall at a slant slides the character along it to
// its corner, past which it walks on the way it faces; a click into the
// rock and into the post stops it at their sides.
// Every place the character passes, and where the world has it stop, goes
// to QV_WALLS_TRACK, which worldwallsref.py checks against the props' walls
// that it computes itself from the map's sources: no place nearer them than
// a walker's body radius.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"

#include <cmath>
#include <cstdio>

namespace {

// The hut (content/map.txt): its centre, and the points well outside each of
// its walls where a walk into it starts.
constexpr MathVec2 WALLS_HUT        = { 1362, 681 };
constexpr float    WALLS_STAGE_OUT  = 420.0f;
// The rock's and the post's middles.
constexpr MathVec2 WALLS_ROCK       = { 100, -150 };
constexpr MathVec2 WALLS_POST       = { 350, 350 };
// Stopped outside a prop: at least this far from its middle.
constexpr float    WALLS_ASIDE      = 10.0f;
// West of the hut, and the click behind it, on the line through its middle.
constexpr MathVec2 WALLS_BEFORE     = { 900, 681 };
constexpr MathVec2 WALLS_BEHIND     = { 1800, 681 };
constexpr float    WALLS_ARRIVED    = 8.0f;
// A stop: the character's place unchanged for this long of the client's
// clock.
constexpr double   WALLS_STILL_S    = 0.5;
constexpr double   WALLS_HELD_S     = 1.5;
// The slant: from south-west of the hut, a click toward its middle stops the
// character at its west wall well south of the north-west corner; held from
// there, the walk key slides it along the wall to that corner and on.
constexpr MathVec2 WALLS_SLANT_FROM = { 1000, 400 };
constexpr MathVec2 WALLS_SLANT_INTO = { 1300, 650 };
constexpr MathVec2 WALLS_HUT_NW     = { 1202, 811 };  // the walls' corner (models.txt)
constexpr double   WALLS_SLANT_S    = 3.0;
// Past the corner: this far east of the wall's line, beyond the north wall.
constexpr float    WALLS_PAST       = 100.0f;
// Facing the same way: the cosine of the angle between two facings.
constexpr float    WALLS_SAME_FACING = 0.999f;

class WorldWalls : public WorldPlayTest {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    MathVec2 At () { return WorldPlayAgentAt(m_agent); }

    void Record (const char kind[], const std::string & label, const MathVec2 & at) {
        fprintf(m_track, "%s %s %.3f %.3f\n", kind, label.c_str(), at.x, at.y);
    }

    // Samples every frame until the character has stood still a while; its
    // last place.
    MathVec2 FollowUntilStill (const std::string & label) {
        MathVec2 last  = At();
        double   since = ClientSeconds();
        EXPECT_TRUE(WaitFor([&] {
            const MathVec2 at  = At();
            const double   now = ClientSeconds();
            Record("sample", label, at);
            if (at.x != last.x || at.y != last.y) {
                last  = at;
                since = now;
            }
            return now - since >= WALLS_STILL_S;
        })) << label << ": the character stops";
        Record("stop", label, last);
        return last;
    }

    void FollowFor (double seconds, const std::string & label) {
        const double until = ClientSeconds() + seconds;
        EXPECT_TRUE(WaitFor([&] {
            Record("sample", label, At());
            return ClientSeconds() >= until;
        }));
    }

    MathVec2 WalkTo (const MathVec2 & to, const std::string & label) {
        WorldPlayOnContext<bool>([to] {
            CharCliWalkToPoint({ to.x, to.y, 0, nullptr });
            return true;
        });
        return FollowUntilStill(label);
    }

    unsigned m_agent = 0;
    FILE *   m_track = nullptr;
};

} // namespace

TEST_F(WorldWalls, ThePropsStopTheCharacterOnEverySideAndAClickBehindTheHutWalksRoundIt) {
    m_track = fopen((std::string("Z:") + QV_WALLS_TRACK).c_str(), "w");
    ASSERT_TRUE(m_track) << QV_WALLS_TRACK;
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    m_agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(m_agent);
    ASSERT_TRUE(WaitOnContext([agent = m_agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));

    // Round the hut: the straight line from before it to behind it goes
    // through its middle; the walk ends behind it all the same, and the
    // world turned its track at the hut's corners too.
    const MathVec2 before = WalkTo(WALLS_BEFORE, "before");
    EXPECT_LT(std::hypot(before.x - WALLS_BEFORE.x, before.y - WALLS_BEFORE.y), WALLS_ARRIVED);
    const MathVec2 behind = WalkTo(WALLS_BEHIND, "behind");
    EXPECT_LT(std::hypot(behind.x - WALLS_BEHIND.x, behind.y - WALLS_BEHIND.y), WALLS_ARRIVED) << "round the hut";
    EXPECT_TRUE(WaitForLines("game: agent 1 walks on to")) << "the world's track turns at the hut";

    // Into the hut from each side: the click in its middle stops the
    // character at the wall, and the walk key held there, the way it
    // faces, keeps it outside. East first, where the character stands.
    const struct {
        const char * side;
        MathVec2     out;
    } sides[] = { { "east", { 1, 0 } }, { "north", { 0, 1 } }, { "west", { -1, 0 } }, { "south", { 0, -1 } } };
    for (const auto & side : sides) {
        const std::string name = side.side;
        WalkTo({ WALLS_HUT.x + side.out.x * WALLS_STAGE_OUT, WALLS_HUT.y + side.out.y * WALLS_STAGE_OUT }, name + "-out");
        const MathVec2 wall = WalkTo(WALLS_HUT, "wall-" + name);
        // Stopped short of the middle, on this side of it.
        EXPECT_GT((wall.x - WALLS_HUT.x) * side.out.x + (wall.y - WALLS_HUT.y) * side.out.y, 100.0f) << name;
        HoldKey('W', true);
        FollowFor(WALLS_HELD_S, "held-" + name);
        HoldKey('W', false);
        FollowUntilStill("held-" + name);
    }
    // Into the west wall at a slant, then the walk key held: the character
    // slides north along the wall, facing north-east all along, and past the
    // corner walks on north-east over the hut's north side.
    WalkTo(WALLS_SLANT_FROM, "slant-out");
    const MathVec2 slant  = WalkTo(WALLS_SLANT_INTO, "wall-slant");
    const MathVec2 facing = WorldPlayAgentFacing(m_agent);
    EXPECT_LT(slant.x, WALLS_HUT_NW.x) << "stopped at the west wall";
    EXPECT_LT(slant.y, WALLS_HUT_NW.y - WALLS_PAST) << "well short of the corner";
    EXPECT_GT(facing.x, 0.5f);
    EXPECT_GT(facing.y, 0.5f);
    HoldKey('W', true);
    FollowFor(WALLS_SLANT_S, "held-slant");
    HoldKey('W', false);
    const MathVec2 past = FollowUntilStill("held-slant");
    EXPECT_GT(past.x, WALLS_HUT_NW.x + WALLS_PAST) << "slid on along the wall's line past its corner";
    EXPECT_GT(past.y, WALLS_HUT_NW.y) << "past the corner";
    const MathVec2 now = WorldPlayAgentFacing(m_agent);
    EXPECT_GT(now.x * facing.x + now.y * facing.y, WALLS_SAME_FACING) << "the slide turned the character";
    // A click in the middle of the rock and of the post, from south of each:
    // the character stops at a side of it (the post is so thin that its
    // middle counts as just off the path map, and the walk goes to the
    // nearest place beside it).
    const struct {
        const char * prop;
        MathVec2     middle;
    } props[] = { { "rock", WALLS_ROCK }, { "post", WALLS_POST } };
    for (const auto & prop : props) {
        const std::string name = prop.prop;
        WalkTo({ prop.middle.x, prop.middle.y - WALLS_STAGE_OUT }, name + "-out");
        const MathVec2 side = WalkTo(prop.middle, "at-" + name);
        EXPECT_GT(std::hypot(side.x - prop.middle.x, side.y - prop.middle.y), WALLS_ASIDE) << name;
    }
    // Where the world has the character stop, each time it was told.
    for (const std::string & line : Transcript()) {
        MathVec2 at;
        if (sscanf(line.c_str(), "game: agent 1 stops at %f, %f", &at.x, &at.y) == 2)
            Record("world", "stop", at);
        if (sscanf(line.c_str(), "game: agent 1 walks on to %f, %f", &at.x, &at.y) == 2)
            Record("world", "corner", at);
    }
    fclose(m_track);
}
