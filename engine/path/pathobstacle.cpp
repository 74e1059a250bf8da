// The obstacle grid: circles filed by 1024-unit cells over the map rect, the
// point-in-obstacle test and the time until a moving circle touches one.

#include "engine/path/pathlocal.h"

#include "engine/services/gridwalk.h"

#include <cmath>
#include <limits>

namespace IPath {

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
