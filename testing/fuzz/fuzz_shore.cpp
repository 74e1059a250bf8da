// The map's Shore block: the input is the block, its texture names two fixed
// ones. The chains that import build their strips in every cell of a map of
// three by three cells; each strip's indexes name its own vertices.

#include "engine/map/shore/shrdata.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr wchar_t FUZZ_SHORE_NAMES[] = L"Shore0.dds\0Shore1.dds\0";
constexpr int     FUZZ_SHORE_CELLS   = 3;

void BuildStrips (const ShoreChain & chain) {
    TArray<ShoreVertex> vertices;
    TArray<uint16_t>    indexes;
    const float         origin = -SHORE_CELL * FUZZ_SHORE_CELLS / 2;
    for (int y = 0; y < FUZZ_SHORE_CELLS; ++y) {
        for (int x = 0; x < FUZZ_SHORE_CELLS; ++x) {
            const MathRect cell = { origin + SHORE_CELL * (float) x, origin + SHORE_CELL * (float) y,
                                    origin + SHORE_CELL * (float) (x + 1), origin + SHORE_CELL * (float) (y + 1) };
            ShoreBuildStrip(cell, chain, 64, 64, &vertices, &indexes);
            FUZZ_CHECK(indexes.Count() % 6 == 0);
            for (uint16_t index : indexes)
                FUZZ_CHECK(index < vertices.Count());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy             block(data, size);
    TArray<ShoreChain *> chains;
    if (ShoreImportChains(block.bytes, block.data, FUZZ_SHORE_NAMES, &chains))
        for (const ShoreChain * chain : chains)
            BuildStrips(*chain);
    for (ShoreChain * chain : chains)
        delete chain;
    return 0;
}
