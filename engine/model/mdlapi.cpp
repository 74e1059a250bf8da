// Model instances behind HModel handles: their life and the life of the
// shared records they use, links at attach points, opacity, placement and
// the queries of the model interface.

#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/mdlpreload.h"
#include "engine/model/mdlimpostor.h"
#include "engine/model/model.h"

#include "base/os/ospath.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "engine/gr/grfxlocal.h"
#include "engine/gr/grxform.h"

#include <cmath>
#include <vector>

namespace {

unsigned          s_liveInstances;
bool              s_keepUnused;
TArray<MathVec3>  s_targetScratch;

// The action point of the skeleton's first attach point with the key, or null.
ModelActionPoint * FindPoint (ModelInstance * inst, uint32_t key) {
    const ModelSkeleton * skel = inst->m_skel;
    for (unsigned i = 0; i < skel->m_attachCount && i < inst->m_actionPoints.Count(); ++i) {
        if (skel->m_attachPoints[i].key == key)
            return &inst->m_actionPoints[i];
    }
    return nullptr;
}

template <class F>
void ForEachChild (ModelInstance * inst, F f) {
    for (ModelActionPoint & point : inst->m_actionPoints) {
        if (!point.children)
            continue;
        for (unsigned i = 0; i < point.children->Count(); ++i)
            f((*point.children)[i]);
    }
}

MathVec3 Cross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float Dot (const MathVec3 & a, const MathVec3 & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The three world rows of a placement, unscaled.
void PlacementRows (const MathVec3 & p, const MathVec3 & f, const MathVec3 & u, float rows[3][4]) {
    const MathVec3 r = Cross(f, u);
    const float    values[3][4] = { { -r.x, r.y, -r.z, p.x }, { -f.x, f.y, -f.z, p.y }, { -u.x, u.y, -u.z, p.z } };
    memcpy(rows, values, sizeof(values));
}

// One action point per attach point of the skeleton, unplaced and shown.
void InitActionPoints (ModelInstance * inst) {
    const ModelSkeleton * skel = inst->m_skel;
    inst->m_actionPoints.SetCount(skel->m_attachCount);
    for (unsigned i = 0; i < skel->m_attachCount; ++i)
        inst->m_actionPoints[i] = { { MODEL_INFINITY, MODEL_INFINITY, MODEL_INFINITY }, {}, 1,
                                    skel->m_attachPoints[i].key, nullptr };
}

} // namespace

// ---------------------------------------------------------------------------
// Instance life
// ---------------------------------------------------------------------------

void ModelResolvePath (const wchar_t modelName[], const wchar_t name[], wchar_t path[], unsigned chars) {
    if (ExtractArchiveFileId(modelName, nullptr) || !PathIsRelative(name)) {
        StrCopy(path, name, chars);
        return;
    }
    wchar_t folder[OS_MAX_PATH];
    PathRemoveFileName(folder, modelName, OS_MAX_PATH);
    PathCombine(path, folder, name, chars);
}

const wchar_t * ModelLogName (const ModelData * data, wchar_t buffer[], unsigned chars) {
    const uint32_t fileId = ExtractArchiveFileId(data->Name(), nullptr);
    if (!fileId)
        return data->Name();
    StrPrintf(buffer, chars, L"%#08x", fileId);
    return buffer;
}

ModelInstance * ModelResolve (HModel model, const char what[]) {
    auto * inst = static_cast<ModelInstance *>(HandleGet(model, MODEL_KEY));
    if (!inst)
        ErrorAssert(what, __FILE__, __LINE__);
    return inst;
}

HModel ModelInstanceHandle (ModelInstance * inst) {
    return (HModel) HandleCreate(inst, "HModel", MODEL_KEY, nullptr, nullptr);
}

unsigned ModelLiveInstances () {
    return s_liveInstances;
}

void ModelInstanceInit (ModelInstance * inst, ModelGeometry * geom, ModelSkeleton * skel, const MathVec3 & position,
                        uint32_t flags) {
    ASSERT(!inst->m_geom);
    ModelDataAddRef(geom);
    inst->m_geom = geom;
    ModelDataAddRef(skel);
    inst->m_skel     = skel;
    inst->m_position = position;
    inst->m_flags    = flags | MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_ORIENTED;
    ++s_liveInstances;
    if (skel->m_seqCount)
        inst->m_seq.m_mainSeq = { 0, (ModelTime) skel->m_seqs[0].start, &skel->m_seqs[0] };
    InitActionPoints(inst);
    inst->m_impostorDist2 = MODEL_INFINITY;
    if ((skel->m_skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR) && !(flags & MODEL_INSTANCE_FLAG_NO_IMPOSTOR)) {
        inst->m_impostor = ModelImpostorCreate(geom, skel, position, inst->m_forward, inst->m_up, MODEL_IMPOSTOR_ANGLES,
                                               (flags & MODEL_INSTANCE_FLAG_IMPOSTOR_OPTION) ? 1 : 0);
        inst->m_flags |= MODEL_INSTANCE_FLAG_IMPOSTOR;
        inst->m_impostorDist2 = skel->m_impostorDist * skel->m_impostorDist;
    }
}

void ModelInstanceReleaseBuild (ModelInstance * inst) {
    if (inst->m_opaqueMtls)
        ModelMtlSetRelease(inst->m_geom, inst->m_opaqueMtls);
    if (inst->m_blendMtls)
        ModelMtlSetRelease(inst->m_geom, inst->m_blendMtls);
    inst->m_opaqueMtls = inst->m_blendMtls = nullptr;
    for (HGrLight light : inst->m_iLights)
        HandleClose(light);
    inst->m_iLights.Destroy();
    for (const ModelSound & sound : inst->m_ambientSounds)
        HandleCloseSafe(sound.sound);
    inst->m_ambientSounds.Destroy();
    for (HGrCloth cloth : inst->m_iCloths)
        HandleCloseSafe(cloth);
    inst->m_iCloths.Destroy();
    inst->m_clothRecords.Destroy();
    for (unsigned i = inst->m_iClouds.Count(); i--;)
        HandleCloseSafe(inst->m_iClouds[i].cloud);
    inst->m_iClouds.Destroy();
    for (HGrLightning lightning : inst->m_iLightnings)
        HandleCloseSafe(lightning);
    inst->m_iLightnings.Destroy();
    for (HGrStreak streak : inst->m_iStreaks)
        HandleCloseSafe(streak);
    inst->m_iStreaks.Destroy();
    inst->m_streakEmitters.Destroy();
    HandleCloseSafe(inst->m_grModel);
    HandleCloseSafe(inst->m_grEffectModel);
    inst->m_grModel = inst->m_grEffectModel = nullptr;
}

namespace {

// Each child loses its link and the link's reference.
void ReleaseActionPoints (TArray<ModelActionPoint> * points) {
    for (unsigned i = points->Count(); i--;) {
        TArray<ModelInstance *> * children = (*points)[i].children;
        if (!children)
            continue;
        for (ModelInstance * child : *children) {
            child->m_flags &= ~MODEL_INSTANCE_FLAG_LINKED;
            child->Release();
        }
        delete children;
    }
    points->Destroy();
}

} // namespace

void ModelRebuildActionPoints (ModelInstance * inst) {
    TArray<ModelActionPoint> old;
    for (const ModelActionPoint & point : inst->m_actionPoints)
        old.Add(point);
    inst->m_actionPoints.Destroy();
    InitActionPoints(inst);
    // Links go to the first point of a key: a later point of the old key
    // keeps what it holds, to be released.
    std::vector<bool> taken(inst->m_actionPoints.Count(), false);
    for (ModelActionPoint & from : old) {
        for (unsigned i = 0; from.key && i < inst->m_actionPoints.Count(); ++i) {
            ModelActionPoint & to = inst->m_actionPoints[i];
            if (to.key != from.key)
                continue;
            if (!taken[i]) {
                to            = from;
                to.visible    = 1;
                from.children = nullptr;
                taken[i]      = true;
            }
            break;
        }
    }
    for (const ModelActionPoint & point : old) {
        for (unsigned i = 0; point.children && i < point.children->Count(); ++i) {
            ModelLinkCloudEmitters(inst, (*point.children)[i], false);
            --inst->m_linkCount;
        }
    }
    ReleaseActionPoints(&old);
}

ModelInstance::~ModelInstance () {
    ModelInstanceReleaseBuild(this);
    ModelImpostorRelease(m_impostor);
    for (HGrTexture & texture : m_blitTextures)
        HandleCloseSafe(texture);
    for (const ModelSound & sound : m_loopSounds)
        HandleCloseSafe(sound.sound);
    ReleaseActionPoints(&m_actionPoints);
    if (m_geom)
        ModelDataRelease(m_geom);
    if (m_skel)
        ModelDataRelease(m_skel);
    if (m_geom && !--s_liveInstances && !s_keepUnused) {
        ModelDataDeleteUnused();
        ModelTexShutdown();
    }
}

// ---------------------------------------------------------------------------
// Process-wide switches
// ---------------------------------------------------------------------------

void ModelSetKeepUnused (bool keep) {
    s_keepUnused = keep;
}

void ModelShutdown () {
    ModelPreloadShutdown();
    ModelDataDeleteUnused();
    ModelTexShutdown();
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

void ModelLinkCloudEmitters (ModelInstance * parent, ModelInstance * child, bool attach) {
    const ModelGeometry * parentGeom = parent->m_geom;
    const ModelGeometry * geom       = child->m_geom;
    if (!parentGeom->m_geoCount || !child->m_iClouds.Count())
        return;
    TArray<unsigned> submodels;
    for (unsigned i = 0; i < parentGeom->m_geoCount; ++i)
        submodels.Add(i);
    for (unsigned e = 0; e < geom->m_emitterCount; ++e) {
        const uint32_t * emitter = geom->m_emitters + MODEL_CLOUD_EMITTER_WORDS * e;
        const unsigned   owner   = geom->m_emitterOwner[e];
        if (emitter[0] != GR_CLOUD_SHAPE_MODEL || owner >= child->m_iClouds.Count())
            continue;
        HGrCloud cloud = child->m_iClouds[owner].cloud;
        if (geom->m_emitterRank[e] < GrCloudFromHandle(cloud)->m_emitters.Count())
            GrCloudSetEmitterModel(cloud, geom->m_emitterRank[e], attach ? parent->m_grModel : nullptr,
                                   submodels.Count(), submodels.Ptr());
    }
}

void ModelLinkInternal (ModelInstance * parent, uint32_t key, ModelInstance * child, uint32_t linkFlags) {
    if (child->m_flags & MODEL_INSTANCE_FLAG_LINKED) {
        LogPrintf(LOG_ERROR, "ModelLink(): Trying to link model that is already linked");
        return;
    }
    ModelActionPoint * point = FindPoint(parent, key);
    if (!point)
        return;
    if (!point->children)
        point->children = new TArray<ModelInstance *>(64);
    if ((linkFlags & MODEL_LINK_FLAG_ONCE) && !ModelLoaded(child)) {
        wchar_t name[32];
        LogPrintf(LOG_ERROR, "Model %S: invalid model file cannot be linked", ModelLogName(child->m_skel, name, 32));
        // Not linked: a list entry without the link's reference would
        // outlive the child's last handle.
        return;
    }
    point->children->Add(child);
    child->m_flags |= MODEL_INSTANCE_FLAG_LINKED;
    if (linkFlags & MODEL_LINK_FLAG_ONCE)
        child->m_flags |= MODEL_INSTANCE_FLAG_LINK_KEEP_TIME;
    ++parent->m_linkCount;
    child->AddRef();
    if (linkFlags & MODEL_LINK_FLAG_ALWAYS)
        child->m_flags |= MODEL_INSTANCE_FLAG_IGNORE_POINT_VISIBILITY;
    if (!(linkFlags & MODEL_LINK_FLAG_OWN_OPACITY)) {
        child->m_flags |= MODEL_INSTANCE_FLAG_FOLLOW_OPACITY;
        ModelPropagateAlpha(child, parent->m_opacity, true);
    }
    if (!(linkFlags & MODEL_LINK_FLAG_OWN_SEQUENCE)) {
        child->m_flags |= MODEL_INSTANCE_FLAG_FOLLOW_PARENT;
        if (const ModelSeq * seq = parent->m_seq.m_mainSeq.seq) {
            const uint32_t once = (linkFlags & MODEL_LINK_FLAG_ONCE) ? MODEL_SEQ_FLAG_ONCE : 0;
            ModelSeqPlayById(child, seq->id, MODEL_SEQ_FLAG_NO_BLEND | once);
        }
    }
    if (linkFlags & MODEL_LINK_FLAG_PLACE)
        child->m_flags |= MODEL_INSTANCE_FLAG_PLACE_AT_POINT;
    ModelLinkCloudEmitters(parent, child, true);
    parent->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
    child->m_flags |= parent->m_flags & MODEL_INSTANCE_FLAG_FULL_LOD;
}

void ModelUnlinkInternal (ModelInstance * parent, uint32_t key, ModelInstance * child) {
    if (!(child->m_flags & MODEL_INSTANCE_FLAG_LINKED))
        return;
    ModelActionPoint * point = FindPoint(parent, key);
    if (!point || !point->children)
        return;
    TArray<ModelInstance *> & children = *point->children;
    unsigned                  index    = 0;
    while (index < children.Count() && children[index] != child)
        ++index;
    if (index == children.Count())
        return;
    ModelLinkCloudEmitters(parent, child, false);
    children.DeleteUnordered(index);
    child->m_flags = (child->m_flags & MODEL_UNLINK_KEEP_MASK) | MODEL_INSTANCE_FLAG_DIRTY;
    --parent->m_linkCount;
    child->Release();
}

void ModelLink (HModel model, uint32_t key, HModel link, unsigned linkFlags) {
    ModelInstance * parent = ModelResolve(model, "iModel");
    ModelLinkInternal(parent, key, ModelResolve(link, "iLink"), linkFlags);
}

void ModelUnlink (HModel model, uint32_t key, HModel link) {
    ModelInstance * parent = ModelResolve(model, "iModel");
    ModelUnlinkInternal(parent, key, ModelResolve(link, "iLink"));
}

// ---------------------------------------------------------------------------
// Opacity
// ---------------------------------------------------------------------------

void ModelApplyMaterials (ModelInstance * inst) {
    const bool    blend = !(inst->m_flags & MODEL_INSTANCE_FLAG_DEBUG_TINT) && inst->m_alpha < 255;
    ModelMtlSet * set   = blend ? inst->m_blendMtls : inst->m_opaqueMtls;
    const ModelGeometry * geom = inst->m_geom;
    if (!set || !inst->m_grModel)
        return;
    for (unsigned i = 0; i < geom->m_geoCount; ++i) {
        HGrMaterial material = ModelMtlSetGet(set, geom->m_geoHdrs[i]->mtlIndex);
        ASSERT(material);
        GrModelSetSubmodelMaterial(inst->m_grModel, i, material);
    }
    // A cloth's material index is the file's, unchecked: one out of range
    // keeps the material it has.
    const unsigned firstCloth = geom->m_geoCount + inst->m_iClouds.Count();
    for (unsigned j = 0; j < inst->m_iCloths.Count(); ++j) {
        if (HGrMaterial material = ModelMtlSetGet(set, ModelClothMaterial(geom, inst->m_clothRecords[j])))
            GrModelSetSubmodelMaterial(inst->m_grModel, firstCloth + j, material);
    }
    ModelWriteFixedConstants(inst);
}

void ModelPropagateAlpha (ModelInstance * inst, uint32_t value, bool target) {
    if (!ModelLoaded(inst))
        return;
    if (target) {
        if (value == inst->m_opacity)
            return;
        inst->m_opacity = value;
    }
    else if (value != inst->m_alpha) {
        const bool crossing = inst->m_alpha == 255 || value == 255;
        inst->m_alpha       = value;
        if (crossing)
            ModelApplyMaterials(inst);
    }
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_COLOR_DIRTY;
    ForEachChild(inst, [&](ModelInstance * child) {
        if (child->m_flags & MODEL_INSTANCE_FLAG_FOLLOW_OPACITY)
            ModelPropagateAlpha(child, value, target);
    });
}

void ModelSetOpacity (HModel model, unsigned alpha) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    const uint32_t  value = alpha & 0xFF;
    if (!ModelLoaded(inst) || value == inst->m_opacity)
        return;
    inst->m_opacity = value;
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_COLOR_DIRTY;
    ForEachChild(inst, [&](ModelInstance * child) {
        if (child->m_flags & MODEL_INSTANCE_FLAG_FOLLOW_OPACITY)
            ModelPropagateAlpha(child, value, true);
    });
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

void ModelStorePlacement (ModelInstance * inst, const MathVec3 & position, const MathVec3 & forward,
                          const MathVec3 & up, uint32_t flags) {
    inst->m_position = position;
    inst->m_forward  = forward;
    inst->m_up       = up;
    inst->m_flags    = flags | (inst->m_flags & ~MODEL_INSTANCE_FLAG_ORIENTED);
    if (inst->m_impostor)
        ModelImpostorSetPlacement(inst->m_impostor, position, forward.x, forward.y, inst->m_skel, up);
}

void ModelLoadPlacement (const ModelInstance * inst) {
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    if (inst->m_flags & MODEL_INSTANCE_FLAG_ORIENTED) {
        float rows[3][4];
        PlacementRows(inst->m_position, inst->m_forward, inst->m_up, rows);
        GrTransformMultiplyRows(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    }
    else {
        GrTransformTranslate(GR_TRANSFORM_WORLD, inst->m_position);
    }
}

void ModelLoadWorldTransform (ModelInstance * inst, bool store) {
    ModelLoadPlacement(inst);
    if (inst->m_scale != 1.0f)
        GrTransformScale(GR_TRANSFORM_WORLD, inst->m_scale);
    if (!store)
        return;
    GrModelSetWorldTransform(inst->m_grModel, 0);
    if (inst->m_grEffectModel)
        GrModelSetWorldTransform(inst->m_grEffectModel, 0);
}

MathVec3 ModelOrientPoint (const ModelInstance * inst, const MathVec3 & local) {
    float rows[3][4];
    PlacementRows(inst->m_position, inst->m_forward, inst->m_up, rows);
    float out[3];
    for (unsigned r = 0; r < 3; ++r)
        out[r] = rows[r][0] * local.x + rows[r][1] * local.y + rows[r][2] * local.z + rows[r][3];
    return { out[0], out[1], out[2] };
}

int ModelSetPosition (HModel model, const MathVec3 & position, const MathVec3 & forward, const MathVec3 & up) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    const float     f2   = Dot(forward, forward);
    const float     u2   = Dot(up, up);
    MathVec3        f = forward, u = up;
    if (!(std::fabs(f2 - 1.0f) < 0.01f && std::fabs(u2 - 1.0f) < 0.01f)) {
        LogPrintf(LOG_ERROR, "ModelSetPosition: Invalid forward(%f,%f,%f) mag %f or up(%f,%f,%f) mag %f", forward.x,
                  forward.y, forward.z, f2, up.x, up.y, up.z, u2);
        f = { 0, 1, 0 };
        u = { 0, 0, -1 };
    }
    ModelStorePlacement(inst, position, f, u, MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_ORIENTED);
    return 0;
}

void ModelSetPositionDir (HModel model, const MathVec3 & position, const MathVec3 & forward) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (!(std::fabs(Dot(forward, forward) - 1.0f) < 0.01f))
        LogPrintf(LOG_ERROR, "ModelSetPosition: Invalid forward(%f,%f,%f)", forward.x, forward.y, forward.z);
    ModelStorePlacement(inst, position, forward, { 0, 0, -1 },
                        MODEL_INSTANCE_FLAG_DIRTY | MODEL_INSTANCE_FLAG_ORIENTED);
}

void ModelMoveTo (HModel model, const MathVec3 & position) {
    ModelStorePlacement(ModelResolve(model, "iModel"), position, { 0, 1, 0 }, { 0, 0, -1 },
                        MODEL_INSTANCE_FLAG_DIRTY);
}

void ModelSetScale (HModel model, float scale) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(scale > 0);
    ASSERT(scale < 10000.0f);
    inst->m_scale = scale;
    inst->m_flags |= MODEL_INSTANCE_FLAG_DIRTY;
}

float ModelGetScale (HModel model) {
    return ModelResolve(model, "iModel")->m_scale;
}

void ModelBuildTransform (const MathVec3 & position, const MathVec3 & forward, const MathVec3 & up, float scale,
                          float rows[3][4]) {
    PlacementRows(position, forward, up, rows);
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 3; ++c)
            rows[r][c] *= scale;
    }
}

void ModelSetImpostorDistance (HModel model, float distance) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (!(inst->m_skel->m_skeletonFlags & MODEL_SKELETON_FLAG_IMPOSTOR) || !ModelLoaded(inst))
        return;
    const float d         = distance == 0 ? inst->m_skel->m_impostorDist : distance;
    inst->m_impostorDist2 = d * std::fabs(d);
    if (d >= MODEL_INFINITY)
        inst->m_flags = (inst->m_flags & ~MODEL_INSTANCE_FLAG_IMPOSTOR) | MODEL_INSTANCE_FLAG_DIRTY;
    else if (inst->m_impostor)
        inst->m_flags |= MODEL_INSTANCE_FLAG_IMPOSTOR;
}

void ModelSetDrawLayer (HModel model, unsigned layer) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    GrModelSetLayer(inst->m_grModel, layer);
    if (inst->m_grEffectModel)
        GrModelSetLayer(inst->m_grEffectModel, layer);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

int ModelIsPosed (HModel model) {
    return (ModelResolve(model, "iModel")->m_flags & MODEL_INSTANCE_FLAG_POSED) ? 1 : 0;
}

int ModelIsLoaded (HModel model) {
    return ModelLoaded(ModelResolve(model, "iModel")) ? 1 : 0;
}

void ModelGetFileName (HModel model, unsigned chars, wchar_t fileName[]) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (!fileName)
        ErrorAssert("filename", __FILE__, __LINE__);
    StrCopy(fileName, inst->m_skel->Name(), chars);
}

uint32_t ModelGetFlags (HModel model) {
    return ModelResolve(model, "iModel")->m_geom->classFlags;
}

uint32_t ModelGetSkeletonFlags (HModel model) {
    return ModelResolve(model, "iModel")->m_skel->classFlags;
}

uint32_t ModelGetSkeletonId (HModel model) {
    return ModelResolve(model, "iModel")->m_skel->m_idWord;
}

float ModelGetBaseScale (HModel model) {
    const float scale = ModelResolve(model, "iModel")->m_skel->m_baseScale;
    return scale == 0 ? 1.0f : scale;
}

void ModelGetAxisExtent (HModel model, unsigned cylinder, float * radius, float * top, float * bottom) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(cylinder < 3);
    const ModelCylinder & bound = inst->m_skel->m_bounds[cylinder];
    *radius = bound.radius;
    *top    = bound.top;
    *bottom = bound.bottom;
}

void ModelGetAttachKeys (HModel model, TArray<uint32_t> * keys) {
    const ModelSkeleton * skel = ModelResolve(model, "iModel")->m_skel;
    keys->Reserve(keys->Count() + skel->m_attachCount);
    for (unsigned i = 0; i < skel->m_attachCount; ++i)
        keys->Add(skel->m_attachPoints[i].key);
}

namespace {

void CollectPoints (ModelInstance * inst, uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * directions) {
    if (!ModelLoaded(inst))
        return;
    const ModelSkeleton * skel  = inst->m_skel;
    const bool            posed = (inst->m_flags & MODEL_INSTANCE_FLAG_POSED) != 0;
    for (unsigned i = 0; i < skel->m_attachCount && i < inst->m_actionPoints.Count(); ++i) {
        if (skel->m_attachPoints[i].key != key)
            continue;
        const ModelActionPoint & point = inst->m_actionPoints[i];
        positions->Add(posed ? point.position : inst->m_position);
        if (directions)
            directions->Add(posed ? point.forward : inst->m_forward);
    }
}

} // namespace

void ModelGetAttachPoints (HModel model, uint32_t key, TArray<MathVec3> * positions, TArray<MathVec3> * directions) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    ASSERT(positions);
    CollectPoints(inst, key, positions, directions);
}

// The file references follow the sound events: {name index, word, kind},
// sorted by kind. An index past the sound names (a damaged file) names none.
void ModelGetFiles (HModel model, uint32_t kind, TArray<const wchar_t *> * files) {
    const ModelInstance * inst = ModelResolve(model, "iModel");
    if (!files)
        ErrorAssert("files", __FILE__, __LINE__);
    const ModelSkeleton * skel = inst->m_skel;
    if (!skel || !skel->m_soundEvents)
        return;
    const uint8_t * refs  = skel->m_soundEvents + (size_t) skel->m_soundEventCount * (4 + MODEL_SOUND_EVENT_BYTES);
    const auto      kindAt = [refs](unsigned i) { return MdlU32(refs + (size_t) i * MODEL_SOUND_RECORD_BYTES + 8); };
    unsigned        lo = 0, hi = skel->m_soundRecordCount;
    while (lo < hi) {
        const unsigned mid = (lo + hi) / 2;
        if (kindAt(mid) < kind)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (unsigned i = lo; i < skel->m_soundRecordCount && kindAt(i) == kind; ++i) {
        const uint32_t name = MdlU32(refs + (size_t) i * MODEL_SOUND_RECORD_BYTES);
        if (name < skel->m_soundNames.count)
            files->Add(skel->m_soundNames.names[name]);
    }
}

int ModelGetTargetPoint (HModel model, unsigned kind, MathVec3 * point, float * radius) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (!radius)
        ErrorAssert("radius", __FILE__, __LINE__);
    s_targetScratch.SetCount(0);
    if (kind != 2)
        return 0;
    CollectPoints(inst, MODEL_TARGET_POINT_KEY, &s_targetScratch, nullptr);
    if (s_targetScratch.Count() != 1)
        return 0;
    *point  = s_targetScratch[0];
    *radius = inst->m_skel->m_bounds[2].radius;
    return 1;
}

HGrTexture ModelGetTexture (HModel model, unsigned blitTexId, HGrTexture * blit, HGrTexture * file) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (blitTexId >= MODEL_NUM_TEX_BLITIDS)
        ErrorAssert("blitTexId < MODEL_NUM_TEX_BLITIDS", __FILE__, __LINE__);
    HGrTexture last = nullptr;
    if (blit) {
        HGrTexture slot = inst->m_blitTextures[blitTexId];
        *blit = slot ? (HGrTexture) HandleDuplicate(slot) : nullptr;
        last  = *blit;
    }
    if (file) {
        HGrTexture given = inst->m_geom->m_blitSeconds[blitTexId];
        *file = given ? (HGrTexture) HandleDuplicate(given) : nullptr;
        last  = *file;
    }
    return last;
}

void ModelRestoreBlitTexture (HModel model, unsigned blitTexId) {
    ModelInstance * inst = ModelResolve(model, "iModel");
    if (blitTexId >= MODEL_NUM_TEX_BLITIDS)
        ErrorAssert("blitTexId < MODEL_NUM_TEX_BLITIDS", __FILE__, __LINE__);
    HGrTexture slot   = inst->m_blitTextures[blitTexId];
    HGrTexture source = inst->m_geom->m_blitDefaults[blitTexId];
    if (slot && source)
        GrTextureBltAll(slot, { 0, 0 }, source, 0);
}
