// The animation step of one instance in the draw walk: its playbacks with
// their sound and spawn events, the pose of the skeleton with its lights,
// attach points, children and cloud emitters, then the colours and the
// effects that follow the pose.

#include "engine/model/mdldraw.h"

#include <algorithm>
#include <cstring>

#include "base/rtl/log.h"
#include "engine/gr/grmatrix.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr uint32_t MODEL_EVENT_SOUND_FLAGS      = 0x801;
constexpr uint32_t MODEL_EVENT_SOUND_2000_FLAGS = 0x2801;
constexpr ModelTime MODEL_CLOUD_STEP_TICKS      = 500;
constexpr unsigned MODEL_EMITTER_ATTACH_WORD    = 4;
// The world stack the pose may use: bones deeper than this stay at this depth.
constexpr unsigned MODEL_POSE_MAX_DEPTH         = 12;
constexpr unsigned MODEL_CLOTH_MASS_OFFSET      = 13;
constexpr unsigned MODEL_CLOTH_RIGIDNESS_OFFSET = 17;

enum : uint32_t {
    MODEL_BONE_RESTORE_MASK  = 0xFF,
    MODEL_BONE_ATTACH_SHIFT  = 8,
    MODEL_BONE_ATTACH_MASK   = 0x1F,
    MODEL_BONE_LIGHT         = 0x4000000,
    MODEL_BONE_NO_SLOT       = 0x10000000,
    MODEL_BONE_BILLBOARD     = 0x40000000,
    MODEL_BONE_UPRIGHT       = 0x80000000,
};

// A bone's key tracks: u16 counts, then each track's times and values.
struct BoneKeys {
    unsigned          posCount = 0, rotCount = 0, scaleCount = 0;
    const ModelTime * posTimes = nullptr;
    const float (*pos)[3]      = nullptr;
    const ModelTime * rotTimes = nullptr;
    const float (*rot)[4]      = nullptr;
    const ModelTime * scaleTimes = nullptr;
    const float (*scale)[3]      = nullptr;
};

BoneKeys LocateBone (const ModelSkeleton * skel, unsigned bone) {
    BoneKeys keys;
    if (!skel || bone >= skel->m_boneTracks.count)
        return keys;
    const uint8_t * at = skel->m_boneTracks.records[bone];
    keys.posCount      = MdlU16(at);
    keys.rotCount      = MdlU16(at + 2);
    keys.scaleCount    = MdlU16(at + 4);
    at += 6;
    keys.posTimes   = (const ModelTime *) at;
    keys.pos        = (const float (*)[3]) (at + 4 * keys.posCount);
    at += 16 * keys.posCount;
    keys.rotTimes   = (const ModelTime *) at;
    keys.rot        = (const float (*)[4]) (at + 4 * keys.rotCount);
    at += 20 * keys.rotCount;
    keys.scaleTimes = (const ModelTime *) at;
    keys.scale      = (const float (*)[3]) (at + 4 * keys.scaleCount);
    return keys;
}

// One bone's part of the pose at a time; missing tracks give rest values.
struct BonePose {
    MathVec3 pos   = { 0, 0, 0 };
    float    rot[4] = { 0, 0, 0, 1 };
    MathVec3 scale = { 1, 1, 1 };
    bool     hasRot   = false;
    bool     hasScale = false;
};

BonePose Sample (const BoneKeys & keys, ModelTime time) {
    BonePose pose;
    if (keys.posCount)
        ModelInterpVec3(keys.posTimes, keys.pos, keys.posCount, time, &pose.pos.x);
    if (keys.rotCount) {
        ModelInterpQuat(keys.rotTimes, keys.rot, keys.rotCount, time, pose.rot);
        pose.hasRot = true;
    }
    if (keys.scaleCount) {
        ModelInterpVec3(keys.scaleTimes, keys.scale, keys.scaleCount, time, &pose.scale.x);
        pose.hasScale = true;
    }
    return pose;
}

BonePose Mix (const BonePose & a, const BonePose & b, float w) {
    BonePose pose;
    MathVec3Lerp(&pose.pos, a.pos, b.pos, w);
    ModelQuatNlerp(a.rot, b.rot, w, pose.rot);
    MathVec3Lerp(&pose.scale, a.scale, b.scale, w);
    pose.hasRot   = a.hasRot || b.hasRot;
    pose.hasScale = a.hasScale || b.hasScale;
    return pose;
}

// The bone's local transform onto the world stack.
void ApplyBone (const ModelBone & bone, const BonePose & pose) {
    const MathVec3 at = { bone.pivot[0] + pose.pos.x, bone.pivot[1] + pose.pos.y, bone.pivot[2] + pose.pos.z };
    if (pose.hasRot) {
        float rows[3][4];
        ModelQuatToRows(pose.rot, at, rows);
        GrTransformMultiplyRows(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    } else {
        GrTransformTranslate(GR_TRANSFORM_WORLD, at);
    }
    if (bone.flags > (MODEL_BONE_BILLBOARD - 1)) {
        GrTransformApplyFlags(GR_TRANSFORM_WORLD, GR_MATRIX_STRIP_ROTATION);
        const ModelView & view = ModelViewTop();
        const float (*m)[4]    = (bone.flags & MODEL_BONE_UPRIGHT) ? view.upright : view.full;
        GrTransformMultiplyRows(GR_TRANSFORM_WORLD, m[0], m[1], m[2]);
    }
    if (pose.hasScale)
        GrTransformScaleXyz(GR_TRANSFORM_WORLD, pose.scale);
}

// Stores the current world matrix as a world transform of the model when
// the model has that slot; a skeleton from a file may name more bones than
// its geometry has transforms, and a sheared matrix has no place either.
void StoreWorld (HGrModel model, unsigned slot) {
    if (ModelHasWorldSlot(model, slot) && !(GrTransformGetMatrix(GR_TRANSFORM_WORLD)->flags & GR_MATRIX_SHEAR))
        GrModelSetWorldTransform(model, slot);
}

MathVec3 Through (const MathVec3 & point, bool vector) {
    MathVec3 out = point;
    if (vector)
        GrTransformVectors(GR_TRANSFORM_WORLD, false, 1, &out);
    else
        GrTransformPoints(GR_TRANSFORM_WORLD, false, 1, &out);
    return out;
}

// The attach points a bone carries, their children and cloud emitters.
struct PoseCursor {
    unsigned attach  = 0;
    unsigned emitter = 0;
    unsigned slot    = 0;
    unsigned depth   = 0;
    unsigned light   = 0;
};

void PoseAttachPoints (ModelInstance * inst, unsigned count, PoseCursor * cursor) {
    const ModelSkeleton * skel = inst->m_skel;
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned k = 0; k < count && cursor->attach < skel->m_attachCount
                         && cursor->attach < inst->m_actionPoints.Count();
         ++k, ++cursor->attach) {
        const ModelAttachPoint & a     = skel->m_attachPoints[cursor->attach];
        ModelActionPoint &       point = inst->m_actionPoints[cursor->attach];
        const MathVec3           local = { a.position[0], a.position[1], a.position[2] };
        for (unsigned i = 0; point.children && i < point.children->Count(); ++i) {
            ModelInstance * child = (*point.children)[i];
            if (child->m_flags & MODEL_INSTANCE_FLAG_PLACE_AT_POINT) {
                child->m_position = Through(local, false);
                child->m_forward  = Through({ 0, 1, 0 }, true);
                child->m_up       = Through({ 0, 0, -1 }, true);
                child->m_flags |= MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_ORIENTED;
                continue;
            }
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrTransformTranslate(GR_TRANSFORM_WORLD, local);
            StoreWorld(child->m_grModel, 0);
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
            child->m_position = local;
        }
        point.position = Through(local, false);
        point.key      = a.key;
        for (; cursor->emitter < geom->m_emitterCount; ++cursor->emitter) {
            const uint32_t * w = geom->m_emitters + MODEL_CLOUD_EMITTER_WORDS * cursor->emitter;
            if ((w[MODEL_EMITTER_ATTACH_WORD] & 0xFF) != cursor->attach)
                break;
            const unsigned owner = geom->m_emitterOwner[cursor->emitter];
            if (owner >= inst->m_iClouds.Count())
                continue;
            const int32_t  matrix = (int32_t) geom->m_sClouds[MODEL_CLOUD_WORDS * owner + 1];
            const unsigned slot   = matrix < 0 ? geom->m_transformCount : 0;
            if (!ModelHasWorldSlot(inst->m_grModel, slot))
                continue;
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrTransformTranslate(GR_TRANSFORM_WORLD, local);
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrModelLoadWorldToCombined(inst->m_grModel, slot);
            // The inverse takes the place of the level below: the point in
            // the cloud's space.
            GrTransformInvert(GR_TRANSFORM_WORLD);
            GrCloudSetEmitterTransform(inst->m_iClouds[owner].cloud, geom->m_emitterRank[cursor->emitter]);
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
        }
        ModelPoseStreakVectors(inst, cursor->attach);
        point.forward = Through({ 0, 1, 0 }, true);
    }
}

// The main playback's skeleton, with the second's blended in by w, and the
// deformers over both.
void PoseSkeleton (ModelInstance * inst, float w) {
    const ModelSeqState & seq   = inst->m_seq;
    const ModelSkeleton * skel  = inst->m_skel;
    const ModelSkeleton * skel1 = seq.m_mainSeq.seq ? ModelSeqOwner(inst, seq.m_mainSeq.seq) : nullptr;
    const ModelSkeleton * skel2 = w != 0 && seq.m_secondSeq.seq ? ModelSeqOwner(inst, seq.m_secondSeq.seq) : nullptr;
    // A file whose sequence names a skeleton it lacks keeps its last pose.
    if (!skel1 || (w != 0 && !skel2))
        return;
    const ModelTime tm = seq.m_mainSeq.time;
    PoseCursor      cursor;
    unsigned        deformer = 0;
    GrTransformPush(GR_TRANSFORM_WORLD);
    for (unsigned i = 0; i < skel->m_boneCount; ++i) {
        const ModelBone & bone    = skel->m_bones[i];
        const unsigned    restore = bone.flags & MODEL_BONE_RESTORE_MASK;
        if (!restore && cursor.depth < MODEL_POSE_MAX_DEPTH) {
            GrTransformPush(GR_TRANSFORM_WORLD);
            ++cursor.depth;
        } else {
            const unsigned back = std::min(std::max(restore, 1u), cursor.depth + 1);
            GrTransformRestore(GR_TRANSFORM_WORLD, back);
            cursor.depth -= back - 1;
        }
        const BoneKeys base = LocateBone(skel1, i);
        BonePose       pose = Sample(base, tm);
        const auto &   defs = seq.m_deformerSeqs;
        while (deformer < defs.Count() && defs[deformer].bone < i)
            ++deformer;
        if (deformer < defs.Count() && defs[deformer].bone == i) {
            for (; deformer < defs.Count() && defs[deformer].bone == i; ++deformer) {
                const ModelDeformerPlayback & d = defs[deformer];
                const BoneKeys keys = LocateBone(ModelSeqOwner(inst, d.playback.seq), i);
                pose = Mix(pose, Sample(keys, d.playback.time), d.weight);
            }
        } else if (w != 0) {
            pose = Mix(pose, Sample(LocateBone(skel2, i), seq.m_secondSeq.time), w);
        }
        ApplyBone(bone, pose);
        if (bone.flags & MODEL_BONE_LIGHT)
            ModelPlaceLight(inst, cursor.light++);
        if (const unsigned points = (bone.flags >> MODEL_BONE_ATTACH_SHIFT) & MODEL_BONE_ATTACH_MASK)
            PoseAttachPoints(inst, points, &cursor);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { -bone.pivot[0], -bone.pivot[1], -bone.pivot[2] });
        if (!(bone.flags & MODEL_BONE_NO_SLOT)) {
            StoreWorld(inst->m_grModel, cursor.slot);
            if (inst->m_grEffectModel && (inst->m_flags & MODEL_INSTANCE_FLAG_EFFECT_MIRRORS))
                StoreWorld(inst->m_grEffectModel, cursor.slot);
            ++cursor.slot;
        }
    }
    GrTransformPop(GR_TRANSFORM_WORLD, cursor.depth + 1);
}

// Sound and spawn events of the playbacks that the step passes.
class EventSounds : public ModelSeqEventSink {
public:
    explicit EventSounds (ModelInstance * inst) : m_inst(inst) {}
    void Sounds (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) override;
    void Spawns (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) override;

private:
    ModelInstance * m_inst;
};

void EventSounds::Sounds (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) {
    const ModelSkeleton * skel  = m_inst->m_skel;
    const unsigned        count = skel->m_soundEventCount;
    if ((m_inst->m_flags & MODEL_INSTANCE_FLAG_NO_SOUND) || !count || playback.seq < skel->m_seqs
        || playback.seq >= skel->m_seqs + skel->m_seqCount)
        return;
    const uint32_t  k       = (uint32_t) (playback.seq - skel->m_seqs);
    const uint8_t * keys    = skel->m_soundEvents;
    const uint8_t * entries = keys + 4ull * count;
    unsigned        lo = 0, hi = count;
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (MdlU32(keys + 4 * mid) < k)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (unsigned i = lo; i < count && MdlU32(keys + 4 * i) == k; ++i) {
        const uint8_t * entry = entries + MODEL_SOUND_EVENT_BYTES * i;
        const ModelTime time  = MdlI32(entry);
        if (time >= to)
            break;
        if (time < from)
            continue;
        const uint32_t flags = (m_inst->m_flags & MODEL_INSTANCE_FLAG_EVENT_SOUND_2000) ? MODEL_EVENT_SOUND_2000_FLAGS
                                                                                       : MODEL_EVENT_SOUND_FLAGS;
        ModelStartEventSound(m_inst, skel, entry, flags, &m_inst->m_loopSounds);
        m_inst->m_flags |= MODEL_INSTANCE_FLAG_HAS_SOUNDS;
    }
}

void EventSounds::Spawns (const ModelSeqPlayback & playback, ModelTime from, ModelTime to) {
    const ModelSkeleton * skel = ModelSeqOwner(m_inst, playback.seq);
    if (!skel || !skel->m_spawnCount)
        return;
    const ModelTime * times = (const ModelTime *) skel->m_spawnTimes;
    for (unsigned i = (unsigned) (std::lower_bound(times, times + skel->m_spawnCount, from) - times);
         i < skel->m_spawnCount && times[i] < to; ++i)
        ModelSpawnEventModel(m_inst, skel, i);
}

// The material's colour track (1-based, 0 for none) and its state word.
uint32_t MaterialTrack (const ModelGeometry * geom, unsigned mtlIndex, uint32_t * state) {
    const unsigned layered = geom->m_layeredMtls.mtlCount;
    if (mtlIndex < layered) {
        *state = geom->m_layeredMtls.mtls[mtlIndex].state;
        return geom->m_layeredMtls.mtls[mtlIndex].colorTrack;
    }
    if (mtlIndex - layered < geom->m_binaryMtls.mtlCount) {
        *state = geom->m_binaryMtls.mtls[mtlIndex - layered].state;
        return geom->m_binaryMtls.mtls[mtlIndex - layered].colorTrack;
    }
    *state = 0;
    return 0;
}

} // namespace

Argb ModelTrackColor (const ModelInstance * inst, const ModelSkeleton * skel, uint32_t track, bool mainTime,
                      float x) {
    const ModelRecords & tracks = skel->m_keyTracks[MODEL_KEY_TRACK_COLOR];
    if (!tracks.count)
        return 0xFFFFFFu | (Argb) (x * 255) << 24;
    if (track > tracks.count)
        return 0;
    const uint8_t *   rec   = tracks.records[track - 1];
    const unsigned    count = MdlU32(rec + 4);
    const ModelTime * times = (const ModelTime *) (rec + 8);
    const uint8_t *   bytes = rec + 8 + 4ull * count;
    if (!count)
        return 0;
    ModelTime time = inst->m_seq.m_mainSeq.time;
    if (!mainTime)
        time = ModelClockModulo((uint32_t) times[count - 1] - (uint32_t) times[0]);
    unsigned    lo = 0;
    const float f  = count >= 2 ? ModelKeySearch(times, count, time, &lo) : 0;
    const uint8_t * a = bytes + 4 * lo;
    const uint8_t * b = count >= 2 ? a + 4 : a;
    Argb color = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const float v = f * ((float) b[i] - (float) a[i]) + (float) a[i];
        color |= (Argb) (uint8_t) (i < 3 ? v : x * v) << (8 * i);
    }
    return color;
}

namespace {

// Colour tracks and the default colour of colour slot 3 with the alpha.
void UpdateColors (ModelInstance * inst) {
    if (!(inst->m_flags & (MODEL_INSTANCE_FLAG_COLOR_DIRTY | MODEL_INSTANCE_FLAG_COLOR_TRACKS)))
        return;
    const float * rgb   = inst->m_colorParams[3];
    const Argb    def   = inst->m_alpha << 24 | (Argb) (uint8_t) (255.0f * rgb[0]) << 16
                          | (Argb) (uint8_t) (255.0f * rgb[1]) << 8 | (Argb) (uint8_t) (255.0f * rgb[2]);
    const float   x     = (float) inst->m_alpha * 0.003921569f;
    const bool    dirty = (inst->m_flags & MODEL_INSTANCE_FLAG_COLOR_DIRTY) != 0;
    inst->m_flags &= ~MODEL_INSTANCE_FLAG_COLOR_DIRTY;
    if (inst->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT)
        return;
    const ModelSeq *      main = inst->m_seq.m_mainSeq.seq;
    const ModelSkeleton * skel = main ? ModelSeqOwner(inst, main) : inst->m_skel;
    const ModelGeometry * geom = inst->m_geom;
    auto set = [&] (unsigned submodel, unsigned mtlIndex, bool ramped) {
        uint32_t       state = 0;
        const uint32_t track = MaterialTrack(geom, mtlIndex, &state);
        Argb           color = def;
        if (skel && track && !(ramped && (state & 1)))
            color = ModelTrackColor(inst, skel, track, (state & 4) != 0, x);
        else if (!dirty)
            return;
        GrModelSetSubmodelColor(inst->m_grModel, submodel, &color);
    };
    for (unsigned i = 0; i < geom->m_geoCount; ++i)
        set(i, geom->m_geoHdrs[i]->mtlIndex, false);
    const unsigned clouds = inst->m_iClouds.Count();
    for (unsigned i = 0; i < clouds && i < geom->m_cloudCount; ++i)
        set(geom->m_geoCount + i, geom->m_sClouds[MODEL_CLOUD_WORDS * i + 2], true);
    for (unsigned i = 0; i < inst->m_iCloths.Count() && i < inst->m_clothRecords.Count(); ++i) {
        if (inst->m_clothRecords[i] < geom->m_clothHdrs.count)
            set(geom->m_geoCount + clouds + i, ModelClothMaterial(geom, inst->m_clothRecords[i]), false);
    }
}

// True while particles may live; an instance without clouds has none.
bool UpdateClouds (ModelInstance * inst, ModelTime ticks) {
    if (!inst->m_iClouds.Count())
        return false;
    inst->m_cloudTime = (int32_t) std::min<int64_t>((int64_t) inst->m_cloudTime + ticks, INT32_MAX);
    if (inst->m_cloudTime < MODEL_CLOUD_STEP_TICKS)
        return true;
    const ModelGeometry * geom = inst->m_geom;
    bool                  live = false;
    // Ranks are bytes: a cloud has at most 256 emitters.
    unsigned enabled[256];
    for (unsigned c = 0; c < inst->m_iClouds.Count(); ++c) {
        unsigned count = 0;
        for (unsigned e = 0; e < geom->m_emitterCount; ++e) {
            if (geom->m_emitterOwner[e] != c)
                continue;
            const unsigned point = geom->m_emitters[MODEL_CLOUD_EMITTER_WORDS * e + MODEL_EMITTER_ATTACH_WORD] & 0xFF;
            const bool     shown = point >= inst->m_actionPoints.Count() || inst->m_actionPoints[point].visible;
            const unsigned rank  = geom->m_emitterRank[e];
            for (; count <= rank; ++count)
                enabled[count] = 0;
            enabled[rank] = inst->m_iClouds[c].enabled && shown;
        }
        live |= GrCloudAdvance(inst->m_iClouds[c].cloud, (float) inst->m_cloudTime * 0.00001f, &ModelWind(), count,
                               enabled);
    }
    inst->m_cloudTime = 0;
    return live;
}

void UpdateCloths (ModelInstance * inst, ModelTime ticks, bool maySwitch) {
    const ModelGeometry * geom    = inst->m_geom;
    const unsigned        level   = inst->m_flags2 & MODEL_FLAGS2_LOD_MASK;
    const bool            reduced = level == 2 || level == 4;
    if (maySwitch && reduced != ((inst->m_flags2 & MODEL_FLAGS2_CLOTH_REDUCED) != 0)) {
        for (HGrCloth cloth : inst->m_iCloths)
            GrClothSetLod(cloth, reduced ? 1 : 0);
        inst->m_flags2 = (inst->m_flags2 & ~MODEL_FLAGS2_CLOTH_REDUCED) | (reduced ? MODEL_FLAGS2_CLOTH_REDUCED : 0);
    }
    const unsigned first = geom->m_geoCount + inst->m_iClouds.Count();
    for (unsigned i = 0; i < inst->m_iCloths.Count() && i < inst->m_clothRecords.Count(); ++i) {
        const unsigned record = inst->m_clothRecords[i];
        if (record >= geom->m_clothHdrs.count)
            continue;
        const uint8_t * hdr       = geom->m_clothHdrs.records[record];
        const float     mass      = MdlF32(hdr + MODEL_CLOTH_MASS_OFFSET);
        const unsigned  rigidness = hdr[MODEL_CLOTH_RIGIDNESS_OFFSET];
        // A file's cloth the simulation cannot take stands still.
        if (rigidness < 1 || rigidness > 31 || !(mass > 0)) {
            LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "cloth %u: rigidness %u or mass refused", record,
                                rigidness);
            continue;
        }
        const MathVec3 force = ModelClothForce(ModelWind(), mass);
        GrClothSimulate(inst->m_iCloths[i], (float) ticks * 0.00001f, rigidness, inst->m_grModel, first + i, &force,
                        mass);
    }
}

} // namespace

bool ModelHasWorldSlot (HGrModel model, unsigned slot) {
    return slot < GrModelFromHandle(model)->m_xf.m_worldToCombined.Count();
}

MathVec3 ModelClothForce (const MathVec3 & wind, float mass) {
    return { wind.x / mass, wind.y / mass, wind.z / mass + 980.0f * mass };
}

uint32_t ModelAnimate (ModelInstance * inst, ModelTime ticks, TArray<HGrModel> * list, unsigned drawFlags) {
    if (list)
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_DIRTY;
    EventSounds sink(inst);
    const float w = ModelAdvanceSequences(&inst->m_seq, &inst->m_flags, ticks, &sink);
    if ((inst->m_flags & MODEL_INSTANCE_FLAG_LINK_KEEP_TIME) && !(inst->m_flags & MODEL_INSTANCE_FLAG_DIRTY)) {
        // A one-shot child lives on while its particles do.
        if (ModelStopEmittersInternal(inst, true) == 0)
            return inst->m_flags;
        inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    }
    if (!list)
        return inst->m_flags;
    PoseSkeleton(inst, w);
    ModelUpdateTexTransforms(inst, w);
    inst->m_flags |= MODEL_INSTANCE_FLAG_POSED;
    UpdateColors(inst);
    ModelUpdateMaterialConstants(inst);
    if (inst->m_skel->m_visTracks.count)
        ModelUpdateVisibility(inst);
    if (UpdateClouds(inst, ticks))
        inst->m_flags |= MODEL_INSTANCE_FLAG_PARTICLES;
    else
        inst->m_flags &= ~MODEL_INSTANCE_FLAG_PARTICLES;
    UpdateCloths(inst, ticks, !(drawFlags & MODEL_DRAW_FLAG_KEEP_LOD));
    ModelUpdateLightnings(inst, ticks);
    ModelUpdateStreaks(inst, ticks);
    ModelUpdateLights(inst);
    return inst->m_flags;
}
