// Solid-colour textures and the builders' geometry.

#include "engine/gr/grbuild.h"

#include <cmath>
#include <cstring>

#include "engine/gr/img/img.h"

namespace {

constexpr float GRBUILD_PI = 3.14159265358979f;

void BuildPutWords (uint8_t * out, const uint32_t words[2]) {
    for (unsigned i = 0; i < 8; ++i)
        out[i] = (uint8_t)(words[i / 4] >> (8 * (i % 4)));
}

GrBuildVertex BuildVertex (const MathVec3 & position, const MathVec3 & normal, float u, float v) {
    return { position, normal, { u, v } };
}

HGrGeoset BuildGeoset (const TArray<GrBuildVertex> & vertices, const TArray<uint16_t> & indices) {
    return GrGeosetCreate(vertices.Count(), GR_FVF_BUILD, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
}

void BuildTriangle (TArray<uint16_t> * indices, unsigned a, unsigned b, unsigned c) {
    indices->Add((uint16_t) a);
    indices->Add((uint16_t) b);
    indices->Add((uint16_t) c);
}

} // namespace

void GrImageColorToDxtBlock (uint32_t color, int * format, uint8_t block[16]) {
    unsigned alpha = color >> 24;
    uint32_t words[2];
    if (!alpha) {
        *format = GR_FORMAT_DXT1;
        memset(block, 0xff, 8);
    }
    else if (alpha == 255) {
        *format = GR_FORMAT_DXT1;
        DxtEncodeColorConstant(words, color, true);
        BuildPutWords(block, words);
    }
    else {
        *format = GR_FORMAT_DXT5;
        DxtEncodeAlphaConstant(words, alpha);
        BuildPutWords(block, words);
        DxtEncodeColorConstant(words, color, false);
        BuildPutWords(block + 8, words);
    }
}

HGrTexture GrTextureCreateSolid (uint32_t color) {
    return GrTextureCreateSolidEx(color, 0);
}

HGrTexture GrTextureCreateSolidEx (uint32_t color, uint32_t textureFlags) {
    int     format;
    uint8_t block[16];
    GrImageColorToDxtBlock(color, &format, block);
    constexpr unsigned levels = 3;
    ImgLevelChain      bits   = ImgAlloc(format, { 4, 4 }, levels, nullptr);
    unsigned           bytes  = format == GR_FORMAT_DXT1 ? 8 : 16;
    for (unsigned level = 0; level < levels; ++level)
        memcpy(ImgLevels(bits)[level], block, bytes);
    return GrTextureCreate(bits, format, { 4, 4 }, levels, textureFlags | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrTexture GrTextureCubeCreateSolid (uint32_t color, uint32_t textureFlags) {
    int     format;
    uint8_t block[16];
    GrImageColorToDxtBlock(color, &format, block);
    constexpr unsigned levels = 3;
    ImgLevelChain      cube   = ImgAllocCube(format, { 4, 4 }, levels);
    unsigned           bytes  = format == GR_FORMAT_DXT1 ? 8 : 16;
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        for (unsigned level = 0; level < levels; ++level)
            memcpy(ImgLevels(ImgCubeFaces(cube)[face])[level], block, bytes);
    }
    return GrTextureCubeCreate(cube, format, { 4, 4 }, levels, textureFlags | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrMaterial GrMaterialCreateSolid (uint32_t color, uint32_t materialFlags, uint32_t textureFlags) {
    HGrTexture  texture  = GrTextureCreateSolidEx(color, textureFlags);
    unsigned    texOp    = (color >> 24) == 255 ? 0 : 7;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, nullptr, nullptr, nullptr, materialFlags, 0);
    HandleClose(texture);
    return material;
}

HGrMaterial GrMaterialCreateSolidDefault (uint32_t color) {
    return GrMaterialCreateSolid(color, 0, 0);
}

HGrGeoset GrBuildQuadGeoset (const MathRect & rect, float z, unsigned layout) {
    static const float      uvLayout1[4][2] = { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } };
    static const float      uvOther[4][2]   = { { -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 } };
    const float (*uv)[2]                     = layout == 1 ? uvLayout1 : uvOther;
    const MathVec3          corners[4]       = { { rect.x0, rect.y0, z }, { rect.x0, rect.y1, z },
                                                 { rect.x1, rect.y0, z }, { rect.x1, rect.y1, z } };
    TArray<GrBuildVertex>   vertices;
    for (unsigned i = 0; i < 4; ++i)
        vertices.Add(BuildVertex(corners[i], { 0, 0, -1 }, uv[i][0], uv[i][1]));
    TArray<uint16_t> indices;
    BuildTriangle(&indices, 0, 1, 2);
    BuildTriangle(&indices, 2, 1, 3);
    return BuildGeoset(vertices, indices);
}

HGrGeoset GrBuildDiscGeoset (const MathVec3 & center, float radius, unsigned segments, unsigned layout) {
    unsigned rings = segments;
    ASSERT(rings >= 3);
    const MathVec3        normal = { 0, 0, -1 };
    TArray<GrBuildVertex> vertices;
    vertices.Add(BuildVertex(center, normal, layout == 1 ? 0.5f : 0, layout == 1 ? 0.5f : 0));
    float step  = 2 * GRBUILD_PI / (float) rings;
    float angle = 0;
    for (unsigned i = 1; i <= rings; ++i, angle += step) {
        float c = std::cos(angle), s = std::sin(angle);
        MathVec3 position = { center.x + radius * c, center.y + radius * s, center.z };
        if (layout == 1)
            vertices.Add(BuildVertex(position, normal, 0.5f + 0.5f * c, 0.5f - 0.5f * s));
        else
            vertices.Add(BuildVertex(position, normal, c, s));
    }
    TArray<uint16_t> indices;
    for (unsigned i = 1; i < rings; ++i)
        BuildTriangle(&indices, 0, i + 1, i);
    BuildTriangle(&indices, 0, 1, rings);
    return BuildGeoset(vertices, indices);
}

HGrGeoset GrBuildCylinderGeoset (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments) {
    unsigned rings = segments;
    ASSERT(rings >= 3);
    float z0 = zRange.x, z1 = zRange.y;
    float k  = std::atan2(std::fabs(z1 - z0) / 2, radius) / GRBUILD_PI;
    auto  rim = [&](unsigned j, float z) {
        float angle = j == rings ? 0 : (float) j * 2 * GRBUILD_PI / (float) rings;
        return MathVec3{ center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), z };
    };
    TArray<GrBuildVertex> vertices;
    vertices.Add(BuildVertex({ center.x, center.y, z1 }, { 0, 0, 1 }, 0.5f, 1));
    for (unsigned j = 0; j <= rings; ++j)
        vertices.Add(BuildVertex(rim(j, z1), { 0, 0, 1 }, (float) j / (float) rings, 0.5f + k));
    vertices.Add(BuildVertex({ center.x, center.y, z0 }, { 0, 0, -1 }, 0.5f, 0));
    for (unsigned j = 0; j <= rings; ++j)
        vertices.Add(BuildVertex(rim(j, z0), { 0, 0, -1 }, (float) j / (float) rings, 0.5f - k));
    for (unsigned j = 0; j <= rings; ++j) {
        MathVec3 top = rim(j, z1), bottom = rim(j, z0);
        MathVec3 side = { (top.x - center.x) / radius, (top.y - center.y) / radius, 0 };
        vertices.Add(BuildVertex(top, side, (float) j / (float) rings, 0.5f + k));
        vertices.Add(BuildVertex(bottom, side, (float) j / (float) rings, 0.5f - k));
    }
    TArray<uint16_t> indices;
    for (unsigned j = 0; j < rings; ++j)
        BuildTriangle(&indices, 0, j + 1, j + 2);
    for (unsigned j = 0; j < rings; ++j)
        BuildTriangle(&indices, rings + 2, rings + j + 4, rings + j + 3);
    for (unsigned j = 0; j < rings; ++j) {
        unsigned b = 2 * rings + 4 + 2 * j;
        BuildTriangle(&indices, b, b + 1, b + 2);
        BuildTriangle(&indices, b + 2, b + 1, b + 3);
    }
    return BuildGeoset(vertices, indices);
}

HGrGeoset GrBuildRingGeoset (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments) {
    ASSERT(segments >= 3);
    TArray<GrBuildVertex> vertices;
    for (unsigned j = 0; j <= segments; ++j) {
        const float    angle  = j == segments ? 0 : (float) j * 2 * GRBUILD_PI / (float) segments;
        const MathVec3 inward = { -std::cos(angle), -std::sin(angle), 0 };
        const float    x = center.x - radius * inward.x, y = center.y - radius * inward.y;
        const float    u = (float) j / (float) segments;
        vertices.Add(BuildVertex({ x, y, zRange.y }, inward, u, 0));
        vertices.Add(BuildVertex({ x, y, zRange.x }, inward, u, 1));
    }
    TArray<uint16_t> indices;
    for (unsigned j = 0; j < segments; ++j) {
        const unsigned b = 2 * j;
        BuildTriangle(&indices, b, b + 2, b + 1);
        BuildTriangle(&indices, b + 2, b + 3, b + 1);
    }
    return BuildGeoset(vertices, indices);
}

HGrGeoset GrBuildBoxGeoset (const MathVec3 & minPoint, const MathVec3 & maxPoint) {
    ASSERT(maxPoint.x >= minPoint.x);
    ASSERT(maxPoint.y >= minPoint.y);
    ASSERT(maxPoint.z >= minPoint.z);
    float x0 = minPoint.x, y0 = minPoint.y, z0 = minPoint.z;
    float x1 = maxPoint.x, y1 = maxPoint.y, z1 = maxPoint.z;
    float xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;

    TArray<GrBuildVertex> vertices;
    const float capU[5] = { 0, 0, 0.25f, 0.5f, 0.75f };
    const MathVec3 bottom[5] = { { xm, ym, z0 }, { x0, y0, z0 }, { x1, y0, z0 }, { x1, y1, z0 }, { x0, y1, z0 } };
    for (unsigned i = 0; i < 5; ++i)
        vertices.Add(BuildVertex(bottom[i], { 0, 0, -1 }, capU[i], i ? 0.25f : 0));
    for (unsigned i = 0; i < 5; ++i)
        vertices.Add(BuildVertex({ bottom[i].x, bottom[i].y, z1 }, { 0, 0, 1 }, capU[i], i ? 0.75f : 1));

    // Each side: its two lower corners, then the same two at the top.
    struct Side {
        float    xa, ya, xb, yb;
        MathVec3 normal;
        float    u0, u1;
    };
    const Side sides[4] = {
        { x0, y0, x1, y0, { 0, -1, 0 }, 0, 0.25f },
        { x1, y0, x1, y1, { 1, 0, 0 }, 0.25f, 0.5f },
        { x1, y1, x0, y1, { 0, 1, 0 }, 0.5f, 0.75f },
        { x0, y1, x0, y0, { -1, 0, 0 }, 0.75f, 1 },
    };
    for (const Side & side : sides) {
        vertices.Add(BuildVertex({ side.xa, side.ya, z0 }, side.normal, side.u0, 0.25f));
        vertices.Add(BuildVertex({ side.xb, side.yb, z0 }, side.normal, side.u1, 0.25f));
        vertices.Add(BuildVertex({ side.xa, side.ya, z1 }, side.normal, side.u0, 0.75f));
        vertices.Add(BuildVertex({ side.xb, side.yb, z1 }, side.normal, side.u1, 0.75f));
    }

    TArray<uint16_t> indices;
    for (unsigned i = 1; i <= 4; ++i)
        BuildTriangle(&indices, 0, i % 4 + 1, i);
    for (unsigned i = 1; i <= 4; ++i)
        BuildTriangle(&indices, 5, i + 5, i % 4 + 6);
    for (unsigned b = 10; b < 26; b += 4) {
        BuildTriangle(&indices, b, b + 1, b + 2);
        BuildTriangle(&indices, b + 2, b + 1, b + 3);
    }
    return BuildGeoset(vertices, indices);
}

namespace {

HGrModel BuildModel (HGrGeoset geoset, HGrMaterial material) {
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    return model;
}

} // namespace

HGrModel GrBuildQuadModel (const MathRect & rect, float z, unsigned layout, HGrMaterial material) {
    return BuildModel(GrBuildQuadGeoset(rect, z, layout), material);
}

HGrModel GrBuildDiscModel (const MathVec3 & center, float radius, unsigned segments, unsigned layout,
                           HGrMaterial material) {
    return BuildModel(GrBuildDiscGeoset(center, radius, segments, layout), material);
}

HGrModel GrBuildRingModel (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments,
                           HGrMaterial material) {
    return BuildModel(GrBuildRingGeoset(center, radius, zRange, segments), material);
}

HGrModel GrBuildCylinderModel (const MathVec2 & center, float radius, const MathVec2 & zRange, unsigned segments,
                               HGrMaterial material) {
    return BuildModel(GrBuildCylinderGeoset(center, radius, zRange, segments), material);
}
