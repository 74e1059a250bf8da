#include "client/present/tests/avchartest.h"
#include "client/present/avlocal.h"

#include "client/item/itcli_local.h"
#include "client/present/av.h"
#include "engine/model/mdlintern.h"
#include "client/present/avchar.h"
#include "testing/modelpreloadtest.h"
#include "testing/testlog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace IAgentView;

namespace {

constexpr uint32_t MONSTER      = 9;
constexpr uint32_t MONSTER_FILE = 5000;

class AvModelTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        m_probe = std::make_unique<ModelPreloadProbe>();
        ModelPreloadSetReadyCheck([] (HFile) { return true; });
        WriteModel(MONSTER_FILE);
        s_world.classes[MONSTER] = { MONSTER_FILE, 0, AV_LEVEL_UNKNOWN, 0 };
    }
    void TearDown () override {
        m_probe.reset();
        AvCharTest::TearDown();
    }

    std::unique_ptr<ModelPreloadProbe> m_probe;
};

// A monster wears the composite of its class; a player class without an
// appearance has nothing to draw.
TEST_F(AvModelTest, MonstersWearTheirClasssComposite) {
    CCharView * monster = Char(4, MONSTER);
    ASSERT_TRUE(monster->m_composite);
    ASSERT_TRUE(monster->m_model);
    wchar_t name[FILE_ID_MAX_PATH], path[FILE_ID_MAX_PATH];
    ModelGetFileName(monster->m_model, FILE_ID_MAX_PATH, name);
    MakeArchiveFilePath(path, MONSTER_FILE);
    EXPECT_STREQ(path, name);
    EXPECT_FLOAT_EQ(1, monster->m_scale);

    CCharView * player = Char(5, 0, 50);
    EXPECT_FALSE(player->m_composite);
    EXPECT_FALSE(player->m_model);
}

// The server's look word sets the scale; one outside 0.05 to 20 is logged
// and the model keeps its own size.
TEST_F(AvModelTest, ScalesOutsideTheRangeAreLogged) {
    const struct {
        uint32_t percent;
        float    scale;
        unsigned logged;
    } cases[] = { { 150, 1.5f, 0 }, { 5, 1, 1 }, { 0, 1, 1 }, { 6, 0.06f, 0 } };
    unsigned agent = 4;
    for (const auto & c : cases) {
        s_world.lookWords[MONSTER] = c.percent << 24;
        CTestLogLines log;
        CCharView *   view = Char(agent++, MONSTER);
        EXPECT_FLOAT_EQ(c.scale, view->m_scale) << c.percent;
        EXPECT_FLOAT_EQ(c.scale, ModelGetScale(view->m_model)) << c.percent;
        EXPECT_EQ(c.logged, log.Count(L"out of range")) << c.percent;
    }
}

// New equipment rebuilds the model: the nine slots keep their items and the
// character shows its change of gear (animation 6).
TEST_F(AvModelTest, RebuildingTheEquipmentKeepsTheNineSlots) {
    CCharView * view = Char(4, MONSTER);
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot)
        view->SetSlotItem(slot, 100 + slot);
    AvCharUpdateEquipment(4, 0);
    for (unsigned slot = 0; slot < CPS_SLOTS; ++slot)
        EXPECT_EQ(100 + slot, CpsGetSlotItem(view->m_composite, slot)) << slot;
    EXPECT_EQ(6u, view->m_animation);
}

// The interface's copy: a separate body of the shown class at the origin,
// nothing without a view.
TEST_F(AvModelTest, ClonesAreSeparateCopiesOfTheShownClass) {
    CCharView * view = Char(4, MONSTER);
    Agent(5, 300, 400);
    HModel     model     = nullptr;
    HComposite composite = nullptr;
    AvCloneCharModel(4, &model, &composite);
    ASSERT_TRUE(model);
    ASSERT_TRUE(composite);
    EXPECT_NE(view->m_composite, composite);
    EXPECT_NE(ModelResolve(view->m_model, "view"), ModelResolve(model, "clone"));
    wchar_t name[FILE_ID_MAX_PATH], path[FILE_ID_MAX_PATH];
    ModelGetFileName(model, FILE_ID_MAX_PATH, name);
    MakeArchiveFilePath(path, MONSTER_FILE);
    EXPECT_STREQ(path, name);
    HandleClose(model);
    HandleClose(composite);
    AvCloneCharModel(5, &model, &composite);
    EXPECT_FALSE(model);
    EXPECT_FALSE(composite);
}

// On maps of mission words 3 and 19 players carry the map windows' marker,
// again after a transformation ends; monsters never.
TEST_F(AvModelTest, PlayersCarryTheMapMarkerOnMarkedMaps) {
    WriteModel(14930);
    s_world.missionWord = 19;
    AvMapInit();
    CCharView * player  = Char(4, MONSTER, 50);
    CCharView * monster = Char(5, MONSTER);
    EXPECT_EQ(1u, player->CountLinkObjects(2));
    EXPECT_EQ(0u, monster->CountLinkObjects(2));
    AvCharLoadModel(4, MONSTER);
    AvCharUpdateComposite(4);
    EXPECT_EQ(1u, player->CountLinkObjects(2));
    s_world.missionWord = 4;
    AvMapInit();
    AvCharUpdateEquipment(4, 0);
    EXPECT_EQ(0u, player->CountLinkObjects(2));
}

// A transformation shows another class's composite holding the same
// items, with that class's animations; its end brings the own model back.
TEST_F(AvModelTest, TransformationsShowAnotherClassUntilTheyEnd) {
    constexpr uint32_t BEAST = 10, BEAST_FILE = 5001;
    WriteModel(BEAST_FILE);
    s_world.classes[BEAST] = { BEAST_FILE, 0, AV_LEVEL_UNKNOWN, 0 };
    ItCItem * sword = ItItemCreate(2);
    ASSERT_TRUE(sword);
    ItItemApplyGeneral(sword, 0, 2, 0, 0, 0, 0, 0, 0);
    CCharView * view = Char(4, MONSTER);
    view->HoldItem(AV_HAND_MAIN, 2);
    AvCharUpdateComposite(4);  // no transformation: nothing to end
    EXPECT_FALSE(view->m_transformComposite);

    wchar_t name[FILE_ID_MAX_PATH], path[FILE_ID_MAX_PATH];
    AvCharLoadModel(4, BEAST);
    ASSERT_TRUE(view->m_transformComposite);
    EXPECT_EQ(BEAST, view->m_transformClass);
    ModelGetFileName(view->m_model, FILE_ID_MAX_PATH, name);
    MakeArchiveFilePath(path, BEAST_FILE);
    EXPECT_STREQ(path, name);
    EXPECT_EQ(view->m_animDataAlt, view->AnimData());
    EXPECT_EQ(2u, CpsGetSlotItem(view->m_transformComposite, AV_HAND_MAIN));
    EXPECT_EQ(2u, CpsGetSlotItem(view->m_composite, AV_HAND_MAIN));

    AvCharUpdateEquipment(4, 0);  // the rebuild keeps the transformation shown
    ModelGetFileName(view->m_model, FILE_ID_MAX_PATH, name);
    EXPECT_STREQ(path, name);

    AvCharUpdateComposite(4);
    EXPECT_FALSE(view->m_transformComposite);
    EXPECT_EQ(0u, view->m_transformClass);
    EXPECT_FALSE(view->m_animDataAlt);
    ModelGetFileName(view->m_model, FILE_ID_MAX_PATH, name);
    MakeArchiveFilePath(path, MONSTER_FILE);
    EXPECT_STREQ(path, name);

    // A sheathed sword hangs on whichever body is shown.
    const auto sheathed = [view] {
        unsigned count = 0;
        for (const LinkObject * o = view->m_linkObjects.Head(); o; o = view->m_linkObjects.Next(o))
            count += o->kind == 9 && !o->fading ? 1 : 0;
        return count;
    };
    AvCharSetStatusFlags(4, 0x8000);
    AvUpdate(0.01f);
    ASSERT_EQ(1u, sheathed());
    AvCharLoadModel(4, BEAST);
    EXPECT_EQ(0u, CpsGetSlotItem(view->m_transformComposite, AV_HAND_MAIN));
    EXPECT_EQ(1u, sheathed());
    AvCharUpdateComposite(4);
    EXPECT_EQ(0u, CpsGetSlotItem(view->m_composite, AV_HAND_MAIN));
    EXPECT_EQ(1u, sheathed()) << "the end of the transformation hangs it again";
}

// The weapons' looks follow the status: a form replaces them with its own
// models and stance, form 3 only for swords, the extra bits add an off-hand
// model; a sheathed sword hangs as a model; clearing the bits gives the
// composite its items back.
TEST_F(AvModelTest, FormsAndSheathedWeaponsReplaceTheHeldItems) {
    for (const auto & [id, kind] : { std::pair{ 2u, 2u }, std::pair{ 5u, 5u } }) {
        ItCItem * item = ItItemCreate(id);
        ASSERT_TRUE(item);
        ItItemApplyGeneral(item, 0, kind, 0, 0, 0, 0, 0, 0);
    }
    CCharView * view = Char(4, MONSTER);
    view->HoldItem(AV_HAND_MAIN, 2);
    const auto models = [view] (unsigned kind) {
        std::vector<std::wstring> names;
        for (const LinkObject * o = view->m_linkObjects.Head(); o; o = view->m_linkObjects.Next(o)) {
            wchar_t name[FILE_ID_MAX_PATH];
            ModelGetFileName(o->models[0], FILE_ID_MAX_PATH, name);
            if (o->kind == kind && !o->fading)
                names.emplace_back(name);
        }
        return names;
    };
    const auto path = [] (uint32_t file) {
        wchar_t name[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(name, file);
        return std::vector<std::wstring>{ name };
    };
    const struct {
        uint32_t status;
        unsigned stance;
        uint32_t mainModel, offModel;  // kind 9 and kind 8
        unsigned slot0;
    } cases[] = {
        { 0x10000, 11, 369360, 0, 0 }, { 0x30000, 1, 14392, 0, 0 }, { 0x02000000, 9, 0, 230701, 2 },
        { 0x01040000, 9, 14392, 175885, 0 }, { 0x8000, 2, 153621, 0, 0 }, { 0, 2, 0, 0, 2 },
    };
    for (const auto & c : cases) {
        AvCharSetStatusFlags(4, c.status);
        AvUpdate(0.01f);
        EXPECT_EQ(c.stance, view->m_stance) << std::hex << c.status;
        EXPECT_EQ(c.mainModel ? path(c.mainModel) : std::vector<std::wstring>{}, models(9)) << std::hex << c.status;
        EXPECT_EQ(c.offModel ? path(c.offModel) : std::vector<std::wstring>{}, models(8)) << std::hex << c.status;
        EXPECT_EQ(c.slot0, CpsGetSlotItem(view->m_composite, AV_HAND_MAIN)) << std::hex << c.status;
    }
    view->HoldItem(AV_HAND_MAIN, 5);
    AvCharSetStatusFlags(4, 0x30000);  // form 3 keeps a bow as it is
    AvUpdate(0.01f);
    EXPECT_EQ(4u, view->m_stance);
    EXPECT_TRUE(models(9).empty());
    EXPECT_EQ(5u, CpsGetSlotItem(view->m_composite, AV_HAND_MAIN));
}

} // namespace

namespace {

bool HasTint (HModel model) {
    const ModelInstance * inst = ModelResolve(model, "iModel");
    return std::find(std::begin(inst->m_effectIds), std::end(inst->m_effectIds), 10) != std::end(inst->m_effectIds);
}

// In a team mode a monster takes its team's colour once it is drawn; hidden
// without a team it loses it, unless a glow holds the tint.
TEST_F(AvModelTest, TeamModesTintMonstersInTheirTeamsColour) {
    s_world.missionFlags = AV_MISSION_FLAG_TEAM_COLORS;
    AvMapInit();
    CCharView * monster  = Char(4, MONSTER);
    ASSERT_TRUE(monster->m_model);
    AvCharSetTeam(4, 3);
    EXPECT_FALSE(HasTint(monster->m_model)) << "not before the model is drawn";
    TArray<HGrModel> models;
    monster->CollectModels(false, 0, &models);
    ASSERT_TRUE(HasTint(monster->m_model));
    EXPECT_TRUE(monster->m_charFlags & AV_CHAR_FLAG_TINT);
    const ModelInstance * inst = ModelResolve(monster->m_model, "iModel");
    EXPECT_FLOAT_EQ(0x30 / 255.0f, inst->m_colorParams[0][2]) << "team 3 is 0xFF000030 here";
    EXPECT_FLOAT_EQ(1, inst->m_colorParams[0][3]);

    AvCharSetVisible(4, 0);
    EXPECT_TRUE(HasTint(monster->m_model)) << "a hidden member still shows its team";
    AvCharSetTeam(4, 0);
    EXPECT_FALSE(HasTint(monster->m_model));
    EXPECT_FALSE(monster->m_charFlags & AV_CHAR_FLAG_TINT);

    AvCharSetGlow(4, 2);
    AvCharSetTeam(4, 5);
    AvCharSetTeam(4, 0);
    EXPECT_TRUE(HasTint(monster->m_model)) << "the glow keeps its tint";
    s_world.missionFlags = 0;
    AvMapInit();
    CCharView * other    = Char(5, MONSTER);
    AvCharSetTeam(5, 3);
    other->CollectModels(false, 0, &models);
    EXPECT_FALSE(HasTint(other->m_model)) << "no tint outside team modes";
}

} // namespace

TEST_F(AvModelTest, TheModelIdShowsAMonsterClassAndForcingBuildsItAnew) {
    constexpr uint32_t BEAST = 10, BEAST_FILE = 5001;
    WriteModel(BEAST_FILE);
    s_world.classes[BEAST] = { BEAST_FILE, 0, AV_LEVEL_UNKNOWN, 0 };
    CCharView * view = Char(4, MONSTER);
    AvCharSetModelId(4, BEAST);
    EXPECT_EQ(BEAST, view->m_transformClass);
    ASSERT_TRUE(view->m_transformComposite);
    // A new transformation ends the hit flash: the flag tells whether one ran.
    view->m_charFlags |= AV_CHAR_FLAG_HIT_FLASH;
    AvCharSetModelId(4, BEAST);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_HIT_FLASH) << "the same id again";
    AvCharForceModelId(4, BEAST);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_HIT_FLASH) << "forced";
    EXPECT_EQ(BEAST, view->m_transformClass);
    AvCharSetModelId(4, 0);
    EXPECT_EQ(0u, view->m_transformClass);
    EXPECT_FALSE(view->m_transformComposite);
    AvCharForceModelId(9, BEAST);  // no view: nothing
}
