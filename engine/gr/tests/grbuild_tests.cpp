#include "engine/gr/grbuild.h"
#include "engine/gr/img/img.h"
#include "engine/gr/tests/grtest.h"

namespace {

using GrBuildTest = GrTest;

// Each block decodes, with the format's codec, to the colour it was made of.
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
    };
    for (const auto & c : cases) {
        int     format = -1;
        uint8_t block[16];
        GrImageColorToDxtBlock(c.color, &format, block);
        EXPECT_EQ(c.format, format) << std::hex << c.color;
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
        { "cylinder of 3", GrBuildCylinderGeoset({ 1, 1 }, 2, { 0, 4 }, 3), 18, 36 },
        { "cylinder of 8", GrBuildCylinderGeoset({ 1, 1 }, 2, { 0, 4 }, 8), 38, 96 },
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

} // namespace
