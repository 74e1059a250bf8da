// The phone payment page and its option tiles. The page asks for the
// chosen option's payment details with the wait dialog up, then flies that
// option's form in from below; the tiles, shown only for an entry offered
// for direct purchase, choose the option.

#include "client/ui/store/storephone.h"
#include "client/ui/store/storecart.h"
#include "client/ui/store/storeframe.h"
#include "client/ui/store/storeui.h"
#include "client/ui/store/storecheckout.h"

#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

constexpr unsigned PHONE_FIRST_PRODUCT   = 78;
constexpr float    PHONE_SMOOTH_START    = 1.0f;
constexpr float    PHONE_SMOOTH          = 0.25f;
constexpr float    PHONE_TILE_DROP       = 100;
constexpr float    PHONE_FORM_DROP       = 1500;
constexpr float    PHONE_TILE_EDGE       = 10;
constexpr float    PHONE_TILE_X[STORE_PHONE_OPTIONS] = { 0.33f, 0.66f };
constexpr MathVec2 PHONE_FORM_SIZE       = { 575, 406 };
constexpr uint32_t PHONE_WAIT_STYLES     = 0x30;
constexpr unsigned PHONE_TEXT_WAIT       = 41250;
constexpr float    PHONE_TILE_ART        = 128;
constexpr uint32_t PHONE_TILE_ARTS[STORE_PHONE_OPTIONS]  = { 200644, 200645 };
constexpr unsigned PHONE_TILE_TEXTS[STORE_PHONE_OPTIONS] = { 71949, 71950 };
constexpr uint32_t PHONE_TILE_STYLES     = 0x300;
// A reply outside the store's limits shows the error of a catalogue the
// store cannot hold, as the frame's other replies do.
constexpr int32_t  PHONE_ERROR_BAD_REPLY = NET_ERROR_SHOP_ITEMS;

enum : FrameChildCode {
    TILE_PICTURE = 0,
    TILE_NAME    = 1,
    TILE_PRICE   = 2,
};

// The selection frame goes round the tile of the chosen option only: the
// tile asks its page.
int StorePhoneTileSelectionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT) {
        uint32_t chosen = 0;
        FrameNotify(hdr.frameId, STORE_PHONE_TILE_NOTIFY_QUERY, 0, &chosen);
        if (!chosen)
            return FrameDefProc(hdr, msg, reply);
    }
    return StoreSelectionFrameProc(hdr, msg, reply);
}

class StorePhoneTile final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const unsigned option = (unsigned) (uintptr_t) *(void **) msg;
        StoreFormCreateImage(m_frameId, TILE_PICTURE, PHONE_TILE_STYLES, PHONE_TILE_ARTS[option],
                             { PHONE_TILE_ART, PHONE_TILE_ART }, { 1, 1 });
        FrameCreate(m_frameId, PHONE_TILE_STYLES, TILE_NAME, CtlTextProc,
                    (void *) TextEncode(PHONE_TILE_TEXTS[option]), nullptr);
        const StorePriceBox none = {};
        FrameCreate(m_frameId, PHONE_TILE_STYLES, TILE_PRICE, StorePriceTextProc, (void *) &none, nullptr);
        FrameSubclass(m_frameId, StoreHoverFrameProc, 0);
        FrameSubclass(m_frameId, StorePhoneTileSelectionProc, 0);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_PHONE_TILE_MSG_PRICE || !msg)
            return false;
        *result = 1;
        FrameSendMsg(Child(TILE_PRICE), STORE_PRICE_MSG_SET, msg, nullptr);
        return true;
    }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button != 0)
            return;
        FrameNotify(m_frameId, STORE_PHONE_TILE_NOTIFY_CHOSEN, 0, nullptr);
        StorePlayClick();
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        for (FrameChildCode code : { TILE_PICTURE, TILE_NAME, TILE_PRICE })
            FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins,
                                nullptr);
    }
    void OnMeasure (void * msg) override {
        const float text = FrameGetTextHeight(m_frameId);
        *((FrameMsgMeasure *) msg)->answer = { PHONE_TILE_ART, PHONE_TILE_ART + 1.5f * text
                                               + FrameGetPreferredSize(Child(TILE_NAME)).y
                                               + FrameGetPreferredSize(Child(TILE_PRICE)).y };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

class StorePhonePage final : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    // The store frame enables its pages as a state applies: a request still
    // out keeps this one off.
    void OnEnable (void * msg) override {
        if (FrameMsgValue(msg) && Child(STORE_PHONE_WAIT))
            FrameEnable(m_frameId, false);
    }
    void OnPreRender (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    MathVec2 Screen () const {
        const MathRect rect = StoreLocalRect(m_frameId);
        return { rect.x1, rect.y1 };
    }
    MathVec2 TileSize (unsigned option) const { return FrameGetPreferredSize(Child(STORE_PHONE_TILE_FIRST + option)); }
    void     ResetSprings ();
    void     SetEntry ();
    void     Choose (unsigned option);
    void     OnDetails (const FrameMsgPostedEvent & posted);
    void     Confirm (FrameChildCode form, const wchar_t code[]);

    SmoothVec2 m_springs[STORE_PHONE_OPTIONS * 2];  // by child code: the tiles, then the forms
    uint32_t   m_currentItem = PHONE_FIRST_PRODUCT;
    unsigned   m_chosen      = STORE_PHONE_NO_OPTION;
};

void StorePhonePage::OnCreate (void *) {
    for (unsigned option = 0; option < STORE_PHONE_OPTIONS; ++option) {
        FrameCreate(m_frameId, 0, STORE_PHONE_TILE_FIRST + (FrameChildCode) option, StorePhoneTileProc,
                    (void *) (uintptr_t) option, nullptr);
        const FrameId form = FrameCreate(m_frameId, 0, STORE_PHONE_FORM_FIRST + (FrameChildCode) option,
                                         StorePhoneFormProc, (void *) (uintptr_t) option, nullptr);
        FrameShow(form, false);
    }
    for (SmoothVec2 & spring : m_springs)
        spring.smoothTime = PHONE_SMOOTH_START;
    FrameSetMouseFlags(m_frameId, 0, FRAME_MOUSE_DEFAULT);
    FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
    FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED_EVENT);
    FrameRegisterMsg(m_frameId, StoreMsgBuyNow);
    ResetSprings();
    m_currentItem = StoreCartGetCurrentProduct(*StoreCartGetContext());
    SetEntry();
}

// The tiles below the screen, heading for its middle row; the forms above it.
void StorePhonePage::ResetSprings () {
    const MathVec2 screen = Screen();
    for (unsigned option = 0; option < STORE_PHONE_OPTIONS; ++option) {
        const MathVec2 tile = TileSize(option);
        SmoothVec2 &   t    = m_springs[STORE_PHONE_TILE_FIRST + option];
        t.smoothTime = PHONE_SMOOTH;
        t.value      = { PHONE_TILE_X[option] * screen.x - tile.x / 2, -PHONE_TILE_DROP - tile.y };
        t.target     = { PHONE_TILE_X[option] * screen.x - tile.x / 2, (screen.y - tile.y) / 2 };
        t.velocity   = {};
        SmoothVec2 & f = m_springs[STORE_PHONE_FORM_FIRST + option];
        f.smoothTime = PHONE_SMOOTH;
        f.value = f.target = { (screen.x - PHONE_FORM_SIZE.x) / 2, screen.y };
        f.velocity = {};
    }
}

// No entry is offered for direct purchase: option 1 is chosen at once.
void StorePhonePage::SetEntry () {
    StoreCart &    cart   = *StoreCartGetContext();
    const bool     direct = StoreEntryHasDirectPurchase(StoreCartGetCurrentEntry(cart));
    m_chosen              = STORE_PHONE_NO_OPTION;
    ResetSprings();
    if (!direct)
        Choose(1);
    for (unsigned option = 0; option < STORE_PHONE_OPTIONS; ++option)
        FrameShow(Child(STORE_PHONE_TILE_FIRST + option), direct);
    m_currentItem = StoreCartGetCurrentProduct(cart);
    StorePriceBox boxes[STORE_PHONE_OPTIONS] = {};
    StoreCartGetPhonePriceA(cart, boxes[0].prices);
    StoreCartGetPhonePriceB(cart, boxes[1].prices);
    for (unsigned option = 0; option < STORE_PHONE_OPTIONS; ++option) {
        boxes[option].currency = cart.m_currency;
        FrameSendMsg(Child(STORE_PHONE_TILE_FIRST + option), STORE_PHONE_TILE_MSG_PRICE, &boxes[option], nullptr);
        FrameSendMsg(Child(STORE_PHONE_FORM_FIRST + option), STORE_PHONE_MSG_PRICE, &boxes[option], nullptr);
    }
}

void StorePhonePage::Choose (unsigned option) {
    if (option == m_chosen)
        return;
    m_chosen = option;
    if (option == STORE_PHONE_NO_OPTION) {
        ResetSprings();
        return;
    }
    GcApiShopPhoneRequest(StoreCartGetCurrentProduct(*StoreCartGetContext()), 1 - option);
    FrameEnable(m_frameId, false);
    StoreDestroyChild(m_frameId, STORE_PHONE_WAIT);
    const FrameId wait = FrameCreate(m_frameId, PHONE_WAIT_STYLES, STORE_PHONE_WAIT, CtlTextProc,
                                     (void *) TextEncode(PHONE_TEXT_WAIT), nullptr);
    FrameSubclass(wait, UiCtlDlgProc, 0);
}

bool StorePhonePage::OnControlMsg (const FrameMsgHdr & hdr, void *, void *, int * result) {
    if (hdr.msgId != StoreMsgBuyNow)
        return false;
    *result = 1;
    SetEntry();
    return true;
}

void StorePhonePage::OnPostedEvent (void * msg) {
    const FrameMsgPostedEvent & posted = *(const FrameMsgPostedEvent *) msg;
    if (posted.code == NET_EVENT_SHOP_PHONE_REQUEST)
        OnDetails(posted);
}

void StorePhonePage::OnDetails (const FrameMsgPostedEvent & posted) {
    if (m_chosen == STORE_PHONE_NO_OPTION) {
        LogPrintf(LOG_ERROR, "Store: a phone reply without a request ignored");
        return;
    }
    StoreDestroyChild(m_frameId, STORE_PHONE_WAIT);
    FrameEnable(m_frameId, true);
    GcShopPhoneResult reply = {};
    if (!posted.data || posted.bytes < sizeof(reply)) {
        LogPrintf(LOG_ERROR, "Store: a phone reply of %u bytes refused", posted.bytes);
        reply.error = PHONE_ERROR_BAD_REPLY;
    }
    else {
        memcpy(&reply, posted.data, sizeof(reply));
        if (!reply.error && reply.word >= STORE_CURRENCIES) {
            LogPrintf(LOG_ERROR, "Store: a phone reply of currency %u refused", reply.word);
            reply.error = PHONE_ERROR_BAD_REPLY;
        }
    }
    if (reply.error) {
        FrameNotify(m_frameId, STORE_PHONE_NOTIFY_ERROR, 0, &reply);
        return;
    }
    const MathVec2 screen = Screen();
    for (unsigned option = 0; option < STORE_PHONE_OPTIONS; ++option)
        m_springs[STORE_PHONE_TILE_FIRST + option].target = { PHONE_TILE_EDGE,
                                                              PHONE_TILE_X[option] * screen.y - TileSize(option).y / 2 };
    SmoothVec2 & spring = m_springs[STORE_PHONE_FORM_FIRST + m_chosen];
    spring.value        = { (screen.x - PHONE_FORM_SIZE.x) / 2, -PHONE_FORM_DROP };
    spring.target       = { (screen.x - PHONE_FORM_SIZE.x) / 2, (screen.y - PHONE_FORM_SIZE.y) / 2 };
    spring.velocity     = {};
    const FrameId form  = Child(STORE_PHONE_FORM_FIRST + m_chosen);
    FrameShow(form, true);
    FrameSendMsg(form, STORE_PHONE_MSG_RESET, nullptr, nullptr);
    FrameSendMsg(form, STORE_PHONE_MSG_DETAILS, &reply, nullptr);
}

void StorePhonePage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode < STORE_PHONE_FORM_FIRST && note.notifyId == STORE_PHONE_TILE_NOTIFY_CHOSEN)
        Choose((unsigned) note.childCode);
    else if (note.childCode < STORE_PHONE_FORM_FIRST && note.notifyId == STORE_PHONE_TILE_NOTIFY_QUERY && note.param)
        *(uint32_t *) note.param = (unsigned) note.childCode == m_chosen;
    else if (note.childCode >= STORE_PHONE_FORM_FIRST && note.childCode < STORE_PHONE_WAIT
             && note.notifyId == STORE_PHONE_NOTIFY_SEND && note.param)
        Confirm(note.childCode, (const wchar_t *) note.param);
}

// Form 0 sends 1 and form 1 sends 0, as the details request does.
void StorePhonePage::Confirm (FrameChildCode form, const wchar_t code[]) {
    UI_ASSERT_NAMED(m_currentItem < STORE_CATALOG_ITEMS, "m_currentItem < NET_SHOP_ITEMS");
    const uint32_t words[3] = { m_currentItem, form == STORE_PHONE_FORM_FIRST ? 1u : 0u, 1 };
    GcApiShopPhoneConfirm(words, code);
}

void StorePhonePage::OnPreRender (void * msg) {
    const float elapsed = ((const FrameMsgPreRender *) msg)->elapsed;
    for (FrameChildCode code = 0; code < (FrameChildCode) std::size(m_springs); ++code) {
        m_springs[code].Update(elapsed);
        const FrameId child = Child(code);
        FrameSetRect(child, m_springs[code].value, code < STORE_PHONE_FORM_FIRST ? TileSize((unsigned) code)
                                                                                 : PHONE_FORM_SIZE);
    }
}

} // namespace

int StorePhoneTileProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StorePhoneTile>(hdr, msg, reply);
}

int StorePhonePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StorePhonePage>(hdr, msg, reply);
}
