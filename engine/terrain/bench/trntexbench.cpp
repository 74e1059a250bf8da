// Blocks a second of the far-chunk blend: every level of class-0 chunks
// whose cells mix three tile types, the upper two half transparent, so most
// blocks composite three layers. Beside it the image library converting as
// many DXT3 blocks to DXT1 through its own decode and encode.

#include "engine/gr/grimage.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexlight.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned CHUNKS       = 4;
constexpr unsigned CHUNK_BLOCKS = 256 * 256 + 128 * 128 + 64 * 64 + 32 * 32;  // levels 0 to 3

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TerrainRecord * MixedTerrain () {
    const float     side    = 3072.0f * CHUNKS;
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, side, side }, 0);
    const uint8_t   types[3] = { 0, 1, 2 };
    TrnSetTileTypes(terrain, 3, types);
    const TrnCoord d = terrain->dims;
    for (unsigned y = 0; y <= d.y; ++y)
        for (unsigned x = 0; x <= d.x; ++x)
            terrain->mapMgr.tileIds.Cell(x, y) = (uint8_t) ((x * 7 + y * 3) % 3);
    // The one solid tile, its cells made half transparent above type 0.
    TrnTileTexture * tile = terrain->texturing.tiles.tiles.Ptr()[0];
    for (unsigned level = 0; level < 4; ++level) {
        const unsigned blocks = 16 * (64 >> (2 * level));
        for (unsigned b = 0; b < blocks; ++b)
            for (unsigned i = 0; i < 8; ++i)
                ImgLevels(tile->loRes)[level][b * 16 + i] = (uint8_t) (b % 3 ? 0x88 : 0xff);
    }
    return terrain;
}

} // namespace

int main () {
    TerrainRecord * terrain = MixedTerrain();
    const auto      start   = Clock::now();
    for (unsigned c = 0; c < CHUNKS * CHUNKS; ++c) {
        TrnLightTask task   = { { c % CHUNKS, c / CHUNKS }, 0, false, 3, 0 };
        unsigned     budget = 0;
        while (task.phase == 3) {
            budget = 1000;
            TrnBlendLoStep(terrain, &task, &budget);
        }
        TrnTexturingReleaseWork(terrain, nullptr);
    }
    const double blendSeconds = Seconds(start);
    TrnDestroy(terrain);

    // The library's DXT3 to DXT1 conversion of as many blocks, 1024 x 1024 at a time.
    const Coord2u  dims   = { 1024, 1024 };
    const unsigned rounds = CHUNKS * CHUNKS * CHUNK_BLOCKS / (256 * 256);
    ImgLevelChain  from   = GrImageAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
    ImgLevelChain  to     = GrImageAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
    for (unsigned i = 0; i < 256 * 256 * 16; ++i)
        ImgLevels(from)[0][i] = (uint8_t) (i * 37);
    const auto libStart = Clock::now();
    for (unsigned r = 0; r < rounds; ++r)
        GrImageBlt(to, nullptr, GR_FORMAT_DXT1, from, nullptr, GR_FORMAT_DXT3, dims, 1, 0);
    const double libSeconds = Seconds(libStart);
    GrImageFree(from);
    GrImageFree(to);

    const double blocks = (double) CHUNKS * CHUNKS * CHUNK_BLOCKS;
    printf("far-chunk blend: %.0f blocks in %.3f s, %.2f million blocks/s\n", blocks, blendSeconds,
           blocks / blendSeconds / 1e6);
    printf("image library DXT3 -> DXT1: %.0f blocks in %.3f s, %.2f million blocks/s\n",
           (double) rounds * 256 * 256, libSeconds, rounds * 256.0 * 256 / libSeconds / 1e6);
    return 0;
}
