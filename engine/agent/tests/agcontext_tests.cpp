#include "engine/agent/tests/agenttest.h"

namespace {

using Notes = std::vector<std::vector<unsigned>>;

class AgentContextTest : public AgentTest {};

unsigned s_factoryCalls;

void OtherFactory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    ++s_factoryCalls;
    *notifyProc = [] (const AgentNotify &) {};
    *userData   = nullptr;
}

// Every owner call looks at the twins as they are at that moment.
struct Seen {
    unsigned kind;
    bool     syncTwin, clientTwin;
    int      valid;
};
std::vector<Seen> s_seen;

void WatchingNotify (const AgentNotify & notify) {
    s_seen.push_back({ notify.kind, AgentFind(WORLD_SYNC, notify.agent) != nullptr,
                       AgentFind(WORLD_CLIENT, notify.agent) != nullptr, AgentIsValid(notify.agent) });
}

void WatchingFactory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = WatchingNotify;
    *userData   = nullptr;
}

} // namespace

TEST_F(AgentContextTest, GetDefAnswersForAnyIdWithoutFailing) {
    Make(Info(3, 100.0f, 100.0f, DEF_B));
    Make(Info(4, 200.0f, 100.0f));
    AgentRemove(4);
    Update(0);
    unsigned def  = 99;
    void *   data = &def;
    for (unsigned agent : { 0u, 4u, 5u, 100000u }) {
        def  = 99;
        data = &def;
        EXPECT_EQ(0, AgentGetDef(agent, &def, &data)) << agent;
        EXPECT_EQ(0u, def) << agent;
        EXPECT_EQ(nullptr, data) << agent;
    }
    EXPECT_EQ(1, AgentGetDef(3, &def, &data));
    EXPECT_EQ(DEF_B, def);
    EXPECT_EQ((void *) 30, data);
}

TEST_F(AgentContextTest, RemovalReachesTheOwnerWhileBothTwinsExistThenDeletesThem) {
    AgentDefRegister(DEF_B, WatchingFactory);
    s_seen.clear();
    Make(Info(7, 100.0f, 100.0f, DEF_B));
    Update(0);
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ(AGENT_NOTIFY_CREATED, s_seen[0].kind);
    EXPECT_EQ(1, AgentIsValid(7));

    AgentRemove(7);
    // Pending: the slots are filled, the agent is no longer valid.
    EXPECT_TRUE(AgentFind(WORLD_SYNC, 7) && AgentFind(WORLD_CLIENT, 7));
    EXPECT_EQ(0, AgentIsValid(7));
    Update(0);
    ASSERT_EQ(2u, s_seen.size());
    EXPECT_EQ(AGENT_NOTIFY_REMOVED, s_seen[1].kind);
    EXPECT_TRUE(s_seen[1].syncTwin && s_seen[1].clientTwin);
    EXPECT_EQ(0, s_seen[1].valid);
    EXPECT_EQ(nullptr, AgentFind(WORLD_SYNC, 7));
    EXPECT_EQ(nullptr, AgentFind(WORLD_CLIENT, 7));
    // The id is free again.
    Make(Info(7, 100.0f, 100.0f, DEF_B));
    EXPECT_EQ(1, AgentIsValid(7));
}

TEST_F(AgentContextTest, NotificationsAboutARemovedAgentAreDropped) {
    Make(Info(1, 100.0f, 100.0f));
    Make(Info(2, 400.0f, 100.0f));
    Update(0);
    TakeNotes();
    AgentMoveToPoint(1, { 600.0f, 100.0f, 0, nullptr }, 1.0f, 0, 11);
    AgentRemove(1);
    // Neither the stop nor a message naming it as the other agent is posted.
    AgentStopMove(1, 12);
    AgentNotifyPost(AGENT_NOTIFY_MESSAGE, 2, 1, 5);
    AgentNotifyPost(AGENT_NOTIFY_MESSAGE, 2, 2, 6);
    Update(0);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_REMOVED, 1, 0, 0 }, { AGENT_NOTIFY_MESSAGE, 2, 2, 6 } }), TakeNotes());
    ASSERT_EQ(0u, s_notes.size());
}

TEST_F(AgentContextTest, NotificationCarriesBothAgentsAndTheirOwners) {
    Make(Info(5, 100.0f, 100.0f));
    Make(Info(6, 200.0f, 100.0f, DEF_B));
    Update(0);
    s_notes.clear();
    AgentNotifyPost(AGENT_NOTIFY_MESSAGE, 5, 6, 77);
    AgentNotifyDeliver();
    ASSERT_EQ(1u, s_notes.size());
    const AgentNotify & n = s_notes[0];
    EXPECT_EQ(AGENT_NOTIFY_MESSAGE, n.kind);
    EXPECT_EQ(5u, n.agent);
    EXPECT_EQ(DEF_A, n.agentDef);
    EXPECT_EQ((void *) 50, n.userData);
    EXPECT_EQ(6u, n.otherAgent);
    EXPECT_EQ(DEF_B, n.otherDef);
    EXPECT_EQ((void *) 60, n.otherUserData);
    EXPECT_EQ(77u, n.value);
}

namespace {

// An owner that posts from its notification: the answer waits its turn.
void ChattyNotify (const AgentNotify & notify) {
    AgentTest::s_notes.push_back(notify);
    if (notify.kind == AGENT_NOTIFY_MESSAGE && notify.value < 3)
        AgentNotifyPost(AGENT_NOTIFY_MESSAGE, notify.agent, notify.agent, notify.value + 1);
}

void ChattyFactory (unsigned, uint32_t, FAgentNotify * notifyProc, void ** userData) {
    *notifyProc = ChattyNotify;
    *userData   = nullptr;
}

} // namespace

TEST_F(AgentContextTest, PostsDuringDeliveryWaitForTheNextDeliveryInOrder) {
    AgentDefRegister(DEF_B, ChattyFactory);
    Make(Info(8, 100.0f, 100.0f, DEF_B));
    AgentNotifyDeliver();
    s_notes.clear();
    AgentNotifyPost(AGENT_NOTIFY_MESSAGE, 8, 8, 1);
    AgentNotifyDeliver();
    EXPECT_EQ(1u, s_notes.size());  // the answer, 2, waits
    AgentNotifyPost(AGENT_NOTIFY_MESSAGE, 8, 8, 10);
    AgentNotifyDeliver();
    std::vector<unsigned> values;
    for (const AgentNotify & n : s_notes)
        values.push_back(n.value);
    EXPECT_EQ((std::vector<unsigned>{ 1, 2, 10, 3 }), values);
}

TEST_F(AgentContextTest, DefinitionRegisteredTwiceKeepsTheSecondOwnerAndTheSpacing) {
    AgentContextGet().def[DEF_B].spacing = 3.0f;
    s_factoryCalls = 0;
    AgentDefRegister(DEF_B, OtherFactory);
    EXPECT_EQ(56.0f, AgentContextGet().def[DEF_B].spacing);
    Make(Info(9, 100.0f, 100.0f, DEF_B));
    EXPECT_EQ(1u, s_factoryCalls);
    EXPECT_ASSERT(AgentDefRegister(0, OtherFactory), "agentDef");
    EXPECT_ASSERT(AgentDefRegister(AGENT_MAX_DEF_COUNT, OtherFactory), "agentDef < AGENT_MAX_DEF_COUNT");
}

TEST_F(AgentContextTest, ClearAllRemovesEveryAgentAndChangesNothingWhenEmpty) {
    const uint32_t syncTime = AgentGetSyncTimeMs();
    AgentClearAll(true);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_EQ(syncTime, AgentGetSyncTimeMs());
    EXPECT_EQ(0u, AgentContextGet().apiClearing);
    EXPECT_TRUE(AgentContextGet().notifyQueue.IsEmpty());

    Make(Info(2, 100.0f, 100.0f));
    Make(Info(12, 300.0f, 100.0f));
    Update(0);
    TakeNotes();
    // Without flush the owners hear of it at the next delivery.
    AgentClearAll(false);
    EXPECT_TRUE(s_notes.empty());
    EXPECT_EQ(0, AgentIsValid(2));
    Update(0);
    EXPECT_EQ((Notes{ { AGENT_NOTIFY_REMOVED, 12, 0, 0 }, { AGENT_NOTIFY_REMOVED, 2, 0, 0 } }), TakeNotes());
    EXPECT_EQ(nullptr, AgentFind(WORLD_CLIENT, 12));
}
