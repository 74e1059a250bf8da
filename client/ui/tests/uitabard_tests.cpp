// The tabard control: records shared by key in the registry, painted once
// each at their resolution, released ids reused, the picture's rectangle and
// turn, and its measure.

#include "client/ui/uitabard.h"
#include "client/ui/uitabard_local.h"

#include "client/const/constcomposite.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/tests/uitest.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grtex.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t TABARD_CAPE_A[GUILD_CAPE_VALUES] = { 1, 2, 3, 4, 5, 6, 7 };
const uint32_t TABARD_CAPE_B[GUILD_CAPE_VALUES] = { 9, 2, 3, 4, 5, 6, 7 };

class UiTabardTest : public UiFixture {
protected:
    static void SetUpTestSuite () {
        s_archive = UiTestOpenArtArchive("uitabard", { { 107270, { 64, 128 }, { 64, 128 } } });
        EXPECT_TRUE(UiTestWriteTabardArt(s_archive));
    }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        UiFixture::SetUp();
        UiTabardRegistryReset();
    }
    void TearDown () override {
        if (parent)
            FrameDestroyChildren(parent);
        EXPECT_EQ(0u, UiTabardRecordCount()) << "the last control takes its record along";
        UiFixture::TearDown();
    }

    FrameId Tabard (const UiTabardRequest & request, uint32_t styles = 0, MathVec2 size = { 64, 128 }) {
        return Control("T", UiTabardFrameProc, styles, { 10, 10 }, size, &request);
    }
    // The picture's model after the next paint.
    HGrModel Picture (FrameId tabard) {
        FrameInvalidate(tabard);
        Step();
        const TArray<HGrModel> & models = Layer(tabard, 5);
        return models.Count() == 1 ? models[0] : nullptr;
    }
    static const CGrMaterial * MaterialOf (HGrModel model) {
        return model ? GrModelFromHandle(model)->m_submodel[0].material : nullptr;
    }
    static UiTabardKey Key (uint32_t teamColorId, const uint32_t * cape, uint32_t flags) {
        UiTabardKey key;
        memset(&key, 0, sizeof(key));
        key.teamColorId = teamColorId;
        key.flags       = flags;
        if (cape)
            memcpy(key.tabard, cape, sizeof(key.tabard));
        return key;
    }
    // The size of the painted picture, the material's first texture.
    static std::string PictureDims (const CGrMaterial * material) {
        const Coord2u dims = static_cast<CIGrTexture2dData *>(
                                 IGrTextureGetData(material->m_textureSet->m_textures[0]))->m_dims;
        return std::to_string(dims.x) + " x " + std::to_string(dims.y);
    }
    static std::string TabardDims (unsigned resolution) {
        const ConstCompositeDims & dims = ConstCompositeGetBlitDims(2);
        return std::to_string(dims.width >> resolution) + " x " + std::to_string(dims.height >> resolution);
    }

    static inline HArchive s_archive = nullptr;
};

TEST_F(UiTabardTest, OnePictureIsOneRecordAndOneMaterial) {
    const FrameId a = Tabard({ 0, TABARD_CAPE_A });
    const FrameId b = Tabard({ 0, TABARD_CAPE_A });
    const FrameId full    = Tabard({ 0, TABARD_CAPE_A }, UI_TABARD_STYLE_FULL_RES);
    const FrameId overlay = Tabard({ 0, TABARD_CAPE_A }, UI_TABARD_STYLE_OVERLAY);
    EXPECT_EQ(3u, UiTabardRecordCount());

    const unsigned shared = UiTabardAcquire(Key(0, TABARD_CAPE_A, 0));
    EXPECT_EQ(3u, UiTabardGetRefCount(shared)) << "both controls and this test";
    UiTabardRelease(shared);
    EXPECT_EQ(2u, UiTabardGetRefCount(shared));

    // Painted once per record, at half resolution unless asked for full.
    const unsigned      before   = GrTextureGetCount();
    const CGrMaterial * material = MaterialOf(Picture(a));
    ASSERT_TRUE(material);
    const unsigned painted = GrTextureGetCount();
    EXPECT_GT(painted, before);
    EXPECT_EQ(material, MaterialOf(Picture(b)));
    EXPECT_EQ(painted, GrTextureGetCount()) << "b shows a's picture";
    EXPECT_NE(material, MaterialOf(Picture(full)));
    EXPECT_NE(material, MaterialOf(Picture(overlay)));
    EXPECT_NE(MaterialOf(Picture(full)), MaterialOf(Picture(overlay)));
    EXPECT_EQ(TabardDims(1), PictureDims(material));
    EXPECT_EQ(TabardDims(0), PictureDims(MaterialOf(Picture(full))));
    EXPECT_EQ(TabardDims(1), PictureDims(MaterialOf(Picture(overlay))));

    // The overlay is the second texture of its material.
    const CGrMaterial * withOverlay = MaterialOf(Picture(overlay));
    ASSERT_EQ(2u, withOverlay->m_textureSet->Count());
    EXPECT_EQ(1u, material->m_textureSet->Count());
    const GrTextureData * data = IGrTextureGetData(withOverlay->m_textureSet->m_textures[1]);
    ASSERT_TRUE(data && data->m_file);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 107270);
    EXPECT_STREQ(path, data->m_file->Name());

    FrameDestroy(b);
    EXPECT_EQ(3u, UiTabardRecordCount());
    FrameDestroy(a);
    EXPECT_EQ(2u, UiTabardRecordCount());
}

TEST_F(UiTabardTest, TheSamePictureAgainKeepsRecordAndMaterial) {
    const FrameId       tabard   = Tabard({ 0, TABARD_CAPE_A });
    const CGrMaterial * material = MaterialOf(Picture(tabard));
    ASSERT_TRUE(material);
    const unsigned textures = GrTextureGetCount();
    const UiTabardRequest same = { 0, TABARD_CAPE_A };
    FrameSendMsg(tabard, UI_TABARD_MSG_SET, (void *) &same, nullptr);
    EXPECT_EQ(1u, UiTabardRecordCount());
    EXPECT_EQ(material, MaterialOf(Picture(tabard)));
    EXPECT_EQ(textures, GrTextureGetCount()) << "nothing painted again";

    const UiTabardRequest other = { 0, TABARD_CAPE_B };
    FrameSendMsg(tabard, UI_TABARD_MSG_SET, (void *) &other, nullptr);
    EXPECT_EQ(1u, UiTabardRecordCount()) << "the old picture went";
    EXPECT_EQ(textures, GrTextureGetCount()) << "the new picture is painted at the next draw";
    EXPECT_TRUE(MaterialOf(Picture(tabard)));
    EXPECT_EQ(textures, GrTextureGetCount()) << "the new picture in place of the old";
}

TEST_F(UiTabardTest, ATeamColourWithoutCapeIsKeyedAndPaintedByTheColourAlone) {
    const FrameId tabard = Tabard({ 7, nullptr });
    const unsigned id    = UiTabardAcquire(Key(7, nullptr, UI_TABARD_KEY_NO_CAPE));
    EXPECT_EQ(1u, UiTabardRecordCount()) << "the control's key: colour 7, flag 1, the rest zero";
    EXPECT_EQ(UI_TABARD_KEY_NO_CAPE, UiTabardGetKey(id).flags);
    UiTabardRelease(id);
    const CGrMaterial * material = MaterialOf(Picture(tabard));
    ASSERT_TRUE(material);
    EXPECT_EQ(TabardDims(1), PictureDims(material));
}

TEST_F(UiTabardTest, AReleasedIdIsTheNextNewRecordsAndUnknownIdsAssert) {
    const unsigned a = UiTabardAcquire(Key(1, nullptr, UI_TABARD_KEY_NO_CAPE));
    const unsigned b = UiTabardAcquire(Key(2, nullptr, UI_TABARD_KEY_NO_CAPE));
    const unsigned c = UiTabardAcquire(Key(3, nullptr, UI_TABARD_KEY_NO_CAPE));
    EXPECT_EQ((std::vector<unsigned>{ 1, 2, 3 }), (std::vector<unsigned>{ a, b, c })) << "0 means no tabard";
    UiTabardRelease(c);
    UiTabardRelease(b);
    EXPECT_EQ(b, UiTabardAcquire(Key(4, nullptr, UI_TABARD_KEY_NO_CAPE))) << "most recently released first";
    EXPECT_EQ(c, UiTabardAcquire(Key(5, nullptr, UI_TABARD_KEY_NO_CAPE)));
    EXPECT_ASSERT(UiTabardRelease(c + 1), "m_idMgr.Validate(tabardId)");
    EXPECT_ASSERT(UiTabardRelease(0), "m_idMgr.Validate(tabardId)");
    for (unsigned id : { a, b, c })
        UiTabardRelease(id);
    EXPECT_ASSERT(UiTabardRelease(a), "m_idMgr.Validate(tabardId)");

    // A destroyed control's id goes to the next control with a new picture.
    Tabard({ 0, TABARD_CAPE_A });
    const FrameId  gone = Tabard({ 0, TABARD_CAPE_B });
    const unsigned id   = UiTabardAcquire(Key(0, TABARD_CAPE_B, 0));
    UiTabardRelease(id);
    FrameDestroy(gone);
    Tabard({ 3, nullptr });
    const unsigned reused = UiTabardAcquire(Key(3, nullptr, UI_TABARD_KEY_NO_CAPE));
    EXPECT_EQ(id, reused);
    UiTabardRelease(reused);
}

TEST_F(UiTabardTest, ThePictureFillsTheLargestCentredHalfWidthRectTurned) {
    struct Case {
        MathVec2    size;
        std::string rect;
    };
    const Case cases[] = {
        { { 100, 100 }, "25 0 75 100" },
        { { 40, 200 }, "0 60 40 140" },
        { { 50, 100 }, "0 0 50 100" },
    };
    for (const Case & c : cases) {
        const FrameId tabard = Tabard({ 0, TABARD_CAPE_A }, 0, c.size);
        HGrModel      model  = Picture(tabard);
        ASSERT_TRUE(model);
        EXPECT_EQ(c.rect, Text(Bounds(model))) << c.size.x << " x " << c.size.y;
        unsigned         count    = 0;
        const GrMatrix * matrices = nullptr;
        GrModelGetTextureTransforms(GrModelFromHandle(model), &count, &matrices);
        ASSERT_EQ(1u, count);
        const float * m = (const float *) &matrices[0];
        EXPECT_EQ((std::vector<float>{ 0, -1, 0, 1, 0, 0, 0, 0, 1 }),
                  (std::vector<float>{ m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10] }));
        FrameDestroy(tabard);
    }
    const FrameId empty = Control("E", UiTabardFrameProc, 0, { 10, 10 }, { 64, 128 });
    EXPECT_FALSE(Picture(empty)) << "no request, no picture";
}

TEST_F(UiTabardTest, ItMeasuresAtMost64By128AlwaysOneToTwo) {
    const FrameId tabard = Tabard({ 0, TABARD_CAPE_A });
    struct Case {
        MathVec2 available;
        MathVec2 answer;
    };
    const Case cases[] = {
        { { 200, 50 }, { 25, 50 } },
        { { 30, 300 }, { 30, 60 } },
        { { 500, 500 }, { 64, 128 } },
    };
    for (const Case & c : cases) {
        const MathVec2 answer = FrameMeasure(tabard, c.available);
        EXPECT_EQ(Text(c.answer), Text(answer)) << Text(c.available);
    }
}

} // namespace

namespace {

// The own guild's cape, which the guild client learns from the server.
class UiTabardGuild : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        UiTabardRegistryReset();
    }
    void TearDown () override {
        FrameDestroyChildren(m_root);
        EXPECT_EQ(0u, UiTabardRecordCount());
        GameStateTest::TearDown();
    }
};

TEST_F(UiTabardGuild, AGuildResetShowsTheOwnCapeOnceItIsKnown) {
    const FrameId tabard = FrameCreate(m_root, UI_TABARD_STYLE_OWN_GUILD, 0, UiTabardFrameProc, nullptr, nullptr);
    EXPECT_EQ(0u, UiTabardRecordCount()) << "no guild yet";
    FrameBroadcastMsg(UI_MSG_GUILD_RESET, nullptr, nullptr);
    EXPECT_EQ(0u, UiTabardRecordCount()) << "a reset without a cape leaves the picture alone";

    uint8_t guid[16] = {};
    ASSERT_TRUE(Receive({ 287, 3, (uintptr_t) guid, (uintptr_t) L"Guild", (uintptr_t) L"TAG", 50, 1, 2, 3, 4, 5, 6,
                          7, 1, 10, 0 }));
    ASSERT_TRUE(Receive({ 279, 3, (uintptr_t) guid, 5 }));
    FrameBroadcastMsg(UI_MSG_GUILD_RESET, nullptr, nullptr);
    ASSERT_EQ(1u, UiTabardRecordCount());
    const UiTabardKey key = UiTabardGetKey(1);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 1, 2, 3, 4, 5, 6, 7 }),
              (std::vector<uint32_t>{ key.teamColorId, key.flags, key.tabard[0], key.tabard[1], key.tabard[2],
                                      key.tabard[3], key.tabard[4], key.tabard[5], key.tabard[6] }));

    // A control made now takes the known cape at once, and shares the record.
    FrameCreate(m_root, UI_TABARD_STYLE_OWN_GUILD, 1, UiTabardFrameProc, nullptr, nullptr);
    EXPECT_EQ(2u, UiTabardGetRefCount(1));
    FrameDestroy(tabard);
    EXPECT_EQ(1u, UiTabardGetRefCount(1));
}

} // namespace
