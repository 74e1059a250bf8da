#include "engine/gr/tests/grtextest.h"

#include <algorithm>
#include <cstdio>

using GrTextures = GrTexTest;

namespace {

struct Desc {
    Coord2u  dims;
    unsigned levels;
    unsigned flags;
};

Desc GetDesc (HGrTexture texture) {
    Desc desc;
    DdiTextureGetDesc(TestTextureId(texture), &desc.dims, &desc.levels, &desc.flags);
    return desc;
}

// The error line of a file message.
std::wstring Line (const wchar_t format[], const std::wstring & key) {
    std::wstring text = format;
    return L"2 " + text.replace(text.find(L"%s"), 2, key);
}

// Whether the 4 x 4 level 0 the back end would get is wholly transparent.
bool BltsTransparent (HGrTexture texture) {
    uint32_t texels[16];
    std::fill_n(texels, 16, 0xffffffff);
    DdiTextureBlt(TestTextureId(texture), (uint8_t *) texels, GR_FORMAT_ARGB_8888, 16, 0);
    return std::all_of(texels, texels + 16, [](uint32_t texel) { return !(texel >> 24); });
}

} // namespace

TEST_F(GrTextures, FilesLoadWithTheirChainOrTheLoggedPlaceholder) {
    std::wstring good   = TestWriteImage("good.tga", { 256, 128 }, 0xff204060);
    std::wstring odd    = TestWriteImage("odd.tga", { 100, 64 }, 0xff204060);
    std::wstring tiny   = TestWriteImage("tiny.tga", { 2, 8 }, 0xff204060);
    std::wstring junk   = TestWriteFile("junk.tga", "junk", 4);
    std::wstring absent = (std::filesystem::path(TestDataDir()) / "absent.tga").wstring();
    std::filesystem::remove(absent);
    LogCapture   log;

    HGrTexture texture = GrTextureLoad(good.c_str(), 0);
    Desc       desc    = GetDesc(texture);
    EXPECT_EQ(256u, desc.dims.x);
    EXPECT_EQ(128u, desc.dims.y);
    EXPECT_EQ(9u, desc.levels);
    EXPECT_EQ(0xff204060u, TestTexels(texture, 8)[0]);
    EXPECT_TRUE(TestErrors(log).empty());
    HandleClose(texture);

    const struct {
        const std::wstring & path;
        const wchar_t *      message;
    } cases[] = {
        { odd, L"Texture '%s' dimensions not a power of two" },
        { tiny, L"Texture '%s' dimensions too small" },
        { junk, L"Texture '%s' format unrecognized" },
        { absent, L"Texture '%s' file not found" },
    };
    for (const auto & c : cases) {
        texture = GrTextureLoad(c.path.c_str(), 0);
        desc    = GetDesc(texture);
        EXPECT_EQ(4u, desc.dims.x);
        EXPECT_EQ(3u, desc.levels);
        int      format;
        unsigned bits;
        EXPECT_TRUE(DdiTextureGetFormat(TestTextureId(texture), 0, &format, &bits));
        EXPECT_EQ(GR_FORMAT_DXT1, format);
        EXPECT_TRUE(BltsTransparent(texture));
        EXPECT_EQ(std::vector<std::wstring>{ Line(c.message, c.path) }, TestErrors(log));
        HandleClose(texture);
    }
    // A missing file is not remembered: once it exists, it loads.
    TestWriteImage("absent.tga", { 8, 8 }, 0xff00ff00);
    texture = GrTextureLoad(absent.c_str(), 0);
    EXPECT_EQ(8u, GetDesc(texture).dims.x);
    HandleClose(texture);
}

TEST_F(GrTextures, AMissingArchiveFileStaysPendingAndIsPolledEveryTenFrames) {
    HGrDevice    device = Create();
    std::wstring path   = TestArchivePath(0x1234);
    LogCapture   log;
    HGrTexture   texture = GrTextureLoad(path.c_str(), 0);
    EXPECT_FALSE(TestData(texture)->IsReady());
    // Named once, however often it is polled or loaded again.
    HGrTexture again = GrTextureLoad(path.c_str(), 0);
    EndFrames(device, 3);
    HandleClose(again);
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Texture '0x001234' not in the archive" }, TestErrors(log));
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT1, { 16, 16 }, 1, 0xffff0000);
    WriteArchiveFile(0x1234, TestEncode(L"ktex", chain, GR_FORMAT_DXT1, { 16, 16 }, 1));
    MemFree(chain);
    // Polled again ten frames after the load: the file opens then, and its
    // read completes in the background.
    EndFrames(device, 6);
    GrTextureFile * file = TestData(texture)->m_file;
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->m_file);
    EndFrames(device, 1);
    EXPECT_TRUE(file->m_file || TestData(texture)->IsReady());
    EXPECT_EQ(5u, GetDesc(texture).levels);
    EXPECT_EQ(0xffff0000u, TestTexels(texture, 4)[0]);
    EXPECT_TRUE(TestErrors(log).empty());
    HandleClose(texture);

    // A bad archive file is named by its id.
    WriteArchiveFile(0x5678, Bytes());
    path    = TestArchivePath(0x5678);
    texture = GrTextureLoad(path.c_str(), 0);
    EXPECT_EQ(4u, GetDesc(texture).dims.x);
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Texture '0x005678' format unrecognized" }, TestErrors(log));
    HandleClose(texture);
}

TEST_F(GrTextures, LoadsShareByNameAndLevelKey) {
    std::wstring path   = TestWriteImage("shared.tga", { 32, 32 }, 0xff000080);
    HGrTexture   full   = GrTextureLoad(path.c_str(), 0);
    HGrTexture   again  = GrTextureLoad(path.c_str(), GR_TEXTURE_PRIORITY);
    HGrTexture   single = GrTextureLoad(path.c_str(), GR_TEXTURE_SINGLE_LEVEL);
    EXPECT_EQ(IGrTextureFromHandle(full), IGrTextureFromHandle(again));
    EXPECT_NE(TestTextureId(full), TestTextureId(single));
    EXPECT_EQ(6u, GetDesc(full).levels);
    EXPECT_EQ(1u, GetDesc(single).levels);
    // The later load's flags are added.
    EXPECT_EQ(GR_TEXTURE_PRIORITY, GetDesc(full).flags & GR_TEXTURE_PRIORITY);
    EXPECT_EQ(GR_TEXTURE_SINGLE_LEVEL | GR_TEXTURE_FULL_DETAIL, GetDesc(single).flags);

    std::wstring modPath = TestWriteImage("modifiable.tga", { 32, 32 }, 0xff000080);
    HGrTexture   a       = GrTextureLoad(modPath.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture   b       = GrTextureLoad(modPath.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    EXPECT_NE(IGrTextureFromHandle(a), IGrTextureFromHandle(b));
    EXPECT_EQ(TestTextureId(a), TestTextureId(b));
    EXPECT_EQ(GR_TEXTURE_BLIT_SOURCE, GetDesc(a).flags & GR_TEXTURE_BLIT_SOURCE);
    // A clone of modifiable data is an object of its own; of shared data, the same object.
    HGrTexture clone = GrTextureClone(a);
    EXPECT_NE(IGrTextureFromHandle(a), IGrTextureFromHandle(clone));
    EXPECT_EQ(TestTextureId(a), TestTextureId(clone));
    HGrTexture fullClone = GrTextureClone(full);
    EXPECT_EQ(IGrTextureFromHandle(full), IGrTextureFromHandle(fullClone));
    for (HGrTexture texture : { full, again, single, a, b, clone, fullClone })
        HandleClose(texture);
    EXPECT_ASSERT(GrTextureLoad(path.c_str(), GR_TEXTURE_TRANSFER_OWNERSHIP),
                  "!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP)");
}

TEST_F(GrTextures, CreatedTexturesGetTheirLevelCount) {
    const struct {
        unsigned flags;
        unsigned levels;
    } cases[] = {
        { 0, 7 },
        { GR_TEXTURE_SINGLE_LEVEL, 1 },
        { GR_TEXTURE_FORCE_MIP_LEVELS, 3 },
        { GR_TEXTURE_TRANSFER_OWNERSHIP, 7 },
    };
    for (const auto & c : cases) {
        ImgLevelChain chain   = TestSolidChain(GR_FORMAT_ARGB_8888, { 64, 64 }, 3, 0xff112233);
        HGrTexture    texture = GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 64, 64 }, 3, c.flags);
        if (!(c.flags & GR_TEXTURE_TRANSFER_OWNERSHIP))
            MemFree(chain);
        EXPECT_EQ(c.levels, GetDesc(texture).levels) << c.flags;
        // Generated levels follow the supplied ones.
        EXPECT_EQ(0xff112233u, TestTexels(texture, c.levels - 1)[0]);
        EXPECT_EQ(0u, GetDesc(texture).flags & GR_TEXTURE_TRANSFER_OWNERSHIP);
        HandleClose(texture);
    }
    // Bits that already have the full chain's layout are adopted.
    ImgLevelChain chain   = TestSolidChain(GR_FORMAT_ARGB_8888, { 64, 64 }, 7, 0xff112233);
    HGrTexture    texture = GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 64, 64 }, 7, GR_TEXTURE_TRANSFER_OWNERSHIP);
    EXPECT_EQ(chain, TestData2d(texture)->m_bits);
    HandleClose(texture);

    HGrTexture empty = GrTextureCreateEmpty(GR_FORMAT_RGB_565, { 8, 4 }, 0, 0);
    EXPECT_EQ(4u, GetDesc(empty).levels);
    EXPECT_EQ(GR_TEXTURE_ENABLE_MODIFICATION, GetDesc(empty).flags & GR_TEXTURE_ENABLE_MODIFICATION);
    EXPECT_EQ(0xff000000u, TestTexels(empty, 0)[0]);
    HandleClose(empty);

    HGrTexture target = GrTextureCreateRenderTarget({ 128, 64 }, false);
    Desc       desc   = GetDesc(target);
    EXPECT_EQ(128u, desc.dims.x);
    EXPECT_EQ(1u, desc.levels);
    EXPECT_EQ(0x10130u, desc.flags);
    int      format;
    unsigned bits;
    EXPECT_TRUE(DdiTextureGetFormat(TestTextureId(target), 0, &format, &bits));
    EXPECT_EQ(GR_FORMAT_XRGB_8888, format);
    GrTextureSetRenderTargetDesc(target, { 32, 32 }, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(32u, GetDesc(target).dims.x);
    // Targets follow the back buffer: any size, down to one texel.
    GrTextureSetRenderTargetDesc(target, { 200, 150 }, GR_FORMAT_XRGB_8888);
    EXPECT_EQ(200u, GetDesc(target).dims.x);
    EXPECT_EQ(150u, GetDesc(target).dims.y);
    EXPECT_ASSERT(GrTextureSetRenderTargetDesc(target, { 0, 150 }, GR_FORMAT_XRGB_8888), "dims.x && dims.y");
    HandleClose(target);
    target = GrTextureCreateRenderTargetEx({ 801, 3 }, GR_FORMAT_XRGB_8888, true);
    desc   = GetDesc(target);
    EXPECT_EQ(801u, desc.dims.x);
    EXPECT_EQ(3u, desc.dims.y);
    EXPECT_EQ(1u, desc.levels);
    HandleClose(target);
    EXPECT_ASSERT(GrTextureCreateRenderTarget({ 64, 0 }, false), "dims.x && dims.y");

    chain = TestSolidChain(GR_FORMAT_ARGB_8888, { 64, 64 }, 1, 0);
    EXPECT_ASSERT(GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 64, 48 }, 1, 0),
                  "!CIGrTexture2dData::CheckDimsError(dims)");
    EXPECT_ASSERT(GrTextureCreate(chain, GR_FORMAT_P_8, { 64, 64 }, 1, 0),
                  "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    EXPECT_ASSERT(GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 64, 64 }, 2, 0),
                  "!levels || (flags & GR_TEXTURE_FORCE_MIP_LEVELS)");
    MemFree(chain);
}

TEST_F(GrTextures, ACursorOfTheWrongSizeHasNoPixels) {
    LogCapture    log;
    ImgLevelChain chain  = TestSolidChain(GR_FORMAT_ARGB_8888, { 64, 64 }, 1, 0xffffffff);
    HGrTexture    cursor = GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 64, 64 }, 1, GR_TEXTURE_CURSOR);
    MemFree(chain);
    EXPECT_EQ(std::vector<std::wstring>{ L"2 Cursor dimensions must be 32x32" }, TestErrors(log));
    Desc desc = GetDesc(cursor);
    EXPECT_EQ(4u, desc.dims.x);
    EXPECT_EQ(4u, desc.dims.y);
    EXPECT_EQ(1u, desc.levels);
    EXPECT_TRUE(BltsTransparent(cursor));
    HandleClose(cursor);

    chain  = TestSolidChain(GR_FORMAT_ARGB_8888, { 32, 32 }, 1, 0xffffffff);
    cursor = GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 32, 32 }, 1, GR_TEXTURE_CURSOR);
    MemFree(chain);
    EXPECT_EQ(32u, GetDesc(cursor).dims.x);
    EXPECT_TRUE(TestErrors(log).empty());
    HandleClose(cursor);
}

TEST_F(GrTextures, FormatCandidatesFollowTheFormatsClass) {
    const struct {
        int              format;
        std::vector<int> candidates;
    } cases[] = {
        { GR_FORMAT_ARGB_8888, { GR_FORMAT_ARGB_4444 } },
        { GR_FORMAT_XRGB_8888, { GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_4444,
                                 GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_ARGB_1555, { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_RGB_888, { GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_1555,
                               GR_FORMAT_ARGB_4444 } },
        { GR_FORMAT_RGB_555, { GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_565, GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888,
                               GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_L_8, { GR_FORMAT_AL_88, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_1555,
                           GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_AL_88, { GR_FORMAT_AL_88, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_A_8, { GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_VU_88, {} },
        { GR_FORMAT_DXT1, { GR_FORMAT_DXT3, GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_DXTA, { GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888 } },
        { GR_FORMAT_DXTN, { GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_4444,
                            GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888 } },
    };
    for (const auto & c : cases) {
        HGrTexture       texture = GrTextureCreateEmpty(c.format, { 4, 4 }, 0, 0);
        std::vector<int> answered;
        int              format;
        unsigned         bits;
        ASSERT_TRUE(DdiTextureGetFormat(TestTextureId(texture), 0, &format, &bits));
        EXPECT_EQ(c.format, format);
        EXPECT_EQ(ImgFmtGetBitCount(c.format), bits);
        for (unsigned index = 1; DdiTextureGetFormat(TestTextureId(texture), index, &format, &bits); ++index) {
            answered.push_back(format);
            EXPECT_EQ(ImgFmtGetBitCount(format), bits);
        }
        EXPECT_EQ(GR_FORMATS, format);
        EXPECT_EQ(0u, bits);
        EXPECT_EQ(c.candidates, answered) << ImgFmtGetName(c.format);
        HandleClose(texture);
    }
}

TEST_F(GrTextures, TheFirstChangeDropsTheCopiesAndLaterOnesMergeIntoOneRect) {
    HGrDevice  a      = Create();
    HGrDevice  b      = Create();
    HGrTexture dest   = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 64, 64 }, 0, 0);
    HGrTexture source = GrTextureCreate(TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 4, 0xff00ff00),
                                        GR_FORMAT_ARGB_8888, { 8, 8 }, 4, GR_TEXTURE_TRANSFER_OWNERSHIP);
    unsigned   id     = TestTextureId(dest);
    GrDevicePreloadTextures(a, 1, &dest);
    GrDevicePreloadTextures(b, 1, &dest);
    ASSERT_TRUE(DdiRecTextureCopy(DeviceId(a), id));
    DdiRecClearTrace();

    GrTextureRemoveLevel(dest, true);
    GrDeviceSendCommands(a);
    GrDeviceSendCommands(b);
    char line[64];
    snprintf(line, sizeof(line), "DESTROY_ID 10 %u\n", id);
    EXPECT_EQ(std::string(line) + line, DdiRecTrace());
    EXPECT_FALSE(DdiRecTextureCopy(DeviceId(a), id));

    // The back end builds a new copy, which clears the changed state; small
    // changes then reach it as one rectangle, in queue 1 ahead of the frame.
    GrDevicePreloadTextures(a, 1, &dest);
    EXPECT_EQ(32u, DdiRecTextureCopy(DeviceId(a), id)->dims.x);
    DdiRecClearTrace();
    GrTextureBlt(dest, { 4, 4 }, source, { 0, 0, 4, 4 }, 0, 0);
    GrTextureBlt(dest, { 16, 12 }, source, { 0, 0, 8, 8 }, 0, 0);
    GrDeviceClear(a, 0, nullptr);
    GrDeviceFlush(a);
    snprintf(line, sizeof(line), "UPDATE_TEXTURE_RECT %u 4 4 24 20", id);
    EXPECT_EQ("UPDATE_TEXTURE_RECT | CLEAR", DdiRecOps());
    EXPECT_EQ(line, DdiRecCalls()[0].packets[0]);
    // The device's copy was refreshed through slot 32.
    const DdiRecTexture * copy = DdiRecTextureCopy(DeviceId(a), id);
    EXPECT_EQ(0xff00ff00u, copy->pixels[0][0][4 * 32 + 4]);
    EXPECT_EQ(0xff00ff00u, copy->pixels[0][0][19 * 32 + 23]);
    EXPECT_EQ(0u, copy->pixels[0][0][19 * 32 + 24]);
    EXPECT_EQ(0u, copy->pixels[0][0][3 * 32 + 4]);
    HandleClose(dest);
    HandleClose(source);
}

TEST_F(GrTextures, OneSendPutsThePreloadSetAheadOfTheTextureRects) {
    HGrDevice  device = Create();
    HGrTexture dest   = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 64, 64 }, 0, 0);
    HGrTexture source = GrTextureCreate(TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 8 }, 4, 0xff00ff00),
                                        GR_FORMAT_ARGB_8888, { 8, 8 }, 4, GR_TEXTURE_TRANSFER_OWNERSHIP);
    unsigned   id     = TestTextureId(dest);
    // A copy on the device that has seen its first change, so that the next
    // ones reach it as rectangles.
    GrDevicePreloadTextures(device, 1, &dest);
    GrTextureRemoveLevel(dest, true);
    GrDeviceSendCommands(device);
    GrDevicePreloadTextures(device, 1, &dest);
    ASSERT_TRUE(DdiRecTextureCopy(DeviceId(device), id));
    DdiRecClearTrace();

    GrTextureBlt(dest, { 4, 4 }, source, { 0, 0, 4, 4 }, 0, 0);
    GrIdMarkPreload(DeviceId(device), 1, &id, 1, 0);
    GrDeviceSendCommands(device);
    EXPECT_EQ("PRELOAD_TEXTURES UPDATE_TEXTURE_RECT", DdiRecOps());
    HandleClose(dest);
    HandleClose(source);
}

TEST_F(GrTextures, DroppedPixelsOfAFileTextureAreReadAgainWhenNeeded) {
    std::wstring path    = TestWriteImage("dropped.tga", { 16, 16 }, 0xff808000);
    HGrTexture   texture = GrTextureLoad(path.c_str(), DDI_TEXTURE_TRANSFER_DEVICE);
    HGrDevice    device  = Create();
    GrDevicePreloadTextures(device, 1, &texture);
    unsigned id = TestTextureId(texture);
    DdiTextureReleaseSource(id);
    EXPECT_EQ(nullptr, TestData2d(texture)->m_bits);
    std::vector<uint32_t> level(4);
    DdiTextureBlt(id, (uint8_t *) level.data(), GR_FORMAT_ARGB_8888, 8, 3);
    EXPECT_EQ(std::vector<uint32_t>(4, 0xff808000), level);
    // The reload is no change: the device keeps its copy.
    DdiRecClearTrace();
    GrDeviceSendCommands(device);
    EXPECT_EQ("", DdiRecTrace());
    // A later load that may modify the data keeps its CPU copy.
    HGrTexture source = GrTextureLoad(path.c_str(), GR_TEXTURE_BLIT_SOURCE);
    EXPECT_EQ(0u, GetDesc(texture).flags & DDI_TEXTURE_TRANSFER_DEVICE);
    EXPECT_ASSERT(DdiTextureReleaseSource(id), "m_flags & DDI_TEXTURE_TRANSFER_DEVICE");
    HandleClose(source);
    HandleClose(texture);
    EXPECT_FALSE(DdiTextureExists(id));
}

TEST_F(GrTextures, SamplingAlphaUsesTheLastLevelBeyondTheChain) {
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT5, { 16, 16 }, 5, 0x40ffffff);
    std::fill_n(ImgLevels(chain)[4], 16, 0xff);  // level 4: alpha 255
    HGrTexture texture = GrTextureCreate(chain, GR_FORMAT_DXT5, { 16, 16 }, 5, GR_TEXTURE_TRANSFER_OWNERSHIP);
    EXPECT_EQ(0x40u, GrTextureSampleAlpha(texture, 0, { 0.5f, 0.5f }));
    EXPECT_EQ(0xffu, GrTextureSampleAlpha(texture, 4, { 0, 0 }));
    EXPECT_EQ(0xffu, GrTextureSampleAlpha(texture, 9, { 1, 1 }));
    HandleClose(texture);
    // Other formats, and a file's placeholder, are sampled all the same.
    texture = GrTextureCreate(TestSolidChain(GR_FORMAT_ARGB_4444, { 8, 8 }, 1, 0x88ffffff), GR_FORMAT_ARGB_4444,
                              { 8, 8 }, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    EXPECT_EQ(0x88u, GrTextureSampleAlpha(texture, 0, { 1, 0 }));
    HandleClose(texture);
    std::wstring junk = TestWriteFile("junk.tga", "junk", 4);
    texture           = GrTextureLoad(junk.c_str(), 0);
    EXPECT_EQ(0u, GrTextureSampleAlpha(texture, 0, { 0.5f, 0.5f }));
    HandleClose(texture);
}
