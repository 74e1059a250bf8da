// The fill look: a textured fill with a marker strip and a border, whose
// colours fade to new values over half a second, and rate arrows.

#include "client/ui/controls/uictlprogresslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t UICTLFILL_BASE_ART   = 198581;
constexpr uint32_t UICTLFILL_MARKER_ART = 198582;
constexpr uint32_t UICTLFILL_BORDER_ART = 198583;
constexpr uint32_t UICTLFILL_ART_ARGS[2] = { 7, 410 };
constexpr float    UICTLFILL_FADE        = 0.5f;

UiCtlFillSource s_fillBase;
UiCtlFillSource s_fillMarker;

// A colour that fades from where it stands to a new one.
struct UiCtlFillFade {
    float left = 0;
    Argb  from = 0xffffffff;
    Argb  to   = 0xffffffff;
    Argb Shown () const { return UiCtlProgressBlendColor(from, to, left); }
};

struct CUiCtlProgressFill {
    FrameId             frameId = 0;
    int                 arrows  = 0;
    UiCtlFillFade       border;
    UiCtlFillFade       fill;
    UiCtlProgressModels models;
    void Release () { models.ReleaseAll(); }
};

void UiCtlFillApplyColors (CUiCtlProgressFill * bar) {
    bar->models.SetColor(UICTL_PROGRESS_LAYER_FILL, bar->fill.Shown());
    bar->models.SetColor(UICTL_PROGRESS_LAYER_FRAME, bar->border.Shown());
}

void UiCtlFillStart (CUiCtlProgressFill * bar, UiCtlFillFade * fade, Argb color) {
    if (color == fade->to)
        return;
    fade->from = fade->Shown();
    fade->to   = color;
    fade->left = UICTLFILL_FADE;
    FrameRegisterMsg(bar->frameId, FRAME_MSG_TICK);
}

void UiCtlFillTick (CUiCtlProgressFill * bar, float dt) {
    if (bar->border.left <= 0 && bar->fill.left <= 0)
        return;
    bar->border.left = std::max(bar->border.left - dt, 0.0f);
    bar->fill.left   = std::max(bar->fill.left - dt, 0.0f);
    UiCtlFillApplyColors(bar);
}

void UiCtlFillDraw (const FrameMsgHdr & hdr, CUiCtlProgressFill * bar, const CtlProgressDrawMsg & draw) {
    const uint32_t   mask     = draw.layerMask;
    const FrameId    id       = hdr.frameId;
    const MathRect & frame    = draw.frameRect;
    const float      fraction = UiCtlProgressFraction(draw.current, draw.max);
    bar->models.ReleaseRequested(mask);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FILL))
        UiCtlProgressMakeStrip(id, s_fillBase, frame, fraction, UICTL_PROGRESS_LAYER_FILL,
                               &bar->models.layers[UICTL_PROGRESS_LAYER_FILL]);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_SECOND))
        UiCtlProgressMakeStrip(id, s_fillMarker, frame, fraction, UICTL_PROGRESS_LAYER_SECOND,
                               &bar->models.layers[UICTL_PROGRESS_LAYER_SECOND]);
    const float h = FrameGetTextHeight(id);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_TEXT) && bar->arrows && h > 0)
        UiCtlProgressDrawArrows(id, bar->arrows, h, 0, frame, UICTL_PROGRESS_LAYER_TEXT,
                                &bar->models.layers[UICTL_PROGRESS_LAYER_TEXT]);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FRAME)) {
        HGrModel model = nullptr;
        FrameDrawArtFrame(id, { frame.x0 - 3, frame.y0 - 3, frame.x1 + 3, frame.y1 + 3 },
                          UiArtName(UICTLFILL_BORDER_ART), { 16, 16 }, UICTL_PROGRESS_ART_OP,
                          UICTL_PROGRESS_ART_FLAGS, UICTL_PROGRESS_LAYER_FRAME, &model);
        if (model)
            bar->models.layers[UICTL_PROGRESS_LAYER_FRAME].Add(model);
    }
    UiCtlFillApplyColors(bar);
}

bool UiCtlFillHandle (const FrameMsgHdr & hdr, CUiCtlProgressFill * bar, void * msg) {
    switch (hdr.msgId) {
        case FRAME_MSG_TICK: UiCtlFillTick(bar, ((const FrameMsgUpdate *) msg)->smoothed); return false;
        case CTL_PROGRESS_MSG_DRAW: UiCtlFillDraw(hdr, bar, *(const CtlProgressDrawMsg *) msg); return true;
        case CTL_PROGRESS_MSG_INVALIDATE:
            if (FrameMsgValue(msg) & (CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX))
                FrameInvalidateLayers(hdr.frameId,
                                      1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND);
            return true;
        case UI_CTL_PROGRESS_FILL_MSG_SET_BORDER_COLOR:
            UI_ASSERT_NAMED(msg, "borderColor");
            UiCtlFillStart(bar, &bar->border, *(const Argb *) msg);
            return true;
        case UI_CTL_PROGRESS_FILL_MSG_SET_FILL_COLOR:
            UI_ASSERT_NAMED(msg, "fillColor");
            UiCtlFillStart(bar, &bar->fill, *(const Argb *) msg);
            return true;
        case UI_CTL_PROGRESS_FILL_MSG_SET_ARROWS:
            bar->arrows = (int) (intptr_t) FrameMsgValue(msg);
            FrameInvalidateLayers(hdr.frameId, 1u << UICTL_PROGRESS_LAYER_TEXT);
            return true;
    }
    return false;
}

struct UiCtlFillLook {
    using Bar = CUiCtlProgressFill;
    static void ClassInit () {
        s_fillBase   = { UiCtlProgressArtMaterial(UICTLFILL_BASE_ART, UICTLFILL_ART_ARGS), { 0, 0, 1, 1 }, { 16, 16 },
                         6, 5 };
        s_fillMarker = { UiCtlProgressArtMaterial(UICTLFILL_MARKER_ART, UICTLFILL_ART_ARGS), { 0, 0, 1, 1 },
                         { 16, 16 }, 6, 5 };
    }
    static void ClassShutdown () {
        UiCtlProgressFreeSources(1, &s_fillBase);
        UiCtlProgressFreeSources(1, &s_fillMarker);
    }
    static void Insets (const FrameMsgHdr &, MathRect * insets) { *insets = { 2, 2, 2, 2 }; }
    static float Height (FrameId frameId) { return UiCtlProgressTextBarHeight(frameId); }
    static bool  Handle (const FrameMsgHdr & hdr, Bar * bar, void * msg) { return UiCtlFillHandle(hdr, bar, msg); }
};

} // namespace

int UiCtlProgressFillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlProgressLookProc<UiCtlFillLook>(hdr, msg, reply);
}

