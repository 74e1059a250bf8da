// The unlock pages' shared layout.

#include "client/ui/game/vendor/vnunlock.h"

#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr float VN_UNLOCK_GAP          = 4;
constexpr float VN_UNLOCK_PRICE_GAP    = 5;
constexpr float VN_UNLOCK_BUTTON_WIDTH = 100;

float VnMeasuredHeight (FrameId child, float width) {
    return child && FrameIsShown(child) ? FrameMeasure(child, { width, 0 }).y : 0;
}

} // namespace

void VnUnlockLayOut (FrameId page, const MathVec2 & size, const VnUnlockPageLayout & layout) {
    auto     child = [page] (FrameChildCode code) { return FrameGetChild(page, code); };
    MathRect rect  = { 0, 0, size.x, size.y };
    FramePlaceInMargins(child(layout.intro), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &rect,
                        nullptr);
    FrameMarginsShrink(FrameGetTextHeight(page) / 2, FRAME_EDGE_TOP, &rect);
    FramePlaceInMargins(child(layout.points), FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H, &rect,
                        nullptr);
    FrameMarginsShrink(VN_UNLOCK_GAP, FRAME_EDGE_TOP, &rect);

    float rowHeight = 0;
    for (FrameChildCode code = layout.firstButton; code <= layout.lastButton; ++code)
        rowHeight = std::max(rowHeight, VnMeasuredHeight(child(code), 0));
    MathRect row = { rect.x0, rect.y1 - rowHeight, rect.x1, rect.y1 };
    for (FrameChildCode code = layout.firstButton; code <= layout.lastButton; ++code) {
        FramePlaceInMargins(child(code), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W, &row, nullptr);
        FrameMarginsShrink(VN_UNLOCK_GAP, FRAME_EDGE_LEFT, &row);
    }
    FrameMarginsShrink(rowHeight + layout.belowButtons, FRAME_EDGE_TOP, &rect);

    const float buttonsHeight =
        std::max(VnMeasuredHeight(child(layout.unlock), 0), VnMeasuredHeight(child(layout.exit), 0));
    MathRect buttons = { rect.x0, rect.y0, rect.x1, rect.y0 + buttonsHeight };
    for (FrameChildCode code : { layout.exit, layout.unlock }) {
        FrameMarginsParams wide = { FrameMarginsParams::WIDTH_MAX, VN_UNLOCK_BUTTON_WIDTH, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(child(code), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &buttons,
                            &wide);
    }
    FrameMarginsShrink(buttonsHeight, FRAME_EDGE_BOTTOM, &rect);
    FramePlaceInMargins(child(layout.price), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H, &rect,
                        nullptr);
    FrameMarginsShrink(VN_UNLOCK_PRICE_GAP, FRAME_EDGE_BOTTOM, &rect);

    // The optional pieces' heights with their gaps; the first ones go first
    // while the list would be too short.
    const float width    = rect.x1 - rect.x0;
    float       needed[8] = {};
    float       total    = 0;
    for (unsigned i = 0; i < layout.optionalCount && i < std::size(needed); ++i) {
        const VnUnlockOptional & piece = layout.optional[i];
        if (piece.wanted)
            needed[i] = FrameMeasure(child(piece.code), { width, 0 }).y + piece.gapAbove;
        total += needed[i];
    }
    const float free = rect.y1 - rect.y0;
    for (unsigned i = 0; i < layout.optionalCount && i < std::size(needed); ++i) {
        const VnUnlockOptional & piece = layout.optional[i];
        const bool               keep  = piece.wanted && free - total >= layout.listMinimum;
        if (!keep)
            total -= needed[i];
        FrameShow(child(piece.code), keep);
        if (!keep)
            continue;
        FramePlaceInMargins(child(piece.code), FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &rect,
                            nullptr);
        FrameMarginsShrink(piece.gapAbove, FRAME_EDGE_BOTTOM, &rect);
    }
    FramePlaceInMargins(child(layout.list), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &rect, nullptr);
}
