// Gadget views over real agents of the default map, their definitions given
// by the test's gadget host, their models archive files of known sequences.

#include "client/present/tests/avchartest.h"

#include "client/const/consteffect.h"
#include "client/present/avgadget.h"
#include "client/present/avproj.h"
#include "client/present/tests/avqueuetest.h"
#include "engine/model/mdlpreload.h"
#include "testing/testlog.h"

#include <bit>
#include <fstream>
#include <iterator>

namespace {

constexpr uint32_t SEQ_IDLE   = 921722417;
constexpr uint32_t SEQ_ACTIVE = 904310313;
constexpr uint32_t SEQ_LAUNCH = 1858019780;
constexpr uint32_t EVENT_EXECUTE = 1;
// Definitions 0 to 3: a gadget of each of the model files below.
constexpr uint32_t MODEL_FULL = 7001, MODEL_BARE = 7002;
constexpr uint32_t EFFECT     = 100;

std::map<unsigned, AvGadgetDefInfo> s_defs;
bool                                s_hit;

const AvGadgetHost GADGET_TEST_HOST = {
    [](unsigned index, AvGadgetDefInfo * out) {
        const auto found = s_defs.find(index);
        if (found != s_defs.end())
            *out = found->second;
        return found != s_defs.end();
    },
    [](unsigned agent) { return TextEncode(2000 + agent); },
    [](uint32_t, unsigned *, const uint32_t **) { return false; },
};

// A model file in the test's archive.
void ArchiveModel (TestArchive * archive, uint32_t fileId, const char name[],
                   std::initializer_list<MdlTestSequence> sequences) {
    std::ifstream              in(std::filesystem::path(MdlTestSequenceFile(name, sequences)), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    archive->Write(fileId, MODEL_STREAM_EXPANDED, bytes);
}

class AvGadgetTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        ModelPreloadSetReadyCheck([](HFile) { return true; });
        // Active with its execute event at 0.5 s, idle, then a launch whose
        // execute event comes at 0.25 s (ids ascending, as model files keep
        // them).
        ArchiveModel(&m_archive, MODEL_FULL, "gadget_full",
                     { { SEQ_ACTIVE, 100000, 0, { { EVENT_EXECUTE, 50000 } } }, { SEQ_IDLE, 100000 },
                       { SEQ_LAUNCH, 100000, 0, { { EVENT_EXECUTE, 25000 } } } });
        ArchiveModel(&m_archive, MODEL_BARE, "gadget_bare", { { 5, 100000 } });
        ArchiveModel(&m_archive, ConstEffectGet(EFFECT)->fileId, "gadget_missile", { { 1, 100000 } });
        s_defs = { { 0, { MODEL_FULL, 0x2, 100 } }, { 1, { MODEL_FULL, 0x4, 250 } }, { 2, { MODEL_FULL, 0x1, 100 } },
                   { 3, { MODEL_BARE, 0x2, 100 } } };
        AvGadgetSetHost(&GADGET_TEST_HOST);
    }

    void TearDown () override {
        AvCharTest::TearDown();
        ModelPreloadShutdown();
        ModelPreloadSetReadyCheck(nullptr);
    }

    static CAgentView * Gadget (unsigned agent, unsigned def, float x = 0) {
        Agent(agent, x);
        AvCreateGadgetView(agent, def);
        return ManagerFindGadget(agent);
    }
};

TEST_F(AvGadgetTest, OnlyGadgetsWithATargetFlagAreTargetedOrPicked) {
    struct Case {
        unsigned def;
        bool     target;
    } cases[] = { { 0, true }, { 1, true }, { 2, false } };
    for (const Case & c : cases) {
        Gadget(10 + c.def, c.def, 100);
        EXPECT_EQ(c.target, AvMatchesFilter(10 + c.def, AV_KIND_GADGET)) << c.def;
        EXPECT_FALSE(AvMatchesFilter(10 + c.def, AV_KIND_CHAR)) << c.def;
    }
    EXPECT_EQ(0x4u, AvGetGadgetDefValue(11));
    EXPECT_NEAR(2.5f, ModelGetScale(ManagerFindGadget(11)->m_model), 1e-6f);

    // Disabling takes away the target and its marks.
    AvSelectSetManual(10);
    EXPECT_TRUE(ManagerFindGadget(10)->m_flags & AV_FLAG_SELECTED);
    AvGadgetSetDisabled(10, true);
    EXPECT_FALSE(AvMatchesFilter(10, AV_KIND_GADGET));
    EXPECT_FALSE(ManagerFindGadget(10)->m_flags & AV_FLAG_SELECTED);
    AvGadgetSetDisabled(10, false);
    EXPECT_TRUE(AvMatchesFilter(10, AV_KIND_GADGET));

    // Name: yellow, three quarters opaque by the nearby rule.
    AvNameInfo name;
    ManagerFindGadget(10)->GetNameInfo(&name, nullptr);
    EXPECT_EQ(0xFFFFFF00u, name.color);
    EXPECT_EQ(0xC0FFFF00u, name.nearColor);
    EXPECT_EQ(std::wstring(TextEncode(2010)), std::wstring(name.text));
}

// The active group plays with flags by the mode; its execute event lands
// the items the gadget dropped, which stay unseen until then.
TEST_F(AvGadgetTest, ActivationPlaysItsGroupAndReleasesDroppedItemsAtItsEvent) {
    CAgentView * view = Gadget(10, 0);
    unsigned     flags = 0;
    EXPECT_EQ(1u, MdlTestPlaying(view->m_model, &flags)) << "idle from the start";
    EXPECT_EQ(7u, flags);

    Agent(20, 50);
    AvViewApplyList(20, 10);
    AvCreateItemView(20, 0);
    const CAgentView * item = ManagerFindItem(20);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->m_flags & AV_FLAG_ITEM_VISIBLE);

    struct Case {
        uint32_t mode;
        unsigned flags;
    } modes[] = { { 0, 7 }, { 0x8, 3 }, { 0x2, 4 }, { 0xA, 0 } };
    for (const Case & c : modes) {
        AvGadgetActivate(10, c.mode);
        EXPECT_EQ(0u, MdlTestPlaying(view->m_model, &flags)) << c.mode;
        EXPECT_EQ(c.flags, flags) << c.mode;
        EXPECT_TRUE(view->m_flags & AV_FLAG_GADGET_ACTIVE);
    }
    AvUpdate(0.45f);
    EXPECT_FALSE(item->m_flags & AV_FLAG_ITEM_VISIBLE) << "before the execute event";
    AvUpdate(0.1f);
    EXPECT_TRUE(item->m_flags & AV_FLAG_ITEM_VISIBLE);

    // Deactivation: mode 0x4 leaves flag 3 out.
    AvGadgetDeactivate(10, 0x4);
    EXPECT_EQ(1u, MdlTestPlaying(view->m_model, &flags));
    EXPECT_EQ(4u, flags);
    EXPECT_FALSE(view->m_flags & AV_FLAG_GADGET_ACTIVE);
}

// The launch fires the queued missile at its execute event; the arrival
// after the flight completes the hit the placeholder character holds, and
// what was queued behind the hit runs.
TEST_F(AvGadgetTest, ALaunchFliesTheMissileAndItsArrivalCompletesTheHit) {
    Gadget(10, 0);
    AvGadgetLaunch(10);
    EXPECT_EQ(2u, MdlTestPlaying(ManagerFindGadget(10)->m_model));
    AvGadgetAnimate(10, { 500, 0, 0, nullptr }, 0.5f, EFFECT, 77);
    AvUpdate(0.2f);
    EXPECT_EQ(0u, AvProjCount());
    AvUpdate(0.1f);
    EXPECT_EQ(1u, AvProjCount()) << "launched at 0.25 s";
    AvGadgetAction(10, 77, 9);
    s_hit = false;
    AvCharQueueCallback([] { s_hit = true; });
    ASSERT_TRUE(AvCharPlaceholder()->m_actionQueue.Head());
    EXPECT_EQ(12u, AvCharPlaceholder()->m_actionQueue.Head()->code);
    AvUpdate(0.4f);
    EXPECT_FALSE(s_hit) << "the flight lasts until 0.75 s";
    AvUpdate(0.1f);
    EXPECT_TRUE(s_hit);
    EXPECT_FALSE(AvCharPlaceholder()->m_actionQueue.Head());

    // Without a launch group, then without its event: logged, sequence 0.
    CTestLogLines log;
    Gadget(11, 3);
    AvGadgetLaunch(11);
    EXPECT_EQ(1u, log.Count(L"Gadget lacks launch animation"));
    AvGadgetLaunch(11);
    EXPECT_EQ(1u, log.Count(L"Gadget launch animation lacks execute trigger"));
    EXPECT_EQ(0u, MdlTestPlaying(ManagerFindGadget(11)->m_model));
}

// Mannequins draw within 5000 units of the eye; their slots end at 64.
TEST_F(AvGadgetTest, MannequinsDrawNearTheEyeOnly) {
    Create();
    const auto drawn = [] {
        TArray<HGrModel> models;
        unsigned         first = 0, count = 0;
        AvCollectModels(0.01f, &models, &first, &count);
        return count;
    };
    const unsigned none = drawn();
    AvMannequinData items = {};
    items.words[1] = 0;  // an empty entry the count covers is skipped
    AvMannequinCreate(3, 0, 2, items);
    AvMannequinUpdate(3, { 100, 0, -1000 }, { 0, 1 });
    EXPECT_GT(drawn(), none);
    AvMannequinUpdate(3, { 5100, 0, -1000 }, { 0, 1 });
    EXPECT_EQ(none, drawn()) << "beyond 5000 units";
    AvMannequinUpdate(3, { 4900, 0, -1000 }, { 0, 1 });
    EXPECT_GT(drawn(), none);
    AvMannequinDestroy(3);
    EXPECT_EQ(none, drawn());
}

// A character lets its dropped items go as its dead view goes, and its
// pick-up event takes the items it picks up.
TEST_F(AvGadgetTest, CharactersLandTheirDropsAtDeathAndTakeTheirPickUps) {
    CCharView * dropper = Char(4);
    Agent(20, 50);
    AvViewApplyList(20, 4);
    AvCreateItemView(20, 0);
    EXPECT_FALSE(ManagerFindItem(20)->m_flags & AV_FLAG_ITEM_VISIBLE);
    AvDestroyView(4);
    EXPECT_FALSE(ManagerFindItem(20)->m_flags & AV_FLAG_ITEM_VISIBLE) << "alive, it keeps the item";
    dropper = Char(4);
    AvViewApplyList(20, 4);
    dropper->m_charFlags |= AV_CHAR_FLAG_DEAD;
    AvDestroyView(4);
    EXPECT_TRUE(ManagerFindItem(20)->m_flags & AV_FLAG_ITEM_VISIBLE);

    CCharView * picker = Char(5);
    AvItemViewSetOwner(20, 5);
    picker->AddTrigger(0.1f, IAgentView::TRIGGER_TYPE_PICKUP, 0, 0);
    AvUpdate(0.05f);
    EXPECT_EQ(AV_KIND_ITEM, AvGetViewKind(20));
    AvUpdate(0.1f);
    EXPECT_EQ(0u, AvGetViewKind(20));
}

// Calls that name a missing gadget view or mannequin slot assert.
TEST_F(AvCharTest, GadgetCallsWithoutAViewAndMannequinsPastTheirSlotsAssert) {
    EXPECT_ASSERT(AvGadgetActivate(99, 0), "ptr");
    EXPECT_ASSERT(AvGadgetSetDisabled(99, true), "ptr");
    AvGadgetLaunch(99);  // nothing
    EXPECT_ASSERT(AvMannequinCreate(AV_MANNEQUINS, 0, 0, {}), "index < 64");
    EXPECT_ASSERT(AvMannequinUpdate(AV_MANNEQUINS, {}, { 1, 0 }), "index < 64");
}

} // namespace
