// The navigation bar (cart, checkout and close buttons, the cart panel that
// drops down below it) and the category tabs, both shown while the player
// browses the store.

#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/services/mathsmooth.h"

namespace {

enum : FrameChildCode {
    NAV_CHILD_CART     = 0,
    NAV_CHILD_CHECKOUT = 1,
    NAV_CHILD_CLOSE    = 2,
    NAV_CHILD_PANEL    = 3,
    NAV_BUTTONS        = 3,
    STORE_TABS         = 2,
};

constexpr uint32_t NAV_BUTTON_STYLES[NAV_BUTTONS] = { 0x4300, 0x8300, 0x2300 };
constexpr unsigned NAV_BUTTON_TEXTS[NAV_BUTTONS]  = { 32947, 38536, 38551 };
constexpr uint32_t NAV_BUTTON_DISABLED = 0x2;
constexpr int      NAV_PANEL_LAYER     = 2;
constexpr float    NAV_FADE_SECONDS    = 0.25f;
constexpr float    NAV_PANEL_FADE      = 0.125f;
constexpr float    NAV_PANEL_WIDTH     = 375;
constexpr float    NAV_PANEL_INSET     = 10;
constexpr float    NAV_PANEL_TOP       = -61;
constexpr float    NAV_PANEL_HEIGHT    = 370;
constexpr float    NAV_PANEL_SHOWN_AT  = 0.15f;
constexpr float    NAV_HEIGHT          = 32;
constexpr float    NAV_SMOOTHING       = 0.25f;

constexpr unsigned TAB_TEXTS[STORE_TABS]      = { 32943, 32944 };  // by category
constexpr unsigned TAB_CATEGORIES[STORE_TABS] = { 1, 0 };          // tab 0 is the rightmost
constexpr uint32_t TAB_STYLES[STORE_TABS]     = { 0x10000 | 0x300, 0x1000 | 0x300 };
constexpr float    TAB_GAP                    = 50;
constexpr uint32_t TAB_BAR_ART                = 976010;  // the local world's own
constexpr Coord2u  TAB_BAR_ART_DIMS           = { 256, 64 };
constexpr unsigned TAB_BAR_LAYER              = 1;

class StoreNavBar final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        for (FrameChildCode code = 0; code < NAV_BUTTONS; ++code) {
            const uint32_t disabled = code == NAV_CHILD_CHECKOUT ? NAV_BUTTON_DISABLED : 0;
            FrameCreate(m_frameId, NAV_BUTTON_STYLES[code] | disabled, code, StoreButtonProc,
                        (void *) TextEncode(NAV_BUTTON_TEXTS[code]), nullptr);
        }
        const FrameId panel = FrameCreate(m_frameId, 0, NAV_CHILD_PANEL, StoreCartPanelProc, *(void **) msg,
                                          nullptr);
        FrameSetLayer(panel, NAV_PANEL_LAYER);
        FrameFadeOpacity(panel, 0, 0, NAV_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        FrameSetMouseFlags(m_frameId, 0, FRAME_MOUSE_DEFAULT);
        FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
        FrameRegisterMsg(m_frameId, StoreMsgCatalogueReset);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_NAV_MSG_CART_RECT:
                if (reply)
                    *(MathRect *) reply = CartRect();
                return true;
            case STORE_NAV_MSG_CART_CLEARED:
                CtlTextSetText(FrameGetChild(Child(NAV_CHILD_CLOSE), 0), TextEncode(NAV_BUTTON_TEXTS[NAV_CHILD_CLOSE]));
                return true;
            case STORE_NAV_MSG_CHECKOUT:
                FrameSendMsg(Child(NAV_CHILD_CART), STORE_BUTTON_MSG_GLOW, msg, nullptr);
                return true;
            case StoreMsgCatalogueReset:
                m_panel.target = 0;
                FrameSendMsg(Child(NAV_CHILD_CART), STORE_BUTTON_MSG_GLOW, FrameMsgFromValue(0), nullptr);
                return true;
            default: *result = 0; return false;
        }
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case NAV_CHILD_CART:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    m_panel.target = m_panel.target > 0.5f ? 0.0f : 1.0f;
                break;
            case NAV_CHILD_CHECKOUT:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
                break;
            case NAV_CHILD_CLOSE:
                if (note.notifyId == CTL_NOTIFY_CLICKED)
                    FrameNotify(m_frameId, STORE_NAV_NOTIFY_CLOSE, 0, nullptr);
                break;
            case NAV_CHILD_PANEL:
                if (note.notifyId == STORE_PANEL_NOTIFY_CHECKOUT) {
                    FrameNotify(m_frameId, STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
                }
                else if (note.notifyId == STORE_PANEL_NOTIFY_CLOSE) {
                    m_panel.target = 0;
                    FrameInvalidate(Child(NAV_CHILD_CART));
                }
                else if (note.notifyId == STORE_PANEL_NOTIFY_CART) {
                    const bool filled = note.value != 0;
                    FrameSendMsg(Child(NAV_CHILD_CART), STORE_BUTTON_MSG_GLOW, FrameMsgFromValue(filled), nullptr);
                    FrameEnable(Child(NAV_CHILD_CHECKOUT), filled);
                    m_panel.target = filled ? 1.0f : 0.0f;
                }
                break;
            default: break;
        }
    }
    void OnPreRender (void * msg) override {
        m_panel.Update(((const FrameMsgPreRender *) msg)->elapsed);
        const FrameId panel = Child(NAV_CHILD_PANEL);
        if (!panel)
            return;
        const float p     = m_panel.value;
        const float width = StoreLocalRect(m_frameId).x1;
        FrameSetRect(panel, { width - NAV_PANEL_WIDTH - NAV_PANEL_INSET, NAV_PANEL_TOP - NAV_PANEL_HEIGHT * p },
                     { NAV_PANEL_WIDTH, NAV_PANEL_HEIGHT * p });
        // One fade per crossing: a fade restarted every frame would not end.
        const bool show = m_panel.target > 0.5f ? p > NAV_PANEL_SHOWN_AT : !(p < NAV_PANEL_SHOWN_AT);
        if (show != m_panelShown) {
            m_panelShown = show;
            FrameFadeOpacity(panel, show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, NAV_PANEL_FADE, 0);
        }
    }
    void OnResize (void *) override {
        const float half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect    margins = StoreLocalRect(m_frameId);
        for (FrameChildCode code : { NAV_CHILD_CLOSE, NAV_CHILD_CART, NAV_CHILD_CHECKOUT }) {
            FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &margins,
                                nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_RIGHT, &margins);
        }
    }
    void OnMeasure (void * msg) override {
        auto & measure = *(FrameMsgMeasure *) msg;
        float  width   = FrameGetTextHeight(m_frameId);
        for (FrameChildCode code = 0; code < NAV_BUTTONS; ++code)
            width += FrameGetPreferredSize(Child(code)).x;
        *measure.answer = { width, NAV_HEIGHT };
    }

private:
    FrameId Child (FrameChildCode code) const {
        return FrameGetChild(m_frameId, code);
    }
    MathRect CartRect () const {
        const FrameId  cart   = Child(NAV_CHILD_CART);
        const MathRect client = StoreLocalRect(cart);
        const MathVec2 corner = FrameMapPoint(cart, { 0, 0 }, m_frameId);
        return { corner.x, corner.y, corner.x + client.x1, corner.y + client.y1 };
    }

    SmoothFloat m_panel{ NAV_SMOOTHING, 0, 0, 0 };
    bool        m_panelShown = false;
};

class StoreCategoryTabs final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        for (FrameChildCode tab = 0; tab < STORE_TABS; ++tab)
            FrameCreate(m_frameId, TAB_STYLES[tab], tab, StoreButtonProc,
                        (void *) TextEncode(TAB_TEXTS[TAB_CATEGORIES[tab]]), nullptr);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED || note.childCode >= STORE_TABS)
            return;
        StorePlayClick();
        for (FrameChildCode tab = 0; tab < STORE_TABS; ++tab)
            FrameSendMsg(FrameGetChild(m_frameId, tab), STORE_BUTTON_MSG_LATCH,
                         FrameMsgFromValue(tab == note.childCode), nullptr);
        FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(TAB_CATEGORIES[note.childCode]), nullptr);
    }
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << TAB_BAR_LAYER)
            UiArtDrawImage(m_frameId, paint.frameRect, TAB_BAR_ART, TAB_BAR_ART_DIMS, TAB_BAR_LAYER);
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        for (FrameChildCode tab = 0; tab < STORE_TABS; ++tab) {
            FrameMarginsShrink(TAB_GAP, FRAME_EDGE_RIGHT, &margins);
            FramePlaceInMargins(FrameGetChild(m_frameId, tab), FRAME_PLACE_RIGHT | FRAME_PLACE_FILL_V
                                | FRAME_PLACE_CONSUME_W, &margins, nullptr);
        }
    }
};

} // namespace

int StoreNavBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreNavBar>(hdr, msg, reply);
}

int StoreCategoryTabsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCategoryTabs>(hdr, msg, reply);
}
