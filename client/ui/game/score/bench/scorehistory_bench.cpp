// The score chart's line rebuild: 4 teams of 2000 slices, each team's line
// tessellated for a view 512 wide at every 64th scroll position of the
// history, as a drawn frame after a scroll or a new slice rebuilds them;
// beside it the same rebuild over every sample from the view's left edge to
// the history's end, which the visible-samples bound spares.
//
//   scorehistory_bench.exe [rounds=20]

#include "client/ui/game/score/score_local.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned BENCH_TEAMS  = 4;
constexpr unsigned BENCH_SLICES = 2000;
constexpr float    BENCH_WIDTH  = 512;
constexpr float    BENCH_HEIGHT = 256;
constexpr uint32_t BENCH_STEP   = 64;

struct Result {
    double   seconds;
    unsigned rebuilds;
    uint64_t vertices;
};

Result Rebuild (const std::vector<std::vector<uint32_t>> & teams, float width, unsigned rounds) {
    std::vector<ScoreLineVertex> vertices;
    std::vector<uint16_t>        indices;
    Result                       result = {};
    const auto                   start  = std::chrono::steady_clock::now();
    for (unsigned round = 0; round < rounds; ++round) {
        for (uint32_t scroll = 0; scroll < 2 * BENCH_SLICES; scroll += BENCH_STEP) {
            for (const std::vector<uint32_t> & samples : teams) {
                const ScoreLineView   view   = { scroll, width, BENCH_HEIGHT };
                const ScoreLineCounts counts = ScoreLineCount(samples.data(), (unsigned) samples.size(), view);
                vertices.resize(counts.vertices);
                indices.resize(counts.indices);
                ScoreLineWrite(samples.data(), (unsigned) samples.size(), view, counts, vertices.data(), indices.data());
                ++result.rebuilds;
                result.vertices += counts.vertices;
            }
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

int main (int argc, char ** argv) {
    const unsigned rounds = argc > 1 && atoi(argv[1]) > 0 ? (unsigned) atoi(argv[1]) : 20;
    std::vector<std::vector<uint32_t>> teams(BENCH_TEAMS);
    for (unsigned team = 0; team < BENCH_TEAMS; ++team)
        for (unsigned slice = 0; slice < BENCH_SLICES; ++slice)
            teams[team].push_back((uint32_t) (128 + 120 * std::sin(slice / (7.0 + team)) * ((slice + team) % 3 ? 1 : -1)));
    // Every sample to the end: a width past the history, which the line's
    // clamp (3 vertices a whole pixel) then never limits.
    const Result visible = Rebuild(teams, BENCH_WIDTH, rounds);
    const Result all     = Rebuild(teams, 2 * BENCH_SLICES, rounds);
    printf("line rebuild, %u teams of %u slices, view %.0f wide, %u rounds\n", BENCH_TEAMS, BENCH_SLICES, BENCH_WIDTH,
           rounds);
    printf("%-28s %12s %16s\n", "", "us a line", "vertices a line");
    printf("%-28s %12.2f %16.1f\n", "visible samples", visible.seconds * 1e6 / visible.rebuilds,
           (double) visible.vertices / visible.rebuilds);
    printf("%-28s %12.2f %16.1f\n", "all samples to the end", all.seconds * 1e6 / all.rebuilds,
           (double) all.vertices / all.rebuilds);
    return 0;
}
