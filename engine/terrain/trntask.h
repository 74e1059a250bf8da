#pragma once
// The calls the texturing makes of the terrain's task scheduler.

#include "engine/terrain/trngrid.h"

struct TerrainRecord;

constexpr unsigned TRN_REFRESH_REBUILD = 1;  // rebuild high-detail chunks, re-texture the rest
constexpr unsigned TRN_REFRESH_RELIGHT = 2;

// Runs every queued task to its end.
void TrnFlushTasks (TerrainRecord * terrain);
// Queues the refresh of the chunks of a chunk rect under a new generation.
void TrnRefreshRect (TerrainRecord * terrain, const MapGridRect & rect, unsigned options);
