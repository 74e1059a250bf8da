// The unlock-item page's component groups and entries. A group is one item
// of the page's outer list: asking that list to select it clears the other
// group's selection, so one component is selected on the whole page. An
// unlocked component arrives as a new item that takes the old one's place.

#include "client/ui/game/vendor/vnunlockitem.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/charquestui.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliui.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

namespace {

constexpr uint32_t VN_UITEM_HEADER_STYLES = 0x300;
constexpr uint32_t VN_UITEM_LIST_STYLES   = 0x300;
constexpr uint32_t VN_UITEM_TAG_STYLES    = 0x88000 | FRAME_STYLE_HIDDEN;
constexpr unsigned VN_UITEM_TEXT_TAG      = 1076;
constexpr unsigned VN_UITEM_TEXT_NO_PROF  = 61766;
constexpr unsigned VN_UITEM_TIP_OPTIONS   = 95;
constexpr Argb     VN_UITEM_NAME_COLOR    = 0xFFF0F0F0;

// ---- The entry ----------------------------------------------------------------------

class VnUnlockItemEntry : public VnItem {
public:
    void GetShowFlags (unsigned * flags) override;
    void Refresh (bool firstTime) override;
    void SetTooltip () override;

private:
    bool Unlocked () const { return VnUnlockItemKnown(m_itemId) && !VnUnlockItemPrice(m_itemId); }
};

void VnUnlockItemEntry::GetShowFlags (unsigned * flags) {
    VnItem::GetShowFlags(flags);
    if (Unlocked())
        *flags &= ~1u;
}

void VnUnlockItemEntry::Refresh (bool firstTime) {
    if (firstTime) {
        const bool unlocked = Unlocked();
        FrameShow(FrameGetChild(m_frameId, VN_UITEM_ENTRY_CHILD_TAG), unlocked);
        if (unlocked)
            FrameSetForm(m_frameId, IsDetail() ? L"VnUnlockItem-Item-Unlocked-Detail" : L"VnUnlockItem-Item-Unlocked");
        else
            FrameSetForm(m_frameId, IsDetail() ? L"VnUnlockItem-Item-Detail" : L"VnUnlockItem-Item");
    }
    VnItem::Refresh(firstTime);
}

void VnUnlockItemEntry::SetTooltip () {
    const GmTipItemParam tip = { m_itemId, VN_UITEM_TIP_OPTIONS };
    FrameSetTooltip(m_frameId, 0, ItemTipProc, &tip, sizeof(tip));
}

// ---- The group ------------------------------------------------------------------------

class VnUnlockItemGroup : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnMeasure (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return FrameGetChild(m_frameId, VN_UITEM_GROUP_CHILD_LIST); }
    void    Replace (uint32_t oldId, uint32_t newId);
};

void VnUnlockItemGroup::OnCreate (void * msg) {
    const unsigned profession = (unsigned) (uintptr_t) *(void **) msg;
    const FrameId  list = FrameCreate(m_frameId, VN_UITEM_LIST_STYLES, VN_UITEM_GROUP_CHILD_LIST, CtlFrameListSelectProc,
                                      nullptr, nullptr);
    FrameRegisterMsg(m_frameId, UI_MSG_UNLOCK_ITEM_RESULT);
    if (profession == VN_PROFESSION_NONE)
        return;
    const CodedText name   = profession ? VnProfessionName(profession) : TextEncode(VN_UITEM_TEXT_NO_PROF);
    const FrameId   header = FrameCreate(m_frameId, VN_UITEM_HEADER_STYLES, VN_UITEM_GROUP_CHILD_HEADER,
                                         UiCtlGroupHeaderProc, (void *) name, nullptr);
    const bool open = profession == 0 ||
                      profession == CharCliAgentGetPrimaryProfession(CharCliAgentGetControlled());
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(open), nullptr);
    FrameShow(list, open);
}

void VnUnlockItemGroup::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    float                   height  = 0;
    for (FrameChildCode code : { VN_UITEM_GROUP_CHILD_HEADER, VN_UITEM_GROUP_CHILD_LIST }) {
        const FrameId child = FrameGetChild(m_frameId, code);
        if (child && FrameIsShown(child))
            height += FrameMeasure(child, { measure.availableWidth, 0 }).y;
    }
    *measure.answer = { measure.availableWidth, height };
}

// The header on top, the list under it.
void VnUnlockItemGroup::OnResize (void * msg) {
    const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       rect = { 0, 0, size.x, size.y };
    for (FrameChildCode code : { VN_UITEM_GROUP_CHILD_HEADER, VN_UITEM_GROUP_CHILD_LIST }) {
        if (const FrameId child = FrameGetChild(m_frameId, code))
            FramePlaceInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &rect, nullptr);
    }
}

void VnUnlockItemGroup::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == VN_UITEM_GROUP_CHILD_HEADER) {
        if (note.notifyId == FRAME_NOTIFY_EX) {
            FrameShow(List(), note.value == 1);
            FrameSizeChanged(m_frameId);
        }
        return;
    }
    if (note.childCode != VN_UITEM_GROUP_CHILD_LIST)
        return;
    switch (note.notifyId) {
        case CTL_FRAMELIST_NOTIFY_SELECT:
            FrameNotify(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
            FrameNotify(m_frameId, VN_UITEM_GROUP_NOTIFY_SELECTED, (uint32_t) note.value, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_DESELECT:
            FrameNotify(m_frameId, VN_UITEM_GROUP_NOTIFY_CLEARED, 0, nullptr);
            break;
        case CTL_FRAMELIST_NOTIFY_ITEM:
            if (((const FrameNotifyMsg *) note.value)->notifyId == VN_ITEM_NOTIFY_DOUBLE_CLICK)
                FrameNotify(m_frameId, VN_UITEM_GROUP_NOTIFY_TAKE, 0, nullptr);
            break;
    }
}

void VnUnlockItemGroup::Replace (uint32_t oldId, uint32_t newId) {
    const FrameId        list = List();
    const FrameChildCode old  = (FrameChildCode) oldId;
    FrameChildCode       neighbour = 0;
    unsigned             relation  = CTL_FRAMELIST_REL_NEXT;
    if (!CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_PREV, old, nullptr, &neighbour)) {
        relation = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, old, nullptr, &neighbour)
                       ? CTL_FRAMELIST_REL_PREV
                       : CTL_FRAMELIST_REL_LAST;
    }
    const CtlFrameListSelection selection = CtlFrameListGetSelection(list);
    const bool                  selected  = selection.selected && selection.code == old;
    CtlFrameListRemoveItem(list, old);
    if (!newId)
        return;
    VnItemInfo info = { newId };
    CtlFrameListAddItem(list, 0, (FrameChildCode) newId, VnUnlockItemEntryProc, &info);
    if (relation != CTL_FRAMELIST_REL_LAST)
        CtlFrameListMoveItem(list, (FrameChildCode) newId, relation, neighbour);
    if (selected)
        CtlFrameListSelectItem(list, (FrameChildCode) newId);
}

bool VnUnlockItemGroup::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_UITEM_GROUP_MSG_CLEAR:
            CtlFrameListClearSelection(List());
            break;
        case VN_UITEM_GROUP_MSG_ADD: {
            VnItemInfo info = *(const VnItemInfo *) msg;
            CtlFrameListAddItem(List(), 0, (FrameChildCode) info.itemId, VnUnlockItemEntryProc, &info);
            FrameSizeChanged(m_frameId);
        } break;
        case VN_UITEM_GROUP_MSG_SELECTED: {
            UI_ASSERT_NAMED(reply, "itemId");
            const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
            *(uint32_t *) reply = selection.selected ? (uint32_t) selection.code : 0;
        } break;
        case UI_MSG_UNLOCK_ITEM_RESULT: {
            const UiMsgUnlockItemResult & unlocked = *(const UiMsgUnlockItemResult *) msg;
            if (unlocked.kind == CHAR_TRANSACTION_UNLOCK_ITEM &&
                CtlFrameListGetItemFrameId(List(), (FrameChildCode) unlocked.a))
                Replace(unlocked.a, unlocked.b);
            return false;
        }
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int VnUnlockItemGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnUnlockItemGroup>(hdr, msg, reply);
}

int VnUnlockItemEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        VnUnlockItemEntry * item = new VnUnlockItemEntry;
        VnItemAttach(hdr, item);
        CtlTextSetCodedText(FrameCreate(hdr.frameId, VN_UITEM_TAG_STYLES, VN_UITEM_ENTRY_CHILD_TAG, UiCtlTextProc,
                                        nullptr, L"TxtTag"),
                            TextEncode(VN_UITEM_TEXT_TAG));
        item->Create(*(const VnItemInfo * const *) msg);
        CtlTextMlSetColor3(FrameGetChild(hdr.frameId, VN_ITEM_CHILD_NAME), VN_UITEM_NAME_COLOR);
        if (!item->m_itemId)
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnUnlockItem-Item-Detail" : L"VnUnlockItem-Item");
        return FrameDefProc(hdr, msg, reply);
    }
    return VnItemProc(hdr, msg, reply);
}

bool VnUnlockItemKnown (uint32_t itemId) {
    return itemId && ItemCliValidate(itemId) && ItemCliIsDetailed(itemId);
}

uint32_t VnUnlockItemPrice (uint32_t itemId) {
    return VnUnlockItemKnown(itemId) ? ItemCliGetVendorValue(itemId) : 0;
}

uint32_t VnUnlockItemKind (uint32_t itemId) {
    if (!VnUnlockItemKnown(itemId) || ItemCliGetData(itemId).type != ITEM_TYPE_UPGRADE)
        return VN_UNLOCK_KIND_NONE;
    const unsigned target = ItemCliGetUpgradeTargetType(itemId);
    switch (target) {
        case 0:
            return VN_UNLOCK_KIND_ITEM_0;
        case 2: case 5: case 12: case 15: case 22: case 24: case 26: case 27: case 32:
        case 35: case 36: case 37: case 38: case 39: case 40: case 41:
            return VN_UNLOCK_KIND_ITEM_1;
    }
    // A server's component may target a type the page cannot price.
    LogPrintf(LOG_ERROR, "Unlock-item: component %u targets item type %u, not priced\n", itemId, target);
    return VN_UNLOCK_KIND_NONE;
}
