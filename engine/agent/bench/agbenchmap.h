#pragma once
// The benchmarks' open map: no obstacles, every point pathable, paths
// straight.

#include "engine/agent/agcontext.h"

#include <cmath>

inline float AgentBenchNoObstacle (const MapPoint &, const MathVec2 &, float, const MathRect &, MathVec2 *, float *) {
    return INFINITY;
}
inline int AgentBenchInside (const MapPoint &) {
    return 1;
}
inline void AgentBenchTrace (const MapPoint & start, const MathVec2 & dir, unsigned, unsigned, unsigned * count,
                             MapPoint points[]) {
    points[0] = { start.x + dir.x, start.y + dir.y, start.plane, nullptr };
    *count    = 1;
}
inline float AgentBenchDistance (const MapPoint & a, const MapPoint & b, float, bool) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
inline void AgentBenchTraceTo (const MapPoint &, const MapPoint & goal, float, unsigned, unsigned * count,
                               MapPoint points[]) {
    points[0] = goal;
    *count    = 1;
}
constexpr AgentMapQueries AGENT_BENCH_OPEN_MAP = { AgentBenchNoObstacle, AgentBenchInside, AgentBenchTrace,
                                                   AgentBenchDistance, AgentBenchTraceTo };
