// The bag bar: the five carried bag slots and the trash. Bags and items
// dropped on a slot are placed into, swapped with or moved into its bag.

#include "client/ui/game/inv.h"

#include "base/os/osinput.h"
#include "base/rtl/error.h"
#include "client/item/itcli.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/invbag.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invslot.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t INV_BAG_BAR_SLOT_FLAGS = INV_SLOT_FLAG_EMPTY_BAGS | INV_SLOT_FLAG_FULL_BAGS | INV_SLOT_FLAG_ITEMS;
constexpr uint32_t s_slotBackground[INV_CARRIED_BAGS] = { 10, 12, 11, 11, 12 };
const wchar_t * const s_barSlotNames[INV_CARRIED_BAGS] = { L"Slot1", L"Slot2", L"Slot3", L"Slot4", L"Slot5" };

struct InvBagBar {
    uint32_t m_bagItem[INV_CARRIED_BAGS] = {};
    FrameId  m_frameId = 0;
};

bool InvBagBarIsOwn (uint32_t inventory) {
    return ItemCliHasOwnInventory() && inventory == ItemCliGetOwnInventoryId();
}

FrameId InvBagBarSlot (const InvBagBar & bar, unsigned bagSlot) {
    return FrameGetChild(bar.m_frameId, (FrameChildCode) bagSlot);
}

void InvBagBarRefresh (const InvBagBar & bar, unsigned bagSlot) {
    const FrameId slot = InvBagBarSlot(bar, bagSlot);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_ITEM, FrameMsgFromValue(bar.m_bagItem[bagSlot]), nullptr);
    FrameSendMsg(slot, INV_SLOT_MSG_SET_FLAGS, FrameMsgFromValue(INV_BAG_BAR_SLOT_FLAGS), nullptr);
}

void InvBagBarSetKeys (const InvBagBar & bar) {
    uint32_t labels[INV_CARRIED_BAGS];
    InvBagBarKeyLabels(labels);
    for (unsigned i = 0; i < INV_CARRIED_BAGS; ++i)
        FrameSendMsg(InvBagBarSlot(bar, i), INV_SLOT_MSG_SET_KEY, FrameMsgFromValue(labels[i]), nullptr);
}

// An item or bag dropped on bag slot i.
void InvBagBarPlace (unsigned i, const InvSlotDrop & drop) {
    const uint32_t item = drop.item;
    if (!item || !ItemCliValidate(item))
        return;
    const bool slotHoldsBag = InvOwnBagItem(i) != 0;
    if (ItemCliGetData(item).type == ITEM_TYPE_BAG) {
        unsigned       held    = 0;
        const unsigned bagSlot = InvBagItemSlot(item, &held);
        if (bagSlot != ITEM_BAG_SLOTS) {
            if (!held && slotHoldsBag)
                ItemCliRequestUnequipBag(item, (int) i, INV_SLOT_ANY);
            else
                ItemCliRequestBagSetting((int) bagSlot, (int) i);
            return;
        }
        if (!slotHoldsBag) {
            ItemCliRequestEquipBag(item, i);
            return;
        }
    }
    else {
        const unsigned equipSlot = ItemCliGetEquipSlot(item);
        if (equipSlot != ITEM_EQUIP_SLOTS) {
            GmItemRequestForAgent(GmItemGetInventoryAgent(ItemCliGetItemOwnerAgent(item)), equipSlot, i, INV_SLOT_ANY);
            return;
        }
    }
    InvBroadcastAction(item, i, INV_SLOT_ANY, drop.shift);
}

void InvBagBarCreate (const FrameMsgHdr & hdr) {
    ASSERT(!*hdr.param);
    auto * bar     = new InvBagBar;
    *hdr.param     = bar;
    bar->m_frameId = hdr.frameId;
    FrameSetMouseFlags(hdr.frameId, 0, (uint32_t) -1);
    for (unsigned i = 0; i < INV_CARRIED_BAGS; ++i)
        FrameCreate(hdr.frameId, 0, (FrameChildCode) i, InvSlotProc, nullptr, s_barSlotNames[i]);
    FrameCreate(hdr.frameId, 0, INV_BAG_BAR_CHILD_TRASH, InvTrashProc, nullptr, L"Trash");
    FrameSetForm(hdr.frameId, L"Inventory-Bags");
    for (unsigned i = 0; i < INV_CARRIED_BAGS; ++i) {
        bar->m_bagItem[i] = InvOwnBagItem(i);
        InvBagBarRefresh(*bar, i);
        FrameSendMsg(InvBagBarSlot(*bar, i), INV_SLOT_MSG_SET_BACKGROUND, FrameMsgFromValue(s_slotBackground[i]), nullptr);
    }
    InvBagBarSetKeys(*bar);
    for (unsigned msgId : { (unsigned) UI_MSG_BAG_ADDED, (unsigned) UI_MSG_BAG_SLOTS_SWAPPED, (unsigned) UI_MSG_BAG_CHANGED,
                            (unsigned) FRAME_MSG_KEYMAP_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
}

void InvBagBarChildNotify (const InvBagBar & bar, const FrameNotifyMsg & note) {
    if (note.childCode < 0 || note.childCode >= (FrameChildCode) INV_CARRIED_BAGS)
        return;
    const unsigned bagSlot = (unsigned) note.childCode;
    switch (note.notifyId) {
        case INV_SLOT_NOTIFY_CLICK:
            FrameNotify(bar.m_frameId, INV_BAG_BAR_NOTIFY_CLICK, bagSlot, nullptr);
            break;
        case INV_SLOT_NOTIFY_HOVER:
            FrameNotify(bar.m_frameId, INV_BAG_BAR_NOTIFY_HOVER, bagSlot, nullptr);
            break;
        case INV_SLOT_NOTIFY_MOVE_HERE:
            InvBagBarPlace(bagSlot, *(const InvSlotDrop *) note.param);
            break;
    }
}

// The three bag broadcasts name the carried bag slots; others are ignored.
void InvBagBarHandleUi (InvBagBar * bar, unsigned msgId, const uint32_t * words) {
    if (!InvBagBarIsOwn(words[0]))
        return;
    switch (msgId) {
        case UI_MSG_BAG_ADDED:
            if (words[1] < INV_CARRIED_BAGS) {
                bar->m_bagItem[words[1]] = words[2];
                InvBagBarRefresh(*bar, words[1]);
            }
            break;
        case UI_MSG_BAG_SLOTS_SWAPPED:
            if (words[1] < INV_CARRIED_BAGS && words[2] < INV_CARRIED_BAGS) {
                std::swap(bar->m_bagItem[words[1]], bar->m_bagItem[words[2]]);
                InvBagBarRefresh(*bar, words[1]);
                InvBagBarRefresh(*bar, words[2]);
            }
            break;
        case UI_MSG_BAG_CHANGED:
            if (words[1] < INV_CARRIED_BAGS) {
                bar->m_bagItem[words[1]] = 0;
                InvBagBarRefresh(*bar, words[1]);
            }
            break;
    }
}

} // namespace

void InvBagBarKeyLabels (uint32_t labels[INV_CARRIED_BAGS]) {
    uint32_t remap[KEYS];
    FrameGetKeyRemap(KEYS, remap);
    for (unsigned i = 0; i < INV_CARRIED_BAGS; ++i)
        labels[i] = 0;
    for (unsigned osKey = 0; osKey < KEYS; ++osKey) {
        if (remap[osKey] >= INV_KEY_BAG_FIRST && remap[osKey] <= INV_KEY_BAG_LAST)
            labels[remap[osKey] - INV_KEY_BAG_FIRST] = osKey;
    }
}

int InvBagBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * bar = hdr.param ? (InvBagBar *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            InvBagBarCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete bar;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            InvBagBarChildNotify(*bar, *(const FrameNotifyMsg *) msg);
            return 1;
        case FRAME_MSG_KEYMAP_CHANGED:
            InvBagBarSetKeys(*bar);
            break;
        case INV_BAG_BAR_MSG_MARK_OPEN: {
            const uint32_t open = (uint32_t) FrameMsgValue(msg);
            for (unsigned i = 0; i < INV_CARRIED_BAGS; ++i)
                FrameSendMsg(InvBagBarSlot(*bar, i), INV_SLOT_MSG_SET_BACKGROUND,
                             FrameMsgFromValue(i == open ? INV_SLOT_BACKGROUND_OPEN : s_slotBackground[i]), nullptr);
        } return 1;
        case UI_MSG_BAG_ADDED:
        case UI_MSG_BAG_SLOTS_SWAPPED:
        case UI_MSG_BAG_CHANGED:
            InvBagBarHandleUi(bar, hdr.msgId, (const uint32_t *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
