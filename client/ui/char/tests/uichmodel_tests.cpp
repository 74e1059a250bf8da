// The character display model: appearances taken in place against rebuilds
// (model, animation and controlled player carried over), measuring before
// and after the model's data, starter items and their colours, the
// animation sets, and the reference count's contract.

#include "client/ui/char/uichmodel.h"

#include "base/rtl/file.h"
#include "base/rtl/prop.h"
#include "client/char/chardata.h"
#include "engine/model/model.h"
#include "engine/model/tests/mdlseqtest.h"
#include "engine/present/cps.h"
#include "testing/gamestatetest.h"
#include "testing/standintest.h"

#include "testing/world/worldmodel.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Profession 3 in appearance slot 3; body height 0.
constexpr uint32_t UICHMTEST_APPEARANCE = 3u << 20;
constexpr uint32_t UICHMTEST_IDLE       = 0x8985FC38;

class UiCharDisplayModelTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        m_display = new UiCharDisplayModel;
        StandInLogClear();
    }
    void TearDown () override {
        if (m_display)
            m_display->Release();
        CpsStandInSetBodyFile(nullptr);
        ModelShutdown();
        GameStateTest::TearDown();
    }

    static uint32_t WithHeight (uint32_t appearance, int height) {
        return (appearance & ~CharDataAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, ~0u)) |
               CharDataAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, (uint32_t) height);
    }
    static std::vector<std::string> Calls (const char prefix[]) {
        std::vector<std::string> calls;
        for (const std::string & line : StandInTake()) {
            if (line.rfind(prefix, 0) == 0)
                calls.push_back(line);
        }
        return calls;
    }

    UiCharDisplayModel * m_display = nullptr;
};

TEST_F(UiCharDisplayModelTest, InPlaceAppearanceKeepsModelAndAnimation) {
    CpsStandInSetBodyFile(MdlTestSequenceFile("uichm_idle", { { 1, 100000 }, { UICHMTEST_IDLE, 250000 } }).c_str());
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    const HModel model = m_display->GetModel();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(1u, m_display->sequenceIndex);
    EXPECT_EQ(2.5f, m_display->sequenceLength);
    unsigned flags = ~0u;
    EXPECT_EQ(1u, MdlTestPlaying(model, &flags));
    EXPECT_EQ(0u, flags);
    m_display->Update(0.75f, nullptr);
    StandInLogClear();

    m_display->SetAppearance(WithHeight(UICHMTEST_APPEARANCE, 5));
    EXPECT_EQ(model, m_display->GetModel());
    EXPECT_EQ(0.75f, m_display->animTime);
    EXPECT_EQ(WithHeight(UICHMTEST_APPEARANCE, 5), m_display->appearance);
    EXPECT_TRUE(StandInTake().empty());

    // Another sex needs a new body: the idle set restarts on it at the old time.
    m_display->SetAppearance(UICHMTEST_APPEARANCE | 1);
    EXPECT_NE(nullptr, m_display->GetModel());
    EXPECT_EQ(0.75f, m_display->animTime);
    const std::vector<std::string> lines = StandInTake();
    auto logged = [&](const std::string & line) {
        for (const std::string & entry : lines) {
            if (entry == line)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("CpsCreatePlayer(3, 0, 0x00300001)"));
    EXPECT_EQ(1u, MdlTestPlaying(m_display->GetModel(), &flags));
    EXPECT_EQ(2u, flags) << "the replaced body's sequence takes over at once";
    EXPECT_TRUE(m_display->GetDrawModels().Count() == 0);
}

TEST_F(UiCharDisplayModelTest, ControlledModelFollowsRebuildsAndLeavesWithIt) {
    m_display->MakeControlled();
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    EXPECT_EQ(m_display->GetComposite(), CpsGetControlledPlayer());
    m_display->SetAppearance(UICHMTEST_APPEARANCE | 1);
    EXPECT_EQ(m_display->GetComposite(), CpsGetControlledPlayer());
    m_display->Release();
    m_display = nullptr;
    EXPECT_EQ(nullptr, CpsGetControlledPlayer());
}

// The composite stays a model without real geometry until the presentation
// combines its parts: nothing is measured on it.
TEST_F(UiCharDisplayModelTest, MeasureWaitsForTheModelsData) {
    float range[2] = { 1, 1 };
    float height   = 1;
    m_display->Measure(range, &height);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0 }), (std::vector<float>{ range[0], range[1], height }));

    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    m_display->Update(0.1f, nullptr);
    ASSERT_NE(0u, m_display->GetDrawModels().Count());
    EXPECT_EQ(0, ModelIsLoaded(m_display->GetModel()));
    range[0] = range[1] = height = 1;
    m_display->Measure(range, &height);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0 }), (std::vector<float>{ range[0], range[1], height }));
}

TEST_F(UiCharDisplayModelTest, UpdateHoldsItsDrawModels) {
    TArray<HGrModel> drawn;
    m_display->Update(0.1f, &drawn);
    EXPECT_EQ(0u, drawn.Count());
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    m_display->Update(0.1f, &drawn);
    ASSERT_EQ(1u, drawn.Count());
    ASSERT_EQ(1u, m_display->GetDrawModels().Count());
    EXPECT_EQ(drawn[0], m_display->GetDrawModels()[0]);
    // The entry is a reference of its own, not the composite's handle.
    TArray<HGrModel> own;
    ModelDraw(m_display->GetModel(), 0, &own, 0);
    ASSERT_EQ(1u, own.Count());
    EXPECT_NE(own[0], drawn[0]);
    TArray<HGrModel> appended;
    m_display->AppendModels(&appended);
    EXPECT_EQ(1u, appended.Count());
    EXPECT_ASSERT(m_display->AppendModels(nullptr), "list");
}

TEST_F(UiCharDisplayModelTest, StarterItemsUseAStarterColour) {
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    StandInLogClear();
    m_display->DressStarter(1, 5);
    // The chapter's starters for profession 3, with the second value as flags.
    EXPECT_EQ((std::vector<std::string>{ "CpsSetItemById(10003, 0x00000005, 10053)",
                                         "CpsSetItemById(10103, 0x00000005, 10153)",
                                         "CpsSetItemById(10203, 0x00000005, 10253)",
                                         "CpsSetItemById(10303, 0x00000005, 10353)" }),
              Calls("CpsSetItemById"));
    const std::set<uint32_t> starters = { 9, 2, 3, 4, 5, 6, 7, 8 };
    std::set<uint32_t>       seen;
    for (unsigned round = 0; round < 40; ++round) {
        m_display->DressStarter(2, round % 2 ? 1 : 10);
        const std::vector<std::string> items = Calls("CpsSetItemById");
        ASSERT_EQ(4u, items.size());
        unsigned colour = 0;
        ASSERT_EQ(1, sscanf(items[0].c_str(), "CpsSetItemById(%*u, 0x%x", &colour));
        EXPECT_TRUE(starters.count(colour)) << colour;
        seen.insert(colour);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(UiCharDisplayModelTest, SequenceSetsAndLinkedItem) {
    CpsStandInSetBodyFile(
        MdlTestSequenceFile("uichm_sets", { { 7, 100000 }, { 8, 300000 }, { 8, 300000 }, { UICHMTEST_IDLE, 200000 } })
            .c_str());
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    const uint32_t set[] = { 8 };
    m_display->SetSequences(4, 1, set);
    for (unsigned round = 0; round < 8; ++round) {
        m_display->PlaySequenceSet(4, 0);
        EXPECT_TRUE(m_display->sequenceIndex == 1 || m_display->sequenceIndex == 2) << m_display->sequenceIndex;
        EXPECT_EQ(3.0f, m_display->sequenceLength);
        EXPECT_EQ(m_display->sequenceIndex, MdlTestPlaying(m_display->GetModel()));
    }
    // An empty set falls back to the idle set's first id.
    m_display->PlaySequenceSet(5, 0);
    EXPECT_EQ(3u, m_display->sequenceIndex);
    EXPECT_ASSERT(m_display->SetSequences(UI_CHAR_MODEL_SEQUENCE_SETS, 1, set),
                  "sequence < arrsize(m_sequence)");

    // Item models come from the archive: one that is missing is not kept,
    // the first real one is, and later ones are not made.
    const std::filesystem::path dir = std::filesystem::path(TestDataDir()) / "uichmodel_linked";
    std::error_code             ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    // The default archive belongs to the process, set outside any context.
    PropContext * context = PropContextGet();
    PropContextSet(nullptr);
    HArchive archive = ArchiveOpen((dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
    ArchiveSetDefault(archive);
    PropContextSet(context);
    ASSERT_TRUE(archive);
    std::vector<uint8_t> model, collision;
    std::string          error;
    ASSERT_TRUE(WorldModelWrite("texture @0x777\ngeometry\nlayered\nlayer\ngeoset vertices=3 lod1=0,1,2\n"
                                "skeleton\nbone\nsequence\n",
                                &model, &collision, &error))
        << error;
    HFile file = ArchiveOpenFile(nullptr, 1235, 2, FILE_OPEN_WRITE, nullptr);
    ASSERT_TRUE(file);
    FileWrite(file, model.data(), (unsigned) model.size());
    HandleClose(file);
    auto users = [](uint32_t fileId) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        const ModelData * data = ModelDataFind(MODEL_DATA_SKELETON, path);
        return data ? (int) data->m_instanceCount : -1;
    };
    m_display->LinkItemModel(1234);
    EXPECT_EQ(0, users(1234)) << "read, found missing and let go";
    m_display->LinkItemModel(1235);
    m_display->LinkItemModel(1236);
    EXPECT_EQ(1, users(1235));
    EXPECT_EQ(-1, users(1236));
    m_display->Release();
    m_display = nullptr;
    EXPECT_EQ(-1, users(1235)) << "the last instance took the unused records with it";
    PropContextSet(nullptr);
    HandleClose(archive);
    PropContextSet(context);
}

TEST_F(UiCharDisplayModelTest, EquipSlotsAndTheReferenceContract) {
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    StandInLogClear();
    m_display->SetEquipSlot(0, 4);
    EXPECT_EQ((std::vector<std::string>{ "CpsSetSlotValues(4, 0, 0)" }), Calls("CpsSetSlotValues"));
    EXPECT_ASSERT(m_display->SetEquipSlot(1, UI_CHAR_MODEL_EQUIP_SLOTS), "slot < UI_CHAR_MODEL_EQUIP_SLOTS");
    // The creator holds the first reference: its one Release destroys the model.
    UiCharDisplayModel * created = new UiCharDisplayModel;
    EXPECT_EQ(1, created->RefCount());
    created->Release();
    EXPECT_EQ(1.0f, m_display->GetScale());
}

} // namespace
