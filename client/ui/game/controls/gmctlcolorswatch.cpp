#include "client/ui/game/controls/gmctlcolorpick_local.h"

#include "client/ui/controls/uictlanimselection.h"
#include "client/ui/controls/uictlinstance.h"
#include "engine/controls/ctlbtn.h"
#include "engine/frame/frinput.h"
#include "engine/services/mathsmooth.h"

namespace {

constexpr float    GM_SWATCH_SPRING_TIME  = 0.075f;
constexpr float    GM_SWATCH_REST_SCALE   = 0.85f;
constexpr float    GM_SWATCH_FULL_SCALE   = 1.0f;
constexpr uint32_t GM_SWATCH_BUTTON_STYLE = CTL_BTN_STYLE_CLICK_ON_DOWN | CTL_BTN_STYLE_NO_CHECK_ELEMENT |
                                            CTL_BTN_STYLE_RADIO;
constexpr FrameChildCode GM_SWATCH_CHILD_RING = 0;
constexpr int      GM_SWATCH_RING_LAYER   = 2;

// Between the swatch and the button: the button draws nothing of its own
// and has no insets.
int GmCtlColorSwatchBaseProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query     = (FrameClassBaseQuery *) msg;
            query->baseProc  = CtlBtnProc;
            *query->styles  |= GM_SWATCH_BUTTON_STYLE;
            return 0;
        }
        case FRAME_MSG_DRAW:
        case FRAME_MSG_QUERY_INSETS:
            return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

class CGmColorSwatch : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = GmCtlColorSwatchBaseProc; }

    void OnCreate (void * msg) override;
    void OnTick (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    const HFrameImageList * m_sheet    = nullptr;
    unsigned                m_image    = 0;
    const HFrameImageList * m_swatches = nullptr;
    bool                    m_noColor  = false;
    SmoothFloat             m_scale    = { GM_SWATCH_SPRING_TIME, GM_SWATCH_REST_SCALE, GM_SWATCH_REST_SCALE, 0 };
};

void CGmColorSwatch::OnCreate (void * msg) {
    m_image = (unsigned) (uintptr_t) *(void **) msg;
    const FrameId ring = FrameCreate(m_frameId, FRAME_STYLE_HIDDEN, GM_SWATCH_CHILD_RING, UiCtlAnimSelectionProc,
                                     nullptr, nullptr);
    FrameSetLayer(ring, GM_SWATCH_RING_LAYER);
    FrameSetMouseFlags(ring, 0, (uint32_t) -1);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TICK);
}

// Every tick, moving or not: the spring's target is chosen while drawing.
void CGmColorSwatch::OnTick (void * msg) {
    m_scale.Update(((const FrameMsgUpdate *) msg)->smoothed);
    FrameInvalidate(m_frameId);
}

void CGmColorSwatch::OnNcDraw (void * msg) {
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 0x1))
        return;
    const bool chosen = CtlBtnIsChecked(m_frameId) || CtlBtnIsPushed(m_frameId);
    const bool lifted = chosen || FrameIsMouseOver(m_frameId) || FrameHasFocus(m_frameId);
    FrameShow(FrameGetChild(m_frameId, GM_SWATCH_CHILD_RING), chosen);
    m_scale.target = lifted ? GM_SWATCH_FULL_SCALE : GM_SWATCH_REST_SCALE;
    FrameSetLayer(m_frameId, lifted ? 1 : 0);
    if (!m_sheet || !m_swatches)
        return;
    const float    width  = paint.width * m_scale.value;
    const float    height = paint.height * m_scale.value;
    const float    x0     = (paint.width - width) / 2 + paint.frameRect.x0;
    const float    y0     = (paint.height - height) / 2 + paint.frameRect.y0;
    const MathRect rect   = { x0, y0, x0 + width, y0 + height };
    FrameDrawImage(m_frameId, rect, *m_sheet, lifted ? GM_CTL_COLOR_SHEET_FRAME_HOVER : GM_CTL_COLOR_SHEET_FRAME, 1,
                   nullptr);
    if (!m_noColor)
        FrameDrawImage(m_frameId, rect, *m_swatches, m_image, 0, nullptr);
}

void CGmColorSwatch::OnResize (void * msg) {
    const auto & rect = *(const FrameMsgRectChanged *) msg;
    FrameSetRect(FrameGetChild(m_frameId, GM_SWATCH_CHILD_RING), { 0, 0 }, rect.clientSize);
}

bool CGmColorSwatch::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != GM_CTL_COLOR_SWATCH_MSG_SET_LISTS)
        return false;
    const auto & lists = *(const GmCtlColorSwatchLists *) msg;
    m_sheet    = lists.sheet;
    m_swatches = lists.swatches;
    m_noColor  = lists.noColor != 0;
    FrameInvalidate(m_frameId);
    *result = 0;
    return true;
}

} // namespace

int GmCtlColorSwatchProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CGmColorSwatch>(hdr, msg, reply);
}
