// The action bar look: skill activation and similar bars in four skins that
// cross-fade when the skin changes, with a flash over the frame.

#include "client/ui/controls/uictlprogresslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

constexpr uint32_t UICTLACT_SKIN_ARTS[UI_CTL_PROGRESS_ACTION_SKINS] = { 205419, 205420, 205421, 205422 };
constexpr uint32_t UICTLACT_FRAME_ART      = 205424;
constexpr uint32_t UICTLACT_FLASH_ARTS[2]  = { 205423, 205425 };
constexpr uint32_t UICTLACT_ART_ARGS[2]    = { UICTL_PROGRESS_ART_OP, 18 };
constexpr unsigned UICTLACT_FLASH_OP       = 4;
constexpr unsigned UICTLACT_NO_SKIN        = UI_CTL_PROGRESS_ACTION_SKINS;
constexpr unsigned UICTLACT_NO_FLASH       = 2;
constexpr float    UICTLACT_FADE           = 0.3f;
constexpr float    UICTLACT_FLASH_RISE     = 0.2f;
constexpr float    UICTLACT_FLASH_END      = 1.2f;
constexpr uint32_t UICTLACT_TEXT_EFFECTS   = 64;
constexpr Argb     UICTLACT_PLAIN_FILLED   = 0xffff00ff;
constexpr Argb     UICTLACT_PLAIN_REST     = 0xff800080;

UiCtlFillSource s_actionSources[UI_CTL_PROGRESS_ACTION_SKINS];

struct CUiCtlProgressAction {
    FrameId             frameId    = 0;
    float               opacity    = 1;
    float               fadeLeft   = 0;
    float               flashTime  = 0;
    float               flashAlpha = 0;
    unsigned            prevSkin   = UICTLACT_NO_SKIN;
    unsigned            skin       = UICTLACT_NO_SKIN;
    unsigned            flashMode  = UICTLACT_NO_FLASH;
    UiCtlProgressModels models;
    void Release () { models.ReleaseAll(); }
};

uint8_t UiCtlActionAlpha (float opacity, float factor) {
    return (uint8_t) std::clamp(opacity * 255 * factor, 0.0f, 255.0f);
}

void UiCtlActionApplyAlpha (CUiCtlProgressAction * bar) {
    for (unsigned layer = 0; layer < UICTL_PROGRESS_LAYERS; ++layer)
        bar->models.SetAlpha(layer, UiCtlActionAlpha(bar->opacity, 1));
    bar->models.SetAlpha(UICTL_PROGRESS_LAYER_SECOND,
                         UiCtlActionAlpha(bar->opacity, 1 - UiCtlProgressSmoothstep(bar->fadeLeft, UICTLACT_FADE)));
    bar->models.SetAlpha(UICTL_PROGRESS_LAYER_FLASH, UiCtlActionAlpha(bar->opacity, bar->flashAlpha));
}

void UiCtlActionSkinStrip (FrameId frameId, unsigned skin, const CtlProgressDrawMsg & draw, unsigned layer,
                           TArray<HGrModel> * models) {
    const float fraction = UiCtlProgressFraction(draw.current, draw.max);
    if (skin == UICTLACT_NO_SKIN)
        UiCtlProgressMakeQuads(frameId, draw.frameRect, fraction, UICTLACT_PLAIN_FILLED, UICTLACT_PLAIN_REST, layer,
                               models);
    else
        UiCtlProgressMakeStrip(frameId, s_actionSources[skin], draw.frameRect, fraction, layer, models);
}

void UiCtlActionDraw (const FrameMsgHdr & hdr, CUiCtlProgressAction * bar, const CtlProgressDrawMsg & draw) {
    const uint32_t   mask  = draw.layerMask;
    const FrameId    id    = hdr.frameId;
    const MathRect & frame = draw.frameRect;
    const MathRect   wide  = { frame.x0 - 3, frame.y0 - 3, frame.x1 + 4, frame.y1 + 2 };
    bar->models.ReleaseRequested(mask);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FILL))
        UiCtlActionSkinStrip(id, bar->skin, draw, UICTL_PROGRESS_LAYER_FILL,
                             &bar->models.layers[UICTL_PROGRESS_LAYER_FILL]);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_SECOND) && bar->fadeLeft > 0)
        UiCtlActionSkinStrip(id, bar->prevSkin, draw, UICTL_PROGRESS_LAYER_SECOND,
                             &bar->models.layers[UICTL_PROGRESS_LAYER_SECOND]);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_TEXT) && draw.text
        && UICTL_PROGRESS_MIN_TEXT * FrameGetTextHeight(id) <= frame.y1 - frame.y0)
        FrameDrawText(id, draw.text, -1, { frame.x0, frame.y0 + 1, frame.x1, frame.y1 - 1 },
                      UICTL_PROGRESS_TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT, UICTLACT_TEXT_EFFECTS,
                      UICTL_PROGRESS_TEXT_COLOR, nullptr, &bar->models.layers[UICTL_PROGRESS_LAYER_TEXT],
                      UICTL_PROGRESS_LAYER_TEXT);
    HGrModel model = nullptr;
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FRAME)) {
        FrameDrawArtRegion(id, wide, { 16, 16, 16, 16 }, UiArtName(UICTLACT_FRAME_ART), { 32, 32 },
                           UICTL_PROGRESS_ART_OP, UICTL_PROGRESS_ART_FLAGS, UICTL_PROGRESS_LAYER_FRAME, &model);
        if (model)
            bar->models.layers[UICTL_PROGRESS_LAYER_FRAME].Add(model);
    }
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FLASH) && bar->flashMode != UICTLACT_NO_FLASH) {
        model = nullptr;
        FrameDrawArtRegion(id, wide, { 16, 16, 16, 16 }, UiArtName(UICTLACT_FLASH_ARTS[bar->flashMode]), { 32, 32 },
                           UICTLACT_FLASH_OP, UICTL_PROGRESS_ART_FLAGS, UICTL_PROGRESS_LAYER_FLASH, &model);
        if (model)
            bar->models.layers[UICTL_PROGRESS_LAYER_FLASH].Add(model);
    }
    UiCtlActionApplyAlpha(bar);
}

// The tick stays registered: the engine control below runs its rate on it.
void UiCtlActionTick (CUiCtlProgressAction * bar, float dt) {
    if (bar->fadeLeft > 0) {
        bar->fadeLeft = std::max(bar->fadeLeft - dt, 0.0f);
        if (bar->fadeLeft <= 0)
            FrameInvalidateLayers(bar->frameId, 1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND);
    }
    if (bar->flashMode != UICTLACT_NO_FLASH) {
        bar->flashTime += dt;
        if (bar->flashTime < UICTLACT_FLASH_RISE)
            bar->flashAlpha = UiCtlProgressSmoothstep(UICTLACT_FLASH_RISE - bar->flashTime, UICTLACT_FLASH_RISE);
        else if (bar->flashTime < UICTLACT_FLASH_END)
            bar->flashAlpha = UiCtlProgressSmoothstep(bar->flashTime - UICTLACT_FLASH_RISE, 1);
        else {
            bar->flashMode  = UICTLACT_NO_FLASH;
            bar->flashAlpha = 0;
            FrameInvalidateLayers(bar->frameId, 1u << UICTL_PROGRESS_LAYER_FLASH);
        }
    }
    UiCtlActionApplyAlpha(bar);
}

void UiCtlActionSetSkin (CUiCtlProgressAction * bar, unsigned skin) {
    UI_ASSERT_NAMED(skin <= UI_CTL_PROGRESS_ACTION_SKINS, "skin <= UI_CTL_PROGRESS_ACTION_SKINS");
    if (skin == bar->skin)
        return;
    bar->prevSkin = bar->skin;
    bar->skin     = skin;
    if (bar->prevSkin != UICTLACT_NO_SKIN && skin != UICTLACT_NO_SKIN) {
        bar->fadeLeft = UICTLACT_FADE;
        FrameRegisterMsg(bar->frameId, FRAME_MSG_TICK);
    }
    FrameInvalidateLayers(bar->frameId, 1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND);
}

void UiCtlActionFlash (CUiCtlProgressAction * bar, unsigned mode) {
    bar->flashMode  = mode;
    bar->flashTime  = 0;
    bar->flashAlpha = 0;
    FrameRegisterMsg(bar->frameId, FRAME_MSG_TICK);
    FrameInvalidateLayers(bar->frameId, 1u << UICTL_PROGRESS_LAYER_FLASH);
}

bool UiCtlActionHandle (const FrameMsgHdr & hdr, CUiCtlProgressAction * bar, void * msg) {
    const uintptr_t value = FrameMsgValue(msg);
    switch (hdr.msgId) {
        case FRAME_MSG_TICK: UiCtlActionTick(bar, ((const FrameMsgUpdate *) msg)->smoothed); return false;
        case FRAME_MSG_OPACITY:
            bar->opacity = *(const float *) msg;
            UiCtlActionApplyAlpha(bar);
            return false;
        case CTL_PROGRESS_MSG_DRAW: UiCtlActionDraw(hdr, bar, *(const CtlProgressDrawMsg *) msg); return true;
        case CTL_PROGRESS_MSG_INVALIDATE: {
            uint32_t layers = 0;
            if (value & (CTL_PROGRESS_CHANGED_CURRENT | CTL_PROGRESS_CHANGED_MAX))
                layers |= 1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND;
            if (value & CTL_PROGRESS_CHANGED_TEXT)
                layers |= 1u << UICTL_PROGRESS_LAYER_TEXT;
            if (layers)
                FrameInvalidateLayers(hdr.frameId, layers);
            return true;
        }
        case UI_CTL_PROGRESS_ACTION_MSG_FLASH: UiCtlActionFlash(bar, 0); return true;
        case UI_CTL_PROGRESS_ACTION_MSG_FLASH_ALT: UiCtlActionFlash(bar, 1); return true;
        case UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN: UiCtlActionSetSkin(bar, (unsigned) value); return true;
    }
    return false;
}

struct UiCtlActionLook {
    using Bar = CUiCtlProgressAction;
    static void ClassInit () {
        for (unsigned i = 0; i < UI_CTL_PROGRESS_ACTION_SKINS; ++i)
            s_actionSources[i] = { UiCtlProgressArtMaterial(UICTLACT_SKIN_ARTS[i], UICTLACT_ART_ARGS),
                                   { 0, 0, 1, 1 }, { 256, 16 }, 180, 186 };
    }
    static void ClassShutdown () { UiCtlProgressFreeSources(UI_CTL_PROGRESS_ACTION_SKINS, s_actionSources); }
    static void Insets (const FrameMsgHdr &, MathRect * insets) { *insets = { 4, 2, 4, 2 }; }
    static float Height (FrameId frameId) { return UiCtlProgressTextBarHeight(frameId); }
    static bool  Handle (const FrameMsgHdr & hdr, Bar * bar, void * msg) { return UiCtlActionHandle(hdr, bar, msg); }
};

} // namespace

int UiCtlProgressActionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlProgressLookProc<UiCtlActionLook>(hdr, msg, reply);
}

