// The item customize page and its entry. The entry tells the page whether
// the shown item can be customized for the price now; Customize also stays
// closed while a request is pending.

#include "client/ui/game/vendor/vncustomize.h"

#include "client/char/chclireq.h"
#include "client/item/itcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/vendor/vnbagselect.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnitem.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vnplayerinventory.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t VN_CUSTOMIZE_HELP_STYLES    = 0x40000;
constexpr uint32_t VN_CUSTOMIZE_DETAIL_STYLES  = (uint32_t) VN_ITEM_STYLE_DETAIL | FRAME_STYLE_HIDDEN;
constexpr uint32_t VN_CUSTOMIZE_BTN_STYLES     = CTL_BTN_STYLE_NO_CHECK_ELEMENT;
constexpr uint32_t VN_CUSTOMIZE_BTN_ACT_STYLES = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr uint32_t VN_CUSTOMIZE_GOLD_STYLES    = GM_GOLD_STYLE_WARN_CARRIED;
constexpr uint32_t VN_CUSTOMIZE_TEXT_STYLES    = 0x28000;
constexpr int      VN_CUSTOMIZE_TEXT_STYLE     = 2;
constexpr unsigned VN_CUSTOMIZE_TEXT_HELP      = 978;
constexpr unsigned VN_CUSTOMIZE_TEXT_CUSTOMIZE = 977;
constexpr unsigned VN_CUSTOMIZE_TEXT_EXIT      = 967;
constexpr unsigned VN_CUSTOMIZE_TEXT_DONE      = 979;
constexpr Argb     VN_CUSTOMIZE_COLOR_DONE     = 0xFFA0A0A0;
constexpr Argb     VN_CUSTOMIZE_COLOR          = 0xFFF0F0F0;
const wchar_t      VN_CUSTOMIZE_SOUND[]        = { 0x3879, 0x0102, 0 };

enum : unsigned {
    VN_CUSTOMIZE_ITEM_MSG_SET_PRICE     = FRAME_MSG_EX + 7,      // value: the price
    VN_CUSTOMIZE_ITEM_NOTIFY_AFFORDABLE = FRAME_NOTIFY_EX + 3,  // value: 0/1 (detail form)
};

bool VnIsInscribed (uint32_t itemId) {
    return ItemCliIsDetailed(itemId) && ItemCliHasInscription(itemId);
}

// ---- The customize entry ------------------------------------------------------

class VnCustomizeItem : public VnItem {
public:
    void Refresh (bool firstTime) override;
    void CreateOwn ();
    void SetPrice (uint32_t price);
    void UpdateAffordable ();

private:
    bool     m_affordable = false;
    uint32_t m_price      = 0;
};

void VnCustomizeItem::CreateOwn () {
    if (IsDetail()) {
        FrameCreate(m_frameId, VN_CUSTOMIZE_GOLD_STYLES, VN_CUSTOMIZE_ITEM_CHILD_GOLD, GmGoldProc, nullptr, L"Gold");
        return;
    }
    const FrameId text = FrameCreate(m_frameId, VN_CUSTOMIZE_TEXT_STYLES, VN_CUSTOMIZE_ITEM_CHILD_CUSTOMIZED,
                                     UiCtlTextProc, nullptr, L"TxtCustomized");
    FrameSetTextStyle(text, VN_CUSTOMIZE_TEXT_STYLE);
    CtlTextSetCodedText(text, TextEncode(VN_CUSTOMIZE_TEXT_DONE));
}

void VnCustomizeItem::SetPrice (uint32_t price) {
    m_price = price;
    if (const FrameId gold = FrameGetChild(m_frameId, VN_CUSTOMIZE_ITEM_CHILD_GOLD))
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(price), nullptr);
    // The item came first at the earlier price.
    UpdateAffordable();
}

void VnCustomizeItem::UpdateAffordable () {
    const bool affordable = m_itemId && ItemCliValidate(m_itemId) && ItemCliGetGold() >= m_price &&
                            ItemCliIsPlainItem(m_itemId);
    if (affordable == m_affordable)
        return;
    m_affordable = affordable;
    if (IsDetail())
        FrameNotify(m_frameId, VN_CUSTOMIZE_ITEM_NOTIFY_AFFORDABLE, affordable, nullptr);
}

void VnCustomizeItem::Refresh (bool firstTime) {
    VnItem::Refresh(firstTime);
    const bool inscribed = m_itemId && ItemCliValidate(m_itemId) && VnIsInscribed(m_itemId);
    CtlTextMlSetColor3(FrameGetChild(m_frameId, VN_ITEM_CHILD_NAME),
                       inscribed ? VN_CUSTOMIZE_COLOR_DONE : VN_CUSTOMIZE_COLOR);
    if (const FrameId text = FrameGetChild(m_frameId, VN_CUSTOMIZE_ITEM_CHILD_CUSTOMIZED))
        FrameShow(text, inscribed);
    UpdateAffordable();
}

int VnCustomizeItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            VnCustomizeItem * item = new VnCustomizeItem;
            VnItemAttach(hdr, item);
            FrameRegisterMsg(hdr.frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
            item->CreateOwn();
            item->Create(*(const VnItemInfo * const *) msg);
            FrameSetForm(hdr.frameId, item->IsDetail() ? L"VnCustomize-Item-Detail" : L"VnCustomize-Item");
            return FrameDefProc(hdr, msg, reply);
        }
        case VN_CUSTOMIZE_ITEM_MSG_SET_PRICE:
            static_cast<VnCustomizeItem *>(VnItemGet(hdr))->SetPrice((uint32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
            if (hdr.param && *hdr.param)
                static_cast<VnCustomizeItem *>(VnItemGet(hdr))->UpdateAffordable();
            break;
    }
    int result = VnItemProc(hdr, msg, reply);
    // A cleared entry has nothing to customize.
    if (hdr.msgId == VN_ITEM_MSG_CLEAR && hdr.param && *hdr.param)
        static_cast<VnCustomizeItem *>(VnItemGet(hdr))->UpdateAffordable();
    return result;
}

// ---- The page -----------------------------------------------------------------

class VnCustomize : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    OnSelected (const VnItemInfo * info);
    void    EnableCustomize ();
    void    Customize ();

    VnPagePending m_pending{ CHAR_TRANSACTION_CUSTOMIZE, VN_CUSTOMIZE_CHILD_MSG_BOX, VN_CUSTOMIZE_SOUND };
    uint32_t      m_price          = 0;
    uint32_t      m_selectedItemId = 0;
    bool          m_affordable     = false;
};

void VnCustomize::OnCreate (void * msg) {
    const auto * record = *(const VendorServiceRecord * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->type == CHAR_TRANSACTION_CUSTOMIZE, "service.service == CHAR_TRANSACTION_CUSTOMIZE");
    m_pending.Register(m_frameId);
    m_price = record->word2;
    CtlTextSetCodedText(FrameCreate(m_frameId, VN_CUSTOMIZE_HELP_STYLES, VN_CUSTOMIZE_CHILD_HELP, UiCtlTextProc,
                                    nullptr, L"TxtHelp"),
                        TextEncode(VN_CUSTOMIZE_TEXT_HELP));
    FrameCreate(m_frameId, VN_CUSTOMIZE_DETAIL_STYLES, VN_CUSTOMIZE_CHILD_DETAIL, VnCustomizeItemProc, nullptr,
                L"ItemDetail");
    CtlBtnSetText(FrameCreate(m_frameId, VN_CUSTOMIZE_BTN_ACT_STYLES, VN_CUSTOMIZE_CHILD_CUSTOMIZE, UiCtlBtnProc,
                              nullptr, L"BtnCustomize"),
                  TextEncode(VN_CUSTOMIZE_TEXT_CUSTOMIZE));
    CtlBtnSetText(FrameCreate(m_frameId, VN_CUSTOMIZE_BTN_STYLES, VN_CUSTOMIZE_CHILD_EXIT, UiCtlBtnProc, nullptr,
                              L"BtnExit"),
                  TextEncode(VN_CUSTOMIZE_TEXT_EXIT));
    VnPlayerInventoryParams params = { VN_BAG_SELECT_STYLE_EQUIPPED, VnCustomizeHides, 0, VnCustomizeItemProc };
    FrameCreate(m_frameId, 0, VN_CUSTOMIZE_CHILD_INVENTORY, VnPlayerInventoryProc, &params, L"PlayerInventory");
    FrameSetForm(m_frameId, L"VnCustomize");
}

void VnCustomize::EnableCustomize () {
    FrameEnable(Child(VN_CUSTOMIZE_CHILD_CUSTOMIZE), m_selectedItemId && m_affordable && !m_pending.IsPending());
}

void VnCustomize::OnSelected (const VnItemInfo * info) {
    const FrameId detail = Child(VN_CUSTOMIZE_CHILD_DETAIL);
    if (info && info->itemId) {
        m_selectedItemId = info->itemId;
        FrameSendMsg75(detail, info);
        FrameSendMsg(detail, VN_CUSTOMIZE_ITEM_MSG_SET_PRICE, FrameMsgFromValue(m_price), nullptr);
        FrameShow(detail, true);
    } else {
        FrameSendMsg72NoArg(detail);
        m_selectedItemId = 0;
        FrameShow(detail, false);
    }
    EnableCustomize();
}

void VnCustomize::Customize () {
    if (m_pending.IsPending())
        return;
    m_pending.Sent(CharCliRequestTransaction(CHAR_TRANSACTION_CUSTOMIZE, m_price, 1, &m_selectedItemId, nullptr, 0, 0,
                                             nullptr, nullptr));
    EnableCustomize();
}

void VnCustomize::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_CUSTOMIZE_CHILD_INVENTORY:
            if (note.notifyId == VN_INV_NOTIFY_SELECTED)
                OnSelected((const VnItemInfo *) note.param);
            else if (note.notifyId == VN_INV_NOTIFY_ACTIVATED && note.value == m_selectedItemId)
                FrameSendMsg(Child(VN_CUSTOMIZE_CHILD_CUSTOMIZE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case VN_CUSTOMIZE_CHILD_DETAIL:
            if (note.notifyId == VN_CUSTOMIZE_ITEM_NOTIFY_AFFORDABLE) {
                m_affordable = note.value != 0;
                EnableCustomize();
            }
            break;
        case VN_CUSTOMIZE_CHILD_CUSTOMIZE:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                UI_ASSERT_NAMED(m_selectedItemId, "m_selectedItemId");
                Customize();
            }
            break;
        case VN_CUSTOMIZE_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
    }
}

bool VnCustomize::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg))
        EnableCustomize();
    return false;
}

} // namespace

bool VnCustomizeHides (uint32_t itemId, uintptr_t) {
    if (!ItemCliValidate(itemId) || !(ItemCliGetData(itemId).flags & VN_CUSTOMIZE_ITEM_FLAG))
        return true;
    return !VnIsInscribed(itemId) && !ItemCliIsPlainItem(itemId);
}

int VnCustomizeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnCustomize>(hdr, msg, reply);
}
