// The world rect and the grids of both worlds.

#include "engine/agent/agworld.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/agent/agcontext.h"
#include "engine/agent/agent.h"

namespace {

// Agents may stand this far beyond the map's edge.
constexpr float AGENT_WORLD_MARGIN = 1024.0f;
// Far beyond the largest map; bounds the grid a broken map rect could ask for.
constexpr int32_t AGENT_WORLD_MAX_CELLS = 1024;

} // namespace

const MapRect & AgentGetWorldDims () {
    return AgentContextGet().worldDims;
}

AgentGrid & AgentWorldGrid (unsigned world) {
    ASSERT(world < AGENT_WORLDS);
    return AgentContextGet().world[world].grid;
}

void AgentSetWorldRect (const MapRect & rect) {
    AgentContext & context = AgentContextGet();
    MapRect &      dims    = context.worldDims;
    dims = { rect.x0 - AGENT_WORLD_MARGIN, rect.y0 - AGENT_WORLD_MARGIN, rect.x1 + AGENT_WORLD_MARGIN,
             rect.y1 + AGENT_WORLD_MARGIN };
    AgentCellRect cells = { AgentCellOf(dims.x0), AgentCellOf(dims.y0), AgentCellOf(dims.x1) + 1,
                            AgentCellOf(dims.y1) + 1 };
    // A map rect read from a file may be inverted or vast: leave no cells
    // rather than a broken grid.
    if (cells.x1 < cells.x0 || cells.y1 < cells.y0 || cells.x1 - cells.x0 > AGENT_WORLD_MAX_CELLS ||
        cells.y1 - cells.y0 > AGENT_WORLD_MAX_CELLS) {
        LogPrintf(LOG_ERROR, "Agent world rect %g, %g, %g, %g is not usable", rect.x0, rect.y0, rect.x1, rect.y1);
        cells = {};
    }
    for (AgentWorld & world : context.world)
        world.grid.SetDims(cells);
}
