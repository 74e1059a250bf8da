#pragma once
// Walks the cells of a uniform grid over a world rect that a 2D ray or
// segment crosses, one cell per step. Columns count from the world rect's x0
// eastward and rows from its y1 downward (row 0 at the largest y), as in the
// partition grid. A step crosses one cell edge: the vertical one first, so a
// line through a corner moves vertically, then horizontally.

#include "base/rtl/math.h"

// A cell edge: start + [0, 1] * vector.
struct GridWalkEdge {
    MathVec2 start;
    MathVec2 vector;
};

enum {
    GRID_WALK_EDGE_TOP,     // from (x0, y1) along +x
    GRID_WALK_EDGE_BOTTOM,  // from (x1, y0) along -x
    GRID_WALK_EDGE_LEFT,    // from (x0, y0) along +y
    GRID_WALK_EDGE_RIGHT,   // from (x1, y1) along -y
    GRID_WALK_EDGES
};

struct GridWalker {
    bool         m_clip;
    int          m_clipCells[4];  // clip mode's cells {x0, y0, x1, y1}, half open
    float        m_remaining;     // world units along the direction; +infinity in clip mode
    unsigned     m_counts[2];     // columns, rows
    MathRect     m_worldRect;
    MathVec2     m_point;
    MathVec2     m_direction;
    int          m_cell[2];       // column, row
    GridWalkEdge m_edges[GRID_WALK_EDGES];
    MathVec2     m_cellSize;
};

void     GridWalkInit (GridWalker * walker, const MathRect & worldRect, unsigned columns, unsigned rows);
// Walks from start to end. True when the walker stands in a cell: the start
// lies in the grid, or the line enters it.
bool     GridWalkSetRay (GridWalker * walker, const MathVec2 & start, const MathVec2 & end);
// Walks from start along the direction without end, within the cells of the
// clip rect. True when the walker stands in one of them.
bool     GridWalkSetSegment (GridWalker * walker, const MathVec2 & start, const MathVec2 & direction,
                             const MathRect & clip);
// Steps to the next cell; false when the line ends or leaves the grid (or in
// clip mode the clip rect's cells).
bool     GridWalkNext (GridWalker * walker);
MathRect GridWalkGetCellRect (const GridWalker & walker);
void     GridWalkGetCellEdges (const MathRect & rect, GridWalkEdge edges[GRID_WALK_EDGES]);
