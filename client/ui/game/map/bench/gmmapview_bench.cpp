// One frame of the map view on the recording back end: the update and the
// draw of the frontier world with 16 chunk pictures in view, the cloud
// layers and a trail of 500 footprints, once with the trail rebuilt every
// frame (the player crossing footprint cells) and once standing.
//
//   QV_BENCH_ROUNDS=N gmmapview_bench.exe   (500 by default)

#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/const/constmission.h"
#include "client/ui/game/map/gmmapview.h"
#include "client/present/avfootprint.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

unsigned BenchRounds () {
    const char * rounds = getenv("QV_BENCH_ROUNDS");
    return rounds && atoi(rounds) > 0 ? (unsigned) atoi(rounds) : 500;
}

HArchive BenchOpenArchive () {
    // The chunks' edge texture, without which the device refuses their material.
    std::vector<std::pair<uint32_t, std::string>> files = { { 52024, GmMapTestPictureText("argb", 32, 32, 1) } };
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            files.push_back({ ConstWorldMapGetChunkFile(2, { x, y })->fileId,
                              GmMapTestPictureText("dxt1", 64, 64, 1 + y * 4 + x) });
    }
    return GmMapTestOpenArchive("gmmapviewbench", files);
}

using GmMapViewBench = GmMapArchiveTest<BenchOpenArchive>;

TEST_F(GmMapViewBench, OneUpdateAndDraw) {
    ASSERT_TRUE(Receive({ 138, 256, 192, 0 }));
    // 500 footprints on a grid of 40 x 25 cells, every second cell.
    AvFootprintGridInit({ 0, 0, 40 * 1152 - 1, 25 * 1152 - 1 });
    for (unsigned i = 0; i < 500; ++i)
        AvFootprintMarkGrid({ (float) (i * 2 % 40) * 1152, (float) (i * 2 / 40) * 1152 + 576, 0 });

    GmMapView view;
    GmMapViewCreate(&view, 2, GM_MAP_VIEW_CLOUDS);
    GmMapViewSetMissionRect(&view, { 0, 0, 480, 300 });
    GmMapViewShowTrail(&view, true);
    GmMapViewSetTransparency(&view, 1);
    GmMapViewSetAmount(&view, 0.9f);
    const MathRect rect = { 0, 0, 1600, 1600 };  // 4 x 4 chunks
    GmMapViewSetViewRect(&view, rect);
    GmMapViewSetVisibleRect(&view, rect);
    // Every chunk loaded and faded in, and the lists grown, before timing.
    for (int frame = 0; frame < 100; ++frame) {
        GmMapViewUpdate(&view, 0.5f);
        GmMapViewDraw(&view);
        GrDeviceFlush(m_device);
    }
    unsigned loaded = 0;
    for (GmMapChunk * chunk = view.chunkCache.chunks.Head(); chunk; chunk = view.chunkCache.chunks.Next(chunk))
        loaded += chunk->model != nullptr;
    ASSERT_EQ(16u, loaded);

    const unsigned rounds = BenchRounds();
    double         micros[2];
    for (unsigned moving = 0; moving < 2; ++moving) {
        const auto start = std::chrono::steady_clock::now();
        for (unsigned i = 0; i < rounds; ++i) {
            GmMapViewSetPlayerPosition(&view, { moving && (i & 1) ? 30.0f : 10.0f, 10 });
            GmMapViewSetVisibleRect(&view, rect);
            GmMapViewSetViewRect(&view, rect);
            GmMapViewUpdate(&view, 1 / 60.0f);
            GmMapViewDraw(&view);
            GrDeviceFlush(m_device);
        }
        micros[moving] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         rounds;
    }
    printf("map view update and draw (16 chunks, clouds, 500 footprints): %.1f us standing, %.1f us with the trail "
           "rebuilt (%u rounds)\n",
           micros[0], micros[1], rounds);
    GmMapViewDestroy(&view);
}

} // namespace
