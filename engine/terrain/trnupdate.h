#pragma once
// The level-of-detail part of a terrain's update state: the lists the
// decimate steps work through and the staging buffers of the chunk builds.

#include "base/rtl/array.h"
#include "engine/terrain/trngeo.h"
#include "engine/terrain/trntri.h"

struct TrnUpdateState {
    TArray<TrnCoord>     triangulation;
    TArray<TrnCoord>     modeling;
    TArray<TrnSplitSend> splitsToSend;
    TArray<TrnCoord>     awaitingInstall;
    TrnLowVert           lowStaging[TRN_VERTS];
    TrnCoord             staged = { UINT32_MAX, UINT32_MAX };  // chunk in lowStaging
    TrnHiVert *          hiStaging = nullptr;                    // handed over with the geoset

    TrnUpdateState () = default;
    TrnUpdateState (const TrnUpdateState &) = delete;
    TrnUpdateState & operator= (const TrnUpdateState &) = delete;
    ~TrnUpdateState () { delete[] hiStaging; }
};

// Fills the low-detail staging buffer; nothing when it holds the chunk already.
void TrnStageLowVerts (TrnUpdateState * state, const TerrainRecord * terrain, TrnCoord chunk);
// A new high-detail staging buffer for the chunk, replacing any previous one.
void TrnStageHiVerts (TrnUpdateState * state, TerrainRecord * terrain, TrnCoord chunk);
