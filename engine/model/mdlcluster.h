#pragma once
// Cluster models: model files of one simple geoset each, drawn by the zones'
// groundcover as instanced clusters.

#include <cstdint>

#include "engine/gr/grgeo.h"
#include "engine/gr/grtex.h"

enum : uint32_t {
    MODEL_CLUSTER_FLAG_CLASS_1000 = 0x1,  // the geometry's class flag 0x1000
    MODEL_CLUSTER_FLAG_TEX_SETS   = 0x2,  // texture coordinate set 1 or 2 present
};

// Per file i: geosets[i] a new handle of the file's level-1 geoset (left as
// it is for a file that is no cluster model, null for a missing one),
// textureIndices[i] its texture among textures (0 when it has none) and
// clusterFlags[i]. textures receives the distinct textures, *textureCount of
// them; the entries up to fileNameCount after them are null. The caller owns
// every handle.
void ModelGetClusterInfo (unsigned fileNameCount, const wchar_t * const fileNames[], HGrGeoset geosets[],
                          unsigned * textureCount, unsigned textureIndices[], HGrTexture textures[],
                          uint32_t clusterFlags[]);
