// Interface pictures: a model's picture and mask from its archive streams or
// its download, dyed only through a mask; the missing-picture art; item
// composites shown by the geometry of the body's sex; and the picture chunk
// of a disk model, read from its image offset.

#include "client/present/cpslocal.h"

#include "base/services/riff.h"
#include "client/const/constaccount.h"
#include "client/const/constcomposite.h"
#include "client/item/itcli.h"
#include "client/present/cps.h"
#include "engine/gr/tests/grtextest.h"
#include "engine/model/mdlload.h"
#include "testing/cpsdatatest.h"
#include "testing/testlog.h"

namespace {

constexpr uint32_t UI_TEST_MODEL   = 0x5200;
constexpr uint32_t UI_TEST_RED     = 0xffc02020;
constexpr uint32_t UI_TEST_MASK    = 0xffffffff;
constexpr uint32_t UI_TEST_MISSING = 54560;

class CpsUiTest : public GrTexTest {
protected:
    void TearDown () override {
        CpsTestDataFile::Unload();
        CpsCacheClear();
        GrTexTest::TearDown();
    }

    static Bytes Image (Coord2u dims, uint32_t argb, unsigned levels = 1) {
        ImgLevelChain chain = TestSolidChain(GR_FORMAT_DXT5, dims, levels, argb);
        Bytes         bytes = TestEncode(L"dds", chain, GR_FORMAT_DXT5, dims, levels);
        MemFree(chain);
        return bytes;
    }
    void WriteStream (uint32_t fileId, unsigned stream, const Bytes & data) {
        HFile file = ArchiveOpenFile(m_archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, data.data(), (unsigned) data.size());
        HandleClose(file);
    }
    // A model container of the type with one picture chunk.
    static Bytes Container (unsigned type, const Bytes & chunk) {
        HRiff             riff = RiffCreate(type);
        TArray<uint8_t> * out  = RiffChunkWriteLock(riff, MODEL_CHUNK_UI_IMPOSTOR);
        for (uint8_t b : chunk)
            out->Add(b);
        RiffChunkWriteUnlock(riff, MODEL_CHUNK_UI_IMPOSTOR);
        TArray<uint8_t> saved;
        RiffSave(riff, &saved);
        HandleClose(riff);
        return Bytes(saved.Ptr(), saved.Ptr() + saved.Count());
    }
    // The picture chunk: {1, 0, 1, offset}, padding up to the offset, the image.
    static Bytes PictureChunk (uint32_t version, uint32_t offset, const Bytes & image) {
        Bytes chunk;
        for (uint32_t word : { version, 0u, 1u, offset })
            for (unsigned i = 0; i < 4; ++i)
                chunk.push_back((uint8_t) (word >> (8 * i)));
        chunk.resize(std::max<size_t>(offset, 16), 0xee);
        chunk.insert(chunk.end(), image.begin(), image.end());
        return chunk;
    }
    static Bytes WithOffset (Bytes chunk, uint32_t offset) {
        for (unsigned i = 0; i < 4; ++i)
            chunk[12 + i] = (uint8_t) (offset >> (8 * i));
        return chunk;
    }
    static std::vector<uint32_t> Texels (HGrTexture texture) {
        IGrTextureComplete(IGrTextureFromHandle(texture));
        return TestTexels(texture, 0);
    }
    static Coord2u Dims (HGrTexture texture) {
        IGrTextureComplete(IGrTextureFromHandle(texture));
        return TestData2d(texture)->m_dims;
    }
    static uint32_t FileOf (HGrTexture texture) {
        const GrTextureData * data = TestData(texture);
        return data && data->m_file ? ExtractArchiveFileId(data->m_file->Name(), nullptr) : 0;
    }
    uint32_t Tinted (uint32_t argb, const ColorTint & tint) {
        HGrTexture texture = GrTextureCreate(TestSolidChain(GR_FORMAT_DXT5, { 4, 4 }, 1, argb), GR_FORMAT_DXT5,
                                             { 4, 4 }, 1,
                                             GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_TRANSFER_OWNERSHIP);
        CpsApplyTint(texture, tint);
        const uint32_t color = Texels(texture)[0];
        HandleClose(texture);
        return color;
    }
    static bool Near (uint32_t a, uint32_t b) {
        for (unsigned shift : { 0, 8, 16, 24 })
            if (abs((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > 12)
                return false;
        return true;
    }
};

TEST_F(CpsUiTest, APictureWithAMaskIsDyedUnlessTheDyeIsTheIdentity) {
    WriteStream(UI_TEST_MODEL, MODEL_STREAM_UI_IMPOSTOR, Image({ 32, 32 }, UI_TEST_RED));
    WriteStream(UI_TEST_MODEL, MODEL_STREAM_UI_IMPOSTOR_2, Image({ 32, 32 }, UI_TEST_MASK));

    HGrTexture plain = CpsLoadUiTextureFile(UI_TEST_MODEL);
    EXPECT_EQ(Dims(plain).x, 32u) << "the picture itself";
    EXPECT_TRUE(Near(Texels(plain)[0], UI_TEST_RED));
    HandleClose(plain);

    constexpr unsigned dye = 0x1234, dyeByte = 43;
    ColorTint          tint;
    ConstItemColorGetTint(dye, ITEM_FLAG_DYE_MIX, dyeByte, &tint);
    HGrTexture dyed = CpsLoadUiTextureDyed(UI_TEST_MODEL, 0, dye, dyeByte);
    EXPECT_EQ(Dims(dyed).x, 64u);
    EXPECT_EQ(TestData2d(dyed)->m_format, GR_FORMAT_DXT3);
    const uint32_t texel = Texels(dyed)[64 * 2 + 2];
    EXPECT_TRUE(Near(texel, Tinted(UI_TEST_RED, tint))) << std::hex << texel;
    HandleClose(dyed);

    // Without a mask the dye has nowhere to go.
    WriteStream(UI_TEST_MODEL + 1, MODEL_STREAM_UI_IMPOSTOR, Image({ 16, 16 }, UI_TEST_RED));
    HGrTexture unmasked = CpsLoadUiTextureDyed(UI_TEST_MODEL + 1, 0, dye, dyeByte);
    EXPECT_EQ(Dims(unmasked).x, 16u);
    EXPECT_TRUE(Near(Texels(unmasked)[0], UI_TEST_RED));
    HandleClose(unmasked);
}

TEST_F(CpsUiTest, ADownloadedModelUnpacksItsPictureAndOneWithoutShowsTheMissingArt) {
    WriteStream(UI_TEST_MODEL, 0, Container(MODEL_RIFF_TYPE_UI, Image({ 8, 8 }, UI_TEST_RED)));
    HGrTexture unpacked = CpsLoadUiTextureFlags(UI_TEST_MODEL, 0);
    EXPECT_EQ(FileOf(unpacked), UI_TEST_MODEL);
    EXPECT_TRUE(ArchiveFileExists(m_archive, UI_TEST_MODEL, MODEL_STREAM_UI_IMPOSTOR));
    HandleClose(unpacked);

    WriteArchiveFile(UI_TEST_MISSING, Image({ 8, 8 }, UI_TEST_RED));
    WriteArchiveFile(UI_TEST_MISSING + 1, Image({ 8, 8 }, UI_TEST_MASK));
    CTestLogLines log;
    for (const auto & [fileId, line] : { std::pair{ UI_TEST_MODEL + 2, L"(fileId = 0x5202) missing ui texture." },
                                         std::pair{ 0u, L"(fileId = 0x0) missing ui texture." },
                                         std::pair{ 0xffffffffu, L"(fileId = 0xffffffff) missing ui texture." } }) {
        HGrTexture missing = CpsLoadUiTextureFlags(fileId, 0);
        EXPECT_EQ(FileOf(missing), UI_TEST_MISSING) << fileId;
        EXPECT_EQ(log.Count(line), 1u) << fileId;
        HandleClose(missing);
    }
    EXPECT_ASSERT(CpsLoadUiTextureFlags(0, ITEM_FLAG_COMPOSITE), "fileId || !(itemFlags & ITEM_FLAG_COMPOSITE)");
    EXPECT_ASSERT(CpsLoadUiTextureFile(0), "fileId");
}

TEST_F(CpsUiTest, ItemCompositesShowTheGeometryOfTheBodysSex) {
    constexpr uint32_t ITEM = 20u << CPS_RECORD_CLASS_SHIFT;
    CpsTestDataFile    data(1);
    const uint16_t     both   = data.AddRecord(ITEM | 0x21, { 100, 105 });
    const uint16_t     shared = data.AddRecord(ITEM | 0x401, { 100, 110 });
    const uint16_t     female = data.AddRecord(ITEM | 0x20, { 105 });
    const uint16_t     none   = data.AddRecord(ITEM | 0x2, { 101 });
    const uint16_t     body   = data.AddRecord(3u << CPS_RECORD_CLASS_SHIFT | 0x1, { 100 });
    const std::vector<uint8_t> bytes = data.Bytes();
    ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));

    struct Case {
        uint32_t id;
        unsigned sex;
        uint32_t geometry;
        bool     logged;
    };
    const Case cases[] = {
        { both, 0, 100, false },   { both, 1, 105, false }, { shared, 1, 110, false }, { female, 0, 0, true },
        { female, 1, 105, false }, { none, 0, 0, true },    { body, 0, 0, true },      { 0, 0, 0, true },
        { 999, 0, 0, true },
    };
    for (const Case & c : cases) {
        CTestLogLines log;
        EXPECT_EQ(CpsGetCompositeGeometry(c.id, c.sex), c.geometry) << c.id << " " << c.sex;
        EXPECT_EQ(log.Count(L"CICompositePlayer::GetCompositeGeometry(): Composite id"), c.logged ? 1u : 0u) << c.id;
    }
    EXPECT_EQ(CpsGetItemGeometry(both), 100u) << "no controlled player: sex 0";

    // The picture of a composite is its geometry file's.
    WriteStream(100, MODEL_STREAM_UI_IMPOSTOR, Image({ 8, 8 }, UI_TEST_RED));
    HGrTexture picture = CpsLoadUiTextureFlags(both, ITEM_FLAG_COMPOSITE);
    EXPECT_EQ(FileOf(picture), 100u);
    HandleClose(picture);
    CTestLogLines log;
    HGrTexture    placeholder = CpsLoadUiTextureFlags(none, ITEM_FLAG_COMPOSITE);
    EXPECT_TRUE(placeholder);
    EXPECT_EQ(FileOf(placeholder), 0u);
    EXPECT_EQ(log.Count(L"LoadUiTexture(): Composite 4 does not have geometry."), 1u);
    HandleClose(placeholder);
}

TEST_F(CpsUiTest, ADiskModelsPictureIsDecodedFromItsOffset) {
    const Bytes image = Image({ 8, 8 }, UI_TEST_RED);
    struct Case {
        const char * name;
        unsigned     type;
        Bytes        chunk;
        bool         picture;  // else none
        bool         placeholder;
    };
    const Case cases[] = {
        { "at16.mdl", MODEL_RIFF_TYPE, PictureChunk(1, 16, image), true, false },
        { "at24.mdl", MODEL_RIFF_TYPE_UI, PictureChunk(1, 24, image), true, false },
        { "version2.mdl", MODEL_RIFF_TYPE, PictureChunk(2, 16, image), false, false },
        { "past.mdl", MODEL_RIFF_TYPE, WithOffset(PictureChunk(1, 16, image), 17 + (uint32_t) image.size()), false,
          false },
        { "short.mdl", MODEL_RIFF_TYPE, Bytes(12, 1), false, false },
        { "type3.mdl", 3, PictureChunk(1, 16, image), false, false },
        { "junk.mdl", MODEL_RIFF_TYPE, PictureChunk(1, 16, Bytes(40, 7)), false, true },
    };
    for (const Case & c : cases) {
        const Bytes        file = Container(c.type, c.chunk);
        const std::wstring path = TestWriteFile(c.name, file.data(), file.size());
        HGrTexture         texture = nullptr, mask = nullptr;
        CpsLoadUiTextureFromFile(path.c_str(), &texture, 0x70, &mask, 2);
        EXPECT_FALSE(mask) << c.name;
        if (c.picture) {
            ASSERT_TRUE(texture) << c.name;
            EXPECT_EQ(Dims(texture).x, 8u) << c.name;
            EXPECT_TRUE(Near(Texels(texture)[0], UI_TEST_RED)) << c.name;
        }
        else if (c.placeholder) {
            ASSERT_TRUE(texture) << c.name;
            EXPECT_EQ(Dims(texture).x, 4u) << c.name;
        }
        else {
            EXPECT_FALSE(texture) << c.name;
        }
        HandleCloseSafe(texture);
    }
}

TEST_F(CpsUiTest, TabardBlitTexturesHaveTheTabardSizeAndTakeTheTeamColour) {
    const Bytes cloth = Image({ 8, 8 }, UI_TEST_RED, 2);
    for (uint32_t fileId : ConstGuildGetTabardPatternFiles(0).fileIds)
        WriteArchiveFile(fileId, cloth);
    const ConstCompositeDims & dims = ConstCompositeGetBlitDims(CPS_BLIT_TABARD);
    for (unsigned resolution : { 0u, 1u }) {
        HGrTexture texture = CpsCreateBlitTexture(resolution);
        EXPECT_EQ(Dims(texture).x, dims.width >> resolution);
        EXPECT_EQ(Dims(texture).y, dims.height >> resolution);
        CpsBlitTexture(texture, resolution, nullptr, 3);
        EXPECT_TRUE(Near(Texels(texture)[0] | 0xff000000, Tinted(UI_TEST_RED, ConstColorGetTeamTint(3)) | 0xff000000));
        EXPECT_ASSERT(CpsBlitTexture(texture, resolution, nullptr, 0), "teamColorId || tabard");
        HandleClose(texture);
    }
}

} // namespace
