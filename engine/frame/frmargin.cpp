// Placement in margins: a window that arranges its children by hand keeps the
// free part of its client area as a margins rect and places one child after
// another in it, taking each used strip off when asked.

#include "engine/frame/frlocal.h"
#include "base/rtl/error.h"

#include <algorithm>

namespace {

struct Placement {
    float x;
    float y;
    float width;
    float height;
};

Placement PlaceStep (FrameId frameId, uint32_t flags, MathRect * margins, FrameMarginsParams * params) {
    FrameGet(frameId);
    ASSERT(margins);
    ASSERT(MathRectIsValid(*margins));
    const uint32_t mask = params ? params->inputMask : 0;
    if (params)
        ASSERT(params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST);

    const float marginsWidth  = margins->x1 - margins->x0;
    const float marginsHeight = margins->y1 - margins->y0;
    const bool  widthSettled  = (flags & FRAME_PLACE_FILL_H) || (mask & FrameMarginsParams::WIDTH_GIVEN);
    const bool  heightSettled = (flags & FRAME_PLACE_FILL_V) || (mask & FrameMarginsParams::HEIGHT_GIVEN);
    MathVec2 measured = {};
    if (!widthSettled || !heightSettled) {
        const bool givenWidth  = mask & (FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::WIDTH_MIN | FrameMarginsParams::WIDTH_MAX);
        const bool givenHeight = mask & (FrameMarginsParams::HEIGHT_GIVEN | FrameMarginsParams::HEIGHT_MIN | FrameMarginsParams::HEIGHT_MAX);
        measured = FrameMeasure(frameId, { givenWidth ? params->width : marginsWidth,
                                           givenHeight ? params->height : marginsHeight });
    }

    Placement place;
    if (flags & FRAME_PLACE_FILL_H)
        place.width = marginsWidth;
    else if (mask & FrameMarginsParams::WIDTH_GIVEN)
        place.width = params->width;
    else if (mask & FrameMarginsParams::WIDTH_MIN)
        place.width = std::min(params->width, measured.x);
    else if (mask & FrameMarginsParams::WIDTH_MAX)
        place.width = std::max(params->width, measured.x);
    else
        place.width = measured.x;

    if (flags & FRAME_PLACE_FILL_V)
        place.height = marginsHeight;
    else if (mask & FrameMarginsParams::HEIGHT_GIVEN)
        place.height = params->height;
    else if (mask & FrameMarginsParams::HEIGHT_MIN)
        place.height = std::min(params->height, measured.y);
    else if (mask & FrameMarginsParams::HEIGHT_MAX)
        place.height = std::max(params->height, measured.y);
    else
        place.height = measured.y;

    if (flags & (FRAME_PLACE_LEFT | FRAME_PLACE_FILL_H))
        place.x = margins->x0;
    else if (flags & FRAME_PLACE_RIGHT)
        place.x = margins->x1 - place.width;
    else if (flags & FRAME_PLACE_CENTER)
        place.x = margins->x0 + (marginsWidth - place.width) / 2;
    else
        ErrorAssert("No horizontal placement flags were specified.", __FILE__, __LINE__);

    if (flags & (FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_V))
        place.y = margins->y0;
    else if (flags & FRAME_PLACE_TOP)
        place.y = margins->y1 - place.height;
    else if (flags & FRAME_PLACE_CENTER)
        place.y = margins->y0 + (marginsHeight - place.height) / 2;
    else
        ErrorAssert("No vertical placement flags were specified.", __FILE__, __LINE__);
    return place;
}

void Consume (uint32_t flags, const Placement & place, MathRect * margins, FrameMarginsParams * params) {
    if (flags & FRAME_PLACE_CONSUME_W) {
        if (flags & FRAME_PLACE_FILL_H)
            margins->x0 = margins->x1 = (margins->x0 + margins->x1) / 2;
        else
            FrameMarginsShrink(place.width, flags & (FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT), margins);
    }
    if (flags & FRAME_PLACE_CONSUME_H) {
        if (flags & FRAME_PLACE_FILL_V)
            margins->y0 = margins->y1 = (margins->y0 + margins->y1) / 2;
        else
            FrameMarginsShrink(place.height, flags & (FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP), margins);
    }
    if (params) {
        params->outX      = place.x;
        params->outY      = place.y;
        params->outWidth  = place.width;
        params->outHeight = place.height;
    }
}

} // namespace

void FramePlaceInMargins (FrameId frameId, uint32_t flags, MathRect * margins, FrameMarginsParams * params) {
    Placement place = PlaceStep(frameId, flags, margins, params);
    if (FrameIsValid(frameId))
        FrameSetRect(frameId, { place.x, place.y }, { place.width, place.height });
    Consume(flags, place, margins, params);
}

void FrameMeasureInMargins (FrameId frameId, uint32_t flags, MathRect * margins, MathVec2 * occupiedDims,
                            FrameMarginsParams * params) {
    ASSERT(occupiedDims);
    Placement place = PlaceStep(frameId, flags, margins, params);
    Consume(flags, place, margins, params);
    if (flags & FRAME_PLACE_CONSUME_W)
        occupiedDims->x += place.width;
    else
        occupiedDims->x = std::max(occupiedDims->x, place.width);
    if (flags & FRAME_PLACE_CONSUME_H)
        occupiedDims->y += place.height;
    else
        occupiedDims->y = std::max(occupiedDims->y, place.height);
}

void FrameMarginsShrink (float amount, uint32_t edgeFlags, MathRect * margins) {
    const uint32_t marginsFlags = edgeFlags;
    ASSERT(marginsFlags & EDGE_FLAGS);
    ASSERT(margins);
    if (edgeFlags & FRAME_EDGE_BOTTOM)
        margins->y0 = std::min(margins->y0 + amount, margins->y1);
    if (edgeFlags & FRAME_EDGE_LEFT)
        margins->x0 = std::min(margins->x0 + amount, margins->x1);
    if (edgeFlags & FRAME_EDGE_RIGHT)
        margins->x1 = std::max(margins->x1 - amount, margins->x0);
    if (edgeFlags & FRAME_EDGE_TOP)
        margins->y1 = std::max(margins->y1 - amount, margins->y0);
}

void FrameMarginsShrinkOccupied (float amount, uint32_t edgeFlags, MathRect * margins, MathVec2 * occupiedDims) {
    ASSERT(occupiedDims);
    ASSERT(margins);
    MathRect before = *margins;
    FrameMarginsShrink(amount, edgeFlags, margins);
    occupiedDims->x += (margins->x0 - before.x0) + (before.x1 - margins->x1);
    occupiedDims->y += (margins->y0 - before.y0) + (before.y1 - margins->y1);
}
