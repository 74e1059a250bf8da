// The store's page table, the pages the frame draws itself (buttons, logo,
// top bar, warning) and the page set of a state.

#include "client/ui/store/store.h"
#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storeframe.h"
#include "client/ui/store/storephone.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr float    STORE_PAGE_FADE_SECONDS = 0.25f;
constexpr uint32_t STORE_BTN_BACK          = 0x2000 | 0x20000;
constexpr uint32_t STORE_BTN_FORWARD       = 0x4000 | 0x20000;
constexpr unsigned STORE_LOGO_LAYER        = 1;
constexpr uint32_t STORE_LOGO_ART          = 134737;
constexpr Coord2u  STORE_LOGO_DIMS         = { 512, 128 };
constexpr uint32_t STORE_TOP_BAR_ART       = 200563;
constexpr Coord2u  STORE_TOP_BAR_DIMS      = { 256, 8 };
constexpr unsigned STORE_LOGO_TEXT         = 33141;
constexpr uint32_t STORE_LOGO_TEXT_STYLES  = 0x4300;
constexpr int      STORE_LOGO_TEXT_STYLE   = 7;
constexpr uint32_t STORE_TEXT_EFFECT       = 64;
constexpr uint32_t STORE_LOGO_TEXT_PLACE   = FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER;
constexpr unsigned STORE_WARNING_TEXT      = 40542;

// The forms over "Store-Base" per state; null: none.
const wchar_t * const s_storeStateForms[STORE_STATES] = {
    L"Store-Checkout", nullptr, L"Store-CreateNew", L"Store-CreateNew", L"Store-Link", L"Store-Link",
    L"Store-PhonePay", nullptr, nullptr, nullptr, nullptr,
};

template <unsigned TEXT, uint32_t STYLES>
int StoreButtonRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto * query     = (FrameClassBaseQuery *) msg;
        query->baseProc  = UiCtlBtnProc;
        *query->styles  |= STYLES;
        return 0;
    }
    if (hdr.msgId == FRAME_MSG_CREATED)
        CtlBtnSetText(hdr.frameId, TextEncode(TEXT));
    return FrameDefProc(hdr, msg, reply);
}

int StoreWarningProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE) {
        auto * query            = (FrameClassBaseQuery *) msg;
        query->baseProc         = CtlTextProc;
        query->baseCreateParam  = (void *) TextEncode(STORE_WARNING_TEXT);
        return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

int StoreLogoProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId text = FrameCreate(hdr.frameId, STORE_LOGO_TEXT_STYLES, 0, CtlTextProc,
                                             (void *) TextEncode(STORE_LOGO_TEXT), nullptr);
            FrameSetTextStyle(text, STORE_LOGO_TEXT_STYLE);
            CtlTextSetColor(text, 0xFFFFFFFF);
            FrameSendMsg(text, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(STORE_TEXT_EFFECT), nullptr);
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DEFAULT, 0);
            break;
        }
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = StoreLocalRect(hdr.frameId);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, 0), STORE_LOGO_TEXT_PLACE, &margins, nullptr);
            break;
        }
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1u << STORE_LOGO_LAYER)
                UiArtDrawImage(hdr.frameId, paint.frameRect, STORE_LOGO_ART, STORE_LOGO_DIMS, STORE_LOGO_LAYER);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (((const FrameMouseMsg *) msg)->button == 0) {
                FrameNotify(hdr.frameId, CTL_NOTIFY_CLICKED, 0, nullptr);
                StorePlayClick();
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

int StoreTopBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << STORE_LOGO_LAYER)
            UiArtDrawImage(hdr.frameId, paint.frameRect, STORE_TOP_BAR_ART, STORE_TOP_BAR_DIMS, STORE_LOGO_LAYER);
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

const StorePageDef s_storePages[STORE_PAGES] = {
    { L"BtnCancel", StoreButtonRowProc<24, STORE_BTN_BACK>, 0x30, 1, 0, false, false, false },
    { L"BtnNext", StoreButtonRowProc<28, STORE_BTN_FORWARD>, 0x18, 1, 0, false, true, false },
    { L"BtnPrev", StoreButtonRowProc<27, STORE_BTN_BACK>, 0x4D, 1, 0, false, false, false },
    { L"BtnShopPrev", StoreButtonRowProc<27, STORE_BTN_BACK>, 0x600, 1, 0, false, false, false },
    { L"Categories", StoreCategoryTabsProc, 0x680, 2, 0, false, false, false },
    { L"Checkout", StoreCheckoutProc, 0x1, 0, 0, true, false, true },
    { L"CheckoutNext", StoreButtonRowProc<37736, STORE_BTN_FORWARD>, 0x1, 0, 0, false, true, false },
    { L"Confirm", StoreConfirmProc, 0x2, 0, 0, true, false, true },
    { L"CreateLogin", StoreCreateLoginProc, 0x4, 0, 0, true, false, true },
    { L"CreateNew", StoreNewAccountProc, 0x8, 0, 0, true, false, true },
    { L"NewNext", StoreButtonRowProc<28, STORE_BTN_FORWARD>, 0x4, 0, 0, false, true, false },
    { L"LinkExisting", StoreLinkProc, 0x30, -1, 0, true, false, true },
    { L"LoginNext", StoreButtonRowProc<28, STORE_BTN_FORWARD>, 0x20, 1, 0, false, true, false },
    { L"Logo", StoreLogoProc, 0xFFFFFEFF, 5, 0, false, false, false },
    { L"PhonePayment", StorePhonePageProc, 0x40, 1, 0, true, false, false },
    { L"Promo", StorePromoProc, 0x80, 2, 0, true, false, true },
    { L"NavBar", StoreNavBarProc, 0x780, 4, 0, false, false, false },
    { L"StartPage", StoreStartPageProc, 0x100, 1, 0, true, false, false },
    { L"Store", StoreCataloguePageProc, 0x600, 0, 0, false, false, false },
    { L"TopBar", StoreTopBarProc, 0x780, -1, 0, false, false, false },
    { L"Warning", StoreWarningProc, 0x641, 0, 0, false, false, false },
};

void StoreFrame::ApplyState () {
    const int32_t state = m_state.GetState();
    UI_ASSERT_NAMED(m_state.ValidateState(state), "m_state.ValidateState(state)");
    ChooseScene();
    ApplyPages(state);
    if (state == STORE_STATE_LINK || state == STORE_STATE_LOGIN)
        FrameBroadcastMsg(StoreMsgLinkPageShown, nullptr, nullptr);
    FrameSetForm(m_frameId, L"Store-Base");
    if (s_storeStateForms[state])
        FrameSetForm(m_frameId, s_storeStateForms[state]);
    FrameInvalidate(m_frameId);
}

void StoreFrame::ApplyPages (int32_t state) {
    const bool hasNext = m_state.GetNextState() != -1;
    for (unsigned code = 0; code < STORE_PAGES; ++code) {
        const StorePageDef & row  = s_storePages[code];
        FrameId              page = FrameGetChild(m_frameId, (FrameChildCode) code);
        if (!(row.stateMask >> state & 1)) {
            if (page) {
                FrameFadeOpacity(page, 1, 0, STORE_PAGE_FADE_SECONDS, 0);
                FrameEnable(page, false);
            }
            continue;
        }
        if (!page) {
            page = FrameCreate(m_frameId, row.styles, (FrameChildCode) code, row.proc, nullptr, row.name);
            FrameSetLayer(page, row.layer);
            FrameFadeOpacity(page, 0, 1, STORE_PAGE_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
            if (row.decorator)
                FrameSubclass(page, StoreSelectionFrameProc, 0);
        }
        else {
            FrameFadeOpacity(page, 0, 1, STORE_PAGE_FADE_SECONDS, 0);
        }
        if (row.takeFocus && !FrameIsAncestor(page, FrameGetFocus()))
            FrameSetFocus(page);
        FrameEnable(page, !row.needsNext || hasNext);
    }
}
