// The player inventory pane. Each section is a pair of items of the outer
// list: a header and a nested list of entries whose item codes are item
// ids. The selection is kept as {section, item}: an item may be listed in
// two sections for a moment when the item client's messages of a move
// arrive in either order, and the selection must follow the entry it
// names, not just the id.

#include "client/ui/game/vendor/vnplayerinventory.h"

#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnbagselect.h"
#include "client/ui/game/vendor/vnitem.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

#include <iterator>

namespace {

constexpr uint32_t VN_INV_TXTGOLD_STYLES = 0x10000;
constexpr uint32_t VN_INV_GOLD_STYLES    = 0xC000;
constexpr uint32_t VN_INV_LIST_STYLES    = 0x20000;
constexpr uint32_t VN_INV_HEADER_STYLES  = 0xA4000;  // the header text, centred in half a line above and below
constexpr unsigned VN_INV_TEXT_GOLD      = 1043;
constexpr unsigned VN_INV_TEXT_EQUIPPED  = 1042;
constexpr unsigned VN_INV_TEXT_EMPTY     = 1041;
constexpr unsigned VN_INV_NAME_OPTIONS   = 2;
constexpr Argb     VN_INV_GOLD_COLOR     = 0xFFFFEAB8;
constexpr int      VN_INV_NONE           = -1;

// The sections in list order: the equipped items, then bags 0 to 4.
constexpr unsigned s_vnInvSections[] = { ITEM_BAG_SLOTS, 0, 1, 2, 3, 4 };
constexpr unsigned VN_INV_SECTIONS = std::size(s_vnInvSections);

constexpr FrameChildCode VnInvHeaderCode (unsigned section) {
    return section == ITEM_BAG_SLOTS ? 0 : (FrameChildCode) section + 1;
}
constexpr FrameChildCode VnInvListCode (unsigned section) {
    return section == ITEM_BAG_SLOTS ? 7 : (FrameChildCode) section + 8;
}
// The section of a nested list's item code, or VN_INV_NONE.
constexpr int VnInvSectionOf (FrameChildCode code) {
    return code == 7 ? (int) ITEM_BAG_SLOTS : code >= 8 && code <= 12 ? code - 8 : VN_INV_NONE;
}
unsigned VnInvIndexOf (unsigned section) {
    return section == ITEM_BAG_SLOTS ? 0 : section + 1;
}

bool VnInvIsOwn (uint32_t inventory) {
    return ItemCliHasOwnInventory() && inventory == ItemCliGetOwnInventoryId();
}

class VnPlayerInventory : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Outer () const { return CtlViewGetPage(FrameGetChild(m_frameId, VN_INV_CHILD_LIST)); }
    FrameId List (unsigned section) const { return CtlFrameListGetItemFrameId(Outer(), VnInvListCode(section)); }
    bool    IsShown (unsigned section) const;
    void    ShowSection (unsigned section, bool show);
    void    UpdateHeader (unsigned section);
    void    AddItem (unsigned section, uint32_t itemId);
    void    RemoveItem (unsigned section, uint32_t itemId);
    void    Select (int section, uint32_t itemId);
    void    SelectNext ();
    bool    SelectIn (unsigned section, unsigned relation, FrameChildCode sibling);
    FrameId FindInBags (uint32_t itemId) const;
    void    OnItemChanged (uint32_t itemId);
    void    OnListNotify (const FrameNotifyMsg & note);
    void    OnUiMsg (unsigned msgId, const uint32_t * words);

    VnInventoryFilter m_filter     = nullptr;
    uintptr_t         m_filterUser = 0;
    FrameProc         m_entryProc  = nullptr;
    int               m_section    = VN_INV_NONE;
    uint32_t          m_itemId     = 0;
};

void VnPlayerInventory::OnCreate (void * msg) {
    const auto * params = *(const VnPlayerInventoryParams * const *) msg;
    UI_ASSERT_NAMED(params, "msg.createParam");
    for (unsigned msgId : { (unsigned) UI_MSG_ITEM_ADDED_TO_BAG, (unsigned) UI_MSG_ITEM_EQUIPPED,
                            (unsigned) UI_MSG_ITEM_REMOVED_FROM_BAG, (unsigned) UI_MSG_ITEM_UNEQUIPPED,
                            (unsigned) UI_MSG_ITEM_CHANGED })
        FrameRegisterMsg(m_frameId, msgId);
    m_filter     = params->filter;
    m_filterUser = params->filterUser;
    m_entryProc  = params->entryProc;

    const FrameId gold = FrameCreate(m_frameId, VN_INV_TXTGOLD_STYLES, VN_INV_CHILD_TXTGOLD, UiCtlTextProc, nullptr,
                                     L"TxtGold");
    CtlTextSetCodedText(gold, TextEncode(VN_INV_TEXT_GOLD));
    CtlTextSetColor(gold, VN_INV_GOLD_COLOR);
    FrameCreate(m_frameId, VN_INV_GOLD_STYLES, VN_INV_CHILD_GOLD, GmGoldProc, nullptr, L"GoldInv");
    FrameCreate(m_frameId, params->bagSelectStyles, VN_INV_CHILD_BAG_SELECT, VnBagSelectProc, nullptr, L"BagSelect");
    const FrameId view = FrameCreate(m_frameId, VN_INV_LIST_STYLES, VN_INV_CHILD_LIST, UiCtlViewProc, nullptr,
                                     L"ListItems");
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    for (unsigned section : s_vnInvSections) {
        CtlFrameListAddItem(Outer(), VN_INV_HEADER_STYLES, VnInvHeaderCode(section), UiCtlTextProc, nullptr);
        CtlFrameListAddItem(Outer(), 0, VnInvListCode(section), CtlFrameListProc, nullptr);
    }
    for (unsigned section : s_vnInvSections)
        ShowSection(section, IsShown(section));

    if (ItemCliHasOwnInventory()) {
        const unsigned inventory = ItemCliGetOwnInventoryId();
        for (unsigned slot = 0; slot < ITEM_EQUIP_SLOTS; ++slot) {
            if (const unsigned itemId = ItemCliInventoryGetEquipped(inventory, slot, nullptr))
                AddItem(ITEM_BAG_SLOTS, itemId);
        }
        TArray<uint32_t> items;
        for (unsigned bag = ITEM_BAG_SLOT_BASIC_FIRST; bag <= ITEM_BAG_SLOT_BASIC_LAST; ++bag) {
            ItemCliEnumBag((int) bag, &items);
            for (uint32_t itemId : items) {
                if (itemId)
                    AddItem(bag, itemId);
            }
        }
    }
    FrameSetForm(m_frameId, L"VnPlayerInventory");
}

bool VnPlayerInventory::IsShown (unsigned section) const {
    uint32_t shown = 0;
    FrameSendMsg(FrameGetChild(m_frameId, VN_INV_CHILD_BAG_SELECT), VN_BAG_SELECT_MSG_IS_SELECTED,
                 FrameMsgFromValue(section), &shown);
    return shown != 0;
}

void VnPlayerInventory::ShowSection (unsigned section, bool show) {
    CtlFrameListShowItem(Outer(), VnInvHeaderCode(section), show);
    CtlFrameListShowItem(Outer(), VnInvListCode(section), show);
    if (show) {
        UpdateHeader(section);
        if (!m_itemId)
            SelectNext();
    } else if (m_itemId && m_section == (int) section) {
        SelectNext();
    }
}

void VnPlayerInventory::UpdateHeader (unsigned section) {
    const wchar_t * name = nullptr;
    if (section == ITEM_BAG_SLOTS)
        name = TextEncode(VN_INV_TEXT_EQUIPPED);
    else if (const unsigned bagItem = ItemCliHasOwnInventory() ? ItemCliGetBagItem((int) section) : 0)
        name = VnItemNameOf(bagItem, VN_INV_NAME_OPTIONS);
    if (!name)
        return;
    const bool    empty  = !CtlFrameListGetRelatedShownItem(List(section), CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
    const FrameId header = CtlFrameListGetItemFrameId(Outer(), VnInvHeaderCode(section));
    CtlTextSetCodedText(header, empty ? TextEncodeParams(VN_INV_TEXT_EMPTY, { { TEXT_PARAM_CODED_FIRST, name } }) : name);
}

void VnPlayerInventory::AddItem (unsigned section, uint32_t itemId) {
    if (!ItemCliValidate(itemId) || ItemCliGetData(itemId).type == ITEM_TYPE_BUNDLE)
        return;
    const FrameId        list = List(section);
    const FrameChildCode code = (FrameChildCode) itemId;
    if (CtlFrameListGetItemFrameId(list, code))
        CtlFrameListRemoveItem(list, code);
    VnItemInfo    info  = { itemId };
    const FrameId entry = CtlFrameListAddItem(list, 0, code, m_entryProc, &info);
    const bool    shown = !(m_filter && m_filter(itemId, m_filterUser));
    if (!shown)
        CtlFrameListShowItem(list, code, false);
    UpdateHeader(section);
    const bool selected = m_itemId == itemId && m_section == (int) section;
    if (selected)
        FrameSendMsg(entry, VN_ITEM_MSG_SELECT, nullptr, nullptr);
    else if (!m_itemId && shown && IsShown(section))
        Select((int) section, itemId);
    FrameNotify(m_frameId, VN_INV_NOTIFY_ADDED, itemId, nullptr);
}

void VnPlayerInventory::RemoveItem (unsigned section, uint32_t itemId) {
    const FrameId list = List(section);
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) itemId))
        return;
    if (m_itemId == itemId && m_section == (int) section)
        SelectNext();
    CtlFrameListRemoveItem(list, (FrameChildCode) itemId);
    UpdateHeader(section);
}

void VnPlayerInventory::Select (int section, uint32_t itemId) {
    if (itemId == m_itemId && (!itemId || section == m_section))
        return;
    if (m_itemId) {
        if (const FrameId old = CtlFrameListGetItemFrameId(List((unsigned) m_section), (FrameChildCode) m_itemId))
            FrameSendMsg(old, VN_ITEM_MSG_DESELECT, nullptr, nullptr);
    }
    m_itemId  = itemId;
    m_section = itemId ? section : VN_INV_NONE;
    if (!itemId) {
        FrameNotify(m_frameId, VN_INV_NOTIFY_SELECTED, 0, nullptr);
        return;
    }
    const FrameId entry = CtlFrameListGetItemFrameId(List((unsigned) section), (FrameChildCode) itemId);
    FrameSendMsg(entry, VN_ITEM_MSG_SELECT, nullptr, nullptr);
    VnItemInfo info = {};
    FrameSendMsg73Out(entry, &info);
    FrameNotify(m_frameId, VN_INV_NOTIFY_SELECTED, 0, &info);
}

// Selects the shown entry related to sibling in a shown section; false when
// there is none.
bool VnPlayerInventory::SelectIn (unsigned section, unsigned relation, FrameChildCode sibling) {
    if (!IsShown(section))
        return false;
    FrameChildCode code = 0;
    if (!CtlFrameListGetRelatedShownItem(List(section), relation, sibling, nullptr, &code))
        return false;
    Select((int) section, (uint32_t) code);
    return true;
}

// Forward from the selection through the sections in list order, then
// backward from it round to its own section again.
void VnPlayerInventory::SelectNext () {
    const bool           had     = m_itemId != 0;
    const unsigned       start   = had ? VnInvIndexOf((unsigned) m_section) : 0;
    const FrameChildCode current = (FrameChildCode) m_itemId;
    if (SelectIn(s_vnInvSections[start], had ? CTL_FRAMELIST_REL_NEXT : CTL_FRAMELIST_REL_FIRST, current))
        return;
    for (unsigned i = start + 1; i < VN_INV_SECTIONS; ++i) {
        if (SelectIn(s_vnInvSections[i], CTL_FRAMELIST_REL_FIRST, 0))
            return;
    }
    if (!had)
        return;
    if (SelectIn(s_vnInvSections[start], CTL_FRAMELIST_REL_PREV, current))
        return;
    for (unsigned step = 1; step < VN_INV_SECTIONS; ++step) {
        if (SelectIn(s_vnInvSections[(start + VN_INV_SECTIONS - step) % VN_INV_SECTIONS], CTL_FRAMELIST_REL_LAST, 0))
            return;
    }
    Select(VN_INV_NONE, 0);
}

FrameId VnPlayerInventory::FindInBags (uint32_t itemId) const {
    if (!itemId || !ItemCliValidate(itemId) || ItemCliGetEquipSlot(itemId) != ITEM_EQUIP_SLOTS)
        return 0;
    const unsigned bag = ItemCliGetItemBagSlot(itemId);
    if (bag > ITEM_BAG_SLOT_BASIC_LAST)
        return 0;
    return CtlFrameListGetItemFrameId(List(bag), (FrameChildCode) itemId);
}

void VnPlayerInventory::OnItemChanged (uint32_t itemId) {
    if (!FindInBags(itemId))
        return;
    const unsigned bag  = ItemCliGetItemBagSlot(itemId);
    const bool     show = !(m_filter && m_filter(itemId, m_filterUser));
    if (show == CtlFrameListIsItemShown(List(bag), (FrameChildCode) itemId))
        return;
    CtlFrameListShowItem(List(bag), (FrameChildCode) itemId, show);
    if (!show && m_itemId == itemId && m_section == (int) bag)
        SelectNext();
    UpdateHeader(bag);
    if (show && !m_itemId && IsShown(bag))
        Select((int) bag, itemId);
}

void VnPlayerInventory::OnUiMsg (unsigned msgId, const uint32_t * words) {
    if (msgId == UI_MSG_ITEM_CHANGED) {
        OnItemChanged(words[0]);
        return;
    }
    if (!VnInvIsOwn(words[0]))
        return;
    switch (msgId) {
        case UI_MSG_ITEM_ADDED_TO_BAG:
            if (words[2] <= ITEM_BAG_SLOT_BASIC_LAST)
                AddItem(words[2], words[1]);
            break;
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
            if (words[2] <= ITEM_BAG_SLOT_BASIC_LAST)
                RemoveItem(words[2], words[1]);
            break;
        case UI_MSG_ITEM_EQUIPPED:
            AddItem(ITEM_BAG_SLOTS, words[1]);
            break;
        case UI_MSG_ITEM_UNEQUIPPED:
            RemoveItem(ITEM_BAG_SLOTS, words[1]);
            break;
    }
}

// An entry's click or double click, passed up by its nested list.
void VnPlayerInventory::OnListNotify (const FrameNotifyMsg & note) {
    if (note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & nested  = *(const FrameNotifyMsg *) note.value;
    const int              section = VnInvSectionOf(nested.childCode);
    if (section == VN_INV_NONE || nested.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & entry = *(const FrameNotifyMsg *) nested.value;
    if (entry.notifyId == VN_ITEM_NOTIFY_CLICK)
        Select(section, (uint32_t) entry.childCode);
    else if (entry.notifyId == VN_ITEM_NOTIFY_DOUBLE_CLICK)
        FrameNotify(m_frameId, VN_INV_NOTIFY_ACTIVATED, (uint32_t) entry.childCode, nullptr);
}

void VnPlayerInventory::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == VN_INV_CHILD_LIST) {
        OnListNotify(note);
        return;
    }
    if (note.childCode != VN_INV_CHILD_BAG_SELECT)
        return;
    const unsigned section = (unsigned) note.value;
    if (section != ITEM_BAG_SLOTS && section > ITEM_BAG_SLOT_BASIC_LAST)
        return;
    if (note.notifyId == VN_BAG_SELECT_NOTIFY_SHOW)
        ShowSection(section, true);
    else if (note.notifyId == VN_BAG_SELECT_NOTIFY_HIDE)
        ShowSection(section, false);
}

bool VnPlayerInventory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_INV_MSG_GET_ITEM_FRAME:
            UI_ASSERT_NAMED(FrameMsgValue(msg), "itemId");
            UI_ASSERT_NAMED(reply, "itemFrame");
            *(FrameId *) reply = FindInBags((uint32_t) FrameMsgValue(msg));
            break;
        case VN_INV_MSG_IS_ITEM_SHOWN: {
            UI_ASSERT_NAMED(reply, "itemIsShown");
            const uint32_t itemId = (uint32_t) FrameMsgValue(msg);
            *(uint32_t *) reply   = FindInBags(itemId) &&
                                  CtlFrameListIsItemShown(List(ItemCliGetItemBagSlot(itemId)), (FrameChildCode) itemId);
        } break;
        case UI_MSG_ITEM_ADDED_TO_BAG:
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
        case UI_MSG_ITEM_UNEQUIPPED:
        case UI_MSG_ITEM_CHANGED:
            OnUiMsg(hdr.msgId, (const uint32_t *) msg);
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int VnPlayerInventoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnPlayerInventory>(hdr, msg, reply);
}
