#pragma once
// What the scheduler's tests and the flight benchmark share: a terrain of
// rolling hills, a device on the recording back end, the eye's path across
// the terrain, and checks of the chunks a frame leaves.

#include "engine/terrain/terrain.h"

// The default device on the recording back end, in an interactive context;
// the context is the caller's to destroy after the device.
struct PropContext;
HGrDevice TrnFlightDevice (PropContext ** context);

// chunks x chunks chunks (a 1024 x 1024-vertex terrain for 32) over hills of
// a few hundred units, range 8.
TerrainRecord * TrnFlightTerrain (unsigned chunks);
// The world point over the middle of a chunk, 2000 units up.
MathVec3 TrnChunkEye (const TerrainRecord * terrain, float chunkX, float chunkY);
// Frame f of a flight of frames frames from one corner chunk to the other.
MathVec3 TrnFlightEye (const TerrainRecord * terrain, unsigned f, unsigned frames);

// Chunk objects alive: in the grid and on the free list.
unsigned TrnChunkObjects (const TerrainRecord * terrain);
// Border vertices used by one installed chunk that lie inside a border edge
// of its installed neighbour.
unsigned TrnTJunctions (const TerrainRecord * terrain);
