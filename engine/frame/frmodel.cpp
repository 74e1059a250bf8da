// The drawing operations of frame procedures: textured quads from image
// lists, materials and art files, nine-part frames, dashed outlines and the
// solid background of FrameFillProc. Each builds one model in frame-relative
// coordinates and adds it to a layer being painted. Art files are loaded
// once per name and kept until FrameFreeModelCache.
//
// Every quad maps the texture's v axis against the frame's y axis: (x0, y0)
// samples (u0, v1) and (x1, y1) samples (u1, v0).

#include "engine/frame/frlocal.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "engine/gr/img/img.h"
#include "base/rtl/hash.h"
#include "base/rtl/mem.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t MODEL_TAG             = 0x66726d65;  // 'frme'
constexpr unsigned MODEL_RENDER_LAYER    = 6;
constexpr uint32_t MODEL_FVF             = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
constexpr uint32_t MODEL_MATERIAL_FLAGS  = 0x3e0;
constexpr uint32_t MODEL_ART_FLAGS       = 48;
constexpr uint32_t MODEL_LAYER_ALWAYS    = 0x180;
constexpr uint32_t MODEL_LAYER_DEFAULT   = 0x12;
constexpr uint32_t MODEL_LAYER_RAW       = 0x100000;  // the caller's flags without the default ones
constexpr unsigned MODEL_SORT_TEX_OP     = 13;        // operations from here on sort late
constexpr unsigned MODEL_SORT_LATE       = 12;
constexpr unsigned MODEL_PATTERN_SIZE    = 32;
constexpr unsigned MODEL_PATTERN_TEX_OP  = 7;
constexpr uint32_t MODEL_PATTERN_LAYER   = 0x400312;
constexpr float    MODEL_GRID_TOLERANCE  = 0.01f;
STATIC_ASSERT(MODEL_FVF == 0x101);

const uint32_t s_layerColor[] = {
    0xff000000, 0xff202020, 0xff808080, 0xffffffff, 0xff808080,
    0xff808080, 0xffffffff, 0xffffffff, 0x20000000, 0x20000000,
};
STATIC_ASSERT(arrsize(s_layerColor) == FRAME_CONTENT_LAYERS);

struct ModelVertex {
    float x, y, z;
    float u, v;
};

struct ModelArtEntry : THashKeyStrCopyI {
    explicit ModelArtEntry (const wchar_t name[]) : THashKeyStrCopyI(name) {}
    THashLink  link;
    HGrTexture texture = nullptr;
};

using ModelArtCache = THash<ModelArtEntry, THashKeyStrI>;
ModelArtCache * s_artCache;

HGrModel ModelBuild (unsigned vertexCount, const ModelVertex vertices[], unsigned indexCount,
                     const uint16_t indices[], HGrMaterial material) {
    HGrGeoset   geoset   = GrGeosetCreate(vertexCount, MODEL_FVF, vertices, indexCount, indices, 0);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    GrModelSetTag(model, MODEL_TAG);
    GrModelSetLayer(model, MODEL_RENDER_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    return model;
}

// With out the layer takes a reference of its own and the caller keeps the
// model's handle; without, the handle moves into the layer.
void ModelAdd (CFrame * frame, unsigned layer, HGrModel model, HGrModel * out) {
    FrameContentAdd(frame, layer, 1, &model, out != nullptr);
    if (out)
        *out = model;
}

HGrTexture ModelArtTexture (const wchar_t artFilename[]) {
    if (!s_artCache)
        s_artCache = new (MEM_ALLOC(sizeof(ModelArtCache))) ModelArtCache(&ModelArtEntry::link);
    if (ModelArtEntry * entry = s_artCache->Find(THashKeyStrI(artFilename)))
        return entry->texture;
    auto * entry    = new (MEM_ALLOC(sizeof(ModelArtEntry))) ModelArtEntry(artFilename);
    entry->texture  = GrTextureLoad(artFilename, MODEL_ART_FLAGS);
    s_artCache->Add(entry);
    return entry->texture;
}

HGrMaterial ModelArtMaterial (HGrTexture texture, unsigned texOp, uint32_t layerFlags) {
    layerFlags |= MODEL_LAYER_ALWAYS;
    if (!(layerFlags & MODEL_LAYER_RAW))
        layerFlags |= MODEL_LAYER_DEFAULT;
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, MODEL_MATERIAL_FLAGS,
                            texOp >= MODEL_SORT_TEX_OP ? MODEL_SORT_LATE : 0);
}

void ModelCheckArt (const wchar_t artFilename[], const Coord2u & artDims) {
    ASSERT(artFilename);
    ASSERT(MathIsPow2(artDims.x));
    ASSERT(MathIsPow2(artDims.y));
    ASSERT(artDims.x >= artDims.y);
}

CFrame * ModelFrame (FrameId frameId, unsigned layer) {
    CFrame * frame = FrameGet(frameId);
    ASSERT(layer < FRAME_CONTENT_LAYERS);
    return frame;
}

// One axis of a nine-part frame: four screen positions and texture
// coordinates, the borders pointing inwards; crossing inner edges meet at
// the ratio of the borders.
void ModelNineAxis (float p0, float p1, float near, float far, float texDim, bool flipped, float pos[4],
                    float tex[4]) {
    const float half = 0.5f / texDim;
    const float dir  = p1 >= p0 ? 1.0f : -1.0f;
    pos[0] = p0;
    pos[1] = p0 + dir * near;
    pos[2] = p1 - dir * far;
    pos[3] = p1;
    tex[0] = half;
    tex[1] = half + (1 - 2 * half) * near / texDim;
    tex[2] = half + (1 - 2 * half) * (1 - far / texDim);
    tex[3] = 1 - half;
    if (dir * (pos[2] - pos[1]) < 0) {
        const float split = p0 + (p1 - p0) * near / (near + far);
        pos[1] = pos[2] = split;
        tex[1] = std::fabs(split - p0) / texDim;
        tex[2] = 1 - std::fabs(p1 - split) / texDim;
    }
    if (flipped) {
        for (unsigned i = 0; i < 4; ++i)
            tex[i] = 1 - tex[i];
    }
}

} // namespace

HGrModel FrameModelBuildQuad (const MathRect & rect, HGrMaterial material, const MathVec2 & texPos,
                              const MathVec2 & texSize) {
    const float u0 = texPos.x, u1 = texPos.x + texSize.x;
    const float v0 = texPos.y, v1 = texPos.y + texSize.y;
    const ModelVertex vertices[4] = {
        { rect.x0, rect.y0, 0, u0, v1 },
        { rect.x1, rect.y0, 0, u1, v1 },
        { rect.x0, rect.y1, 0, u0, v0 },
        { rect.x1, rect.y1, 0, u1, v0 },
    };
    const uint16_t indices[6] = { 0, 2, 1, 1, 2, 3 };
    return ModelBuild(4, vertices, 6, indices, material);
}

void FrameDrawMaterial (FrameId frameId, const MathRect & rect, HGrMaterial material, const MathVec2 & texSize,
                        const MathVec2 & texPos, unsigned layer, HGrModel * out) {
    CFrame * frame = ModelFrame(frameId, layer);
    ASSERT(material);
    ModelAdd(frame, layer, FrameModelBuildQuad(FrameSnapRect(rect), material, texPos, texSize), out);
}

void FrameDrawImage (FrameId frameId, const MathRect & rect, HFrameImageList imgList, unsigned index, unsigned layer,
                     HGrModel * out) {
    CFrame * frame = ModelFrame(frameId, layer);
    MathVec2    texDims, texPos;
    HGrMaterial material = FrameImageListGetImage(imgList, index, &texDims, &texPos);
    ModelAdd(frame, layer, FrameModelBuildQuad(FrameSnapRect(rect), material, texPos, texDims), out);
    HandleClose(material);
}

void FrameDrawArt (FrameId frameId, const MathRect & rect, const wchar_t artFilename[], const Coord2u & artDims,
                   const MathVec2 & texPos, const MathVec2 & texSize, unsigned texOp, uint32_t layerFlags,
                   unsigned layer, HGrModel * out) {
    CFrame * frame = ModelFrame(frameId, layer);
    ModelCheckArt(artFilename, artDims);
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) {
        if (out)
            *out = nullptr;
        return;
    }
    const float w  = (float) artDims.x, h = (float) artDims.y;
    const float u0 = (texPos.x + 0.5f) / w, u1 = (texPos.x + texSize.x - 0.5f) / w;
    const float v0 = (texPos.y + 0.5f) / h, v1 = (texPos.y + texSize.y - 0.5f) / h;
    HGrMaterial material = ModelArtMaterial(ModelArtTexture(artFilename), texOp, layerFlags);
    ModelAdd(frame, layer, FrameModelBuildQuad(FrameSnapRect(rect), material, { u0, v0 }, { u1 - u0, v1 - v0 }), out);
    HandleClose(material);
}

void FrameDrawArtRegion (FrameId frameId, const MathRect & rect, const MathRect & borders, const wchar_t artFilename[],
                         const Coord2u & artDims, unsigned texOp, uint32_t layerFlags, unsigned layer, HGrModel * out) {
    CFrame * frame = ModelFrame(frameId, layer);
    ModelCheckArt(artFilename, artDims);
    const MathRect snapped = FrameSnapRect(rect);
    float xs[4], us[4], ys[4], vs[4];
    ModelNineAxis(snapped.x0, snapped.x1, borders.x0, borders.x1, (float) artDims.x, false, xs, us);
    ModelNineAxis(snapped.y0, snapped.y1, borders.y0, borders.y1, (float) artDims.y, true, ys, vs);

    ModelVertex vertices[16];
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned col = 0; col < 4; ++col)
            vertices[row * 4 + col] = { xs[col], ys[row], 0, us[col], vs[row] };
    }
    uint16_t indices[54];
    unsigned count = 0;
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned col = 0; col < 3; ++col) {
            const uint16_t a = (uint16_t) (row * 4 + col);
            const uint16_t quad[6] = { a, (uint16_t) (a + 4), (uint16_t) (a + 1),
                                       (uint16_t) (a + 1), (uint16_t) (a + 4), (uint16_t) (a + 5) };
            for (uint16_t index : quad)
                indices[count++] = index;
        }
    }
    HGrMaterial material = ModelArtMaterial(ModelArtTexture(artFilename), texOp, layerFlags);
    ModelAdd(frame, layer, ModelBuild(16, vertices, count, indices, material), out);
    HandleClose(material);
}

void FrameDrawArtFrame (FrameId frameId, const MathRect & rect, const wchar_t artFilename[], const Coord2u & artDims,
                        unsigned texOp, uint32_t layerFlags, unsigned layer, HGrModel * out) {
    const float bx = artDims.x / 3.0f, by = artDims.y / 3.0f;
    FrameDrawArtRegion(frameId, rect, { bx, by, bx, by }, artFilename, artDims, texOp, layerFlags, layer, out);
}

void FrameDrawPatternRect (const FramePatternRect & params) {
    CFrame * frame = ModelFrame(params.frameId, params.layer);
    ASSERT(params.rect);
    const float p    = FrameGetPixelSize();
    auto        grid = [p](float edge) { return std::ceil(edge / p - MODEL_GRID_TOLERANCE) * p; };
    const float x0 = grid(params.rect->x0), y0 = grid(params.rect->y0);
    const float x1 = grid(params.rect->x1), y1 = grid(params.rect->y1);

    ImgLevelChain bits   = ImgAlloc(GR_FORMAT_ARGB_8888, { MODEL_PATTERN_SIZE, MODEL_PATTERN_SIZE }, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(bits)[0];
    for (unsigned row = 0; row < MODEL_PATTERN_SIZE; ++row) {
        for (unsigned i = 0; i < MODEL_PATTERN_SIZE; ++i)
            texels[row * MODEL_PATTERN_SIZE + i] = params.pattern >> i & 1 ? params.color : 0;
    }
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, { MODEL_PATTERN_SIZE, MODEL_PATTERN_SIZE }, 1,
                                         MODEL_ART_FLAGS | GR_TEXTURE_TRANSFER_OWNERSHIP);
    const unsigned texOp      = MODEL_PATTERN_TEX_OP;
    const uint32_t layerFlags = MODEL_PATTERN_LAYER;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, MODEL_MATERIAL_FLAGS, 0);
    HandleClose(texture);

    // Pattern repeats per 32 screen pixels along each edge.
    const float du = std::fabs(x1 - x0) / p / MODEL_PATTERN_SIZE;
    const float dv = std::fabs(y1 - y0) / p / MODEL_PATTERN_SIZE;
    const ModelVertex vertices[8] = {
        { x0, y0, 0, 0, 0 }, { x1, y0, 0, du, 0 },
        { x0, y1, 0, 0, 0 }, { x1, y1, 0, du, 0 },
        { x0, y0, 0, 0, 0 }, { x0, y1, 0, dv, 0 },
        { x1, y0, 0, 0, 0 }, { x1, y1, 0, dv, 0 },
    };
    const uint16_t indices[12] = { 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7 };
    ModelAdd(frame, params.layer, ModelBuild(8, vertices, 12, indices, material), params.out);
    HandleClose(material);
}

void FrameFreeModelCache () {
    if (!s_artCache)
        return;
    while (ModelArtEntry * entry = s_artCache->Head()) {
        HandleClose(entry->texture);
        entry->~ModelArtEntry();
        MemFree(entry);
    }
    s_artCache->~ModelArtCache();
    MemFree(s_artCache);
    s_artCache = nullptr;
}

// The solid quad of FRAME_MSG_DRAW; every message reaches the classes below
// through here.
int FrameFillProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId != FRAME_MSG_DRAW)
        return FrameDefProc(hdr, msg, reply);
    const FrameMsgDraw & add = *(const FrameMsgDraw *) msg;
    ASSERT(add.layer < arrsize(s_layerColor));
    const float p    = FrameGetPixelSize();
    MathRect    rect = FrameSnapRect(add.rect);
    rect.x1 += p;
    rect.y1 += p;
    HGrMaterial material = GrMaterialCreateSolid(s_layerColor[add.layer], MODEL_MATERIAL_FLAGS, 0);
    FrameDrawMaterial(hdr.frameId, rect, material, { 1, 1 }, { 0, 0 }, add.layer, add.out);
    HandleClose(material);
    return 1;
}
