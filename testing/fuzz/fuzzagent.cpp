// The map's answers for the agents under fuzzing: an open square world with
// one round obstacle in its middle. The map's own queries read props, models
// and terrain texturing, which need the graphics core this build lacks.

#include "engine/agent/agagent.h"
#include "engine/agent/agcontext.h"

#include <cmath>

namespace {

constexpr float WORLD_SIZE = 4096.0f;
constexpr float PILLAR_X = 2048.0f, PILLAR_Y = 2048.0f, PILLAR_RADIUS = 200.0f;

float CollisionTime (const MapPoint & point, const MathVec2 & velocity, float radius, const MathRect &,
                     MathVec2 * center, float * obstacleRadius) {
    const MathVec2 r     = { PILLAR_X - point.x, PILLAR_Y - point.y };
    const float    reach = radius + PILLAR_RADIUS;
    float          t;
    if (r.x * r.x + r.y * r.y <= reach * reach)
        t = r.x * velocity.x + r.y * velocity.y > 0.0f ? 0.0f : INFINITY;
    else
        t = AgentContactTime(r, { -velocity.x, -velocity.y }, reach * reach);
    *center         = { PILLAR_X, PILLAR_Y };
    *obstacleRadius = PILLAR_RADIUS;
    return t;
}

int IsPointInside (const MapPoint & point) {
    if (!(point.x >= 0.0f && point.y >= 0.0f && point.x <= WORLD_SIZE && point.y <= WORLD_SIZE))
        return 0;
    return std::hypot(point.x - PILLAR_X, point.y - PILLAR_Y) >= PILLAR_RADIUS;
}

void QueryPathDir (const MapPoint & start, const MathVec2 & dir, unsigned, unsigned maxCount, unsigned * count,
                   MapPoint points[]) {
    *count = 0;
    if (maxCount)
        points[(*count)++] = { start.x + dir.x, start.y + dir.y, start.plane, nullptr };
}

float PathDistance (const MapPoint & a, const MapPoint & b, float maxDistance, bool) {
    const float d = std::hypot(a.x - b.x, a.y - b.y);
    return d <= maxDistance ? d : maxDistance + 1.0f;
}

void PathTrace (const MapPoint &, const MapPoint & goal, float, unsigned maxCount, unsigned * count,
                MapPoint points[]) {
    *count = 0;
    if (maxCount)
        points[(*count)++] = goal;
}

constexpr AgentMapQueries FUZZ_MAP_QUERIES = { CollisionTime, IsPointInside, QueryPathDir, PathDistance, PathTrace };

} // namespace

const AgentMapQueries & AgentGetMapQueries () {
    return FUZZ_MAP_QUERIES;
}

void AgentSetMapQueries (const AgentMapQueries *) {}
