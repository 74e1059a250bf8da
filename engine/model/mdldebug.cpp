// Model debug views: a second graphics model drawn with an instance that
// shows data the model itself hides (collision, paths, bounds, lights, sound
// positions, a mirror of its own surfaces). A view whose data the model lacks builds
// nothing.

#include "engine/model/mdlintern.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include <algorithm>

#include "engine/gr/grbuild.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr unsigned DEBUG_VIEWS         = 10;
constexpr uint32_t DEBUG_TAG           = 0xD0000000;
constexpr unsigned DEBUG_RING_SEGMENTS = 30;
constexpr float    DEBUG_LIGHT_RADIUS  = 100;
constexpr float    DEBUG_SOUND_BOX     = 5;
constexpr float    DEBUG_SOUND_MARKER  = 50;
constexpr Argb     DEBUG_RING_COLOR    = 0x80808080;
constexpr Argb     DEBUG_LIGHT_COLOR   = 0xA8FFFF00;
constexpr Argb     DEBUG_SOUND_COLOR   = 0xA80000FF;
constexpr Argb     DEBUG_MARKER_COLOR  = 0x7F00FF00;

// A bounds row as a ring around the model's axis; nothing for a row a
// file left flat.
HGrModel Ring (const ModelCylinder & bounds) {
    if (!(bounds.radius > 0))
        return nullptr;
    const float low = -std::max(bounds.top, bounds.bottom), high = -std::min(bounds.top, bounds.bottom);
    ModelDebugParts parts;
    parts.Add(GrBuildCylinderGeoset({ 0, 0 }, bounds.radius, { low, high }, DEBUG_RING_SEGMENTS), DEBUG_RING_COLOR);
    HGrModel model = parts.Build();
    if (!model)
        ErrorAssert("ring", __FILE__, __LINE__);
    return model;
}

HGrModel Lights (const ModelGeometry * geom) {
    if (!geom->m_lightCount)
        return nullptr;
    ModelDebugParts parts;
    parts.Add(GrBuildCylinderGeoset({ 0, 0 }, DEBUG_LIGHT_RADIUS, { 0, 0 }, DEBUG_RING_SEGMENTS), DEBUG_LIGHT_COLOR);
    return parts.Build();
}

// A box at every sound position of the skeleton and a marker above it.
HGrModel Sounds (const ModelSkeleton * skel) {
    const uint8_t * entries = skel->m_soundEvents ? skel->m_soundEvents + 4 * (size_t) skel->m_soundEventCount : nullptr;
    ModelDebugParts parts;
    for (unsigned i = 0; entries && i < skel->m_soundEventCount; ++i) {
        const uint8_t * entry = entries + MODEL_SOUND_EVENT_BYTES * i;
        const MathVec3  at    = { (float) (int16_t) MdlU16(entry + 12), (float) (int16_t) MdlU16(entry + 14),
                                  (float) (int16_t) MdlU16(entry + 16) };
        const float     b     = DEBUG_SOUND_BOX;
        parts.Add(GrBuildBoxGeoset({ at.x - b, at.y - b, at.z - b }, { at.x + b, at.y + b, at.z + b }),
                  DEBUG_SOUND_COLOR);
        const float top = at.z - DEBUG_SOUND_MARKER;
        parts.Add(GrBuildBoxGeoset({ at.x - 1, at.y - 1, top - 1 }, { at.x + 1, at.y + 1, top + 1 }),
                  DEBUG_MARKER_COLOR);
    }
    return parts.Build();
}

// The model's own geosets at one level of detail with the instance's
// current materials; the copy follows the model's transforms.
HGrModel Mirror (ModelInstance * inst, unsigned level) {
    const ModelGeometry * geom = inst->m_geom;
    if (!ModelLoaded(inst) || !geom->m_geoCount || !geom->m_geosets)
        return nullptr;
    TArray<HGrGeometry> geometries;
    TArray<HGrMaterial> materials;
    HGrMaterial         missing = nullptr;
    for (unsigned i = 0; i < geom->m_geoCount; ++i) {
        geometries.Add(GrGeometryHandle(geom->m_geosets[3 * i + level]));
        HGrMaterial material = ModelMtlSetGet(inst->m_opaqueMtls, geom->m_geoHdrs[i]->mtlIndex);
        if (!material) {
            if (!missing)
                missing = ModelMissingMaterial();
            material = missing;
        }
        materials.Add(material);
    }
    HGrModel model = GrModelCreate(geometries.Count(), geometries.Ptr(), materials.Ptr(), nullptr, nullptr);
    HandleCloseSafe(missing);
    inst->m_flags |= MODEL_INSTANCE_FLAG_EFFECT_MIRRORS;
    return model;
}

HGrModel BuildView (ModelInstance * inst, unsigned view) {
    ModelDebugParts parts;
    switch (view) {
        case 1: ModelDebugSolids(inst->m_geom, &parts); return parts.Build();
        case 2: ModelDebugWalls(inst->m_geom, &parts); return parts.Build();
        case 3:
            ModelDebugSolids(inst->m_geom, &parts);
            ModelDebugWalls(inst->m_geom, &parts);
            return parts.Build();
        case 4: ModelDebugFlatPaths(inst->m_geom, &parts); return parts.Build();
        case 5: return Mirror(inst, 0);
        case 6: return Mirror(inst, 1);
        case 7: return Ring(inst->m_skel->m_bounds[0]);
        case 8: return Ring(inst->m_skel->m_bounds[1]);
        case 9: return Lights(inst->m_geom);
        case 10: return Sounds(inst->m_skel);
        default: return nullptr;
    }
}

void Build (ModelInstance * inst) {
    if (inst->m_grEffectModel)
        ErrorAssert("!m_grEffectModel", __FILE__, __LINE__);
    const unsigned view = (unsigned) inst->m_debugView;
    if (!view || view > DEBUG_VIEWS)
        return;
    inst->m_grEffectModel = BuildView(inst, view);
    if (!inst->m_grEffectModel)
        return;
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    GrModelSetTag(inst->m_grEffectModel, ExtractArchiveFileId(inst->m_skel->Name(), nullptr) | DEBUG_TAG);
}

void Close (ModelInstance * inst) {
    HandleCloseSafe(inst->m_grEffectModel);
    inst->m_grEffectModel = nullptr;
    inst->m_flags &= ~MODEL_INSTANCE_FLAG_EFFECT_MIRRORS;
}

} // namespace

void ModelSetDebugView (HModel model, unsigned view) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (inst->m_debugView)
        Close(inst);
    inst->m_debugView = (int32_t) view;
    Build(inst);
}

void ModelDebugViewRebuild (ModelInstance * inst) {
    if (!inst->m_debugView)
        return;
    Close(inst);
    Build(inst);
}
