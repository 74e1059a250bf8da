// Lightning and streaks follow the attach points the pose placed.

#include "engine/gr/grfx.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr uint32_t MODEL_LIGHTNING_TARGET_Z     = 0x1;
constexpr uint32_t MODEL_LIGHTNING_COLOR_POINTS = 0x2;
constexpr uint32_t MODEL_STREAK_MAIN_TIME       = 0x8;
constexpr unsigned MODEL_LIGHTNING_TARGETS_MAX  = 32;

// An attach point's world position and whether it shows; a file's index
// that names no point gives the origin, hidden.
MathVec3 PointAt (const ModelInstance * inst, uint32_t attach, bool * visible) {
    if (attach >= inst->m_actionPoints.Count()) {
        *visible = false;
        return { 0, 0, 0 };
    }
    *visible = inst->m_actionPoints[attach].visible != 0;
    return inst->m_actionPoints[attach].position;
}

// A colour slot's point brought into the instance's space.
MathVec3 SlotPoint (const ModelInstance * inst, unsigned slot) {
    MathVec3 point = { inst->m_colorParams[slot][0], inst->m_colorParams[slot][1], inst->m_colorParams[slot][2] };
    GrTransformPoints(GR_TRANSFORM_WORLD, true, 1, &point);
    return point;
}

} // namespace

void ModelUpdateLightnings (ModelInstance * inst, int32_t ticks) {
    const ModelGeometry * geom   = inst->m_geom;
    unsigned              source = 0, target = 0;
    for (unsigned i = 0; i < geom->m_lightningSystemCount && i < inst->m_iLightnings.Count(); ++i) {
        const uint8_t * w       = geom->m_lightningSystems + MODEL_LIGHTNING_BYTES * i;
        const uint32_t  flags   = MdlU32(w);
        HGrLightning    system  = inst->m_iLightnings[i];
        uint32_t        sources = 0, targets = 0;
        if (!system) {
            source += MdlU32(w + 40);
            target += MdlU32(w + 44);
            continue;
        }
        for (uint32_t k = 0, n = MdlU32(w + 40); k < n && source < geom->m_lightningSourceCount; ++k, ++source) {
            const uint8_t * src = geom->m_lightningSources + MODEL_LIGHTNING_SOURCE_BYTES * source;
            bool            visible;
            MathVec3        at = PointAt(inst, MdlU32(src), &visible);
            if (flags & MODEL_LIGHTNING_COLOR_POINTS)
                at = SlotPoint(inst, 1);
            if (visible && k < 32)
                sources |= 1u << k;
            const uint32_t kind = MdlU32(src + 4);
            GrLightningSetSource(system, k, kind < 3 ? kind : 0, MdlF32(src + 8),
                                 { MdlF32(src + 12), MdlF32(src + 16) }, at, MdlU32(src + 20));
        }
        for (uint32_t k = 0, n = MdlU32(w + 44); k < n && target < geom->m_lightningTargetCount; ++k, ++target) {
            if (k >= MODEL_LIGHTNING_TARGETS_MAX)
                continue;
            const uint8_t * dst = geom->m_lightningTargets + MODEL_LIGHTNING_TARGET_BYTES * target;
            bool            visible;
            MathVec3        at = PointAt(inst, MdlU32(dst), &visible);
            if (flags & MODEL_LIGHTNING_COLOR_POINTS) {
                const MathVec3 slot = SlotPoint(inst, 2);
                if (flags & MODEL_LIGHTNING_TARGET_Z)
                    at.z = slot.z;
                else
                    at = slot;
            }
            if (visible)
                targets |= 1u << k;
            const uint32_t kind = MdlU32(dst + 4);
            GrLightningSetTarget(system, k, kind < 3 ? kind : 0, { MdlF32(dst + 8), MdlF32(dst + 12) }, at);
        }
        GrLightningUpdate(system, (float) ticks * 0.00001f, sources, targets);
    }
}

void ModelPoseStreakVectors (ModelInstance * inst, unsigned attach) {
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned e = 0; e < geom->m_streakCount && e < inst->m_streakEmitters.Count(); ++e) {
        const uint8_t * w = geom->m_streakEmitters + MODEL_STREAK_EMITTER_BYTES * e;
        if (MdlU32(w + 12) != attach)
            continue;
        MathVec3 * vectors = inst->m_streakEmitters[e].vectors;
        vectors[0]         = { MdlF32(w + 44), MdlF32(w + 48), MdlF32(w + 52) };
        vectors[1]         = { MdlF32(w + 56), MdlF32(w + 60), MdlF32(w + 64) };
        GrTransformVectors(GR_TRANSFORM_WORLD, false, 2, vectors);
    }
}

void ModelUpdateStreaks (ModelInstance * inst, int32_t ticks) {
    const ModelGeometry * geom = inst->m_geom;
    const ModelSeq *      main = inst->m_seq.m_mainSeq.seq;
    const ModelSkeleton * skel = main ? ModelSeqOwner(inst, main) : nullptr;
    for (unsigned e = 0; e < geom->m_streakCount && e < inst->m_streakEmitters.Count(); ++e) {
        const ModelStreakState & state = inst->m_streakEmitters[e];
        if (state.emitter == ~0u || state.system >= inst->m_iStreaks.Count()
            || state.system >= geom->m_streakSystemCount)
            continue;
        const uint8_t * w         = geom->m_streakEmitters + MODEL_STREAK_EMITTER_BYTES * e;
        const int32_t   transform = MdlI32(geom->m_streakSystems + MODEL_STREAK_BYTES * state.system + 8);
        const unsigned  slot      = transform < 0 ? geom->m_transformCount : (unsigned) transform;
        HGrStreak       streak    = inst->m_iStreaks[state.system];
        // A file's slot beyond the model's transforms leaves the streak still.
        if (!streak || !ModelHasWorldSlot(inst->m_grModel, slot))
            continue;
        bool            shown;
        MathVec3        points[2]  = { PointAt(inst, MdlU32(w + 12), &shown), PointAt(inst, MdlU32(w + 16), &shown) };
        MathVec3        vectors[2] = { state.vectors[0], state.vectors[1] };
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrModelLoadWorldToCombined(inst->m_grModel, slot);
        GrTransformPoints(GR_TRANSFORM_WORLD, true, 2, points);
        GrTransformVectors(GR_TRANSFORM_WORLD, true, 2, vectors);
        GrStreakSetEmitter(streak, state.emitter, (float) ticks * 0.00001f, points[0], vectors[0], points[1],
                           vectors[1]);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        if (state.colorTrack && skel) {
            const bool mainTime = (MdlU32(w) & MODEL_STREAK_MAIN_TIME) != 0;
            GrStreakSetEmitterColor(streak, state.emitter, ModelTrackColor(inst, skel, state.colorTrack, mainTime,
                                                                           (float) inst->m_alpha * 0.003921569f));
        }
    }
    for (HGrStreak streak : inst->m_iStreaks) {
        if (streak)
            GrStreakUpdateBounds(streak);
    }
}
