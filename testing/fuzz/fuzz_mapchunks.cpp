// The map's VisData, occluder and cube-map blocks: the input is the block,
// given to each reader. VisData that reads decodes every chunk's record;
// occluders keep four points each and hand four a found one; every cube-map
// sample gets a texture, white when its image does not decode.

#include "engine/map/mapcubemap.h"
#include "engine/map/mapvis.h"
#include "engine/map/occluders/occluders.h"
#include "testing/fuzz/fuzzgrcube.h"
#include "testing/fuzz/fuzzinput.h"

#include <cmath>

namespace {

constexpr float FUZZ_MAP_WIDTH  = 6144;
constexpr float FUZZ_MAP_HEIGHT = 9216;

void CheckVisData (const FuzzCopy & block) {
    float        margin  = 0;
    MapVisData * visData = MapVisDataImport(block.bytes, block.data, FUZZ_MAP_WIDTH, FUZZ_MAP_HEIGHT, &margin);
    if (!visData)
        return;
    FUZZ_CHECK(std::isfinite(margin));
    float heights[256];
    for (unsigned y = 0; y <= visData->chunksY; ++y)
        for (unsigned x = 0; x <= visData->chunksX; ++x)
            MapVisDataChunkHeights(*visData, x, y, heights);
    MapVisDataDestroy(visData);
}

void CheckOccluders (const FuzzCopy & block) {
    Occluders * set = OccludersImport(block.bytes, block.data);
    if (!set)
        return;
    for (const Occluder * occluder : set->occluders)
        FUZZ_CHECK(occluder->vertices.Count() == OCCLUDER_POINTS);
    TArray<MathVec3> points(21);
    unsigned         count = 0;
    OccludersGetCullData(set, { 0, 0, 0 }, &points, &count);
    FUZZ_CHECK(points.Count() == count * OCCLUDER_POINTS && count <= set->occluders.Count());
    OccludersDestroy(set);
}

void CheckCubeMaps (const FuzzCopy & block) {
    const unsigned before = FuzzGrCubeCount();
    CubeMapSet *   set    = CubeMapImport(block.bytes, block.data, nullptr);
    if (!set) {
        FUZZ_CHECK(FuzzGrCubeCount() == before);
        return;
    }
    FUZZ_CHECK(FuzzGrCubeCount() == before + set->samples.Count());
    CubeMapGetNearest(set, 0, 0, 0);
    CubeMapDestroy(set);
    FUZZ_CHECK(FuzzGrCubeCount() == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy block(data, size);
    CheckVisData(block);
    CheckOccluders(block);
    CheckCubeMaps(block);
    return 0;
}
