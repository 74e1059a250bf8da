// The render-target set of the post-processing passes and the geosets the
// passes draw. Index 0 stands for the back buffer; 1 and 2 are quarter-size
// targets, 3 and 4 full-size ones. Targets follow the back-buffer dims and
// are checked again after every device reset.

#include "engine/services/postproc/postproclocal.h"
#include "engine/gr/gr.h"
#include "engine/gr/grgeo.h"

namespace {

constexpr unsigned POSTPROC_TARGETS   = 5;
constexpr unsigned POSTPROC_GRID_SIDE = 40;

struct PostProcTargets {
    bool       failed = false;
    Coord2u    dims{};
    HGrTexture texture[POSTPROC_TARGETS] = {};
    unsigned   resetCount = 0;
    uint32_t   requests   = 0;
};

PostProcTargets s_renderTargets;

// Request flag 2 << (index - 1) asks for target index.
bool PostProcRequested (unsigned index) {
    return s_renderTargets.requests & (2u << (index - 1));
}

bool PostProcCheckTargets () {
    bool passed = true;
    for (unsigned index : { 3u, 4u, 1u, 2u }) {
        HGrTexture target = s_renderTargets.texture[index];
        if (!target)
            continue;
        if (!GrDeviceFlush(nullptr)) {
            passed = false;
            break;
        }
        GrDeviceSetRenderTarget(nullptr, target, false);
        if (!GrDeviceFlush(nullptr)) {
            passed = false;
            break;
        }
    }
    GrDeviceSetRenderTarget(nullptr, nullptr, true);
    return passed;
}

void PostProcMakeTarget (unsigned index, Coord2u dims) {
    HGrTexture & target = s_renderTargets.texture[index];
    if (target)
        GrTextureSetRenderTargetDesc(target, dims, GR_FORMAT_XRGB_8888);
    else
        target = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_XRGB_8888, true);
}

} // namespace

void PostProcRequestTargets (uint32_t requests) {
    s_renderTargets.requests |= requests;
    s_renderTargets.failed = false;
}

bool PostProcMakeTargets () {
    PostProcTargets & t = s_renderTargets;
    if (t.failed)
        return false;
    const unsigned resets = GrDeviceGetResetCount(nullptr);
    const Coord2u  dims   = { unsigned(GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX)),
                              unsigned(GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY)) };
    bool checked;
    if (dims.x == t.dims.x && dims.y == t.dims.y) {
        if (resets == t.resetCount)
            return true;
        checked = PostProcCheckTargets();
        if (checked) {
            t.resetCount = resets;
            return true;
        }
    } else {
        t.dims       = dims;
        t.resetCount = resets;
        // A back buffer under 4 pixels has no quarter targets; failing for
        // good keeps the next frame from taking the stale targets as made.
        if (dims.x < 4 || dims.y < 4) {
            t.failed = true;
            PostProcReleaseTargets();
            return false;
        }
        for (unsigned index : { 3u, 4u }) {
            if (PostProcRequested(index))
                PostProcMakeTarget(index, dims);
        }
        for (unsigned index : { 1u, 2u }) {
            if (PostProcRequested(index))
                PostProcMakeTarget(index, { dims.x / 4, dims.y / 4 });
        }
        checked = PostProcCheckTargets();
        if (checked) {
            GrDeviceReset(nullptr);
            t.resetCount = GrDeviceGetResetCount(nullptr);
            return true;
        }
    }
    t.failed = true;
    PostProcReleaseTargets();
    return false;
}

void PostProcReleaseTargets () {
    // Pass materials hold the targets: a new target must not pass for one
    // that a cached material still samples.
    PostProcReleasePassModels();
    for (HGrTexture & target : s_renderTargets.texture) {
        if (target)
            HandleClose(target);
        target = nullptr;
    }
    s_renderTargets.dims = {};
}

HGrTexture PostProcGetRenderTarget (unsigned index) {
    ASSERT(index < POSTPROC_TARGETS);
    return s_renderTargets.texture[index];
}

Coord2u PostProcTargetDims (unsigned index) {
    const Coord2u dims = s_renderTargets.dims;
    return index == 1 || index == 2 ? Coord2u{ dims.x / 4, dims.y / 4 } : dims;
}

HGrGeoset PostProcBuildQuadGeoset () {
    const MathVec3 corners[4] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 } };
    const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
    return GrGeosetCreate(4, GR_FVF_POSITION, corners, 6, indices, 0);
}

HGrGeoset PostProcBuildGridGeoset () {
    const unsigned side = POSTPROC_GRID_SIDE, cells = side - 1;
    TArray<MathVec3> vertices(side * side);
    for (unsigned row = 0; row < side; ++row) {
        for (unsigned column = 0; column < side; ++column)
            vertices.Add({ float(column) / float(cells), float(row) / float(cells), 0 });
    }
    TArray<uint16_t> indices(6 * cells * cells);
    for (unsigned row = 0; row < cells; ++row) {
        for (unsigned column = 0; column < cells; ++column) {
            const uint16_t c = uint16_t(row * side + column);
            for (uint16_t index : { c, uint16_t(c + 1), uint16_t(c + side), uint16_t(c + side), uint16_t(c + 1),
                                    uint16_t(c + side + 1) })
                indices.Add(index);
        }
    }
    // The geoset adopts both blocks (flags 3): they leave the arrays, or the
    // arrays would free them under it.
    const unsigned vertexCount = vertices.Count(), indexCount = indices.Count();
    return GrGeosetCreate(vertexCount, GR_FVF_POSITION, vertices.Detach(), indexCount, indices.Detach(),
                          GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
}
