// Seeds of the terrain data target: stripped terrains of a 64 x 64 map
// written by the terrain tests' encoder, with and without shadows and shiny
// ground, and one of them bloated.

#include "engine/map/services/msprogress.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/tests/trntestenc.h"

#include <vector>

using FSeedPut = void (*)(const char target[], unsigned index, const std::vector<uint8_t> & bytes);

void TerrainSeeds (FSeedPut put) {
    std::vector<TrnTestTerrain> terrains(3, TrnTestTerrainMake(2, 2));
    for (unsigned i = 0; i < 64 * 16; ++i)
        terrains[1].chunks[1].coefficients[i] = i % 16 ? (int32_t) (i % 9) - 4 : (int32_t) i;
    terrains[1].shiny = std::vector<uint8_t>(17, 0);
    for (unsigned c = 0; c < 4; ++c) {
        const uint8_t record[] = { 2, 0, 0, 0, 255, 18 };
        terrains[2].shadows.insert(terrains[2].shadows.end(), record, record + sizeof(record));
        terrains[2].shadows.insert(terrains[2].shadows.end(), 128, (uint8_t) c);
    }
    unsigned n = 0;
    for (const TrnTestTerrain & t : terrains) {
        std::vector<uint8_t> seed = { 0 };
        std::vector<uint8_t> stripped = TrnTestStrip(t);
        seed.insert(seed.end(), stripped.begin(), stripped.end());
        put("fuzz_trndata", n++, seed);
    }
    std::vector<uint8_t> stripped = TrnTestStrip(terrains[1]);
    MapProgress          progress(nullptr, 0);
    TArray<uint8_t>      bloated;
    TrnBloat({ 0, 0, 96.0f * 64, 96.0f * 64 }, (unsigned) stripped.size(), stripped.data(), &progress, &bloated);
    std::vector<uint8_t> seed = { 1 };
    seed.insert(seed.end(), bloated.Ptr(), bloated.Ptr() + bloated.Count());
    put("fuzz_trndata", n++, seed);
}
