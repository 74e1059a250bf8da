// The unlock-item page. The server's list may name items that are no
// upgrade components: they are logged and left out.

#include "client/ui/game/vendor/vnunlockitem.h"

#include "base/rtl/log.h"
#include "client/account/acctcli.h"
#include "client/char/charquestui.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"
#include "client/ui/game/vendor/vnunlock.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr uint32_t VN_UITEM_CHOICE          = 0x0F000000;
constexpr uint32_t VN_UITEM_SUMMARY_STYLES  = ACCOUNT_FEATURES_SUMMARY_STYLE_INCLUDE_UNLOCKS | 0x100;
constexpr uint32_t VN_UITEM_BTN_STYLES      = CTL_BTN_STYLE_NO_CHECK_ELEMENT | 0x100;
constexpr uint32_t VN_UITEM_DETAIL_STYLES   = (uint32_t) VN_ITEM_STYLE_DETAIL | 0x100 | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_UITEM_VIEW_STYLES     = 0x20100;
constexpr uint32_t VN_UITEM_VIEW_PAGE       = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr uint32_t VN_UITEM_POINTS_STYLES   = REWARD_POINTS_STYLE_SHOW_POINTS_AVAIL | 0x100;
constexpr uint32_t VN_UITEM_PRICE_STYLES    = REWARD_POINTS_STYLE_WARN | 0x100 | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_UITEM_TYPE_STYLES     = CTL_BTN_STYLE_RADIO;
constexpr uint32_t VN_UITEM_TYPE_FIRST      = CTL_BTN_STYLE_RADIO | CTL_BTN_STYLE_GROUP;
constexpr unsigned VN_UITEM_TEXT_UNLOCK     = 1072;
constexpr unsigned VN_UITEM_TEXT_EXIT       = 967;
constexpr unsigned VN_UITEM_TEXT_INTRO      = 1073;
constexpr float    VN_UITEM_BELOW_BUTTONS   = 4;
constexpr float    VN_UITEM_LIST_MINIMUM    = 60;
constexpr float    VN_UITEM_SUMMARY_GAP     = 2;
constexpr float    VN_UITEM_DETAIL_GAP      = 8;
constexpr uint32_t VN_UITEM_SOUND           = 144759;
constexpr unsigned VN_UITEM_TYPES           = VN_UITEM_CHILD_TYPE_LAST - VN_UITEM_CHILD_TYPE_FIRST + 1;

// The item type of each button, from the first code on.
constexpr unsigned s_unlockTypes[VN_UITEM_TYPES] = { 0, 27, 2, 15, 5, 26, 32, 35, 36, 12, 22, 40 };

class VnUnlockItem : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId  Groups () const { return CtlViewGetPage(Child(VN_UITEM_CHILD_VIEW)); }
    uint32_t Shown () const { return (uint32_t) FrameQueryMsg74(Child(VN_UITEM_CHILD_DETAIL)); }
    void     ShowDetail (uint32_t itemId);
    void     ClearDetail ();
    void     UpdateUnlock ();
    void     Unlock ();
    void     OnGroup (const FrameNotifyMsg & note);
    void     OnList (const UiMsgCharList & list);

    UiArtName     m_sound{ VN_UITEM_SOUND };
    VnPagePending m_pending{ CHAR_TRANSACTION_UNLOCK_ITEM, VN_UITEM_CHILD_MSG_BOX, m_sound };
};

void VnUnlockItem::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_UNLOCK_ITEM, "CHAR_TRANSACTION_UNLOCK_ITEM == createParam.service");

    const FrameId summary = FrameCreate(m_frameId, VN_UITEM_SUMMARY_STYLES, VN_UITEM_CHILD_SUMMARY,
                                        VnAccountFeaturesSummaryProc, nullptr, nullptr);
    FrameSubclass(summary, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    CtlBtnSetText(FrameCreate(m_frameId, VN_UITEM_BTN_STYLES, VN_UITEM_CHILD_UNLOCK, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_UITEM_TEXT_UNLOCK));
    CtlBtnSetText(FrameCreate(m_frameId, VN_UITEM_BTN_STYLES, VN_UITEM_CHILD_EXIT, UiCtlBtnProc, nullptr, nullptr),
                  TextEncode(VN_UITEM_TEXT_EXIT));
    FrameCreate(m_frameId, VN_UITEM_DETAIL_STYLES, VN_UITEM_CHILD_DETAIL, VnUnlockItemEntryProc, nullptr, nullptr);
    const FrameId view = FrameCreate(m_frameId, VN_UITEM_VIEW_STYLES, VN_UITEM_CHILD_VIEW, UiCtlViewProc, nullptr,
                                     nullptr);
    CtlViewSetPage(view, VN_UITEM_VIEW_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    FrameCreate(m_frameId, VN_UITEM_POINTS_STYLES, VN_UITEM_CHILD_POINTS, VnRewardPointsProc, nullptr, nullptr);
    FrameCreate(m_frameId, VN_UITEM_PRICE_STYLES, VN_UITEM_CHILD_PRICE, VnRewardPointsProc, nullptr, nullptr);
    CtlTextMlSetCodedText(FrameCreate(m_frameId, 0x100, VN_UITEM_CHILD_INTRO, CtlTextMlProc, nullptr, nullptr),
                          TextEncode(VN_UITEM_TEXT_INTRO));
    for (unsigned i = VN_UITEM_TYPES; i-- > 0;) {
        const FrameId button = FrameCreate(m_frameId, i == VN_UITEM_TYPES - 1 ? VN_UITEM_TYPE_FIRST : VN_UITEM_TYPE_STYLES,
                                           (FrameChildCode) (VN_UITEM_CHILD_TYPE_FIRST + i), VnItemTypeButtonProc,
                                           nullptr, nullptr);
        FrameSendMsg(button, VN_ITEM_TYPE_BTN_MSG_SET_TYPE, FrameMsgFromValue(s_unlockTypes[i]), nullptr);
        if (i == 0)
            FrameSendMsg(button, CTL_BTN_MSG_SET_CHECKED, FrameMsgFromValue(1), nullptr);
    }
    UpdateUnlock();
    m_pending.Register(m_frameId);
    for (unsigned msgId : { (unsigned) UI_MSG_ACCOUNT_COUNTER_CHANGED, (unsigned) UI_MSG_CHAR_POINTS_CHANGED,
                            (unsigned) UI_MSG_UNLOCK_ITEM_LIST })
        FrameRegisterMsg(m_frameId, msgId);
}

void VnUnlockItem::ShowDetail (uint32_t itemId) {
    const FrameId  summary = Child(VN_UITEM_CHILD_SUMMARY);
    const FrameId  price   = Child(VN_UITEM_CHILD_PRICE);
    const FrameId  detail  = Child(VN_UITEM_CHILD_DETAIL);
    const uint32_t cost    = VnUnlockItemPrice(itemId);
    const uint32_t kind    = cost ? VnUnlockItemKind(itemId) : VN_UNLOCK_KIND_NONE;
    FrameSendMsg(summary, VN_FEATURES_SUMMARY_MSG_SET_KIND, FrameMsgFromValue(kind), nullptr);
    FrameSendMsg(price, VN_REWARD_POINTS_MSG_SET_KIND, FrameMsgFromValue(kind), nullptr);
    FrameSendMsg(price, VN_REWARD_POINTS_MSG_SET_COST, FrameMsgFromValue(cost), nullptr);
    FrameShow(price, cost != 0);
    const VnItemInfo info = { itemId };
    FrameSendMsg75(detail, &info);
    FrameShow(detail, true);
    FrameInvalidateLayout(m_frameId);
}

void VnUnlockItem::ClearDetail () {
    const FrameId detail = Child(VN_UITEM_CHILD_DETAIL);
    FrameSendMsg(Child(VN_UITEM_CHILD_SUMMARY), VN_FEATURES_SUMMARY_MSG_SET_KIND,
                 FrameMsgFromValue(VN_UNLOCK_KIND_NONE), nullptr);
    FrameSendMsg(Child(VN_UITEM_CHILD_PRICE), VN_REWARD_POINTS_MSG_SET_KIND, FrameMsgFromValue(VN_UNLOCK_KIND_NONE),
                 nullptr);
    FrameShow(Child(VN_UITEM_CHILD_PRICE), false);
    FrameSendMsg72NoArg(detail);
    FrameShow(detail, false);
}

void VnUnlockItem::UpdateUnlock () {
    const uint32_t itemId = Shown();
    int            canPay = 0;
    if (VnUnlockItemPrice(itemId))
        FrameSendMsg(Child(VN_UITEM_CHILD_PRICE), VN_REWARD_POINTS_MSG_CAN_PAY, nullptr, &canPay);
    FrameEnable(Child(VN_UITEM_CHILD_UNLOCK), !m_pending.IsPending() && canPay);
}

void VnUnlockItem::Unlock () {
    UI_ASSERT_NAMED(!m_pending.IsPending(), "!m_transactionPending");
    const CtlFrameListSelection group = CtlFrameListGetSelection(Groups());
    UI_ASSERT_NAMED(group.selected, "haveSelection");
    uint32_t itemId = 0;
    FrameSendMsg(CtlFrameListGetItemFrameId(Groups(), group.code), VN_UITEM_GROUP_MSG_SELECTED, nullptr, &itemId);
    UI_ASSERT_NAMED(itemId, "selectedItemId");
    const uint8_t one = 1;
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_UNLOCK_ITEM, 0, 0, nullptr, nullptr, 0, 1, &itemId, &one));
}

// A group's notification, passed on by the outer list.
void VnUnlockItem::OnGroup (const FrameNotifyMsg & note) {
    switch (note.notifyId) {
        case VN_UITEM_GROUP_NOTIFY_SELECTED:
            ShowDetail((uint32_t) note.value);
            break;
        case VN_UITEM_GROUP_NOTIFY_CLEARED:
            ClearDetail();
            break;
        case VN_UITEM_GROUP_NOTIFY_TAKE:
            FrameSendMsg(Child(VN_UITEM_CHILD_UNLOCK), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
    }
}

void VnUnlockItem::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode >= VN_UITEM_CHILD_TYPE_FIRST && note.childCode <= VN_UITEM_CHILD_TYPE_LAST) {
        if (note.notifyId != CTL_NOTIFY_CHECKED)
            return;
        CtlFrameListRemoveAll(Groups());
        ClearDetail();
        CharCliSendDialogChoice(VN_UITEM_CHOICE | s_unlockTypes[note.childCode - VN_UITEM_CHILD_TYPE_FIRST]);
    } else if (note.childCode == VN_UITEM_CHILD_UNLOCK && note.notifyId == CTL_NOTIFY_CLICKED) {
        Unlock();
    } else if (note.childCode == VN_UITEM_CHILD_EXIT && note.notifyId == CTL_NOTIFY_CLICKED) {
        FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
        return;
    } else if (note.childCode == VN_UITEM_CHILD_VIEW && note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM) {
        OnGroup(*(const FrameNotifyMsg *) note.value);
    } else {
        return;
    }
    UpdateUnlock();
}

void VnUnlockItem::OnList (const UiMsgCharList & list) {
    if (list.kind != CHAR_TRANSACTION_UNLOCK_ITEM)
        return;
    const FrameId groups = Groups();
    CtlFrameListRemoveAll(groups);
    for (unsigned i = 0; i < list.count; ++i) {
        const uint32_t itemId = list.words[i];
        if (!VnUnlockItemKnown(itemId) || ItemCliGetData(itemId).type != ITEM_TYPE_UPGRADE) {
            LogPrintf(LOG_ERROR, "Unlock-item list: item %u is no upgrade component, dropped\n", itemId);
            continue;
        }
        unsigned       profession = VN_PROFESSION_NONE;
        FrameChildCode code       = VN_UITEM_GROUP_TARGETED;
        if (!ItemCliGetUpgradeTargetType(itemId)) {
            profession = ItemCliGetProfession(itemId);
            profession = profession >= VN_PROFESSION_NONE ? 0 : profession;
            code       = (FrameChildCode) profession;
        }
        FrameId group = CtlFrameListGetItemFrameId(groups, code);
        if (!group)
            group = CtlFrameListAddItem(groups, 0, code, VnUnlockItemGroupProc, (void *) (uintptr_t) profession);
        UI_ASSERT_NAMED(group, "itemListFrameId");
        const VnItemInfo info = { itemId };
        FrameSendMsg(group, VN_UITEM_GROUP_MSG_ADD, (void *) &info, nullptr);
    }
}

void VnUnlockItem::OnResize (void * msg) {
    int depleted = 1;
    FrameSendMsg(Child(VN_UITEM_CHILD_SUMMARY), VN_FEATURES_SUMMARY_MSG_DEPLETED, nullptr, &depleted);
    const VnUnlockOptional pieces[] = {
        { VN_UITEM_CHILD_SUMMARY, VN_UITEM_SUMMARY_GAP, !depleted },
        { VN_UITEM_CHILD_DETAIL, VN_UITEM_DETAIL_GAP, Shown() != 0 },
    };
    const VnUnlockPageLayout layout = { VN_UITEM_CHILD_INTRO,     VN_UITEM_CHILD_POINTS, VN_UITEM_CHILD_TYPE_FIRST,
                                        VN_UITEM_CHILD_TYPE_LAST, VN_UITEM_CHILD_UNLOCK, VN_UITEM_CHILD_EXIT,
                                        VN_UITEM_CHILD_PRICE,     VN_UITEM_CHILD_VIEW,   VN_UITEM_BELOW_BUTTONS,
                                        VN_UITEM_LIST_MINIMUM,    pieces,                std::size(pieces) };
    VnUnlockLayOut(m_frameId, ((const FrameMsgRectChanged *) msg)->clientSize, layout);
}

bool VnUnlockItem::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg)) {
        UpdateUnlock();
        return false;
    }
    switch (hdr.msgId) {
        case UI_MSG_UNLOCK_ITEM_LIST:
            OnList(*(const UiMsgCharList *) msg);
            break;
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (FrameMsgValue(msg) == VN_STAT_REWARD_POINTS)
                UpdateUnlock();
            break;
        case UI_MSG_ACCOUNT_COUNTER_CHANGED:
            FrameInvalidateLayout(m_frameId);
            break;
    }
    return false;
}

} // namespace

int VnUnlockItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnUnlockItem>(hdr, msg, reply);
}
