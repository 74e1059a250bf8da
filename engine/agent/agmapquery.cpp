// The map's answers for the agents' obstacle and detour tests and their
// tracks.

#include "engine/agent/agcontext.h"

namespace {

constexpr AgentMapQueries AGENT_MAP_QUERIES = { MapQueryCollisionTime, MapIsPointInside, MapQueryPathDir,
                                                MapQueryPathDistance, MapQueryPathTrace };

const AgentMapQueries * s_queries = &AGENT_MAP_QUERIES;

} // namespace

const AgentMapQueries & AgentGetMapQueries () {
    return *s_queries;
}

void AgentSetMapQueries (const AgentMapQueries * queries) {
    s_queries = queries ? queries : &AGENT_MAP_QUERIES;
}
