// The game view's side of the inventory windows. Items named in the
// inventory's messages may be gone by the time they arrive: a move of an
// item that no longer exists is dropped.

#include "client/ui/game/gmviewinv.h"

#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/char/charcli.h"
#include "client/char/chcliui.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/game/inv.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invstorage.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned       GM_ROW_INVENTORY      = 17;
constexpr unsigned       GM_ROW_ACCOUNT        = 18;
constexpr unsigned       GM_ROW_AGGREGATE      = 19;
constexpr unsigned       GM_ROW_AUXILIARY      = 20;
constexpr unsigned       GM_ROW_EQUIP_SET      = 21;
constexpr unsigned       GM_ROW_UPGRADE        = 22;
constexpr unsigned       GM_ROW_PVP_ITEMS      = 38;
constexpr unsigned       GM_PREF_WINDOW_AGGREGATE = 64;
constexpr FrameChildCode GM_CHILD_ITEM_SPLIT   = 107;
constexpr unsigned       GM_TEXT_SPLIT_TITLE   = 32942;
constexpr unsigned       GM_TEXT_SPLIT_PROMPT  = 32945;

const unsigned s_messages[] = { UI_MSG_INVENTORY_ACTION, UI_MSG_ITEM_DROP_ON_AGENT, UI_MSG_UPGRADE_BEGIN,
                                UI_MSG_OPEN_INV_ACCOUNT, UI_MSG_OPEN_INV_UPGRADE, UI_MSG_CLOSE_INV_UPGRADE };

// The upgrade the server is asked to begin; the confirmation window shows it.
UiMsgUpgradeBegin s_pendingUpgrade;

// The move the split dialog is open for; it asks how many of the stack go.
UiMsgInventoryAction s_pendingSplit;

void GmViewSplitOpen (FrameId view, const UiMsgInventoryAction & action) {
    if (const FrameId open = FrameGetChild(view, GM_CHILD_ITEM_SPLIT))
        FrameDestroy(open);
    s_pendingSplit = action;
    const GmGoldAmountCreate create = { TextEncode(GM_TEXT_SPLIT_TITLE), TextEncode(GM_TEXT_SPLIT_PROMPT),
                                        ItemCliGetQuantity(action.item) };
    FrameCreate(view, 0, GM_CHILD_ITEM_SPLIT, GmGoldAmountDlgProc, (void *) &create, nullptr);
}

// The stack may have shrunk or gone while the dialog was open; the dialog
// closes itself once it has told the amount.
void GmViewSplitChosen (unsigned amount) {
    const UiMsgInventoryAction action = s_pendingSplit;
    s_pendingSplit = {};
    if (!action.item || !ItemCliValidate(action.item))
        return;
    const unsigned quantity = ItemCliGetQuantity(action.item);
    GmItemMoveToBag({ action.item, amount < quantity ? amount : quantity, action.bagSlot, action.slot });
}

void GmViewInventoryAction (FrameId view, const UiMsgInventoryAction & action) {
    if (!action.item || !ItemCliValidate(action.item))
        return;
    if (action.split == 1)
        GmViewSplitOpen(view, action);
    else
        GmItemMoveToBag({ action.item, ItemCliGetQuantity(action.item), action.bagSlot, action.slot });
}

// Either item may have left since the drop: then nothing is begun.
void GmViewUpgradeBegin (const UiMsgUpgradeBegin & begin) {
    if (!begin.target || !ItemCliValidate(begin.target) || !begin.component || !ItemCliValidate(begin.component))
        return;
    s_pendingUpgrade = begin;
    ItemCliRequestUpgrade(begin.rarity, begin.component);
}

} // namespace

const UiMsgUpgradeBegin & GmViewInventoryPendingUpgrade () {
    return s_pendingUpgrade;
}

void GmViewInventoryRegister (FrameId view) {
    for (unsigned msgId : s_messages)
        FrameRegisterMsg(view, msgId);
    for (unsigned key = INV_KEY_BAG_FIRST; key <= INV_KEY_BAG_LAST; ++key)
        FrameRegisterKey(view, key, 0);
}

void GmViewInventoryOpenAuxiliary (FrameId view) {
    if (ItemCliHasOwnInventory() && ItemCliGetBagItemCount(ITEM_BAG_SLOT_AUX))
        GmFloatingDialogOpen(view, GM_ROW_AUXILIARY);
}

bool GmViewInventoryMsg (FrameId view, unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_INVENTORY_ACTION:
            GmViewInventoryAction(view, *(const UiMsgInventoryAction *) msg);
            return true;
        case UI_MSG_UPGRADE_BEGIN:
            GmViewUpgradeBegin(*(const UiMsgUpgradeBegin *) msg);
            return true;
        case UI_MSG_OPEN_INV_ACCOUNT: {
            InvAccountCreate create = *(const InvAccountCreate *) msg;
            GmFloatingDialogOpen(view, GM_ROW_ACCOUNT, &create);
        } return true;
        case UI_MSG_OPEN_INV_UPGRADE:
            GmFloatingDialogOpen(view, GM_ROW_UPGRADE, &s_pendingUpgrade);
            return true;
        case UI_MSG_CLOSE_INV_UPGRADE:
            GmFloatingDialogClose(view, GM_ROW_UPGRADE);
            return true;
        case UI_MSG_ITEM_DROP_ON_AGENT: {
            const UiMsgItemDropOnAgent & drop = *(const UiMsgItemDropOnAgent *) msg;
            if (drop.item && ItemCliValidate(drop.item) && drop.agent)
                GmItemEquipOnAgent(drop.item, drop.agent);
        } return true;
    }
    return false;
}

bool GmViewInventoryNotify (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode == GM_CHILD_ITEM_SPLIT && note.notifyId == GM_GOLD_AMOUNT_NOTIFY_CHOSEN) {
        GmViewSplitChosen((unsigned) note.value);
        return true;
    }
    const FrameChildCode inventory = GmFloatingDialogChild(GM_ROW_INVENTORY);
    const FrameChildCode aggregate = GmFloatingDialogChild(GM_ROW_AGGREGATE);
    if (note.childCode == aggregate && (note.notifyId == FRAME_NOTIFY_CREATED || note.notifyId == FRAME_NOTIFY_DESTROYED)) {
        if (const FrameId window = GmFloatingDialogFind(view, GM_ROW_INVENTORY))
            FrameSendMsg(window, note.notifyId == FRAME_NOTIFY_CREATED ? INV_MSG_AGGREGATE_OPENED : INV_MSG_AGGREGATE_CLOSED,
                         nullptr, nullptr);
        return false;
    }
    if (note.childCode != inventory)
        return false;
    switch (note.notifyId) {
        case INV_NOTIFY_SINGLE_BAG:
            PrefSetWindowVisible(GM_PREF_WINDOW_AGGREGATE, false);
            if (const FrameId open = GmFloatingDialogFind(view, GM_ROW_AGGREGATE))
                FrameDestroy(open);
            return true;
        case INV_NOTIFY_AGGREGATE_QUERY:
            *(uint32_t *) note.param = GmFloatingDialogFind(view, GM_ROW_AGGREGATE) != 0;
            return true;
        case INV_NOTIFY_EQUIP_SETS:
            GmFloatingDialogToggle(view, GM_ROW_EQUIP_SET);
            return true;
        case INV_NOTIFY_PVP_ITEMS:
            if (CharCliOwnPlayerHasFlag800() && MissionCliGetMap() == MISSION_MAP_OUTPOST)
                GmFloatingDialogToggle(view, GM_ROW_PVP_ITEMS);
            return true;
    }
    return false;
}

bool GmViewInventoryKey (FrameId view, uint32_t key) {
    if (key < INV_KEY_BAG_FIRST || key > INV_KEY_BAG_LAST)
        return false;
    if (GmFloatingDialogFind(view, GM_ROW_INVENTORY) || MissionCliIsChapter5Mission())
        return true;
    if (const FrameId window = GmFloatingDialogOpen(view, GM_ROW_INVENTORY))
        FrameSendMsg(window, INV_MSG_OPEN_BAG_KEY, FrameMsgFromValue(key - INV_KEY_BAG_FIRST), nullptr);
    return true;
}
