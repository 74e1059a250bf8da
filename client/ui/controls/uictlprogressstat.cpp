// The stat bar look: health and energy bars with ten skins and eight team
// colours, a second value below the maximum, rate arrows beside the text and
// two highlight flags.

#include "client/ui/controls/uictlprogresslocal.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/const/constcolor.h"
#include "client/ui/uiart.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grtex.h"

#include <algorithm>

namespace {

constexpr uint32_t UICTLSTAT_SKIN_ARTS[10] = { 205426, 205427, 205428, 205429, 205430,
                                               205431, 205432, 205433, 205434, 205436 };
constexpr uint32_t UICTLSTAT_TEAM_ART       = 205435;
constexpr unsigned UICTLSTAT_TEAM_TINT_NONE = 7;  // the tint of colour 0
constexpr unsigned UICTLSTAT_SECOND_SOURCE  = 7;
constexpr float    UICTLSTAT_FADE           = 0.2f;
constexpr uint8_t  UICTLSTAT_DIM_ALPHA      = 60;
constexpr uint32_t UICTLSTAT_FLAG1          = 0x1;
constexpr uint32_t UICTLSTAT_FLAG2          = 0x2;
constexpr uint32_t UICTLSTAT_TEXT_EFFECTS   = 16;
constexpr uint32_t UICTLSTAT_ART_ARGS[2]    = { UICTL_PROGRESS_ART_OP, 18 };

UiCtlFillSource s_statSources[FILL_SOURCE_INDICES];

struct CUiCtlProgressStat {
    FrameId             frameId      = 0;
    float               fadeLeft     = 0;
    unsigned            prevSource   = FILL_SOURCE_INDICES;
    unsigned            source       = FILL_SOURCE_INDICES;
    int64_t             second       = -1;
    int                 arrows       = 0;
    unsigned            skin         = UI_CTL_PROGRESS_STAT_SKINS;
    unsigned            colorId      = UI_CTL_PROGRESS_COLOR_IDS;
    float               widestText   = 0;
    uint32_t            flags        = 0;
    UiCtlProgressModels models;
    void Release () { models.ReleaseAll(); }
};

void UiCtlStatInitSources () {
    for (unsigned i = 0; i < 10; ++i)
        s_statSources[i] = { UiCtlProgressArtMaterial(UICTLSTAT_SKIN_ARTS[i], UICTLSTAT_ART_ARGS),
                             { 0, 0, 1, 1 }, { 16, 16 }, 5, 4 };
    for (unsigned i = FILL_SOURCE_INDEX_TEAM_HEALTH_FIRST; i < FILL_SOURCE_INDEX_TEAM_HEALTH_TERM; ++i) {
        const unsigned    team    = i - FILL_SOURCE_INDEX_TEAM_HEALTH_FIRST;
        const ColorTint & tint    = ConstColorGetTeamTint(team ? team : UICTLSTAT_TEAM_TINT_NONE);
        HGrTexture        texture = GrTextureLoad(UiArtName(UICTLSTAT_TEAM_ART), GR_TEXTURE_ENABLE_MODIFICATION);
        GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
        const HGrMaterial material = GrMaterialCreate(1, &texture, &UICTLSTAT_ART_ARGS[0], &UICTLSTAT_ART_ARGS[1],
                                                      nullptr, nullptr, 0x3e0, 0);
        HandleClose(texture);
        s_statSources[i] = { material, { 0, 0, 1, 1 }, { 16, 16 }, 5, 4 };
    }
    for (const UiCtlFillSource & source : s_statSources)
        UI_ASSERT_NAMED(source.material, "ptr->material");
}

void UiCtlStatApplyAlpha (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar) {
    if (!(hdr.styles & UI_CTL_PROGRESS_STAT_STYLE_DIM))
        return;
    for (unsigned layer = 0; layer < UICTL_PROGRESS_LAYERS; ++layer)
        bar->models.SetAlpha(layer, UICTLSTAT_DIM_ALPHA);
}

void UiCtlStatChoose (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar) {
    const unsigned source = UiCtlProgressStatChooseSource(bar->skin, bar->colorId);
    if (source == bar->source)
        return;
    const bool fade = bar->source != FILL_SOURCE_INDICES && source != FILL_SOURCE_INDICES
                      && !(hdr.styles & UI_CTL_PROGRESS_STAT_STYLE_DIM);
    bar->prevSource = bar->source;
    bar->source     = source;
    if (fade) {
        bar->fadeLeft = UICTLSTAT_FADE;
        FrameRegisterMsg(hdr.frameId, FRAME_MSG_TICK);
    }
    FrameInvalidateLayers(hdr.frameId, 1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND);
}

// The tick stays registered: the engine control below runs its rate on it.
void UiCtlStatTick (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, const FrameMsgUpdate & update) {
    if (bar->fadeLeft <= 0)
        return;
    bar->fadeLeft = std::max(bar->fadeLeft - update.smoothed, 0.0f);
    if (bar->fadeLeft > 0) {
        const float s = UiCtlProgressSmoothstep(bar->fadeLeft, UICTLSTAT_FADE);
        bar->models.SetAlpha(UICTL_PROGRESS_LAYER_SECOND, (uint8_t) (255 * (1 - s)));
        return;
    }
    FrameInvalidateLayers(hdr.frameId, 1u << UICTL_PROGRESS_LAYER_SECOND);
}

void UiCtlStatDrawText (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, const CtlProgressDrawMsg & draw) {
    const MathRect & frame = draw.frameRect;
    const bool       wide  = (hdr.styles & UI_CTL_PROGRESS_STAT_STYLE_WIDE_TEXT) != 0;
    const float      h     = FrameGetTextHeight(hdr.frameId);
    const bool       fits  = !CtlProgressRectIsVertical(frame) && UICTL_PROGRESS_MIN_TEXT * h <= frame.y1 - frame.y0;
    TArray<HGrModel> * models = &bar->models.layers[UICTL_PROGRESS_LAYER_FRAME];
    if (draw.text && (wide || fits)) {
        MathRect rect = { frame.x0, frame.y0 - 1, frame.x1, frame.y1 - 1 };
        if (wide) {
            rect.x0 -= 10000;
            rect.x1 += 10000;
        }
        const MathVec2 size = FrameMeasureText(hdr.frameId, draw.text, -1, rect, UICTL_PROGRESS_TEXT_LAYOUT,
                                               FRAME_TEXT_STYLE_DEFAULT, UICTLSTAT_TEXT_EFFECTS, nullptr);
        bar->widestText = std::max(bar->widestText, size.x);
        FrameDrawText(hdr.frameId, draw.text, -1, rect, UICTL_PROGRESS_TEXT_LAYOUT, FRAME_TEXT_STYLE_DEFAULT,
                      UICTLSTAT_TEXT_EFFECTS, UICTL_PROGRESS_TEXT_COLOR, nullptr, models, UICTL_PROGRESS_LAYER_FRAME);
    }
    if (bar->arrows && h > 0)
        UiCtlProgressDrawArrows(hdr.frameId, bar->arrows, h, bar->widestText, frame, UICTL_PROGRESS_LAYER_FRAME,
                                models);
}

void UiCtlStatDrawHighlight (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, const MathRect & frame) {
    uint32_t art = 0;
    if (bar->flags & UICTLSTAT_FLAG2)
        art = (bar->flags & UICTLSTAT_FLAG1) ? 205441 : 205440;
    else if (bar->flags & UICTLSTAT_FLAG1)
        art = 205439;
    if (!art)
        return;
    HGrModel model = nullptr;
    FrameDrawArtFrame(hdr.frameId, { frame.x0 - 2, frame.y0 - 2, frame.x1 + 2, frame.y1 + 2 }, UiArtName(art),
                      { 16, 16 }, UICTL_PROGRESS_ART_OP, UICTL_PROGRESS_ART_FLAGS, UICTL_PROGRESS_LAYER_FLASH, &model);
    if (model)
        bar->models.layers[UICTL_PROGRESS_LAYER_FLASH].Add(model);
}

void UiCtlStatDrawFrame (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, const MathRect & frame) {
    const bool large = (hdr.styles & UI_CTL_PROGRESS_STAT_STYLE_LARGE) != 0;
    const MathRect rect = large ? MathRect{ frame.x0 - 7, frame.y0 - 2, frame.x1 + 7, frame.y1 + 2 }
                                : MathRect{ frame.x0 - 2, frame.y0 - 2, frame.x1 + 2, frame.y1 + 2 };
    HGrModel model = nullptr;
    FrameDrawArtFrame(hdr.frameId, rect, UiArtName(large ? 205437 : 205438), large ? Coord2u{ 32, 32 }
                                                                                  : Coord2u{ 16, 16 },
                      UICTL_PROGRESS_ART_OP, UICTL_PROGRESS_ART_FLAGS, UICTL_PROGRESS_LAYER_TEXT, &model);
    if (model)
        bar->models.layers[UICTL_PROGRESS_LAYER_TEXT].Add(model);
}

void UiCtlStatDraw (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, const CtlProgressDrawMsg & draw) {
    const uint32_t mask = draw.layerMask;
    const FrameId  id   = hdr.frameId;
    bar->models.ReleaseRequested(mask);
    const float fraction = UiCtlProgressFraction(draw.current, draw.max);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FILL)) {
        TArray<HGrModel> * models = &bar->models.layers[UICTL_PROGRESS_LAYER_FILL];
        if (bar->source == FILL_SOURCE_INDICES)
            UiCtlProgressMakeQuads(id, draw.frameRect, fraction, 0xffffffff, 0xff000000, UICTL_PROGRESS_LAYER_FILL,
                                   models);
        else
            UiCtlProgressMakeStrip(id, s_statSources[bar->source], draw.frameRect, fraction,
                                   UICTL_PROGRESS_LAYER_FILL, models);
    }
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_SECOND)) {
        TArray<HGrModel> * models = &bar->models.layers[UICTL_PROGRESS_LAYER_SECOND];
        if (bar->second >= 0 && bar->second < (int64_t) draw.max)
            UiCtlProgressMakeStrip(id, s_statSources[UICTLSTAT_SECOND_SOURCE], draw.frameRect,
                                   UiCtlProgressFraction((uint32_t) bar->second, draw.max),
                                   UICTL_PROGRESS_LAYER_SECOND, models);
        else if (bar->fadeLeft > 0 && bar->prevSource != FILL_SOURCE_INDICES) {
            UiCtlProgressMakeStrip(id, s_statSources[bar->prevSource], draw.frameRect, fraction,
                                   UICTL_PROGRESS_LAYER_SECOND, models);
            const float s = UiCtlProgressSmoothstep(bar->fadeLeft, UICTLSTAT_FADE);
            bar->models.SetAlpha(UICTL_PROGRESS_LAYER_SECOND, (uint8_t) (255 * (1 - s)));
        }
    }
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_TEXT))
        UiCtlStatDrawFrame(hdr, bar, draw.frameRect);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FRAME))
        UiCtlStatDrawText(hdr, bar, draw);
    if (UiCtlProgressLayerRequested(mask, UICTL_PROGRESS_LAYER_FLASH))
        UiCtlStatDrawHighlight(hdr, bar, draw.frameRect);
    UiCtlStatApplyAlpha(hdr, bar);
}

void UiCtlStatSetFlag (FrameId frameId, CUiCtlProgressStat * bar, uint32_t flag, bool on) {
    const uint32_t flags = on ? bar->flags | flag : bar->flags & ~flag;
    if (flags == bar->flags)
        return;
    bar->flags = flags;
    FrameInvalidateLayers(frameId, 1u << UICTL_PROGRESS_LAYER_FLASH);
}

void UiCtlStatChanged (FrameId frameId, uint32_t bits) {
    uint32_t layers = 0;
    if (bits & CTL_PROGRESS_CHANGED_MAX)
        layers |= 1u << UICTL_PROGRESS_LAYER_FILL | 1u << UICTL_PROGRESS_LAYER_SECOND;
    else if (bits & CTL_PROGRESS_CHANGED_CURRENT)
        layers |= 1u << UICTL_PROGRESS_LAYER_FILL;
    if (bits & CTL_PROGRESS_CHANGED_TEXT)
        layers |= 1u << UICTL_PROGRESS_LAYER_FRAME;
    if (layers)
        FrameInvalidateLayers(frameId, layers);
}

// Its own messages; false for the rest.
bool UiCtlStatHandle (const FrameMsgHdr & hdr, CUiCtlProgressStat * bar, void * msg) {
    const FrameId   id    = hdr.frameId;
    const uintptr_t value = FrameMsgValue(msg);
    switch (hdr.msgId) {
        case FRAME_MSG_TICK: UiCtlStatTick(hdr, bar, *(const FrameMsgUpdate *) msg); return false;
        case CTL_PROGRESS_MSG_DRAW: UiCtlStatDraw(hdr, bar, *(const CtlProgressDrawMsg *) msg); return true;
        case CTL_PROGRESS_MSG_INVALIDATE: UiCtlStatChanged(id, (uint32_t) value); return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_FLAG1: UiCtlStatSetFlag(id, bar, UICTLSTAT_FLAG1, value != 0); return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_FLAG2: UiCtlStatSetFlag(id, bar, UICTLSTAT_FLAG2, value != 0); return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_SECOND:
            bar->second = (int64_t) (int32_t) value;
            FrameInvalidateLayers(id, 1u << UICTL_PROGRESS_LAYER_SECOND);
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_ARROWS:
            bar->arrows = (int) (intptr_t) value;
            FrameInvalidateLayers(id, 1u << UICTL_PROGRESS_LAYER_FRAME);
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_SKIN:
            UI_ASSERT_NAMED(value <= UI_CTL_PROGRESS_STAT_SKINS, "skin <= UI_CTL_PROGRESS_STAT_SKINS");
            if (value != bar->skin) {
                bar->skin = (unsigned) value;
                UiCtlStatChoose(hdr, bar);
            }
            return true;
        case UI_CTL_PROGRESS_STAT_MSG_SET_COLOR_ID:
            UI_ASSERT_NAMED(value <= UI_CTL_PROGRESS_COLOR_IDS, "colorId <= COLOR_IDS");
            if (value != bar->colorId) {
                bar->colorId = (unsigned) value;
                UiCtlStatChoose(hdr, bar);
            }
            return true;
    }
    return false;
}

struct UiCtlStatLook {
    using Bar = CUiCtlProgressStat;
    static void ClassInit () { UiCtlStatInitSources(); }
    static void ClassShutdown () { UiCtlProgressFreeSources(FILL_SOURCE_INDICES, s_statSources); }
    static void Insets (const FrameMsgHdr & hdr, MathRect * insets) {
        if (!(hdr.styles & UI_CTL_PROGRESS_STAT_STYLE_LARGE))
            *insets = { 2, 2, 2, 2 };
    }
    static float Height (FrameId frameId) { return UiCtlProgressTextBarHeight(frameId); }
    static bool  Handle (const FrameMsgHdr & hdr, Bar * bar, void * msg) { return UiCtlStatHandle(hdr, bar, msg); }
};

} // namespace

int UiCtlProgressStatProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlProgressLookProc<UiCtlStatLook>(hdr, msg, reply);
}

