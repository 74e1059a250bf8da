// The store frame's exchange with the shop service: the requests its pages
// lead to, the replies posted back, the pages' notifications and the store's
// dialogs. Replies are copies valid only during the call; every value a
// reply gives is checked before the store acts on it.

#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/mission/mscli.h"
#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t  STORE_ERROR_UNLINKED    = 176;
constexpr int32_t  STORE_ERROR_LINK        = 11;
// A reply outside the store's limits shows the network client's error of a
// catalogue it cannot hold.
constexpr int32_t  STORE_ERROR_BAD_REPLY   = NET_ERROR_SHOP_ITEMS;
constexpr unsigned STORE_ERROR_KIND_OPEN   = 55;
constexpr unsigned STORE_ERROR_KIND_CAT    = 56;
constexpr unsigned STORE_ERROR_KIND_BUY    = 59;
constexpr unsigned STORE_ERROR_KIND_PHONE  = 190;
constexpr unsigned STORE_TEXT_WAIT         = 41250;
constexpr uint32_t STORE_WAIT_STYLE_CREATE = 0x8030;
constexpr uint32_t STORE_CLEAR_STYLE       = 0x254030;
constexpr unsigned STORE_TEXT_CLEAR        = 38537;
constexpr unsigned STORE_TEXT_CLEAR_YES    = 25;
constexpr unsigned STORE_TEXT_CLEAR_NO     = 26;
constexpr uint32_t STORE_TIMEOUT_STYLE     = 0x88030;
constexpr unsigned STORE_TEXT_TIMEOUT      = 41252;
constexpr unsigned STORE_TEXT_TIMEOUT_OK   = 23;
constexpr float    STORE_TIMEOUT_FADE_SECONDS      = 0.25f;
constexpr unsigned STORE_CHECKOUT_TIMEOUT  = 7;
constexpr unsigned STORE_LINK_CHOICE       = 7;
constexpr unsigned STORE_CONFIRM_CONTINUE  = 7;

bool StoreIsClick (const FrameNotifyMsg & note) {
    return note.notifyId == CTL_NOTIFY_CLICKED;
}

// A reply record read field by field: a short one leaves the record zero
// and reports false.
template <class T>
bool StoreReadReply (const void * data, unsigned bytes, T * out) {
    *out = {};
    if (!data || bytes < sizeof(T))
        return false;
    memcpy(out, data, sizeof(T));
    return true;
}

} // namespace

void StoreFrame::OpenWait (FrameChildCode code, uint32_t styles) {
    StoreDestroyChild(m_frameId, code);
    const FrameId wait = FrameCreate(m_frameId, styles, code, CtlTextProc, (void *) TextEncode(STORE_TEXT_WAIT),
                                     nullptr);
    FrameSubclass(wait, UiCtlDlgProc, 0);
}

void StoreFrame::ShowError (FrameChildCode code, unsigned kind, const UiErrorRecord & record) {
    FrameEnable(m_frameId, false);
    StoreDestroyChild(m_frameId, code);
    UiErrorBoxCreate(m_frameId, code, kind, record);
}

void StoreFrame::RetryOpen () {
    StoreDestroyChild(m_frameId, STORE_CHILD_NET_WAIT);
    FrameCreate(m_frameId, 0, STORE_CHILD_NET_WAIT, DlgNetCancelProc, nullptr, nullptr);
    GcApiShopOpen(m_openArg);
}

void StoreFrame::Purchase () {
    FrameEnable(m_frameId, false);
    auto record = std::make_unique<StoreCheckoutRecord>();
    *record     = {};
    StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_FILL, record.get());
    OpenWait(STORE_CHILD_PURCHASE_WAIT, STORE_WAIT_STYLE);

    GcShopPurchase purchase = {};
    purchase.words[0]  = 0;
    purchase.words[1]  = record->cardType;
    purchase.words[2]  = record->issueNumber;
    purchase.words[3]  = record->startMonth;
    purchase.words[4]  = record->startYear;
    purchase.cardNumber = record->cardNumber;
    purchase.cardCode   = record->securityCode;
    const wchar_t * const texts[12] = { record->cardholder, record->address, record->city, record->stateCode,
                                        record->countryCode, record->postalCode, record->expiry, record->region,
                                        record->countryText, record->bank1, record->bank2, record->bank3 };
    std::copy(std::begin(texts), std::end(texts), purchase.texts);
    purchase.count       = std::min<uint32_t>(record->lineCount, std::min(STORE_CHECKOUT_LINES, NET_SHOP_ITEMS));
    purchase.productIds  = record->productCodes;
    purchase.secondWords = record->quantities;
    GcApiShopPurchase(purchase);
    MemZeroSecure(record.get(), sizeof(*record));
}

void StoreFrame::CreateAccount () {
    FrameEnable(m_frameId, false);
    auto record = std::make_unique<StoreAccountRecord>();
    *record     = {};
    StoreSendToPage(m_frameId, STORE_CHILD_CREATE_NEW, STORE_PAGE_MSG_FILL, record.get());
    StoreSendToPage(m_frameId, STORE_CHILD_CREATE_LOGIN, STORE_PAGE_MSG_FILL, record.get());
    OpenWait(STORE_CHILD_ACCOUNT_WAIT, STORE_WAIT_STYLE_CREATE);

    const uint32_t words[5] = { record->birthYear, record->birthMonth, record->birthDay, record->radioChoice,
                                record->checkBox };
    const wchar_t * const texts[16] = { record->loginName, record->password, record->question, record->answer,
                                        record->name1, record->name2, record->address1, record->address2,
                                        record->city, record->stateCode, record->region, record->countryCode,
                                        record->spare, record->postalCode, record->phone, record->email };
    GcApiShopCreateAccount(words, texts);
    MemZeroSecure(record.get(), sizeof(*record));
    m_accountPhase = STORE_PHASE_PENDING;
}

void StoreFrame::Login () {
    FrameEnable(m_frameId, false);
    StoreLoginRecord record = {};
    StoreSendToPage(m_frameId, STORE_CHILD_LINK_EXISTING, STORE_PAGE_MSG_REFRESH, &record);
    OpenWait(STORE_CHILD_ACCOUNT_WAIT, STORE_WAIT_STYLE);
    GcApiShopLogin(record.loginName, record.password);
    MemZeroSecure(&record, sizeof(record));
    m_accountPhase = STORE_PHASE_PENDING;
}

void StoreFrame::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    switch (posted.code) {
        case NET_EVENT_SHOP_RESULT: OnShopResult(posted.data, posted.bytes); break;
        case NET_EVENT_SHOP_CATALOG: OnCatalog(posted.data, posted.bytes); break;
        case NET_EVENT_SHOP_PURCHASE:
        case NET_EVENT_SHOP_PHONE_CONFIRM: OnPurchaseReply(posted.code, posted.data, posted.bytes); break;
        default: break;
    }
}

void StoreFrame::OnShopResult (const void * data, unsigned bytes) {
    int32_t error = 0;
    if (!StoreReadReply(data, bytes, &error)) {
        LogPrintf(LOG_ERROR, "Store: a shop result of %u bytes ignored", bytes);
        return;
    }
    StoreDestroyChild(m_frameId, STORE_CHILD_NET_WAIT);
    StoreDestroyChild(m_frameId, STORE_CHILD_ACCOUNT_WAIT);
    if (!error) {
        GcApiShopRequestCatalog();
        if (m_accountPhase != STORE_PHASE_PENDING)
            m_accountPhase = STORE_PHASE_LINKED;
        return;
    }
    if (error == STORE_ERROR_UNLINKED) {
        GcApiShopRequestCatalogAlt();
        m_accountPhase = STORE_PHASE_UNLINKED;
        return;
    }
    UiErrorRecord record = {};
    record.code          = (uint32_t) error;
    GcShopWordResult result;
    if (StoreReadReply(data, bytes, &result))
        record.subCode = result.word;
    ShowError(error == STORE_ERROR_LINK ? STORE_CHILD_LINK_ERROR : STORE_CHILD_OPEN_ERROR, STORE_ERROR_KIND_OPEN,
              record);
}

void StoreFrame::OnCatalog (const void * data, unsigned bytes) {
    // The record is large; it is not kept past the call.
    auto reply = std::make_unique<GcShopCatalog>();
    UiErrorRecord record = {};
    if (!StoreReadReply(data, bytes, reply.get())) {
        LogPrintf(LOG_ERROR, "Store: a catalogue of %u bytes refused", bytes);
        record.code = (uint32_t) STORE_ERROR_BAD_REPLY;
    }
    else if (reply->error) {
        record.code = (uint32_t) reply->error;
    }
    // The cart logs and refuses a catalogue outside its limits.
    else if (!StoreCartSetCatalog(&m_cart, *reply)) {
        record.code = (uint32_t) STORE_ERROR_BAD_REPLY;
    }
    if (record.code) {
        ShowError(STORE_CHILD_CATALOG_ERROR, STORE_ERROR_KIND_CAT, record);
        return;
    }
    if (m_accountPhase == STORE_PHASE_PENDING) {
        const int32_t target = m_directBuy ? STORE_STATE_PHONE_PAYMENT : STORE_STATE_CHECKOUT;
        Switch(target);
        m_state.SetBackStateOf(target, STORE_STATE_START);
        m_accountPhase = STORE_PHASE_LINKED;
    }
    else {
        Switch(STORE_STATE_START);
    }
    if (m_promoOnOpen == 1) {
        FrameBroadcastMsg(StoreMsgShowPromo, nullptr, nullptr);
        m_promoOnOpen = 0;
    }
    FrameEnable(m_frameId, true);
    RefreshNavigation();
}

void StoreFrame::OnPurchaseReply (unsigned code, const void * data, unsigned bytes) {
    GcShopTotals reply;
    UiErrorRecord record = {};
    if (!StoreReadReply(data, bytes, &reply)) {
        LogPrintf(LOG_ERROR, "Store: a purchase reply of %u bytes refused", bytes);
        record.code = (uint32_t) STORE_ERROR_BAD_REPLY;
    }
    else if (reply.error) {
        record.code    = (uint32_t) reply.error;
        record.subCode = reply.words[0];
    }
    else if (reply.words[1] >= STORE_CURRENCIES) {
        LogPrintf(LOG_ERROR, "Store: a purchase reply of currency %u refused", reply.words[1]);
        record.code = (uint32_t) STORE_ERROR_BAD_REPLY;
    }
    StoreDestroyChild(m_frameId, STORE_CHILD_PURCHASE_WAIT);
    if (record.code) {
        m_purchaseEvent = code;
        ShowError(STORE_CHILD_PURCHASE_ERROR, STORE_ERROR_KIND_BUY, record);
    }
    else {
        Switch(STORE_STATE_CONFIRM);
        SetNext(STORE_STATES);
        StoreSendToPage(m_frameId, STORE_CHILD_CONFIRM, STORE_PAGE_MSG_FILL, &reply);
        StoreCartNotePurchase(&m_cart, reply);
        MissionCliResetChapterMasks();
        FrameEnable(m_frameId, true);
    }
    FrameBroadcastMsg(StoreMsgPurchaseDone, FrameMsgFromValue(record.code ? 0 : 1), nullptr);
}

void StoreFrame::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note  = *(const FrameNotifyMsg *) msg;
    const int32_t          state = m_state.GetState();
    if (note.childCode >= STORE_PAGES) {
        OnDialogNotify(note);
        return;
    }
    switch (note.childCode) {
        case STORE_CHILD_BTN_CANCEL:
        case STORE_CHILD_BTN_PREV:
            if (StoreIsClick(note)) {
                GoBack();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_BTN_NEXT:
            if (StoreIsClick(note)) {
                m_state.GoNext();
                ApplyState();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_BTN_SHOP_PREV:
            if (StoreIsClick(note)) {
                Switch(STORE_STATE_START);
                StorePlayClick();
            }
            break;
        case STORE_CHILD_CHECKOUT:
            if (state != STORE_STATE_CHECKOUT)
                break;
            if (StoreIsClick(note)) {
                SetNext(note.value ? STORE_STATES : -1);
            }
            else if (note.notifyId == STORE_CHECKOUT_TIMEOUT) {
                FrameFadeOpacity(note.childId, 1, 0, STORE_TIMEOUT_FADE_SECONDS, 0);
                const FrameId box = FrameCreate(m_frameId, STORE_TIMEOUT_STYLE, STORE_CHILD_TIMEOUT, UiCharDlgProc,
                                                (void *) TextEncode(STORE_TEXT_TIMEOUT), nullptr);
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_SET_BTN5, (void *) TextEncode(STORE_TEXT_TIMEOUT_OK), nullptr);
            }
            break;
        case STORE_CHILD_CHECKOUT_NEXT:
            if (StoreIsClick(note)) {
                Purchase();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_CONFIRM:
            if (StoreIsClick(note)) {
                StoreFrameClose(m_frameId);
            }
            else if (note.notifyId == STORE_CONFIRM_CONTINUE) {
                StoreCartClear(&m_cart);
                m_state.SetState(STORE_STATE_START);
                ClearNext();
                ApplyState();
                StoreSendToPage(m_frameId, STORE_CHILD_STORE, STORE_PAGE_MSG_FILL, nullptr);
            }
            break;
        case STORE_CHILD_CREATE_LOGIN:
            if (state == STORE_STATE_CREATE_LOGIN && StoreIsClick(note))
                SetNext(note.value ? STORE_STATES : -1);
            break;
        case STORE_CHILD_CREATE_NEW:
            if (state == STORE_STATE_CREATE_NEW && StoreIsClick(note))
                SetNext(note.value ? STORE_STATE_CREATE_LOGIN : -1);
            break;
        case STORE_CHILD_NEW_NEXT:
            if (StoreIsClick(note)) {
                CreateAccount();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_LINK_EXISTING:
            if (note.notifyId == STORE_LINK_CHOICE && !note.value) {
                Switch(STORE_STATE_LINK);
                SetNext(STORE_STATE_CREATE_NEW);
                break;
            }
            if (StoreIsClick(note))
                m_loginReady = (int) note.value;
            else if (note.notifyId != STORE_LINK_CHOICE)
                break;
            Switch(STORE_STATE_LOGIN);
            SetNext(m_loginReady ? STORE_STATES : -1);
            break;
        case STORE_CHILD_LOGIN_NEXT:
            if (StoreIsClick(note)) {
                Login();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_LOGO:
        case STORE_CHILD_PROMO:
            if (!StoreIsClick(note))
                break;
            if (state == STORE_STATE_PROMO)
                GoBack();
            else if (state >= STORE_STATE_STORE_START)
                Switch(STORE_STATE_START);
            break;
        case STORE_CHILD_PHONE_PAYMENT:
            if (StoreIsClick(note)) {
                GoBack();
                GcShopPhoneResult reply;
                UiErrorRecord     record = {};
                if (StoreReadReply(note.param, sizeof(reply), &reply)) {
                    record.code    = (uint32_t) reply.error;
                    record.subCode = reply.word;
                }
                UiErrorBoxCreate(m_frameId, STORE_CHILD_PHONE_ERROR, STORE_ERROR_KIND_PHONE, record);
            }
            break;
        case STORE_CHILD_NAV_BAR:
            if (note.notifyId == STORE_NAV_NOTIFY_CHECKOUT) {
                m_directBuy = 0;
                Checkout(STORE_STATE_CHECKOUT);
                if (m_state.GetState() == STORE_STATE_CHECKOUT)
                    StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, nullptr);
            }
            else if (note.notifyId == STORE_NAV_NOTIFY_CLOSE) {
                if (!m_cart.m_lines.Count()) {
                    StoreFrameClose(m_frameId);
                    break;
                }
                StoreDestroyChild(m_frameId, STORE_CHILD_CLEAR_CART);
                const FrameId box = FrameCreate(m_frameId, STORE_CLEAR_STYLE, STORE_CHILD_CLEAR_CART, UiCharDlgProc,
                                                (void *) TextEncode(STORE_TEXT_CLEAR), nullptr);
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(STORE_TEXT_CLEAR_YES), nullptr);
                FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(STORE_TEXT_CLEAR_NO), nullptr);
            }
            break;
        case STORE_CHILD_STORE:
            if (StoreIsClick(note) && note.param) {
                const FrameId nav  = FrameGetChild(m_frameId, STORE_CHILD_NAV_BAR);
                MathRect      rect = {};
                if (!nav)
                    break;
                FrameSendMsg(nav, STORE_NAV_MSG_CART_RECT, nullptr, &rect);
                const MathVec2 corner = FrameMapPoint(nav, { rect.x0, rect.y0 }, note.childId);
                *(MathRect *) note.param = MathRectFromPosSize(corner, { rect.x1 - rect.x0, rect.y1 - rect.y0 });
            }
            break;
        default:
            break;
    }
}

void StoreFrame::OnDialogNotify (const FrameNotifyMsg & note) {
    const bool accept = note.notifyId == UI_BOX_NOTIFY_ACCEPT;
    const bool retry  = note.notifyId == UI_BOX_NOTIFY_OTHER;
    switch (note.childCode) {
        case STORE_CHILD_CLEAR_CART:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6) {
                StoreCartClear(&m_cart);
                StoreSendToPage(m_frameId, STORE_CHILD_NAV_BAR, STORE_NAV_MSG_CART_CLEARED, nullptr);
            }
            break;
        case STORE_CHILD_NET_WAIT:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN2)
                StoreFrameClose(m_frameId);
            break;
        case STORE_CHILD_TIMEOUT:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN5)
                StoreFrameClose(m_frameId);
            break;
        case STORE_CHILD_OPEN_ERROR: {
            const int32_t state = m_state.GetState();
            if (accept && (state == STORE_STATE_LINK || state == STORE_STATE_LOGIN)) {
                StoreFrameClose(m_frameId);
            }
            else if (accept) {
                FrameEnable(m_frameId, true);
            }
            else if (retry) {
                if (state == STORE_STATE_CREATE_LOGIN)
                    CreateAccount();
                else if (state == STORE_STATE_LINK)
                    RetryOpen();
                else if (state == STORE_STATE_LOGIN)
                    Login();
            }
            break;
        }
        case STORE_CHILD_CATALOG_ERROR:
            if (accept)
                StoreFrameClose(m_frameId);
            else if (retry && m_accountPhase == STORE_PHASE_LINKED)
                GcApiShopRequestCatalog();
            else if (retry)
                GcApiShopRequestCatalogAlt();
            break;
        case STORE_CHILD_PURCHASE_ERROR:
            // A failed phone confirmation retries on the phone form: the
            // checkout page holds no card to send.
            if (accept || (retry && m_purchaseEvent == NET_EVENT_SHOP_PHONE_CONFIRM)) {
                FrameEnable(m_frameId, true);
                if (const FrameId phone = FrameGetChild(m_frameId, STORE_CHILD_PHONE_PAYMENT); phone && retry)
                    FrameEnable(phone, true);
            }
            else if (retry) {
                Purchase();
            }
            break;
        case STORE_CHILD_LINK_ERROR:
            if (accept)
                FrameEnable(m_frameId, true);
            break;
        default:
            break;
    }
}
