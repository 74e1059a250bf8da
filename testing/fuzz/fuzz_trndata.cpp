// Terrain data of a 64 x 64 map: the first byte chooses the stage. Even:
// the rest is stripped data, bloated and, when that works, imported. Odd:
// the rest is bloated data, imported.

#include "engine/map/services/msprogress.h"
#include "engine/terrain/terrain.h"
#include "testing/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput       input(data, size);
    const bool      bloated = input.U8() & 1;
    size_t          bytes   = 0;
    FuzzCopy        rest(input.Rest(&bytes), bytes);
    const MapRect   rect = { 0, 0, 96.0f * 64, 96.0f * 64 };
    MapProgress     progress(nullptr, 0);
    TArray<uint8_t> out;
    if (!bloated) {
        if (!TrnBloat(rect, rest.bytes, rest.data, &progress, &out))
            return 0;
    } else {
        out.SetCount(rest.bytes);
        if (rest.bytes)
            memcpy(out.Ptr(), rest.data, rest.bytes);
    }
    if (!out.Count())
        return 0;
    TerrainRecord * terrain = TrnImport(rect, 8, out.Count(), out.Ptr(), L"shiny\0tile\0", &progress);
    if (terrain)
        TrnDestroy(terrain);
    return 0;
}
