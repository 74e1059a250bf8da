// Image files against other programs: files that Pillow and ImageMagick
// wrote (tests/data, made by makefixtures.py) open with their pixels, and
// files that the library writes read back with theirs. The written files are
// left in the data folder's "written" folder with their expected pixels for
// checkwritten.py, which opens them with Pillow.

#include "engine/gr/img/tests/imgfiletest.h"
#include "engine/gr/img/tests/imgfixture.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

std::vector<uint32_t> FixturePixels (const std::string & name) {
    const ImgFixture * f = ImgFixtureFind(name.c_str());
    std::vector<uint32_t> pixels;
    if (!f)
        return pixels;
    for (unsigned i = 0; i + 4 <= f->bytes; i += 4) {
        const unsigned char * p = f->data + i;
        pixels.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return pixels;
}

struct ReferenceCase {
    const char * file;
    const char * reader;
    int          format;
    unsigned     levels;
};

// Decoders round the interpolated colours of DXT blocks differently, by at
// most one level per channel.
bool NearlyEqual (const std::vector<uint32_t> & a, const std::vector<uint32_t> & b, unsigned tolerance) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (unsigned shift = 0; shift < 32; shift += 8) {
            int d = int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255);
            if (d > int(tolerance) || d < -int(tolerance))
                return false;
        }
    }
    return true;
}

const ReferenceCase s_references[] = {
    { "bmp24_pil.bmp",   "BMP", GR_FORMAT_RGB_888,   1 },
    { "bmp8_pil.bmp",    "BMP", GR_FORMAT_P_8,       1 },
    { "bmp_rle8_im.bmp", "BMP", GR_FORMAT_P_8,       1 },
    { "bmp32_im.bmp",    "BMP", GR_FORMAT_ARGB_8888, 1 },
    { "pcx_rgb_pil.pcx", "PCX", GR_FORMAT_RGB_888,   1 },
    { "pcx_p_pil.pcx",   "PCX", GR_FORMAT_P_8,       1 },
    { "pcx_l_pil.pcx",   "PCX", GR_FORMAT_P_8,       1 },  // grey written as a grey palette
    { "dcx_im.dcx",      "DCX", GR_FORMAT_RGB_888,   3 },
    { "psd_rgb_im.psd",  "PSD", GR_FORMAT_RGB_888,   1 },
    { "psd_rgba_im.psd", "PSD", GR_FORMAT_ARGB_8888, 1 },
    { "psd_gray_im.psd", "PSD", GR_FORMAT_L_8,       1 },
    { "tga_rgb_pil.tga", "TGA", GR_FORMAT_RGB_888,   1 },
    { "tga_rle_pil.tga", "TGA", GR_FORMAT_ARGB_8888, 1 },
    { "tga_p_pil.tga",   "TGA", GR_FORMAT_P_8,       1 },
    { "tga_l_pil.tga",   "TGA", GR_FORMAT_L_8,       1 },
    { "dds_dxt1_im.dds", "DDS", GR_FORMAT_DXT1,      1 },
    { "dds_dxt5_im.dds", "DDS", GR_FORMAT_DXT5,      1 },
    { "dds_argb_im.dds", "DDS", GR_FORMAT_ARGB_8888, 1 },
    { "dds_argb_pil.dds", "DDS", GR_FORMAT_ARGB_8888, 1 },
};

} // namespace

TEST(ImgFileInterop, FilesOfOtherProgramsOpenWithTheirPixels) {
    for (const ReferenceCase & c : s_references) {
        SCOPED_TRACE(c.file);
        const ImgFixture * f = ImgFixtureFind(c.file);
        ASSERT_NE(f, nullptr);
        // The decoder's probe order finds the right reader first.
        const TestReader * first = nullptr;
        for (const TestReader & r : g_testReaders) {
            int format;
            Coord2u dims;
            unsigned levels;
            if (r.probe(f->data, f->bytes, &format, &dims, &levels)) {
                first = &r;
                break;
            }
        }
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->name, c.reader);

        CTestDecoded image;
        ASSERT_TRUE(TestDecode(*first, f->data, f->bytes, &image));
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels, c.levels);
        for (unsigned level = 0; level < image.levels; ++level) {
            std::string dump = std::string(c.file) + (level ? "." + std::to_string(level) : "") + ".rgba";
            std::vector<uint32_t> expected = FixturePixels(dump);
            ASSERT_EQ(expected.size(), size_t(image.Dims(level).x) * image.Dims(level).y) << dump;
            if (ImgFmtClassify(c.format) & IMG_FMT_COMPRESSED)
                EXPECT_TRUE(NearlyEqual(image.Argb(level), expected, 1)) << dump;
            else
                EXPECT_EQ(image.Argb(level), expected) << dump;
        }
    }
}

namespace {

using FTestSave = std::function<bool(ImgLevelChain, const uint32_t *, int, Coord2u, unsigned, ImgFileData *)>;

struct WrittenCase {
    const char * file;
    const char * reader;
    FTestSave    save;
    int          format;
    Coord2u      dims;
    unsigned     levels;
    bool         flat;       // else noise
};

void WriteFile (const std::filesystem::path & path, const void * data, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char *>(data), std::streamsize(bytes));
}

// RGBA bytes, as Pillow's tobytes() gives them.
std::vector<uint8_t> Rgba (const std::vector<uint32_t> & argb) {
    std::vector<uint8_t> out;
    for (uint32_t p : argb) {
        out.push_back(uint8_t(p >> 16));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 24));
    }
    return out;
}

} // namespace

TEST(ImgFileInterop, WrittenFilesReadBackWithTheirPixels) {
    auto bmp = [](bool compress) {
        return [compress](ImgLevelChain c, const uint32_t * p, int f, Coord2u d, unsigned l, ImgFileData * o) {
            return BmpSave(c, p, f, d, l, o, compress);
        };
    };
    const WrittenCase cases[] = {
        { "lib_dxt1.dds",  "DDS", DdsSave, GR_FORMAT_DXT1, { 8, 8 }, 4, false },
        { "lib_dxt3.dds",  "DDS", DdsSave, GR_FORMAT_DXT3, { 8, 8 }, 1, false },
        { "lib_dxt5.dds",  "DDS", DdsSave, GR_FORMAT_DXT5, { 8, 8 }, 1, false },
        { "lib_argb.dds",  "DDS", DdsSave, GR_FORMAT_ARGB_8888, { 6, 5 }, 1, false },
        { "lib_24.bmp",    "BMP", bmp(false), GR_FORMAT_RGB_888, { 7, 5 }, 1, false },
        { "lib_8.bmp",     "BMP", bmp(false), GR_FORMAT_P_8, { 7, 5 }, 1, false },
        { "lib_rle8.bmp",  "BMP", bmp(true), GR_FORMAT_P_8, { 40, 6 }, 1, true },
        { "lib_565.bmp",   "BMP", bmp(false), GR_FORMAT_RGB_565, { 5, 3 }, 1, false },
        { "lib_rgb.pcx",   "PCX", PcxSave, GR_FORMAT_RGB_888, { 7, 5 }, 1, false },
        { "lib_p.pcx",     "PCX", PcxSave, GR_FORMAT_P_8, { 8, 5 }, 1, true },
        { "lib_l.pcx",     "PCX", PcxSave, GR_FORMAT_L_8, { 8, 5 }, 1, false },
        { "lib_p.dcx",     "DCX", DcxSave, GR_FORMAT_P_8, { 8, 8 }, 4, false },
        { "lib_argb.psd",  "PSD", PsdSave, GR_FORMAT_ARGB_8888, { 6, 5 }, 1, false },
        { "lib_rgb.psd",   "PSD", PsdSave, GR_FORMAT_RGB_888, { 6, 5 }, 1, false },
        { "lib_l.psd",     "PSD", PsdSave, GR_FORMAT_L_8, { 6, 5 }, 1, false },
        { "lib_p.psd",     "PSD", PsdSave, GR_FORMAT_P_8, { 6, 5 }, 1, false },
        { "lib_raw.tga",   "TGA", TgaSave, GR_FORMAT_RGB_888, { 6, 5 }, 1, false },
        { "lib_rle.tga",   "TGA", TgaSave, GR_FORMAT_ARGB_8888, { 9, 4 }, 1, true },
        { "lib_p.tga",     "TGA", TgaSave, GR_FORMAT_P_8, { 8, 5 }, 1, true },
        { "lib_l.tga",     "TGA", TgaSave, GR_FORMAT_L_8, { 8, 5 }, 1, false },
    };
    std::filesystem::path folder = std::filesystem::path(TestDataDir()) / "written";
    std::filesystem::create_directories(folder);
    for (const WrittenCase & c : cases) {
        SCOPED_TRACE(c.file);
        CTestImage source(c.format, c.dims, c.levels);
        if (source.Palette())
            TestFillPalette(source.Palette());
        for (unsigned level = 0; level < c.levels; ++level) {
            std::vector<uint32_t> pixels = c.flat ? TestFlatPixels(source.Dims(level))
                                                  : TestNoisePixels(source.Dims(level));
            if (source.Palette()) {
                // Indices straight from the pattern, so that the image uses many entries.
                for (size_t i = 0; i < pixels.size(); ++i)
                    source.Level(level)[i] = uint8_t(pixels[i] >> 3);
            }
            else
                TestEncodeLevel(source.Level(level), c.format, source.Dims(level), pixels);
        }
        ImgFileData file(0x10000);
        ASSERT_TRUE(c.save(ImgLevels(source.Bits()), source.Palette(), c.format, c.dims, c.levels, &file));
        WriteFile(folder / c.file, file.Ptr(), file.Count());

        CTestDecoded image;
        ASSERT_TRUE(TestDecode(*TestReaderFind(c.reader), file.Ptr(), file.Count(), &image));
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels, c.levels);
        for (unsigned level = 0; level < c.levels; ++level) {
            std::vector<uint32_t> expected = TestDecodeLevel(source.Level(level), c.format, source.Dims(level),
                                                             source.Palette());
            EXPECT_EQ(image.Argb(level), expected) << "level " << level;
            std::vector<uint8_t> rgba = Rgba(expected);
            std::string dump = std::string(c.file) + (level ? "." + std::to_string(level) : "") + ".rgba";
            WriteFile(folder / dump, rgba.data(), rgba.size());
        }
    }
}

TEST(ImgFileInterop, PublishedPackBitsExampleDecodes) {
    // A one-row grey PSD whose row is the published example stream.
    const uint8_t packed[] = { 0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA, 0x03, 0x80, 0x00, 0x2A, 0x22, 0xF7, 0xAA };
    const uint8_t unpacked[] = { 0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
                                 0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA };
    std::vector<uint8_t> psd = { '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                 sizeof(unpacked), 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                 sizeof(packed) };
    psd.insert(psd.end(), std::begin(packed), std::end(packed));
    CTestDecoded image;
    ASSERT_TRUE(TestDecode(*TestReaderFind("PSD"), psd.data(), psd.size(), &image));
    EXPECT_EQ(image.format, GR_FORMAT_L_8);
    EXPECT_EQ(std::vector<uint8_t>(ImgLevels(image.chain)[0], ImgLevels(image.chain)[0] + sizeof(unpacked)),
              std::vector<uint8_t>(std::begin(unpacked), std::end(unpacked)));
}
