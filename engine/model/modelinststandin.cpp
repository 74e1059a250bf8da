// Stand-in of model drawing, effects and preloading until their
// issues land: calls are recorded in the stand-in call log.

#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"

#include "base/rtl/error.h"
#include "engine/gr/grxform.h"
#include "engine/standin/standin.h"

namespace {

bool s_modelInstResident = true;

} // namespace

// The opacity in force and the placement, then the instance's graphics
// model and those of its children.
void ModelDraw (HModel model, float elapsedSeconds, TArray<HGrModel> * drawList, unsigned flags) {
    ASSERT(drawList);
    ModelInstance * instance = ModelResolve(model, "iModel");
    StandInLog("ModelDraw(%g, %u)", elapsedSeconds, flags);
    // The world stack is the caller's again after the draw.
    GrTransformPush(GR_TRANSFORM_WORLD);
    TArray<ModelInstance *> pending;
    pending.Add(instance);
    while (pending.Count()) {
        ModelInstance * inst = pending.Pop();
        if (inst->m_opacity != inst->m_alpha)
            ModelPropagateAlpha(inst, inst->m_opacity, false);
        GrModelSetAlpha(inst->m_grModel, (uint8_t) inst->m_alpha);
        ModelLoadWorldTransform(inst, true);
        drawList->Add(inst->m_grModel);
        for (ModelActionPoint & point : inst->m_actionPoints) {
            for (unsigned i = 0; point.children && i < point.children->Count(); ++i)
                pending.Add((*point.children)[i]);
        }
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

int ModelPreload (const wchar_t path[]) {
    ASSERT(path);
    StandInLog("ModelPreload(%S)", path);
    return s_modelInstResident ? 1 : 0;
}

void ModelStandInSetResident (bool resident) {
    s_modelInstResident = resident;
}

// Until the draw walk lands: an animated instance is drawn at once, and its
// children are updated where their points are visible.
void ModelDrawPrepare (ModelInstance * inst, TArray<HGrModel> * drawList, unsigned drawFlags) {
    if (inst->m_alpha && !(drawFlags & MODEL_DRAW_FLAG_NO_APPEND))
        drawList->Add(inst->m_grModel);
}

void ModelAnimateChildren (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * drawList, unsigned drawFlags) {
    bool animating = false;
    for (ModelActionPoint & point : inst->m_actionPoints) {
        for (unsigned i = 0; point.visible && point.children && i < point.children->Count(); ++i) {
            ModelInstance * child = (*point.children)[i];
            if (child->m_flags & MODEL_INSTANCE_FLAG_PLACE_AT_POINT)
                continue;
            ModelUpdateLod(child, drawFlags);
            animating |= ModelAnimate(child, ticks, drawList, drawFlags) > 0x3FFFFFF;
        }
    }
    if (animating)
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
}

void ModelAddEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelAddEffect(%u)", effectId);
}

void ModelRemoveEffect (HModel model, uint32_t effectId) {
    ModelResolve(model, "iModel");
    StandInLog("ModelRemoveEffect(%u)", effectId);
}

