// The plain bar look: a black background and a coloured foreground one
// pixel inside it, with a white flash that a critically damped spring
// smooths back to nothing.

#include "client/ui/controls/uictlprogresslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "engine/frame/frdraw.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    UICTLBAR_SMOOTH_TIME = 0.5f;
constexpr float    UICTLBAR_MIN_WIDTH   = 0.001f;
constexpr unsigned UICTLBAR_LAYER       = UICTL_PROGRESS_LAYER_FILL;

struct CUiCtlProgressBar {
    FrameId  frameId  = 0;
    float    flash    = 0;
    float    target   = 0;
    float    velocity = 0;
    float    opacity  = 1;
    Argb     color    = 0xffffffff;
    HGrModel background = nullptr;
    HGrModel foreground = nullptr;
    void Release ();
};

void UiCtlBarApplyColors (CUiCtlProgressBar * bar) {
    const uint8_t alpha = (uint8_t) std::clamp(bar->opacity * bar->opacity * 255, 0.0f, 255.0f);
    const Argb    black = (Argb) alpha << 24;
    Argb          front = (Argb) alpha << 24;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        const float c = (float) (bar->color >> shift & 0xff);
        front |= (Argb) std::clamp(c + bar->flash * (255 - c), 0.0f, 255.0f) << shift;
    }
    if (bar->background)
        GrModelSetColor(bar->background, &black);
    if (bar->foreground)
        GrModelSetColor(bar->foreground, &front);
}

void UiCtlBarRelease (CUiCtlProgressBar * bar) {
    HandleCloseSafe(bar->background);
    HandleCloseSafe(bar->foreground);
    bar->background = nullptr;
    bar->foreground = nullptr;
}

void CUiCtlProgressBar::Release () {
    UiCtlBarRelease(this);
}

void UiCtlBarDraw (CUiCtlProgressBar * bar, const CtlProgressDrawMsg & draw) {
    if (!UiCtlProgressLayerRequested(draw.layerMask, UICTLBAR_LAYER))
        return;
    UiCtlBarRelease(bar);
    const float    p     = FrameGetPixelSize();
    const MathRect frame = FrameSnapRect(draw.frameRect);
    const float    inner = frame.x1 - frame.x0 - 2 * p;
    const float    fill  = std::max(std::round(inner * UiCtlProgressFraction(draw.current, draw.max) / p) * p,
                                    UICTLBAR_MIN_WIDTH);
    bar->background = UiCtlProgressMakeExactQuad(bar->frameId, frame, 0xff000000, UICTLBAR_LAYER);
    // An empty bar keeps a sliver of foreground rather than a degenerate quad.
    bar->foreground = UiCtlProgressMakeExactQuad(bar->frameId, { frame.x0 + p, frame.y0 + p, frame.x0 + p + fill,
                                                                 frame.y1 - p }, 0xffffffff, UICTLBAR_LAYER);
    UiCtlBarApplyColors(bar);
}

void UiCtlBarTick (CUiCtlProgressBar * bar, float dt) {
    if (bar->flash == bar->target && bar->velocity == 0)
        return;
    const float w = 2 / UICTLBAR_SMOOTH_TIME;
    const float x = w * dt;
    const float k = 1 / (1 + x + x * x / 2 + x * x * x / 6);
    const float d = bar->flash - bar->target;
    const float t = dt * (bar->velocity + w * d);
    bar->flash    = bar->target + (d + t) * k;
    bar->velocity = (bar->velocity - w * t) * k;
    UiCtlBarApplyColors(bar);
}

bool UiCtlBarHandle (const FrameMsgHdr & hdr, CUiCtlProgressBar * bar, void * msg) {
    const uint32_t layout = 1u << UICTLBAR_LAYER;
    switch (hdr.msgId) {
        case FRAME_MSG_TICK: UiCtlBarTick(bar, ((const FrameMsgUpdate *) msg)->smoothed); return false;
        case FRAME_MSG_OPACITY: {
            const float opacity = *(const float *) msg;
            if (opacity != bar->opacity) {
                bar->opacity = opacity;
                UiCtlBarApplyColors(bar);
            }
            return false;
        }
        case FRAME_MSG_RECT_CHANGED: FrameInvalidateLayers(hdr.frameId, layout); return false;
        case CTL_PROGRESS_MSG_DRAW: UiCtlBarDraw(bar, *(const CtlProgressDrawMsg *) msg); return true;
        case CTL_PROGRESS_MSG_INVALIDATE:
            if (FrameMsgValue(msg) & (CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX))
                FrameInvalidateLayers(hdr.frameId, layout);
            return true;
        case UI_CTL_PROGRESS_BAR_MSG_FLASH:
            bar->flash = 1;
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
            UiCtlBarApplyColors(bar);
            return true;
        case UI_CTL_PROGRESS_BAR_MSG_SET_COLOR: {
            const Argb color = *(const Argb *) msg;
            if (color != bar->color) {
                bar->color = color;
                UiCtlBarApplyColors(bar);
            }
            return true;
        }
    }
    return false;
}

struct UiCtlBarLook {
    using Bar = CUiCtlProgressBar;
    static void ClassInit () {}
    static void ClassShutdown () {}
    static void Insets (const FrameMsgHdr &, MathRect *) {}
    static float Height (FrameId) { return 3 * FrameGetPixelSize(); }
    static bool  Handle (const FrameMsgHdr & hdr, Bar * bar, void * msg) { return UiCtlBarHandle(hdr, bar, msg); }
};

} // namespace

int UiCtlProgressBarProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlProgressLookProc<UiCtlBarLook>(hdr, msg, reply);
}

