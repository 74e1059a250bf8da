#pragma once
// Chunks: 32 x 32 cells of the height field, the unit in which the terrain
// is built, simplified and drawn. The chunk manager keeps a grid of chunk
// pointers and a free list; released chunk objects, their peak fields and
// box-map blocks are reused, so moving over a map stops allocating once the
// chunks of the view range exist.

#include <cstdint>

#include "engine/gr/gr.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/terrain/trnboxmap.h"
#include "engine/terrain/trntable.h"
#include "engine/terrain/trntypes.h"

constexpr uint32_t CHUNK_FLAG_NEAR_PENDING           = 0x1;
constexpr uint32_t CHUNK_FLAG_AWAITING_TRIANGULATION = 0x2;
constexpr uint32_t CHUNK_FLAG_AWAITING_MODELING      = 0x4;
constexpr uint32_t CHUNK_FLAG_AWAITING_INSTALL       = 0x8;
constexpr uint32_t CHUNK_FLAG_BUILT                  = 0x10;
constexpr uint32_t CHUNK_FLAG_BUILDING               = 0x20;
constexpr uint32_t CHUNK_FLAG_LIGHTING               = 0x40;
constexpr uint32_t CHUNK_FLAG_TEXTURING              = 0x80;
constexpr uint32_t CHUNK_FLAG_DESTROYED              = 0x100;
constexpr uint32_t CHUNK_FLAG_VERTS_STALE            = 0x200;
constexpr uint32_t CHUNK_FLAG_MODEL_HIRES            = 0x400;
constexpr uint32_t CHUNK_FLAG_FRESH                  = 0x800;
constexpr uint32_t CHUNK_FLAG_REBUILT                = 0x1000;
constexpr uint32_t CHUNK_FLAG_HIRES                  = 0x2000;
constexpr uint32_t CHUNK_FLAG_NEAR                   = 0x4000;
constexpr uint32_t CHUNK_FLAG_GEOSET_HIRES           = 0x8000;
constexpr uint32_t CHUNK_FLAG_MATERIAL_HIRES         = 0x10000;
constexpr uint32_t CHUNK_FLAG_BUILD_QUEUED           = 0x20000;
constexpr uint32_t CHUNK_FLAG_LIGHT_QUEUED           = 0x40000;
constexpr uint32_t CHUNK_FLAG_PREDECIMATE_QUEUED     = 0x80000;
constexpr uint32_t CHUNK_FLAG_TEXTURE_QUEUED         = 0x100000;

// A box of the neighbour in one direction that this chunk's triangles need split.
struct TrnSplitNode {
    uint32_t       box;
    TrnSplitNode * next;
};

struct TrnSplitList {
    uint32_t       count = 0;
    TrnSplitNode * first = nullptr;
};

struct TrnIndexList {
    uint32_t   indexCount  = 0;
    uint32_t   vertexCount = 0;
    uint16_t * indices     = nullptr;
};

struct TrnChunk {
    TrnCoord     coord;
    float        cornerX, cornerY;  // north-west world corner
    TrnChunk *   neighbors[4];
    float        scaledDistance;
    float        cornerHeights[4];  // NW, NE, SW, SE
    uint8_t *    m_errorField;      // TRN_SPLITTABLE_BOXES bytes, right after the peaks
    TrnIndexList newIndices;
    uint16_t *   m_peakField;       // TRN_SPLITTABLE_BOXES vertex numbers
    float        lowest, highest;   // largest and smallest z
    TrnBoxMap    boxMaps[2];        // new, previous
    TrnBoxMap *  current;
    uint32_t     flags;
    int32_t      detailClass;
    int32_t      textureClass;
    uint32_t     triCount;
    TrnSplitList splits[4];
    uint8_t      edgeBits;
    uint8_t      m_splitsToBeSent;
    HGrGeoset    geoset, pendingGeoset;
    HGrMaterial  material, pendingMaterial;
    HGrModel     model;
    HGrTexture   lightTexture;
    HGrModel     debugModel;
    TrnChunk *   freeNext;

    bool FlagTest (uint32_t flag) const { return (flags & flag) != 0; }
};

inline bool ChunkIsBuilt (const TrnChunk * chunk) { return chunk->FlagTest(CHUNK_FLAG_BUILT); }

struct TrnChunkMgr {
    TrnCoord      dims = { 0, 0 };  // in chunks
    TrnChunk **   grid = nullptr;
    TrnChunk *    freeHead = nullptr;
    TrnChainNodes nodes;
};

void       TrnChunkMgrInit (TrnChunkMgr * mgr, TrnCoord chunkDims);
void       TrnChunkMgrFree (TrnChunkMgr * mgr);
// A chunk object made ready for a coordinate: its peak field kept or made,
// its box maps bare, no handles.
void       TrnChunkReset (TrnChunk * chunk, TrnChunkMgr * mgr);
// Its handles, index list and box-map chains gone; marked destroyed. The
// peak field stays for reuse.
void       TrnChunkFreeData (TrnChunk * chunk);
// Its data, peak field and split lists gone, and the object.
void       TrnChunkDelete (TrnChunk * chunk);
// Null outside the grid.
TrnChunk * TrnChunkGet (const TrnChunkMgr * mgr, TrnCoord coord);
TrnChunk * TrnChunkGetOrCreate (TrnChunkMgr * mgr, TrnCoord coord);
// Each built neighbour forgets the chunk and its edge bit toward it; the
// object goes to the free list with its peak field and box-map blocks.
void       TrnChunkRelease (TrnChunkMgr * mgr, TrnCoord coord);
void       TrnChunkSetPos (TrnChunk * chunk, TrnCoord coord, float rectX0, float rectY1);
void       TrnChunkSetCorners (TrnChunk * chunk, float nw, float ne, float sw, float se);
// The pending geoset and material: the chunk keeps its own duplicate and
// notes whether the chunk was high-detail when it got them.
void       TrnChunkSetGeoset (TrnChunk * chunk, HGrGeoset geoset);
void       TrnChunkSetMaterial (TrnChunk * chunk, HGrMaterial material);
void       TrnChunkSetLightTexture (TrnChunk * chunk, HGrTexture texture);
// Links the built neighbours both ways and exchanges edge bits for the
// split lists that point across; a direction without one gets null.
void       TrnChunkLinkNeighbors (TrnChunkMgr * mgr, TrnCoord coord);

// The triangulation's four old lists use the pool from start-up to exit.
constexpr unsigned TRN_OLD_SPLIT_LISTS = 4;

void TrnSplitListPush (TrnSplitList * list, uint32_t box);
void TrnSplitListClear (TrnSplitList * list);  // nodes back to the shared pool
// The list's nodes back to the pool, and the list leaves the pool's count.
void TrnSplitNodeFreeList (TrnSplitList * list);
// Lists that exist, across all terrains; the pool's blocks go at 0.
unsigned TrnSplitPoolUsers ();
unsigned TrnSplitPoolBlocks ();
// Frees the blocks when only the old lists are left and they are empty.
void     TrnSplitPoolFreeUnused ();
