// Route searches and direction traces per second on a synthetic map: a brick
// wall of rows of trapezoids, odd rows shifted by half a brick so that every
// brick touches two above and two below.
//
//   path_query_bench.exe [rows=80] [bricks per row=30] [queries=20000]

#include "engine/path/path.h"
#include "testing/world/worldpath.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float BRICK = 20, ROW = 10;

struct Brick {
    float lo, hi;
};

std::vector<Brick> RowBricks (unsigned row, unsigned perRow) {
    std::vector<Brick> bricks;
    float              width = perRow * BRICK;
    float              shift = row % 2 ? BRICK / 2 : 0;
    for (float lo = 0; lo < width;) {
        float hi = std::min(width, lo == 0 && shift ? shift : lo + BRICK);
        bricks.push_back({ lo, hi });
        lo = hi;
    }
    return bricks;
}

// A balanced graph: Y nodes split the rows, X nodes the bricks of a row.
// Indexes are taken before the children's, so the root is Y node 0.
struct Graph {
    std::string                     vertices;
    std::vector<std::string>        xNodes, yNodes;
    unsigned                        vertexCount = 0;
    std::vector<std::vector<Brick>> rows;
    std::vector<unsigned>           firstTrap;

    unsigned Vertex (float x, float y) {
        vertices += "vertex " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return vertexCount++;
    }
    std::string Bricks (unsigned row, unsigned lo, unsigned hi) {
        if (hi - lo == 1)
            return "s" + std::to_string(firstTrap[row] + lo);
        unsigned mid   = (lo + hi) / 2;
        float    x     = rows[row][mid].lo;
        unsigned a     = Vertex(x, row * ROW), b = Vertex(x, row * ROW + ROW);
        size_t   index = xNodes.size();
        xNodes.emplace_back();
        std::string right = Bricks(row, mid, hi), left = Bricks(row, lo, mid);
        xNodes[index] = "xnode " + std::to_string(a) + " " + std::to_string(b) + " " + right + " " + left + "\n";
        return "x" + std::to_string(index);
    }
    std::string Rows (unsigned lo, unsigned hi) {
        if (hi - lo == 1)
            return Bricks(lo, 0, (unsigned)rows[lo].size());
        unsigned mid   = (lo + hi) / 2;
        unsigned v     = Vertex(0, mid * ROW);
        size_t   index = yNodes.size();
        yNodes.emplace_back();
        std::string above = Rows(mid, hi), below = Rows(lo, mid);
        yNodes[index] = "ynode " + std::to_string(v) + " " + above + " " + below + "\n";
        return "y" + std::to_string(index);
    }
};

std::string BrickWall (unsigned rowCount, unsigned perRow, unsigned * trapezoids) {
    Graph graph;
    for (unsigned row = 0; row < rowCount; ++row) {
        graph.firstTrap.push_back(*trapezoids);
        graph.rows.push_back(RowBricks(row, perRow));
        *trapezoids += (unsigned)graph.rows.back().size();
    }
    auto neighbours = [&](int row, Brick brick) {
        std::string out;
        unsigned    found = 0;
        if (row >= 0 && row < (int)rowCount) {
            const std::vector<Brick> & bricks = graph.rows[row];
            for (unsigned i = 0; i < bricks.size(); ++i)
                if (bricks[i].lo < brick.hi && bricks[i].hi > brick.lo) {
                    out += std::to_string(graph.firstTrap[row] + i) + " ";
                    ++found;
                }
        }
        for (; found < 2; ++found)
            out += "- ";
        return out;
    };
    std::string traps;
    for (unsigned row = 0; row < rowCount; ++row)
        for (const Brick & b : graph.rows[row]) {
            float y1 = row * ROW, y0 = y1 + ROW;
            traps += "trap " + neighbours((int)row + 1, b) + neighbours((int)row - 1, b) + "- - "
                   + std::to_string(y0) + " " + std::to_string(y1) + " " + std::to_string(b.lo) + " "
                   + std::to_string(b.hi) + " " + std::to_string(b.lo) + " " + std::to_string(b.hi) + "\n";
        }
    graph.Rows(0, rowCount);
    std::string sinks;
    for (unsigned i = 0; i < *trapezoids; ++i)
        sinks += "sink " + std::to_string(i) + "\n";
    std::string nodes;
    for (const std::string & line : graph.yNodes)
        nodes += line;
    for (const std::string & line : graph.xNodes)
        nodes += line;
    return "map\n" + graph.vertices + traps + "root 1\n" + nodes + sinks;
}

}  // namespace

int main (int argc, char ** argv) {
    unsigned rows    = argc > 1 ? (unsigned)atoi(argv[1]) : 80;
    unsigned perRow  = argc > 2 ? (unsigned)atoi(argv[2]) : 30;
    unsigned queries = argc > 3 ? (unsigned)atoi(argv[3]) : 20000;
    if (rows < 2 || !perRow || !queries)
        return 1;
    unsigned             trapezoids = 0;
    std::vector<uint8_t> chunk;
    std::string          error;
    if (!WorldPathWrite(BrickWall(rows, perRow, &trapezoids), &chunk, &error)) {
        printf("map text: %s\n", error.c_str());
        return 1;
    }
    const uint32_t guid[4] = { 1, 2, 3, 4 };
    PathData *     path    = PathImport(guid, (unsigned)chunk.size(), chunk.data(), nullptr);
    if (!path) {
        printf("map import failed\n");
        return 1;
    }
    const MathRect                        rect = { 0, 0, perRow * BRICK, rows * ROW };
    std::mt19937                          random(1);
    std::uniform_real_distribution<float> x(1, rect.x1 - 1), y(1, rect.y1 - 1), angle(0, 6.2831853f);
    MapPoint                              points[64];
    unsigned                              count = 0, total = 0;
    using Clock = std::chrono::steady_clock;

    Clock::time_point start = Clock::now();
    for (unsigned i = 0; i < queries; ++i) {
        PathQueryFind(path, rect, { x(random), y(random), 0, nullptr }, { x(random), y(random), 0, nullptr }, 1e9f,
                      64, &count, points);
        total += count;
    }
    double searches = std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    for (unsigned i = 0; i < queries; ++i) {
        float a = angle(random);
        PathQueryDir(path, rect, { x(random), y(random), 0, nullptr }, { std::cos(a), std::sin(a) }, rect.x1, 0, 64,
                     &count, points);
        total += count;
    }
    double traces = std::chrono::duration<double>(Clock::now() - start).count();
    printf("%u trapezoids: %.0f searches per second, %.0f traces per second (%u points)\n", trapezoids,
           queries / searches, queries / traces, total);
    PathDestroy(path);
    return 0;
}
