#include "engine/gr/tests/grtextest.h"

#include <cstdio>

using GrTextureMods = GrTexTest;
using GrTextureSheets = GrTexTest;

namespace {

HGrTexture Solid (Coord2u dims, uint32_t argb, uint32_t flags = 0) {
    unsigned levels = ImgCalcLevelCount(dims);
    return GrTextureCreate(TestSolidChain(GR_FORMAT_ARGB_8888, dims, levels, argb), GR_FORMAT_ARGB_8888, dims, levels,
                           flags | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

HGrTexture Empty (Coord2u dims) {
    return GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, dims, 0, 0);
}

// An 8 x 4 image file, left half red and right half blue.
Bytes Halves () {
    ImgLevelChain chain  = TestSolidChain(GR_FORMAT_ARGB_8888, { 8, 4 }, 1, 0xffff0000);
    uint32_t *    texels = (uint32_t *) ImgLevels(chain)[0];
    for (unsigned y = 0; y < 4; ++y)
        std::fill_n(texels + y * 8 + 4, 4, 0xff0000ff);
    Bytes data = TestEncode(L"tga", chain, GR_FORMAT_ARGB_8888, { 8, 4 }, 1);
    MemFree(chain);
    return data;
}

// Reads a pending file and runs queued changes now.
void Complete (HGrTexture texture) {
    IGrTextureComplete(IGrTextureFromHandle(texture));
}

} // namespace

TEST_F(GrTextureMods, BlitsFromALoadingSourceQueueAndRunInOrder) {
    HGrDevice    device = Create();
    std::wstring path   = TestArchivePath(0x4321);
    HGrTexture   source = GrTextureLoad(path.c_str(), 0);
    HGrTexture   dest   = Empty({ 4, 4 });
    GrTextureBlt(dest, { 0, 0 }, source, { 0, 0, 4, 4 }, 0, GR_BLT_COUNTED);
    GrTextureBlt(dest, { 0, 0 }, source, { 4, 0, 8, 4 }, 0, GR_BLT_COUNTED);
    CIGrTexture2dData * data = TestData2d(dest);
    ASSERT_TRUE(data->m_modHead);
    EXPECT_EQ(data->m_modHead->m_linkTarget.next, data->m_modTail);
    EXPECT_FALSE(data->IsReady());

    WriteArchiveFile(0x4321, Halves());
    EndFrames(device, 10);
    // Whatever the frames managed, asking for the pixels completes the rest.
    Coord2u  dims;
    unsigned levels, flags;
    DdiTextureGetDesc(TestTextureId(dest), &dims, &levels, &flags);
    EXPECT_FALSE(data->m_modHead);
    // The second blit (blue) ran after the first (red).
    EXPECT_EQ(0xff0000ffu, TestTexels(dest, 0)[5]);
    EXPECT_EQ(0xff0000ffu, TestTexels(dest, 2)[0]);
    HandleClose(dest);
    HandleClose(source);
}

TEST_F(GrTextureMods, TheFrameBudgetSpreadsCountedBlitsOverFrames) {
    HGrDevice device = Create();
    const struct {
        unsigned side;
        unsigned flags;
        unsigned atOnce;  // blits run before the first is queued
    } cases[] = {
        { 128, GR_BLT_COUNTED, 6 },
        { 64, GR_BLT_COUNTED, 60 },
        { 128, 0, 100 },
    };
    for (const auto & c : cases) {
        GrDeviceEndFrame(device);
        HGrTexture source = Solid({ c.side, c.side }, 0xff00ff00);
        HGrTexture dest   = Empty({ 4, 4 });
        unsigned   ran    = 0;
        for (; ran < 100 && !TestData2d(dest)->m_modHead; ++ran)
            GrTextureBlt(dest, { 0, 0 }, source, { 0, 0, 4, 4 }, 0, c.flags);
        EXPECT_EQ(c.atOnce, ran - (TestData2d(dest)->m_modHead ? 1 : 0)) << c.side << " " << c.flags;
        // The queued one runs in the next frame.
        GrDeviceEndFrame(device);
        EXPECT_FALSE(TestData2d(dest)->m_modHead);
        HandleClose(dest);
        HandleClose(source);
    }
    // Without the limit nothing waits.
    GrTextureSetModifyLimit(false);
    HGrTexture source = Solid({ 128, 128 }, 0xff00ff00);
    HGrTexture dest   = Empty({ 4, 4 });
    for (unsigned i = 0; i < 20; ++i)
        GrTextureBlt(dest, { 0, 0 }, source, { 0, 0, 4, 4 }, 0, GR_BLT_COUNTED);
    EXPECT_FALSE(TestData2d(dest)->m_modHead);
    HandleClose(dest);
    HandleClose(source);
}

TEST_F(GrTextureMods, BlitsClampToBothTexturesAndDirtyWhatTheyChange) {
    HGrDevice  device = Create();
    HGrTexture source = Solid({ 64, 64 }, 0xff0000ff);
    HGrTexture dest   = Solid({ 16, 16 }, 0xffff0000, GR_TEXTURE_ENABLE_MODIFICATION);
    unsigned   id     = TestTextureId(dest);
    GrDevicePreloadTextures(device, 1, &dest);
    DdiRecClearTrace();
    LogCapture log;

    // Level 2 of the source matches the texture: the whole chain, dirty whole.
    GrTextureBlt(dest, { 0, 0 }, source, { 0, 0, 16, 16 }, 2, 0);
    for (unsigned level = 0; level < 5; ++level)
        EXPECT_EQ(0xff0000ffu, TestTexels(dest, level).back()) << level;
    GrDeviceSendCommands(device);
    char line[64];
    snprintf(line, sizeof(line), "UPDATE_TEXTURE_RECT %u 0 0 16 16\n", id);
    EXPECT_EQ(line, DdiRecTrace());
    EXPECT_TRUE(TestErrors(log).empty());
    HandleClose(dest);

    // The whole source is clipped to what fits from the position.
    dest = Solid({ 16, 16 }, 0xffff0000, GR_TEXTURE_ENABLE_MODIFICATION);
    id   = TestTextureId(dest);
    GrDevicePreloadTextures(device, 1, &dest);
    DdiRecClearTrace();
    GrTextureBltAll(dest, { 12, 8 }, source, 0);
    std::vector<uint32_t> texels = TestTexels(dest, 0);
    EXPECT_EQ(0xff0000ffu, texels[8 * 16 + 12]);
    EXPECT_EQ(0xff0000ffu, texels[15 * 16 + 15]);
    EXPECT_EQ(0xffff0000u, texels[7 * 16 + 15]);
    GrDeviceSendCommands(device);
    EXPECT_EQ("UPDATE_TEXTURE_RECT", DdiRecOps());
    snprintf(line, sizeof(line), "UPDATE_TEXTURE_RECT %u 12 8 16 16\n", id);
    EXPECT_EQ(line, DdiRecTrace());

    // Nothing to copy: logged, nothing changes.
    DdiRecClearTrace();
    GrTextureBlt(dest, { 16, 0 }, source, { 0, 0, 4, 4 }, 0, 0);
    GrTextureBlt(dest, { 0, 0 }, source, { 64, 0, 68, 4 }, 0, 0);
    GrTextureBlt(dest, { 0, 0 }, source, { 0, 0, 4, 4 }, 7, 0);
    EXPECT_EQ((std::vector<std::wstring>{ L"2 ProcessBlt(): Rectangle entirely outside bounds",
                                          L"2 ProcessBlt(): Rectangle entirely outside bounds",
                                          L"2 ProcessBlt(): Level offset beyond available level data" }),
              TestErrors(log));
    EXPECT_EQ(texels, TestTexels(dest, 0));
    GrDeviceSendCommands(device);
    EXPECT_EQ("", DdiRecTrace());

    EXPECT_ASSERT(GrTextureBlt(source, { 0, 0 }, dest, { 0, 0, 4, 4 }, 0, 0),
                  "data.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION");
    EXPECT_ASSERT(GrTextureBlt(dest, { 0, 0 }, dest, { 0, 0, 4, 4 }, 0, 0), "target != source");
    HandleClose(dest);
    HandleClose(source);
}

TEST_F(GrTextureMods, ColourUnpackAndLevelChangesWorkOnEveryLevel) {
    LogCapture log;
    HGrTexture texture = Solid({ 8, 8 }, 0x40ff8000, GR_TEXTURE_ENABLE_MODIFICATION);
    GrTextureAdjustColor(texture, 0, 0, 0, 1, 1);
    EXPECT_EQ(0x40808080u, TestTexels(texture, 0)[0]);
    EXPECT_EQ(0x40808080u, TestTexels(texture, 3)[0]);
    // The lower mask: alpha 0x40 becomes 0x80.
    GrTextureUnpack(texture, IMG_UNPACK_LOWER);
    EXPECT_EQ(0x80808080u, TestTexels(texture, 2)[0]);

    GrTextureRemoveLevel(texture, false);
    CIGrTexture2dData * data = TestData2d(texture);
    EXPECT_EQ(4u, data->m_dims.x);
    EXPECT_EQ(3u, data->m_levels);
    EXPECT_TRUE(ImgValidate(data->m_bits, GR_FORMAT_ARGB_8888, { 4, 4 }, 3, false));
    EXPECT_EQ(0x80808080u, TestTexels(texture, 2)[0]);
    HandleClose(texture);

    HGrTexture block = GrTextureCreateEmpty(GR_FORMAT_DXT1, { 4, 4 }, 0, 0);
    GrTextureRemoveLevel(block, true);
    EXPECT_EQ(std::vector<std::wstring>{ L"2 ProcessRemoveLevel(): Attempted to remove last level" },
              TestErrors(log));
    EXPECT_EQ(4u, TestData2d(block)->m_dims.x);
    HandleClose(block);
}

TEST_F(GrTextureMods, AChangeToSharedDataCopiesItFirst) {
    std::wstring path = TestWriteImage("cow.tga", { 8, 8 }, 0xff00ff00);
    HGrTexture   a    = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    HGrTexture   b    = GrTextureLoad(path.c_str(), GR_TEXTURE_ENABLE_MODIFICATION);
    Complete(a);
    unsigned     shared     = TestTextureId(a);
    unsigned     generation = GrTextureGetGeneration();
    GrTextureAdjustColor(a, 0, 0, 0, 1, 1);
    EXPECT_NE(shared, TestTextureId(a));
    EXPECT_EQ(shared, TestTextureId(b));
    EXPECT_EQ(generation + 1, GrTextureGetGeneration());
    EXPECT_EQ(0xff808080u, TestTexels(a, 0)[0]);
    EXPECT_EQ(0xff00ff00u, TestTexels(b, 0)[0]);
    // b is now alone on its data: its change needs no copy; a later load
    // of the name shares b's data again.
    GrTextureAdjustColor(b, 0, 0, 0, 1, 1);
    EXPECT_EQ(shared, TestTextureId(b));
    EXPECT_EQ(generation + 1, GrTextureGetGeneration());
    HGrTexture c = GrTextureLoad(path.c_str(), 0);
    Complete(c);
    EXPECT_NE(shared, TestTextureId(c));
    EXPECT_EQ(0xff00ff00u, TestTexels(c, 0)[0]);
    for (HGrTexture texture : { a, b, c })
        HandleClose(texture);
}

// A copy closed while its own change still waits for a file that never
// arrives, kept alive only as the source of a third texture's change: the
// last release drops what waits instead of ending the program.
TEST_F(GrTextureMods, ChainedChangesWaitingForAMissingFileGoWithTheirTextures) {
    Create();
    std::wstring path    = TestArchivePath(0x4322);
    HGrTexture   missing = GrTextureLoad(path.c_str(), 0);
    HGrTexture   middle  = Empty({ 4, 4 });
    HGrTexture   last    = Empty({ 4, 4 });
    GrTextureBlt(middle, { 0, 0 }, missing, { 0, 0, 4, 4 }, 0, 0);
    GrTextureAdjustColor(middle, 0, 1, 0, 1, 1);
    GrTextureBlt(last, { 0, 0 }, middle, { 0, 0, 4, 4 }, 0, 0);
    HandleClose(missing);
    HandleClose(middle);
    EXPECT_TRUE(TestData2d(last)->m_modHead) << "still waiting";
    HandleClose(last);  // asserted "!m_modHead" when the middle's data went
}

TEST_F(GrTextureSheets, RectsArePackedAndGivenBack) {
    HGrTextureSheet sheet = GrTextureSheetCreate({ 256, 256 });
    ImgRect         rect;
    HGrTexture      big   = GrTextureSheetAllocTexture(sheet, { 129, 129 }, &rect);
    ASSERT_TRUE(big);
    EXPECT_EQ(0u, rect.x0);
    EXPECT_EQ(129u, rect.y1);
    // Enough free texels: a quarter of the sheet is said to fit without a
    // search, though no 128 x 128 hole is left.
    EXPECT_TRUE(GrTextureSheetCanFit(sheet, { 128, 128 }));
    EXPECT_FALSE(GrTextureSheetAllocTexture(sheet, { 128, 128 }, &rect));
    // Smaller rects are searched for.
    EXPECT_TRUE(GrTextureSheetCanFit(sheet, { 127, 64 }));
    EXPECT_FALSE(GrTextureSheetCanFit(sheet, { 8, 130 }));

    std::vector<HGrTexture> small;
    for (unsigned i = 0; i < 4; ++i) {
        small.push_back(GrTextureSheetAllocTexture(sheet, { 64, 64 }, &rect));
        ASSERT_TRUE(small.back());
    }
    // Every rect shows the one sheet texture.
    HGrTexture whole = GrTextureSheetGetTexture(sheet);
    EXPECT_EQ(TestTextureId(whole), TestTextureId(small[0]));
    EXPECT_EQ(0x10130u, TestData(whole)->GetFlags() & 0x10130u);
    EXPECT_FALSE(GrTextureSheetIsFull(sheet));

    HandleClose(big);
    for (HGrTexture texture : small)
        HandleClose(texture);
    // All rects back: the nodes merged into the root, which fits the sheet.
    HGrTexture all = GrTextureSheetAllocTexture(sheet, { 256, 256 }, &rect);
    ASSERT_TRUE(all);
    EXPECT_TRUE(GrTextureSheetIsFull(sheet));
    EXPECT_FALSE(GrTextureSheetCanFit(sheet, { 4, 4 }));
    // The sheet may go first; its textures give nothing back then.
    HandleClose(sheet);
    HandleClose(all);
    HandleClose(whole);
}

TEST_F(GrTextureSheets, FontPagesBlitTheirImageAtOnce) {
    CIGrTextureSheet * sheet = IGrTextureSheetCreate({ 64, 64 }, GR_FORMAT_ARGB_4444,
                                                     GR_TEXTURE_SINGLE_LEVEL | GR_TEXTURE_ENABLE_MODIFICATION);
    ImgLevelChain glyph = TestSolidChain(GR_FORMAT_ARGB_8888, { 16, 16 }, 1, 0xffffffff);
    ImgRect       rect;
    IGrTexture *  first  = IGrTextureSheetAllocBlit(sheet, { 32, 32 }, glyph, GR_FORMAT_ARGB_8888, { 16, 16 }, 1, &rect);
    IGrTexture *  second = IGrTextureSheetAllocBlit(sheet, { 32, 32 }, glyph, GR_FORMAT_ARGB_8888, { 16, 16 }, 1, &rect);
    ASSERT_TRUE(first && second);
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(second));
    EXPECT_EQ(1u, data->m_levels);
    const uint16_t * texels = (const uint16_t *) ImgLevels(data->m_bits)[0];
    EXPECT_EQ(0xffffu, texels[rect.y0 * 64 + rect.x0 + 15]);
    EXPECT_EQ(0u, texels[rect.y0 * 64 + rect.x0 + 16]);
    EXPECT_ASSERT(IGrTextureSheetAllocBlit(sheet, { 8, 8 }, glyph, GR_FORMAT_ARGB_8888, { 16, 16 }, 1, &rect),
                  "dataDims.x <= dims.x && dataDims.y <= dims.y");
    MemFree(glyph);
    IGrTextureSheetFree(first);
    IGrTextureSheetDestroy(sheet);
    IGrTextureSheetFree(second);
}
