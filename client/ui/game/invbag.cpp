// The bag window: its slots follow the item client's broadcasts about its
// bag; drops on them become moves, double clicks uses.

#include "client/ui/game/invbag.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/const/constkey.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/pref/pref.h"
#include "client/trade/trdcli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/inv.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invslot.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t INV_ART_BAG_FRAME     = 134698;  // 32 x 32
constexpr uint32_t INV_SLOT_FLAGS_BAG    = 0xa05;
constexpr uint32_t INV_SLOT_FLAGS_IN_SET = 0xa25;
constexpr unsigned INV_TITLED_BAG_SLOTS  = 4;  // slots 0 to 3 show their key
constexpr unsigned INV_NAME_FLAGS_TITLE  = 2;
constexpr unsigned INV_PAINT_LAYER_FRAME = 5;

struct InvBag {
    uint32_t         m_bagSlot = 0;
    FrameId          m_frameId = 0;
    TArray<uint32_t> m_slotItem{ 64 };
};

void InvBagRefreshSlot (const InvBag & bag, unsigned slot) {
    ASSERT(slot < bag.m_slotItem.Count());
    const FrameId  control = FrameGetChild(bag.m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot);
    const uint32_t item    = bag.m_slotItem[slot];
    const bool     inSet   = item && ItemCliValidate(item) && ItemCliGetEquipSetMask(item);
    FrameSendMsg(control, INV_SLOT_MSG_SET_ITEM, FrameMsgFromValue(item), nullptr);
    FrameSendMsg(control, INV_SLOT_MSG_SET_FLAGS, FrameMsgFromValue(inSet ? INV_SLOT_FLAGS_IN_SET : INV_SLOT_FLAGS_BAG),
                 nullptr);
}

void InvBagHighlightTraded (const InvBag & bag, uint32_t item, bool on) {
    for (unsigned slot = 0; slot < bag.m_slotItem.Count(); ++slot) {
        if (item && bag.m_slotItem[slot] == item)
            FrameSendMsg(FrameGetChild(bag.m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot),
                         INV_SLOT_MSG_SET_HIGHLIGHT, FrameMsgFromValue(on), nullptr);
    }
}

void InvBagBuildSlots (InvBag * bag) {
    InvOwnBagItems(bag->m_bagSlot, &bag->m_slotItem);
    for (unsigned slot = 0; slot < bag->m_slotItem.Count(); ++slot) {
        FrameCreate(bag->m_frameId, 0, INV_BAG_CHILD_SLOT + (FrameChildCode) slot, InvSlotProc, nullptr, nullptr);
        InvBagRefreshSlot(*bag, slot);
    }
    const TradeEntry * entries = nullptr;
    unsigned           count   = 0;
    uint32_t           gold    = 0;
    TradeCliGetOwnOffer(&gold, &count, &entries);
    for (unsigned i = 0; i < count; ++i)
        InvBagHighlightTraded(*bag, entries[i].item, true);
}

void InvBagDestroySlots (const InvBag & bag) {
    for (unsigned slot = 0; slot < bag.m_slotItem.Count(); ++slot)
        FrameDestroy(FrameGetChild(bag.m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot));
}

// The name of the first OS key bound to the bag's key; empty when none is.
CodedText InvBagKeyName (unsigned bagSlot) {
    unsigned index = 0, osKey = 0;
    return FrameEnumOsKeys(INV_KEY_BAG_FIRST + bagSlot, &index, &osKey) ? ConstKeyGetName(osKey) : L"";
}

void InvBagTitle (const InvBag & bag) {
    const uint32_t item = InvOwnBagItem(bag.m_bagSlot);
    if (item && ItemCliValidate(item))
        FrameSetTitle(bag.m_frameId, ItemCliGetName(item, INV_NAME_FLAGS_TITLE, 0));
    if (bag.m_bagSlot < INV_TITLED_BAG_SLOTS)
        FrameSetHotkeyText(bag.m_frameId, InvBagKeyName(bag.m_bagSlot));
}

unsigned InvBagSlotsBefore (uint32_t bagSlot) {
    unsigned sum = 0;
    for (uint32_t slot = 0; slot < bagSlot; ++slot)
        sum += InvOwnBagSize(slot);
    return sum;
}

InvBagGrid InvBagGridOf (const InvBag & bag, uint32_t styles, float width) {
    return InvBagGridMake(styles, width, (styles & INV_BAG_STYLE_CHAINED) ? InvBagSlotsBefore(bag.m_bagSlot) : 0);
}

void InvBagLayout (const InvBag & bag, uint32_t styles, const MathVec2 & size) {
    const InvBagGrid grid = InvBagGridOf(bag, styles, size.x);
    for (unsigned slot = 0; slot < bag.m_slotItem.Count(); ++slot)
        FrameSetRect(FrameGetChild(bag.m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot),
                     InvBagGridSlotPos(grid, size.y, slot), { INV_SLOT_WIDTH, INV_SLOT_HEIGHT });
}

void InvBagCreate (const FrameMsgHdr & hdr, uint32_t bagSlot) {
    ASSERT(!*hdr.param);
    ASSERT(bagSlot < ITEM_BAG_SLOTS);
    auto * bag      = new InvBag;
    *hdr.param      = bag;
    bag->m_frameId  = hdr.frameId;
    bag->m_bagSlot  = bagSlot;
    FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    InvBagBuildSlots(bag);
    InvBagTitle(*bag);
    for (unsigned msgId : { (unsigned) UI_MSG_BAG_RESIZED, (unsigned) UI_MSG_ITEM_ADDED_TO_BAG, (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG, (unsigned) UI_MSG_ITEM_CHANGED,
                            (unsigned) UI_MSG_TRADE_ITEM_ADDED, (unsigned) UI_MSG_TRADE_ITEM_REMOVED,
                            (unsigned) UI_MSG_PREF_FLAG_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
    if (!(hdr.styles & INV_BAG_STYLE_NO_PANEL))
        FrameSubclass(hdr.frameId, UiCtlTitledFrameProc, 0);
    for (unsigned msgId : { (unsigned) FRAME_MSG_KEYMAP_CHANGED, (unsigned) UI_MSG_BAG_REMOVED, (unsigned) UI_MSG_BAG_SLOTS_SWAPPED,
                            (unsigned) UI_MSG_BAG_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
}

// Slot numbers come from the server: one beyond the bag is dropped.
bool InvBagSlotKnown (const InvBag & bag, uint32_t slot) {
    if (slot < bag.m_slotItem.Count())
        return true;
    LogPrintf(LOG_ERROR, "Bag %u: slot %u beyond its %u\n", bag.m_bagSlot, slot, bag.m_slotItem.Count());
    return false;
}

void InvBagItemMoved (InvBag * bag, const uint32_t * words, bool added) {
    if (!InvIsOwnInventory(words[0]) || words[2] != bag->m_bagSlot || !InvBagSlotKnown(*bag, words[3]))
        return;
    bag->m_slotItem[words[3]] = added ? words[1] : 0;
    InvBagRefreshSlot(*bag, words[3]);
}

void InvBagItemChanged (InvBag * bag, uint32_t item) {
    InvOwnBagItems(bag->m_bagSlot, &bag->m_slotItem);
    const unsigned children = bag->m_slotItem.Count();
    for (unsigned slot = 0; slot < children; ++slot) {
        if (bag->m_slotItem[slot] == item && FrameGetChild(bag->m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot))
            InvBagRefreshSlot(*bag, slot);
    }
}

void InvBagResized (InvBag * bag) {
    InvBagDestroySlots(*bag);
    InvBagBuildSlots(bag);
    FrameSizeChanged(bag->m_frameId);
    FrameNotify(bag->m_frameId, INV_BAG_NOTIFY_RESIZED, 0, nullptr);
}

bool InvBagHandleUi (InvBag * bag, unsigned msgId, void * msg) {
    const uint32_t * words = (const uint32_t *) msg;
    switch (msgId) {
        case UI_MSG_BAG_REMOVED:
            if (InvIsOwnInventory(words[0]) && words[1] == bag->m_bagSlot) {
                InvOwnBagItems(bag->m_bagSlot, &bag->m_slotItem);
                for (unsigned slot = 0; slot < bag->m_slotItem.Count(); ++slot)
                    InvBagRefreshSlot(*bag, slot);
            }
            return true;
        case UI_MSG_BAG_SLOTS_SWAPPED:
            if (InvIsOwnInventory(words[0]) && (words[1] == bag->m_bagSlot || words[2] == bag->m_bagSlot))
                FrameDestroy(bag->m_frameId);
            return true;
        case UI_MSG_BAG_CHANGED:
            if (InvIsOwnInventory(words[0]) && words[1] == bag->m_bagSlot)
                FrameDestroy(bag->m_frameId);
            return true;
        case UI_MSG_BAG_RESIZED:
            if (InvIsOwnInventory(words[0]) && words[1] == bag->m_bagSlot)
                InvBagResized(bag);
            return true;
        case UI_MSG_ITEM_ADDED_TO_BAG:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            InvBagItemMoved(bag, words, msgId == UI_MSG_ITEM_ADDED_TO_BAG);
            return true;
        case UI_MSG_ITEM_CHANGED:
            InvBagItemChanged(bag, words[0]);
            return true;
        case UI_MSG_TRADE_ITEM_ADDED:
        case UI_MSG_TRADE_ITEM_REMOVED:
            InvBagHighlightTraded(*bag, words[0], msgId == UI_MSG_TRADE_ITEM_ADDED);
            return true;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words[0] == GM_CTL_ITEM_PREF_TINT) {
                for (unsigned slot = 0; slot < bag->m_slotItem.Count(); ++slot)
                    FrameInvalidate(FrameGetChild(bag->m_frameId, INV_BAG_CHILD_SLOT + (FrameChildCode) slot));
            }
            return true;
    }
    return false;
}

void InvBagChildNotify (InvBag * bag, const FrameNotifyMsg & note) {
    if (note.childCode < INV_BAG_CHILD_SLOT)
        return;
    const unsigned slot = (unsigned) (note.childCode - INV_BAG_CHILD_SLOT);
    ASSERT(slot < bag->m_slotItem.Count());
    switch (note.notifyId) {
        case INV_SLOT_NOTIFY_BOOK_PAGE: {
            const uint32_t * page = (const uint32_t *) note.value;
            ItemCliRequestBookPageToBag(page[0], page[1], (int) bag->m_bagSlot, slot);
        } break;
        case INV_SLOT_NOTIFY_DOUBLE_CLICK:
            if (bag->m_slotItem[slot] && ItemCliValidate(bag->m_slotItem[slot]))
                InvBagUseItem(bag->m_frameId, bag->m_slotItem.Ptr(), bag->m_slotItem.Count(), bag->m_slotItem[slot]);
            break;
        case INV_SLOT_NOTIFY_MOVE_HERE: {
            const InvSlotDrop & drop = *(const InvSlotDrop *) note.param;
            InvBroadcastAction(drop.item, bag->m_bagSlot, slot, drop.shift);
        } break;
        case INV_SLOT_NOTIFY_DRAG_ENDED:
            FrameNotify(bag->m_frameId, INV_BAG_NOTIFY_DRAG_ENDED, 0, nullptr);
            break;
    }
}

} // namespace

void InvBroadcastAction (uint32_t item, uint32_t bagSlot, uint32_t slot, uint32_t shift) {
    UiMsgInventoryAction action = { item, bagSlot, slot, shift && ItemCliGetQuantity(item) >= 2 ? 1u : 0u };
    FrameBroadcastMsg(UI_MSG_INVENTORY_ACTION, &action, nullptr);
}

int InvBagProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * bag = hdr.param ? (InvBag *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvBagCreate(hdr, (uint32_t) FrameMsgValue(*(void **) msg));
            break;
        case FRAME_MSG_DESTROY:
            delete bag;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if ((paint.layerMask & (1u << INV_PAINT_LAYER_FRAME)) && !(hdr.styles & INV_BAG_STYLE_CHAINED))
                UiArtDrawFrame(hdr.frameId, paint.frameRect, INV_ART_BAG_FRAME, { 32, 32 }, INV_PAINT_LAYER_FRAME);
        } break;
        case FRAME_MSG_RECT_CHANGED:
            InvBagLayout(*bag, hdr.styles, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            const InvBagGrid        grid    = InvBagGridOf(*bag, hdr.styles, measure.availableWidth);
            *measure.answer = InvBagGridMeasure(grid, hdr.styles, bag->m_slotItem.Count());
        } return 1;
        case FRAME_MSG_KEYMAP_CHANGED:
            InvBagTitle(*bag);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            InvBagChildNotify(bag, *(const FrameNotifyMsg *) msg);
            return 1;
        case INV_BAG_MSG_MOVE_HERE: {
            const InvSlotDrop & drop = *(const InvSlotDrop *) msg;
            InvBroadcastAction(drop.item, bag->m_bagSlot, INV_SLOT_ANY, drop.shift);
        } return 1;
        default:
            if (bag && InvBagHandleUi(bag, hdr.msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
