// The obstacle grid: circles filed by 1024-unit cells over the map rect, the
// point-in-obstacle test and the time until a moving circle touches one.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/services/gridwalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace IPath {
namespace {

constexpr float    OBSTACLE_MARGIN        = 100.0f;
constexpr unsigned CELL_ENTRIES_MAX       = 0xFF;
constexpr unsigned GRID_ENTRIES_MAX       = 0xFFFF;
constexpr unsigned GRID_SIDE_MAX          = 0xFFFF;      // the chunk form's 16-bit width and height
constexpr uint64_t GRID_CELLS_MAX         = 1u << 24;    // far beyond any map, far below the memory

// Cells across a side; GRID_SIDE_MAX + 1 for a side the chunk form cannot hold.
unsigned CellsAcross (float length) {
    if (!(length > 0))
        return 0;
    float cells = std::ceil(length / OBSTACLE_CELL_SIZE);
    return cells <= (float)GRID_SIDE_MAX ? (unsigned)cells : GRID_SIDE_MAX + 1;
}

// The cells {col0, row0, col1, row1} (inclusive) that a placement reaches;
// false when it reaches none.
bool PlacementCells (const MathRect & mapRect, const ObstacleGrid & grid, const ObstaclePlacement & p,
                     unsigned cells[4]) {
    float    reach = p.radius + OBSTACLE_MARGIN;
    MathRect box   = { std::max(p.x - reach, mapRect.x0), std::max(p.y - reach, mapRect.y0),
                       std::min(p.x + reach, mapRect.x1), std::min(p.y + reach, mapRect.y1) };
    // Wholly outside the map, the clamped box turns inside out.
    if (!(box.x0 < box.x1 && box.y0 < box.y1))
        return false;
    float col0 = std::floor((box.x0 - mapRect.x0) / OBSTACLE_CELL_SIZE);
    float col1 = std::ceil((box.x1 - mapRect.x0) / OBSTACLE_CELL_SIZE) - 1;
    float row0 = std::floor((mapRect.y1 - box.y1) / OBSTACLE_CELL_SIZE);
    float row1 = std::ceil((mapRect.y1 - box.y0) / OBSTACLE_CELL_SIZE) - 1;
    cells[0]   = (unsigned)std::max(col0, 0.0f);
    cells[1]   = (unsigned)std::max(row0, 0.0f);
    cells[2]   = (unsigned)std::clamp(col1, 0.0f, (float)grid.width - 1);
    cells[3]   = (unsigned)std::clamp(row1, 0.0f, (float)grid.height - 1);
    return true;
}

}  // namespace

bool ObstacleGridBuild (const MathRect & mapRect, unsigned count, const ObstaclePlacement placements[],
                        ObstacleGrid * grid) {
    ASSERT(grid && (placements || !count));
    grid->width  = CellsAcross(mapRect.x1 - mapRect.x0);
    grid->height = CellsAcross(mapRect.y1 - mapRect.y0);
    if (grid->width > GRID_SIDE_MAX || grid->height > GRID_SIDE_MAX
        || (uint64_t)grid->width * grid->height > GRID_CELLS_MAX) {
        LogPrintf(LOG_ERROR, "Path: map rect too large for the obstacle grid");
        grid->width = grid->height = 0;
        return false;
    }
    grid->cells.SetCount(grid->width * grid->height);
    // Counted first, then filled cell by cell in placement order.
    std::vector<unsigned> fill(grid->cells.Count());
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (unsigned i = 0; i < count; ++i) {
            const ObstaclePlacement & p = placements[i];
            ASSERT(p.radius >= 0);
            unsigned cells[4];
            if (p.radius == 0 || !grid->width || !grid->height || !PlacementCells(mapRect, *grid, p, cells))
                continue;
            for (unsigned row = cells[1]; row <= cells[3]; ++row) {
                for (unsigned col = cells[0]; col <= cells[2]; ++col) {
                    unsigned cell = row * grid->width + col;
                    if (pass) {
                        unsigned first = (unsigned)(grid->cells[cell].first - grid->entries.Ptr());
                        grid->entries[first + fill[cell]] = { p.x, p.y, p.radius };
                    }
                    ++fill[cell];
                }
            }
        }
        if (pass)
            break;
        unsigned total = 0;
        for (unsigned cell = 0; cell < fill.size(); ++cell)
            total += fill[cell];
        grid->entries.SetCount(total);
        unsigned next = 0;
        for (unsigned cell = 0; cell < fill.size(); ++cell) {
            grid->cells[cell] = { fill[cell], grid->entries.Ptr() + next };
            next += fill[cell];
            fill[cell] = 0;
        }
    }
    return true;
}

bool ObstacleGridWrite (const ObstacleGrid & grid, TArray<uint8_t> * out) {
    ASSERT(out);
    bool fits = grid.width <= GRID_SIDE_MAX && grid.height <= GRID_SIDE_MAX && grid.entries.Count() <= GRID_ENTRIES_MAX;
    for (const ObstacleCell & cell : grid.cells)
        fits = fits && cell.count <= CELL_ENTRIES_MAX;
    if (!fits) {
        LogPrintf(LOG_ERROR, "Path: obstacle grid too large (%ux%u cells, %u entries)", grid.width, grid.height,
                  grid.entries.Count());
        return false;
    }
    PathPutU16(out, grid.width);
    PathPutU16(out, grid.height);
    PathPutU16(out, grid.entries.Count());
    for (const ObstacleCell & cell : grid.cells) {
        out->Add((uint8_t)cell.count);
        PathPutU16(out, (unsigned)(cell.first - grid.entries.Ptr()));
    }
    for (const ObstacleCircle & entry : grid.entries) {
        PathPutF32(out, entry.x);
        PathPutF32(out, entry.y);
        PathPutF32(out, entry.radius);
    }
    return true;
}

bool ObstacleGridContains (const ObstacleGrid & grid, const MathRect & mapRect, float x, float y) {
    if (!(x > mapRect.x0 && x < mapRect.x1 && y > mapRect.y0 && y < mapRect.y1))
        return false;
    float col = std::floor((x - mapRect.x0) / OBSTACLE_CELL_SIZE);
    float row = std::floor((mapRect.y1 - y) / OBSTACLE_CELL_SIZE);
    if (!(col >= 0 && row >= 0 && col < (float)grid.width && row < (float)grid.height))
        return false;
    const ObstacleCell & cell = grid.cells[(unsigned)row * grid.width + (unsigned)col];
    for (unsigned i = 0; i < cell.count; ++i) {
        const ObstacleCircle & c = cell.first[i];
        if (c.radius * c.radius > (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y))
            return true;
    }
    return false;
}

}  // namespace IPath

using namespace IPath;

float PathQueryObstacle (const PathData * path, const MathRect & mapRect, const MathVec2 & position,
                         const MathVec2 & velocity, float radius, const MathRect & clipRect,
                         MathVec2 * obstacleCenter, float * obstacleRadius) {
    ASSERT(path);
    ASSERT(obstacleCenter);
    ASSERT(obstacleRadius);
    const float infinity = std::numeric_limits<float>::infinity();
    *obstacleCenter      = { infinity, infinity };
    *obstacleRadius      = 0;
    const ObstacleGrid & grid = path->staticData->obstacles;
    if ((velocity.x == 0 && velocity.y == 0) || !grid.width || !grid.height)
        return infinity;

    GridWalker walker;
    GridWalkInit(&walker, mapRect, grid.width, grid.height);
    if (!GridWalkSetSegment(&walker, position, velocity, clipRect))
        return infinity;
    const float speedSq = velocity.x * velocity.x + velocity.y * velocity.y;
    do {
        int col = walker.m_cell[0], row = walker.m_cell[1];
        if (col < 0 || row < 0 || (unsigned)col >= grid.width || (unsigned)row >= grid.height)
            continue;
        const ObstacleCell & cell = grid.cells[(unsigned)row * grid.width + (unsigned)col];
        float                best = infinity;
        for (unsigned i = 0; i < cell.count; ++i) {
            const ObstacleCircle & c = cell.first[i];
            MathVec2 d = { position.x - c.x, position.y - c.y };
            float    m = d.x * velocity.x + d.y * velocity.y;
            if (m >= 0)
                continue;
            float q      = (radius + c.radius) * (radius + c.radius);
            float distSq = d.x * d.x + d.y * d.y;
            if (q > distSq) {
                *obstacleCenter = { c.x, c.y };
                *obstacleRadius = c.radius;
                return 0;
            }
            float disc = m * m - speedSq * (distSq - q);
            if (disc <= 0)
                continue;
            float t = (-m - std::sqrt(disc)) / speedSq;
            if (t >= 0 && t < best) {
                best            = t;
                *obstacleCenter = { c.x, c.y };
                *obstacleRadius = c.radius;
            }
        }
        if (best != infinity)
            return best;
    } while (GridWalkNext(&walker));
    return infinity;
}
