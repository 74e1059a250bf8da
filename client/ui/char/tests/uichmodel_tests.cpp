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
#include "client/const/constcolor.h"
#include "client/const/constitem.h"
#include "client/present/cpsplayer.h"
#include "testing/cpsplayertest.h"
#include "testing/gamestatetest.h"

#include "testing/world/worldmodel.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Profession 3 in appearance slot 3; body height 0.
constexpr uint32_t UICHMTEST_APPEARANCE = 3u << 20;
constexpr uint32_t UICHMTEST_IDLE       = 0x8985FC38;
constexpr unsigned UICHMTEST_STARTERS   = 4;

class UiCharDisplayModelTest : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        m_display = new UiCharDisplayModel;
    }
    void TearDown () override {
        if (m_display)
            m_display->Release();
        m_body.reset();
        ModelShutdown();
        GameStateTest::TearDown();
    }

    // Bodies of the appearance's race 0 and profession 3 on a skeleton with
    // the sequences.
    void Body (const std::wstring & skeletonModel, const std::function<void(CpsTestDataFile &)> & more = {}) {
        m_body = std::make_unique<CpsTestPlayerBody>(0, 3, skeletonModel, more);
        ASSERT_TRUE(m_body->Ready());
    }

    static uint32_t WithHeight (uint32_t appearance, int height) {
        return (appearance & ~CharDataAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, ~0u)) |
               CharDataAppearanceSlotPack(CHAR_APPEARANCE_HEIGHT, (uint32_t) height);
    }

    UiCharDisplayModel *               m_display = nullptr;
    std::unique_ptr<CpsTestPlayerBody> m_body;
};

TEST_F(UiCharDisplayModelTest, InPlaceAppearanceKeepsModelAndAnimation) {
    Body(MdlTestSequenceFile("uichm_idle", { { 1, 100000 }, { UICHMTEST_IDLE, 250000 } }));
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    const HModel model = m_display->GetModel();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(1u, m_display->sequenceIndex);
    EXPECT_EQ(2.5f, m_display->sequenceLength);
    unsigned flags = ~0u;
    EXPECT_EQ(1u, MdlTestPlaying(model, &flags));
    EXPECT_EQ(0u, flags);
    m_display->Update(0.75f, nullptr);
    const HCompositePlayer composite = m_display->GetComposite();

    m_display->SetAppearance(WithHeight(UICHMTEST_APPEARANCE, 5));
    EXPECT_EQ(model, m_display->GetModel());
    EXPECT_EQ(composite, m_display->GetComposite());
    EXPECT_EQ(0.75f, m_display->animTime);
    EXPECT_EQ(WithHeight(UICHMTEST_APPEARANCE, 5), m_display->appearance);
    EXPECT_GT(ModelGetScale(model), 1.0f) << "a taller body in place";

    // Another sex needs a new body: the idle set restarts on it at the old time.
    m_display->SetAppearance(UICHMTEST_APPEARANCE | 1);
    EXPECT_NE(nullptr, m_display->GetModel());
    EXPECT_NE(composite, m_display->GetComposite());
    EXPECT_EQ(0.75f, m_display->animTime);
    EXPECT_EQ(1u, MdlTestPlaying(m_display->GetModel(), &flags));
    EXPECT_EQ(2u, flags) << "the replaced body's sequence takes over at once";
    EXPECT_TRUE(m_display->GetDrawModels().Count() == 0);
}

TEST_F(UiCharDisplayModelTest, ControlledModelFollowsRebuildsAndLeavesWithIt) {
    m_display->MakeControlled();
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    EXPECT_TRUE(CpsIsControlledPlayer(m_display->GetComposite()));
    m_display->SetAppearance(UICHMTEST_APPEARANCE | 1);
    EXPECT_TRUE(CpsIsControlledPlayer(m_display->GetComposite()));
    HCompositePlayer composite = (HCompositePlayer) HandleDuplicate(m_display->GetComposite());
    m_display->Release();
    m_display = nullptr;
    EXPECT_FALSE(CpsIsControlledPlayer(composite));
    HandleClose(composite);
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
    // The chapter's starters for profession 3 are item composites of four
    // components; the second value is their dye byte.
    unsigned starters[UICHMTEST_STARTERS];
    unsigned seconds[UICHMTEST_STARTERS];
    for (unsigned kind = 0; kind < UICHMTEST_STARTERS; ++kind)
        starters[kind] = ConstItemGetStarter(1, 3, kind, &seconds[kind]);
    Body(MdlTestSequenceFile("uichm_starters", { { UICHMTEST_IDLE, 100000 } }), [&](CpsTestDataFile & data) {
        unsigned itemClass = CPS_RECORD_ITEM_CLASS_MIN;
        for (unsigned id : starters) {
            while (data.AddRecord(0) + 1u < id) {}
            data.AddRecord(itemClass++ << CPS_RECORD_CLASS_SHIFT | 3u << 18 | 0x21, { 2000 + id, 2000 + id });
        }
    });
    m_display->SetAppearance(UICHMTEST_APPEARANCE);
    CICompositePlayer * player = CpsGet(m_display->GetComposite())->AsPlayer();
    ASSERT_TRUE(player);
    // The colour a starter was dyed with, from its component's tint; 0 for none.
    auto colourOf = [&](unsigned kind) -> uint32_t {
        for (const CCpsComponent & component : player->m_componentItem) {
            if (component.GetId() != starters[kind] || !component.GetTintA())
                continue;
            for (uint32_t colour = 1; colour < 16; ++colour) {
                ColorTint tint;
                ConstItemColorGetTint(colour, CPS_ITEM_FLAG_MIX_DYE, seconds[kind], &tint);
                if (!memcmp(&tint, &*component.GetTintA(), sizeof(tint)))
                    return colour;
            }
        }
        return 0;
    };
    m_display->DressStarter(1, 5);
    for (unsigned kind = 0; kind < UICHMTEST_STARTERS; ++kind)
        EXPECT_EQ(5u, colourOf(kind)) << kind;
    const std::set<uint32_t> colours = { 9, 2, 3, 4, 5, 6, 7, 8 };
    std::set<uint32_t>       seen;
    for (unsigned round = 0; round < 40; ++round) {
        m_display->DressStarter(1, round % 2 ? 1 : 10);
        const uint32_t colour = colourOf(0);
        EXPECT_TRUE(colours.count(colour)) << colour;
        EXPECT_EQ(colour, colourOf(3)) << "one colour for all";
        seen.insert(colour);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(UiCharDisplayModelTest, SequenceSetsAndLinkedItem) {
    Body(MdlTestSequenceFile("uichm_sets", { { 7, 100000 }, { 8, 300000 }, { 8, 300000 }, { UICHMTEST_IDLE, 200000 } }));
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
    ASSERT_TRUE(Receive({ 349, 7, 0x1007, 11, 0, 0, 0, 0, 0, 10 }));  // an item the client knows
    m_display->SetEquipSlot(7, 4);
    EXPECT_EQ(7u, CpsGetSlotItem(m_display->GetComposite(), 4));
    m_display->SetEquipSlot(0, 4);
    EXPECT_EQ(0u, CpsGetSlotItem(m_display->GetComposite(), 4));
    EXPECT_ASSERT(m_display->SetEquipSlot(1, UI_CHAR_MODEL_EQUIP_SLOTS), "slot < UI_CHAR_MODEL_EQUIP_SLOTS");
    // The creator holds the first reference: its one Release destroys the model.
    UiCharDisplayModel * created = new UiCharDisplayModel;
    EXPECT_EQ(1, created->RefCount());
    created->Release();
    EXPECT_FLOAT_EQ(CpsPlayerHeightScale(UICHMTEST_APPEARANCE, 0, 3), m_display->GetScale()) << "its body's height";
}

} // namespace
