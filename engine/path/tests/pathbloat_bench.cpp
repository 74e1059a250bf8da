// The path chunk's bloat of a large map: a flat 1024 x 1024-vertex height
// field, short collision walls across it and a start point in the middle.
//
//   path_bloat_bench.exe [vertices per side=1024] [runs=3]

#include "engine/map/collision/collapi.h"
#include "engine/map/props/props.h"
#include "engine/path/path.h"
#include "engine/terrain/terrain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Put (std::vector<uint8_t> * out, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out->push_back((uint8_t)(value >> (8 * i)));
}

}  // namespace

int main (int argc, char ** argv) {
    const unsigned side = argc > 1 ? (unsigned)atoi(argv[1]) : 1024;
    const unsigned runs = argc > 2 ? (unsigned)atoi(argv[2]) : 3;
    const float    half = 48.0f * (float)side;
    const MathRect rect = { -half, -half, half, half };
    TerrainRecord * terrain = TrnCreateEmpty({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0);
    Props *         props   = PropsCreate(rect);
    Collision *     walls   = CollisionCreate();
    if (!terrain) {
        printf("no terrain for %u vertices\n", side);
        return 1;
    }
    // Walls: a grid of short lines every 3000 units.
    for (float y = -half + 1500; y < half - 1500; y += 3000) {
        for (float x = -half + 1500; x < half - 1500; x += 3000) {
            walls->polylines.Add({ walls->polylines.Count(), 2, walls->points.Count() });
            walls->points.Add({ x, y, 0 });
            walls->points.Add({ x + 1000, y + 700, 0 });
        }
    }
    std::vector<uint8_t> stripped;
    Put(&stripped, 0xEEFE704C, 4);
    Put(&stripped, 12, 1);
    Put(&stripped, 1, 4);
    Put(&stripped, 7, 1);
    Put(&stripped, 1, 2);
    Put(&stripped, 0x41200000, 4);  // (10, 10)
    Put(&stripped, 0x41200000, 4);
    Put(&stripped, 14, 1);
    Put(&stripped, 0, 5);
    Put(&stripped, 255, 1);

    double   best  = 1e30;
    unsigned bytes = 0;
    for (unsigned run = 0; run < runs; ++run) {
        TArray<uint8_t> out(1 << 20);
        const auto      start = std::chrono::steady_clock::now();
        const int       ok = PathBloat(0, rect, 0, (unsigned)stripped.size(), stripped.data(), terrain, props, nullptr,
                                       walls, nullptr, &out);
        const double    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            printf("bloat failed\n");
            return 1;
        }
        best  = seconds < best ? seconds : best;
        bytes = out.Count();
    }
    printf("%u x %u vertices, %u walls: bloat in %.3f s (best of %u), %u bytes\n", side, side,
           walls->polylines.Count(), best, runs, bytes);
    CollisionDestroy(walls);
    PropsDestroy(props);
    TrnDestroy(terrain);
    return 0;
}
