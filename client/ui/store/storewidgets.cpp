// The small widgets of the store's pages: the click sound, the price text,
// the store button, the frame decorators, the edit filter and the flying
// entry image.

#include "client/ui/store/storeui.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/handle.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr uint32_t STORE_CLICK_SOUND = 175330;

// Price texts.
constexpr unsigned STORE_TEXT_MONEY     = 33142;
constexpr unsigned STORE_TEXT_MONEY_2   = 34889;
constexpr unsigned STORE_TEXT_MONEY_3   = 34891;
constexpr unsigned STORE_TEXT_PRICE_SEP = 2;
constexpr unsigned STORE_TEXT_SALE      = 78936;

CodedText StoreMoney (unsigned currency, float value) {
    wchar_t number[32];
    swprintf(number, std::size(number), L"%.2f", (double) value);
    if (currency == 2) {
        for (wchar_t & ch : number)
            ch = ch == L'.' ? L',' : ch;
    }
    const unsigned id = currency == 2 ? STORE_TEXT_MONEY_2 : currency == 3 ? STORE_TEXT_MONEY_3 : STORE_TEXT_MONEY;
    return TextEncodeParams(id, { { TEXT_PARAM_LITERAL_FIRST, number } });
}

// The price text.
class StorePriceText final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlTextMlProc; }
    void OnCreate (void * msg) override {
        if (const auto * box = *(const StorePriceBox * const *) msg)
            CtlTextMlSetCodedText(m_frameId, StorePriceFormat(*box));
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_PRICE_MSG_SET)
            return false;
        CtlTextMlSetCodedText(m_frameId, StorePriceFormat(*(const StorePriceBox *) msg));
        *result = 1;
        return true;
    }
};

// The store button.
constexpr unsigned STORE_BUTTON_LOOKS       = 5;
constexpr uint32_t STORE_BUTTON_ARTS[STORE_BUTTON_LOOKS] = { 200610, 200611, 200612, 200613, 200614 };
constexpr Coord2u  STORE_BUTTON_IMAGE       = { 128, 32 };
constexpr Coord2u  STORE_BUTTON_ART_DIMS    = { 128, 128 };
constexpr unsigned STORE_BUTTON_IMAGES      = 3;
constexpr unsigned STORE_BUTTON_LAYER       = 1;
constexpr uint32_t STORE_BUTTON_TAB         = 0x1000;
constexpr uint32_t STORE_BUTTON_BIG         = 0x10000;
constexpr int      STORE_BUTTON_TEXT_STYLE  = 7;
constexpr Argb     STORE_BUTTON_TEXT_HOT    = 0xFFFFFFFF;
constexpr Argb     STORE_BUTTON_TEXT        = 0xFFDCDCDC;
constexpr Argb     STORE_BUTTON_TEXT_OFF    = 0xFF808080;
constexpr Argb     STORE_BUTTON_GREY        = 0x8F8F8F8F;
constexpr float    STORE_GLOW_SMOOTHING     = 0.5f;
constexpr float    STORE_GLOW_HIGH          = 0.9f;
constexpr float    STORE_GLOW_LOW           = 0.1f;

HFrameImageList s_storeButtonLooks[STORE_BUTTON_LOOKS];

unsigned StoreButtonLook (uint32_t styles) {
    if (styles & STORE_BUTTON_TAB)
        return 0;
    if (styles & STORE_BUTTON_BIG)
        return 4;
    if (styles & 0x4000)
        return 2;
    if (styles & 0x2000)
        return 1;
    return styles & 0x8000 ? 3 : 0;
}

class StoreButton final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto   text   = *(const wchar_t * const *) msg;
        const FrameId label = FrameCreate(m_frameId, CTLTEXT_STYLE_CENTER | CTLTEXT_STYLE_VCENTER, 0, CtlTextProc,
                                          (void *) text, nullptr);
        FrameSetMouseFlags(label, 0, FRAME_MOUSE_DEFAULT);
        if (FrameTestStyles(m_frameId, STORE_BUTTON_TAB | STORE_BUTTON_BIG))
            FrameSetTextStyle(label, STORE_BUTTON_TEXT_STYLE);
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DEFAULT, 0);
        Recolour();
    }
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & 1u << STORE_BUTTON_LAYER))
            return;
        const uint32_t styles = FrameTestStyles(m_frameId, 0xFFFFFFFF);
        unsigned       image  = 0;
        if (FrameIsMouseOver(m_frameId))
            image = 1;
        else if (m_latched && (styles & (STORE_BUTTON_TAB | STORE_BUTTON_BIG)))
            image = 2;
        HGrModel model = nullptr;
        FrameDrawImage(m_frameId, paint.frameRect, Look(styles), image, STORE_BUTTON_LAYER, &model);
        if (!FrameIsEnabled(m_frameId))
            GrModelSetColor(model, &STORE_BUTTON_GREY);
        else if (m_glowing)
            GrModelSetAlpha(model, (uint8_t) (m_glow.value * 255));
        HandleClose(model);
    }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button == 0)
            Press();
    }
    void OnMouseHover (void *) override {
        Recolour();
        FrameInvalidate(m_frameId);
    }
    void OnEnable (void *) override {
        Recolour();
        FrameInvalidate(m_frameId);
    }
    void OnPreRender (void * msg) override {
        if (!m_glowing)
            return;
        m_glow.Update(((const FrameMsgPreRender *) msg)->elapsed);
        if (m_glow.target > 0.5f && m_glow.value > STORE_GLOW_HIGH)
            m_glow.target = 0;
        else if (m_glow.target < 0.5f && m_glow.value < STORE_GLOW_LOW)
            m_glow.target = 1;
        FrameInvalidate(m_frameId);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_BUTTON_MSG_PRESS: Press(); return true;
            case STORE_BUTTON_MSG_GLOW:
                m_glowing = FrameMsgValue(msg) != 0;
                m_glow    = { STORE_GLOW_SMOOTHING, 0, 1, 0 };
                FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
                FrameInvalidate(m_frameId);
                return true;
            case STORE_BUTTON_MSG_LATCH:
                m_latched = FrameMsgValue(msg) != 0;
                FrameInvalidate(m_frameId);
                return true;
            default: return false;
        }
    }

    static void ReleaseLooks () {
        for (HFrameImageList & look : s_storeButtonLooks) {
            HandleCloseSafe(look);
            look = nullptr;
        }
    }

private:
    static HFrameImageList Look (uint32_t styles) {
        HFrameImageList & look = s_storeButtonLooks[StoreButtonLook(styles)];
        if (!look)
            look = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, STORE_BUTTON_IMAGE,
                                               STORE_BUTTON_ART_DIMS,
                                               UiArtName(STORE_BUTTON_ARTS[StoreButtonLook(styles)]),
                                               STORE_BUTTON_IMAGES);
        return look;
    }
    void Press () {
        m_latched = true;
        FrameInvalidate(m_frameId);
        FrameNotify(m_frameId, CTL_NOTIFY_CLICKED, 0, nullptr);
        StorePlayClick();
    }
    void Recolour () {
        const Argb colour = !FrameIsEnabled(m_frameId)   ? STORE_BUTTON_TEXT_OFF
                          : FrameIsMouseOver(m_frameId) ? STORE_BUTTON_TEXT_HOT
                                                        : STORE_BUTTON_TEXT;
        CtlTextSetColor(FrameGetChild(m_frameId, 0), colour);
    }

    bool        m_latched = false;
    bool        m_glowing = false;
    SmoothFloat m_glow;
};

// The decorators.
constexpr uint32_t STORE_SELECTION_ARTS[2] = { 200615, 200616 };
constexpr Coord2u  STORE_SELECTION_DIMS    = { 128, 128 };
constexpr MathRect STORE_SELECTION_GROW    = { -13, -16, 11, 26 };
constexpr float    STORE_SELECTION_PADDING = 5;
constexpr uint32_t STORE_HOVER_ART         = 200617;
constexpr Coord2u  STORE_HOVER_DIMS        = { 32, 32 };
constexpr float    STORE_HOVER_GROW        = 4;
constexpr unsigned STORE_SELECTION_LAYER   = 1;
constexpr unsigned STORE_HOVER_LAYER       = 5;

// The flying image.
constexpr float    STORE_FLY_SMOOTHING = 0.25f;
constexpr float    STORE_FLY_DONE      = 0.98f;
constexpr float    STORE_FLY_FADE      = 0.25f;
constexpr unsigned STORE_FLY_LAYER     = 5;

class StoreFlyingImageInst final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_fly = **(const StoreFlyingImage * const *) msg;
        FrameSetMouseFlags(m_frameId, 0, FRAME_MOUSE_DEFAULT);
        FrameRegisterMsg(m_frameId, FRAME_MSG_PRE_RENDER);
        Place();
    }
    void OnPreRender (void * msg) override {
        if (m_done)
            return;
        m_factor.Update(((const FrameMsgPreRender *) msg)->elapsed);
        Place();
        if (m_factor.value > STORE_FLY_DONE) {
            m_done = true;
            FrameFadeOpacity(m_frameId, 1, 0, STORE_FLY_FADE, FRAME_FADE_DESTROY);
        }
    }
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << STORE_FLY_LAYER)
            UiArtDrawImage(m_frameId, paint.frameRect, m_fly.fileId, { 256, 256 }, STORE_FLY_LAYER);
    }

private:
    void Place () {
        const float f = m_factor.value;
        MathVec2    pos, size;
        MathVec2Lerp(&pos, m_fly.startPos, m_fly.endPos, f);
        MathVec2Lerp(&size, m_fly.startSize, m_fly.endSize, f);
        const float turn = 2 * std::numbers::pi_v<float> * f;
        pos.x += std::cos(turn + std::numbers::pi_v<float> / 2) * m_fly.startSize.x / 2;
        pos.y += std::sin(turn) * m_fly.startSize.y / 2;
        FrameSetRect(m_frameId, pos, size);
    }

    StoreFlyingImage m_fly{};
    SmoothFloat      m_factor{ STORE_FLY_SMOOTHING, 0, 1, 0 };
    bool             m_done = false;
};

} // namespace

MathRect StoreLocalRect (FrameId frame) {
    const MathRect client = FrameGetClientRect(frame);
    return { 0, 0, client.x1 - client.x0, client.y1 - client.y0 };
}

void StorePlayClick () {
    UiPlaySound(UiArtName(STORE_CLICK_SOUND), nullptr);
}

CodedText StorePriceFormat (const StorePriceBox & box) {
    if (box.currency == 0) {
        CodedText text = TextAppend(StoreMoney(2, box.prices[2]), STORE_TEXT_PRICE_SEP);
        return TextConcatCoded(text, StoreMoney(3, box.prices[3]));
    }
    // The cart keeps its currency below STORE_CURRENCIES.
    const unsigned  currency = box.currency;
    UI_ASSERT_NAMED(currency < STORE_CURRENCIES, "currency < STORE_CURRENCIES");
    const CodedText sale     = StoreMoney(currency, box.prices[currency]);
    if (!(box.regularPrice > 0))
        return sale;
    return TextEncodeParams(STORE_TEXT_SALE, { { TEXT_PARAM_CODED_FIRST, StoreMoney(currency, box.regularPrice) },
                                               { TEXT_PARAM_CODED_FIRST + 1, sale } });
}

int StorePriceTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StorePriceText>(hdr, msg, reply);
}

int StoreButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        StoreButton::ReleaseLooks();
        return 0;
    }
    return UiCtlInstanceProc<StoreButton>(hdr, msg, reply);
}

int StoreFlyingImageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreFlyingImageInst>(hdr, msg, reply);
}

int StoreSelectionFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_QUERY_INSETS) {
        FrameDefProc(hdr, msg, reply);
        *(MathRect *) reply = { STORE_SELECTION_PADDING, STORE_SELECTION_PADDING, STORE_SELECTION_PADDING,
                                STORE_SELECTION_PADDING };
        return 1;
    }
    if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << STORE_SELECTION_LAYER) {
            const MathRect & r    = paint.frameRect;
            const MathRect   grow = { r.x0 + STORE_SELECTION_GROW.x0, r.y0 + STORE_SELECTION_GROW.y0,
                                      r.x1 + STORE_SELECTION_GROW.x1, r.y1 + STORE_SELECTION_GROW.y1 };
            const uint32_t   art  = STORE_SELECTION_ARTS[FrameGetUserData(hdr.frameId) & 1];
            FrameDrawArtFrame(hdr.frameId, grow, UiArtName(art), STORE_SELECTION_DIMS, UI_ART_TEX_OP,
                              UI_ART_LAYER_FLAGS, STORE_SELECTION_LAYER, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int StoreHoverFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_MOUSE_HOVER) {
        FrameInvalidate(hdr.frameId);
    }
    else if (hdr.msgId == FRAME_MSG_PAINT) {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if ((paint.layerMask & 1u << STORE_HOVER_LAYER) && FrameIsMouseOver(hdr.frameId)) {
            const MathRect & r    = paint.frameRect;
            const MathRect   grow = { r.x0 - STORE_HOVER_GROW, r.y0 - STORE_HOVER_GROW, r.x1 + STORE_HOVER_GROW,
                                      r.y1 + STORE_HOVER_GROW };
            FrameDrawArtFrame(hdr.frameId, grow, UiArtName(STORE_HOVER_ART), STORE_HOVER_DIMS, UI_ART_TEX_OP,
                              UI_ART_LAYER_FLAGS, STORE_HOVER_LAYER, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

int StoreEditFilterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHAR) {
        const uint16_t ch = ((const FrameCharMsg *) msg)->ch;
        if (ch == u'<' || ch == u'>')
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
