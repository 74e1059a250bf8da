// What the panes share: the factions' and titles' rows' place flags and
// dividers, and placement steps that can also measure.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/ui/controls/uictldecor.h"
#include "engine/controls/ctlframelist.h"

#include <vector>

namespace {

constexpr uint32_t ROW_DIVIDER_STYLES  = 0x300;
constexpr float    ROW_DIVIDER_OPACITY = 0.5f;

} // namespace

void AttribRowsArrange (FrameId list) {
    std::vector<FrameChildCode> shown;
    std::vector<FrameChildCode> hidden;
    FrameChildCode              code = 0;
    for (unsigned relation = CTL_FRAMELIST_REL_FIRST;
         CtlFrameListGetRelatedItem(list, relation, code, nullptr, &code); relation = CTL_FRAMELIST_REL_NEXT)
        (CtlFrameListIsItemShown(list, code) ? shown : hidden).push_back(code);
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint32_t flags = (i == 0 ? ATTRIB_ROW_FIRST : 0) | (i + 1 == shown.size() ? ATTRIB_ROW_LAST : 0);
        FrameSendMsg(CtlFrameListGetItemFrameId(list, shown[i]), ATTRIB_ROW_MSG_SET_FLAGS, FrameMsgFromValue(flags),
                     nullptr);
    }
    for (const FrameChildCode item : hidden)
        FrameSendMsg(CtlFrameListGetItemFrameId(list, item), ATTRIB_ROW_MSG_SET_FLAGS, FrameMsgFromValue(0), nullptr);
}

void AttribRowDivider (FrameId row, FrameChildCode code) {
    FrameSetOpacity(FrameCreate(row, ROW_DIVIDER_STYLES, code, UiCtlDecorProc, nullptr, nullptr),
                    ROW_DIVIDER_OPACITY);
}

void AttribRowSetFlags (FrameId row, FrameChildCode divider, uint32_t * flags, uint32_t newFlags) {
    const uint32_t changed = *flags ^ newFlags;
    *flags                 = newFlags;
    if (changed & ATTRIB_ROW_LAST) {
        if (newFlags & ATTRIB_ROW_LAST)
            FrameDestroy(FrameGetChild(row, divider));
        else
            AttribRowDivider(row, divider);
    }
    if (changed & (ATTRIB_ROW_FIRST | ATTRIB_ROW_LAST))
        FrameSizeChanged(row);
}

void AttribRowGapAbove (uint32_t flags, MathRect * margins, MathVec2 * occupied) {
    if (!(flags & ATTRIB_ROW_FIRST))
        AttribShrink(ATTRIB_ROW_GAP, FRAME_EDGE_TOP, margins, occupied);
}

void AttribRowDividerBelow (FrameId row, FrameChildCode divider, uint32_t flags, MathRect * margins,
                            MathVec2 * occupied) {
    if (flags & ATTRIB_ROW_LAST)
        return;
    AttribShrink(ATTRIB_ROW_GAP, FRAME_EDGE_TOP, margins, occupied);
    AttribPlace(FrameGetChild(row, divider), 0x130, margins, occupied, nullptr);
}

void AttribPlace (FrameId frameId, uint32_t flags, MathRect * margins, MathVec2 * occupied,
                  FrameMarginsParams * params) {
    if (occupied)
        FrameMeasureInMargins(frameId, flags, margins, occupied, params);
    else
        FramePlaceInMargins(frameId, flags, margins, params);
}

void AttribShrink (float amount, uint32_t edge, MathRect * margins, MathVec2 * occupied) {
    if (occupied)
        FrameMarginsShrinkOccupied(amount, edge, margins, occupied);
    else
        FrameMarginsShrink(amount, edge, margins);
}

void AttribFillWithChild (FrameId frameId, const FrameMsgRectChanged & resize) {
    MathRect margins = { 0, 0, resize.clientSize.x, resize.clientSize.y };
    FramePlaceInMargins(FrameGetChild(frameId, 0), 0x60, &margins, nullptr);
}
