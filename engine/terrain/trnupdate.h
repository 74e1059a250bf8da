#pragma once
// A terrain's update state: the eye it follows, the visible rect of chunks
// that exist, the work budget of a frame, the lists the decimate steps work
// through and the staging buffers of the chunk builds.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/terrain/trngeo.h"
#include "engine/terrain/trngrid.h"
#include "engine/terrain/trntri.h"

constexpr uint32_t TRN_UPDATE_NEAR_PENDING = 0x1;  // a chunk next to the eye awaits its near detail
constexpr uint32_t TRN_UPDATE_PAUSED       = 0x2;
constexpr uint32_t TRN_UPDATE_RESCAN       = 0x4;
constexpr uint32_t TRN_UPDATE_IDLE         = 0x8;  // the previous update did no work

constexpr uint32_t TRN_KEY_IDLE    = UINT32_MAX;
constexpr int32_t  TRN_CELL_NONE   = INT32_MIN;
constexpr unsigned TRN_BOOST_MIN   = 3;   // thousands of units
constexpr unsigned TRN_BOOST_NEAR  = 10;
constexpr unsigned TRN_RANGE_MAX   = 12;  // chunks each side of the eye's
constexpr unsigned TRN_VIS_WINDOW  = 2 * TRN_RANGE_MAX + 1;

struct TrnUpdateState {
    uint32_t             lastActiveKey = 0;  // TRN_KEY_IDLE when no task is left
    MapGridRect          visible       = { 0, 0, 0, 0 };
    uint32_t             generation    = 0;
    uint32_t             boost         = TRN_BOOST_MIN;
    uint32_t             budget        = TRN_BOOST_MIN;
    float                lastEyeX = -50000, lastEyeY = 50000, eyeZ = 0;
    MathVec3             target     = { 0, 0, 0 };
    int32_t              eyeChunkX  = TRN_CELL_NONE, eyeChunkY = TRN_CELL_NONE;
    int32_t              eyeCellX   = TRN_CELL_NONE, eyeCellY = TRN_CELL_NONE;  // 1536-unit cells
    uint32_t             flags      = 0;
    unsigned             modelingCursor = 0, splitCursor = 0, triangulationCursor = 0;
    TArray<TrnCoord>     awaitingInstall{ 32 };
    TArray<TrnCoord>     modeling{ 32 };
    TArray<TrnSplitSend> splitsToSend{ 21 };
    TArray<TrnCoord>     triangulation{ 32 };
    TrnLowVert           lowStaging[TRN_VERTS];
    TrnCoord             staged = { UINT32_MAX, UINT32_MAX };  // chunk in lowStaging
    TrnHiVert *          hiStaging = nullptr;                    // MemAlloc'd, handed over with the geoset

    TrnUpdateState () = default;
    TrnUpdateState (const TrnUpdateState &) = delete;
    TrnUpdateState & operator= (const TrnUpdateState &) = delete;
    ~TrnUpdateState ();

    MathVec3 LastEye () const { return { lastEyeX, lastEyeY, eyeZ }; }
};

// Fills the low-detail staging buffer; nothing when it holds the chunk already.
void TrnStageLowVerts (TrnUpdateState * state, const TerrainRecord * terrain, TrnCoord chunk);
// A new high-detail staging buffer for the chunk, replacing any previous one.
void TrnStageHiVerts (TrnUpdateState * state, TerrainRecord * terrain, TrnCoord chunk);

// The view of a frame: eye cell, near check, boost, range (TrnUpdate's first half).
void TrnUpdateView (TerrainRecord * terrain, const MathVec3 & eye, const MathVec3 & target, int doWork);
// Moves the visible rect to the range around the eye chunk.
void TrnUpdateRange (TerrainRecord * terrain, int32_t eyeChunkX, int32_t eyeChunkY);

constexpr unsigned MAP_TERRAIN_BUDGETS = 3;
// 0: 3, 1: 5, 2: 5000 thousand units a frame.
void     TrnSetBudget (TerrainRecord * terrain, unsigned budget);
// Zero pauses the task work, not the view update; answers the update flags.
uint32_t TrnSetActive (TerrainRecord * terrain, int active);
// Process-wide, 0 taken as 1; from the next change of the eye chunk.
void     TrnSetRangeScale (unsigned scale);
