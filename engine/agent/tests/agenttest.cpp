#include "engine/agent/tests/agenttest.h"

#include <algorithm>
#include <cmath>

AgentTestMap             AgentTest::s_map;
std::vector<AgentNotify> AgentTest::s_notes;

namespace {

void TestNotify (const AgentNotify & notify) {
    AgentTest::s_notes.push_back(notify);
}

void TestFactory (unsigned agent, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = TestNotify;
    *userData   = (void *) (uintptr_t) (agent * 10);
}

// The time until a moving disc first touches one of the circles.
float TestCollisionTime (const MapPoint & point, const MathVec2 & velocity, float radius, const MathRect &,
                         MathVec2 * center, float * obstacleRadius) {
    ++AgentTest::s_map.collisionQueries;
    float best = INFINITY;
    for (const AgentTestMap::Circle & c : AgentTest::s_map.circles) {
        const MathVec2 r     = { c.x - point.x, c.y - point.y };
        const float    reach = radius + c.radius;
        const float    along = r.x * velocity.x + r.y * velocity.y;
        float          t;
        if (r.x * r.x + r.y * r.y <= reach * reach)
            t = along > 0.0f ? 0.0f : INFINITY;
        else
            t = AgentContactTime(r, { -velocity.x, -velocity.y }, reach * reach);
        if (t < best) {
            best            = t;
            *center         = { c.x, c.y };
            *obstacleRadius = c.radius;
        }
    }
    return best;
}

int TestIsPointInside (const MapPoint & point) {
    if (point.x < 0.0f || point.y < 0.0f || point.x > 4096.0f || point.y > 4096.0f)
        return 0;
    for (const AgentTestMap::Circle & c : AgentTest::s_map.circles)
        if (std::hypot(point.x - c.x, point.y - c.y) < c.radius)
            return 0;
    return 1;
}

void TestQueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned, unsigned maxCount, unsigned * count,
                       MapPoint points[]) {
    ASSERT(maxCount);
    const float wall  = AgentTest::s_map.wallY;
    const float endY  = start.y + dir.y;
    const bool  cross = (start.y < wall) != (endY < wall);
    points[0] = { start.x + dir.x, endY, cross ? start.plane + 1 : start.plane, nullptr };
    *count    = 1;
}

// The straight distance, or none where the test cut the map.
float TestPathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool) {
    if (AgentTest::s_map.noPath)
        return maxDistance + 1.0f;
    return std::min(std::hypot(a.x - b.x, a.y - b.y), maxDistance + 1.0f);
}

void TestPathTrace (const MapPoint &, const MapPoint & goal, float, unsigned maxCount, unsigned * count,
                    MapPoint points[]) {
    ASSERT(maxCount);
    *count = AgentTest::s_map.noPath ? 0 : 1;
    points[0] = goal;
}

constexpr AgentMapQueries TEST_MAP_QUERIES = { TestCollisionTime, TestIsPointInside, TestQueryPathDir,
                                               TestPathDistance, TestPathTrace };

} // namespace

void AgentTest::SetUp () {
    m_context = PropContextCreate(0);
    PropContextSet(m_context);
    s_map   = {};
    s_notes.clear();
    AgentSetMapQueries(&TEST_MAP_QUERIES);
    AgentDefRegister(DEF_A, TestFactory);
    AgentDefRegister(DEF_B, TestFactory);
    AgentSetWorldRect({ 0.0f, 0.0f, 4096.0f, 4096.0f });
}

void AgentTest::TearDown () {
    AgentClearAll(true);
    AgentSetMapQueries(nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(m_context);
}

AgentCreateInfo AgentTest::Info (unsigned agent, float x, float y, unsigned def, float radius) const {
    AgentCreateInfo info;
    info.agent          = agent;
    info.agentDef       = def;
    info.flags          = AGENT_FLAG_COLLIDE;
    info.time           = AgentSyncTimerQueue().GetTime();
    info.point          = { x, y, 0, nullptr };
    info.maxSpeed       = 100.0f;
    info.boundingRadius = radius;
    info.teamRadius     = radius;
    return info;
}

void AgentTest::Update (uint32_t ms) {
    // As under a server that keeps time: the client clock runs unscaled.
    AgentContext & context = AgentContextGet();
    do {
        const uint32_t step = std::min<uint32_t>(ms, 1000);
        context.stale = 0;
        context.lag   = 0;
        AgentUpdate(step);
        ms -= step;
    } while (ms);
}

std::vector<std::vector<unsigned>> AgentTest::TakeNotes () {
    std::vector<std::vector<unsigned>> out;
    for (const AgentNotify & n : s_notes)
        out.push_back({ n.kind, n.agent, n.otherAgent, n.value });
    s_notes.clear();
    return out;
}
