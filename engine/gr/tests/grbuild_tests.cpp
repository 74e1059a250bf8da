#include "engine/gr/grbuild.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/img.h"
#include "engine/gr/tests/grtest.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

using GrBuildTest = GrTest;

// Each block decodes, with the format's codec, to the colour it was made of.
// The blocks are written to QV_GR_SOLID_BLOCKS as well, where the test
// gr_solid_blocks_pillow decodes them with Pillow.
TEST_F(GrBuildTest, SolidBlocks) {
    struct {
        uint32_t color;
        int      format;
        uint32_t decoded;  // what a 565 colour part gives back
    } cases[] = {
        { 0x00000000, GR_FORMAT_DXT1, 0x00000000 },
        { 0x80FF0000, GR_FORMAT_DXT5, 0x80FF0000 },
        { 0xFFFF0000, GR_FORMAT_DXT1, 0xFFFF0000 },
        { 0xFF00FF00, GR_FORMAT_DXT1, 0xFF00FF00 },
        { 0xFFFFFFFF, GR_FORMAT_DXT1, 0xFFFFFFFF },
        { 0x01FFFFFF, GR_FORMAT_DXT5, 0x01FFFFFF },
        { 0xFE0000FF, GR_FORMAT_DXT5, 0xFE0000FF },
    };
    FILE * blocks = fopen((std::string("Z:") + QV_GR_SOLID_BLOCKS).c_str(), "w");
    ASSERT_TRUE(blocks);
    for (const auto & c : cases) {
        int     format = -1;
        uint8_t block[16];
        GrImageColorToDxtBlock(c.color, &format, block);
        EXPECT_EQ(c.format, format) << std::hex << c.color;
        fprintf(blocks, "%08X DXT%u ", c.color, format == GR_FORMAT_DXT1 ? 1u : 5u);
        for (unsigned i = 0; i < (format == GR_FORMAT_DXT1 ? 8u : 16u); ++i)
            fprintf(blocks, "%02X", block[i]);
        fprintf(blocks, "\n");
        uint32_t words[4];
        memcpy(words, block, sizeof(words));
        uint32_t pixels[16];
        const DxtFormatCodec & codec = g_dxtFormatCodec[format - GR_FORMAT_DXT1];
        DxtDecodeBlock(pixels, words, codec.alphaEnc, codec.colorEnc);
        for (uint32_t pixel : pixels) {
            if (!(c.color >> 24))
                EXPECT_EQ(0u, pixel >> 24) << std::hex << c.color;
            else
                EXPECT_EQ(c.decoded, pixel) << std::hex << c.color;
        }
    }
    fclose(blocks);
    int     format;
    uint8_t block[16];
    GrImageColorToDxtBlock(0, &format, block);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(0xff, block[i]);

    HGrTexture texture = GrTextureCreateSolid(0x80FF0000);
    EXPECT_TRUE(texture);
    HandleClose(texture);
}

TEST_F(GrBuildTest, GeometryCounts) {
    struct {
        const char * what;
        HGrGeoset    geoset;
        unsigned     vertices;
        unsigned     indices;
    } cases[] = {
        { "quad", GrBuildQuadGeoset({ 0, 0, 2, 1 }, 0.5f, 1), 4, 6 },
        { "disc of 3", GrBuildDiscGeoset({ 1, 1, 1 }, 2, 3, 1), 4, 9 },
        { "disc of 16", GrBuildDiscGeoset({ 1, 1, 1 }, 2, 16, 0), 17, 48 },
        { "cylinder of 3", GrBuildCylinderGeoset({ 1, 1 }, 2, { 0, 4 }, 3), 18, 36 },
        { "cylinder of 8", GrBuildCylinderGeoset({ 1, 1 }, 2, { 0, 4 }, 8), 38, 96 },
        { "ring of 32", GrBuildRingGeoset({ 1, 1 }, 2, { 0, 4 }, 32), 66, 192 },
        { "box", GrBuildBoxGeoset({ 0, 0, 0 }, { 1, 2, 3 }), 26, 48 },
        { "flat box", GrBuildBoxGeoset({ 0, 0, 1 }, { 1, 2, 1 }), 26, 48 },
    };
    for (const auto & c : cases) {
        CGrGeoset * geoset = GrGeosetFromHandle(c.geoset);
        EXPECT_EQ(c.vertices, IGrGeosetGetVertexCount(geoset)) << c.what;
        EXPECT_EQ(c.indices, IGrGeosetGetIndexCount(geoset)) << c.what;
        EXPECT_EQ(GR_FVF_BUILD, geoset->m_data->fvf) << c.what;
        for (uint16_t index : geoset->m_data->indices)
            EXPECT_LT(index, c.vertices) << c.what;
        HandleClose(c.geoset);
    }
    EXPECT_EQ(0x105u, GR_FVF_BUILD);
    EXPECT_ASSERT(GrBuildCylinderGeoset({ 0, 0 }, 1, { 0, 1 }, 2), "rings >= 3");
    EXPECT_ASSERT(GrBuildDiscGeoset({ 0, 0, 0 }, 1, 2, 1), "rings >= 3");
    EXPECT_ASSERT(GrBuildRingGeoset({ 0, 0 }, 1, { 0, 1 }, 2), "segments >= 3");
    EXPECT_ASSERT(GrBuildBoxGeoset({ 0, 1, 0 }, { 1, 0, 1 }), "maxPoint.y >= minPoint.y");
}

// A box centred on the origin: every triangle winds the same way as seen from
// outside, and its vertex normals point outward.
TEST_F(GrBuildTest, BoxWindsConsistently) {
    HGrGeoset            box  = GrBuildBoxGeoset({ -1, -2, -3 }, { 1, 2, 3 });
    const GrGeosetData * data = GrGeosetFromHandle(box)->m_data;
    auto vertex = [&](unsigned i) { return ((const GrBuildVertex *) data->vertices.Ptr())[data->indices[i]]; };
    int  firstSign = 0;
    for (unsigned i = 0; i < data->indices.Count(); i += 3) {
        GrBuildVertex a = vertex(i), b = vertex(i + 1), c = vertex(i + 2);
        MathVec3 ab = { b.position.x - a.position.x, b.position.y - a.position.y, b.position.z - a.position.z };
        MathVec3 ac = { c.position.x - a.position.x, c.position.y - a.position.y, c.position.z - a.position.z };
        MathVec3 n  = { ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x };
        MathVec3 centroid = { a.position.x + b.position.x + c.position.x, a.position.y + b.position.y + c.position.y,
                              a.position.z + b.position.z + c.position.z };
        float outward = n.x * centroid.x + n.y * centroid.y + n.z * centroid.z;
        int   sign    = outward > 0 ? 1 : -1;
        if (!firstSign)
            firstSign = sign;
        EXPECT_EQ(firstSign, sign) << "triangle " << i / 3;
        EXPECT_GT(a.normal.x * centroid.x + a.normal.y * centroid.y + a.normal.z * centroid.z, 0) << i / 3;
    }
    HandleClose(box);
}

// The ring is the cylinder's side seen from inside: its triangles wind the
// other way, and its normals point at the axis.
TEST_F(GrBuildTest, RingFacesItsAxis) {
    auto facing = [](HGrGeoset geoset, unsigned firstIndex, bool normals) {
        const GrGeosetData * data = GrGeosetFromHandle(geoset)->m_data;
        auto vertex = [&](unsigned i) { return ((const GrBuildVertex *) data->vertices.Ptr())[data->indices[i]]; };
        std::set<int> signs;
        for (unsigned i = firstIndex; i < data->indices.Count(); i += 3) {
            GrBuildVertex a = vertex(i), b = vertex(i + 1), c = vertex(i + 2);
            MathVec3 ab = { b.position.x - a.position.x, b.position.y - a.position.y, b.position.z - a.position.z };
            MathVec3 ac = { c.position.x - a.position.x, c.position.y - a.position.y, c.position.z - a.position.z };
            MathVec3 n  = { ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x };
            const float outX = a.position.x + b.position.x + c.position.x, outY = a.position.y + b.position.y + c.position.y;
            signs.insert(n.x * outX + n.y * outY > 0 ? 1 : -1);
            if (normals)
                EXPECT_LT(a.normal.x * a.position.x + a.normal.y * a.position.y, 0) << "inward at " << i;
        }
        HandleClose(geoset);
        return signs;
    };
    const std::set<int> ring = facing(GrBuildRingGeoset({ 0, 0 }, 2, { -1, 1 }, 8), 0, true);
    const std::set<int> side = facing(GrBuildCylinderGeoset({ 0, 0 }, 2, { -1, 1 }, 8), 3 * 16, false);
    ASSERT_EQ(1u, ring.size());
    ASSERT_EQ(1u, side.size());
    EXPECT_EQ(-*side.begin(), *ring.begin());
}

// A disc's rim starts at angle 0 and runs counter-clockwise; its triangles
// face -z, as its normals do. Layout 1 puts the rim on the unit square's
// inscribed circle with v downward, other layouts on the unit circle.
TEST_F(GrBuildTest, DiscRimAndTriangles) {
    for (unsigned layout : { 1u, 0u }) {
        HGrGeoset            disc = GrBuildDiscGeoset({ 10, 20, 5 }, 2, 4, layout);
        const GrGeosetData * data = GrGeosetFromHandle(disc)->m_data;
        auto * v = (const GrBuildVertex *) data->vertices.Ptr();
        const float rim[4][2] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
        EXPECT_FLOAT_EQ(layout == 1 ? 0.5f : 0, v[0].uv[0]);
        EXPECT_FLOAT_EQ(layout == 1 ? 0.5f : 0, v[0].uv[1]);
        for (unsigned i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(-1, v[i].normal.z);
            EXPECT_FLOAT_EQ(5, v[i].position.z);
        }
        for (unsigned i = 0; i < 4; ++i) {
            const GrBuildVertex & p = v[i + 1];
            EXPECT_NEAR(10 + 2 * rim[i][0], p.position.x, 1e-5f) << i;
            EXPECT_NEAR(20 + 2 * rim[i][1], p.position.y, 1e-5f) << i;
            float u = layout == 1 ? 0.5f + 0.5f * rim[i][0] : rim[i][0];
            float w = layout == 1 ? 0.5f - 0.5f * rim[i][1] : rim[i][1];
            EXPECT_NEAR(u, p.uv[0], 1e-6f) << i;
            EXPECT_NEAR(w, p.uv[1], 1e-6f) << i;
        }
        EXPECT_EQ((std::vector<uint16_t>{ 0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4 }),
                  std::vector<uint16_t>(data->indices.begin(), data->indices.end()));
        // (b - a) x (c - a) of every triangle points down the normal.
        for (unsigned t = 0; t < data->indices.Count(); t += 3) {
            const MathVec3 & a = v[data->indices[t]].position;
            const MathVec3 & b = v[data->indices[t + 1]].position;
            const MathVec3 & c = v[data->indices[t + 2]].position;
            float z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            EXPECT_LT(z, 0) << t;
        }
        HandleClose(disc);
    }
}

// Every face and level of a solid cube holds the colour.
TEST_F(GrBuildTest, SolidCube) {
    HGrTexture cube = GrTextureCubeCreateSolid(0xFF00FF00, 0);
    unsigned   id   = TestTextureId(cube);
    Coord2u    dims;
    unsigned   levels, flags;
    DdiTextureGetDesc(id, &dims, &levels, &flags);
    EXPECT_EQ(4u, dims.x);
    EXPECT_EQ(3u, levels);
    for (unsigned face = 0; face < 6; ++face) {
        uint32_t pixel[16] = {};
        DdiTextureCubeBlt(id, face, (uint8_t *) pixel, GR_FORMAT_ARGB_8888, 4, 2);
        EXPECT_EQ(0xFF00FF00u, pixel[0]) << face;
    }
    HandleClose(cube);
}

// An opaque colour loads its texture (operation 0), any other alpha blends
// it (operation 7): the same shader as a material built so by hand.
TEST_F(GrBuildTest, SolidMaterialsPickTheirOperation) {
    for (uint32_t color : { 0xFF102030u, 0x80102030u, 0x00000000u }) {
        HGrMaterial solid   = GrMaterialCreateSolid(color, GR_MATERIAL_DISABLE_CULLING, 0);
        HGrTexture  texture = GrTextureCreateSolid(color);
        unsigned    ops[2]  = { 0, 7 };
        HGrMaterial load    = GrMaterialCreate(1, &texture, &ops[0], nullptr, nullptr, nullptr,
                                               GR_MATERIAL_DISABLE_CULLING, 0);
        HGrMaterial blend   = GrMaterialCreate(1, &texture, &ops[1], nullptr, nullptr, nullptr,
                                               GR_MATERIAL_DISABLE_CULLING, 0);
        CGrMaterial * ptr   = GrMaterialFromHandle(solid);
        EXPECT_NE(GrMaterialFromHandle(load)->m_shader, GrMaterialFromHandle(blend)->m_shader);
        CGrMaterial * want  = GrMaterialFromHandle((color >> 24) == 255 ? load : blend);
        EXPECT_EQ(want->m_shader, ptr->m_shader) << std::hex << color;
        EXPECT_EQ(want->m_sortOrder, ptr->m_sortOrder) << std::hex << color;
        EXPECT_TRUE(ptr->m_flags & GR_MATERIAL_DISABLE_CULLING);
        for (HGrMaterial material : { solid, load, blend })
            HandleClose(material);
        HandleClose(texture);
    }
    HGrMaterial plain = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    EXPECT_FALSE(GrMaterialFromHandle(plain)->m_flags & GR_MATERIAL_DISABLE_CULLING);
    HandleClose(plain);
}

// The model keeps the shape whose handle the builder closed, and draws it
// with the material given.
TEST_F(GrBuildTest, ModelsOnTheShapes) {
    HGrMaterial        material = GrMaterialCreateSolidDefault(0xFF00FF00);
    GrMaterialDrawInfo info;
    GrMaterialFromHandle(material)->GetDrawInfo(&info);
    struct {
        HGrModel model;
        unsigned vertices;
    } cases[] = {
        { GrBuildQuadModel({ 0, 0, 1, 1 }, 0, 1, material), 4 },
        { GrBuildDiscModel({ 0, 0, 0 }, 1, 5, 1, material), 6 },
        { GrBuildCylinderModel({ 0, 0 }, 1, { 0, 2 }, 3, material), 18 },
    };
    for (const auto & c : cases) {
        CGrModel * model = GrModelFromHandle(c.model);
        ASSERT_EQ(1u, model->m_submodelCount);
        EXPECT_EQ(info.shaderId, model->m_submodel[0].shaderId);
        EXPECT_EQ(info.textureSetId, model->m_submodel[0].materialId);
        auto * geoset = static_cast<CGrGeoset *>(GrModelGetSubmodelGeometry(model, 0));
        EXPECT_EQ(c.vertices * sizeof(GrBuildVertex), geoset->m_data->vertices.Count());
        HandleClose(c.model);
    }
    EXPECT_ASSERT(GrBuildDiscModel({ 0, 0, 0 }, 1, 2, 1, material), "rings >= 3");
    EXPECT_ASSERT(GrBuildDiscModel({ 0, 0, 0 }, 1, 3, 1, nullptr), "materialPtr");
    HandleClose(material);
}

} // namespace
