#pragma once
// What the post-processing files share: the render targets, the geosets, the
// pass programs and their material blobs.

#include "engine/services/postproc/postproc.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grkmat.h"

// Request flags 2, 4, 8, 0x10 ask for targets 1 to 4; clears the failed flag.
void PostProcRequestTargets (uint32_t requests);
// Makes or checks the targets for the current back buffer; false (and
// nothing tried again until targets are requested again) when they fail.
bool PostProcMakeTargets ();
void PostProcReleaseTargets ();
// 4 vertices; the grid 40 x 40 vertices with 9126 indices (geoset flags 3).
HGrGeoset PostProcBuildQuadGeoset ();
HGrGeoset PostProcBuildGridGeoset ();

// The shader programs of the passes: tokens and the assembly they encode.
enum : unsigned {
    POSTPROC_VS_DOWNSAMPLE,
    POSTPROC_VS_BLUR_X,
    POSTPROC_VS_BLUR_Y,
    POSTPROC_VS_COMPOSE,
    POSTPROC_VS_COPY,
    POSTPROC_VS_MOTION,
    POSTPROC_VS_DISTORT,
    POSTPROC_PS_DOWNSAMPLE,
    POSTPROC_PS_BLUR,
    POSTPROC_PS_BLOOM_ADD,
    POSTPROC_PS_BLOOM_SCREEN,
    POSTPROC_PS_SATURATION,
    POSTPROC_PS_GRADE,
    POSTPROC_PS_MOTION,
    POSTPROC_PS_COPY,
    POSTPROC_PROGRAMS,
};

struct PostProcProgram {
    const uint32_t *     tokens;
    unsigned             count;
    const char *         text;
    unsigned             firstRegister;  // of the named constants, one register each
    const char * const * names;
    unsigned             nameCount;
};
const PostProcProgram & PostProcGetProgram (unsigned program);

// The pass materials, as material blobs.
enum : unsigned {
    POSTPROC_BLOB_DOWNSAMPLE,
    POSTPROC_BLOB_BLUR_X,
    POSTPROC_BLOB_BLUR_Y,
    POSTPROC_BLOB_BLOOM_ADD,
    POSTPROC_BLOB_BLOOM_SCREEN,
    POSTPROC_BLOB_SATURATION,
    POSTPROC_BLOB_GRADE,
    POSTPROC_BLOB_DISTORT,
    POSTPROC_BLOB_MOTION,
    POSTPROC_BLOB_COPY,
    POSTPROC_BLOBS,
};
// Built on first use and kept for the process.
KmatView PostProcGetBlob (unsigned blob);

// Pass slots and the geosets they draw on.
enum : unsigned {
    POSTPROC_SLOT_COMPOSE    = 0,  // every bloom and grading variant
    POSTPROC_SLOT_DISTORT    = 1,
    POSTPROC_SLOT_BLUR_X     = 2,
    POSTPROC_SLOT_BLUR_Y     = 3,
    POSTPROC_SLOT_COPY       = 6,
    POSTPROC_SLOT_DOWNSAMPLE = 8,
    POSTPROC_SLOT_MOTION     = 10,
    POSTPROC_SLOTS           = 13,
};
enum : unsigned { POSTPROC_GEOSET_QUAD, POSTPROC_GEOSET_GRID };

// Made on first need, kept until the passes are released.
HGrGeoset  PostProcGetPassGeoset (unsigned kind);
// Makes the quad geoset.
void       PostProcPreparePasses ();
// The pass models, then the geosets too; the back buffer is active again.
void       PostProcReleasePassModels ();
void       PostProcReleasePasses ();
// The texture drawn into (null: the back buffer).
HGrTexture PostProcActiveTarget ();
// Flushes, then sets the render target.
void       PostProcSetTarget (HGrTexture target, bool useDepthBuffer);
// Draws a pass from one or two sources into dest (null: the back buffer,
// with depth); the pass's constants are set before.
void       PostProcDrawPass (unsigned slot, unsigned blob, HGrTexture source, HGrTexture second, HGrTexture dest,
                             unsigned kind);
// The dims a target was made for (quarter targets a quarter of them).
Coord2u    PostProcTargetDims (unsigned index);
