// The pass cache: one model per pass slot on the quad or the grid geoset,
// remade only when its blob, geoset or sources change, and the render
// target the passes last drew into.

#include "engine/services/postproc/postproclocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t POSTPROC_PASS_MATERIAL_FLAGS = 0x3e0;

struct PostProcSlot {
    HGrModel   model = nullptr;
    unsigned   blob  = 0;
    unsigned   kind  = 0;
    HGrTexture sources[2] = {};
};

struct PostProcPasses {
    HGrGeoset    geosets[2] = {};  // quad, grid
    PostProcSlot slots[POSTPROC_SLOTS];
    HGrTexture   activeTarget = nullptr;
};

PostProcPasses s_postProcPasses;

HGrModel PostProcCreatePassModel (HGrGeoset geoset, HGrMaterial material) {
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    // The pass programs place the vertices themselves; the model only needs
    // a frustum that keeps the unit square.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrModelSetWorldTransform(model, 0);
    GrModelSetFrustum(model);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    return model;
}

} // namespace

HGrGeoset PostProcGetPassGeoset (unsigned kind) {
    HGrGeoset & geoset = s_postProcPasses.geosets[kind];
    if (!geoset)
        geoset = kind == POSTPROC_GEOSET_GRID ? PostProcBuildGridGeoset() : PostProcBuildQuadGeoset();
    return geoset;
}

void PostProcPreparePasses () {
    PostProcGetPassGeoset(POSTPROC_GEOSET_QUAD);
}

void PostProcReleasePassModels () {
    for (PostProcSlot & slot : s_postProcPasses.slots) {
        if (slot.model)
            HandleClose(slot.model);
        slot = {};
    }
}

void PostProcReleasePasses () {
    PostProcReleasePassModels();
    for (HGrGeoset & geoset : s_postProcPasses.geosets) {
        if (geoset)
            HandleClose(geoset);
        geoset = nullptr;
    }
    s_postProcPasses.activeTarget = nullptr;
}

HGrTexture PostProcActiveTarget () {
    return s_postProcPasses.activeTarget;
}

void PostProcSetTarget (HGrTexture target, bool useDepthBuffer) {
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, target, useDepthBuffer);
    s_postProcPasses.activeTarget = target;
}

void PostProcDrawPass (unsigned slotIndex, unsigned blob, HGrTexture source, HGrTexture second, HGrTexture dest,
                       unsigned kind) {
    ASSERT(slotIndex < POSTPROC_SLOTS);
    ASSERT(source);  // texCount
    PostProcSlot &   slot       = s_postProcPasses.slots[slotIndex];
    const HGrTexture sources[2] = { source, second };
    if (!slot.model || slot.blob != blob || slot.kind != kind || slot.sources[0] != source ||
        slot.sources[1] != second) {
        const KmatView data     = PostProcGetBlob(blob);
        HGrMaterial    material = GrMaterialCreateFromData(data.bytes, data.data, second ? 2 : 1, sources, 0, nullptr,
                                                           POSTPROC_PASS_MATERIAL_FLAGS);
        HGrGeoset      geoset   = PostProcGetPassGeoset(kind);
        if (slot.model) {
            GrModelSetMaterial(slot.model, material);
            if (slot.kind != kind)
                GrModelSetGeometry(slot.model, 0, GrGeometryHandle(geoset));
        } else {
            slot.model = PostProcCreatePassModel(geoset, material);
        }
        HandleClose(material);
        slot.blob       = blob;
        slot.kind       = kind;
        slot.sources[0] = source;
        slot.sources[1] = second;
    }
    if (dest != s_postProcPasses.activeTarget)
        PostProcSetTarget(dest, !dest);
    GrDeviceRenderModels(nullptr, 1, &slot.model, GR_RENDER_KEEP_DEPTHS);
    GrDeviceFlush(nullptr);
}
