// Stand-in of the light-map query until the chunks' light textures are
// sampled: no point is fully lit, so no zone model takes the impostor
// option. Called for every candidate of a zone cell: it logs nothing.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

bool TrnIsPointFullyLit (TerrainRecord * terrain, const MathVec2 &) {
    ASSERT(terrain);
    return false;
}
