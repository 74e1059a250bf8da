#include "engine/agent/agent.h"
#include "engine/agent/agmap.h"
#include "engine/agent/agworld.h"

#include "testing/qvtest.h"

#include <cmath>
#include <vector>

namespace {

void ExpectRect (const AgentCellRect & want, const AgentCellRect & got) {
    EXPECT_EQ(want.x0, got.x0);
    EXPECT_EQ(want.y0, got.y0);
    EXPECT_EQ(want.x1, got.x1);
    EXPECT_EQ(want.y1, got.y1);
}

std::vector<unsigned> Members (const AgentGrid & grid, unsigned link, const AgentCellRect & rect) {
    BitArray set;
    grid.Query(&set, link, rect);
    std::vector<unsigned> out;
    for (int bit = set.FindSet(0); bit >= 0; bit = set.FindSet((unsigned) bit + 1))
        out.push_back((unsigned) bit);
    return out;
}

} // namespace

TEST(AgentGrid, WorldRectWidensTheMapAndCoversItWithCells) {
    AgentSetWorldRect({ 0.0f, 0.0f, 4096.0f, 4096.0f });
    const MapRect & dims = AgentGetWorldDims();
    EXPECT_EQ(-1024.0f, dims.x0);
    EXPECT_EQ(-1024.0f, dims.y0);
    EXPECT_EQ(5120.0f, dims.x1);
    EXPECT_EQ(5120.0f, dims.y1);
    for (unsigned world = 0; world < AGENT_WORLDS; ++world)
        ExpectRect({ -1, -1, 3, 3 }, AgentWorldGrid(world).GetDims());

    // A large map far off centre lies beyond what a byte could count.
    AgentSetWorldRect({ 300000.0f, -400000.0f, 365536.0f, -334464.0f });
    ExpectRect({ 145, -196, 179, -162 }, AgentWorldGrid(WORLD_SYNC).GetDims());

    // An inverted or vast rect from a broken map file leaves no cells.
    const MapRect broken[] = {
        { 9000.0f, 0.0f, 0.0f, 4096.0f },
        { 0.0f, -1.0e30f, 4096.0f, 1.0e30f },
        { 0.0f, 0.0f, 4096.0f, NAN },
    };
    for (const MapRect & rect : broken) {
        AgentSetWorldRect({ 0.0f, 0.0f, 4096.0f, 4096.0f });
        AgentSetWorldRect(rect);
        ExpectRect({}, AgentWorldGrid(WORLD_CLIENT).GetDims());
    }
}

TEST(AgentGrid, DiscCoversEveryCellItsSquareMeets) {
    const struct {
        float         x, y, radius;
        AgentCellRect want;
    } cases[] = {
        { 100.0f, 100.0f, 50.0f, { 0, 0, 1, 1 } },
        { 2000.0f, 100.0f, 40.0f, { 0, 0, 1, 1 } },
        { 2000.0f, 100.0f, 48.0f, { 0, 0, 2, 1 } },   // the edge touches 2048
        { 50.0f, 100.0f, 50.0f, { -1, 0, 1, 1 } },    // the edge touches 0
        { -3000.0f, 4096.0f, 10.0f, { -2, 1, -1, 3 } },
    };
    for (const auto & c : cases)
        ExpectRect(c.want, AgentCellRectOfDisc(c.x, c.y, c.radius));
}

TEST(AgentGrid, AgentsMoveBetweenCellsAndLayers) {
    AgentGrid grid;
    grid.SetDims({ 0, 0, 3, 2 });
    AgentCellRect stored[AGENT_GRID_LINKS];
    AgentCellRect rects[AGENT_GRID_LINKS];

    // The left edge at 0 reaches cell -1, which the grid does not have.
    AgentCellRectsAt(rects, 50.0f, 100.0f, 50.0f, false);
    EXPECT_TRUE(grid.Update(0, 40, &stored[0], rects[0]));
    EXPECT_TRUE(grid.Update(1, 40, &stored[1], rects[1]));
    ExpectRect({ 0, 0, 1, 1 }, stored[0]);
    EXPECT_FALSE(grid.Update(0, 40, &stored[0], rects[0]));  // unmoved: no change

    AgentCellRect neighbour[AGENT_GRID_LINKS];
    AgentCellRectsAt(rects, 2100.0f, 100.0f, 60.0f, false);
    grid.Update(0, 7, &neighbour[0], rects[0]);
    grid.Update(1, 7, &neighbour[1], rects[1]);
    EXPECT_EQ((std::vector<unsigned>{ 7, 40 }), Members(grid, 0, { 0, 0, 1, 1 }));
    EXPECT_EQ((std::vector<unsigned>{ 7 }), Members(grid, 0, { 1, 0, 3, 2 }));

    // Turning invisible leaves layer 0 only.
    AgentCellRectsAt(rects, 50.0f, 100.0f, 50.0f, true);
    EXPECT_TRUE(grid.Update(0, 40, &stored[0], rects[0]));
    EXPECT_FALSE(grid.Update(1, 40, &stored[1], rects[1]));
    EXPECT_EQ((std::vector<unsigned>{ 7 }), Members(grid, 0, { 0, 0, 3, 2 }));
    EXPECT_EQ((std::vector<unsigned>{ 7, 40 }), Members(grid, 1, { 0, 0, 3, 2 }));

    // Leaving the grid clears the agent's bit, and a query far out is empty.
    EXPECT_TRUE(grid.Update(1, 40, &stored[1], {}));
    EXPECT_EQ((std::vector<unsigned>{ 7 }), Members(grid, 1, { 0, 0, 3, 2 }));
    EXPECT_TRUE(Members(grid, 1, { 10, 10, 20, 20 }).empty());
    EXPECT_ASSERT(grid.Update(2, 40, &stored[0], rects[0]), "link < AGENT_GRID_LINKS");
}

TEST(AgentGrid, CellEventComesWhenTheReachMeetsTheNextCells) {
    AgentCellRect rects[AGENT_GRID_LINKS];
    // The reach's right edge stands 600 units before the far side at 4096.
    AgentCellRectsAt(rects, 3446.0f, 1000.0f, 50.0f, false);
    ExpectRect({ 1, 0, 2, 1 }, rects[0]);
    const struct {
        MathVec2 velocity;
        uint32_t want;
    } cases[] = {
        { { 0.0f, 0.0f }, 0 },           // standing: no event
        { { 300.0f, 0.0f }, 2000 },
        { { 300.0f, 300.0f }, 2000 },    // the nearer boundary wins
        { { -100.0f, 0.0f }, 13480 },    // back to 2048 from 3396
        { { 0.0f, 0.01f }, 60000 },      // at most a minute
        { { 0.0f, -1.0e9f }, 1 },        // at least a millisecond
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.want, AgentCellEventDelay(rects, false, 3446.0f, 1000.0f, 50.0f, c.velocity))
            << c.velocity.x << ", " << c.velocity.y;
}
