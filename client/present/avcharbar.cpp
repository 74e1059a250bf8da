// The bar drawn over a character: its fill and style decide where the quads
// end and which rows of the bar texture they show; it faces the camera, and
// the pointer bobbing over the selected character shares its placement.

#include "client/present/avcharview.h"

#include <cmath>
#include <numbers>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

namespace {

constexpr float AV_BAR_LENGTH      = 27;
constexpr float AV_BAR_HALF_HEIGHT = 1.5f;
// The caps are one 63rd of the bar, or half the fill when it is shorter.
constexpr float AV_BAR_CAP         = 1.0f / 63;
constexpr float AV_BAR_ROW_FILLED  = 2;
constexpr float AV_BAR_ROW_EMPTY   = 3;
// The lower vertices read the texture 28 texels further down.
constexpr float AV_BAR_ROW_DEPTH   = 28.0f / 128;

constexpr uint32_t AV_BAR_TEXTURE_FILE     = 95099;
constexpr uint32_t AV_POINTER_TEXTURE_FILE = 104587;
constexpr uint32_t AV_BAR_FVF              = GR_FVF_POSITION | GR_FVF_TEXCOORDS(2);
constexpr uint32_t AV_POINTER_FVF          = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
// The bar: its row of the texture modulated by the model colour (colour and
// alpha, 0x1A), times the style's frame over the whole bar (the second layer,
// on the second set of texture coordinates), drawn opaque. The pointer: its
// art modulated the same way, blended by its alpha.
constexpr uint32_t AV_LAYER_TINTED         = 0x19A;
constexpr unsigned AV_TEXOP_MODULATE       = 13;
constexpr unsigned AV_TEXOP_ALPHA_BLEND    = 7;
constexpr unsigned AV_BAR_TEXOPS[2]        = { GR_TEXOP_LOAD, AV_TEXOP_MODULATE };
constexpr uint32_t AV_BAR_LAYER_FLAGS[2]   = { AV_LAYER_TINTED, 0x180 };
constexpr unsigned AV_POINTER_TEXOP        = AV_TEXOP_ALPHA_BLEND;
constexpr uint32_t AV_BAR_MATERIAL_FLAGS   = 0x3E0;
constexpr float    AV_POINTER_HALF         = 4;
constexpr float    AV_BOB_RATE             = 8;
constexpr float    AV_BOB_HEIGHT           = 2.5f;
// The pointer stands 13 units over the bar's centre, at 1.5 times its size.
constexpr float    AV_POINTER_RISE         = 13;
constexpr float    AV_POINTER_SCALE        = 1.5f;

// The quads' corners: 4q, 4q + 1 at the start, 4q + 2, 4q + 3 at the end.
constexpr uint16_t AV_BAR_INDICES[AV_BAR_QUADS * 6] = {
    0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11, 12, 14, 13, 13, 14, 15,
};

struct AvPointerVertex {
    MathVec3 position;
    float    u, v;
};

HGrMaterial s_avBarMaterial;
HGrModel    s_avPointerModel;
float       s_avBobPhase;

HGrTexture AvBarLoadTexture (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return GrTextureLoad(path, 0);
}

// Layer i reads the file's texture with texture coordinate set i.
HGrMaterial AvBarMaterial (uint32_t fileId, unsigned layers, const unsigned ops[], const uint32_t flags[]) {
    HGrTexture     texture     = AvBarLoadTexture(fileId);
    HGrTexture     textures[2] = { texture, texture };
    const int      texArray[2] = { 0, 1 };
    HGrMaterial    material    = GrMaterialCreate(layers, textures, ops, flags, texArray, nullptr,
                                                  AV_BAR_MATERIAL_FLAGS, GR_SORT_DEFAULT);
    HandleClose(texture);
    return material;
}

// Faces the camera: x along its direction, y across it, z up and down.
void AvBarPlace (HGrModel model, const MathVec3 & at, const MathVec2 & dir, float scale) {
    const float row0[4] = { scale * dir.x, scale * dir.y, 0, at.x };
    const float row1[4] = { scale * dir.y, -scale * dir.x, 0, at.y };
    const float row2[4] = { 0, 0, scale, at.z };
    GrMatrix    matrix;
    GrMatrixFromRows(&matrix, row0, row1, row2);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformSetMatrix(GR_TRANSFORM_WORLD, matrix);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void AvBarFill (const AvOverheadBar & bar) {
    if (!bar.vertices)
        return;
    auto * vertices = (AvBarVertex *) GrDynasetLockVertices(bar.vertices, AV_BAR_VERTICES);
    AvCharBarBuild(bar.shownFill, bar.style, vertices);
    GrDynasetUnlockVertices(bar.vertices, { 0, -AV_BAR_LENGTH / 2, -AV_BAR_HALF_HEIGHT },
                            { 0, AV_BAR_LENGTH / 2, AV_BAR_HALF_HEIGHT });
}

float AvBarTexU (float t) {
    return (t * 252 + 2) / 256;
}

float AvBarTexV (float row) {
    return (row * 32 + 2) / 128;
}

} // namespace

void AvCharBarBuild (float fill, unsigned style, AvBarVertex vertices[AV_BAR_VERTICES]) {
    const float w = fill < 2 * AV_BAR_CAP ? fill / 2 : AV_BAR_CAP;
    // Where each quad runs along the bar and along its texture row.
    const struct {
        float from, to, texFrom, texTo, row;
    } quads[AV_BAR_QUADS] = {
        { 0, w, 0, w, AV_BAR_ROW_FILLED },
        { w, fill - w, w, fill - w, AV_BAR_ROW_FILLED },
        { fill - w, fill, 1 - w, 1, AV_BAR_ROW_FILLED },
        { fill, 1, fill, 1, AV_BAR_ROW_EMPTY },
    };
    const float   styleV = AvBarTexV((float) style);
    AvBarVertex * out    = vertices;
    for (const auto & quad : quads) {
        for (unsigned end = 0; end < 2; ++end) {
            const float p = end ? quad.to : quad.from;
            const float t = end ? quad.texTo : quad.texFrom;
            for (unsigned lower = 0; lower < 2; ++lower) {
                const float depth = lower ? AV_BAR_ROW_DEPTH : 0;
                *out++ = { { 0, -AV_BAR_LENGTH / 2 + AV_BAR_LENGTH * p, lower ? -AV_BAR_HALF_HEIGHT : AV_BAR_HALF_HEIGHT },
                           AvBarTexU(t), AvBarTexV(quad.row) + depth, AvBarTexU(p), styleV + depth };
            }
        }
    }
}

void AvCharBarLevelLoad () {
    ASSERT(!s_avBarMaterial);
    s_avBarMaterial = AvBarMaterial(AV_BAR_TEXTURE_FILE, 2, AV_BAR_TEXOPS, AV_BAR_LAYER_FLAGS);
    const AvPointerVertex corners[4] = {
        { { 0, -AV_POINTER_HALF, -AV_POINTER_HALF }, 0, 0 }, { { 0, AV_POINTER_HALF, -AV_POINTER_HALF }, 1, 0 },
        { { 0, -AV_POINTER_HALF, AV_POINTER_HALF }, 0, 1 },  { { 0, AV_POINTER_HALF, AV_POINTER_HALF }, 1, 1 },
    };
    const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
    HGrGeoset      quad       = GrGeosetCreate(4, AV_POINTER_FVF, corners, 6, indices, 0);
    HGrMaterial    material   = AvBarMaterial(AV_POINTER_TEXTURE_FILE, 1, &AV_POINTER_TEXOP, &AV_LAYER_TINTED);
    const HGrGeometry geometry = GrGeometryHandle(quad);
    s_avPointerModel          = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(quad);
    s_avBobPhase = 0;
}

void AvCharBarDestroyAll () {
    HandleCloseSafe(s_avBarMaterial);
    HandleCloseSafe(s_avPointerModel);
    s_avBarMaterial  = nullptr;
    s_avPointerModel = nullptr;
}

void AvCharBarAdvanceBob (float seconds) {
    s_avBobPhase = fmodf(s_avBobPhase + AV_BOB_RATE * seconds, 2 * std::numbers::pi_v<float>);
}

// Views made before a map's load (the game-state clients' own tests) have
// no bar.
void AvCharBarCreate (AvOverheadBar * bar) {
    if (!s_avBarMaterial)
        return;
    bar->vertices = GrDynasetCreate(AV_BAR_FVF, 0);
    GrDynasetSetIndices(bar->vertices, AV_BAR_QUADS * 6, AV_BAR_INDICES);
    const HGrGeometry geometry = GrGeometryHandle(bar->vertices);
    bar->bar                   = GrModelCreate(1, &geometry, &s_avBarMaterial, nullptr, nullptr);
    bar->pointer               = GrModelClone(s_avPointerModel);
    AvBarFill(*bar);
}

void AvCharBarRelease (AvOverheadBar * bar) {
    HandleCloseSafe(bar->bar);
    HandleCloseSafe(bar->pointer);
    HandleCloseSafe(bar->vertices);
    *bar = {};
}

void AvCharBarSet (AvOverheadBar * bar, float fill, unsigned style) {
    bar->shownFill = fill;
    bar->style     = style;
    ++bar->rebuilds;
    AvBarFill(*bar);
}

void AvCharBarSetColor (const AvOverheadBar & bar, uint32_t color) {
    for (HGrModel model : { bar.bar, bar.pointer })
        GrModelSetSubmodelColor(model, 0, &color);
}

void AvCharBarDraw (const AvOverheadBar & bar, const MathVec3 & top, const MathVec2 & cameraDir, float scale,
                    bool pointer, TArray<HGrModel> * models) {
    if (!bar.bar)
        return;
    AvBarPlace(bar.bar, top, cameraDir, scale);
    models->Add(bar.bar);
    if (!pointer)
        return;
    const MathVec3 at = { top.x, top.y, top.z - AV_POINTER_RISE + AV_BOB_HEIGHT * sinf(s_avBobPhase) };
    AvBarPlace(bar.pointer, at, cameraDir, AV_POINTER_SCALE);
    models->Add(bar.pointer);
}
