// Sight queries per second over a built tree, against the same solid tests
// over one flat list of every placement: segments and swept spheres of 200
// to 2,000 units at random over a map of walls and pillars. Also the build's
// time for the placements.
//
//   sight_bench.exe [placements=4000] [queries=200000]

#include "base/rtl/prop.h"
#include "engine/map/services/msread.h"
#include "engine/map/sight/stlocal.h"
#include "testing/world/worldmodel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float BENCH_HALF = 6 * 3072.0f;

const char * const BENCH_MODELS[2][2] = {
    { "sight_wall.mdl", "solid kind=4 planes=6 values=1,0,0,-200,-1,0,0,-200,0,1,0,-15,0,-1,0,-15,0,0,1,-150,0,0,-1,0\n" },
    { "sight_pillar.mdl", "solid kind=0 planes=8 values=1,0,0,-30,-1,0,0,-30,0,1,0,-30,0,-1,0,-30,0.7071,0.7071,0,-38,"
                          "-0.7071,-0.7071,0,-38,0,0,1,-300,0,0,-1,0\n" },
};

using Clock = std::chrono::steady_clock;

double Seconds (Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Put (TArray<uint8_t> * out, const void * data, unsigned bytes) {
    MapAppendBytes(out, data, bytes);
}

void PutTag (TArray<uint8_t> * out, unsigned tag, const TArray<uint8_t> & body) {
    const uint8_t t = (uint8_t) tag;
    Put(out, &t, 1);
    MapAppendU32(out, body.Count());
    Put(out, body.Ptr(), body.Count());
}

Sight * Import (const TArray<uint8_t> & nodes, const TArray<uint8_t> & placements, const TArray<uint8_t> & models) {
    TArray<uint8_t> block;
    MapAppendU32(&block, SIGHT_SIGNATURE);
    MapAppendU32(&block, SIGHT_VERSION);
    PutTag(&block, SIGHT_TAG_NODES, nodes);
    PutTag(&block, SIGHT_TAG_PLACEMENTS, placements);
    PutTag(&block, SIGHT_TAG_MODELS, models);
    const TArray<uint8_t> end;
    PutTag(&block, 255, end);
    const MathRect rect = { -BENCH_HALF, -BENCH_HALF, BENCH_HALF, BENCH_HALF };
    return SightImport(rect, rect, block.Count(), block.Ptr());
}

struct Segment {
    MathVec3 a, b;
    float    radius;
};

double QueriesPerSecond (Sight * sight, const std::vector<Segment> & segments, unsigned * blocked) {
    *blocked          = 0;
    const auto start  = Clock::now();
    for (const Segment & s : segments) {
        float fraction = 1;
        *blocked += (unsigned) SightQuery(sight, s.a, s.b, SIGHT_BLOCK_A | SIGHT_BLOCK_B, &fraction, s.radius);
    }
    return segments.size() / Seconds(start);
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned count   = argc > 1 ? (unsigned) atoi(argv[1]) : 4000;
    const unsigned queries = argc > 2 ? (unsigned) atoi(argv[2]) : 200000;
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    std::vector<std::wstring> names;
    for (const auto & [file, text] : BENCH_MODELS) {
        std::vector<uint8_t> model, collision;
        std::string          error;
        if (!WorldModelWrite(text, &model, &collision, &error)) {
            fprintf(stderr, "model: %s\n", error.c_str());
            return 1;
        }
        std::ofstream(file, std::ios::binary).write((const char *) collision.data(), (std::streamsize) collision.size());
        names.emplace_back(file, file + strlen(file));
    }

    std::mt19937                          random(165);
    std::uniform_real_distribution<float> coord(-BENCH_HALF, BENCH_HALF), unit(-1, 1), length(200, 2000);
    std::vector<SightSource>              sources;
    for (unsigned i = 0; i < count; ++i) {
        MathVec3 forward = { unit(random), unit(random), 0 };
        MathNormalize3(&forward);
        sources.push_back({ names[i % 2].c_str(), { coord(random), coord(random), 0 }, forward, { 0, 0, -1 }, 1, -1 });
    }
    const MathRect  rect  = { -BENCH_HALF, -BENCH_HALF, BENCH_HALF, BENCH_HALF };
    TArray<uint8_t> nodes, placements, models;
    const auto      start = Clock::now();
    SightBuild(rect, sources.data(), count, &nodes, &placements, &models);
    const double built = Seconds(start);
    Sight *      tree  = Import(nodes, placements, models);

    // The peer: one root listing every placement, tested in index order.
    TArray<uint8_t> flat;
    const unsigned  placed = placements.Count() / SIGHT_PLACEMENT_BYTES;
    for (uint32_t word : { 0u, 0u, 0u, placed })
        MapAppendU32(&flat, word);
    for (uint32_t i = 0; i < placed; ++i)
        MapAppendU32(&flat, i);
    Sight * list = Import(flat, placements, models);
    if (!tree || !list) {
        fprintf(stderr, "the built block does not import\n");
        return 1;
    }

    std::vector<Segment> segments;
    for (unsigned i = 0; i < queries; ++i) {
        const MathVec3 a   = { coord(random), coord(random), 100 };
        MathVec3       dir = { unit(random), unit(random), 0 };
        MathNormalize3(&dir);
        const float    len = length(random);
        segments.push_back({ a, { a.x + dir.x * len, a.y + dir.y * len, 100 }, i % 2 ? 8.0f : 0.0f });
    }
    unsigned       treeBlocked = 0, listBlocked = 0;
    const double   treeRate    = QueriesPerSecond(tree, segments, &treeBlocked);
    const unsigned listCount   = std::min(queries, 2000u);
    const double   listRate    = QueriesPerSecond(list, { segments.begin(), segments.begin() + listCount }, &listBlocked);
    printf("%u placements (%u written), built in %.1f ms: %u node bytes, %u model bytes\n", count, placed,
           built * 1e3, nodes.Count(), models.Count());
    printf("tree: %.0f queries/s (%u of %u blocked); flat list: %.0f queries/s (%u of %u blocked); %.0fx\n", treeRate,
           treeBlocked, queries, listRate, listBlocked, listCount, treeRate / listRate);
    SightDestroy(tree);
    SightDestroy(list);
    // Its end takes the event scheduler off the idle procedures, which the
    // process's exit checks.
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
