// Material constants of an instance: the fixed ones an effect gives its
// binary materials, and the animated ones read from the skeleton's tracks.

#include <cstring>

#include "engine/gr/grmodel.h"
#include "engine/model/mdlanim.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

namespace {

// Bytes a key of each track kind holds.
constexpr unsigned s_valueBytes[MODEL_KEY_TRACK_KINDS] = { 4, 4, 4, 1, 16 };

// The set the instance draws with, as the materials are applied.
const ModelMtlSet * DrawnSet (const ModelInstance * inst) {
    const bool blend = !(inst->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT) && inst->m_alpha < 255;
    return blend ? inst->m_blendMtls : inst->m_opaqueMtls;
}

float KeyFloat (const uint8_t * key, unsigned kind, unsigned component) {
    switch (kind) {
        case MODEL_KEY_TRACK_BYTE:
            return (float) key[0] / 255.0f;
        case MODEL_KEY_TRACK_COLOR:
            // Stored blue, green, red, alpha; read red, green, blue, alpha.
            return (float) key[component < 3 ? 2 - component : 3] / 255.0f;
        case MODEL_KEY_TRACK_VECTOR: {
            float value;
            memcpy(&value, key + 4 * component, 4);
            return value;
        }
        default: {
            float value;
            memcpy(&value, key, 4);
            return value;
        }
    }
}

} // namespace

void ModelSubmodelMaterials (const ModelInstance * inst, TArray<unsigned> * indexes) {
    const ModelGeometry * geom = inst->m_geom;
    for (unsigned i = 0; i < geom->m_geoCount; ++i)
        indexes->Add(geom->m_geoHdrs[i]->mtlIndex);
    for (unsigned i = 0; i < inst->m_iClouds.Count(); ++i)
        indexes->Add(geom->m_sClouds[MODEL_CLOUD_WORDS * i + 2]);
    for (unsigned j = 0; j < inst->m_iCloths.Count(); ++j)
        indexes->Add(ModelClothMaterial(geom, inst->m_clothRecords[j]));
    for (unsigned i = 0; i < inst->m_iLightnings.Count(); ++i)
        indexes->Add(MdlU32(geom->m_lightningSystems + MODEL_LIGHTNING_BYTES * i + 4));
    for (unsigned i = 0; i < inst->m_iStreaks.Count(); ++i)
        indexes->Add(MdlU32(geom->m_streakSystems + MODEL_STREAK_BYTES * i + 4));
}

void ModelConstantValue (const ModelInstance * inst, const ModelBinaryConst & binding, float value[4]) {
    memset(value, 0, 4 * sizeof(float));
    const unsigned       kind   = ModelConstTrackKind(binding.first);
    const ModelRecords & tracks = inst->m_skel->m_keyTracks[kind];
    if (!binding.track || binding.track > tracks.count)
        return;
    const uint8_t *   rec   = tracks.records[binding.track - 1];
    const unsigned    count = MdlU32(rec + 4);
    const ModelTime * times = (const ModelTime *) (rec + 8);
    const uint8_t *   keys  = rec + 8 + 4ull * count;
    if (!count)
        return;
    ModelTime time = inst->m_seq.m_mainSeq.time;
    if (!(binding.first & MODEL_CONST_FLAG_MAIN_TIME))
        time = ModelClockModulo((uint32_t) times[count - 1] - (uint32_t) times[0]);
    unsigned    lo = 0;
    const float f  = count >= 2 ? ModelKeySearch(times, count, time, &lo) : 0;
    const unsigned  bytes = s_valueBytes[kind];
    const uint8_t * a     = keys + bytes * lo;
    const uint8_t * b     = count >= 2 ? a + bytes : a;
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned component = (binding.first & MODEL_CONST_FLAG_SCALAR) ? 0 : i;
        const float    from      = KeyFloat(a, kind, component);
        value[i]                 = from + f * (KeyFloat(b, kind, component) - from);
    }
}

void ModelWriteFixedConstants (ModelInstance * inst) {
    const ModelMtlSet * set = DrawnSet(inst);
    if (!set || !set->fixedConsts.Count() || !inst->m_grModel)
        return;
    TArray<unsigned> materials;
    ModelSubmodelMaterials(inst, &materials);
    for (unsigned submodel = 0; submodel < materials.Count(); ++submodel) {
        for (const ModelMtlFixedConst & fixed : set->fixedConsts) {
            if (fixed.mtlIndex == materials[submodel])
                GrModelSetSubmodelConstant(inst->m_grModel, submodel, fixed.constId, fixed.value);
        }
    }
}

void ModelUpdateMaterialConstants (ModelInstance * inst) {
    const ModelMtlSet * set = DrawnSet(inst);
    if (!(inst->m_flags & MODEL_INSTANCE_FLAG_CONST_TRACKS) || !set || !set->constList.Count())
        return;
    const ModelBinaryMtls & binary = inst->m_geom->m_binaryMtls;
    TArray<unsigned>        materials;
    ModelSubmodelMaterials(inst, &materials);
    for (unsigned submodel = 0; submodel < materials.Count(); ++submodel) {
        const unsigned mtl = materials[submodel];
        if (mtl >= set->mtlCount)
            continue;
        for (uint32_t at = set->constStart[mtl]; at < set->constEnd[mtl]; ++at) {
            const ModelBinaryConst & binding = binary.consts[set->constList[at]];
            float                    value[4];
            ModelConstantValue(inst, binding, value);
            GrModelSetSubmodelConstant(inst->m_grModel, submodel, binding.constId, value);
        }
    }
}
