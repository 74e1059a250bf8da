// The aggregate bag view: a list of the carried bags rebuilt whenever a bag
// comes, goes, swaps or resizes (in the grid a bag's rows run on from the
// previous bag's), and when the grid preference changes.

#include "client/ui/game/invaggregate.h"

#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/invbag.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t AGGREGATE_VIEW_STYLES  = 0x20000;
constexpr int32_t  AGGREGATE_SCROLL_STEP  = 2;
constexpr uint32_t AGGREGATE_GRID_STYLES  = INV_BAG_STYLE_NO_PANEL | INV_BAG_STYLE_WIDE | INV_BAG_STYLE_CHAINED;
constexpr uint32_t AGGREGATE_STACK_STYLES = INV_BAG_STYLE_WIDE;
constexpr unsigned AGGREGATE_BAGS         = 4;
constexpr float    AGGREGATE_GAP          = 4;
constexpr float    AGGREGATE_EMPTY_HEIGHT = 1.0001f;
constexpr uint32_t AGGREGATE_PLACE_TOP    = 0x114;

bool AggregateGrid () {
    return PrefGetFlag(INV_AGGREGATE_PREF_GRID) != 0;
}

// Top down; in the grid an empty bag (a height of one) takes no room.
void AggregatePlaceBags (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    const bool grid    = AggregateGrid();
    MathRect   margins = { 0, 0, msg.clientSize.x, msg.clientSize.y };
    for (FrameId item : items) {
        const MathRect before = margins;
        FramePlaceInMargins(item, AGGREGATE_PLACE_TOP, &margins, nullptr);
        if (!grid)
            FrameMarginsShrink(AGGREGATE_GAP, FRAME_EDGE_TOP, &margins);
        else if (before.y1 - margins.y1 <= AGGREGATE_EMPTY_HEIGHT)
            margins = before;
    }
}

void AggregateMeasureBags (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    const float gap    = AggregateGrid() ? 0 : AGGREGATE_GAP;
    float       height = 0, width = 0;
    for (FrameId item : items) {
        const MathVec2 size = FrameMeasure(item, { msg.availableWidth, 0 });
        height += size.y + gap;
        width = std::max(width, size.x);
    }
    *msg.answer = { width, std::max(0.0f, height - gap) };
}

class InvAggregate : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId View () const { return FrameGetChild(m_frameId, INV_AGGREGATE_CHILD_VIEW); }
    void    Rebuild ();
};

void InvAggregate::OnCreate (void *) {
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    const FrameId view = FrameCreate(m_frameId, AGGREGATE_VIEW_STYLES, INV_AGGREGATE_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetScrollStep(view, AGGREGATE_SCROLL_STEP);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    const FrameId list = CtlViewGetPage(view);
    CtlFrameListSetLayoutProc(list, AggregatePlaceBags);
    CtlFrameListSetMeasureProc(list, AggregateMeasureBags);
    for (unsigned msgId : { (unsigned) UI_MSG_BAG_ADDED, (unsigned) UI_MSG_BAG_SLOTS_SWAPPED,
                            (unsigned) UI_MSG_BAG_CHANGED, (unsigned) UI_MSG_PREF_FLAG_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
    Rebuild();
}

void InvAggregate::Rebuild () {
    const FrameId list = CtlViewGetPage(View());
    CtlFrameListRemoveAll(list);
    const uint32_t styles = AggregateGrid() ? AGGREGATE_GRID_STYLES : AGGREGATE_STACK_STYLES;
    for (unsigned bagSlot = 0; bagSlot < AGGREGATE_BAGS; ++bagSlot) {
        if (ItemCliHasOwnInventory() && ItemCliGetBagId((int) bagSlot))
            CtlFrameListAddItem(list, styles, (FrameChildCode) bagSlot, InvBagProc, FrameMsgFromValue(bagSlot));
    }
}

void InvAggregate::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    FrameSetRect(View(), { 0, 0 }, size);
}

void InvAggregate::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer = FrameMeasure(View(), { measure.availableWidth, measure.availableHeight });
}

// The list passes its bags' notifications on, each wrapped in its own.
void InvAggregate::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != INV_AGGREGATE_CHILD_VIEW || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    if (((const FrameNotifyMsg *) note.value)->notifyId == INV_BAG_NOTIFY_RESIZED)
        Rebuild();
}

bool InvAggregate::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_BAG_ADDED:
        case UI_MSG_BAG_SLOTS_SWAPPED:
        case UI_MSG_BAG_CHANGED:
            Rebuild();
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (((const PrefChangeMsg *) msg)->id == INV_AGGREGATE_PREF_GRID)
                Rebuild();
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int InvAggregateProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<InvAggregate>(hdr, msg, reply);
}
