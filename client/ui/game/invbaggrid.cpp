// The bag window's grid.

#include "client/ui/game/invbag.h"

#include <algorithm>

namespace {

constexpr float    INV_PITCH_X     = 41;
constexpr float    INV_PITCH_Y     = 50;
constexpr float    INV_SLOT_H      = 48;
constexpr float    INV_GRID_BORDER = 4;
constexpr unsigned INV_COLUMNS_MIN = 5;

} // namespace

InvBagGrid InvBagGridMake (uint32_t styles, float width, unsigned bagsBefore) {
    InvBagGrid grid = { INV_COLUMNS_MIN, 0, INV_GRID_BORDER };
    if (styles & INV_BAG_STYLE_WIDE)
        grid.columns = std::max(INV_COLUMNS_MIN, (unsigned) std::max(0.0f, width / INV_PITCH_X));
    if (styles & INV_BAG_STYLE_CHAINED) {
        grid.offset = bagsBefore % grid.columns;
        grid.margin = grid.offset ? 0.0f : 2.0f;
    }
    return grid;
}

MathVec2 InvBagGridMeasure (const InvBagGrid & grid, uint32_t styles, unsigned count) {
    const unsigned first = grid.offset ? grid.columns - grid.offset : 0;
    const unsigned rows  = count > first ? (count - first + grid.columns - 1) / grid.columns : 0;
    const float    width = (float) grid.columns * INV_PITCH_X + 6;
    if (!rows)
        return { width, 1 };
    return { width, (float) rows * INV_PITCH_Y + ((styles & INV_BAG_STYLE_CHAINED) ? 0 : 6) };
}

MathVec2 InvBagGridSlotPos (const InvBagGrid & grid, float height, unsigned k) {
    const float    top = grid.offset ? height - grid.margin : height - grid.margin - INV_SLOT_H;
    const unsigned at  = grid.offset + k;
    return { (float) (at % grid.columns) * INV_PITCH_X + INV_GRID_BORDER,
             top - (float) (at / grid.columns) * INV_PITCH_Y };
}
