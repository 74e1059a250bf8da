#include "client/present/tests/avtest.h"

#include "engine/gr/grbuild.h"
#include "engine/gr/grmodellocal.h"
#include "engine/map/tests/maptest.h"
#include "testing/standintest.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using AvManagerTest = AvTest;

TEST_F(AvManagerTest, LookupsAnswerOnlyForAViewOfALiveAgent) {
    Agent(3);
    Agent(9);
    AvCreateCharView(3, 0);
    AvCreateCharView(9, 0);
    AvCreateCharView(7, 0);  // no agent in the client world
    EXPECT_TRUE(AvValidate(3));
    EXPECT_FALSE(AvValidate(7));
    EXPECT_TRUE(ManagerFindAgent(7));
    for (unsigned agent : { 0u, 5u, 10u, 400u }) {
        EXPECT_FALSE(ManagerFindAgent(agent)) << agent;
        EXPECT_FALSE(AvValidate(agent)) << agent;
        EXPECT_EQ(0u, AvGetViewKind(agent)) << agent;
    }
    EXPECT_EQ(AV_KIND_CHAR, AvGetViewKind(3));
    EXPECT_TRUE(ManagerFindChar(3));
    EXPECT_FALSE(ManagerFindGadget(3));
    EXPECT_FALSE(ManagerFindItem(3));
    EXPECT_ASSERT(AvGetHeight(5), "agent");
}

TEST_F(AvManagerTest, TheTableShrinksOnlyWhenItsLastViewGoes) {
    for (unsigned agent : { 3u, 5u, 9u })
        AvCreateCharView(agent, 0);
    AvManager & m = AvManagerGet();
    EXPECT_EQ(10u, m.table.Count());
    AvDestroyView(5);
    EXPECT_EQ(10u, m.table.Count());
    EXPECT_FALSE(m.table[5]);
    AvDestroyView(9);
    EXPECT_EQ(4u, m.table.Count());
    AvDestroyView(3);
    EXPECT_EQ(0u, m.table.Count());
}

TEST_F(AvManagerTest, CreationAndRemovalBroadcastTheAgentAndLeaveOtherKinds) {
    AvCreateCharView(4, 0);
    AvCreateGadgetView(5, 2);
    AvCreateItemView(6, 40);
    AvDestroyView(5);
    AvDestroyView(6);
    AvDestroyView(8);  // no view at all
    AvDestroyView(4);
    std::vector<std::pair<unsigned, uintptr_t>> sent;
    for (const AvTestBroadcast & b : Take())
        sent.push_back({ b.msgId, b.payload });
    EXPECT_EQ((std::vector<std::pair<unsigned, uintptr_t>>{ { UI_MSG_AGENT_CHAR_CREATED, 4 },
                                                             { UI_MSG_AGENT_VIEW_REMOVED, 5 },
                                                             { UI_MSG_AGENT_VIEW_REMOVED, 6 },
                                                             { UI_MSG_AGENT_VIEW_REMOVED, 8 },
                                                             { UI_MSG_AGENT_VIEW_REMOVED, 4 } }),
              sent);
    EXPECT_EQ(AV_KIND_GADGET, AvGetViewKind(5));
    EXPECT_EQ(AV_KIND_ITEM, AvGetViewKind(6));
    EXPECT_EQ(0u, AvGetViewKind(4));
    EXPECT_ASSERT(AvCreateGadgetView(5, 2), "!ManagerFindAgent(agent)");
}

TEST_F(AvManagerTest, AnItemViewReplacesAnotherKindAndSaysSo) {
    AvCreateCharView(12, 0);
    MapTestLog log;
    // The views' lines: what loading an item's model logs comes only the
    // first time in the process.
    const auto viewLines = [&log] {
        std::vector<std::wstring> lines;
        for (const std::wstring & line : log.Take())
            if (!line.rfind(L"Agentview ", 0))
                lines.push_back(line);
        return lines;
    };
    AvCreateItemView(12, 7);
    EXPECT_EQ(AV_KIND_ITEM, AvGetViewKind(12));
    EXPECT_EQ(std::vector<std::wstring>{ L"Agentview type 219 replaced by item" }, viewLines());
    AvCreateItemView(12, 8);
    EXPECT_EQ(std::vector<std::wstring>{ L"Agentview type 1024 replaced by item" }, viewLines());
}

// Hiding nests; a show without its hide is counted, so the next hide does
// not hide.
TEST_F(AvManagerTest, HidingCountsHidesAndShows) {
    CAvTestView * view = AvTestAddView(2);
    struct Step {
        void (*call)();
        bool shown;
    };
    const Step steps[] = { { AvHideAgents, false }, { AvHideAgents, false }, { AvShowAgents, false },
                           { AvShowAgents, true },  { AvShowAgents, true },  { AvHideAgents, true },
                           { AvHideAgents, false }, { AvShowAgents, true } };
    for (unsigned i = 0; i < std::size(steps); ++i) {
        steps[i].call();
        EXPECT_EQ(steps[i].shown, AvAgentsShown()) << "step " << i;
        EXPECT_EQ(!steps[i].shown, (view->m_flags & AV_FLAG_HIDDEN) != 0) << "step " << i;
    }
    AvHideAgents();
    EXPECT_TRUE(AvTestAddView(3)->m_flags & AV_FLAG_HIDDEN);
    AvShowAgents();
}

TEST_F(AvManagerTest, DisplayFiltersMarkMatchingViewsOnlyWhenTheFilterChanges) {
    CAvTestView * character = AvTestAddView(2);
    CAvTestView * item      = AvTestAddView(3, AV_KIND_ITEM);
    AvSetDisplayFilterA(AV_KIND_CHAR);
    EXPECT_TRUE(character->m_flags & AV_FLAG_FILTER_A);
    EXPECT_FALSE(item->m_flags & AV_FLAG_FILTER_A);
    EXPECT_TRUE(AvTestAddView(4)->m_flags & AV_FLAG_FILTER_A) << "a new view";

    // The stored value again touches no view.
    character->m_flags &= ~AV_FLAG_FILTER_A;
    AvSetDisplayFilterA(AV_KIND_CHAR);
    EXPECT_FALSE(character->m_flags & AV_FLAG_FILTER_A);

    AvSetDisplayFilterB(AV_KIND_ITEM | AV_KIND_CHAR);
    AvSetDisplayFilterA(0);
    AvSetDisplayFilterB(0);
    for (unsigned agent : { 2u, 3u, 4u })
        EXPECT_FALSE(ManagerFindAgent(agent)->m_flags & (AV_FLAG_FILTER_A | AV_FLAG_FILTER_B)) << agent;
}

TEST_F(AvManagerTest, CinematicModeHidesOnceMoreAndRestoresTheShadows) {
    AvSetShadowPref(0, 3);
    AvCinematicBegin();
    EXPECT_TRUE(AvManagerTestFlag1());
    EXPECT_FALSE(AvAgentsShown());
    EXPECT_EQ(1u, AvGetShadowPref(0));
    AvCinematicEnd();
    EXPECT_FALSE(AvManagerTestFlag1());
    EXPECT_TRUE(AvAgentsShown());
    EXPECT_EQ(3u, AvGetShadowPref(0));
}

TEST_F(AvManagerTest, AlertReferencesCountDownToZero) {
    AvAlertAddRef();
    EXPECT_TRUE(AvIsAlert());
    AvAlertRelease();
    EXPECT_FALSE(AvIsAlert());
    EXPECT_ASSERT(AvAlertRelease(), "s_refCountAlert");
}

TEST_F(AvManagerTest, AreaQueriesFindTheViewsOfTheCoveredCells) {
    Agent(2, 100, 100);
    Agent(3, 2000, 2000);
    Agent(4, 120, 90);
    AvCreateCharView(2, 0);
    AvCreateCharView(3, 0);
    AvCreateItemView(4, 1);
    TArray<unsigned> agents;
    AvEnumAgentsInArea({ 0, 0, 500, 500 }, AV_KIND_CHAR | AV_KIND_ITEM, &agents);
    std::vector<unsigned> found(agents.begin(), agents.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<unsigned>{ 2, 4 }), found);
    agents.SetCount(0);
    AvEnumAgentsInArea({ 0, 0, 500, 500 }, AV_KIND_ITEM, &agents);
    EXPECT_EQ((std::vector<unsigned>(agents.begin(), agents.end())), std::vector<unsigned>{ 4 });
}

// The views of the visible cells collect their models; the handles the
// caller gets stay valid until the next collection closes them.
TEST_F(AvManagerTest, CollectionCullsByCellAndKeepsHandlesForOneFrame) {
    Create();  // the characters' models are bound to the device's view
    Agent(2, 100, 0);
    CAvTestView * seen     = AvTestAddView(2);
    HGrMaterial   material = GrMaterialCreateSolidDefault(0xFFFFFFFF);
    seen->pickModel        = GrBuildCylinderModel({ 100, 0 }, 20, { -200, 0 }, 8, material);
    HandleClose(material);
    AvUpdate(0.01f);
    TArray<HGrModel> models;
    models.Add(nullptr);  // the caller's own models come first
    unsigned first = 0, count = 0;
    AvCollectModels(0.01f, &models, &first, &count);
    EXPECT_EQ((std::vector<bool>{ true }), seen->collected);
    ASSERT_EQ(1u, first);
    ASSERT_EQ(1u, count);
    EXPECT_NE(seen->pickModel, models[1]) << "a duplicate";

    // The view lets its model go: the caller's handle holds it until the
    // next collection closes it.
    HandleClose(seen->pickModel);
    seen->pickModel = nullptr;
    EXPECT_TRUE(GrModelFromHandle(models[1]));
    unsigned handles, chunks, after;
    HandleGetCounts(&handles, &chunks);
    models.SetCount(0);
    AvCollectModels(0.01f, &models, &first, &count);
    EXPECT_EQ(0u, count);
    HandleGetCounts(&after, &chunks);
    EXPECT_EQ(handles - 1, after);

    // Far beyond the view window of the camera at the origin.
    AvSetCamera({ 3000, 3000, -1000 }, { 3000, 3001, -1000 });
    Agent(3, -3000, -3000);
    CAvTestView * away = AvTestAddView(3);
    AvCollectModels(0.01f, &models, &first, &count);
    EXPECT_EQ((std::vector<bool>{ false }), away->collected);
}

TEST_F(AvManagerTest, CharacterAnswersFallBackWithoutAViewAndTheShadowPreferenceIsChecked) {
    EXPECT_EQ(AV_ALLEGIANCE_NONE, AvGetCharAllegiance(12));
    EXPECT_EQ(0u, AvGetCharComboState(12));
    unsigned primary = 9, secondary = 9;
    EXPECT_FALSE(AvGetCharProfessions(12, &primary, &secondary)) << "no record yet";
    EXPECT_EQ(0u, primary);
    AvCreateCharView(12, 0);
    EXPECT_EQ(1u, AvGetCharAllegiance(12));
    AvCharSetProfessions(12, 3, 5);
    AvDestroyView(12);
    EXPECT_TRUE(AvGetCharProfessions(12, &primary, &secondary));
    EXPECT_EQ(0u, primary) << "outside the own side the record is reset";
    EXPECT_EQ(0u, secondary);

    EXPECT_ASSERT(AvSetShadowPref(0, AV_SHADOW_PREF_MAX + 1), "No valid case for switch variable 'value'");
    EXPECT_ASSERT(AvGetShadowPref(1), "No valid case for switch variable 'pref'");
}

} // namespace
