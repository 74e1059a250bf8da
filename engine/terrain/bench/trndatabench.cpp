// Time of the bloat and of the import of a 1024 x 1024 terrain whose
// heights carry varied coefficients, so every block decodes through the
// Huffman table, with a shadow set of all-clear images.

#include "base/rtl/array.h"
#include "engine/map/services/msprogress.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/tests/trntestenc.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned CHUNKS = 32;  // a side
constexpr unsigned ROUNDS = 3;

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<uint8_t> Stripped () {
    TrnTestTerrain t = TrnTestTerrainMake(CHUNKS, CHUNKS);
    for (unsigned c = 0; c < t.chunks.size(); ++c)
        for (unsigned i = 0; i < 64 * 16; ++i)
            t.chunks[c].coefficients[i] = i % 16 ? (int32_t) ((i * 37 + c * 11) % 61) - 30 : (int32_t) (i / 16 * 5 + c);
    for (unsigned c = 0; c < t.chunks.size(); ++c) {
        const uint8_t length[4] = { 32, 2, 0, 0 };  // 544 bytes
        t.shadows.insert(t.shadows.end(), length, length + 4);
        for (unsigned row = 0; row < 272; ++row) {
            t.shadows.push_back(255);
            t.shadows.push_back(18);
        }
        t.shadows.insert(t.shadows.end(), 128, 0);
    }
    return TrnTestStrip(t);
}

} // namespace

int main () {
    const std::vector<uint8_t> stripped = Stripped();
    const float                side     = 96.0f * 32 * CHUNKS;
    const MapRect              rect     = { 0, 0, side, side };
    double                     bloat = 1e9, import = 1e9;
    for (unsigned round = 0; round < ROUNDS; ++round) {
        MapProgress       progress(nullptr, 0);
        TArray<uint8_t>   bloated;
        Clock::time_point start = Clock::now();
        if (!TrnBloat(rect, (unsigned) stripped.size(), stripped.data(), &progress, &bloated)) {
            printf("bloat failed\n");
            return 1;
        }
        double seconds = Seconds(start);
        bloat          = seconds < bloat ? seconds : bloat;
        start          = Clock::now();
        TerrainRecord * terrain = TrnImport(rect, 0, bloated.Count(), bloated.Ptr(), L"\0", &progress);
        seconds                 = Seconds(start);
        import                  = seconds < import ? seconds : import;
        if (!terrain) {
            printf("import failed\n");
            return 1;
        }
        TrnDestroy(terrain);
    }
    printf("1024 x 1024 terrain, %u stripped bytes: bloat %.1f ms, import %.1f ms (best of %u)\n",
           (unsigned) stripped.size(), bloat * 1000, import * 1000, ROUNDS);
    return 0;
}
