#include "engine/gr/tests/grtextest.h"

using GrTextureCubes = GrTexTest;

namespace {

// The face colours of tests/data/cube.dds (makecube.py), +X to -Z.
const uint32_t FACE_COLORS[6] = { 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff };

std::wstring WriteCubeFile () {
    const ImgFixture * cube = ImgFixtureFind("cube.dds");
    EXPECT_TRUE(cube);
    return TestWriteFile("cube.dds", cube->data, cube->bytes);
}

} // namespace

TEST_F(GrTextureCubes, FacesKeepTheFileOrder) {
    std::wstring path    = WriteCubeFile();
    HGrTexture   texture = GrTextureCubeLoad(path.c_str(), 0);
    HGrTexture   again   = GrTextureCubeLoad(path.c_str(), 0);
    EXPECT_EQ(IGrTextureFromHandle(texture), IGrTextureFromHandle(again));
    unsigned id = TestTextureId(texture);
    EXPECT_EQ(DDI_TEXTURE_CUBE, DdiTextureGetType(id));

    HGrDevice device = Create();
    GrDevicePreloadTextures(device, 1, &texture);
    const DdiRecTexture * copy = DdiRecTextureCopy(DeviceId(device), id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(64u, copy->dims.x);
    EXPECT_EQ(7u, copy->levels);
    EXPECT_EQ(GR_FORMAT_DXT1, copy->format);
    for (unsigned face = 0; face < 6; ++face) {
        EXPECT_EQ(FACE_COLORS[face], copy->pixels[face][0][0]) << face;
        EXPECT_EQ(FACE_COLORS[face], copy->pixels[face][6][0]) << face;
    }
    // Face 3 at level 2: the 16 x 16 level of -Y.
    std::vector<uint32_t> level(16 * 16);
    DdiTextureCubeBlt(id, 3, (uint8_t *) level.data(), GR_FORMAT_ARGB_8888, 64, 2);
    EXPECT_EQ(std::vector<uint32_t>(16 * 16, 0xffffff00), level);
    HandleClose(again);
    HandleClose(texture);
    EXPECT_FALSE(DdiTextureExists(id));
}

TEST_F(GrTextureCubes, AnythingButACubeMapGetsPlaceholderFaces) {
    ImgLevelChain plain = TestSolidChain(GR_FORMAT_DXT1, { 8, 8 }, 1, 0xff00ff00);
    Bytes         dds   = TestEncode(L"plain.dds", plain, GR_FORMAT_DXT1, { 8, 8 }, 1);
    MemFree(plain);
    std::wstring path = TestWriteFile("plain.dds", dds.data(), dds.size());
    LogCapture   log;
    HGrTexture   texture = GrTextureCubeLoad(path.c_str(), GR_TEXTURE_SINGLE_LEVEL);
    unsigned     id      = TestTextureId(texture);
    Coord2u      dims;
    unsigned     levels, flags;
    DdiTextureGetDesc(id, &dims, &levels, &flags);
    EXPECT_EQ(4u, dims.x);
    EXPECT_EQ(1u, levels);
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Cube texture '" + path + L"' format unrecognized" }, TestErrors(log));
    for (unsigned face = 0; face < 6; ++face) {
        uint32_t texels[16];
        std::fill_n(texels, 16, 0xffffffff);
        DdiTextureCubeBlt(id, face, (uint8_t *) texels, GR_FORMAT_ARGB_8888, 16, 0);
        EXPECT_EQ(0u, texels[5] >> 24) << face;
    }
    HandleClose(texture);
    EXPECT_ASSERT(GrTextureCubeLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION),
                  "!(flags & GR_TEXTURE_ENABLE_MODIFICATION)");
}

TEST_F(GrTextureCubes, CreatedCubesGenerateTheirMissingLevels) {
    ImgLevelChain cube = ImgAllocCube(GR_FORMAT_ARGB_8888, { 8, 8 }, 1);
    for (unsigned face = 0; face < 6; ++face)
        std::fill_n((uint32_t *) ImgLevels(ImgCubeFaces(cube)[face])[0], 64, FACE_COLORS[face]);
    HGrTexture texture = GrTextureCubeCreate(cube, GR_FORMAT_ARGB_8888, { 8, 8 }, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    unsigned   id      = TestTextureId(texture);
    Coord2u    dims;
    unsigned   levels, flags;
    DdiTextureGetDesc(id, &dims, &levels, &flags);
    EXPECT_EQ(4u, levels);
    uint32_t texel = 0;
    DdiTextureCubeBlt(id, 4, (uint8_t *) &texel, GR_FORMAT_ARGB_8888, 4, 3);
    EXPECT_EQ(FACE_COLORS[4], texel);
    // Cube textures are never modified.
    EXPECT_ASSERT(GrTextureAdjustColor(texture, 0, 0, 0, 1, 1), "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    HandleClose(texture);
}
