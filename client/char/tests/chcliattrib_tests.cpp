#include "testing/gamestatetest.h"
#include "base/rtl/log.h"
#include "client/char/chcli_local.h"
#include "client/char/chcliattrib.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/const/constchar.h"
#include "client/mission/mscli_local.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ATTR_AGENT  = 300;
constexpr uint32_t ATTR_PRIMARY = 6;
constexpr uint32_t ATTR_RAISED = 8;  // an attribute of ATTR_PRIMARY
constexpr uint32_t ATTR_OTHER  = 9;  // another one

// The ids of the entries UI_MSG_ATTRIBS_CHANGED names, in broadcast order.
std::vector<uint32_t> s_attrChangedIds;

int AttrRecordChanged (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_ATTRIBS_CHANGED)
        s_attrChangedIds.push_back(((const UiMsgAttribsChanged *) msg)->entry->id);
    return FrameDefProc(hdr, msg, reply);
}

class CharAttrib : public GameStateTest {
protected:
    void SetUp () override {
        GameStateTest::SetUp();
        s_attrChangedIds.clear();
        FrameRegisterMsg(FrameCreate(0, 0, 0, AttrRecordChanged, nullptr, nullptr), UI_MSG_ATTRIBS_CHANGED);
    }

    // An attribute state with points and the primary profession, secondary none.
    void Create (uint32_t agent, unsigned points, uint32_t secondary = 0) {
        EXPECT_TRUE(Receive({ 55, agent, points, points + 5 }));
        EXPECT_TRUE(Receive({ 182, agent, ATTR_PRIMARY, secondary, 0 }));
        s_attrChangedIds.clear();
    }
    static std::vector<uint32_t> Listed (uint32_t agent) {
        std::vector<uint32_t> ids;
        unsigned index = 0;
        while (const AttribEntry * entry = AttribEnum(agent, &index))
            ids.push_back(entry->id);
        return ids;
    }
    // Each sent message as its id and its first count fields.
    std::vector<std::vector<uint32_t>> Sent (unsigned count = 4) {
        std::vector<std::vector<uint32_t>> sent;
        for (const GameStateSent & message : TakeSent()) {
            sent.push_back({ message.id });
            for (unsigned i = 0; i < count; ++i)
                sent.back().push_back(message.Word(i + 1));
        }
        return sent;
    }
};

// Row 57 sets the agent's point total and tells it with the agent.
TEST_F(CharAttrib, ThePointTotalRowStoresAndTellsTheTotal) {
    Create(ATTR_AGENT, 10);
    Watch(UI_MSG_ATTRIB_STATE_VALUE_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 57, ATTR_AGENT, 42 }));
    EXPECT_EQ(42u, AttribGetPointsTotal(ATTR_AGENT));
    EXPECT_EQ(10, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_ATTRIB_STATE_VALUE_CHANGED, ATTR_AGENT, 42 } }),
              TakeBroadcastWords());
}

TEST_F(CharAttrib, RaisesCostByRankAndStopAtTheTop) {
    Create(ATTR_AGENT, 30);
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ATTR_RAISED, 11, 11 }));
    const AttribEntry * entry = AttribGet(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ(20, entry->raiseCost);
    EXPECT_EQ(16u, entry->refundPoints);

    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 13, ATTR_AGENT, 0, ATTR_RAISED } }), Sent(3));
    EXPECT_EQ(12, entry->baseValue);
    EXPECT_EQ(12, entry->value);
    EXPECT_EQ(-1, entry->raiseCost);
    EXPECT_EQ(20u, entry->refundPoints);
    EXPECT_EQ(10, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(35u, AttribGetPointsTotal(ATTR_AGENT));

    // Refused: the top rank, too few points, a lower at rank 0.
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ATTR_OTHER, 11, 11 }));
    AttribIncrease(ATTR_AGENT, ATTR_OTHER);
    AttribDecrease(ATTR_AGENT, ATTR_OTHER + 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(10, AttribGetPointsAvail(ATTR_AGENT));
}

TEST_F(CharAttrib, AnAcknowledgmentRemovesOnlyTheOldestPrediction) {
    Create(ATTR_AGENT, 10);
    Watch(UI_MSG_ATTRIB_POINTS_CHANGED, { GsField::WORD, GsField::WORD });
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 13, ATTR_AGENT, 0, ATTR_RAISED },
                                                   { 13, ATTR_AGENT, 1, ATTR_RAISED } }),
              Sent(3));
    EXPECT_EQ((std::vector<uint32_t>{ ATTR_RAISED, ATTR_RAISED }), s_attrChangedIds);
    EXPECT_EQ(7, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(2u, TakeBroadcasts().size());

    // The server's rank for the first raise arrives, with the second still on top.
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ATTR_RAISED, 1, 1 }));
    EXPECT_EQ(3, AttribGet(ATTR_AGENT, ATTR_RAISED)->baseValue);
    EXPECT_TRUE(Receive({ 54, ATTR_AGENT, 0 }));
    const AttribEntry * entry = AttribGet(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ(2, entry->baseValue);
    EXPECT_EQ(2, entry->value);
    EXPECT_EQ(3, entry->raiseCost);
    EXPECT_EQ(8, AttribGetPointsAvail(ATTR_AGENT));
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ ATTR_AGENT, 8 }), broadcasts[0].words);

    // An unknown agent is ignored; out of order is a protocol error.
    EXPECT_TRUE(Receive({ 54, ATTR_AGENT + 1, 0 }));
    EXPECT_FALSE(Receive({ 54, ATTR_AGENT, 0 }));
}

TEST_F(CharAttrib, FewerPointsClampThePendingRaises) {
    Create(ATTR_AGENT, 3);
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ(0, AttribGetPointsAvail(ATTR_AGENT));
    Watch(UI_MSG_ATTRIB_POINTS_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 56, ATTR_AGENT, 2 }));
    EXPECT_EQ(0, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(-1, AttribStateFind(ATTR_AGENT)->pendingMods[1].deltaPoints);
    std::vector<GameStateBroadcast> broadcasts = TakeBroadcasts();
    ASSERT_EQ(1u, broadcasts.size());
    EXPECT_EQ((std::vector<uint32_t>{ ATTR_AGENT, 2 }), broadcasts[0].words);

    // Reverting takes back only what was applied.
    EXPECT_TRUE(Receive({ 54, ATTR_AGENT, 0 }));
    EXPECT_TRUE(Receive({ 54, ATTR_AGENT, 1 }));
    EXPECT_EQ(2, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(0, AttribGet(ATTR_AGENT, ATTR_RAISED)->baseValue);
}

TEST_F(CharAttrib, AFullSetFreesThePendingSequences) {
    Create(ATTR_AGENT, 10);
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ATTR_RAISED, 1, 1 }));
    AttribDecrease(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ(11, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 12, ATTR_AGENT, 0, ATTR_RAISED } }), Sent(3));

    const uint32_t words[] = { ATTR_RAISED, 2, 3 };
    EXPECT_TRUE(Receive({ 58, ATTR_AGENT, 3, (uintptr_t) words }));
    EXPECT_EQ(10, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(0u, AttribStateFind(ATTR_AGENT)->pendingMods.Count());
    const AttribEntry * entry = AttribGet(ATTR_AGENT, ATTR_RAISED);
    EXPECT_EQ(2, entry->baseValue);
    EXPECT_EQ(3, entry->value);
    EXPECT_EQ((std::vector<uint32_t>{ 8, 9, 10, 11, 12 }), Listed(ATTR_AGENT));

    AttribIncrease(ATTR_AGENT, ATTR_OTHER);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 13, ATTR_AGENT, 0, ATTR_OTHER } }), Sent(3));
    EXPECT_EQ(1u, AttribStateFind(ATTR_AGENT)->nextSequence);
}

TEST_F(CharAttrib, TheListFollowsTheProfessions) {
    EXPECT_TRUE(Receive({ 55, ATTR_AGENT, 10, 10 }));
    EXPECT_TRUE(Receive({ 182, ATTR_AGENT, ATTR_PRIMARY, 0, 0 }));
    EXPECT_EQ((std::vector<uint32_t>{ 11, 8, 10, 9, 12 }), s_attrChangedIds);
    EXPECT_EQ((std::vector<uint32_t>{ 8, 9, 10, 11, 12 }), Listed(ATTR_AGENT));

    // A secondary profession with a primary-only attribute.
    uint32_t primaryOnly = CHAR_ATTRIBS;
    for (uint32_t attrib = 0; attrib < CHAR_ATTRIBS && primaryOnly == CHAR_ATTRIBS; ++attrib) {
        uint32_t profession = ConstAttribGetProfession(attrib);
        if (ConstAttribIsPrimary(attrib) && profession && profession != ATTR_PRIMARY && profession < CHAR_PROFESSIONS)
            primaryOnly = attrib;
    }
    ASSERT_LT(primaryOnly, CHAR_ATTRIBS);
    uint32_t secondary = ConstAttribGetProfession(primaryOnly);
    std::vector<uint32_t> ofSecondary;
    unsigned cursor = 0;
    for (unsigned attrib; (attrib = ConstAttribNextOfProfession(secondary, &cursor)) < CHAR_ATTRIBS;) {
        if (attrib != primaryOnly)
            ofSecondary.push_back(attrib);
    }
    ASSERT_FALSE(ofSecondary.empty());
    s_attrChangedIds.clear();
    EXPECT_TRUE(Receive({ 182, ATTR_AGENT, ATTR_PRIMARY, secondary, 0 }));
    EXPECT_EQ(ofSecondary, s_attrChangedIds);
    std::vector<uint32_t> listed = Listed(ATTR_AGENT);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), primaryOnly), 0);

    // Listed by the server with a rank, it stays and cannot be raised.
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, primaryOnly, 0, 1 }));
    EXPECT_EQ(-1, AttribGet(ATTR_AGENT, primaryOnly)->raiseCost);
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ofSecondary[0], 0, 2 }));
    EXPECT_GT(AttribGet(ATTR_AGENT, ofSecondary[0])->raiseCost, 0);

    // Losing the profession drops its unranked attributes only.
    uint32_t other = 1;
    while (other == ATTR_PRIMARY || other == secondary)
        ++other;
    Watch(UI_MSG_ATTRIB_LIST_CHANGED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 182, ATTR_AGENT, ATTR_PRIMARY, other, 0 }));
    std::vector<uint32_t> removed;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts()) {
        EXPECT_EQ(ATTR_AGENT, broadcast.words[0]);
        removed.push_back(broadcast.words[1]);
    }
    std::vector<uint32_t> expected(ofSecondary.begin() + 1, ofSecondary.end());
    std::sort(expected.begin(), expected.end(), std::greater<uint32_t>());
    EXPECT_EQ(expected, removed);
    listed = Listed(ATTR_AGENT);
    EXPECT_EQ(1, std::count(listed.begin(), listed.end(), primaryOnly));
    EXPECT_EQ(1, std::count(listed.begin(), listed.end(), ofSecondary[0]));
    EXPECT_EQ(-1, AttribGet(ATTR_AGENT, ofSecondary[0])->raiseCost);
}

TEST_F(CharAttrib, TheControlledCharacterListsOnlyAllowedChapters) {
    constexpr uint32_t own = 1234;
    MissionCliGetContext()->playerId = 5;
    EXPECT_TRUE(Receive({ 88, 5, own, 0, 1, 0, 0, (uintptr_t) L"Own" }));
    uint32_t * masks = MissionCliGetContext()->chapterMask;
    masks[MISSION_MASK_BASE] = masks[MISSION_MASK_C] = 0;
    masks[MISSION_MASK_ALT] = 0x7FFFFFFF;
    EXPECT_TRUE(Receive({ 55, own, 10, 10 }));
    EXPECT_TRUE(Receive({ 182, own, ATTR_PRIMARY, 0, 0 }));
    EXPECT_TRUE(Listed(own).empty());
    EXPECT_TRUE(Receive({ 182, own, ATTR_PRIMARY, 0, PROFESSION_FLAG_ALT_CHAPTER }));
    EXPECT_EQ((std::vector<uint32_t>{ 8, 9, 10, 11, 12 }), Listed(own));
}

TEST_F(CharAttrib, ProfessionsAreKeptPerAgent) {
    for (uint32_t profession = 0; profession <= CHAR_PROFESSIONS; ++profession)
        EXPECT_EQ(0u, ProfessionHas(ATTR_AGENT, profession));
    EXPECT_EQ(11u, ProfessionGetPrimary(ATTR_AGENT));
    EXPECT_EQ(11u, ProfessionGetSecondary(ATTR_AGENT));
    EXPECT_EQ(0u, ProfessionGetSecondaryBits(ATTR_AGENT) + ProfessionGetFlags(ATTR_AGENT));

    LogQueueReader * log = LogQueueCreate(0);
    Watch(UI_MSG_PROFESSION_SECONDARY_BITS, { GsField::WORD, GsField::WORD });
    Watch(UI_MSG_PROFESSION_CHANGED, { GsField::WORD, GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 181, ATTR_AGENT, 5 }));
    unsigned severity;
    const wchar_t * line = LogQueueRead(log, &severity);
    ASSERT_TRUE(line);
    EXPECT_NE(std::wstring::npos, std::wstring(line).find(
        L"OnProfessionSecondaryBits (agent 300, secondaryBits 5): Agent not found in sort array"));
    EXPECT_EQ(LOG_ERROR, severity);
    LogQueueDestroy(log);
    EXPECT_EQ(0u, ProfessionGetSecondaryBits(ATTR_AGENT));

    EXPECT_TRUE(Receive({ 55, ATTR_AGENT, 10, 10 }));
    EXPECT_TRUE(Receive({ 182, ATTR_AGENT, ATTR_PRIMARY, 2, 1 }));
    EXPECT_TRUE(Receive({ 181, ATTR_AGENT, 0x24 }));
    EXPECT_TRUE(Receive({ 182, ATTR_AGENT, ATTR_PRIMARY, 0, 0 }));
    EXPECT_EQ(0x24u, ProfessionGetSecondaryBits(ATTR_AGENT));
    EXPECT_EQ(0u, ProfessionGetFlags(ATTR_AGENT));
    EXPECT_EQ(1u, ProfessionHas(ATTR_AGENT, ATTR_PRIMARY));
    EXPECT_EQ(0u, ProfessionHas(ATTR_AGENT, 2));
    std::vector<std::vector<uint32_t>> words;
    for (const GameStateBroadcast & broadcast : TakeBroadcasts())
        words.push_back(broadcast.words);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{
                  { ATTR_AGENT, ATTR_PRIMARY, 2 }, { ATTR_AGENT, 0x24 }, { ATTR_AGENT, ATTR_PRIMARY, 0 } }),
              words);
    // The secondary's attributes went with it, unranked.
    EXPECT_EQ((std::vector<uint32_t>{ 8, 9, 10, 11, 12 }), Listed(ATTR_AGENT));

    EXPECT_TRUE(Receive({ 247, ATTR_AGENT }));
    EXPECT_EQ(11u, ProfessionGetPrimary(ATTR_AGENT));
    EXPECT_FALSE(AttribStateFind(ATTR_AGENT));
}

// Values the attribute state has no room for, and messages for a state that
// is missing or already there, end the connection.
TEST_F(CharAttrib, BrokenAttributeMessagesAreProtocolErrors) {
    Create(ATTR_AGENT, 10);
    EXPECT_TRUE(Receive({ 59, ATTR_AGENT, ATTR_RAISED, 3, 3 }));
    const uint32_t unknown = ATTR_AGENT + 1;
    struct {
        uint32_t id;
        uint32_t fields[52];
    } cases[] = {
        { 55, { ATTR_AGENT, 1, 1 } },       { 56, { unknown, 1 } },
        { 57, { unknown, 1 } },             { 58, { unknown, 0 } },
        { 58, { ATTR_AGENT, 3, CHAR_ATTRIBS, 1, 1 } },
        { 58, { ATTR_AGENT, 3, ATTR_RAISED, 13, 13 } },
        { 59, { unknown, ATTR_RAISED, 1, 1 } },
        { 59, { ATTR_AGENT, CHAR_ATTRIBS, 1, 1 } },
        { 59, { ATTR_AGENT, ATTR_RAISED, 13, 13 } },
        { 182, { unknown, ATTR_PRIMARY, 0, 0 } },
        { 182, { ATTR_AGENT, CHAR_PROFESSIONS, 0, 0 } },
        { 182, { ATTR_AGENT, ATTR_PRIMARY, CHAR_PROFESSIONS, 0 } },
    };
    for (const auto & record : cases)
        EXPECT_EQ(0, Feed(record)) << record.id << " " << record.fields[0];
    EXPECT_EQ(3, AttribGet(ATTR_AGENT, ATTR_RAISED)->baseValue);
    EXPECT_EQ(10, AttribGetPointsAvail(ATTR_AGENT));
    EXPECT_EQ(ATTR_PRIMARY, ProfessionGetPrimary(ATTR_AGENT));
    EXPECT_EQ(11u, ProfessionGetPrimary(unknown));
    EXPECT_EQ(1u, CharCliContextGet()->attribStates.Count());
}

// Windows may ask before the attribute state arrives, or for an agent the
// server never sends one for: nothing to read, no points, no request sent,
// no assertion, one log line; the state's first message makes the entries
// readable.
TEST_F(CharAttrib, AttributesReadNothingBeforeTheirState) {
    LogQueueReader * log = LogQueueCreate(0);
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(nullptr, CharCliGetAttrib(ATTR_AGENT, ATTR_RAISED));
        unsigned iterator = 0;
        EXPECT_EQ(nullptr, CharCliEnumAttribs(ATTR_AGENT, &iterator));
        EXPECT_EQ(0, CharCliGetAttribPointsAvail(ATTR_AGENT));
        EXPECT_EQ(0u, CharCliGetAttribPointsTotal(ATTR_AGENT));
        CharCliAttribIncrease(ATTR_AGENT, ATTR_RAISED);
        CharCliAttribDecrease(ATTR_AGENT, ATTR_RAISED);
        const uint32_t ids[] = { ATTR_RAISED }, ranks[] = { 3 };
        CharCliAttribSetRanks(ATTR_AGENT, 1, ids, ranks);
    }
    EXPECT_TRUE(TakeSent().empty());
    unsigned severity = 0;
    unsigned lines    = 0;
    while (LogQueueRead(log, &severity))
        ++lines;
    LogQueueDestroy(log);
    EXPECT_EQ(1u, lines);
    Create(ATTR_AGENT, 10);
    EXPECT_EQ(10, CharCliGetAttribPointsAvail(ATTR_AGENT));
    const AttribEntry * entry = CharCliGetAttrib(ATTR_AGENT, ATTR_RAISED);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, AttribGet(ATTR_AGENT, ATTR_RAISED));
}

TEST_F(CharAttrib, ResetForgetsStatesAndProfessions) {
    Create(ATTR_AGENT, 10);
    AttribIncrease(ATTR_AGENT, ATTR_RAISED);
    CharCliReset();
    EXPECT_EQ(0u, CharCliContextGet()->attribStates.Count() + CharCliContextGet()->professions.Count());
    EXPECT_TRUE(Receive({ 55, ATTR_AGENT, 1, 1 }));
}

} // namespace

namespace {

TEST_F(CharAttrib, TemplateRanksAreSentAsTheyAre) {
    Create(ATTR_AGENT, 10);
    const uint32_t ids[]   = { 8, 9 };
    const uint32_t ranks[] = { 12, 3 };
    AttribSetRanks(ATTR_AGENT, 2, ids, ranks);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(14u, sent[0].id);
    EXPECT_EQ(ATTR_AGENT, sent[0].Word(1));
    EXPECT_EQ(2u, sent[0].Word(2));
    EXPECT_EQ(8u, sent[0].Word(3));
    EXPECT_EQ(9u, sent[0].Word(4));
    EXPECT_EQ(2u, sent[0].Word(3 + 16));  // after the ids' 16 places
    EXPECT_EQ(12u, sent[0].Word(4 + 16));
    EXPECT_EQ(3u, sent[0].Word(5 + 16));
    EXPECT_EQ(0, AttribGet(ATTR_AGENT, 8)->baseValue);
}

} // namespace
