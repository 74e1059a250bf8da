// The drawing operations' models and image lists, with art files written by
// the tests themselves.

#include "engine/frame/tests/frdrawtest.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtexlocal.h"

#include <filesystem>

namespace {

// A 64 x 32 sheet of ARGB texels, in the test's data folder.
std::wstring FrameModelArt (const char name[], Coord2u dims) {
    std::filesystem::create_directories(TestDataDir());
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    ImgLevelChain bits = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    auto * texels = (uint32_t *) ImgLevels(bits)[0];
    for (unsigned i = 0; i < dims.x * dims.y; ++i)
        texels[i] = 0xff000000 | i;
    EXPECT_TRUE(GrImageSave(path.wstring().c_str(), bits, nullptr, GR_FORMAT_ARGB_8888, dims, 1));
    GrImageFree(bits);
    return path.wstring();
}

class FrameModel : public FrameDrawFixture {
protected:
    void SetUp () override {
        FrameDrawFixture::SetUp();
        p     = FrameGetPixelSize();
        frame = Placed("F", { 10, 10 }, { 200, 100 });
        Update();
    }
    // Runs draw inside a paint of every layer.
    void Paint (std::function<void ()> draw) {
        painters[frame] = [draw](FrameId, const FrameMsgPaint &) { draw(); };
        FrameInvalidate(frame);
        Update();
        painters.erase(frame);
    }
    const IGrTexture * Texture (HGrModel model) { return Material(model)->m_textureSet->m_textures[0]; }

    float   p = 1;
    FrameId frame = 0;
};

TEST_F(FrameModel, ArtQuadsInsetHalfATexelAndShareOneTexturePerFile) {
    const std::wstring art = FrameModelArt("art64x32.tga", { 64, 32 });
    std::wstring upper = art;
    for (wchar_t & c : upper)
        c = towupper(c);
    const MathRect rect = { 10 * p, 20 * p, 30 * p, 30 * p };
    HGrModel a = nullptr, b = nullptr, empty = (HGrModel) 1;
    Paint([&] {
        FrameDrawArt(frame, rect, art.c_str(), { 64, 32 }, { 8, 4 }, { 16, 8 }, 7, 0, 4, &a);
        FrameDrawArt(frame, rect, upper.c_str(), { 64, 32 }, { 0, 0 }, { 64, 32 }, 13, 0, 5, &b);
        FrameDrawArt(frame, { 5, 5, 5, 9 }, art.c_str(), { 64, 32 }, { 0, 0 }, { 1, 1 }, 7, 0, 6, &empty);
    });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(nullptr, empty);
    EXPECT_EQ(0u, Layer(frame, 6).Count());
    EXPECT_EQ(Texture(a), Texture(b)) << "one load for the name in any case";

    std::vector<FrameDrawVertex> v = Vertices(a);
    const float u0 = 8.5f / 64, u1 = 23.5f / 64, v0 = 4.5f / 32, v1 = 11.5f / 32;
    const FrameDrawVertex expected[4] = { { rect.x0, rect.y0, 0, u0, v1 }, { rect.x1, rect.y0, 0, u1, v1 },
                                          { rect.x0, rect.y1, 0, u0, v0 }, { rect.x1, rect.y1, 0, u1, v0 } };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(expected[i].x, v[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, v[i].y) << i;
        EXPECT_FLOAT_EQ(expected[i].u, v[i].u) << i;
        EXPECT_FLOAT_EQ(expected[i].v, v[i].v) << i;
    }
    EXPECT_EQ((std::vector<uint16_t>{ 0, 2, 1, 1, 2, 3 }), Indices(a));
    for (HGrModel model : { a, b }) {
        EXPECT_EQ(0x66726d65u, GrModelGetTag(model));
        EXPECT_EQ(6u, GrModelFromHandle(model)->m_layer);
    }
    EXPECT_NE(12u, Material(a)->m_sortOrder);
    EXPECT_EQ(12u, Material(b)->m_sortOrder) << "operations from 13 sort late";
    HandleClose(a);
    HandleClose(b);

    EXPECT_ASSERT(Paint([&] { FrameDrawArt(frame, rect, art.c_str(), { 48, 32 }, {}, {}, 7, 0, 4, nullptr); }),
                  "MathIsPow2(artDims.x)");
    EXPECT_ASSERT(Paint([&] { FrameDrawArt(frame, rect, art.c_str(), { 32, 64 }, {}, {}, 7, 0, 4, nullptr); }),
                  "artDims.x >= artDims.y");
    EXPECT_ASSERT(Paint([&] { FrameDrawArt(frame, rect, nullptr, { 64, 32 }, {}, {}, 7, 0, 4, nullptr); }),
                  "artFilename");
    EXPECT_ASSERT(Paint([&] { FrameDrawArt(frame, rect, art.c_str(), { 64, 32 }, {}, {}, 7, 0, 10, nullptr); }),
                  "layer < FRAME_CONTENT_LAYERS");
}

TEST_F(FrameModel, NinePartFramesKeepTheirBordersAndSplitNarrowRectsAtTheirRatio) {
    const std::wstring art = FrameModelArt("frame64x32.tga", { 64, 32 });
    struct Case {
        MathRect rect;
        MathRect borders;  // 0: FrameDrawArtFrame
        float    xs[4], us[4], ys[4], vs[4];
    };
    const float hu = 0.5f / 64, hv = 0.5f / 32, bx = 64 / 3.0f, by = 32 / 3.0f;
    const float W = 80 * p, H = 40 * p, nw = 20 * p, nh = 6 * p;
    const Case cases[] = {
        { { 0, 0, W, H }, {},
          { 0, bx, W - bx, W }, { hu, hu + (1 - 2 * hu) / 3, hu + (1 - 2 * hu) * 2 / 3, 1 - hu },
          { 0, by, H - by, H }, { 1 - hv, hv + (1 - 2 * hv) * 2 / 3, hv + (1 - 2 * hv) / 3, hv } },
        // Narrower than the borders: columns meet a quarter of the way
        // (borders 10 and 30), rows a quarter of the way (2 and 6).
        { { 0, 0, nw, nh }, { 10, 2, 30, 6 },
          { 0, nw / 4, nw / 4, nw }, { hu, nw / 4 / 64, 1 - nw * 3 / 4 / 64, 1 - hu },
          { 0, nh / 4, nh / 4, nh }, { 1 - hv, 1 - nh / 4 / 32, nh * 3 / 4 / 32, hv } },
    };
    for (const Case & c : cases) {
        HGrModel model = nullptr;
        const bool frameCall = c.borders.x1 == 0;
        Paint([&] {
            if (frameCall)
                FrameDrawArtFrame(frame, c.rect, art.c_str(), { 64, 32 }, 7, 0, 4, &model);
            else
                FrameDrawArtRegion(frame, c.rect, c.borders, art.c_str(), { 64, 32 }, 7, 0, 4, &model);
        });
        ASSERT_TRUE(model);
        std::vector<FrameDrawVertex> v = Vertices(model);
        ASSERT_EQ(16u, v.size());
        EXPECT_EQ(54u, Indices(model).size());
        const MathRect snapped = FrameSnapRect(c.rect);
        for (unsigned i = 0; i < 4; ++i) {
            const float x = i == 0 ? snapped.x0 : i == 3 ? snapped.x1 : c.xs[i];
            const float y = i == 0 ? snapped.y0 : i == 3 ? snapped.y1 : c.ys[i];
            EXPECT_NEAR(x, v[i].x, 1e-4) << "column " << i;
            EXPECT_NEAR(c.us[i], v[i].u, 1e-6) << "column " << i;
            EXPECT_NEAR(y, v[i * 4].y, 1e-4) << "row " << i;
            EXPECT_NEAR(c.vs[i], v[i * 4].v, 1e-6) << "row " << i;
        }
        HandleClose(model);
    }
}

TEST_F(FrameModel, OutlinesSitOnTheGridAndRepeatTheirPatternEvery32Pixels) {
    struct Case {
        float edge;      // in pixels
        float expected;  // grid line, in pixels
    } cases[] = { { 10, 10 }, { 10.005f, 10 }, { 10.02f, 11 }, { 10.6f, 11 }, { -3.5f, -3 } };
    for (const Case & c : cases) {
        const MathRect rect  = { c.edge * p, 2 * p, 74 * p, 20 * p };
        HGrModel       model = nullptr;
        Paint([&] { FrameDrawPatternRect({ frame, &rect, 0xffff0000, 0x0f0f0f0f, 9, &model }); });
        ASSERT_TRUE(model);
        std::vector<FrameDrawVertex> v = Vertices(model);
        ASSERT_EQ(8u, v.size());
        EXPECT_NEAR(c.expected * p, v[0].x, 1e-3) << c.edge;
        EXPECT_NEAR((74 - c.expected) / 32, v[1].u, 1e-4) << "u runs one per 32 pixels";
        EXPECT_NEAR(18.0f / 32, v[5].u, 1e-4);
        EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7 }), Indices(model));
        HandleClose(model);
    }
}

// ---------------------------------------------------------------------------
// Image lists
// ---------------------------------------------------------------------------

TEST_F(FrameModel, ImageListIndicesAreReusedLastFreedFirst) {
    HFrameImageList list = FrameImageListCreate(GR_FORMAT_ARGB_8888, 7, 0, { 16, 16 });
    for (unsigned i = 0; i < 10; ++i)
        EXPECT_EQ(i, FrameImageListAlloc(list));
    FrameImageListFree(list, 3);
    FrameImageListFree(list, 7);
    EXPECT_EQ(7u, FrameImageListAlloc(list));
    EXPECT_EQ(3u, FrameImageListAlloc(list));
    EXPECT_EQ(10u, FrameImageListAlloc(list));
    FrameImageListFree(list, 4);
    EXPECT_ASSERT(FrameImageListFree(list, 4), "index != *ptr");
    EXPECT_ASSERT(FrameImageListFree(list, 11), "index < m_nextIndex");
    EXPECT_ASSERT(FrameImageListAlloc(nullptr), "imgList");
    FrameImageListAddLayer(list, GR_FORMAT_ARGB_8888, 3, 0);
    EXPECT_ASSERT(FrameImageListAddLayer(list, GR_FORMAT_ARGB_8888, 3, 0), "layer < LAYERS");
    HFrameImageList other = FrameImageListCreate(GR_FORMAT_ARGB_8888, 7, 0, { 16, 32 });
    FrameImageListAlloc(other);
    EXPECT_ASSERT(FrameImageListCopy(list, 0, other, 0, 0), "m_imgDims == srcList.m_imgDims");
    HandleClose(other);
    HandleClose(list);
}

TEST_F(FrameModel, ImagesOfASheetArePlacedRowByRowAndPageByPage) {
    const std::wstring art = FrameModelArt("sheet256.tga", { 256, 256 });
    HFrameImageList list = FrameImageListCreateFromArt(GR_FORMAT_ARGB_8888, 7, 0, { 64, 64 }, { 256, 256 },
                                                       art.c_str(), 16);
    MathVec2    dims, pos;
    HGrMaterial five = FrameImageListGetImage(list, 5, &dims, &pos);
    EXPECT_FLOAT_EQ(64.5f / 256, pos.x);
    EXPECT_FLOAT_EQ(64.5f / 256, pos.y);
    EXPECT_FLOAT_EQ(63.0f / 256, dims.x);
    HGrMaterial zero = FrameImageListGetImage(list, 0, &dims, &pos);
    EXPECT_EQ(HandleGet(five, GR_MATERIAL_KEY), HandleGet(zero, GR_MATERIAL_KEY)) << "one material per page";

    EXPECT_EQ(16u, FrameImageListAlloc(list));
    HGrTexture source = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 64, 64 }, 0, 112);
    FrameImageListBltFrom(list, 16, source, { 0, 0 }, 0, 0);
    HGrMaterial page1 = FrameImageListGetImage(list, 16, &dims, &pos);
    EXPECT_FLOAT_EQ(0.5f / 256, pos.x);
    EXPECT_NE(HandleGet(five, GR_MATERIAL_KEY), HandleGet(page1, GR_MATERIAL_KEY));
    auto * first  = (CGrMaterial *) HandleGet(five, GR_MATERIAL_KEY);
    auto * second = (CGrMaterial *) HandleGet(page1, GR_MATERIAL_KEY);
    ASSERT_EQ(1u, second->m_textureSet->Count());
    EXPECT_NE(first->m_textureSet->m_textures[0], second->m_textureSet->m_textures[0]) << "a page texture of its own";

    // A drawn image samples its texel centres on the page.
    HGrModel model = nullptr;
    Paint([&] { FrameDrawImage(frame, { 0, 0, 64 * p, 64 * p }, list, 5, 4, &model); });
    ASSERT_TRUE(model);
    std::vector<FrameDrawVertex> v = Vertices(model);
    EXPECT_FLOAT_EQ(64.5f / 256, v[0].u);
    EXPECT_FLOAT_EQ(127.5f / 256, v[1].u);
    EXPECT_FLOAT_EQ(127.5f / 256, v[0].v);
    for (HGrMaterial m : { five, zero, page1 })
        HandleClose(m);
    HandleClose(model);
    HandleClose(source);
    HandleClose(list);
}

TEST_F(FrameModel, ImagesOfOtherSizesGetPowerOfTwoPages) {
    HFrameImageList list = FrameImageListCreate(GR_FORMAT_ARGB_8888, 7, 0, { 24, 40 });
    EXPECT_EQ(0u, FrameImageListAlloc(list));
    EXPECT_EQ(1u, FrameImageListAlloc(list));
    MathVec2    dims, pos;
    HGrMaterial a = FrameImageListGetImage(list, 0, &dims, &pos);
    EXPECT_FLOAT_EQ(23.0f / 32, dims.x);
    EXPECT_FLOAT_EQ(39.0f / 64, dims.y);
    EXPECT_FLOAT_EQ(0.5f / 32, pos.x);
    HGrMaterial b = FrameImageListGetImage(list, 1, &dims, &pos);
    EXPECT_NE(HandleGet(a, GR_MATERIAL_KEY), HandleGet(b, GR_MATERIAL_KEY)) << "one image per page";
    HGrTexture extract = FrameImageListExtract(list, 1, &dims, &pos);
    EXPECT_TRUE(extract);
    EXPECT_FLOAT_EQ(0.5f / 64, pos.y);
    HandleClose(extract);
    HandleClose(a);
    HandleClose(b);
    HandleClose(list);
}

} // namespace
