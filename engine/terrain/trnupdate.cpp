#include "engine/terrain/trnupdate.h"

void TrnStageLowVerts (TrnUpdateState * state, const TerrainRecord * terrain, TrnCoord chunk) {
    if (state->staged.x == chunk.x && state->staged.y == chunk.y)
        return;
    TrnBuildLowVerts(terrain, chunk, state->lowStaging);
    state->staged = chunk;
}

void TrnStageHiVerts (TrnUpdateState * state, TerrainRecord * terrain, TrnCoord chunk) {
    delete[] state->hiStaging;
    state->hiStaging = new TrnHiVert[TRN_HIRES_VERTS];
    TrnBuildHiVerts(terrain, chunk, state->hiStaging);
}
