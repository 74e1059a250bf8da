// A list of PvP items or of one kind of upgrades: the rows of the rule table
// that fit the page's character, equipment kind and slot, usable rows first,
// one of them selected. An item list starts with the current-item row, an
// upgrade list always has at least the no-upgrade row.

#include "client/ui/game/pvp/pvpitem_local.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/char/chcliattrib.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/account/acctcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmitem.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode { LIST_TITLE = 0, LIST_VIEW = 1 };

constexpr uint32_t LIST_VIEW_STYLES      = 0x20000;
constexpr unsigned LIST_TITLE_TEXT_STYLE = 8;
constexpr unsigned LIST_TEXT_ITEMS       = 394;
constexpr unsigned LIST_TEXT_UPGRADES    = 54505;
constexpr unsigned LIST_TEXT_NONE        = 100298;
constexpr uint32_t LIST_SCROLL_TIMER     = 0;
constexpr float    LIST_SCROLL_SECONDS   = 0.25f;
constexpr int32_t  LIST_NO_SELECTION     = -1;

PvpItemEntryState PvpEntryState (FrameId entry) {
    PvpItemEntryState key = {};
    FrameSendMsg(entry, PVP_ENTRY_MSG_GET_STATE, nullptr, &key);
    return key;
}

// Items: the current-item row, then rows whose requirement is met, by
// index. Upgrades: owned rows and the no-upgrade row before locked ones, by
// the unlock's sort key.
int PvpItemSortAfter (FrameId a, FrameId b) {
    const PvpItemEntryState ka = PvpEntryState(a);
    const PvpItemEntryState kb = PvpEntryState(b);
    if (ka.isUnlock) {
        if (ka.locked != kb.locked)
            return ka.locked > kb.locked;
        const uint32_t sa = ka.code ? ConstItemGetPvpUnlock(ka.code).unlockId : 0;
        const uint32_t sb = kb.code ? ConstItemGetPvpUnlock(kb.code).unlockId : 0;
        return sa != sb ? sa > sb : ka.code > kb.code;
    }
    if (!ka.code || !kb.code)
        return kb.code == 0 && ka.code != 0;
    if (ka.unmet != kb.unmet)
        return ka.unmet > kb.unmet;
    return ka.code > kb.code;
}

class PvpItemList : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = UiCtlPanelProc; }
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code == LIST_SCROLL_TIMER)
            ScrollToSelection();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Rows () const { return CtlViewGetPage(Child(LIST_VIEW)); }
    FrameId Row (int32_t code) const { return code < 0 ? 0 : CtlFrameListGetItemFrameId(Rows(), code); }
    void    Rebuild (const PvpItemListFilter & filter);
    void    SetTitle ();
    void    AddRow (uint32_t code, uint32_t itemId);
    void    Fill ();
    bool    Fits (unsigned index) const;
    void    ApplyCurrentItemRule ();
    void    Select (int32_t code, bool notify);
    void    RefreshRows ();
    void    ScrollToSelection ();
    void    OnRowNotify (const FrameNotifyMsg & row);

    uint32_t m_agent        = 0;
    uint32_t m_pageKind     = PVP_PAGE_KIND_NONE;
    uint32_t m_mask         = 0;
    uint32_t m_itemType     = ITEM_TYPES;
    uint32_t m_visibleRows  = 0;
    uint32_t m_profession   = PVP_PROFESSION_NONE;
    uint32_t m_decodedRows  = 0;
    int32_t  m_selected     = LIST_NO_SELECTION;
    bool     m_isUnlockList = false;
    uint32_t m_equipSlot    = ITEM_EQUIP_SLOTS;
};

void PvpItemList::OnCreate (void * msg) {
    const PvpItemListCreate & create = **(const PvpItemListCreate **) msg;
    m_agent        = create.agent;
    m_mask         = create.mask;
    m_isUnlockList = create.isUnlockList != 0;
    const FrameId title = FrameCreate(m_frameId, 0, LIST_TITLE, CtlTextProc, nullptr, nullptr);
    FrameSetTextStyle(title, LIST_TITLE_TEXT_STYLE);
    const FrameId view = FrameCreate(m_frameId, LIST_VIEW_STYLES, LIST_VIEW, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    CtlFrameListSetSortFunc(Rows(), PvpItemSortAfter);
    FrameRegisterMsg(m_frameId, UI_MSG_ATTRIBS_CHANGED);
    if (m_isUnlockList)
        FrameRegisterMsg(m_frameId, UI_MSG_PVP_ITEM_UNLOCKED);
    else
        for (unsigned msgId : { UI_MSG_ITEM_EQUIPPED, UI_MSG_ITEM_REMOVED_FROM_BAG, UI_MSG_ITEM_UNEQUIPPED })
            FrameRegisterMsg(m_frameId, msgId);
}

void PvpItemList::Rebuild (const PvpItemListFilter & filter) {
    UI_ASSERT_NAMED(filter.equipSlot < ITEM_EQUIP_SLOTS, "msg.slot < ITEM_EQUIP_SLOTS");
    UI_ASSERT_NAMED(filter.profession < CHAR_PROFESSIONS, "msg.profession < CHAR_PROFESSIONS");
    if (filter.equipSlot == m_equipSlot && filter.profession == m_profession && filter.agent == m_agent &&
        (!m_isUnlockList || filter.itemType == m_itemType))
        return;
    m_agent      = filter.agent;
    m_pageKind   = filter.pageKind;
    m_itemType   = filter.itemType;
    m_profession = filter.profession;
    m_equipSlot  = filter.equipSlot;
    SetTitle();
    m_decodedRows = 0;
    m_visibleRows = 0;
    m_selected    = LIST_NO_SELECTION;
    CtlFrameListRemoveAll(Rows());
    if (!m_isUnlockList) {
        const unsigned inventory = GmItemGetAgentInventory(m_agent);
        AddRow(0, inventory ? ItemCliInventoryGetEquipped(inventory, m_equipSlot, nullptr) : 0);
        ApplyCurrentItemRule();
    }
    Fill();
    if (m_isUnlockList && CtlFrameListIsEmpty(Rows()))
        AddRow(0, 0);
    m_visibleRows = 0;
    FrameChildCode code = 0;
    for (FrameId row = CtlFrameListGetRelatedShownItem(Rows(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); row;
         row         = CtlFrameListGetRelatedShownItem(Rows(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        ++m_visibleRows;
    CtlFrameListSort(Rows());
    FrameInvalidateLayout(m_frameId);
}

void PvpItemList::SetTitle () {
    const FrameId title = Child(LIST_TITLE);
    if (!m_isUnlockList) {
        CtlTextSetCodedText(title, TextEncode(LIST_TEXT_ITEMS));
        return;
    }
    const unsigned typeText = GmApiItemTypeTextId(m_itemType, m_mask);
    FrameShow(title, typeText != LIST_TEXT_NONE);
    if (typeText != LIST_TEXT_NONE)
        CtlTextSetCodedText(title, TextEncodeParams(LIST_TEXT_UPGRADES,
                                                    { { TEXT_PARAM_CODED_FIRST, TextEncode(typeText) } }));
}

void PvpItemList::AddRow (uint32_t code, uint32_t itemId) {
    PvpItemEntryCreate create = { m_agent, code, itemId, m_equipSlot, m_isUnlockList };
    CtlFrameListAddItem(Rows(), 0, (FrameChildCode) code, PvpItemListEntryProc, &create);
}

void PvpItemList::Fill () {
    if (!m_isUnlockList && !PvpPageKindIsWeapon(m_pageKind) && m_agent != CharCliAgentGetControlled())
        return;
    const unsigned count = m_isUnlockList ? ITEM_PVP_UNLOCK_COUNT : ITEM_PVP_ITEM_COUNT;
    for (unsigned index = 1; index < count; ++index)
        if (Fits(index))
            AddRow(index, 0);
}

bool PvpItemList::Fits (unsigned index) const {
    if (m_isUnlockList) {
        const ConstItemPvpUnlock & row = ConstItemGetPvpUnlock(index);
        return PvpChapterIsListed(row.value3) && row.word0 && !(row.value2 & 1) && (row.itemFlags & m_mask) &&
               (row.profession == PVP_PROFESSION_NONE || row.profession == m_profession) &&
               PvpUnlockFitsType(m_itemType, row.itemType);
    }
    const ConstItemPvpItem & row = ConstItemGetPvpItem(index);
    return PvpChapterIsListed(row.pageValue) && row.fileId && (row.itemFlags & m_mask) &&
           (row.profession == PVP_PROFESSION_NONE || row.profession == m_profession) &&
           ItemCliGetTypeEquipSlot(row.itemType) == m_equipSlot && PvpPageKindHasType(m_pageKind, row.itemType);
}

// The current-item row shows a PvP item equipped now, and for a hero on the
// armour pages whatever it wears.
void PvpItemList::ApplyCurrentItemRule () {
    if (m_equipSlot >= ITEM_EQUIP_SLOTS || m_pageKind >= PVP_PAGE_KINDS)
        return;
    const bool show = PvpEquippedIsPvp(GmItemGetAgentInventory(m_agent), m_equipSlot) ||
                      (m_agent != CharCliAgentGetControlled() && !PvpPageKindIsWeapon(m_pageKind));
    CtlFrameListShowItem(Rows(), 0, show);
    if (!show && m_selected == 0)
        Select(0, true);
}

void PvpItemList::Select (int32_t code, bool notify) {
    if (code == m_selected && CtlFrameListIsItemShown(Rows(), code))
        return;
    if (const FrameId old = Row(m_selected))
        FrameSendMsg(old, PVP_ENTRY_MSG_HIGHLIGHT, FrameMsgFromValue(0), nullptr);
    if (Row(code) && CtlFrameListIsItemShown(Rows(), code)) {
        FrameSendMsg(Row(code), PVP_ENTRY_MSG_HIGHLIGHT, FrameMsgFromValue(1), nullptr);
    }
    else {
        FrameId        first     = 0;
        FrameChildCode firstCode = 0;
        CtlFrameListGetRelatedShownItem(Rows(), CTL_FRAMELIST_REL_FIRST, 0, &first, &firstCode);
        code   = first ? firstCode : LIST_NO_SELECTION;
        notify = first != 0;
        if (first)
            FrameSendMsg(first, PVP_ENTRY_MSG_HIGHLIGHT, FrameMsgFromValue(1), nullptr);
    }
    m_selected = code;
    if (notify)
        FrameNotify(m_frameId, PVP_LIST_NOTIFY_SELECTED, (uintptr_t) code, nullptr);
}

void PvpItemList::RefreshRows () {
    FrameChildCode code = 0;
    for (FrameId row = CtlFrameListGetRelatedItem(Rows(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); row;
         row         = CtlFrameListGetRelatedItem(Rows(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
        FrameSendMsg(row, PVP_ENTRY_MSG_REFRESH, nullptr, nullptr);
}

void PvpItemList::ScrollToSelection () {
    FrameKillTimer(m_frameId, LIST_SCROLL_TIMER);
    if (!Row(m_selected))
        return;
    const MathRect row  = CtlFrameListGetItemRect(Rows(), m_selected);
    const MathRect page = FrameGetWindowRect(Rows());
    CtlViewScrollToRect(Child(LIST_VIEW), { row.x0 - page.x0, row.y0 - page.y0, row.x1 - page.x0, row.y1 - page.y0 });
}

void PvpItemList::OnRowNotify (const FrameNotifyMsg & row) {
    switch (row.notifyId) {
        case PVP_ENTRY_NOTIFY_CLICK:
            Select((int32_t) row.value, true);
            break;
        case PVP_ENTRY_NOTIFY_DECODED:
            if (++m_decodedRows >= m_visibleRows) {
                m_decodedRows = 0;
                FrameKillTimer(m_frameId, LIST_SCROLL_TIMER);
                FrameSetTimer(m_frameId, LIST_SCROLL_TIMER, LIST_SCROLL_SECONDS);
            }
            break;
        case PVP_ENTRY_NOTIFY_AGENT:
            if (row.param)
                *(uint32_t *) row.param = m_agent;
            break;
    }
}

void PvpItemList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode == LIST_VIEW && notify.notifyId == CTL_FRAMELIST_NOTIFY_ITEM)
        OnRowNotify(*(const FrameNotifyMsg *) notify.value);
}

void PvpItemList::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    if (FrameIsShown(Child(LIST_TITLE))) {
        FramePlaceInMargins(Child(LIST_TITLE), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &rect,
                            nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &rect);
    }
    FramePlaceInMargins(Child(LIST_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &rect, nullptr);
}

bool PvpItemList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case PVP_LIST_MSG_GET_SELECTION:
            *(int32_t *) reply = m_selected;
            break;
        case PVP_LIST_MSG_HAS_ROWS:
            *(int32_t *) reply = !CtlFrameListIsEmpty(Rows());
            break;
        case PVP_LIST_MSG_SELECT:
            Select((int32_t) FrameMsgValue(msg), false);
            break;
        case PVP_LIST_MSG_FILTER:
            Rebuild(*(const PvpItemListFilter *) msg);
            break;
        case PVP_LIST_MSG_REFRESH:
            RefreshRows();
            break;
        case UI_MSG_ATTRIBS_CHANGED:
            if (!m_isUnlockList) {
                RefreshRows();
                CtlFrameListSort(Rows());
            }
            return false;
        case UI_MSG_PVP_ITEM_UNLOCKED:
            CtlFrameListSort(Rows());
            return false;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_REMOVED_FROM_BAG:
        case UI_MSG_ITEM_UNEQUIPPED:
            ApplyCurrentItemRule();
            return false;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int PvpItemListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PvpItemList>(hdr, msg, reply);
}
