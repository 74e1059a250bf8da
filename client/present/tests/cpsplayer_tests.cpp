// Player composites: the height scale, the search for assets with its
// substitution, appearance changes, costume visibility, paired head and hair
// items, and the summary of the equipment.

#include "client/present/cpsplayer.h"

#include "client/const/constchar.h"
#include "client/const/constcolor.h"
#include "client/const/constcomposite.h"
#include "engine/gr/tests/grtextest.h"
#include "engine/model/tests/mdltest.h"
#include "testing/cpsdatatest.h"

#include <algorithm>
#include <map>

namespace {

constexpr unsigned CPS_TEST_PROFESSION = 4;
constexpr uint32_t CPS_TEST_SKELETON   = 900;

std::map<unsigned, CpsItemData> s_playerItems;

bool CpsPlayerTestItem (unsigned itemId, CpsItemData * out) {
    auto found = s_playerItems.find(itemId);
    *out       = found == s_playerItems.end() ? CpsItemData{} : found->second;
    return found != s_playerItems.end();
}

int32_t CpsPlayerTestConfig (const char[], int32_t defaultValue) {
    return defaultValue;
}

unsigned CpsPlayerTestMap () {
    return 2;
}

bool CpsPlayerTestMonster (unsigned, unsigned, CpsMonsterInfo * out) {
    *out = {};
    return false;
}

uint32_t CpsPlayerTestComposites (unsigned, unsigned *) {
    return 0;
}

// The tests' own layout: a nibble a slot.
uint32_t CpsPlayerTestSlot (unsigned slot, uint32_t appearance) {
    return (appearance >> (4 * slot)) & 0xf;
}

uint32_t CpsTestAppearance (unsigned race, unsigned sex, unsigned profession, int height = 0) {
    return race << (4 * CPS_APPEARANCE_RACE) | sex << (4 * CPS_APPEARANCE_SEX)
           | profession << (4 * CPS_APPEARANCE_PROFESSION) | ((unsigned) height & 0xf) << (4 * CPS_APPEARANCE_HEIGHT);
}

constexpr CpsHost CPS_PLAYER_TEST_HOST = { CpsPlayerTestItem,    CpsPlayerTestConfig,     CpsPlayerTestMap,
                                           CpsPlayerTestMonster, CpsPlayerTestComposites, CpsPlayerTestSlot };

class CpsPlayerTest : public GrTexTest {
protected:
    void SetUp () override {
        GrTexTest::SetUp();
        CpsSetHost(&CPS_PLAYER_TEST_HOST);
        s_playerItems.clear();
        WriteArchiveFile(CPS_TEST_SKELETON,
                         MdlPack("texture skin.dds\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\nskeleton\n"
                                 "bone\nsequence id=1 start=0 end=1000\n"));
    }
    void TearDown () override {
        HandleCloseSafe(m_handle);
        CpsDestroy();
        CpsTestDataFile::Unload();
        CpsSetHost(nullptr);
        GrTexTest::TearDown();
    }

    static void AddAssets (CpsTestDataFile & file, unsigned race, bool onlySex1 = false) {
        file.AddPlayerAssets(race, CPS_TEST_PROFESSION, CPS_TEST_SKELETON, onlySex1);
    }
    void Load (const CpsTestDataFile & file) {
        const std::vector<uint8_t> bytes = file.Bytes();
        ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
    }
    CICompositePlayer * Create (uint32_t appearance) {
        CICompositePlayer * player = new CICompositePlayer(0, 0, appearance, { 0, 0, 0 }, nullptr, nullptr);
        m_handle                   = CpsCreateHandle(player, "HCompositePlayer");
        return player;
    }
    // An item composite record of the profession whose class maps to the
    // component; 0 when no class does.
    static uint16_t AddItemRecord (CpsTestDataFile & file, unsigned component) {
        for (unsigned itemClass = CPS_RECORD_ITEM_CLASS_MIN; itemClass < COMPOSITE_TYPES; ++itemClass) {
            if (ConstCompositeGetComponent(itemClass) == component)
                return file.AddRecord(itemClass << CPS_RECORD_CLASS_SHIFT | CPS_TEST_PROFESSION << 18 | 0x21,
                                      { 2000 + component, 2000 + component });
        }
        return 0;
    }

    void * m_handle = nullptr;
};

TEST_F(CpsPlayerTest, HeightScalesSpanTheProfessionsRangeLowerForSex1) {
    const struct {
        unsigned sex;
        int      height;
        float    scale;
    } cases[] = { { 1, -8, 0.89f }, { 1, 7, 1.05f }, { 0, -8, 0.95f }, { 0, 7, 1.11f }, { 0, 0, 0.95f + 8 * 0.16f / 15 } };
    for (const auto & c : cases) {
        EXPECT_NEAR(CpsPlayerHeightScale(CpsTestAppearance(0, c.sex, 4, c.height), c.sex, 4), c.scale, 1e-5f)
            << c.sex << " " << c.height;
    }
}

TEST_F(CpsPlayerTest, ARaceWithoutAssetsFallsBackToTheNextRaceThenTheOtherSex) {
    CpsTestDataFile file(3);
    AddAssets(file, 2, true);
    Load(file);
    CICompositePlayer * player = nullptr;
    LogCapture log;
    player = Create(CpsTestAppearance(0, 0, CPS_TEST_PROFESSION));
    EXPECT_EQ(player->m_race, 2u);
    EXPECT_EQ(player->m_sex, 1u);
    EXPECT_EQ(player->m_profession, CPS_TEST_PROFESSION);
    const std::vector<std::wstring> lines = log.Lines();
    const std::vector<std::wstring> composite = [&] {
        std::vector<std::wstring> kept;
        for (const std::wstring & line : lines)
            if (line.find(L"Composite: ") != std::wstring::npos)
                kept.push_back(line);
        return kept;
    }();
    EXPECT_EQ(composite, (std::vector<std::wstring>{ L"1 Composite: Missing skeleton [race 0, sex 0, profession 4]",
                                                     L"1 Composite: Substituting [race 2, sex 1, profession 4]",
                                                     L"2 Composite: appearance choice 0 has no list",
                                                     L"2 Composite: appearance choice 0 has no list" }))
        << "only the first try says what is missing; the face and hair choices name race 0, which has none";
    EXPECT_EQ(player->m_componentBase[0].GetId(), 0u);
    EXPECT_EQ(player->m_componentBase[2].GetId(), 0u);
    EXPECT_NE(player->m_componentBase[3].GetId(), 0u) << "the body parts of the race found";
}

TEST_F(CpsPlayerTest, WithoutAnyAssetsTheBodyIsAPlaceholderThatTakesItemsAndAppearances) {
    CpsTestDataFile file(3);
    const uint16_t  item = AddItemRecord(file, 2);  // an item composite but no player lists
    ASSERT_NE(item, 0u);
    Load(file);
    LogCapture          log;
    float               scale  = 0;
    HModel              model  = nullptr;
    CICompositePlayer * player = new CICompositePlayer(0, 0, CpsTestAppearance(0, 1, CPS_TEST_PROFESSION, 7),
                                                       { 0, 0, 0 }, &model, &scale);
    m_handle                   = CpsCreateHandle(player, "HCompositePlayer");
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(scale, 1.05f);
    EXPECT_FLOAT_EQ(ModelGetScale(model), 1.05f);
    EXPECT_EQ(player->m_sex, 1u);
    player->SetItem(item, 0, CPS_ITEM_FLAG_COMPOSITE, 0);
    EXPECT_EQ(player->m_componentItem[2].GetId(), item);
    float applied = 0;
    EXPECT_TRUE(player->ApplyAppearance(CpsTestAppearance(0, 1, CPS_TEST_PROFESSION, -8), &applied));
    EXPECT_FALSE(player->ApplyAppearance(CpsTestAppearance(1, 1, CPS_TEST_PROFESSION), &applied));
    CpsUpdate();
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"1 Composite: Missing skeleton [race 0, sex 1, profession 4]");
    EXPECT_EQ(lines[1], L"2 Composite: Failed to find any composite assets");
    HandleClose(model);
}

TEST_F(CpsPlayerTest, AHairColourChangeRepaintsFaceAndHairWithoutGeometry) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    Load(file);
    const uint32_t      appearance = CpsTestAppearance(0, 0, CPS_TEST_PROFESSION);
    CICompositePlayer * player     = Create(appearance);
    CpsUpdate();
    EXPECT_EQ(player->m_textureDirty, 0u);

    float scale = 0;
    ASSERT_TRUE(player->ApplyAppearance(appearance | 1u << (4 * CPS_APPEARANCE_HAIR_COLOR), &scale));
    EXPECT_EQ(player->m_textureDirty, 0x5u);
    EXPECT_EQ(player->m_geometryDirty, 0u);
    EXPECT_FLOAT_EQ(scale, CpsPlayerHeightScale(appearance, 0, CPS_TEST_PROFESSION));
    CpsUpdate();

    ASSERT_TRUE(player->ApplyAppearance(appearance | 2u << (4 * CPS_APPEARANCE_HEIGHT), &scale));
    EXPECT_FLOAT_EQ(ModelGetScale(player->m_model), scale);
    EXPECT_GT(scale, CpsPlayerHeightScale(appearance, 0, CPS_TEST_PROFESSION));
    for (unsigned slot : { CPS_APPEARANCE_PROFESSION, CPS_APPEARANCE_RACE, CPS_APPEARANCE_SEX })
        EXPECT_FALSE(player->ApplyAppearance(appearance ^ 1u << (4 * slot), nullptr)) << "a new body: " << slot;
}

TEST_F(CpsPlayerTest, CostumeHeadsHideTheFaceUntilRemovedUnlessTheCostumeBodyIsWorn) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    while (file.AddRecord(0) < 2801) {}
    Load(file);
    s_playerItems[95] = { 2795, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[01] = { 2801, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    CICompositePlayer * player = Create(CpsTestAppearance(0, 0, CPS_TEST_PROFESSION));
    auto shown = [&] { return (player->m_showBase & 0x7) | (player->m_showItem & 0x7) << 4; };

    player->SetSlotItem(8, 95, 0);
    EXPECT_EQ(shown(), 0x66) << "face hidden, base and item";
    player->SetSlotItem(8, 0, 0);
    EXPECT_EQ(shown(), 0x77);

    player->SetSlotItem(7, 01, 0);
    EXPECT_EQ(shown(), 0x00) << "the costume body hides face, head piece and hair";
    player->SetSlotItem(8, 95, 0);
    player->SetSlotItem(8, 0, 0);
    EXPECT_EQ(shown(), 0x00) << "still under the costume body";
    player->SetSlotItem(7, 0, 0);
    EXPECT_EQ(shown(), 0x77);
}

TEST_F(CpsPlayerTest, RemovingTheHairItemRemovesTheHeadPieceAndTheSummaryReadsTheArmour) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    const uint16_t head = AddItemRecord(file, 1), hair = AddItemRecord(file, 2), body = AddItemRecord(file, 3);
    ASSERT_TRUE(head && hair && body);
    Load(file);
    s_playerItems[1] = { head, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[2] = { hair, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[3] = { body, 0, 0, 7, 0, CPS_ITEM_FLAG_COMPOSITE };
    CICompositePlayer * player = Create(CpsTestAppearance(0, 0, CPS_TEST_PROFESSION));
    player->SetSlotItem(4, 1, 0);
    player->SetSlotItem(0, 2, 0);
    player->SetSlotItem(2, 3, 9);
    EXPECT_EQ(player->m_componentItem[1].GetId(), head);
    EXPECT_EQ(player->m_componentItem[2].GetId(), hair);

    CpsSummary summary;
    player->GetSummary(&summary);
    EXPECT_EQ(summary.count, 2u);
    EXPECT_EQ((std::vector<uint32_t>{ summary.composites[0], summary.composites[1] }),
              (std::vector<uint32_t>{ head, body })) << "slot 4 before slot 2";
    EXPECT_EQ(summary.dyeBytes[0], 0u) << "no mixed dye";
    EXPECT_EQ(summary.dyes[1], 9u);
    EXPECT_EQ(summary.dyeBytes[1], 43u) << "a mixed dye without a byte";

    player->SetSlotItem(0, 0, 0);
    EXPECT_EQ(player->m_componentItem[2].GetId(), 0u);
    EXPECT_EQ(player->m_componentItem[1].GetId(), 0u) << "the head piece goes with the hair";
    CpsUpdate();
}

} // namespace

namespace {

TEST_F(CpsPlayerTest, ItemGeometryIsTheSharedFileElseTheControlledPlayersSex) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    constexpr uint32_t ITEM = CPS_RECORD_ITEM_CLASS_MIN << CPS_RECORD_CLASS_SHIFT;
    const uint16_t     shared = file.AddRecord(ITEM | 0x421, { 31, 35, 40 });
    const uint16_t     bySex  = file.AddRecord(ITEM | 0x21, { 31, 35 });
    const uint16_t     none   = file.AddRecord(ITEM | 0x2, { 32 });
    const uint16_t     body   = file.AddRecord(0x1, { 33 });
    Load(file);
    CICompositePlayer * player = Create(CpsTestAppearance(0, 1, CPS_TEST_PROFESSION));
    LogCapture          log;
    EXPECT_EQ(CpsGetItemGeometry(bySex), 31u) << "sex 0 without a controlled player";
    CpsSetControlled(player);
    EXPECT_EQ(CpsGetItemGeometry(shared), 40u);
    EXPECT_EQ(CpsGetItemGeometry(bySex), 35u) << "the controlled player's sex";
    EXPECT_EQ(CpsGetItemGeometry(none), 0u);
    EXPECT_EQ(CpsGetItemGeometry(body), 0u);
    CpsSetControlled(nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::wstring>{
                  L"2 CICompositePlayer::GetCompositeGeometry(): Composite id " + std::to_wstring(none)
                      + L" does not have a geometry file.",
                  L"2 CICompositePlayer::GetCompositeGeometry(): Composite id " + std::to_wstring(body)
                      + L" is not an item." }));
}

} // namespace

namespace {

TEST_F(CpsPlayerTest, ItemModelsTakeTheSharedFileElseASkeletonOfTheItemsProfession) {
    CpsTestDataFile file(3);
    constexpr uint32_t ITEM   = CPS_RECORD_ITEM_CLASS_MIN << CPS_RECORD_CLASS_SHIFT | CPS_TEST_PROFESSION << 18;
    const unsigned     chapter = ConstCharGetProfessionChapter(CPS_TEST_PROFESSION);
    const unsigned     race    = chapter ? chapter - 1 : 0;
    file.SetList(race, CPS_TEST_PROFESSION, 1, { file.AddRecord(0x20, { CPS_TEST_SKELETON }) });
    const uint16_t shared = file.AddRecord(ITEM | 0x400, { CPS_TEST_SKELETON });
    const uint16_t sex1   = file.AddRecord(ITEM | 0x20, { 35 });
    const uint16_t none   = file.AddRecord(ITEM | 0x2, { 36 });
    Load(file);
    s_playerItems[1] = { shared, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[2] = { sex1, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[3] = { none, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    s_playerItems[4] = { 1, 0, 0, 0, 0, 0 };

    HModel model = CpsCreateItemModel(1, { 0, 0, 0 });
    EXPECT_TRUE(ModelIsLoaded(model)) << "the shared geometry file itself";
    HandleClose(model);

    model = CpsCreateItemModel(2, { 0, 0, 0 });
    HGrTexture skin = nullptr, second = nullptr;
    ModelGetTexture(model, CPS_BLIT_SKIN, &skin, nullptr);
    ModelGetTexture(model, CPS_BLIT_SECOND, &second, nullptr);
    EXPECT_FALSE(skin) << "an item body has only the second blit texture";
    EXPECT_TRUE(second);
    HandleCloseSafe(second);
    HandleClose(model);

    LogCapture log;
    model = CpsCreateItemModel(3, { 0, 0, 0 });
    EXPECT_FALSE(ModelIsLoaded(model));
    HandleClose(model);
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"2 CICompositePlayer::CreateItemModel(): No geometry defined for composite id "
                                 + std::to_wstring(none) + L".");
    EXPECT_ASSERT(CpsCreateItemModel(4, { 0, 0, 0 }), "data.flags & ITEM_FLAG_COMPOSITE");
}

} // namespace

namespace {

TEST_F(CpsPlayerTest, ResetsMarkEveryComponentAndATabardNeedsEmblems) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    const uint16_t hair = AddItemRecord(file, 2);
    Load(file);
    s_playerItems[2]           = { hair, 0, 0, 0, 0, CPS_ITEM_FLAG_COMPOSITE };
    CICompositePlayer * player = Create(CpsTestAppearance(0, 0, CPS_TEST_PROFESSION));
    player->SetSlotItem(0, 2, 0);
    CpsUpdate();
    ASSERT_EQ(player->m_componentItem[2].GetId(), hair);

    player->Invalidate();
    EXPECT_EQ(player->m_textureDirty, 0x80u);
    EXPECT_EQ(player->m_geometryDirty, 0x80u);
    CpsUpdate();
    player->ResetTextures();
    EXPECT_EQ(player->m_componentItem[2].GetId(), 0u);
    EXPECT_EQ(player->m_textureDirty, 0xffffu);
    EXPECT_EQ(player->m_geometryDirty, 0xffffu);
    CpsUpdate();

    LogCapture log;
    player->SetTabard(3, nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{ L"2 Composite: no emblems found for profession 4" }));
    EXPECT_EQ(player->m_textureDirty, 0u) << "nothing to repaint";
}

} // namespace

namespace {

TEST_F(CpsPlayerTest, PublicCallsReachTheHandlesPlayerOrTheControlledOne) {
    CpsTestDataFile file(3);
    AddAssets(file, 0);
    const uint16_t armour = AddItemRecord(file, 3);
    Load(file);
    CpsSummary summary;
    summary.count = 9;
    EXPECT_FALSE(CpsGetSummary(nullptr, &summary)) << "no controlled player";
    EXPECT_EQ(summary.count, 0u);
    EXPECT_ASSERT(CpsApplyAppearance(nullptr, 0, nullptr), "composite || s_controlledPlayer");

    const uint32_t   appearance = CpsTestAppearance(0, 0, CPS_TEST_PROFESSION, 7);
    HModel           model      = nullptr;
    float            scale      = 0;
    HCompositePlayer handle     = CpsCreatePlayer(0, 0, appearance, { 0, 0, 0 }, &model, &scale);
    ASSERT_TRUE(handle && model);
    m_handle                    = handle;
    CICompositePlayer * player  = CpsGet(handle)->AsPlayer();
    EXPECT_FLOAT_EQ(ModelGetScale(model), scale);
    EXPECT_FALSE(CpsIsControlledPlayer(handle));
    CpsSetControlledPlayer(handle);
    EXPECT_TRUE(CpsIsControlledPlayer(handle));

    // Null reaches the controlled player.
    const uint32_t shorter = CpsTestAppearance(0, 0, CPS_TEST_PROFESSION, -8);
    EXPECT_TRUE(CpsApplyAppearance(nullptr, shorter, nullptr));
    EXPECT_FLOAT_EQ(ModelGetScale(model), CpsPlayerHeightScale(shorter, 0, CPS_TEST_PROFESSION));
    EXPECT_FALSE(CpsApplyAppearance(handle, CpsTestAppearance(0, 1, CPS_TEST_PROFESSION), nullptr))
        << "another sex needs a new body";
    ASSERT_TRUE(CpsGetSummary(nullptr, &summary));
    EXPECT_EQ(summary.appearance, shorter);

    // A dye byte means the newer dye format.
    const auto tint = [](unsigned dye, uint32_t flags, unsigned dyeByte) {
        ColorTint out;
        ConstItemColorGetTint(dye, flags, dyeByte, &out);
        return std::vector<float>{ out.offset, out.scale, out.hue, out.saturation, out.lightness };
    };
    const auto worn = [&] {
        const ColorTint & t = *player->m_componentItem[3].GetTintA();
        return std::vector<float>{ t.offset, t.scale, t.hue, t.saturation, t.lightness };
    };
    CpsSetItemById(nullptr, armour, 0x21, 43);
    ASSERT_EQ(player->m_componentItem[3].GetId(), armour);
    ASSERT_TRUE(player->m_componentItem[3].GetTintA());
    EXPECT_EQ(worn(), tint(0x21, CPS_ITEM_FLAG_MIX_DYE, 43));
    CpsSetItemById(handle, armour, 0x21, 0);
    EXPECT_EQ(worn(), tint(0x21, 0, 0));
    EXPECT_NE(tint(0x21, 0, 0), tint(0x21, CPS_ITEM_FLAG_MIX_DYE, 43)) << "the cases differ";
    EXPECT_ASSERT(CpsSetItemById(handle, 0, 1, 0), "id");
    EXPECT_ASSERT(CpsSetTeamColor(handle, 0), "teamColorId");

    CpsResetTextures(nullptr);
    EXPECT_EQ(player->m_componentItem[3].GetId(), 0u);
    CpsSetControlledPlayer(nullptr);
    EXPECT_FALSE(CpsIsControlledPlayer(handle));
    HandleClose(model);
}

} // namespace
