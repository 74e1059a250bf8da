// The walk keys and Escape in a player's hands on the world's map: S and the
// Down arrow held walk the character backward, facing the way it faced, and
// every walk the world hears of goes that one way; Escape stops a walk to a
// clicked point where the character is, and leaves the party window, which
// is not a window Escape closes, where it is. Judged on the client's agent
// and the world's transcript.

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

// A walk key is held this long of the client's clock.
constexpr double KEYS_HELD_S       = 1.5;
// The game view's walks reach this far along their direction.
constexpr float  KEYS_WALK_REACH   = 1000.0f;
// A held key walks the character at least this far, and sideways no more
// than this.
constexpr float  KEYS_WALK_MIN     = 100.0f;
constexpr float  KEYS_SIDEWAYS_MAX = 10.0f;
// Facing the same way: the cosine of the angle between two facings.
constexpr float  KEYS_SAME_FACING  = 0.999f;
// The click-walk: its goal from where the character stands, how far it has
// gone before Escape, and how far short of its goal the character stops.
constexpr float  KEYS_CLICK_NORTH  = 1500.0f;
constexpr float  KEYS_CLICK_GONE   = 100.0f;
constexpr float  KEYS_CLICK_SHORT  = 500.0f;
constexpr double KEYS_STILL_S      = 1.0;

class WorldKeys : public WorldPlayTest {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    MathVec2 At () { return WorldPlayAgentAt(m_agent); }
    MathVec2 Facing () { return WorldPlayAgentFacing(m_agent); }
    bool Standing () {
        return WaitOnContext([agent = m_agent] {
            MathVec2 velocity;
            AgentGetVelocity(agent, &velocity);
            return velocity.x == 0 && velocity.y == 0;
        });
    }
    // The displacements of the world's "walks along" lines of a code, from
    // the line numbered first on.
    std::vector<MathVec2> WalksAlong (unsigned code, size_t first) {
        const std::vector<std::string> lines = Transcript();
        std::vector<MathVec2>          walks;
        for (size_t line = first; line < lines.size(); ++line) {
            MathVec2 along;
            unsigned lineCode = 0;
            if (sscanf(lines[line].c_str(), "game: agent 1 walks along %f, %f (code %u)", &along.x, &along.y,
                       &lineCode) == 3 && lineCode == code)
                walks.push_back(along);
        }
        return walks;
    }
    size_t Stops () {
        size_t stops = 0;
        for (const std::string & line : Transcript())
            stops += line.rfind("game: agent 1 stops at", 0) == 0;
        return stops;
    }

    unsigned m_agent = 0;
};

} // namespace

TEST_F(WorldKeys, TheBackKeysWalkBackwardAndEscapeStopsAClickWalkLeavingThePartyWindow) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    m_agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(m_agent);
    ASSERT_TRUE(WaitOnContext([agent = m_agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    ASSERT_TRUE(WaitForFrame(L"Party").id);

    // Each back key held: every walk the world hears of goes against the
    // facing, the character ends up behind where it stood, and it still
    // faces the way it did.
    for (const auto & [key, name] : { std::pair{ 'S', "S" }, std::pair{ (char) VK_DOWN, "Down" } }) {
        SCOPED_TRACE(name);
        const MathVec2 facing = Facing();
        const MathVec2 before = At();
        const size_t   lines  = Transcript().size();
        const size_t   stops  = Stops();
        HoldKey(key, true);
        ASSERT_TRUE(WaitClientSeconds(KEYS_HELD_S));
        HoldKey(key, false);
        ASSERT_TRUE(WaitForLines("game: agent 1 stops at", stops + 1));
        const std::vector<MathVec2> walks = WalksAlong(4, lines);
        EXPECT_GE(walks.size(), 2u) << "the walk is renewed while the key is held";
        for (const MathVec2 & along : walks) {
            EXPECT_NEAR(along.x, -facing.x * KEYS_WALK_REACH, 1.0f) << "a walk along " << along.x << ", " << along.y;
            EXPECT_NEAR(along.y, -facing.y * KEYS_WALK_REACH, 1.0f) << "a walk along " << along.x << ", " << along.y;
        }
        ASSERT_TRUE(Standing());
        const MathVec2 after = At();
        const MathVec2 moved = { after.x - before.x, after.y - before.y };
        EXPECT_LT(moved.x * facing.x + moved.y * facing.y, -KEYS_WALK_MIN) << "backward";
        EXPECT_LT(std::fabs(moved.x * facing.y - moved.y * facing.x), KEYS_SIDEWAYS_MAX) << "sideways";
        const MathVec2 now = Facing();
        EXPECT_GT(now.x * facing.x + now.y * facing.y, KEYS_SAME_FACING) << "the character turned round";
    }

    // A walk to a point far to the north, Escape once it is under way: the
    // character stops where it is, short of the point, and the world hears
    // where. The party window stays.
    const MathVec2 start = At();
    const MathVec2 goal  = { start.x, start.y + KEYS_CLICK_NORTH };
    const size_t   stops = Stops();
    WorldPlayOnContext<bool>([goal] {
        CharCliWalkToPoint({ goal.x, goal.y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitOnContext([agent = m_agent, start] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        return std::hypot(at.x - start.x, at.y - start.y) > KEYS_CLICK_GONE;
    }));
    Press(VK_ESCAPE);
    ASSERT_TRUE(Standing());
    const MathVec2 stopped = At();
    ASSERT_GT(std::hypot(goal.x - stopped.x, goal.y - stopped.y), KEYS_CLICK_SHORT) << "Escape leaves the walk going";
    EXPECT_TRUE(WaitForLines("game: agent 1 stops at", stops + 1)) << "the world hears of the stop";
    ASSERT_TRUE(WaitClientSeconds(KEYS_STILL_S));
    const MathVec2 still = At();
    EXPECT_EQ(still.x, stopped.x);
    EXPECT_EQ(still.y, stopped.y);
    EXPECT_TRUE(WorldPlayFindOnContext(L"Party").id) << "Escape closed the party window";
}
