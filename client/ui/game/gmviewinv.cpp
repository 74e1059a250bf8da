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
#include "client/ui/game/invsalvage.h"
#include "client/ui/game/invstorage.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "engine/dialog/dlgmsg.h"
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
constexpr unsigned       GM_ROW_SALVAGE        = 40;
constexpr FrameChildCode GM_CHILD_ITEM_SPLIT   = 107;
constexpr FrameChildCode GM_CHILD_SALVAGE_ASK  = 108;
constexpr FrameChildCode GM_CHILD_SALVAGE_NOTE = 109;
constexpr FrameChildCode GM_CHILD_GOLD_DROP    = 110;
constexpr uint32_t       GM_SALVAGE_ASK_STYLES  = 0x254030;
constexpr uint32_t       GM_SALVAGE_NOTE_STYLES = 0x288030;
constexpr unsigned       GM_TEXT_SALVAGE_ASK      = 31618;
constexpr unsigned       GM_TEXT_SALVAGE_ASK_RARE = 44178;
constexpr unsigned       GM_TEXT_SALVAGE_REFUSED  = 2516;
constexpr unsigned       GM_TEXT_YES              = 25;
constexpr unsigned       GM_TEXT_NO               = 26;
constexpr unsigned       GM_TEXT_OK               = 23;
constexpr uint32_t       GM_SALVAGE_NO_MATERIALS  = 0x1100;
constexpr uint32_t       GM_SALVAGE_RARE          = 0x4110000;
constexpr unsigned       GM_TEXT_SPLIT_TITLE   = 32942;
constexpr unsigned       GM_TEXT_HOW_MANY      = 32945;
constexpr uint32_t       GM_DROP_ACCEPTED      = 1;

const unsigned s_messages[] = { UI_MSG_INVENTORY_ACTION, UI_MSG_ITEM_DROP_ON_AGENT, UI_MSG_UPGRADE_BEGIN,
                                UI_MSG_OPEN_INV_ACCOUNT, UI_MSG_OPEN_INV_UPGRADE, UI_MSG_CLOSE_INV_UPGRADE,
                                UI_MSG_ITEM_DRAG_STATE, UI_MSG_ITEM_ACTION_PROMPT, UI_MSG_SALVAGE_CLOSE };

// The item and kit of the salvage begun last; {0, 0} when none.
uint32_t s_pendingSalvage[2];

// The upgrade the server is asked to begin; the confirmation window shows it.
UiMsgUpgradeBegin s_pendingUpgrade;

// The move the split dialog is open for; it asks how many of the stack go.
UiMsgInventoryAction s_pendingSplit;

void GmViewSplitOpen (FrameId view, const UiMsgInventoryAction & action) {
    if (const FrameId open = FrameGetChild(view, GM_CHILD_ITEM_SPLIT))
        FrameDestroy(open);
    s_pendingSplit = action;
    const GmGoldAmountCreate create = { TextEncode(GM_TEXT_SPLIT_TITLE), TextEncode(GM_TEXT_HOW_MANY),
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

FrameId GmViewMessageBox (FrameId view, FrameChildCode code, uint32_t styles, unsigned textId) {
    if (const FrameId open = FrameGetChild(view, code))
        FrameDestroy(open);
    const FrameId box = FrameCreate(view, styles, code, UiCharDlgProc, (void *) TextEncode(textId), nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    return box;
}

// A prompt naming a component lets the player choose in the salvage
// window; one without asks before salvaging the materials. An item that
// cannot be salvaged is refused.
void GmViewSalvagePrompt (FrameId view, const uint32_t * words) {
    const uint32_t item = words[0];
    if (!item || !ItemCliValidate(item)) {
        ItemCliRequestCancelSalvage();
        return;
    }
    const uint32_t flags      = ItemCliGetData(item).flags;
    const bool     salvagable = (ItemCliGetFormula(item) != ITEM_FORMULA_NONE && !(flags & GM_SALVAGE_NO_MATERIALS)) ||
                                (flags & GM_SALVAGE_RARE);
    if (!salvagable) {
        const FrameId note = GmViewMessageBox(view, GM_CHILD_SALVAGE_NOTE, GM_SALVAGE_NOTE_STYLES, GM_TEXT_SALVAGE_REFUSED);
        FrameSendMsg(note, DLG_MSG_SET_BTN5, (void *) TextEncode(GM_TEXT_OK), nullptr);
        ItemCliRequestCancelSalvage();
        return;
    }
    if ((words[1] || words[2] || words[3]) && s_pendingSalvage[1] && ItemCliValidate(s_pendingSalvage[1])) {
        InvSalvageCreate create = { item, { words[1], words[2], words[3] }, s_pendingSalvage[0], s_pendingSalvage[1] };
        GmFloatingDialogOpen(view, GM_ROW_SALVAGE, &create);
        return;
    }
    const FrameId ask = GmViewMessageBox(view, GM_CHILD_SALVAGE_ASK, GM_SALVAGE_ASK_STYLES,
                                         (flags & GM_SALVAGE_RARE) ? GM_TEXT_SALVAGE_ASK_RARE : GM_TEXT_SALVAGE_ASK);
    FrameSendMsg(ask, DLG_MSG_SET_BTN6, (void *) TextEncode(GM_TEXT_YES), nullptr);
    FrameSendMsg(ask, DLG_MSG_SET_BTN4, (void *) TextEncode(GM_TEXT_NO), nullptr);
}

// Gold dropped on the world asks how much. No request drops gold, so the
// amount chosen goes nowhere: the dialog closes and nothing is sent.
void GmViewGoldDropOpen (FrameId view) {
    if (const FrameId open = FrameGetChild(view, GM_CHILD_GOLD_DROP))
        FrameDestroy(open);
    const GmGoldAmountCreate create = { nullptr, TextEncode(GM_TEXT_HOW_MANY), 0 };
    FrameCreate(view, 0, GM_CHILD_GOLD_DROP, GmGoldAmountDlgProc, (void *) &create, nullptr);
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
    FrameSetMouseFlags(view, FRAME_MOUSE_DRAG_TARGET, 0);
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
        case UI_MSG_ITEM_DRAG_STATE:
            s_pendingSalvage[0] = ((const uint32_t *) msg)[0];
            s_pendingSalvage[1] = ((const uint32_t *) msg)[1];
            return true;
        case UI_MSG_ITEM_ACTION_PROMPT:
            GmViewSalvagePrompt(view, (const uint32_t *) msg);
            return true;
        case UI_MSG_SALVAGE_CLOSE:
            GmFloatingDialogClose(view, GM_ROW_SALVAGE);
            return true;
        case UI_MSG_ITEM_DROP_ON_AGENT: {
            const UiMsgItemDropOnAgent & drop = *(const UiMsgItemDropOnAgent *) msg;
            if (drop.item && ItemCliValidate(drop.item) && drop.agent)
                GmItemEquipOnAgent(drop.item, drop.agent);
        } return true;
    }
    return false;
}

// Items dropped on the world stay where they were: no request names an item
// dropped, so the world refuses them.
bool GmViewInventoryDrop (FrameId view, unsigned msgId, const FrameDragMsg & drag) {
    if (drag.type != GM_DRAG_GOLD_CARRIED)
        return false;
    if (msgId == FRAME_MSG_DRAG_OVER)
        *(uint32_t *) drag.result = GM_DROP_ACCEPTED;
    else
        GmViewGoldDropOpen(view);
    return true;
}

bool GmViewInventoryNotify (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode == GM_CHILD_SALVAGE_ASK && (note.notifyId == DLG_MSG_NOTIFY_BTN6 || note.notifyId == DLG_MSG_NOTIFY_BTN4)) {
        if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
            ItemCliRequestSalvageMaterials();
        else
            ItemCliRequestCancelSalvage();
        return true;
    }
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
