#pragma once
// What the progress bar looks share: fill sources drawn as capped strips,
// the rate arrows' image list and its reference count, per-layer model
// arrays, and the layer bits of the engine control's draw request.

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictlprogress.h"
#include "engine/controls/ctlprogress.h"
#include "base/rtl/array.h"
#include "engine/gr/img/img.h"

constexpr unsigned UICTL_PROGRESS_LAYER_FILL   = 4;
constexpr unsigned UICTL_PROGRESS_LAYER_SECOND = 5;
constexpr unsigned UICTL_PROGRESS_LAYER_TEXT   = 6;
constexpr unsigned UICTL_PROGRESS_LAYER_FRAME  = 8;
constexpr unsigned UICTL_PROGRESS_LAYER_FLASH  = 9;
constexpr unsigned UICTL_PROGRESS_LAYERS       = 10;

constexpr Argb     UICTL_PROGRESS_TEXT_COLOR  = 0xfff0f0f0;
constexpr uint32_t UICTL_PROGRESS_TEXT_LAYOUT = 21;
constexpr float    UICTL_PROGRESS_MIN_TEXT    = 0.85f;  // of a text height, for the text to be drawn
constexpr unsigned UICTL_PROGRESS_ART_OP      = 7;
constexpr uint32_t UICTL_PROGRESS_ART_FLAGS   = 26;

// An image drawn as a left cap, a stretched middle and a right cap.
struct UiCtlFillSource {
    HGrMaterial material;
    MathRect    texRect;    // u0, v0, u1, v1 of the image
    Coord2u     imageSize;  // texels
    float       leftCap;    // texels
    float       rightCap;
};

// The models a look keeps per content layer, to change their colours later.
struct UiCtlProgressModels {
    TArray<HGrModel> layers[UICTL_PROGRESS_LAYERS];
    void Release (unsigned layer);
    void ReleaseRequested (uint32_t layerMask);  // the layers that a draw request rebuilds
    void ReleaseAll ();
    void SetAlpha (unsigned layer, uint8_t alpha);
    void SetColor (unsigned layer, Argb color);
};

bool UiCtlProgressLayerRequested (uint32_t layerMask, unsigned layer);

// The material over a whole texture loaded from art (a new handle).
HGrMaterial UiCtlProgressArtMaterial (uint32_t artId, const uint32_t args[2]);
void UiCtlProgressFreeSources (unsigned count, UiCtlFillSource sources[]);

// The strip of source over rect up to fraction (0..1), to the layer and to
// models; vertical rects are drawn turned.
void UiCtlProgressMakeStrip (FrameId frameId, const UiCtlFillSource & source, const MathRect & rect, float fraction,
                             unsigned layer, TArray<HGrModel> * models);
// A quad of one colour, or null for an empty rect (a new handle).
HGrModel UiCtlProgressMakeQuad (FrameId frameId, const MathRect & rect, Argb color, unsigned layer);
// The same off the pixel grid, however thin.
HGrModel UiCtlProgressMakeExactQuad (FrameId frameId, const MathRect & rect, Argb color, unsigned layer);
// The filled part in one colour, the rest in another; vertical rects turned.
void UiCtlProgressMakeQuads (FrameId frameId, const MathRect & rect, float fraction, Argb filled, Argb rest,
                             unsigned layer, TArray<HGrModel> * models);
float UiCtlProgressFraction (uint32_t current, uint32_t max);

// The arrows' image list, from the first class init to the last shutdown.
void UiCtlProgressArrowsAcquire ();
void UiCtlProgressArrowsRelease ();
void UiCtlProgressDrawArrows (FrameId frameId, int count, float arrowHeight, float textWidth, const MathRect & rect,
                              unsigned layer, TArray<HGrModel> * models);

// The frame procedure every look shares, over a description L of the look:
//   L::Bar, the per-bar record (frameId, Release ()), made on create;
//   L::ClassInit (), L::ClassShutdown (): the look's class-wide art;
//   L::Insets (hdr, MathRect *), L::Height (frameId): the insets and measure;
//   L::Handle (hdr, Bar *, msg): true for a message the look answers alone.
template <class L>
int UiCtlProgressLookProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    using Bar = typename L::Bar;
    auto * bar = hdr.param ? (Bar *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: ((FrameClassBaseQuery *) msg)->baseProc = CtlProgressProc; break;
        case FRAME_MSG_CLASS_INIT:
            UiCtlProgressArrowsAcquire();
            L::ClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            L::ClassShutdown();
            UiCtlProgressArrowsRelease();
            break;
        case FRAME_MSG_CREATE:
            UI_ASSERT_NAMED(!bar, "!*hdr.param");
            bar          = new Bar;
            bar->frameId = hdr.frameId;
            *hdr.param   = bar;
            break;
        case FRAME_MSG_DESTROY:
            if (bar) {
                bar->Release();
                delete bar;
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_QUERY_INSETS: L::Insets(hdr, (MathRect *) reply); return 1;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer                 = { measure.availableWidth, L::Height(hdr.frameId) };
            return 1;
        }
        default:
            if (bar && L::Handle(hdr, bar, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// A text line and a unit of room above and below it.
float UiCtlProgressTextBarHeight (FrameId frameId);
