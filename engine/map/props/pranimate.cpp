// The props' two draw passes and the opacity fade of a prop that stands
// between the camera and the player.

#include "engine/map/props/prlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/services/msfade.h"
#include "engine/model/mdlanim.h"
#include "engine/services/postproc/postproc.h"

namespace {

// Neighbouring props step at slightly different rates, so that identical
// props do not move in step.
constexpr float    PROP_RATE_FACTORS[] = { 1.0f, 1.04f, 1.01f, 1.05f, 1.02f, 1.06f, 1.03f };
constexpr unsigned PROP_RATES          = sizeof(PROP_RATE_FACTORS) / sizeof(PROP_RATE_FACTORS[0]);

constexpr float PROP_FADE_MIN_TOP = 36.0f;

void RefreshRenderTarget (Props * props) {
    HGrTexture target = PostProcGetRenderTarget(PROPS_RENDER_TARGET);
    if (target == props->renderTarget)
        return;
    props->renderTarget = target;
    for (IProps::Prop * prop : props->propArray) {
        if ((prop->flags & PROP_FLAG_RENDER_TARGET) && prop->model)
            ModelSetBlitTexture(prop->model, 5, target);
    }
}

void DrawMain (Props * props, float elapsed, uint32_t frame, TArray<HGrModel> * models,
               TArray<HGrModel> * reflectionTargets) {
    ++props->drawCounter;
    props->grModels.SetCount(0);
    unsigned rate = frame % PROP_RATES;
    for (IProps::Prop * prop : props->mainList) {
        if (!prop->model)
            PropCreateModel(props, prop);
        prop->grIndex    = props->grModels.Count();
        const float step = prop->animatedFrame == frame ? 0 : elapsed * PROP_RATE_FACTORS[rate];
        ModelDraw(prop->model, step, &props->grModels, 0);
        prop->grCount       = props->grModels.Count() - prop->grIndex;
        prop->animatedFrame = frame;
        prop->drawnFrame    = props->drawCounter;
        PropsUpdateOpacity(props, elapsed, prop);
        for (unsigned i = 0; i < prop->grCount; ++i) {
            const HGrModel model = props->grModels[prop->grIndex + i];
            models->Add(model);
            if (reflectionTargets && (prop->flags & PROP_FLAG_RENDER_TARGET))
                reflectionTargets->Add(model);
        }
        rate = (rate + 1) % PROP_RATES;
    }
}

void DrawReflection (Props * props, float elapsed, uint32_t frame, TArray<HGrModel> * models) {
    for (IProps::Prop * prop : props->reflectionList) {
        if (!prop->model)
            PropCreateModel(props, prop);
        ModelDraw(prop->model, prop->animatedFrame == frame ? 0 : elapsed, models, MODEL_DRAW_FLAG_KEEP_LOD);
        prop->animatedFrame = frame;
    }
}

// Whether the prop hides the segment from the eye to the target: first its
// model file's unscaled circle, then the graphics models of this pass.
bool Occludes (const Props * props, const IProps::Prop * prop) {
    const PropModelFile * file = prop->modelData;
    if (props->fadeOff || (file->flags & PROP_MODEL_NO_FADE) || !(file->top > PROP_FADE_MIN_TOP))
        return false;
    const PropsSegment & s = props->segment;
    if (s.length <= 0) {
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: eye at the target pos=(%g,%g,%g)", s.start.x,
                            s.start.y, s.start.z);
        return false;
    }
    float t0 = 0, t1 = 0;
    if (!MathIntersectSegmentCircle({ s.start.x, s.start.y }, { s.vector.x, s.vector.y },
                                    { prop->position.x, prop->position.y, file->radius }, &t0, &t1))
        return false;
    for (unsigned i = 0; i < prop->grCount; ++i) {
        float dist = s.length;
        if (GrModelIntersectRay(props->grModels[prop->grIndex + i], s.start, s.unit, 0, &dist, 0))
            return true;
    }
    return false;
}

} // namespace

void PropsUpdateOpacity (Props * props, float elapsed, IProps::Prop * prop) {
    const float before = prop->opacity;
    MapFadeStep(Occludes(props, prop), elapsed, &prop->opacity, &prop->fadeTimer);
    const float o = prop->opacity;
    if (o != before)
        ModelSetOpacity(prop->model, MathRoundUnsigned(o * 255.0f));
}

void PropsDraw (Props * props, bool reflection, float elapsedSeconds, uint32_t frame, TArray<HGrModel> * models,
                TArray<HGrModel> * reflectionTargets) {
    ASSERT(props);
    ASSERT(models);
    RefreshRenderTarget(props);
    if (reflection)
        DrawReflection(props, elapsedSeconds, frame, models);
    else
        DrawMain(props, elapsedSeconds, frame, models, reflectionTargets);
}
