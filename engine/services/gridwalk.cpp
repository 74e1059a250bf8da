// The grid walker.

#include "engine/services/gridwalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool GridWalkInCells (const GridWalker & walker, int column, int row) {
    if (walker.m_clip) {
        const int * clip = walker.m_clipCells;
        return column >= clip[0] && column < clip[2] && row >= clip[1] && row < clip[3];
    }
    return column >= 0 && column < (int) walker.m_counts[0] && row >= 0 && row < (int) walker.m_counts[1];
}

// Where the line meets the edge, as a distance along the line up to limit;
// false when it misses the edge or lies beyond the limit.
bool GridWalkRayHitsEdge (const GridWalker & walker, const GridWalkEdge & edge, float limit, float * distance) {
    float along, t;
    if (!MathIntersectLines2(edge.start, edge.vector, walker.m_point, walker.m_direction, &along, &t))
        return false;
    if (!(along >= 0.0f && along <= 1.0f && t >= 0.0f && t <= limit))
        return false;
    *distance = t;
    return true;
}

void GridWalkAdvance (GridWalker * walker, float distance) {
    walker->m_point.x   += walker->m_direction.x * distance;
    walker->m_point.y   += walker->m_direction.y * distance;
    walker->m_remaining -= distance;
}

// Moves the point to where the line leaves the cell through the edge.
bool GridWalkCrossEdge (GridWalker * walker, unsigned edge) {
    float distance;
    if (!GridWalkRayHitsEdge(*walker, walker->m_edges[edge], walker->m_remaining, &distance))
        return false;
    GridWalkAdvance(walker, distance);
    return true;
}

void GridWalkMoveEdges (GridWalker * walker, float dx, float dy) {
    for (GridWalkEdge & edge : walker->m_edges) {
        edge.start.x += dx;
        edge.start.y += dy;
    }
}

bool GridWalkEnter (GridWalker * walker) {
    const MathRect & world = walker->m_worldRect;
    MathVec2 &       point = walker->m_point;
    bool inside = point.x >= world.x0 && point.x < world.x1 && point.y >= world.y0 && point.y < world.y1;
    if (!inside) {
        if (walker->m_direction.x == 0.0f && walker->m_direction.y == 0.0f)
            return false;
        GridWalkEdge border[GRID_WALK_EDGES];
        GridWalkGetCellEdges(world, border);
        float best = walker->m_remaining;
        bool  hit  = false;
        for (const GridWalkEdge & edge : border)
            hit |= GridWalkRayHitsEdge(*walker, edge, best, &best);
        if (!hit)
            return false;
        GridWalkAdvance(walker, best);
    }
    point.x = std::clamp(point.x, world.x0, world.x1);
    point.y = std::clamp(point.y, world.y0, world.y1);
    int column = std::min((int) std::floor((point.x - world.x0) / walker->m_cellSize.x), (int) walker->m_counts[0] - 1);
    int row    = std::min((int) std::floor((world.y1 - point.y) / walker->m_cellSize.y), (int) walker->m_counts[1] - 1);
    if (walker->m_clip && !GridWalkInCells(*walker, column, row))
        return false;
    walker->m_cell[0] = column;
    walker->m_cell[1] = row;
    const MathRect cell = { world.x0 + column * walker->m_cellSize.x, world.y1 - (row + 1) * walker->m_cellSize.y,
                            world.x0 + (column + 1) * walker->m_cellSize.x, world.y1 - row * walker->m_cellSize.y };
    GridWalkGetCellEdges(cell, walker->m_edges);
    return true;
}

} // namespace

void GridWalkInit (GridWalker * walker, const MathRect & worldRect, unsigned columns, unsigned rows) {
    ASSERT(columns && rows);
    walker->m_clip      = false;
    walker->m_counts[0] = columns;
    walker->m_counts[1] = rows;
    walker->m_worldRect = worldRect;
    walker->m_cellSize  = { (worldRect.x1 - worldRect.x0) / columns, (worldRect.y1 - worldRect.y0) / rows };
}

bool GridWalkSetRay (GridWalker * walker, const MathVec2 & start, const MathVec2 & end) {
    MathVec2 delta = { end.x - start.x, end.y - start.y };
    walker->m_clip      = false;
    walker->m_remaining = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    MathNormalize2To(&walker->m_direction, delta);
    walker->m_point = start;
    return GridWalkEnter(walker);
}

bool GridWalkSetSegment (GridWalker * walker, const MathVec2 & start, const MathVec2 & direction,
                         const MathRect & clip) {
    const MathRect & world = walker->m_worldRect;
    const MathVec2 & size  = walker->m_cellSize;
    walker->m_clip         = true;
    walker->m_point        = start;
    walker->m_direction    = direction;
    walker->m_remaining    = std::numeric_limits<float>::infinity();
    walker->m_clipCells[0] = (int) std::floor((std::max(clip.x0, world.x0) - world.x0) / size.x);
    walker->m_clipCells[1] = (int) std::floor((world.y1 - std::min(clip.y1, world.y1)) / size.y);
    walker->m_clipCells[2] = (int) std::ceil((std::min(clip.x1, world.x1) - world.x0) / size.x);
    walker->m_clipCells[3] = (int) std::ceil((world.y1 - std::max(clip.y0, world.y0)) / size.y);
    return GridWalkEnter(walker);
}

bool GridWalkNext (GridWalker * walker) {
    const MathVec2 & direction = walker->m_direction;
    const MathVec2 & size      = walker->m_cellSize;
    if (direction.y > 0.0f && GridWalkCrossEdge(walker, GRID_WALK_EDGE_TOP)) {
        --walker->m_cell[1];
        GridWalkMoveEdges(walker, 0.0f, size.y);
    }
    else if (direction.y < 0.0f && GridWalkCrossEdge(walker, GRID_WALK_EDGE_BOTTOM)) {
        ++walker->m_cell[1];
        GridWalkMoveEdges(walker, 0.0f, -size.y);
    }
    else if (direction.x > 0.0f && GridWalkCrossEdge(walker, GRID_WALK_EDGE_RIGHT)) {
        ++walker->m_cell[0];
        GridWalkMoveEdges(walker, size.x, 0.0f);
    }
    else if (direction.x < 0.0f && GridWalkCrossEdge(walker, GRID_WALK_EDGE_LEFT)) {
        --walker->m_cell[0];
        GridWalkMoveEdges(walker, -size.x, 0.0f);
    }
    else {
        return false;
    }
    return GridWalkInCells(*walker, walker->m_cell[0], walker->m_cell[1]);
}

MathRect GridWalkGetCellRect (const GridWalker & walker) {
    const GridWalkEdge & top    = walker.m_edges[GRID_WALK_EDGE_TOP];
    const GridWalkEdge & bottom = walker.m_edges[GRID_WALK_EDGE_BOTTOM];
    return { top.start.x, bottom.start.y, bottom.start.x, top.start.y };
}

void GridWalkGetCellEdges (const MathRect & rect, GridWalkEdge edges[GRID_WALK_EDGES]) {
    const float width  = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    edges[GRID_WALK_EDGE_TOP]    = { { rect.x0, rect.y1 }, { width, 0.0f } };
    edges[GRID_WALK_EDGE_BOTTOM] = { { rect.x1, rect.y0 }, { -width, 0.0f } };
    edges[GRID_WALK_EDGE_LEFT]   = { { rect.x0, rect.y0 }, { 0.0f, height } };
    edges[GRID_WALK_EDGE_RIGHT]  = { { rect.x1, rect.y1 }, { 0.0f, -height } };
}
