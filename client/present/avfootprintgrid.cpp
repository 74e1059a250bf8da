// Where the player's own character has walked: one mark at most per
// FOOTPRINT_GRID_CELL square, marks never closer than a cell's side.

#include <cmath>

#include "client/present/av.h"
#include "client/present/avfootprint.h"

#include "base/rtl/error.h"

namespace {

constexpr uint16_t FOOTPRINT_MARK     = 0x8000;
constexpr float    FOOTPRINT_MARK_STEPS = 63;

struct FootprintGrid {
    MapRect          rect{};
    unsigned         width  = 0;
    unsigned         height = 0;
    TArray<uint16_t> cells;
};

FootprintGrid s_grid;

MathVec2 MarkPosition (unsigned x, unsigned y, uint16_t mark) {
    return { ((float) x + (float) (mark & 63) / FOOTPRINT_MARK_STEPS) * FOOTPRINT_GRID_CELL,
             ((float) y + (float) ((mark >> 6) & 63) / FOOTPRINT_MARK_STEPS) * FOOTPRINT_GRID_CELL };
}

} // namespace

static_assert(AV_FOOTPRINT_CELL == FOOTPRINT_GRID_CELL);

void AvFootprintGridInit (const MapRect & rect) {
    s_grid.rect   = rect;
    s_grid.width  = (unsigned) floorf((rect.x1 - rect.x0) / FOOTPRINT_GRID_CELL) + 1;
    s_grid.height = (unsigned) floorf((rect.y1 - rect.y0) / FOOTPRINT_GRID_CELL) + 1;
    s_grid.cells.SetCount(s_grid.width * s_grid.height);
    s_grid.cells.ZeroRange(0, s_grid.cells.Count());
}

void AvFootprintGridDestroy () {
    s_grid.cells.SetCount(0);
    s_grid.width  = 0;
    s_grid.height = 0;
}

void AvFootprintMarkGrid (const MathVec3 & position) {
    const MapRect & r = s_grid.rect;
    if (!s_grid.cells.Count() || position.x < r.x0 || position.x > r.x1 || position.y < r.y0 || position.y > r.y1)
        return;
    const float gx = (position.x - r.x0) / FOOTPRINT_GRID_CELL, gy = (position.y - r.y0) / FOOTPRINT_GRID_CELL;
    const unsigned cx = (unsigned) gx, cy = (unsigned) gy;
    if (cx >= s_grid.width || cy >= s_grid.height || s_grid.cells[cy * s_grid.width + cx])
        return;
    const uint16_t fx = (uint16_t) floorf((gx - (float) cx) * FOOTPRINT_MARK_STEPS);
    const uint16_t fy = (uint16_t) floorf((gy - (float) cy) * FOOTPRINT_MARK_STEPS);
    const uint16_t mark = (uint16_t) (FOOTPRINT_MARK | fy << 6 | fx);
    const MathVec2 at   = MarkPosition(cx, cy, mark);
    for (unsigned y = cy ? cy - 1 : 0; y <= cy + 1 && y < s_grid.height; ++y) {
        for (unsigned x = cx ? cx - 1 : 0; x <= cx + 1 && x < s_grid.width; ++x) {
            const uint16_t other = s_grid.cells[y * s_grid.width + x];
            if (!other)
                continue;
            const MathVec2 near = MarkPosition(x, y, other);
            const float    dx = near.x - at.x, dy = near.y - at.y;
            if (dx * dx + dy * dy < FOOTPRINT_GRID_CELL * FOOTPRINT_GRID_CELL)
                return;
        }
    }
    s_grid.cells[cy * s_grid.width + cx] = mark;
}

const uint16_t * AvGetFootprintGrid (unsigned * width, unsigned * height) {
    ASSERT(width && height);
    *width  = s_grid.width;
    *height = s_grid.height;
    return s_grid.cells.Count() ? s_grid.cells.Ptr() : nullptr;
}
