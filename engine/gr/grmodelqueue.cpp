// Models at draw time: queueing into the sort groups, the devices' render
// lists, ray picks, and the callbacks through which the back end reads a
// model's matrices.

#include "engine/gr/grmodellocal.h"
#include "base/rtl/log.h"

namespace {

// Models held by each device until its next send, indexed by device DDI id.
struct ModelRenderList {
    TArray<CGrModel *> models { 64 };
};
TArray<ModelRenderList *> s_modelRenderLists(4);

ModelRenderList * ModelGetRenderList (unsigned deviceId) {
    ASSERT(deviceId != DDI_INVALID_ID);
    if (deviceId >= s_modelRenderLists.Count()) {
        unsigned count = s_modelRenderLists.Count();
        s_modelRenderLists.SetCount(deviceId + 1);
        for (unsigned i = count; i <= deviceId; ++i)
            s_modelRenderLists[i] = nullptr;
    }
    if (!s_modelRenderLists[deviceId])
        s_modelRenderLists[deviceId] = new (MEM_ALLOC(sizeof(ModelRenderList))) ModelRenderList;
    return s_modelRenderLists[deviceId];
}

CGrModel * ModelById (unsigned modelId) {
    return GrIdDerefAs<CGrModel>(DDI_ID_MODEL, modelId);
}

// (row . [M; 0 0 0 1]): a plane through the matrix.
void ModelPlaneThrough (float out[4], const float plane[4], const GrMatrix & matrix) {
    float result[4];
    for (unsigned c = 0; c < 4; ++c) {
        result[c] = plane[0] * matrix.m[0][c] + plane[1] * matrix.m[1][c] + plane[2] * matrix.m[2][c];
        if (c == 3)
            result[c] += plane[3];
    }
    MemCopy(out, result, sizeof(result));
}

// Column by column, bottom row 0, 0, 0, 1.
void ModelMatrixTo4x4 (float out[16], const GrMatrix & matrix) {
    for (unsigned c = 0; c < 4; ++c) {
        for (unsigned r = 0; r < 3; ++r)
            out[4 * c + r] = matrix.m[r][c];
        out[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

// Scratch arrays of the callbacks, each reused by its next call.
TArray<float> s_modelPlaneScratch(16);
TArray<float> s_modelMatrixScratch(64);
TArray<float> s_modelPackedScratch(48);
TArray<float> s_modelPerturbScratch(16);
TArray<float> s_modelTextureScratch(64);

} // namespace

// ---------------------------------------------------------------------------
// Queueing
// ---------------------------------------------------------------------------

void GrModelQueueRender (unsigned deviceId, CGrModel * model, float layerTriangles[GR_MODEL_LAYERS],
                         uint32_t layerMask, unsigned flags, GrSortGroups & groups) {
    ++model->m_renderRefCount;
    ModelGetRenderList(deviceId)->models.Add(model);
    if (!(layerMask & (1u << model->m_layer)))
        return;
    GrModelUpdateIfNeeded(model);

    GR_MODEL_ASSERT(model->m_frustum, "m_frustum");
    unsigned          transformId, cullPlaneCount;
    const MathPlane * viewPlanes;
    const MathPlane * cullPlanes;
    float             viewDepth;
    GrTransformGetCullInfo(model->m_frustum, &transformId, &viewPlanes, &viewDepth, &cullPlaneCount, &cullPlanes);

    unsigned usageClass = GrDeviceGetShaderQuality(deviceId);
    unsigned queued = 0, triangleTotal = 0, vertexTotal = 0;
    bool     onlyLast = (flags & GR_RENDER_GROUP_16) != 0;
    for (unsigned i = 0; i < model->m_submodelCount; ++i) {
        GrSubmodel & record = model->m_submodel[i];
        if (!record.visible || !GrMaterialIsReady(record.material))
            continue;
        if ((record.sortOrder == GR_SORTS - 1) != onlyLast)
            continue;
        float depth = 0;
        if (!record.bound.TestView(viewPlanes, viewDepth, cullPlaneCount, cullPlanes, &depth))
            continue;
        record.depth = depth > 0 ? depth : 0;  // NaN too

        unsigned triangles, vertices;
        if (record.geoset) {
            triangles = IGrGeosetGetIndexCount(record.geoset) / 3;
            vertices  = IGrGeosetGetVertexCount(record.geoset);
        } else {
            unsigned indexCount = record.geometry->GetIndexCount();
            vertices            = record.geometry->GetVertexCount();
            triangles           = (indexCount ? indexCount : vertices) / 3;
        }
        if (!triangles)
            continue;
        GR_MODEL_ASSERT(vertices, "vertexCount");

        record.transformId    = transformId;
        record.lightZone      = model->m_lightZone;
        record.extraLightZone = model->m_extraLightZone;
        GR_MODEL_ASSERT(record.sortOrder < GR_SORTS, "submodel->sortOrder < GR_SORTS");
        groups[record.sortOrder].Add(&record);
        GrMaterialMarkTextures(record.material, deviceId, usageClass, record.depth);
        layerTriangles[model->m_layer] += (float) triangles;
        ++queued;
        triangleTotal += triangles;
        vertexTotal += vertices;
    }
    GrPerfAdd(10, model->m_submodelCount);
    GrPerfAdd(11, queued);
    GrPerfAdd(12, triangleTotal);
    GrPerfAdd(13, vertexTotal);
    GrPerfAdd(1, model->m_xf.m_worldToCombined.Count() + model->m_texture.Count());
}

void GrModelQueueRelease (unsigned deviceId) {
    if (deviceId >= s_modelRenderLists.Count() || !s_modelRenderLists[deviceId])
        return;
    TArray<CGrModel *> & models = s_modelRenderLists[deviceId]->models;
    for (CGrModel * model : models) {
        GR_MODEL_ASSERT(model->m_renderRefCount, "m_renderRefCount");
        --model->m_renderRefCount;
    }
    models.SetCount(0);
}

// ---------------------------------------------------------------------------
// Picking
// ---------------------------------------------------------------------------

bool GrModelIntersectRay (HGrModel model, const MathVec3 & origin, const MathVec3 & direction, float radius,
                          float * dist, unsigned flags) {
    CGrModel * ptr       = GrModelFromHandle(model);
    float      magnitude = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    if (fabsf(magnitude - 1) > 0.02f) {
        LogPrintf(LOG_ERROR, "(%g, %g, %g) magnitude %g", direction.x, direction.y, direction.z, magnitude);
        ErrorAssert("Invalid unit vector", __FILE__, __LINE__);
    }
    GrModelUpdateIfNeeded(ptr);
    bool hit = false;
    for (unsigned i = ptr->m_submodelCount; i-- > 0;) {
        const GrSubmodel & record = ptr->m_submodel[i];
        if (!record.visible || !record.pickGeoset)
            continue;
        if ((flags & GR_PICK_SKIP_TRANSLUCENT) && (record.shaderFlags & GR_SHADER_TRANSLUCENT))
            continue;
        const GrSphere sphere = { record.bound.m_center, record.bound.m_sphereRadius };
        if (radius == 0) {
            if (!(GrBoundRayDistance(sphere, origin, direction) < *dist))
                continue;
        } else if (!GrBoundInCone(sphere, origin, direction, radius)) {
            continue;
        }
        unsigned         count;
        const GrMatrix * matrices;
        GrModelGetSubmodelTransforms(ptr, i, &count, &matrices);
        if (GrGeosetIntersectGroupsObject(record.pickGeoset, matrices, origin, direction, radius, dist))
            hit = true;
    }
    return hit;
}

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

unsigned DdiModelGetTag (unsigned modelId) {
    return ModelById(modelId)->m_tag;
}

void DdiTransformGetPlanes (unsigned transformId, unsigned modelId, unsigned submodel, const float ** planes) {
    auto *           view = GrIdDerefAs<GrViewProjection>(DDI_ID_TRANSFORM, transformId);
    unsigned         count;
    const GrMatrix * matrices;
    GrModelGetSubmodelTransforms(ModelById(modelId), submodel, &count, &matrices);
    float worldPlane[4];
    ModelPlaneThrough(worldPlane, view->m_projection.m[2], view->m_view);
    s_modelPlaneScratch.SetCount(4 * count);
    for (unsigned i = 0; i < count; ++i)
        ModelPlaneThrough(&s_modelPlaneScratch[4 * i], worldPlane, matrices[i]);
    *planes = s_modelPlaneScratch.Ptr();
}

void DdiModelGetSubmodelTransform (unsigned modelId, unsigned submodel, const GrMatrix ** matrix) {
    unsigned count;
    GrModelGetSubmodelTransforms(ModelById(modelId), submodel, &count, matrix);
}

void DdiModelGetSubmodelTransforms (unsigned modelId, unsigned submodel, unsigned * count, const float ** matrices) {
    const GrMatrix * combined;
    GrModelGetSubmodelTransforms(ModelById(modelId), submodel, count, &combined);
    s_modelMatrixScratch.SetCount(16 * *count);
    for (unsigned i = 0; i < *count; ++i)
        ModelMatrixTo4x4(&s_modelMatrixScratch[16 * i], combined[i]);
    *matrices = s_modelMatrixScratch.Ptr();
}

void DdiModelGetSubmodelMatrices (unsigned modelId, unsigned submodel, unsigned * count, const float ** matrices) {
    const GrMatrix * combined;
    GrModelGetSubmodelTransforms(ModelById(modelId), submodel, count, &combined);
    s_modelPackedScratch.SetCount(12 * *count);
    for (unsigned i = 0; i < *count; ++i)
        MemCopy(&s_modelPackedScratch[12 * i], combined[i].m, 12 * sizeof(float));
    *matrices = s_modelPackedScratch.Ptr();
}

void DdiModelGetPerturbMatrices (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                 const float ** matrices) {
    CGrModel * model = ModelById(modelId);
    if (s_modelPerturbScratch.Count() < 4 * stageCount) {
        unsigned count = s_modelPerturbScratch.Count();
        s_modelPerturbScratch.SetCount(4 * stageCount);
        s_modelPerturbScratch.ZeroRange(count, 4 * stageCount - count);
    }
    for (unsigned stage = 0; stage < stageCount; ++stage) {
        if (stageIndexes[stage] == -1)
            continue;
        unsigned index          = (unsigned) stageIndexes[stage] & 0xff;
        unsigned transformCount = model->m_perturb.Count();
        ASSERT(index < transformCount);
        const GrMatrix & m   = model->m_perturb[index];
        float *          out = &s_modelPerturbScratch[4 * stage];
        out[0] = m.m[0][0];
        out[1] = m.m[1][0];
        out[2] = m.m[0][1];
        out[3] = m.m[1][1];
    }
    *matrices = s_modelPerturbScratch.Ptr();
}

void DdiModelGetTextureTransforms (unsigned modelId, unsigned stageCount, const int * stageIndexes,
                                   const unsigned * projected, const float ** matrices) {
    CGrModel * model = ModelById(modelId);
    if (s_modelTextureScratch.Count() < 16 * stageCount) {
        unsigned count = s_modelTextureScratch.Count();
        s_modelTextureScratch.SetCount(16 * stageCount);
        s_modelTextureScratch.ZeroRange(count, 16 * stageCount - count);
    }
    for (unsigned stage = 0; stage < stageCount; ++stage) {
        if (stageIndexes[stage] == -1)
            continue;
        unsigned index = (unsigned) stageIndexes[stage] & 0xff;
        GR_MODEL_ASSERT(index < model->m_texture.Count(), "index < transformCount");
        const GrMatrix & m   = model->m_texture[index];
        float *          out = &s_modelTextureScratch[16 * stage];
        if (projected[stage]) {
            ModelMatrixTo4x4(out, m);
            continue;
        }
        const float rows[16] = { m.m[0][0], m.m[1][0], 0, 0, m.m[0][1], m.m[1][1], 0, 0,
                                 m.m[0][3], m.m[1][3], 1, 0, 0,         0,         0, 1 };
        MemCopy(out, rows, sizeof(rows));
    }
    *matrices = s_modelTextureScratch.Ptr();
}
