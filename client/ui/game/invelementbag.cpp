// The element bag: one slot control per shown element, kept in step with the
// item client's broadcasts about bag slot 5. Element numbers index the bag's
// item list directly.

#include "client/ui/game/invelementbag.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

constexpr uint32_t INV_ELEMENT_ART_FRAME      = 134698;  // 32 x 32
constexpr unsigned INV_ELEMENT_FRAME_LAYER  = 5;
constexpr uint32_t INV_ELEMENT_HIDDEN     = 0x2;
constexpr uint32_t INV_ELEMENT_SHIFT     = 0x4;
constexpr uint32_t INV_ELEMENT_STYLE_NO_PANEL = 0x1000;
constexpr uint32_t INV_ACCEPT_ELEMENT     = 3;
constexpr float    INV_ELEMENT_SLOT_WIDTH = 60;
constexpr float    INV_ELEMENT_SLOT_HEIGHT = 16;
constexpr float    INV_ELEMENT_ROW_PITCH  = 20;
constexpr float    INV_ELEMENT_COLUMN_X[] = { 4, 74, 144 };

struct InvElementBag {
    FrameId          m_frameId = 0;
    uint32_t         m_bagSlot = 0;
    TArray<uint32_t> m_slotItem{ 64 };
    unsigned         m_slotCount    = 0;
    unsigned         m_hoverElement = INV_ELEMENT_NONE;
};

FrameId InvElementControl (const InvElementBag & bag, unsigned element) {
    return InvElementShown(element) ? FrameGetChild(bag.m_frameId, InvElementChildCode(element)) : 0;
}

void InvElementRefresh (const InvElementBag & bag, unsigned element) {
    if (element >= bag.m_slotItem.Count())
        return;
    if (const FrameId control = InvElementControl(bag, element))
        FrameSendMsg(control, INV_ELEMENT_SLOT_MSG_SET_ITEM, FrameMsgFromValue(bag.m_slotItem[element]), nullptr);
}

void InvElementRefreshAll (const InvElementBag & bag) {
    for (unsigned element = 0; element < bag.m_slotItem.Count(); ++element)
        InvElementRefresh(bag, element);
}

void InvElementHighlight (const InvElementBag & bag, unsigned element, bool on) {
    if (const FrameId control = InvElementControl(bag, element))
        FrameSendMsg(control, INV_ELEMENT_SLOT_MSG_HIGHLIGHT, FrameMsgFromValue(on), nullptr);
}

void InvElementBagCreate (const FrameMsgHdr & hdr, uint32_t bagSlot) {
    ASSERT(!*hdr.param);
    ASSERT(bagSlot < ITEM_BAG_SLOTS);
    auto * bag     = new InvElementBag;
    *hdr.param     = bag;
    bag->m_frameId = hdr.frameId;
    bag->m_bagSlot = bagSlot;
    FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DRAG_TARGET, 0);
    InvOwnBagItems(bagSlot, &bag->m_slotItem);
    for (unsigned element = 0; element < bag->m_slotItem.Count(); ++element) {
        if (!InvElementShown(element))
            continue;
        FrameCreate(hdr.frameId, 0, InvElementChildCode(element), InvElementSlotProc, FrameMsgFromValue(element),
                    nullptr);
        InvElementRefresh(*bag, element);
        ++bag->m_slotCount;
    }
    if (!(hdr.styles & INV_ELEMENT_STYLE_NO_PANEL))
        FrameSubclass(hdr.frameId, UiCtlTitledFrameProc, 0);
    for (unsigned msgId : { (unsigned) UI_MSG_BAG_REMOVED, (unsigned) UI_MSG_ITEM_ADDED_TO_BAG,
                            (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG, (unsigned) UI_MSG_ITEM_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
}

uint32_t InvElementBagQuery (InvElementBag * bag, const FrameDragMsg & drag) {
    uint32_t accept = 0;
    unsigned hover  = INV_ELEMENT_NONE;
    if (drag.type == INV_DRAG_ITEM && drag.data) {
        const uint32_t item = *(const uint32_t *) drag.data;
        hover = item && ItemCliValidate(item) ? ItemCliGetElement(item) : INV_ELEMENT_NONE;
        if (InvElementShown(hover))
            accept = INV_ACCEPT_ELEMENT;
    }
    if (hover != bag->m_hoverElement) {
        bag->m_hoverElement = hover;
        InvElementHighlight(*bag, hover, true);
        FrameInvalidate(bag->m_frameId);
    }
    return accept;
}

void InvElementBagMove (InvElementBag * bag, uint32_t item, bool shift) {
    if (!item || !ItemCliValidate(item))
        return;
    const unsigned element = ItemCliGetElement(item);
    if (!InvElementShown(element))
        return;
    InvElementHighlight(*bag, element, false);
    bag->m_hoverElement = INV_ELEMENT_NONE;
    InvBroadcastAction(item, bag->m_bagSlot, element, shift);
}

// Slots go in child order, which is ascending element order.
void InvElementBagLayout (const InvElementBag & bag, const MathVec2 & size) {
    unsigned placed = 0;
    for (unsigned element = 0; element < bag.m_slotItem.Count(); ++element) {
        const FrameId control = InvElementControl(bag, element);
        if (!control)
            continue;
        const float x = INV_ELEMENT_COLUMN_X[placed % 3];
        const float y = size.y - INV_ELEMENT_ROW_PITCH * (float) (placed / 3 + 1);
        FrameSetRect(control, { x, y }, { INV_ELEMENT_SLOT_WIDTH, INV_ELEMENT_SLOT_HEIGHT });
        ++placed;
    }
}

// Slot numbers come from the server: one beyond the elements is dropped.
void InvElementBagItemMoved (InvElementBag * bag, const uint32_t * words, bool added) {
    if (!InvIsOwnInventory(words[0]) || words[2] != bag->m_bagSlot)
        return;
    if (words[3] >= bag->m_slotItem.Count()) {
        LogPrintf(LOG_ERROR, "Element bag: slot %u beyond its %u\n", words[3], bag->m_slotItem.Count());
        return;
    }
    bag->m_slotItem[words[3]] = added ? words[1] : 0;
    InvElementRefresh(*bag, words[3]);
}

bool InvElementBagHandleUi (InvElementBag * bag, unsigned msgId, const uint32_t * words) {
    switch (msgId) {
        case UI_MSG_BAG_REMOVED:
            if (InvIsOwnInventory(words[0]) && words[1] == bag->m_bagSlot) {
                InvOwnBagItems(bag->m_bagSlot, &bag->m_slotItem);
                InvElementRefreshAll(*bag);
            }
            return true;
        case UI_MSG_ITEM_ADDED_TO_BAG:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            InvElementBagItemMoved(bag, words, msgId == UI_MSG_ITEM_ADDED_TO_BAG);
            return true;
        case UI_MSG_ITEM_CHANGED:
            InvOwnBagItems(bag->m_bagSlot, &bag->m_slotItem);
            for (unsigned element = 0; element < bag->m_slotItem.Count(); ++element) {
                if (bag->m_slotItem[element] == words[0])
                    InvElementRefresh(*bag, element);
            }
            return true;
    }
    return false;
}

} // namespace

bool InvElementShown (unsigned element) {
    if (element >= ITEM_ELEMENTS)
        return false;
    const ConstItemElement & record = ConstItemGetElement(element);
    return !(record.words[0] & INV_ELEMENT_HIDDEN) && record.words[1] != INV_ELEMENT_NONE;
}

FrameChildCode InvElementChildCode (unsigned element) {
    return (FrameChildCode) ConstItemGetElement(element).words[1] + 1;
}

MathVec2 InvElementBagMeasure (unsigned slotCount) {
    return { 208, std::ceil((float) slotCount / 3) * INV_ELEMENT_ROW_PITCH + 4 };
}

int InvElementBagProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * bag = hdr.param ? (InvElementBag *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvElementBagCreate(hdr, (uint32_t) FrameMsgValue(*(void **) msg));
            break;
        case FRAME_MSG_DESTROY:
            delete bag;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & (1u << INV_ELEMENT_FRAME_LAYER))
                UiArtDrawFrame(hdr.frameId, paint.frameRect, INV_ELEMENT_ART_FRAME, { 32, 32 }, INV_ELEMENT_FRAME_LAYER);
        } break;
        case FRAME_MSG_DRAG_OVER: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            *(uint32_t *) drag.result = InvElementBagQuery(bag, drag);
        } return 1;
        case FRAME_MSG_DRAG_HOVER:
            if (!FrameMsgValue(msg) && bag->m_hoverElement != INV_ELEMENT_NONE) {
                InvElementHighlight(*bag, bag->m_hoverElement, false);
                bag->m_hoverElement = INV_ELEMENT_NONE;
            }
            return 1;
        case FRAME_MSG_DROP: {
            const FrameDragMsg & drag = *(const FrameDragMsg *) msg;
            ASSERT(drag.type == INV_DRAG_ITEM);
            InvElementBagMove(bag, *(const uint32_t *) drag.data, (drag.modifiers & INV_ELEMENT_SHIFT) != 0);
            if (bag->m_hoverElement != INV_ELEMENT_NONE) {
                bag->m_hoverElement = INV_ELEMENT_NONE;
                FrameInvalidate(hdr.frameId);
            }
        } return 1;
        case INV_ELEMENT_BAG_MSG_MOVE_HERE: {
            const InvSlotDrop & drop = *(const InvSlotDrop *) msg;
            InvElementBagMove(bag, drop.item, drop.shift != 0);
        } return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            if (((const FrameNotifyMsg *) msg)->notifyId == INV_ELEMENT_SLOT_NOTIFY_DRAG_ENDED)
                FrameNotify(hdr.frameId, INV_ELEMENT_BAG_NOTIFY_DRAG_ENDED, 0, nullptr);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            InvElementBagLayout(*bag, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = InvElementBagMeasure(bag->m_slotCount);
            return 1;
        default:
            if (bag && hdr.msgId >= FRAME_MSG_UI_FIRST && InvElementBagHandleUi(bag, hdr.msgId, (const uint32_t *) msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
