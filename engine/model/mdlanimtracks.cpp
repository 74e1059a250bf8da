// The tracks an instance's update evaluates beside the pose: visibility of
// its parts, texture transforms and animated lights.

#include <algorithm>
#include <cstring>

#include "engine/gr/grlight.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr uint32_t MODEL_TEX_TRACK_CLOCK      = 0x8000000;
constexpr uint32_t MODEL_TEX_TRACK_PROJECTION = 0x20000000;
constexpr unsigned MODEL_LIGHT_ANIM_HDR_BYTES = 24;
constexpr unsigned MODEL_LIGHT_VECTOR_OFFSET  = 16;

enum : uint32_t {
    MODEL_VIS_SUBMODEL   = 0,
    MODEL_VIS_LIGHT      = 1,
    MODEL_VIS_CLOUD      = 2,
    MODEL_VIS_POINT      = 3,
    MODEL_VIS_CLOTH      = 4,
    MODEL_VIS_SUBMODEL_2 = 5,
};

// A file's index beyond the graphics model's submodels is passed by.
void ShowSubmodel (ModelInstance * inst, unsigned submodel, bool visible) {
    for (HGrModel model : { inst->m_grModel, inst->m_grEffectModel }) {
        if (model && submodel < GrModelFromHandle(model)->m_submodelCount)
            GrModelSetSubmodelVisible(model, submodel, visible);
        if (!(inst->m_flags & MODEL_INSTANCE_FLAG_EFFECT_MIRRORS))
            break;
    }
}

// Indexes come from the file: one naming nothing of the instance is passed by.
void SwitchObjects (ModelInstance * inst, unsigned track, bool on) {
    const ModelGeometry * geom = inst->m_geom;
    if (track >= geom->m_visObjectTables.count)
        return;
    const uint8_t * table = geom->m_visObjectTables.records[track];
    for (uint32_t k = 0, n = MdlU32(table); k < n; ++k) {
        const uint32_t type  = MdlU32(table + 4 + 8 * k);
        const uint32_t index = MdlU32(table + 8 + 8 * k);
        switch (type) {
            case MODEL_VIS_LIGHT:
                if (index < inst->m_iLights.Count())
                    on ? GrLightEnable(inst->m_iLights[index]) : GrLightDisable(inst->m_iLights[index]);
                break;
            case MODEL_VIS_CLOUD:
                if (index < inst->m_iClouds.Count())
                    inst->m_iClouds[index].enabled = on;
                break;
            case MODEL_VIS_POINT:
                if (index < inst->m_actionPoints.Count())
                    inst->m_actionPoints[index].visible = on;
                break;
            case MODEL_VIS_CLOTH:
                if (index < inst->m_iCloths.Count())
                    ShowSubmodel(inst, geom->m_geoCount + inst->m_iClouds.Count() + index, on);
                break;
            case MODEL_VIS_SUBMODEL:
            case MODEL_VIS_SUBMODEL_2:
                ShowSubmodel(inst, index, on);
                break;
        }
    }
}

// A track of translation or scale keys: times, then three floats each.
struct Vec3Track {
    unsigned          count  = 0;
    const ModelTime * times  = nullptr;
    const float (*values)[3] = nullptr;
};

Vec3Track TakeVec3Track (const uint8_t ** at, unsigned count) {
    Vec3Track track{ count, (const ModelTime *) *at, (const float (*)[3]) (*at + 4 * count) };
    *at += 16 * count;
    return track;
}

MathVec3 SampleVec3 (const Vec3Track & track, ModelTime time, const MathVec3 & missing) {
    MathVec3 out = missing;
    if (track.count)
        ModelInterpVec3(track.times, track.values, track.count, time, &out.x);
    return out;
}

float SampleFloat (const uint8_t * times, unsigned count, ModelTime time, float missing) {
    if (!count)
        return missing;
    unsigned     lo     = 0;
    const float  f      = ModelKeySearch((const ModelTime *) times, count, time, &lo);
    const float * values = (const float *) (times + 4 * count);
    return values[lo] + f * (values[lo + 1] - values[lo]);
}

} // namespace

void ModelUpdateVisibility (ModelInstance * inst) {
    const ModelRecords & tracks = inst->m_skel->m_visTracks;
    const ModelTime      time   = inst->m_seq.m_mainSeq.time;
    for (unsigned i = 0; i < tracks.count && i < 32; ++i) {
        const uint8_t * rec      = tracks.records[i];
        const uint32_t  id       = MdlU32(rec);
        const uint32_t  count    = MdlU32(rec + 4);
        const uint32_t  fallback = MdlU32(rec + 8);
        const uint32_t  state    = count ? ModelKeyFind((const ModelTime *) (rec + 12), count, time) & 1 : fallback;
        const uint32_t  e        = 1u << i;
        const bool      on       = (inst->m_visibleTracks & (1u << (id & 31))) && state != fallback;
        if (on && !(inst->m_visibleTracks & e)) {
            inst->m_visibleTracks |= e;
            SwitchObjects(inst, i, true);
        } else if (!on && (inst->m_visibleTracks & e)) {
            inst->m_visibleTracks &= ~e;
            SwitchObjects(inst, i, false);
        }
    }
}

void ModelUpdateTexTransforms (ModelInstance * inst, float weight) {
    const ModelSkeleton *  skel   = inst->m_skel;
    const ModelSeqState &  seq    = inst->m_seq;
    for (unsigned j = 0; j < skel->m_texTransformCount && j < skel->m_texTransformTracks.count; ++j) {
        const uint8_t * hdr   = skel->m_texTransforms + MODEL_TEX_TRANSFORM_BYTES * j;
        const MathVec3  base  = { MdlF32(hdr), MdlF32(hdr + 4), MdlF32(hdr + 8) };
        const uint32_t  flags = MdlU32(hdr + 12);
        const uint8_t * at    = skel->m_texTransformTracks.records[j];
        const unsigned  moves = MdlU16(at), scales = MdlU16(at + 2);
        at += 4;
        const Vec3Track move  = TakeVec3Track(&at, moves);
        const Vec3Track scale = TakeVec3Track(&at, scales);
        ModelTime time = seq.m_mainSeq.time;
        if (flags & MODEL_TEX_TRACK_CLOCK) {
            const ModelTime last = std::max(moves ? move.times[moves - 1] : 0, scales ? scale.times[scales - 1] : 0);
            time = last > 0 ? ModelClockModulo((uint32_t) last) : 0;
        }
        MathVec3 offset = SampleVec3(move, time, { 0, 0, 0 });
        MathVec3 size   = SampleVec3(scale, time, { 1, 1, 1 });
        if (weight != 0 && !(flags & MODEL_TEX_TRACK_CLOCK) && seq.m_secondSeq.seq) {
            MathVec3Lerp(&offset, offset, SampleVec3(move, seq.m_secondSeq.time, { 0, 0, 0 }), weight);
            MathVec3Lerp(&size, size, SampleVec3(scale, seq.m_secondSeq.time, { 1, 1, 1 }), weight);
        }
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { base.x + offset.x, base.y + offset.y, base.z + offset.z });
        if (scales)
            GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, size);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { -0.5f, -0.5f, 0 });
        if (flags & MODEL_TEX_TRACK_PROJECTION) {
            GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
            GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 0.5f, -0.5f, 1.0f });
        }
        GrModelSetTextureTransform(inst->m_grModel, j);
    }
}

void ModelPlaceLight (ModelInstance * inst, unsigned light) {
    const ModelGeometry * geom = inst->m_geom;
    if (light >= geom->m_lightCount || light >= inst->m_iLights.Count())
        return;
    const uint8_t * v      = geom->m_lights + MODEL_LIGHT_BYTES * light + MODEL_LIGHT_VECTOR_OFFSET;
    const MathVec3  vector = { MdlF32(v), MdlF32(v + 4), MdlF32(v + 8) };
    // The light the build made says which it takes, whatever the file's byte.
    GrLightState state;
    GrLightGetState(inst->m_iLights[light], &state);
    if (state.type == GR_LIGHT_DIRECTIONAL)
        GrLightSetDirection(inst->m_iLights[light], vector, true);
    else
        GrLightSetPosition(inst->m_iLights[light], vector, true);
}

void ModelUpdateLights (ModelInstance * inst) {
    const ModelGeometry * geom = inst->m_geom;
    const ModelTime       time = inst->m_seq.m_mainSeq.time;
    for (unsigned i = 0; i < geom->m_lightAnims.count; ++i) {
        const uint8_t * rec   = geom->m_lightAnims.records[i];
        const uint32_t  light = MdlU32(rec) - 1;  // checked by the loader
        if (light >= inst->m_iLights.Count())
            continue;
        const uint8_t * base  = geom->m_lights + MODEL_LIGHT_BYTES * light;
        unsigned        keys[4];
        for (unsigned k = 0; k < 4; ++k)
            keys[k] = MdlU32(rec + 8 + 4 * k);
        const uint8_t * at = rec + MODEL_LIGHT_ANIM_HDR_BYTES;
        uint8_t         color[3] = { base[1], base[2], base[3] };
        if (keys[0]) {
            unsigned        lo = 0;
            const float     f  = ModelKeySearch((const ModelTime *) at, keys[0], time, &lo);
            const uint8_t * c  = at + 4 * keys[0] + 3 * lo;
            for (unsigned b = 0; b < 3; ++b)
                color[b] = (uint8_t) (c[b] + f * ((float) c[b + 3] - (float) c[b]));
        }
        at += 7ull * keys[0];
        const float intensity = SampleFloat(at, keys[1], time, MdlF32(base + 4));
        at += 8ull * keys[1];
        const float nearDist = SampleFloat(at, keys[2], time, MdlF32(base + 8));
        at += 8ull * keys[2];
        const float farDist = SampleFloat(at, keys[3], time, MdlF32(base + 12));
        GrLightSetColor(inst->m_iLights[light], color, intensity);
        // Directional lights have no range, whatever the file gives them.
        GrLightState state;
        GrLightGetState(inst->m_iLights[light], &state);
        if (farDist != 0 && state.type != GR_LIGHT_DIRECTIONAL)
            GrLightSetRange(inst->m_iLights[light], nearDist, farDist);
    }
}
