// The checkout page: the payment card and billing address forms, the cart's
// lines and the order summary. It keeps the order's subtotal current with
// the shop service, tells the store frame when the order may be sent, fills
// the checkout record, and ends the checkout after ten minutes without a
// change on either form.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t CHECKOUT_CART_STYLES  = 0x1300;
constexpr uint32_t CHECKOUT_FORM_STYLES  = 0x300;
constexpr unsigned CHECKOUT_TEXT_NOTE    = 37711;
constexpr int32_t  CHECKOUT_NOT_READY    = 34;
constexpr unsigned CHECKOUT_ERROR_KIND   = 60;
constexpr uint32_t CHECKOUT_TIMER_PRICES = 0;
constexpr uint32_t CHECKOUT_TIMER_IDLE   = 1;
constexpr float    CHECKOUT_RETRY_SECONDS = 1.0f;
constexpr unsigned CHECKOUT_LINES        = std::min(STORE_CHECKOUT_LINES, NET_SHOP_ITEMS);
// A reply outside the store's limits shows the network client's error of a
// record it cannot hold.
constexpr int32_t  CHECKOUT_BAD_REPLY    = NET_ERROR_SHOP_ITEMS;

class StoreCheckoutPage final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnCreate (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnTimer (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    SetReady (unsigned bits, bool set);
    void    Restart (uint32_t timer, float seconds);
    void    RequestPrices ();
    void    OnSubtotal (const void * data, unsigned bytes);
    void    Fill (StoreCheckoutRecord * record);

    unsigned m_ready = 0;
};

void StoreCheckoutPage::OnCreate (void *) {
    FrameCreate(m_frameId, CHECKOUT_CART_STYLES, STORE_CHECKOUT_CHILD_CART, StoreCartPanelProc, nullptr, nullptr);
    const struct {
        FrameChildCode code;
        FrameProc      proc;
    } forms[] = {
        { STORE_CHECKOUT_CHILD_CARD, StoreCardFormProc },
        { STORE_CHECKOUT_CHILD_ADDRESS, StoreAddressFormProc },
        { STORE_CHECKOUT_CHILD_SUMMARY, StoreSummaryProc },
    };
    for (const auto & form : forms) {
        const FrameId id = FrameCreate(m_frameId, CHECKOUT_FORM_STYLES, form.code, form.proc, nullptr, nullptr);
        FrameSubclass(id, StoreSelectionFrameProc, 0);
    }
    FrameCreate(m_frameId, CHECKOUT_FORM_STYLES, STORE_CHECKOUT_CHILD_TEXT, CtlTextProc,
                (void *) TextEncode(CHECKOUT_TEXT_NOTE), nullptr);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    FrameRegisterMsg(m_frameId, StoreMsgPurchaseDone);
    SetReady(STORE_READY_SUBTOTAL, false);
    FrameSetTimer(m_frameId, CHECKOUT_TIMER_PRICES, 0);
}

void StoreCheckoutPage::SetReady (unsigned bits, bool set) {
    const unsigned ready = set ? m_ready | bits : m_ready & ~bits;
    if (ready == m_ready)
        return;
    m_ready = ready;
    FrameNotify(m_frameId, STORE_CHECKOUT_NOTIFY_READY, m_ready == STORE_READY_ALL, nullptr);
}

void StoreCheckoutPage::Restart (uint32_t timer, float seconds) {
    FrameKillTimer(m_frameId, timer);
    FrameSetTimer(m_frameId, timer, seconds);
}

void StoreCheckoutPage::RequestPrices () {
    const StoreCart * cart = StoreCartGetContext();
    if (!cart)
        return;
    uint32_t codes[CHECKOUT_LINES];
    uint32_t quantities[CHECKOUT_LINES];
    unsigned count      = 0;
    bool     incomplete = false;
    for (const StoreCartLine * line = StoreCartLinesBegin(*cart); line != StoreCartLinesEnd(*cart); ++line) {
        if (!line->quantity) {
            incomplete = true;
            continue;
        }
        if (count == CHECKOUT_LINES)
            continue;
        codes[count]      = StoreEntryGetProductCode(line->entry->id);
        quantities[count] = line->quantity;
        ++count;
    }
    SetReady(STORE_READY_CART, !incomplete);
    if (count) {
        GcApiShopRequestPrices(count, codes, quantities);
        return;
    }
    GcShopPrices none    = {};
    none.totals.words[1] = cart->m_currency;
    FrameSendMsg(Child(STORE_CHECKOUT_CHILD_SUMMARY), STORE_SUMMARY_MSG_SHOW, &none.totals, nullptr);
}

// Replies are checked against the store's limits before anything reads
// them: a bad one shows the error box, as a refused request does.
void StoreCheckoutPage::OnSubtotal (const void * data, unsigned bytes) {
    GcShopPrices reply = {};
    UiErrorRecord error = {};
    if (!data || bytes < sizeof(reply)) {
        LogPrintf(LOG_ERROR, "Store: a subtotal of %u bytes refused", bytes);
        error.code = (uint32_t) CHECKOUT_BAD_REPLY;
    }
    else {
        memcpy(&reply, data, sizeof(reply));
        if (reply.totals.error == CHECKOUT_NOT_READY) {
            SetReady(STORE_READY_SUBTOTAL, false);
            Restart(CHECKOUT_TIMER_PRICES, CHECKOUT_RETRY_SECONDS);
            return;
        }
        error.code    = (uint32_t) reply.totals.error;
        error.subCode = reply.totals.words[0];
        if (!reply.totals.error && (reply.totals.words[1] >= STORE_CURRENCIES || reply.count >= STORE_CARD_OPTIONS)) {
            LogPrintf(LOG_ERROR, "Store: a subtotal of currency %u with %u payment options refused",
                      reply.totals.words[1], reply.count);
            error = { (uint32_t) CHECKOUT_BAD_REPLY };
        }
    }
    if (error.code) {
        StoreDestroyChild(m_frameId, STORE_CHECKOUT_CHILD_ERROR);
        UiErrorBoxCreate(m_frameId, STORE_CHECKOUT_CHILD_ERROR, CHECKOUT_ERROR_KIND, error);
        return;
    }
    SetReady(STORE_READY_SUBTOTAL, true);
    FrameSendMsg(Child(STORE_CHECKOUT_CHILD_SUMMARY), STORE_SUMMARY_MSG_SHOW, &reply.totals, nullptr);
    FrameSendMsg(Child(STORE_CHECKOUT_CHILD_CARD), STORE_CARD_MSG_OPTIONS, &reply, nullptr);
}

void StoreCheckoutPage::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code == NET_EVENT_SHOP_PRICES)
        OnSubtotal(posted.data, posted.bytes);
}

void StoreCheckoutPage::Fill (StoreCheckoutRecord * record) {
    if (const StoreCart * cart = StoreCartGetContext()) {
        for (const StoreCartLine * line = StoreCartLinesBegin(*cart);
             line != StoreCartLinesEnd(*cart) && record->lineCount < STORE_CHECKOUT_LINES; ++line) {
            record->productCodes[record->lineCount] = StoreEntryGetProductCode(line->entry->id);
            record->quantities[record->lineCount]   = line->quantity;
            ++record->lineCount;
        }
    }
    FrameSendMsg(Child(STORE_CHECKOUT_CHILD_CARD), STORE_CHECKOUT_MSG_REFRESH, record, nullptr);
    FrameSendMsg(Child(STORE_CHECKOUT_CHILD_ADDRESS), STORE_CHECKOUT_MSG_FILL, record, nullptr);
    FrameEnable(Child(STORE_CHECKOUT_CHILD_CART), false);
    Restart(CHECKOUT_TIMER_IDLE, STORE_CHECKOUT_TIMEOUT_SECONDS);
}

bool StoreCheckoutPage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case STORE_CHECKOUT_MSG_FILL:
            if (msg)
                Fill((StoreCheckoutRecord *) msg);
            return true;
        case STORE_CHECKOUT_MSG_REFRESH:
            SetReady(STORE_READY_SUBTOTAL, false);
            Restart(CHECKOUT_TIMER_PRICES, CHECKOUT_RETRY_SECONDS);
            return true;
        case StoreMsgPurchaseDone:
            FrameEnable(Child(STORE_CHECKOUT_CHILD_CART), true);
            if (FrameMsgValue(msg)) {
                FrameSendMsg(Child(STORE_CHECKOUT_CHILD_CARD), STORE_CHECKOUT_MSG_FILL, nullptr, nullptr);
                SetReady(STORE_READY_CARD | STORE_READY_CART, false);
            }
            return true;
        default: *result = 0; return false;
    }
}

void StoreCheckoutPage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case STORE_CHECKOUT_CHILD_CARD:
        case STORE_CHECKOUT_CHILD_ADDRESS:
            if (note.notifyId != STORE_CHECKOUT_NOTIFY_READY)
                break;
            SetReady(note.childCode == STORE_CHECKOUT_CHILD_CARD ? STORE_READY_CARD : STORE_READY_ADDRESS,
                     note.value != 0);
            Restart(CHECKOUT_TIMER_IDLE, STORE_CHECKOUT_TIMEOUT_SECONDS);
            break;
        case STORE_CHECKOUT_CHILD_ERROR:
            if (note.notifyId == UI_BOX_NOTIFY_OTHER)
                RequestPrices();
            break;
        default: break;
    }
}

void StoreCheckoutPage::OnTimer (void * msg) {
    const FrameMsgTimer & timer = *(const FrameMsgTimer *) msg;
    if (timer.code == CHECKOUT_TIMER_PRICES)
        RequestPrices();
    else if (timer.code == CHECKOUT_TIMER_IDLE)
        FrameNotify(m_frameId, STORE_CHECKOUT_NOTIFY_TIMEOUT, 0, nullptr);
}

// The two forms side by side at the bottom, then the note, the summary and
// the cart's lines above them.
void StoreCheckoutPage::OnResize (void *) {
    const float line    = FrameGetTextHeight(m_frameId);
    MathRect    margins = StoreLocalRect(m_frameId);
    const float width   = std::max(0.0f, (margins.x1 - margins.x0 - line) / 2);
    float       height  = 0;
    for (FrameChildCode code : { STORE_CHECKOUT_CHILD_CARD, STORE_CHECKOUT_CHILD_ADDRESS }) {
        MathRect           free   = margins;
        MathVec2           dims   = {};
        FrameMarginsParams params = { FrameMarginsParams::WIDTH_GIVEN, width };
        FrameMeasureInMargins(Child(code), FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT, &free, &dims, &params);
        height = std::max(height, dims.y);
    }
    FrameMarginsParams params = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, width, height };
    MathRect           side   = margins;
    FramePlaceInMargins(Child(STORE_CHECKOUT_CHILD_CARD), FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT, &side, &params);
    FramePlaceInMargins(Child(STORE_CHECKOUT_CHILD_ADDRESS), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT
                        | FRAME_PLACE_CONSUME_H, &margins, &params);
    FrameMarginsShrink(line, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(STORE_CHECKOUT_CHILD_TEXT), FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT
                        | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(Child(STORE_CHECKOUT_CHILD_SUMMARY), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT
                        | FRAME_PLACE_CONSUME_W, &margins, nullptr);
    FrameMarginsShrink(line, FRAME_EDGE_RIGHT, &margins);
    FramePlaceInMargins(Child(STORE_CHECKOUT_CHILD_CART), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins,
                        nullptr);
}

} // namespace

int StoreCheckoutProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCheckoutPage>(hdr, msg, reply);
}
