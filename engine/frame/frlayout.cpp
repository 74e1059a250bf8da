// Layout rules: regions and siblings. One pass places every rule in list
// order into a state of nine region bounds and the rects placed so far; the
// layout pass moves the children, measuring only sums up what the rows and
// columns of regions need.

#include "engine/frame/frparts.h"
#include "engine/frame/frlayout.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>
#include <new>

struct FrameLayoutRule {
    FrameChildCode childCode;
    uint32_t       flags;
    FrameChildCode siblingCode;
    MathVec2       first;   // size, minimum, maximum or offset by the flags
    MathVec2       second;  // the maximum when FRAME_LAYOUT_MIN_SIZE is set
};

namespace {

constexpr uint32_t FRLAYOUT_SIDES_H   = FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_LEFT_OF;
constexpr uint32_t FRLAYOUT_SIDES_V   = FRAME_LAYOUT_ABOVE | FRAME_LAYOUT_BELOW;
constexpr uint32_t FRLAYOUT_DETACHED  = FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY;
constexpr uint32_t FRLAYOUT_PAIR_USES = FRAME_LAYOUT_MAX_SIZE | FRAME_LAYOUT_MIN_SIZE | FRAME_LAYOUT_OFFSET;
constexpr unsigned FRLAYOUT_REGIONS   = 9;

struct FrLayoutPlaced {
    FrameChildCode code;
    MathRect       rect;
    uint32_t       anchorFlags;  // the flags of the region it joined
};

struct FrLayoutState {
    MathVec2               size;
    MathRect               regions[FRLAYOUT_REGIONS];
    TArray<FrLayoutPlaced> placed{ 8 };
    TArray<int>            ruleIndex{ 8 };  // per rule: its placed entry, or -1 when skipped
};

unsigned FrLayoutRow (uint32_t flags) {
    return (flags & FRAME_LAYOUT_BOTTOM) ? 0 : (flags & FRAME_LAYOUT_TOP) ? 2 : 1;
}

unsigned FrLayoutColumn (uint32_t flags) {
    return (flags & FRAME_LAYOUT_LEFT) ? 1 : (flags & FRAME_LAYOUT_RIGHT) ? 2 : 0;
}

unsigned FrLayoutRegion (uint32_t flags) {
    return 3 * FrLayoutRow(flags) + FrLayoutColumn(flags);
}

// Column 0 centre, 1 left, 2 right; row 0 bottom, 1 middle, 2 top.
float FrLayoutColumnX (unsigned column, float width) {
    return column == 1 ? 0 : column == 2 ? width : width / 2;
}

float FrLayoutRowY (unsigned row, float height) {
    return row == 0 ? 0 : row == 2 ? height : height / 2;
}

void FrLayoutStateInit (FrLayoutState * state, const MathVec2 & size) {
    state->size = size;
    for (unsigned r = 0; r < FRLAYOUT_REGIONS; ++r) {
        float x = FrLayoutColumnX(r % 3, size.x);
        float y = FrLayoutRowY(r / 3, size.y);
        state->regions[r] = { x, y, x, y };
    }
}

MathRect FrLayoutUnion (const MathRect & a, const MathRect & b) {
    return { std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1) };
}

const FrLayoutPlaced * FrLayoutFindPlaced (const FrLayoutState & state, FrameChildCode code, unsigned before) {
    if (code == -1)
        return before ? &state.placed[before - 1] : nullptr;
    for (unsigned i = before; i-- > 0;) {
        if (state.placed[i].code == code)
            return &state.placed[i];
    }
    return nullptr;
}

// Position on one axis beside or aligned with the sibling; false when the
// rule has no flag for the axis.
bool FrLayoutSiblingPos (uint32_t flags, uint32_t after, uint32_t before, uint32_t nearAlign, uint32_t farAlign,
                         float sibNear, float sibFar, float blockNear, float blockFar, float size, float spacing,
                         float * pos) {
    if (flags & after)
        *pos = blockFar + spacing;
    else if (flags & before)
        *pos = blockNear - spacing - size;
    else if (flags & nearAlign)
        *pos = sibNear;
    else if (flags & FRAME_LAYOUT_CENTER)
        *pos = (sibNear + sibFar) / 2 - size / 2;
    else if (flags & farAlign)
        *pos = sibFar - size;
    else
        return false;
    return true;
}

float FrLayoutSiblingAvail (uint32_t flags, uint32_t after, uint32_t before, uint32_t nearAlign, uint32_t farAlign,
                            float sibNear, float sibFar, float blockNear, float blockFar, float extent, float offset,
                            float spacing) {
    float avail = extent;
    if (flags & after)
        avail = extent - blockFar - offset - spacing;
    else if (flags & before)
        avail = offset + blockNear - spacing;
    else if (flags & nearAlign)
        avail = extent - sibNear - offset;
    else if (flags & FRAME_LAYOUT_CENTER) {
        float centre = (sibNear + sibFar) / 2;
        avail        = 2 * std::min(centre, extent - centre);
    } else if (flags & farAlign)
        avail = offset + sibFar;
    return std::min(avail, extent);
}

void FrLayoutPlaceRule (CFrame * frame, const FrameLayoutRule & rule, FrLayoutState * state, bool moving) {
    FrameId  childId = FrameGetChild(frame->msg.m_id, rule.childCode);
    CFrame * child   = childId ? FrameLookup(childId) : nullptr;
    const bool detached = child && (child->styles & FRLAYOUT_DETACHED);
    if (!moving && detached) {
        state->ruleIndex.Add(-1);
        return;
    }
    const uint32_t flags    = rule.flags;
    const bool     isRegion = (flags & FRAME_LAYOUT_REGION) != 0;
    const float    W = state->size.x, H = state->size.y;
    const float    spacing = (flags & FRAME_LAYOUT_SPACED) ? FrameGetTextStyleHeight(0) : 0;
    const MathVec2 offset  = (flags & FRAME_LAYOUT_OFFSET) ? rule.first : MathVec2{ 0, 0 };

    MathRect sib = {}, block = {};
    uint32_t regionFlags = flags;
    if (!isRegion) {
        if (const FrLayoutPlaced * found = FrLayoutFindPlaced(*state, rule.siblingCode, state->placed.Count())) {
            sib         = found->rect;
            block       = sib;
            regionFlags = found->anchorFlags;
            if (flags & FRAME_LAYOUT_BLOCK) {
                unsigned row = FrLayoutRow(regionFlags), column = FrLayoutColumn(regionFlags);
                MathRect rowUnion = state->regions[3 * row], columnUnion = state->regions[column];
                for (unsigned i = 1; i < 3; ++i) {
                    rowUnion    = FrLayoutUnion(rowUnion, state->regions[3 * row + i]);
                    columnUnion = FrLayoutUnion(columnUnion, state->regions[3 * i + column]);
                }
                block = { rowUnion.x0, columnUnion.y0, rowUnion.x1, columnUnion.y1 };
            }
        } else {
            regionFlags = 0;  // the middle row's centre column
        }
    }

    MathVec2 avail = { W, H };
    if (detached) {
        avail = { 1, 1 };
    } else if (!isRegion) {
        avail.x = FrLayoutSiblingAvail(flags, FRAME_LAYOUT_RIGHT_OF, FRAME_LAYOUT_LEFT_OF, FRAME_LAYOUT_LEFT,
                                       FRAME_LAYOUT_RIGHT, sib.x0, sib.x1, block.x0, block.x1, W, offset.x, spacing);
        avail.y = FrLayoutSiblingAvail(flags, FRAME_LAYOUT_ABOVE, FRAME_LAYOUT_BELOW, FRAME_LAYOUT_BOTTOM,
                                       FRAME_LAYOUT_TOP, sib.y0, sib.y1, block.y0, block.y1, H, offset.y, spacing);
    }

    // The cross axis of a side placement: height beside, width above or below.
    const MathVec2 sibSize   = { sib.x1 - sib.x0, sib.y1 - sib.y0 };
    const bool     crossX    = (flags & FRLAYOUT_SIDES_V) != 0;
    const bool     crossY    = (flags & FRLAYOUT_SIDES_H) != 0;
    const bool     minimum   = (flags & FRAME_LAYOUT_MIN_SIZE) != 0;
    auto atLeast = [&](MathVec2 * size) {
        if (minimum)
            *size = { std::max(size->x, rule.first.x), std::max(size->y, rule.first.y) };
        if (!isRegion && (flags & FRAME_LAYOUT_AT_LEAST_SIBLING)) {
            if (crossX)
                size->x = std::max(size->x, sibSize.x);
            if (crossY)
                size->y = std::max(size->y, sibSize.y);
        }
    };

    MathVec2 size = {};
    const bool empty = !child || ((flags & FRAME_LAYOUT_HIDDEN_EMPTY) && !FrameIsShown(childId));
    if (!empty) {
        if (!(flags & FRLAYOUT_PAIR_USES))
            size = rule.first;
        if (moving && (flags & FRAME_LAYOUT_FILL_WIDTH))
            size.x = avail.x;
        if (moving && (flags & FRAME_LAYOUT_FILL_HEIGHT))
            size.y = avail.y;
        if (flags & FRAME_LAYOUT_MAX_SIZE) {
            const MathVec2 & most = minimum ? rule.second : rule.first;
            if (most.x)
                avail.x = std::min(avail.x, most.x);
            if (most.y)
                avail.y = std::min(avail.y, most.y);
        }
        if (!isRegion && (flags & FRAME_LAYOUT_AT_MOST_SIBLING)) {
            if (crossX)
                avail.x = std::min(avail.x, sibSize.x);
            if (crossY)
                avail.y = std::min(avail.y, sibSize.y);
        }
        atLeast(&avail);
        if (!isRegion && (flags & FRAME_LAYOUT_MATCH_SIBLING)) {
            if (crossY)
                size.y = sibSize.y;
            if (crossX)
                size.x = sibSize.x;
        }
        if (size.x == 0 || size.y == 0) {
            MathVec2 measured = FrameMeasure(childId, { size.x ? size.x : avail.x, size.y ? size.y : avail.y });
            if (!FrameIsValid(childId)) {
                state->ruleIndex.Add(-1);
                return;
            }
            if (size.x == 0)
                size.x = measured.x;
            if (size.y == 0)
                size.y = measured.y;
            child->styles |= FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
        }
        atLeast(&size);
        if (!moving && (flags & FRAME_LAYOUT_MEASURE_NO_WIDTH))
            size.x = 0;
        if (!moving && (flags & FRAME_LAYOUT_MEASURE_NO_HEIGHT))
            size.y = 0;
        size = { std::max(size.x, 0.0f), std::max(size.y, 0.0f) };
    }

    const unsigned row = FrLayoutRow(regionFlags), column = FrLayoutColumn(regionFlags);
    float x = column == 1 ? 0 : column == 2 ? W - size.x : (W - size.x) / 2;
    float y = row == 0 ? 0 : row == 2 ? H - size.y : (H - size.y) / 2;
    if (!isRegion) {
        FrLayoutSiblingPos(flags, FRAME_LAYOUT_RIGHT_OF, FRAME_LAYOUT_LEFT_OF, FRAME_LAYOUT_LEFT, FRAME_LAYOUT_RIGHT,
                           sib.x0, sib.x1, block.x0, block.x1, size.x, spacing, &x);
        FrLayoutSiblingPos(flags, FRAME_LAYOUT_ABOVE, FRAME_LAYOUT_BELOW, FRAME_LAYOUT_BOTTOM, FRAME_LAYOUT_TOP,
                           sib.y0, sib.y1, block.y0, block.y1, size.y, spacing, &y);
    }
    x += offset.x;
    y += offset.y;
    if (!detached) {
        x = W - size.x < 0 ? 0 : std::clamp(x, 0.0f, W - size.x);
        y = H - size.y < 0 ? 0 : std::clamp(y, 0.0f, H - size.y);
    }

    const MathRect rect   = { x, y, x + size.x, y + size.y };
    MathRect &     region = state->regions[FrLayoutRegion(regionFlags)];
    region = FrLayoutUnion(region, rect);
    state->ruleIndex.Add((int) state->placed.Count());
    state->placed.Add({ rule.childCode, rect, regionFlags & (FRAME_LAYOUT_BOTTOM | FRAME_LAYOUT_TOP |
                                                             FRAME_LAYOUT_LEFT | FRAME_LAYOUT_RIGHT) });
    if (moving && child)
        FrameSetRect(childId, { x, y }, size);
}

// A region counts on an axis when its bounds have an extent there, so that a
// child measured without width still asks for its height.
float FrLayoutWidth (const FrLayoutState & state, unsigned region) {
    const MathRect & r = state.regions[region];
    if (region % 3 == 0) {
        float centre = state.size.x / 2;
        return 2 * std::max(std::fabs(r.x0 - centre), std::fabs(r.x1 - centre));
    }
    return r.x1 - r.x0;
}

float FrLayoutHeight (const FrLayoutState & state, unsigned region) {
    const MathRect & r = state.regions[region];
    if (region / 3 == 1) {
        float middle = state.size.y / 2;
        return 2 * std::max(std::fabs(r.y0 - middle), std::fabs(r.y1 - middle));
    }
    return r.y1 - r.y0;
}

// Centre, left and right extents of one row (or middle, bottom and top of one
// column); an extent of 0 is an empty region.
float FrLayoutLineNeed (float centre, float near, float far, float unit) {
    unsigned n = (centre > 0) + (near > 0) + (far > 0);
    if (!n)
        return 0;
    float need = centre > 0 ? centre + 2 * std::max(near, far) : near + far;
    return need + (float) (n - 1) * unit;
}

MathVec2 FrLayoutNeeded (const FrLayoutState & state, float unit) {
    MathVec2 need = { 0, 0 };
    for (unsigned row = 0; row < 3; ++row) {
        const unsigned regions[3] = { 3 * row, 3 * row + 1, 3 * row + 2 };
        need.x = std::max(need.x, FrLayoutLineNeed(FrLayoutWidth(state, regions[0]), FrLayoutWidth(state, regions[1]),
                                                   FrLayoutWidth(state, regions[2]), unit));
    }
    // A column's centre is its middle row.
    for (unsigned column = 0; column < 3; ++column) {
        const unsigned regions[3] = { 3 + column, column, 6 + column };
        need.y = std::max(need.y, FrLayoutLineNeed(FrLayoutHeight(state, regions[0]), FrLayoutHeight(state, regions[1]),
                                                   FrLayoutHeight(state, regions[2]), unit));
    }
    return need;
}

float FrLayoutPair (float own, float other, bool ownCentre, bool otherCentre, float unit) {
    if (ownCentre)
        return own + 2 * (other + unit);
    if (otherCentre)
        return other + 2 * (own + unit);
    return own + other + unit;
}

void FrLayoutAdjust (const FrameLayoutRule & rule, unsigned ruleNumber, const FrLayoutState & state, float unit,
                     MathVec2 * need) {
    if (!(rule.flags & FRAME_LAYOUT_REGION) || !(rule.flags & (FRLAYOUT_SIDES_H | FRLAYOUT_SIDES_V)))
        return;
    int own = state.ruleIndex[ruleNumber];
    if (own < 0)
        return;
    const FrLayoutPlaced * other = FrLayoutFindPlaced(state, rule.siblingCode, (unsigned) own);
    if (!other)
        return;
    const unsigned r = FrLayoutRegion(state.placed[(unsigned) own].anchorFlags);
    const unsigned q = FrLayoutRegion(other->anchorFlags);
    if (rule.flags & FRLAYOUT_SIDES_H) {
        need->x = std::max(need->x, FrLayoutPair(FrLayoutWidth(state, r), FrLayoutWidth(state, q), r % 3 == 0,
                                                 q % 3 == 0, unit));
    }
    if (rule.flags & FRLAYOUT_SIDES_V) {
        need->y = std::max(need->y, FrLayoutPair(FrLayoutHeight(state, r), FrLayoutHeight(state, q), r / 3 == 1,
                                                 q / 3 == 1, unit));
    }
}

// False when a rule's measuring destroyed the frame.
bool FrLayoutRun (CFrame * frame, const MathVec2 & size, bool moving, FrLayoutState * state) {
    const FrameId id = frame->msg.m_id;
    FrLayoutStateInit(state, size);
    for (unsigned i = 0; frame->layout.m_rules && i < frame->layout.m_rules->Count(); ++i) {
        const FrameLayoutRule rule = (*frame->layout.m_rules)[i];
        FrLayoutPlaceRule(frame, rule, state, moving);
        if (!FrameIsValid(id))
            return false;
    }
    return true;
}

} // namespace

void FrameAddLayoutRule (FrameId frameId, FrameChildCode childCode, uint32_t flags, FrameChildCode siblingCode) {
    ASSERT(frameId);
    CFrame * frame = FrameGet(frameId);
    if (!frame->layout.m_rules)
        frame->layout.m_rules = new TArray<FrameLayoutRule>(4);
    if (!frame->layout.m_rules->Count())
        flags |= FRAME_LAYOUT_REGION;
    frame->layout.m_rules->Add({ childCode, flags, siblingCode, { 0, 0 }, { 0, 0 } });
    FrameSizeChanged(frameId);
    FrameInvalidateLayout(frameId);
}

void FrameLayoutPlace (CFrame * frame) {
    if (!frame->layout.m_rules)
        return;
    FrLayoutState state;
    FrLayoutRun(frame, FrameRectSize(frame->rect.m_client), true, &state);
}

MathVec2 FrameLayoutMeasure (CFrame * frame, const MathVec2 & available) {
    if (!frame->layout.m_rules || !frame->layout.m_rules->Count())
        return { 0, 0 };
    FrLayoutState state;
    if (!FrLayoutRun(frame, available, false, &state))
        return { 0, 0 };
    const float unit = FrameGetTextStyleHeight(0);
    MathVec2    need = FrLayoutNeeded(state, unit);
    for (unsigned i = 0; i < frame->layout.m_rules->Count(); ++i)
        FrLayoutAdjust((*frame->layout.m_rules)[i], i, state, unit, &need);
    return need;
}

void FramePartLayoutDestroy (CFrame * frame) {
    delete frame->layout.m_rules;
    frame->layout.m_rules = nullptr;
}
