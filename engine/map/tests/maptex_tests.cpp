#include "engine/map/map.h"

#include "base/services/riff.h"
#include "engine/gr/grimage.h"
#include "engine/terrain/trntexfile.h"
#include "testing/qvtest.h"

#include <cstring>

namespace {

std::vector<uint8_t> EncodedImage (int format, Coord2u dims, const wchar_t extension[]) {
    ImgLevelChain chain = GrImageAlloc(format, dims, 1, nullptr);
    const unsigned bytes = ((dims.x + 3) / 4) * ((dims.y + 3) / 4) * (format == GR_FORMAT_DXT3 ? 16 : 8);
    for (unsigned i = 0; i < bytes; ++i)
        ImgLevels(chain)[0][i] = (uint8_t) (i * 7);
    TArray<uint8_t> file;
    EXPECT_TRUE(GrImageEncode(&file, extension, chain, nullptr, format, dims, 1));
    GrImageFree(chain);
    return std::vector<uint8_t>(file.begin(), file.end());
}

uint32_t U32At (const TArray<uint8_t> & data, unsigned at) {
    uint32_t value;
    memcpy(&value, data.Ptr() + at, 4);
    return value;
}

} // namespace

TEST(MapTerrainTexture, A256Dxt3ImageBecomesATerrainTextureFile) {
    const std::vector<uint8_t> image = EncodedImage(GR_FORMAT_DXT3, { 256, 256 }, L"dds");
    TArray<uint8_t>            out;
    ASSERT_TRUE(MapBloatTerrainTexture((unsigned) image.size(), image.data(), &out));
    ASSERT_GT(out.Count(), 12u);
    const unsigned textureBytes = U32At(out, out.Count() - 12);
    EXPECT_EQ(0u, U32At(out, out.Count() - 8));
    EXPECT_EQ(0, memcmp(out.Ptr() + out.Count() - 4, "XTTK", 4));
    ASSERT_LT(textureBytes, out.Count() - 12);

    EXPECT_EQ(0, memcmp(out.Ptr(), "KTTX", 4));
    ImgLevelChain texture = nullptr;
    int           format  = 0;
    Coord2u       dims    = {};
    unsigned      levels  = 0;
    ASSERT_TRUE(GrImageDecode(textureBytes, out.Ptr(), &texture, nullptr, &format, &dims, &levels));
    EXPECT_EQ(GR_FORMAT_DXT3, format);
    EXPECT_EQ(256u, dims.x);
    EXPECT_EQ(9u, levels);
    GrImageFree(texture);

    const unsigned riffBytes = out.Count() - 12 - textureBytes;
    EXPECT_EQ(TRN_TEX_RIFF_TYPE, RiffGetType(riffBytes, out.Ptr() + textureBytes));
    HRiff riff = RiffOpenMemory(0, riffBytes, out.Ptr() + textureBytes);
    ASSERT_TRUE(riff);
    unsigned bytes = 0;
    EXPECT_TRUE(RiffChunkReadLock(riff, TRN_TEX_CHUNK_IMAGE, &bytes));
    RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_IMAGE);
    EXPECT_TRUE(RiffChunkReadLock(riff, TRN_TEX_CHUNK_COLOR, &bytes));
    EXPECT_EQ(2u, bytes);
    RiffChunkReadUnlock(riff, TRN_TEX_CHUNK_COLOR);
    HandleClose(riff);
}

TEST(MapTerrainTexture, AnyOtherInputFails) {
    struct Case {
        const char *         what;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        { "DXT1", EncodedImage(GR_FORMAT_DXT1, { 256, 256 }, L"dds") },
        { "128 x 128", EncodedImage(GR_FORMAT_DXT3, { 128, 128 }, L"dds") },
        { "256 x 128", EncodedImage(GR_FORMAT_DXT3, { 256, 128 }, L"dds") },
        { "not an image", std::vector<uint8_t>(64, 0x5A) },
        { "cut off", [] { auto d = EncodedImage(GR_FORMAT_DXT3, { 256, 256 }, L"dds"); d.resize(100); return d; }() },
    };
    for (const Case & c : cases) {
        TArray<uint8_t> out;
        out.Add(1);
        EXPECT_FALSE(MapBloatTerrainTexture((unsigned) c.data.size(), c.data.data(), &out)) << c.what;
        EXPECT_EQ(0u, out.Count()) << c.what;
    }
}
