// Speed of the partition grid for a few thousand moving objects: updates
// that stay within their cells, updates that cross cell borders, and rect
// queries with the collection pass, next to a plain scan of every object
// for the same rects.

#include "engine/services/partition.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned OBJECTS    = 4000;
constexpr unsigned TILES      = 4;        // cells of 384 units
constexpr unsigned CELLS      = 128;      // a side
constexpr float    CELL       = TILES * MAP_TILE_SIZE;
constexpr float    WORLD      = CELLS * CELL;
constexpr unsigned STEPS      = 200;
constexpr unsigned QUERIES    = 20000;
constexpr float    QUERY_SIZE = 4 * CELL;

struct BenchObject {
    MathVec2       centre;
    float          radius;
    PartitionEntry entry;
};

bool Overlaps (const BenchObject & object, const MathRect & rect) {
    return object.centre.x + object.radius > rect.x0 && object.centre.x - object.radius < rect.x1 &&
           object.centre.y + object.radius > rect.y0 && object.centre.y - object.radius < rect.y1;
}

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every object moves by up to step units a time; returns updates per second.
double TimeUpdates (Partition * grid, std::vector<BenchObject> & objects, float step, std::mt19937 & random) {
    std::uniform_real_distribution<float> move(-step, step);
    std::vector<MathVec2>                 moves(objects.size());
    Clock::time_point                     start = Clock::now();
    for (unsigned s = 0; s < STEPS; ++s) {
        if (s % 20 == 0) {
            for (MathVec2 & m : moves)
                m = { move(random), move(random) };
        }
        const float sign = (s / 10) % 2 ? -1.0f : 1.0f;  // back and forth: objects stay spread
        for (size_t i = 0; i < objects.size(); ++i) {
            BenchObject & object = objects[i];
            object.centre.x += sign * moves[i].x;
            object.centre.y += sign * moves[i].y;
            PartitionUpdateCircle(grid, &object, object.centre, object.radius);
        }
    }
    return (double) STEPS * objects.size() / Seconds(start);
}

} // namespace

int main () {
    std::mt19937                          random(157);
    std::uniform_real_distribution<float> place(0, WORLD);
    std::uniform_real_distribution<float> size(0.1f * CELL, 0.8f * CELL);
    std::vector<BenchObject>              objects(OBJECTS);
    Partition                             grid;
    grid.m_entryOffset = (int) offsetof(BenchObject, entry);
    PartitionCreate(&grid, { 0, 0, WORLD, WORLD }, TILES);
    for (BenchObject & object : objects) {
        object.centre = { place(random), place(random) };
        object.radius = size(random);
        PartitionUpdateCircle(&grid, &object, object.centre, object.radius);
    }

    // Moves of a hundredth of a cell rarely cross a border; of half a cell, often.
    double within = TimeUpdates(&grid, objects, 0.01f * CELL, random);
    double across = TimeUpdates(&grid, objects, 0.5f * CELL, random);

    std::vector<MathRect> rects(QUERIES);
    for (MathRect & rect : rects) {
        float x = place(random), y = place(random);
        rect    = { x, y, x + QUERY_SIZE, y + QUERY_SIZE };
    }
    TArray<BenchObject *> found;
    size_t                gridFound = 0;
    Clock::time_point     start     = Clock::now();
    for (const MathRect & rect : rects) {
        found.ShrinkCount(0);
        PartitionQueryRect(&grid, PartitionGetCellRect(grid, rect));
        PartitionCollectObjects(&grid, &found);
        gridFound += found.Count();
    }
    double queries = QUERIES / Seconds(start);

    size_t scanFound = 0;
    start            = Clock::now();
    for (const MathRect & rect : rects) {
        for (const BenchObject & object : objects)
            scanFound += Overlaps(object, rect);
    }
    double scans = QUERIES / Seconds(start);

    printf("%u objects of 0.1 to 0.8 cells in %u x %u cells of %.0f units; queries of %.0f units a side\n", OBJECTS,
           CELLS, CELLS, CELL, QUERY_SIZE);
    printf("%-36s %14s\n", "", "per second");
    printf("%-36s %14.0f\n", "updates, moves within cells", within);
    printf("%-36s %14.0f\n", "updates, moves across cells", across);
    printf("%-36s %14.0f\n", "rect queries + collection", queries);
    printf("%-36s %14.0f\n", "scans of every object", scans);
    printf("objects found: %.1f a query by the grid (its cells' objects), %.1f by the scan\n",
           (double) gridFound / QUERIES, (double) scanFound / QUERIES);
    PartitionClear(&grid);
    return 0;
}
