// The icon caches: recency, keys, emptying and failed loads; and skill icons
// composed into image-list images, read back layer by layer from the
// textures the image list writes (synthetic art whose cells differ by colour).

#include "client/ui/uiiconlocal.h"

#include "client/item/itcli_local.h"
#include "client/ui/tests/uiarttest.h"
#include "client/ui/tests/uitest.h"
#include "engine/gr/fnt/tests/fnttest.h"
#include "testing/testlog.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr uint32_t ICON_TEST_OVERLAYS    = 104946;
constexpr uint32_t ICON_TEST_PLACEHOLDER = 122685;
constexpr unsigned ICON_TEST_SKILL       = 12;   // icon file 300012
constexpr unsigned ICON_TEST_ELITE       = 9;    // icon file 300009
constexpr unsigned ICON_TEST_FILLER      = 181;  // 181 on have icon files

// Items 1 to ICON_TEST_ITEMS show model files of no picture at
// ICON_TEST_ITEM_FILES + id: each load logs the missing picture by that id.
constexpr unsigned ICON_TEST_ITEMS      = 160;
constexpr uint32_t ICON_TEST_ITEM_FILES = 0x1000;

class UiIcon : public UiFixture {
protected:
    static void SetUpTestSuite () { s_archive = UiTestOpenArtArchive("uiicon", UiTestIconArt()); }
    static void TearDownTestSuite () {
        HandleCloseSafe(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        UiFixture::SetUp();
        InItemClient([] {
            for (unsigned id = 1; id <= ICON_TEST_ITEMS; ++id)
                ItItemApplyGeneral(ItItemCreate(id), ICON_TEST_ITEM_FILES + id, 0, 0, 0, 0, 0, 0, 0);
        });
    }
    void TearDown () override {
        UiIconDestroyAll();
        UiIconSetLoadFault(false);
        UiFixture::TearDown();
    }

    // The item client lives in the context's properties.
    template <class Call>
    void InItemClient (Call call) {
        PropContextSet(m_context->prop);
        call();
        PropContextSet(nullptr);
    }
    HGrTexture GetItem (unsigned id) {
        HGrTexture texture = nullptr;
        InItemClient([&] { texture = UiIconGetItem(id); });
        return texture;
    }
    // Asks the item cache for each id in turn, closing the handles.
    void GetItems (unsigned first, unsigned count) {
        for (unsigned id = first; id < first + count; ++id)
            HandleCloseSafe(GetItem(id));
    }
    // Pictures loaded since the last call, of one file or (0) of any.
    unsigned Loads (uint32_t fileId = 0) {
        wchar_t text[64] = L"missing ui texture";
        if (fileId)
            swprintf(text, 64, L"(fileId = 0x%x) missing ui texture", fileId);
        return m_loads.Count(text);
    }
    static uint32_t ItemFile (unsigned id) { return ICON_TEST_ITEM_FILES + id; }

    // The image's texture layers after the writes have run: {format, texels}.
    struct Layer {
        int                   format;
        std::vector<uint32_t> texels;
        Coord2u               dims;
        uint32_t At (unsigned x, unsigned y) const { return texels[y * dims.x + x]; }
    };
    // Steps until done() holds: files load on another thread, and the writes
    // that wait for them run at the end of a frame.
    void UiTestSettle (const std::function<bool ()> & done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }
    std::vector<Layer> Layers (HFrameImageList list, unsigned index) {
        MathVec2     texDims, texPos;
        HGrMaterial  material = FrameImageListGetImage(list, index, &texDims, &texPos);
        const auto & set      = *GrMaterialFromHandle(material)->m_textureSet;
        UiTestSettle([&] {
            for (unsigned i = 0; i < set.Count(); ++i)
                if (!IGrTextureGetData(set.m_textures[i])->IsReady())
                    return false;
            return true;
        });
        std::vector<Layer> layers;
        for (unsigned i = 0; i < set.Count(); ++i) {
            Layer layer;
            layer.texels = UiTestTexels(set.m_textures[i], &layer.dims, &layer.format);
            layers.push_back(layer);
        }
        HandleClose(material);
        return layers;
    }

    CTestLogLines m_loads;

    static inline HArchive s_archive = nullptr;
};

TEST_F(UiIcon, TheItemCacheFreesTheLeastRecentlyUsed) {
    GetItems(1, 55);
    EXPECT_EQ(55u, Loads());
    EXPECT_EQ(54u, UiIconItemCache().Count());
    GetItems(1, 1);
    EXPECT_EQ(1u, Loads(ItemFile(1))) << "item 1 was freed and loads afresh";
    GetItems(3, 1);
    EXPECT_EQ(0u, Loads()) << "item 3 is still cached";
    GetItems(2, 1);
    EXPECT_EQ(1u, Loads(ItemFile(2))) << "reloading item 1 freed item 2";
    EXPECT_EQ(54u, UiIconItemCache().Count());
}

TEST_F(UiIcon, ARetouchedEntrySurvivesTheNext53Loads) {
    for (unsigned loads : { 53u, 54u }) {
        GetItems(1, 54);
        GetItems(1, 1);
        GetItems(100, loads);
        Loads();
        GetItems(1, 1);
        EXPECT_EQ(loads == 54 ? 1u : 0u, Loads(ItemFile(1))) << loads;
        UiIconDestroyAll();
    }
}

TEST_F(UiIcon, TheGettersHandOutHandlesOfTheirOwn) {
    HGrTexture first  = GetItem(7);
    HGrTexture second = GetItem(7);
    ASSERT_TRUE(first);
    EXPECT_NE(first, second);
    HandleClose(first);
    HandleClose(second);
    HGrTexture again = GetItem(7);
    EXPECT_TRUE(again) << "the cache's own reference survives the callers' closes";
    EXPECT_EQ(1u, Loads(ItemFile(7)));
    HandleClose(again);
}

TEST_F(UiIcon, PvpItemKeysJoinIndexAndVariant) {
    HandleClose(UiIconGetPvpItem(2, 5));
    EXPECT_EQ(1u, Loads(1000));
    HandleClose(UiIconGetPvpItem(1, 345));
    EXPECT_EQ(0u, Loads()) << "key 685 is cached already";
    EXPECT_EQ(1u, UiIconPvpItemCache().Count());
    HandleClose(UiIconGetPvpItem(2, 6));
    EXPECT_EQ(1u, Loads(1000)) << "another variant of the same record";
    HandleClose(UiIconGetPvpUnlock(4));
    EXPECT_EQ(1u, Loads(19872));
}

TEST_F(UiIcon, DropAndInvalidateFreeTheEntryAndInvalidateAlwaysBroadcasts) {
    FrameId                  window = Control("W", FrameTestProc, 0, { 0, 0 }, { 10, 10 });
    std::vector<uintptr_t>   told;
    auto                     inner = log.handler;
    log.handler = [&](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        if (hdr.msgId == UI_MSG_ICON_INVALIDATED)
            told.push_back((uintptr_t) msg);
        return inner(hdr, msg, reply, result);
    };
    FrameRegisterMsg(window, UI_MSG_ICON_INVALIDATED);
    GetItems(5, 2);
    UiIconDrop(5);
    EXPECT_EQ(1u, UiIconItemCache().Count());
    EXPECT_TRUE(told.empty()) << "a drop tells nobody";
    UiIconInvalidate(6);
    UiIconInvalidate(77);
    EXPECT_EQ(0u, UiIconItemCache().Count());
    EXPECT_EQ((std::vector<uintptr_t>{ 6, 77 }), told) << "77 was never cached";
}

TEST_F(UiIcon, DestroyAllEmptiesEveryCacheWhichFillsToItsCapacityAgain) {
    auto fill = [this] {
        GetItems(1, 60);
        for (unsigned i = 1; i <= 60; ++i) {
            HandleClose(UiIconGetPvpItem(i, 0));
            HandleClose(UiIconGetPvpUnlock(i));
        }
        for (unsigned i = 0; i < 70; ++i)
            UiIconSkillCache().Get(ICON_TEST_FILLER + i);
    };
    UiIconCache * caches[]  = { &UiIconItemCache(), &UiIconPvpItemCache(), &UiIconPvpUnlockCache(),
                                &UiIconSkillCache() };
    const unsigned capacity[] = { 54, 54, 54, 64 };
    fill();
    UiIconDestroyAll();
    for (UiIconCache * cache : caches)
        EXPECT_EQ(0u, cache->Count());
    fill();
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(capacity[i], caches[i]->Count()) << i;
        EXPECT_EQ(capacity[i], caches[i]->Capacity()) << i;
    }
}

TEST_F(UiIcon, AKeyOfZeroIsAContractViolation) {
    EXPECT_ASSERT(UiIconGetItem(0), "itemId");
    EXPECT_ASSERT(UiIconGetPvpItem(0, 1), "pvpIndex");
    EXPECT_ASSERT(UiIconGetPvpUnlock(0), "unlockIndex");
    EXPECT_ASSERT(UiIconSkillCache().Get(0), "id");
    EXPECT_ASSERT(UiIconPvpItemCache().Get(0, 3), "id");
}

// Mended: a failed load used to be cached as null for good.
TEST_F(UiIcon, AFailedLoadIsNotKeptAndLogsOnce) {
    fnttest::LogCapture capture;
    UiIconSetLoadFault(true);
    EXPECT_FALSE(GetItem(9));
    EXPECT_FALSE(GetItem(9));
    EXPECT_EQ(0u, UiIconItemCache().Count());
    UiIconSetLoadFault(false);
    HGrTexture icon = GetItem(9);
    EXPECT_TRUE(icon) << "the next lookup loads again";
    HandleClose(icon);
    EXPECT_EQ(1u, UiIconItemCache().Count());
    unsigned logged = 0;
    for (const std::wstring & line : capture.Lines())
        logged += line.find(L"item icon 9 did not load") != std::wstring::npos;
    EXPECT_EQ(1u, logged);
    EXPECT_FALSE(UiIconSkillCache().Get(2)) << "a skill without an icon file has no texture";
    EXPECT_EQ(0u, UiIconSkillCache().Count());
}

TEST_F(UiIcon, InitialisingTwiceAsserts) {
    UiIconInitSkillOverlays();
    EXPECT_ASSERT(UiIconInitSkillOverlays(), "!s_overlaysSkills");
}

TEST_F(UiIcon, SkillIconsTakeTheirDecorations) {
    struct Case {
        unsigned skill;
        uint32_t flags;
        uint32_t icon;      // file of layer 0 at image (0, 0), or 0 when it stays empty
        Coord2u  iconAt;    // where in that file
        unsigned cell;      // of the decorations, in layer 1
    };
    const Case cases[] = {
        { 0, 0, 0, {}, 1 },
        { ICON_TEST_SKILL, 0, 300012, { 4, 4 }, 0 },
        { ICON_TEST_ELITE, 0, 300009, { 4, 4 }, 2 },
        { ICON_TEST_SKILL, UI_ICON_SKILL_MARK_B, 300012, { 4, 4 }, 4 },
        { ICON_TEST_SKILL, UI_ICON_SKILL_MARK_A | UI_ICON_SKILL_MARK_B, 300012, { 4, 4 }, 3 },
        { ICON_TEST_SKILL, UI_ICON_SKILL_PLACEHOLDER, ICON_TEST_PLACEHOLDER, { 0, 0 }, 0 },
        { 0, UI_ICON_SKILL_MARK_A, 0, {}, 3 },
    };
    UiIconInitSkillOverlays();
    for (const Case & c : cases) {
        HFrameImageList list = UiIconCreateSkillImage(1, 1);
        UiIconDrawSkill(list, 0, c.skill, c.flags);
        const std::vector<Layer> layers = Layers(list, 0);
        ASSERT_EQ(c.icon ? 2u : 1u, layers.size()) << c.skill << " " << c.flags;
        const Layer & decoration = layers.back();
        EXPECT_EQ(GR_FORMAT_ARGB_8888, decoration.format);
        EXPECT_EQ(UiTestCellColor(ICON_TEST_OVERLAYS, c.cell), decoration.At(1, 1)) << c.skill << " " << c.flags;
        EXPECT_EQ(UiTestCellColor(ICON_TEST_OVERLAYS, c.cell), decoration.At(54, 54)) << c.skill << " " << c.flags;
        if (c.icon) {
            const Layer & icon = layers.front();
            EXPECT_EQ(GR_FORMAT_DXT1, icon.format);
            // The icon's own corner lies at (4, 4) of its file; DXT1 keeps 5-6-5 bits.
            EXPECT_TRUE(UiTestNear(UiTestCellColor(c.icon, 0), icon.At(2, 2)))
                << c.skill << " " << c.flags << std::hex << " " << icon.At(2, 2);
        }
        HandleClose(list);
    }
    EXPECT_EQ(2u, UiIconSkillCache().Count()) << "skills 12 and 9";
}

TEST_F(UiIcon, TheGreyedLookDrainsTheColour) {
    UiIconInitSkillOverlays();
    HFrameImageList plain  = UiIconCreateSkillImage(1, 1);
    HFrameImageList greyed = UiIconCreateSkillImage(1, 1);
    UiIconDrawSkill(plain, 0, ICON_TEST_SKILL, 0);
    UiIconDrawSkill(greyed, 0, ICON_TEST_SKILL, UI_ICON_SKILL_GREYED);
    auto spread = [](uint32_t c) {
        const int r = c >> 16 & 0xff, g = c >> 8 & 0xff, b = c & 0xff;
        return std::max({ r, g, b }) - std::min({ r, g, b });
    };
    const uint32_t before = Layers(plain, 0).back().At(1, 1);
    const uint32_t after  = Layers(greyed, 0).front().At(1, 1);
    EXPECT_EQ(UiTestCellColor(ICON_TEST_OVERLAYS, 0), before);
    EXPECT_GT(spread(before), 0);
    EXPECT_LT(spread(after), spread(before) / 2 + 8) << std::hex << before << " " << after;
    HandleClose(plain);
    HandleClose(greyed);
}

TEST_F(UiIcon, AFileIconLiesUnderTheSkillFrame) {
    UiIconInitSkillOverlays();
    HFrameImageList list = UiIconCreateSkillImage(2, 0);
    wchar_t         path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, ICON_TEST_PLACEHOLDER);
    UiIconDrawFile(list, 1, path);
    const std::vector<Layer> layers = Layers(list, 1);
    ASSERT_EQ(2u, layers.size());
    EXPECT_EQ(UiTestCellColor(ICON_TEST_OVERLAYS, 0), layers[1].At(1, 1));
    EXPECT_ASSERT(UiIconDrawFile(list, 0, L""), "filename && filename[0]");
    HandleClose(list);
}

} // namespace
