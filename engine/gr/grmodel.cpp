// Models: creation, cloning, combining parts into one geoset, the changes
// callers make, and destruction.

#include "engine/gr/grmodellocal.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"

namespace {

// Bad world matrices are logged this many times per process.
constexpr unsigned GRMODEL_BAD_TRANSFORM_LOGS = 8;
unsigned s_modelBadTransformLogs;

GrSubmodel * ModelAllocSubmodels (unsigned count) {
    auto * records = (GrSubmodel *) MEM_ALLOC(sizeof(GrSubmodel) * count);
    for (unsigned i = 0; i < count; ++i)
        new (records + i) GrSubmodel();  // zeroed, then the constant list
    return records;
}

GrIdObject * ModelResolveGeometry (HGrGeometry geometry) {
    auto * object = static_cast<GrIdObject *>(HandleGet(geometry, GR_GEOMETRY_KEY));
    GR_MODEL_ASSERT(object, "result");
    return object;
}

CGrMaterial * ModelResolveMaterial (HGrMaterial material) {
    CGrMaterial * object = GrMaterialFromHandle(material);
    GR_MODEL_ASSERT(object, "result");
    return object;
}

void ModelReleaseGeometry (GrSubmodel * record) {
    if (record->pickGeoset)
        record->pickGeoset->Release();
    if (record->geoset)
        record->geoset->Release();
    if (record->geometry)
        record->geometry->Release();
    record->pickGeoset = record->geoset = nullptr;
    record->geometry   = nullptr;
}

// A geoset is both drawn and picked; dynamic geometry only drawn.
void ModelInstallGeometry (GrSubmodel * record, GrIdObject * object) {
    if (object->GetType() == DDI_ID_GEOSET) {
        auto * geoset = static_cast<CGrGeoset *>(object);
        geoset->AddRef();
        geoset->AddRef();
        record->geoset     = geoset;
        record->pickGeoset = geoset;
        record->geosetId   = geoset->GetId();
        record->geometryId = DDI_INVALID_ID;
    } else {
        ASSERT(object->GetType() == DDI_ID_GEOMETRY);
        auto * geometry = static_cast<GrGeometry *>(object);
        geometry->AddRef();
        record->geometry   = geometry;
        record->geometryId = geometry->GetId();
        record->geosetId   = DDI_INVALID_ID;
    }
}

void ModelInstallMaterial (GrSubmodel * record, CGrMaterial * material) {
    material->AddRef();
    if (record->material)
        record->material->Release();
    record->material = material;
    GrMaterialDrawInfo info;
    material->GetDrawInfo(&info);
    record->shaderId      = info.shaderId;
    record->shaderFlags   = info.shaderFlags;
    record->materialId    = info.textureSetId;
    record->materialFlags = info.materialFlags;
    record->sortOrder     = info.sortGroup;
}

// Both matrix arrays hold at least what the materials index.
void ModelSizeMatrixArrays (CGrModel * model) {
    unsigned textureRange = 0, perturbRange = 0;
    for (unsigned i = 0; i < model->m_submodelCount; ++i) {
        CGrMaterial * material = model->m_submodel[i].material;
        unsigned      range    = GrMaterialGetTexTransformRange(material);
        textureRange           = std::max(textureRange, range);
        if (model->m_submodel[i].shaderFlags & GR_SHADER_OP_23)
            perturbRange = std::max(perturbRange, range);
    }
    if (model->m_texture.Count() < textureRange)
        model->m_texture.SetCount(textureRange);
    if (model->m_perturb.Count() < perturbRange)
        model->m_perturb.SetCount(perturbRange);
}

HGrModel ModelMakeHandle (CGrModel * model) {
    auto handle = (HGrModel) HandleCreate(model, "HGrModel", GR_MODEL_KEY, nullptr, nullptr);
    model->Release();
    return handle;
}

void ModelAssertNotQueued (const CGrModel * model) {
    GR_MODEL_ASSERT(model->m_renderRefCount == 0, "m_renderRefCount == 0");
}

// Geometry changed: the devices drop what they keep for the model and the
// world transforms survive the rebuild of the transform block.
void ModelRebuildTransforms (CGrModel * model) {
    TArray<GrMatrix> saved(16);
    GrModelSaveWorldTransforms(&model->m_xf, &saved);
    GrModelCombineTransforms(&model->m_xf, model->m_submodelCount, model->m_submodel);
    GrModelRestoreWorldTransforms(&model->m_xf, saved.Count(), saved.Ptr());
    GrIdDestroy(DDI_ID_MODEL, model->GetId());
}

// The matrix of the stack at the index, growing the array with zero matrices.
void ModelStoreStackMatrix (TArray<GrMatrix> * array, unsigned index, unsigned transform) {
    if (index >= array->Count()) {
        unsigned count = array->Count();
        array->SetCount(index + 1);
        array->ZeroRange(count, index + 1 - count);
    }
    (*array)[index] = *GrTransformGetMatrix(transform);
}

GrSubmodel & ModelSubmodel (CGrModel * model, unsigned index) {
    GR_MODEL_ASSERT(index < model->m_submodelCount, "index < m_submodel.Count()");
    return model->m_submodel[index];
}

void ModelSetZone (CGrModel * model, CGrLightZone * zone) {
    if (zone)
        GrLightZoneAddRef(zone);
    if (model->m_lightZone)
        GrLightZoneRelease(model->m_lightZone);
    model->m_lightZone = zone;
}

void ModelSetFrustum (CGrModel * model, GrViewProjection * frustum) {
    ModelAssertNotQueued(model);
    frustum->AddRef();
    if (model->m_frustum)
        GrTransformReleaseViewProjection(model->m_frustum);
    model->m_frustum = frustum;
}

} // namespace

CGrModel::~CGrModel () {
    if (m_renderRefCount) {
        LogPrintf(LOG_ERROR, "Model 0x%x closed while queued for render.\n", m_tag);
        ErrorAssert("Model closed while in render queue", __FILE__, __LINE__);
    }
    if (m_cachedCount) {
        LogPrintf(LOG_ERROR, "Model 0x%x closed while cached.\n", m_tag);
        ErrorAssert("Model closed while cached", __FILE__, __LINE__);
    }
    for (unsigned i = m_submodelCount; i-- > 0;) {
        GrSubmodel & record = m_submodel[i];
        if (record.material)
            record.material->Release();
        ModelReleaseGeometry(&record);
        record.~GrSubmodel();
    }
    MemFree(m_submodel);
    if (m_frustum)
        GrTransformReleaseViewProjection(m_frustum);
    if (m_lightZone)
        GrLightZoneRelease(m_lightZone);
    if (m_extraLightZone)
        GrLightZoneRelease(m_extraLightZone);
}

CGrModel * GrModelFromHandle (HGrModel model) {
    auto * ptr = GrIdDerefHandleAs<CGrModel>(model, GR_MODEL_KEY, DDI_ID_MODEL);
    ASSERT(ptr);
    return ptr;
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

CGrModel * GrModelCreateObject (unsigned count, const HGrGeometry geometries[], const HGrMaterial materials[],
                                const unsigned visible[], const Argb colors[]) {
    ASSERT(PropIsInteractive());
    GR_MODEL_ASSERT(geometries, "geoset");
    GR_MODEL_ASSERT(materials, "material");
    ASSERT(count);
    auto * model = new CGrModel;
    model->AddRef();
    model->m_submodel      = ModelAllocSubmodels(count);
    model->m_submodelCount = count;
    for (unsigned i = 0; i < count; ++i) {
        GrSubmodel & record = model->m_submodel[i];
        record.modelId      = model->GetId();
        record.index        = i;
        ModelInstallGeometry(&record, ModelResolveGeometry(geometries[i]));
        ModelInstallMaterial(&record, ModelResolveMaterial(materials[i]));
        record.visible     = visible ? visible[i] : 1;
        record.color       = colors ? colors[i] : 0xffffffff;
        record.transformId = DDI_INVALID_ID;
    }
    ModelSizeMatrixArrays(model);
    GrModelCombineTransforms(&model->m_xf, count, model->m_submodel);
    return model;
}

HGrModel GrModelCreate (unsigned count, const HGrGeometry geometries[], const HGrMaterial materials[],
                        const unsigned visible[], const Argb colors[]) {
    return ModelMakeHandle(GrModelCreateObject(count, geometries, materials, visible, colors));
}

HGrModel GrModelClone (HGrModel model) {
    ASSERT(PropIsInteractive());
    CGrModel * source = GrModelFromHandle(model);
    auto *     clone  = new CGrModel;
    clone->AddRef();

    const GrModelTransforms & from = source->m_xf;
    GrModelTransforms &       to   = clone->m_xf;
    auto copy = [](auto * dest, const auto & src) {
        dest->SetCount(src.Count());
        for (unsigned i = 0; i < src.Count(); ++i)
            (*dest)[i] = src[i];
    };
    copy(&to.m_dynasetToBound, from.m_dynasetToBound);
    copy(&to.m_combinedBound, from.m_combinedBound);
    copy(&to.m_groupRange, from.m_groupRange);
    copy(&to.m_combined, from.m_combined);
    copy(&to.m_combinedTransformedBound, from.m_combinedTransformedBound);
    copy(&to.m_instructions, from.m_instructions);
    copy(&to.m_worldToCombined, from.m_worldToCombined);
    to.m_combinedDirty = from.m_combinedDirty;
    copy(&clone->m_texture, source->m_texture);
    copy(&clone->m_perturb, source->m_perturb);

    clone->m_submodel      = ModelAllocSubmodels(source->m_submodelCount);
    clone->m_submodelCount = source->m_submodelCount;
    for (unsigned i = 0; i < source->m_submodelCount; ++i) {
        const GrSubmodel & src    = source->m_submodel[i];
        GrSubmodel &       record = clone->m_submodel[i];
        copy(&record.constants, src.constants);
        record.modelId        = clone->GetId();
        record.index          = src.index;
        record.geometryId     = src.geometryId;
        record.geosetId       = src.geosetId;
        record.sortOrder      = src.sortOrder;
        record.depth          = src.depth;
        record.shaderId       = src.shaderId;
        record.shaderFlags    = src.shaderFlags;
        record.materialId     = src.materialId;
        record.materialFlags  = src.materialFlags;
        record.transformId    = src.transformId;
        record.color          = src.color;
        record.lightZone      = nullptr;
        record.extraLightZone = nullptr;
        record.bound          = src.bound;
        record.lightMask      = 0;
        record.geometry       = src.geometry;
        record.geoset         = src.geoset;
        record.pickGeoset     = src.pickGeoset;
        record.material       = src.material;
        record.visible        = src.visible;
        if (record.geometry)
            record.geometry->AddRef();
        if (record.geoset)
            record.geoset->AddRef();
        if (record.pickGeoset)
            record.pickGeoset->AddRef();
        record.material->AddRef();
    }
    // The dynamic geometry pairs name the same slots in the copied block.
    if (source->m_frustum) {
        source->m_frustum->AddRef();
        clone->m_frustum = source->m_frustum;
    }
    ModelSetZone(clone, source->m_lightZone);
    if (source->m_extraLightZone)
        clone->m_extraLightZone = GrLightZoneClone(source->m_extraLightZone);
    return ModelMakeHandle(clone);
}

HGrModel GrModelCreateCombined (unsigned count, const HGrGeoset geosets[], HGrMaterial material,
                                const float xWorldTransform[][4], const float yWorldTransform[][4],
                                const float zWorldTransform[][4], const float xTextureTransform[][3],
                                const float yTextureTransform[][3], uint32_t texSetModes) {
    ASSERT(PropIsInteractive());
    GR_MODEL_ASSERT(geosets, "geoset");
    ASSERT(xWorldTransform);
    ASSERT(yWorldTransform);
    ASSERT(zWorldTransform);
    ASSERT(xTextureTransform);
    ASSERT(yTextureTransform);
    CGrMaterial * materialPtr = ModelResolveMaterial(material);

    TArray<CGrGeoset *> parts(16);
    unsigned            vertexCount = 0, indexCount = 0;
    for (unsigned i = 0; i < count; ++i) {
        CGrGeoset * geosetCurr = GrGeosetFromHandle(geosets[i]);
        ASSERT(geosetCurr);
        GR_MODEL_ASSERT(IGrGeosetGetGroupCount(geosetCurr) <= 1, "IGrGeosetGetGroupCount(**geosetCurr) <= 1");
        parts.Add(geosetCurr);
        vertexCount += geosetCurr->m_data->vertexCount;
        indexCount += IGrGeosetGetIndexCount(geosetCurr);
    }
    // The merged indices are 16-bit: more vertices would wrap them silently.
    GR_MODEL_ASSERT(vertexCount < 0x10000, "vertexCount < 0x10000");

    unsigned modeCount = 0;
    for (unsigned t = 0; t < 8; ++t)
        if ((texSetModes >> (4 * t)) & 0xf)
            modeCount = t + 1;
    unsigned texCount = std::max(GrMaterialGetTexArrayRange(materialPtr), modeCount);
    uint32_t fvf;
    unsigned vertexSize;
    GrFvfMake(true, texCount, 1, &fvf, &vertexSize);

    auto *   vertices     = (uint8_t *) MEM_ALLOC((size_t) std::max(vertexCount, 1u) * vertexSize);
    auto *   indices      = (uint16_t *) MEM_ALLOC(sizeof(uint16_t) * std::max(indexCount, 1u));
    unsigned vertexOffset = 0, indexOffset = 0;
    for (unsigned i = 0; i < count; ++i) {
        GrMatrix world, texture;
        GrMatrixFromRows(&world, xWorldTransform[i], yWorldTransform[i], zWorldTransform[i]);
        GrMatrixFromRows2d(&texture, xTextureTransform[i], yTextureTransform[i]);
        uint8_t * partVertices = vertices + (size_t) vertexOffset * vertexSize;
        GrGeosetAppendCombined(parts[i], vertices, fvf, indices, &vertexOffset, &indexOffset, &world, texture);
        for (unsigned t = 0; t < texCount; ++t) {
            unsigned mode = (texSetModes >> (4 * t)) & 0xf;
            if (mode == 1) {
                const float uv[2] = { world.m[0][3], world.m[1][3] };
                GrGeosetFillTexCoords(parts[i], partVertices, fvf, vertexSize, uv, t);
            } else if (mode == 2) {
                GrGeosetZeroTexCoords(parts[i], partVertices, fvf, vertexSize, t);
            }
        }
    }
    ASSERT(vertexOffset == vertexCount);
    ASSERT(indexOffset == indexCount);
    CGrGeoset * merged = GrGeosetCreateObject(vertexCount, fvf, vertices, indexCount, indices,
                                              GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);

    auto * model = new CGrModel;
    model->AddRef();
    model->m_submodel      = ModelAllocSubmodels(1);
    model->m_submodelCount = 1;
    GrSubmodel & record    = model->m_submodel[0];
    record.modelId         = model->GetId();
    record.index           = 0;
    ModelInstallGeometry(&record, merged);
    merged->Release();
    ModelInstallMaterial(&record, materialPtr);
    record.visible     = 1;
    record.color       = 0xffffffff;
    record.transformId = DDI_INVALID_ID;
    ModelSizeMatrixArrays(model);
    GrModelCombineTransforms(&model->m_xf, 1, model->m_submodel);
    return ModelMakeHandle(model);
}

// ---------------------------------------------------------------------------
// Changes that need the model not queued
// ---------------------------------------------------------------------------

void GrModelSetGeometry (HGrModel model, unsigned submodel, HGrGeometry geometry) {
    CGrModel * ptr = GrModelFromHandle(model);
    ModelAssertNotQueued(ptr);
    GrSubmodel & record      = ModelSubmodel(ptr, submodel);
    GrIdObject * geometryPtr = static_cast<GrIdObject *>(HandleGet(geometry, GR_GEOMETRY_KEY));
    GR_MODEL_ASSERT(geometryPtr, "geometryPtr");
    ModelReleaseGeometry(&record);
    ModelInstallGeometry(&record, geometryPtr);
    ModelRebuildTransforms(ptr);
}

void GrModelSetGeosets (HGrModel model, unsigned count, const HGrGeometry geometries[]) {
    CGrModel * ptr = GrModelFromHandle(model);
    ModelAssertNotQueued(ptr);
    ASSERT(count);
    GR_MODEL_ASSERT(geometries, "geoset");
    GR_MODEL_ASSERT(count <= ptr->m_submodelCount, "count <= m_submodel.Count()");
    for (unsigned i = 0; i < count; ++i) {
        GrIdObject * geometryPtr = ModelResolveGeometry(geometries[i]);
        ModelReleaseGeometry(&ptr->m_submodel[i]);
        ModelInstallGeometry(&ptr->m_submodel[i], geometryPtr);
    }
    ModelRebuildTransforms(ptr);
}

void GrModelSetSubmodelMaterial (HGrModel model, unsigned submodel, HGrMaterial material) {
    CGrModel * ptr = GrModelFromHandle(model);
    ModelAssertNotQueued(ptr);
    GrSubmodel &  record      = ModelSubmodel(ptr, submodel);
    CGrMaterial * materialPtr = GrMaterialFromHandle(material);
    GR_MODEL_ASSERT(materialPtr, "materialPtr");
    ModelInstallMaterial(&record, materialPtr);
    ModelSizeMatrixArrays(ptr);
    GrIdDestroy(DDI_ID_MODEL, ptr->GetId());
}

void GrModelSetMaterial (HGrModel model, HGrMaterial material) {
    CGrModel * ptr = GrModelFromHandle(model);
    ModelAssertNotQueued(ptr);
    CGrMaterial * materialPtr = GrMaterialFromHandle(material);
    GR_MODEL_ASSERT(materialPtr, "materialPtr");
    for (unsigned i = ptr->m_submodelCount; i-- > 0;)
        ModelInstallMaterial(&ptr->m_submodel[i], materialPtr);
    ModelSizeMatrixArrays(ptr);
    GrIdDestroy(DDI_ID_MODEL, ptr->GetId());
}

void GrModelSetFrustum (HGrModel model) {
    ModelSetFrustum(GrModelFromHandle(model), GrTransformGetViewProjection());
}

void GrModelArraySetFrustum (unsigned count, const HGrModel models[]) {
    GrViewProjection * frustum = GrTransformGetViewProjection();
    for (unsigned i = 0; i < count; ++i)
        ModelSetFrustum(GrModelFromHandle(models[i]), frustum);
}

void GrModelArraySetDefaultLightZone (unsigned count, const HGrModel models[]) {
    CGrLightZone * zone = GrLightZoneGetCurrent();
    for (unsigned i = 0; i < count; ++i) {
        CGrModel * ptr = GrModelFromHandle(models[i]);
        ModelAssertNotQueued(ptr);
        ModelSetZone(ptr, zone);
    }
}

void GrModelArraySetLightZone (unsigned count, const HGrModel models[], HGrLightZone zone) {
    CGrLightZone * zonePtr = nullptr;
    if (zone) {
        zonePtr = GrLightZoneFromHandle(zone);
        GR_MODEL_ASSERT(zonePtr, "zonePtr");
    }
    for (unsigned i = 0; i < count; ++i) {
        CGrModel * ptr = GrModelFromHandle(models[i]);
        ModelAssertNotQueued(ptr);
        ModelSetZone(ptr, zonePtr);
    }
}

// ---------------------------------------------------------------------------
// Changes allowed at any time
// ---------------------------------------------------------------------------

void GrModelSetWorldTransform (HGrModel model, unsigned index) {
    CGrModel * ptr = GrModelFromHandle(model);
    GrMatrix   m   = *GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    ASSERT(!(m.flags & GR_MATRIX_SHEAR));
    float lengths[3];
    bool  bad = false;
    for (unsigned r = 0; r < 3; ++r) {
        lengths[r] = m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
        if (std::isinf(lengths[r]) || !(fabsf(m.m[r][3]) < 1e6f))
            bad = true;
    }
    if (bad) {
        if (s_modelBadTransformLogs < GRMODEL_BAD_TRANSFORM_LOGS) {
            ++s_modelBadTransformLogs;
            LogPrintf(LOG_ERROR, "Bad transform (index %d) set on model 0x%x. (%f, %f, %f)", index, ptr->m_tag,
                      lengths[0], lengths[1], lengths[2]);
            for (unsigned r = 0; r < 3; ++r)
                LogPrintf(LOG_ERROR, "(%f, %f, %f, %f)", m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
        }
        GrMatrixIdentity(&m);
    }
    GR_MODEL_ASSERT(index < ptr->m_xf.m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    ptr->m_xf.m_combined[ptr->m_xf.m_worldToCombined[index]] = m;
    ptr->m_xf.m_combinedDirty = true;
}

void GrModelLoadWorldToCombined (HGrModel model, unsigned index) {
    CGrModel * ptr = GrModelFromHandle(model);
    GR_MODEL_ASSERT(index < ptr->m_xf.m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    GrTransformSetMatrix(GR_TRANSFORM_WORLD, ptr->m_xf.m_combined[ptr->m_xf.m_worldToCombined[index]]);
}

void GrModelSetTextureTransform (HGrModel model, unsigned index) {
    ModelStoreStackMatrix(&GrModelFromHandle(model)->m_texture, index, GR_TRANSFORM_TEXTURE);
}

void GrModelSetPerturbTransform (HGrModel model, unsigned index) {
    ModelStoreStackMatrix(&GrModelFromHandle(model)->m_perturb, index, GR_TRANSFORM_PERTURB);
}

void GrModelSetColor (HGrModel model, const Argb * color) {
    CGrModel * ptr = GrModelFromHandle(model);
    for (unsigned i = 0; i < ptr->m_submodelCount; ++i)
        ptr->m_submodel[i].color = *color;
}

void GrModelSetSubmodelColor (HGrModel model, unsigned submodel, const Argb * color) {
    ModelSubmodel(GrModelFromHandle(model), submodel).color = *color;
}

void GrModelSetAlpha (HGrModel model, uint8_t alpha) {
    CGrModel * ptr = GrModelFromHandle(model);
    for (unsigned i = 0; i < ptr->m_submodelCount; ++i)
        ptr->m_submodel[i].color = (ptr->m_submodel[i].color & 0x00ffffff) | ((uint32_t) alpha << 24);
}

void GrModelSetVisible (HGrModel model, bool visible) {
    CGrModel * ptr = GrModelFromHandle(model);
    for (unsigned i = 0; i < ptr->m_submodelCount; ++i)
        ptr->m_submodel[i].visible = visible;
}

void GrModelSetSubmodelVisible (HGrModel model, unsigned submodel, bool visible) {
    ModelSubmodel(GrModelFromHandle(model), submodel).visible = visible;
}

void GrModelSetSubmodelConstant (HGrModel model, unsigned submodel, unsigned constantId, const float value[4]) {
    TArray<DdiConstant> & constants = ModelSubmodel(GrModelFromHandle(model), submodel).constants;
    unsigned              at        = 0;
    while (at < constants.Count() && constants[at].index < constantId)
        ++at;
    if (at == constants.Count() || constants[at].index != constantId) {
        constants.Add({});
        for (unsigned i = constants.Count() - 1; i > at; --i)
            constants[i] = constants[i - 1];
        constants[at].index = constantId;
    }
    MemCopy(constants[at].value, value, sizeof(constants[at].value));
}

void GrModelSetTag (HGrModel model, uint32_t tag) {
    GrModelFromHandle(model)->m_tag = tag;
}

void GrModelSetLayer (HGrModel model, unsigned layer) {
    GrModelObjectSetLayer(GrModelFromHandle(model), layer);
}

void GrModelObjectSetLayer (CGrModel * model, unsigned layer) {
    ASSERT(layer < GR_MODEL_LAYERS);
    model->m_layer = layer;
}

void GrModelObjectSetIdentity (CGrModel * model) {
    ASSERT(model->m_xf.m_worldToCombined.Count());
    GrMatrixIdentity(&model->m_xf.m_combined[model->m_xf.m_worldToCombined[0]]);
    model->m_xf.m_combinedDirty = true;
}

void GrModelArrayCacheAddRef (unsigned count, const HGrModel models[]) {
    for (unsigned i = 0; i < count; ++i)
        ++GrModelFromHandle(models[i])->m_cachedCount;
}

void GrModelArrayCacheRelease (unsigned count, const HGrModel models[]) {
    for (unsigned i = 0; i < count; ++i) {
        CGrModel * ptr = GrModelFromHandle(models[i]);
        GR_MODEL_ASSERT(ptr->m_cachedCount, "m_cachedCount");
        --ptr->m_cachedCount;
    }
}

void GrModelGetPerturbMatrices (CGrModel * model, unsigned * count, const GrMatrix ** matrices) {
    *count    = model->m_perturb.Count();
    *matrices = model->m_perturb.Ptr();
}

void GrModelGetTextureTransforms (CGrModel * model, unsigned * count, const GrMatrix ** matrices) {
    *count    = model->m_texture.Count();
    *matrices = model->m_texture.Ptr();
}

GrIdObject * GrModelGetSubmodelGeometry (CGrModel * model, unsigned submodel) {
    const GrSubmodel & record = ModelSubmodel(model, submodel);
    if (record.geometry)
        return record.geometry;
    if (record.geoset)
        return record.geoset;
    return record.pickGeoset;
}

uint32_t GrModelGetTag (HGrModel model) {
    return GrModelFromHandle(model)->m_tag;
}
