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
constexpr unsigned STORE_FRAME_MSG_CLOSE = FRAME_MSG_EX;

} // namespace

void StoreSendToPage (FrameId store, FrameChildCode code, unsigned msgId, void * msg) {
    if (const FrameId page = FrameGetChild(store, code))
        FrameSendMsg(page, msgId, msg, nullptr);
}

void StoreDestroyChild (FrameId parent, FrameChildCode code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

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

    RetryOpen();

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
        case StoreMsgPhoneSubmitted:
            FrameEnable(m_frameId, false);
            OpenWait(STORE_CHILD_PURCHASE_WAIT, STORE_WAIT_STYLE);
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
    const bool    complete = StoreCartReadyForCheckout(m_cart);
    if (!complete) {
        if (state == STORE_STATE_CHECKOUT) {
            if (!m_cart.m_lines.Count()) {
                GoBack();
                if (m_state.GetState() >= STORE_STATE_STORE_START)
                    RefreshNavigation();
            }
            StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, nullptr);
        }
        else if (!catalog) {
            return;
        }
        ClearNext();
        StoreSendToPage(m_frameId, STORE_CHILD_NAV_BAR, STORE_NAV_MSG_CHECKOUT, FrameMsgFromValue(0));
        return;
    }
    if (state == STORE_STATE_CHECKOUT) {
        StoreSendToPage(m_frameId, STORE_CHILD_CHECKOUT, STORE_PAGE_MSG_REFRESH, nullptr);
    }
    else if (catalog) {
        StoreSendToPage(m_frameId, STORE_CHILD_NAV_BAR, STORE_NAV_MSG_CHECKOUT, FrameMsgFromValue(1));
        if (m_accountPhase == STORE_PHASE_LINKED) {
            SetNext(STORE_STATE_CHECKOUT);
        }
        else {
            m_loginReady = 0;
            StoreSendToPage(m_frameId, STORE_CHILD_LINK_EXISTING, STORE_PAGE_MSG_FILL, nullptr);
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
            StoreSendToPage(m_frameId, STORE_CHILD_LINK_EXISTING, STORE_PAGE_MSG_FILL, nullptr);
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

int StoreFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreFrame>(hdr, msg, reply);
}

void StoreFrameClose (FrameId frameId) {
    FrameSendMsg(frameId, STORE_FRAME_MSG_CLOSE, nullptr, nullptr);
}
