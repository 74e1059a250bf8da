// The store frame: creation and close, the page messages, the state
// operations, and the open and catalogue replies that bring up the first
// pages.

#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "client/ui/store/storeui.h"

#include "client/lang/langapi.h"
#include "client/net/cli/gcshop.h"
#include "client/ui/dialog/dlgnetcancel.h"
#include "client/ui/uierror.h"
#include "client/ui/uilanguage.h"
#include "engine/dialog/dlgmsg.h"
#include "client/ui/uiroot.h"
#include "engine/frame/frdraw.h"
#include "engine/text/text.h"
#include "engine/sound/snd.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

constexpr uint32_t STORE_STYLE_CLASS     = 0x80;
constexpr float    STORE_FADE_SECONDS    = 0.25f;
constexpr unsigned STORE_TEXT_LANGUAGE   = 40930;
constexpr int32_t  STORE_ERROR_UNLINKED  = 176;
constexpr int32_t  STORE_ERROR_LINK      = 11;
constexpr unsigned STORE_ERROR_KIND_OPEN = 55;
constexpr unsigned STORE_ERROR_KIND_CAT  = 56;
constexpr int      STORE_PHASE_UNLINKED  = 0;
constexpr int      STORE_PHASE_PENDING   = 1;
constexpr int      STORE_PHASE_LINKED    = 2;
// Messages of the navigation bar and the pages.
constexpr unsigned STORE_NAV_MSG_CHECKOUT   = 73;
constexpr unsigned STORE_PAGE_MSG_RESET     = 70;
constexpr unsigned STORE_PAGE_MSG_REFRESH   = 71;
constexpr unsigned STORE_FRAME_MSG_CLOSE    = FRAME_MSG_EX;
constexpr unsigned STORE_NAV_NOTIFY_CHECKOUT = 70;

// Pages are made when a state first shows them: a message to one not made yet
// has nothing to reset or refresh.
void StoreSendToPage (FrameId store, FrameChildCode code, unsigned msgId, uintptr_t value) {
    if (const FrameId page = FrameGetChild(store, code))
        FrameSendMsg(page, msgId, FrameMsgFromValue(value), nullptr);
}

void StoreDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

} // namespace

void StoreFrame::QueryBase (FrameClassBaseQuery * query) {
    *query->styles |= STORE_STYLE_CLASS;
}

void StoreFrame::OnCreate (void * msg) {
    const uint32_t * words = *(const uint32_t * const *) msg;
    UI_ASSERT_NAMED(words, "createParam");
    m_openArg     = words[0];
    m_promoOnOpen = (int) words[2];
    StoreCartSetStoreFlags(&m_cart, words[1]);
    m_backColour.value  = { 1.0f, 0, 0 };
    m_backColour.target = { 1.0f, 0, 0 };
    for (SmoothFloat & weight : m_modelWeights)
        weight.smoothTime = 0.25f;
    StoreBackdropCreate(this);

    for (unsigned msgId : { (unsigned) FRAME_MSG_TICK, (unsigned) FRAME_MSG_TEXT_SCALE, (unsigned) FRAME_MSG_POSTED_EVENT,
                            (unsigned) FRAME_MSG_PRE_RENDER, (unsigned) FRAME_MSG_RENDER, (unsigned) UI_MSG_URL_OPENED })
        FrameRegisterMsg(m_frameId, msgId);
    for (unsigned msgId : { StoreMsgCartAdded, StoreMsgGetContext, StoreMsgGetCategory, StoreMsgEntrySelected,
                            StoreMsgBuyNow, StoreMsgPhoneSubmitted, StoreMsgCartRemoved, StoreMsgCartQuantity,
                            StoreMsgSelectCategory, StoreMsgShowPromo })
        FrameRegisterMsg(m_frameId, msgId);

    StoreDestroyChild(m_frameId, STORE_CHILD_NET_WAIT);
    FrameCreate(m_frameId, 0, STORE_CHILD_NET_WAIT, DlgNetCancelProc, nullptr, nullptr);
    GcApiShopSendValue(m_openArg);

    const int primary = UiLanguageGetPrimary(0);
    unsigned  reason  = 0;
    if (primary >= 0 && !UiLanguageIsAllowed((unsigned) primary, 0, &reason)) {
        UiLanguageResetAlternate();
        if (reason == UI_LANGUAGE_REFUSED_STORE) {
            CodedText name = TextEncode(LangGetNameTextId((unsigned) primary));
            UiMsgBoxCreate(m_frameId, STORE_CHILD_LANGUAGE_BOX,
                           TextEncodeParams(STORE_TEXT_LANGUAGE, { { TEXT_PARAM_CODED_FIRST, name } }), 0, 0);
        }
    }
}

void StoreFrame::OnDestroy () {
    UiLanguageDropAlternates();
    ReleaseBackQuad();
    StoreBackdropRelease(this);
    StoreFileReleaseAll();
    GcApiShopClose();
    SndSetMusicMode(4, STORE_THEME_DEFAULT);
}

void StoreFrame::OnTextScale (void *) {
    StoreCartApplyEdition(&m_cart);
}

bool StoreFrame::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_URL_OPENED: StoreFrameClose(m_frameId); return true;
        case STORE_FRAME_MSG_CLOSE:
            // A second close while fading would tell the game frame twice.
            if (m_closing)
                return true;
            m_closing = true;
            FrameEnable(m_frameId, false);
            FrameFadeOpacity(m_frameId, 1, 0, STORE_FADE_SECONDS, FRAME_FADE_DESTROY);
            FrameNotify(m_frameId, STORE_NOTIFY_CLOSED, 0, nullptr);
            return true;
        case StoreMsgCartAdded:
        case StoreMsgCartRemoved:
        case StoreMsgCartQuantity: RefreshNavigation(); return true;
        case StoreMsgGetContext:
            // Character creation's broadcasts share the id and carry no slot.
            if (reply)
                *(StoreCart **) reply = &m_cart;
            return true;
        case StoreMsgGetCategory: {
            const int32_t currentState = m_state.GetState();
            UI_ASSERT_NAMED(currentState >= STORE_STATE_STORE_START, "currentState >= STORE_STATE_STORE_START");
            UI_ASSERT_NAMED(currentState <= STORE_STATE_STORE_LAST, "currentState <= STORE_STATE_STORE_LAST");
            if (reply)
                *(int *) reply = currentState - STORE_STATE_STORE_START;
            return true;
        }
        case StoreMsgEntrySelected:
            m_selectedEntry = (unsigned) FrameMsgValue(msg);
            ChooseScene();
            return true;
        case StoreMsgSelectCategory: {
            const uintptr_t category = FrameMsgValue(msg);
            if (category > 1) {
                LogPrintf(LOG_ERROR, "Store: category %u ignored", (unsigned) category);
                return true;
            }
            if (m_state.GetState() == STORE_STATE_PROMO) {
                m_state.GoBack();
            }
            if (m_state.SwitchState(STORE_STATE_STORE_START + (int32_t) category))
                ApplyState();
            RefreshNavigation();
            FrameBroadcastMsg(StoreMsgCategoryChanged, FrameMsgFromValue(category), nullptr);
            return true;
        }
        case StoreMsgBuyNow:
            m_directBuy = 1;
            Checkout(STORE_STATE_PHONE_PAYMENT);
            return true;
        case StoreMsgShowPromo:
            m_state.SetState(STORE_STATE_PROMO);
            m_state.SetBackStateOf(STORE_STATE_PROMO, STORE_STATE_START);
            ApplyState();
            return true;
        default:
            *result = 0;
            return false;
    }
}

void StoreFrame::RefreshNavigation () {
    const int32_t state    = m_state.GetState();
    const bool    catalog  = state >= STORE_STATE_START && state <= STORE_STATE_STORE_LAST;
    bool          complete = m_cart.m_lines.Count() != 0;
    for (const StoreCartLine * line = StoreCartLinesBegin(m_cart); line != StoreCartLinesEnd(m_cart); ++line)
        complete = complete && line->quantity;
    if (!complete) {
        if (state == STORE_STATE_CHECKOUT) {
            if (!m_cart.m_lines.Count()) {
                GoBack();
                if (m_state.GetState() >= STORE_STATE_STORE_START)
                    RefreshNavigation();
            }
            StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, 0);
        }
        else if (!catalog) {
            return;
        }
        ClearNext();
        StoreSendToPage(m_frameId, STORE_CHILD_NAV_BAR, STORE_NAV_MSG_CHECKOUT, 0);
        return;
    }
    if (state == STORE_STATE_CHECKOUT) {
        StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, 0);
    }
    else if (catalog) {
        StoreSendToPage(m_frameId, STORE_CHILD_NAV_BAR, STORE_NAV_MSG_CHECKOUT, 1);
        if (m_accountPhase == STORE_PHASE_LINKED) {
            SetNext(STORE_STATE_CHECKOUT);
        }
        else {
            m_loginReady = 0;
            StoreSendToPage(m_frameId, STORE_CHILD_LINK_EXISTING, STORE_PAGE_MSG_RESET, 0);
            SetNext(STORE_STATE_LINK);
        }
    }
}

// Linked accounts go straight to the payment page; the others first link an
// account, whose page starts afresh.
void StoreFrame::Checkout (int32_t linkedTarget) {
    int32_t target = linkedTarget;
    if (m_accountPhase != STORE_PHASE_LINKED) {
        m_loginReady = 0;
        if (m_directBuy)
            StoreSendToPage(m_frameId, STORE_CHILD_LINK_EXISTING, STORE_PAGE_MSG_RESET, 0);
        target = STORE_STATE_LINK;
    }
    SetNext(target);
    m_state.GoNext();
    ApplyState();
}

void StoreFrame::GoBack () {
    m_state.GoBack();
    ApplyState();
    if (m_state.GetState() >= STORE_STATE_STORE_START)
        RefreshNavigation();
}

void StoreFrame::Switch (int32_t state) {
    if (m_state.SwitchState(state))
        ApplyState();
}

void StoreFrame::SetNext (int32_t state) {
    if (m_state.GetNextState() == state)
        return;
    m_state.SetNextState(state);
    ApplyState();
}

void StoreFrame::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code == NET_EVENT_SHOP_RESULT)
        OnShopResult(posted.data, posted.bytes);
    else if (posted.code == NET_EVENT_SHOP_CATALOG)
        OnCatalog(posted.data, posted.bytes);
}

void StoreFrame::OnShopResult (const void * data, unsigned bytes) {
    if (!data || bytes < sizeof(int32_t)) {
        LogPrintf(LOG_ERROR, "Store: a shop result of %u bytes ignored", bytes);
        return;
    }
    int32_t error = 0;
    memcpy(&error, data, sizeof(error));
    StoreDestroyChild(m_frameId, STORE_CHILD_NET_WAIT);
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
    if (bytes >= sizeof(GcShopWordResult)) {
        GcShopWordResult result;
        memcpy(&result, data, sizeof(result));
        record.subCode = result.word;
    }
    FrameEnable(m_frameId, false);
    UiErrorBoxCreate(m_frameId, error == STORE_ERROR_LINK ? STORE_CHILD_LINK_ERROR : STORE_CHILD_OPEN_ERROR,
                     STORE_ERROR_KIND_OPEN, record);
}

void StoreFrame::OnCatalog (const void * data, unsigned bytes) {
    if (!data || bytes < sizeof(GcShopCatalog)) {
        LogPrintf(LOG_ERROR, "Store: a catalogue of %u bytes ignored", bytes);
        return;
    }
    const GcShopCatalog & reply = *(const GcShopCatalog *) data;
    if (reply.error) {
        UiErrorRecord record = {};
        record.code          = (uint32_t) reply.error;
        FrameEnable(m_frameId, false);
        UiErrorBoxCreate(m_frameId, STORE_CHILD_CATALOG_ERROR, STORE_ERROR_KIND_CAT, record);
        return;
    }
    // The cart logs and refuses a catalogue outside its limits.
    if (!StoreCartSetCatalog(&m_cart, reply))
        return;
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

void StoreFrame::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    const int32_t          state = m_state.GetState();
    switch (note.childCode) {
        case STORE_CHILD_BTN_CANCEL:
        case STORE_CHILD_BTN_PREV:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                GoBack();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_BTN_NEXT:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                m_state.GoNext();
                ApplyState();
                StorePlayClick();
            }
            break;
        case STORE_CHILD_BTN_SHOP_PREV:
            if (note.notifyId == CTL_NOTIFY_CLICKED) {
                Switch(STORE_STATE_START);
                StorePlayClick();
            }
            break;
        case STORE_CHILD_CHECKOUT:
            if (state == STORE_STATE_CHECKOUT && note.notifyId == CTL_NOTIFY_CLICKED)
                SetNext(note.value ? STORE_STATES : -1);
            break;
        case STORE_CHILD_NAV_BAR:
            if (note.notifyId == STORE_NAV_NOTIFY_CHECKOUT) {
                m_directBuy = 0;
                Checkout(STORE_STATE_CHECKOUT);
                if (m_state.GetState() == STORE_STATE_CHECKOUT)
                    StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, 0);
            }
            break;
        case STORE_CHILD_LOGO:
        case STORE_CHILD_PROMO:
            if (note.notifyId != CTL_NOTIFY_CLICKED)
                break;
            if (state == STORE_STATE_PROMO)
                GoBack();
            else if (state >= STORE_STATE_STORE_START)
                Switch(STORE_STATE_START);
            break;
        case STORE_CHILD_NET_WAIT:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN2)
                StoreFrameClose(m_frameId);
            break;
        case STORE_CHILD_OPEN_ERROR:
        case STORE_CHILD_CATALOG_ERROR:
        case STORE_CHILD_LINK_ERROR:
            if (note.notifyId != UI_BOX_NOTIFY_ACCEPT)
                break;
            FrameDestroy(note.childId);
            if (note.childCode == STORE_CHILD_LINK_ERROR || (note.childCode == STORE_CHILD_OPEN_ERROR
                                                             && state != STORE_STATE_LINK && state != STORE_STATE_LOGIN))
                FrameEnable(m_frameId, true);
            else
                StoreFrameClose(m_frameId);
            break;
        default:
            break;
    }
}

int StoreFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreFrame>(hdr, msg, reply);
}

void StoreFrameClose (FrameId frameId) {
    FrameSendMsg(frameId, STORE_FRAME_MSG_CLOSE, nullptr, nullptr);
}
