// The satellite alpha update of one explored change on a map of the
// frontier world's size (2 x 2 tiles of 512 texels, 256 x 192 explored
// cells, half of them explored): the player's surroundings, 5000 world
// units each way, rewritten in power-of-two pieces and copied into the
// tiles, against the whole picture's alpha written at once.
//
//   QV_BENCH_ROUNDS=N gmmapsatellite_bench.exe   (200 by default)

#include "client/ui/game/map/tests/gmmaptest.h"
#include "client/ui/game/map/gmmapview_local.h"
#include "engine/gr/grtexlocal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

unsigned BenchRounds () {
    const char * rounds = getenv("QV_BENCH_ROUNDS");
    return rounds && atoi(rounds) > 0 ? (unsigned) atoi(rounds) : 200;
}

class GmMapSatelliteBench : public GmMapTest {};

TEST_F(GmMapSatelliteBench, OneExploredChangeAgainstTheWholePicture) {
    ASSERT_TRUE(Receive({ 138, 256, 192, 0 }));
    for (unsigned row = 1; row < 192; row += 3) {
        for (unsigned column = 1; column < 128; column += 3)
            ASSERT_TRUE(Receive({ 139, column, row }));
    }
    // A world without satellite files, so that the tiles are ready at once.
    GmMapView view;
    view.chunkCX = 16, view.chunkCY = 12, view.satelliteCX = 2, view.satelliteCY = 2;
    view.satelliteTileSize = 512;
    view.world             = 7;
    GmMapChunkCacheInit(&view.chunkCache, view.world);
    GmMapViewBuildSatellite(&view);
    const auto complete = [&] {
        for (HGrTexture tile : view.satelliteTextures)
            IGrTextureComplete(IGrTextureFromHandle(tile));
    };
    complete();

    const unsigned rounds = BenchRounds();
    const float    reach  = 5000 / 96.0f;
    auto           start  = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < rounds; ++i) {
        // Walking along the tiles' shared corner, so each change meets them all.
        const float x = 4096 + (float) (i % 64) * 4, y = 4096;
        GmMapViewExploredChanged(&view, { x - reach, y - reach, x + reach, y + reach });
        complete();
    }
    const double change = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                          rounds;
    start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < rounds / 10 + 1; ++i) {
        GmMapViewUpdateSatelliteAlpha(&view, { 0, 0, 1024, 1024 });
        complete();
    }
    const double whole = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         (rounds / 10 + 1);
    printf("satellite alpha, one explored change: %.1f us; the whole picture: %.1f us (%u rounds)\n", change, whole,
           rounds);

    GmMapChunkCacheDestroy(&view.chunkCache);
    for (HGrTexture tile : view.satelliteTextures)
        HandleClose(tile);
    HandleClose(view.satelliteModel);
}

} // namespace
