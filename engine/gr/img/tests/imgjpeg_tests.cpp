#include "engine/gr/img/tests/imgfiletest.h"

#include <filesystem>
#include <fstream>

TEST(ImgJpeg, WritesAJpegOfAnXrgbImage) {
    Coord2u dims = { 64, 48 };
    CTestImage image(GR_FORMAT_XRGB_8888, dims);
    TestEncodeLevel(image.Level(0), GR_FORMAT_XRGB_8888, dims, TestNoisePixels(dims));
    ImgFileData file(0x10000);
    ASSERT_TRUE(JpegSave(image.Bits(), nullptr, GR_FORMAT_XRGB_8888, dims, 1, &file));
    ASSERT_GE(file.Count(), 4u);
    EXPECT_EQ(file.Ptr()[0], 0xFF);
    EXPECT_EQ(file.Ptr()[1], 0xD8);
    EXPECT_EQ(file.Ptr()[file.Count() - 2], 0xFF);
    EXPECT_EQ(file.Ptr()[file.Count() - 1], 0xD9);
    // Noise at quality 95 keeps much of its detail, yet is smaller than the pixels.
    EXPECT_GT(file.Count(), 2000u);
    EXPECT_LT(file.Count(), dims.x * dims.y * 4);
    // Left for a check with djpeg and ImageMagick by hand.
    std::filesystem::path folder = std::filesystem::path(TestDataDir()) / "written";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "lib.jpg", std::ios::binary).write(reinterpret_cast<const char *>(file.Ptr()),
                                                            std::streamsize(file.Count()));

    // A second save reuses the started library.
    ImgFileData again(0x10000);
    ASSERT_TRUE(JpegSave(image.Bits(), nullptr, GR_FORMAT_XRGB_8888, dims, 1, &again));
    EXPECT_EQ(again.Count(), file.Count());
}

TEST(ImgJpeg, OtherFormatsAndLevelCountsAreRefused) {
    ImgFileData file(0x10000);
    for (int format : { GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888 }) {
        CTestImage image(format, { 4, 4 });
        EXPECT_FALSE(JpegSave(image.Bits(), nullptr, format, { 4, 4 }, 1, &file)) << ImgFmtGetName(format);
    }
    CTestImage chain(GR_FORMAT_XRGB_8888, { 4, 4 }, 2);
    EXPECT_FALSE(JpegSave(chain.Bits(), nullptr, GR_FORMAT_XRGB_8888, { 4, 4 }, 2, &file));
    EXPECT_FALSE(JpegSave(chain.Bits(), nullptr, GR_FORMAT_XRGB_8888, { 0, 0 }, 1, &file));
}
