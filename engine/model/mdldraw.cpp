// Drawing model instances. Every frame an instance that changed, or has
// per-frame work, is updated with its children and puts its graphics models
// into the draw list; the others only put their models in. An instance whose
// materials are still loading is animated but left out of the list, then
// fades in once they are ready.

#include "engine/model/mdldraw.h"

#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlimpostor.h"
#include "engine/model/mdlintern.h"
#include "engine/model/model.h"

namespace {

const uint32_t MODEL_FADE_TICKS = 40000;

// Flags that always make an instance update: dirty, impostor, particles,
// colour dirty, colour and constant tracks.
const uint32_t MODEL_UPDATE_FLAGS = 0xFC000000;
// Skeleton flags of children that stay out of the list when clouds are
// hidden, that are updated at hidden attach points, and that are placed at
// the parent's position or placement.
const uint32_t MODEL_SKEL_CHILD_NO_APPEND     = 0xF2;
const uint32_t MODEL_SKEL_CHILD_ALWAYS        = 0x4;
const uint32_t MODEL_SKEL_CHILD_AT_POSITION   = 0x40;
const uint32_t MODEL_SKEL_CHILD_AT_PLACEMENT  = 0x80;

int s_impostorsDisabled;

// Instances with per-frame work update whether or not they are dirty: a
// cloth or a light under a still sequence would freeze otherwise.
bool NeedsUpdate (uint32_t flags) {
    return (flags & (MODEL_UPDATE_FLAGS | MODEL_INSTANCE_FLAG_PER_FRAME)) != 0;
}

void AppendOwn (const ModelInstance * inst, TArray<HGrModel> * list) {
    if (inst->m_alpha)
        list->Add(inst->m_grModel);
    if (inst->m_grEffectModel)
        list->Add(inst->m_grEffectModel);
}

template <typename Fn>
void ForEachVisibleChild (const ModelInstance * inst, Fn fn) {
    for (const ModelActionPoint & point : inst->m_actionPoints) {
        if (!point.visible || !point.children)
            continue;
        for (ModelInstance * child : *point.children)
            fn(child);
    }
}

void AppendModels (const ModelInstance * inst, TArray<HGrModel> * list) {
    AppendOwn(inst, list);
    if (ModelLoaded(inst) && inst->m_linkCount)
        ForEachVisibleChild(inst, [list] (const ModelInstance * child) { AppendModels(child, list); });
}

void CheckMaterials (ModelInstance * inst) {
    if (inst->m_flags2 & MODEL_FLAGS2_MTLS_READY)
        return;
    inst->m_flags |= MODEL_INSTANCE_FLAG_MTLS_CHECKED;
    if (ModelMtlsReady(inst)) {
        inst->m_fadeStart = ModelClockTicks();
        inst->m_flags2 |= MODEL_FLAGS2_MTLS_READY;
    } else {
        // Checked again at the next update, which a still instance would not get.
        inst->m_flags2 |= MODEL_FLAGS2_FADE_PENDING;
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    }
}

void ApplyOpacity (ModelInstance * inst) {
    if (inst->m_opacity != inst->m_alpha)
        ModelPropagateAlpha(inst, inst->m_opacity, false);
}

// An instance that waited for its materials comes in from alpha 0 over
// MODEL_FADE_TICKS; one that did not shows its opacity at once, unless an
// impostor cross-fade set its alpha.
void ApplyAlpha (ModelInstance * inst) {
    const uint32_t waited = MODEL_FLAGS2_MTLS_READY | MODEL_FLAGS2_FADE_PENDING;
    if ((inst->m_flags2 & waited) != waited) {
        if (!inst->m_impostor || ModelImpostorGetFade(inst->m_impostor) < 0)
            ApplyOpacity(inst);
        return;
    }
    // The clock wraps: the time since the start is its unsigned difference.
    const uint32_t since = ModelClockTicks() - inst->m_fadeStart;
    uint32_t       alpha = inst->m_opacity;
    if (since < MODEL_FADE_TICKS)
        alpha = (uint32_t) ((uint64_t) alpha * since / MODEL_FADE_TICKS);
    else
        inst->m_flags2 &= ~MODEL_FLAGS2_FADE_PENDING;
    ModelPropagateAlpha(inst, alpha, false);
}

uint32_t Update (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * list, unsigned drawFlags);

// Places a child for its update: at its attach point as the pose left it, or
// at its parent's position or placement when its skeleton asks.
void PlaceChild (const ModelInstance * parent, ModelInstance * child) {
    GrModelLoadWorldToCombined(child->m_grModel, 0);
    if (child->m_scale != 1.0f)
        GrTransformScale(GR_TRANSFORM_WORLD, child->m_scale);
    child->m_position = parent->m_position;
    const uint32_t skelFlags = child->m_skel->classFlags;
    if (skelFlags & MODEL_SKEL_CHILD_AT_POSITION) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, parent->m_position);
        GrModelSetWorldTransform(child->m_grModel, 0);
    }
    if (skelFlags & MODEL_SKEL_CHILD_AT_PLACEMENT) {
        ModelLoadPlacement(parent);
        GrModelSetWorldTransform(child->m_grModel, 0);
    }
}

// Updates the children at the attach points; true when any of them still
// needs updates, which keeps the parent updating too. A finished once-linked
// child is unlinked: the last child of its list moves into its place and is
// visited next.
bool UpdateChildren (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * list, unsigned drawFlags) {
    bool busy = false;
    for (ModelActionPoint & point : inst->m_actionPoints) {
        TArray<ModelInstance *> * children = point.children;
        for (unsigned i = 0; children && i < children->Count();) {
            ModelInstance * child     = (*children)[i];
            const uint32_t  skelFlags = child->m_skel->classFlags;
            const bool      shown     = point.visible || (child->m_flags & MODEL_INSTANCE_FLAG_IGNORE_POINT_VISIBILITY)
                                   || (skelFlags & MODEL_SKEL_CHILD_ALWAYS);
            if (!shown || (child->m_flags & MODEL_INSTANCE_FLAG_PLACE_AT_POINT)) {
                ++i;
                continue;
            }
            const unsigned childFlags =
                drawFlags
                | ((drawFlags & MODEL_DRAW_FLAG_NO_CLOUDS) && (skelFlags & MODEL_SKEL_CHILD_NO_APPEND)
                       ? MODEL_DRAW_FLAG_NO_APPEND : 0);
            PlaceChild(inst, child);
            ModelUpdateLod(child, childFlags);
            const unsigned drawn  = list->Count();
            const uint32_t result = Update(child, ticks, list, childFlags);
            if ((child->m_flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME) && !(result & MODEL_INSTANCE_FLAG_DIRTY)) {
                const unsigned oldQueueCount = drawn;
                ASSERT(oldQueueCount==list->Count());
                const unsigned count = children->Count();
                ModelUnlinkInternal(inst, point.key, child);
                if (children->Count() < count)
                    continue;
            } else {
                busy |= NeedsUpdate(result);
            }
            ++i;
        }
    }
    return busy;
}

// One instance's update for the frame; its flags after it.
uint32_t Update (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * list, unsigned drawFlags) {
    if (inst->m_flags & MODEL_INSTANCE_FLAG_HAS_SOUNDS)
        ModelUpdateSounds(inst);
    // Idle instances and placeholders of missing files only show their model.
    if (!ModelLoaded(inst) || !(inst->m_flags & (MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_PER_FRAME))) {
        if (list) {
            GrModelSetWorldTransform(inst->m_grModel, 0);
            AppendOwn(inst, list);
        }
        return inst->m_flags;
    }
    const uint32_t flags = ModelAnimate(inst, ticks, list, drawFlags);
    // A once-linked child that has finished is unlinked by its parent, unseen.
    if (!list || ((flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME) && !(flags & MODEL_INSTANCE_FLAG_DIRTY)))
        return flags;
    CheckMaterials(inst);
    ApplyAlpha(inst);
    if (!(drawFlags & MODEL_DRAW_FLAG_NO_APPEND) && (inst->m_flags2 & MODEL_FLAGS2_MTLS_READY))
        AppendOwn(inst, list);
    if (inst->m_linkCount && UpdateChildren(inst, ticks, list, drawFlags))
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    return inst->m_flags;
}

// 1 when the impostor quad replaces the full model this frame. While the
// two cross-fade both are drawn, the model at the alpha the quad leaves it.
int DrawImpostor (ModelInstance * inst, TArray<HGrModel> * list, unsigned drawFlags) {
    const ModelView & view = ModelViewTop();
    float             dx   = inst->m_position.x - view.eye.x;
    float             dy   = inst->m_position.y - view.eye.y;
    float             inv  = dx * dx + dy * dy;
    MathInvSqrt(&inv);
    const MathVec3 direction = { dx * inv, dy * inv, 0 };
    int            used      = 0;
    const int      drawn     = ModelImpostorDrawDecision(inst->m_impostor, view.eye, inst->m_impostorDist2,
                                                         ModelClockTicks(), drawFlags, &used);
    const int32_t fade = ModelImpostorGetFade(inst->m_impostor);
    if (used && fade == 0) {
        ApplyOpacity(inst);
        return 0;
    }
    if (!drawn || !((inst->m_flags2 & MODEL_FLAGS2_MTLS_READY) || ModelMtlsReady(inst)))
        return 0;
    if (!list)
        return 1;
    HGrModel quad = ModelImpostorGetQuad(inst->m_impostor);
    if (!quad)
        ErrorAssert("impostor", __FILE__, __LINE__);
    list->Add(quad);
    ModelImpostorPlaceQuad(inst->m_impostor, view.full, direction, inst->m_scale);
    if (drawFlags & MODEL_DRAW_FLAG_IMPOSTOR_ONLY)
        return 1;
    unsigned modelAlpha = 0;
    if (ModelImpostorSplitAlpha(inst->m_impostor, inst->m_opacity, &modelAlpha))
        return 1;
    ModelPropagateAlpha(inst, modelAlpha, false);
    return 0;
}

} // namespace

void ModelDraw (HModel model, float elapsedSeconds, TArray<HGrModel> * drawList, unsigned drawFlags) {
    ModelInstance * inst  = ModelResolve(model, "iModel");
    const ModelTime ticks = ModelSecondsToTicks(elapsedSeconds, INT32_MAX);
    // The world stack is the caller's again after the draw.
    GrTransformPush(GR_TRANSFORM_WORLD);
    if ((inst->m_flags & MODEL_INSTANCE_FLAG_IMPOSTOR) && ModelImpostorsEnabled()) {
        if (s_impostorsDisabled > 0) {
            ApplyOpacity(inst);
        } else if (DrawImpostor(inst, drawList, drawFlags)) {
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
            return;
        }
    }
    ModelUpdateLod(inst, drawFlags);
    if (NeedsUpdate(inst->m_flags)) {
        if (drawList)
            ModelLoadWorldTransform(inst, true);
        Update(inst, ticks, drawList, drawFlags);
    } else if (drawList) {
        AppendModels(inst, drawList);
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

int ModelDisableImpostors (bool enable) {
    const int change = enable ? 1 : -1;
    s_impostorsDisabled += change;
    return change;
}

int ModelImpostorsDisabled () {
    return s_impostorsDisabled;
}
