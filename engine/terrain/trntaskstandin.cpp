// Stand-ins of the terrain's task scheduler until it is built: they record
// their calls.

#include "engine/terrain/trntask.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void TrnFlushTasks (TerrainRecord * terrain) {
    ASSERT(terrain);
    StandInLog("TrnFlushTasks()");
}

void TrnRefreshRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options) {
    ASSERT(terrain);
    StandInLog("TrnRefreshRect(%u, %u, %u, %u, %u)", rect.x0, rect.y0, rect.x1, rect.y1, options);
}
