// The map's Zones block as downloaded: the input is the stripped block. One
// that bloats gives the full block with every zone's coverage, which the
// import reads back or refuses; the definitions name no model, so that the
// import needs no archive.

#include "engine/map/zones/zones.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr MathRect FUZZ_ZONES_RECT = { -3072, -3072, 3072, 3072 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy        block(data, size);
    TArray<uint8_t> full;
    if (!ZonesBloat(FUZZ_ZONES_RECT, 0, block.bytes, block.data, &full))
        return 0;
    FUZZ_CHECK(full.Count());
    if (Zones * zones = ZonesImport(FUZZ_ZONES_RECT, 0, full.Count(), full.Ptr(), L"\0"))
        ZonesDestroy(zones);
    return 0;
}
