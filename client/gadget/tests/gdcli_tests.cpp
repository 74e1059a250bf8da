#include "testing/agenttest.h"
#include "testing/archivetest.h"
#include "testing/gamestatetest.h"
#include "testing/testlog.h"
#include "client/char/charquestui.h"
#include "client/char/chcliui.h"
#include "client/gadget/gdcli.h"
#include "engine/frame/frame.h"
#include "engine/map/map.h"
#include "engine/text/text.h"
#include "client/present/av.h"
#include "client/present/avgadget.h"

#include <string>
#include <vector>

namespace {

class GdCli : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        AgentTestReset();
        AvLevelLoad();
        ASSERT_TRUE(Receive({ 262, DEF, 0x1234, 0x2, 100, (uintptr_t) Chest().c_str() }));
    }
    void TearDown () override {
        AvDestroyAll();
        AgentTestReset();
        MapClose();
        GameStateTest::TearDown();
    }

    static std::wstring Chest () { return GameStateCodedName(L"Chest"); }

    static constexpr unsigned DEF = 3;
    TestArchive               m_archive;  // the views' models come from it
};

TEST_F(GdCli, HidingADefinitionStopsViewsOnlyForAgentsMadeAfterIt) {
    AgentTestCreate(20, QV_AGENTDEF_GADGET, DEF);
    EXPECT_EQ(AV_KIND_GADGET, AvGetViewKind(20));
    ASSERT_TRUE(Receive({ 263, DEF }));
    AgentTestCreate(21, QV_AGENTDEF_GADGET, DEF);
    EXPECT_EQ(0u, AvGetViewKind(21));
    EXPECT_EQ(AV_KIND_GADGET, AvGetViewKind(20));
    EXPECT_EQ(1u, GdCliGetDef(DEF).flags);
    EXPECT_EQ(Chest(), GdCliGetDef(DEF).name);

    // The view-less agent takes no view commands; the other one does (its
    // model has no launch), and loses its view with the agent.
    CTestLogLines launches;
    ASSERT_TRUE(Receive({ 268, 21 }));
    ASSERT_TRUE(Receive({ 268, 20 }));
    EXPECT_EQ(1u, launches.Count(L"Gadget lacks launch animation"));
    AgentTestRemove(20);
    EXPECT_EQ(0u, AvGetViewKind(20));

    // Agents of definition 3 never get one.
    AgentTestCreate(22, QV_AGENTDEF_GADGET_NO_VIEW, DEF);
    EXPECT_EQ(0u, AvGetViewKind(22));
}

TEST_F(GdCli, DefinitionsGrowUpToTheirLimitAndKeepANameAnEmptyOneWouldClear) {
    ASSERT_TRUE(Receive({ 262, DEF, 0x99, 0x4, 250, (uintptr_t) L"" }));
    EXPECT_EQ(0x99u, GdCliGetDef(DEF).model);
    EXPECT_EQ(250u, GdCliGetDef(DEF).scale);
    EXPECT_EQ(Chest(), GdCliGetDef(DEF).name);
    // A name that does not decode refuses its definition.
    ASSERT_TRUE(Receive({ 262, DEF, 0x77, 0x4, 250, (uintptr_t) L"Plain chest" }));
    EXPECT_EQ(0x99u, GdCliGetDef(DEF).model);
    EXPECT_EQ(Chest(), GdCliGetDef(DEF).name);
    // The entries grown on the way are empty.
    EXPECT_EQ(0u, GdCliGetDef(1).flags);
    EXPECT_EQ(nullptr, GdCliGetDef(1).name);

    ASSERT_TRUE(Receive({ 263, GD_CLI_DEF_LIMIT - 1 }));
    EXPECT_EQ(1u, GdCliGetDef(GD_CLI_DEF_LIMIT - 1).flags);
    EXPECT_FALSE(Receive({ 262, GD_CLI_DEF_LIMIT, 1, 0, 100, (uintptr_t) Chest().c_str() }));
    EXPECT_FALSE(Receive({ 263, 0xFFFFFFFFu }));
    EXPECT_ASSERT(GdCliGetDef(GD_CLI_DEF_LIMIT), "index < m_count");

    // An agent of a definition never sent shows nothing.
    CTestLogLines log;
    AgentTestCreate(23, QV_AGENTDEF_GADGET, GD_CLI_DEF_LIMIT);
    EXPECT_EQ(0u, AvGetViewKind(23));
    EXPECT_EQ(1u, log.Count(L"unknown definition 4096"));
}

TEST_F(GdCli, AgentCommandsReachTheViewOfGadgetsOnly) {
    AgentTestCreate(20, QV_AGENTDEF_GADGET, DEF);
    AgentTestCreate(30, 1, 0);
    const CAgentView * view = ManagerFindGadget(20);
    ASSERT_TRUE(view);
    EXPECT_EQ(0x2u, AvGetGadgetDefValue(20));

    // State: bit 0 picks the animation; a change of bit 5 the disabled mark.
    struct Case {
        uint32_t state;
        bool     active, target;
    } states[] = { { 0x21, true, false }, { 0x20, false, false }, { 0x0, false, true } };
    for (const Case & c : states) {
        ASSERT_TRUE(Receive({ 276, 20, c.state }));
        EXPECT_EQ(c.active, (view->m_flags & AV_FLAG_GADGET_ACTIVE) != 0) << c.state;
        EXPECT_EQ(c.target, AvMatchesFilter(20, AV_KIND_GADGET)) << c.state;
    }
    ASSERT_TRUE(Receive({ 273, 20, 4 }));
    ASSERT_TRUE(Receive({ 276, 30, 0x21 }));  // a character: ignored
    ASSERT_TRUE(Receive({ 273, 99, 4 }));     // no agent

    // A team token the mission client does not know is logged and dropped.
    CTestLogLines log;
    ASSERT_TRUE(Receive({ 275, 20, 0x777 }));
    EXPECT_EQ(1u, log.Count(L"unknown team token 0x777"));

    // The agent's own name, else the definition's; a name that does not
    // decode is refused.
    EXPECT_EQ(Chest(), GdCliGetName(20));
    const std::wstring old = GameStateCodedName(L"Old chest");
    ASSERT_TRUE(Receive({ 274, 20, (uintptr_t) old.c_str() }));
    ASSERT_TRUE(Receive({ 274, 20, (uintptr_t) L"" }));
    ASSERT_TRUE(Receive({ 274, 20, (uintptr_t) L"Plain chest" }));
    EXPECT_EQ(old, GdCliGetName(20));
    EXPECT_ASSERT(GdCliGetName(30), "agentDef == QV_AGENTDEF_GADGET");
}

bool s_openedWithoutText;

int SeeOpen (const FrameMsgHdr & hdr, void * msg, void *) {
    if (hdr.msgId == UI_MSG_OPEN_NPC_INTERACT)
        s_openedWithoutText = ((const UiMsgOpenNpcInteract *) msg)->text == nullptr;
    return 0;
}

TEST_F(GdCli, DialogueTextsGoToTheWindows) {
    FrameRegisterMsg(FrameCreate(0, 0, 0, SeeOpen, nullptr, nullptr), UI_MSG_OPEN_NPC_INTERACT);
    Watch(UI_MSG_OPEN_NPC_INTERACT, { GsField::WORD, GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_GADGET_INTERACT, { GsField::WORD, GsField::TEXT });
    Watch(UI_MSG_NPC_INTERACT, { GsField::WORD, GsField::TEXT, GsField::WORD, GsField::WORD });
    const std::wstring text = GameStateCodedName(L"abcd"), pick = GameStateCodedName(L"Pick");
    ASSERT_TRUE(Receive({ 266, (uintptr_t) text.substr(0, 3).c_str() }));
    ASSERT_TRUE(Receive({ 266, (uintptr_t) text.substr(3).c_str() }));
    ASSERT_TRUE(Receive({ 267, 40 }));
    ASSERT_TRUE(Receive({ 267, 41 }));  // emptied: no text
    ASSERT_TRUE(Receive({ 264, 5, (uintptr_t) L"Open?" }));
    ASSERT_TRUE(Receive({ 265, 2, (uintptr_t) pick.c_str(), 9, 300 }));
    // Texts that do not decode open nothing.
    CTestLogLines refused;
    ASSERT_TRUE(Receive({ 266, (uintptr_t) L"abcd" }));
    ASSERT_TRUE(Receive({ 267, 43 }));
    ASSERT_TRUE(Receive({ 265, 2, (uintptr_t) L"Pick", 9, 300 }));
    EXPECT_EQ(2u, refused.Count(L"malformed coded text refused"));
    std::vector<GameStateBroadcast> sent = TakeBroadcasts();
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 40, 0 }), sent[0].words);
    EXPECT_EQ(text, sent[0].texts[2]);
    EXPECT_TRUE(s_openedWithoutText) << "an empty buffer sends no text";
    EXPECT_EQ(5u, sent[2].words[0]);
    EXPECT_EQ(L"Open?", sent[2].texts[1]);
    EXPECT_EQ((std::vector<uint32_t>{ 2, 0, 9, 300 }), sent[3].words);
    EXPECT_EQ(pick, sent[3].texts[1]);

    // Past the limit a chunk is dropped with a log line; what fits stays:
    // a literal whose last fitting chunk ends it.
    CTestLogLines  log;
    const unsigned fitting = GD_CLI_TEXT_LIMIT / 120;
    for (unsigned i = 0; i < fitting + 2; ++i) {
        std::wstring chunk(120, L'x');
        if (!i)
            chunk.replace(0, 2, { (wchar_t) (WORD_VALUE_BASE + 8), (wchar_t) (WORD_VALUE_BASE + 7) });
        if (i == fitting - 1)
            chunk.back() = (wchar_t) TERM_INTERMEDIATE;
        ASSERT_TRUE(Receive({ 266, (uintptr_t) chunk.c_str() }));
    }
    EXPECT_EQ(2u, log.Count(L"chunk dropped"));
    ASSERT_TRUE(Receive({ 267, 42 }));
    sent = TakeBroadcasts();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(fitting * 120, sent[0].texts[2].size());
}

} // namespace
