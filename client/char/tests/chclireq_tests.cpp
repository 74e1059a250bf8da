#include "client/char/tests/charagenttest.h"
#include "engine/map/tests/mappathtest.h"

#include "client/char/chclireq.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliskill_local.h"
#include "client/char/chcliui.h"
#include "client/char/charmsgsend.h"
#include "client/const/constskill.h"
#include "client/mission/mscli_local.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/pref/pref_local.h"
#include "testing/agenttest.h"

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned REQ_OWN_AGENT = 10;
constexpr unsigned REQ_OWN_PLAYER = 5;

class CharReq : public CharAgentTest {
protected:
    void SetUp () override {
        CharAgentTest::SetUp();
        MissionCliContext * mission = MissionCliGetContext();
        mission->map      = MISSION_MAP_GAME;
        mission->playerId = REQ_OWN_PLAYER;
        m_char = MakeControlled(REQ_OWN_AGENT, REQ_OWN_PLAYER);
        // The default map: -3072 to 3072 on both axes.
        MapLoad(L"(null)", 0, nullptr, 0);
        Place(0.0f, 0.0f, 0);
        TakeSent();
    }
    void TearDown () override {
        MapClose();
        CharAgentTest::TearDown();
    }
    void Place (float x, float y, uint32_t plane) {
        AgentTestPlace(REQ_OWN_AGENT, { x, y, plane, 0 }, { 1.0f, 0.0f }, { 0.0f, 0.0f });
    }
    // The id and the record's slots of each message sent since the last call.
    std::vector<std::vector<uint32_t>> Sent (unsigned slots) {
        std::vector<std::vector<uint32_t>> all;
        for (const GameStateSent & sent : TakeSent()) {
            std::vector<uint32_t> words;
            for (unsigned i = 0; i < slots; ++i)
                words.push_back(sent.Word(i));
            all.push_back(words);
        }
        return all;
    }
    // Dying turns the character, which reports its facing.
    void Kill () {
        Status(REQ_OWN_AGENT, CHAR_STATUS_DEAD);
        TakeSent();
    }

    CharCliChar * m_char = nullptr;
};

using ReqWords = std::vector<uint32_t>;

struct CharReqCase {
    const char *          name;
    std::function<void()> send;
    ReqWords              words;  // the record's slots from the id on
};

// Each operation sends its message with the fields in order; numbers sent as
// 8 or 16 bits arrive cut to that width.
TEST_F(CharReq, OperationsSendTheirFieldsAtTheirWireWidths) {
    const MapPoint point = { 1.5f, -2.0f, 7, nullptr };
    const uint32_t fx = std::bit_cast<uint32_t>(1.5f), fy = std::bit_cast<uint32_t>(-2.0f);
    const uint32_t tabard[CHAR_TABARD_WORDS] = { 0x101, 2, 3, 4, 5, 0x12345, 0x1FF };
    const uint32_t services[4] = { 7, 8, 9, 10 };
    static const uint32_t quoted[1] = { 900 };
    const CharReqCase cases[] = {
        { "ai mode", [] { CharCliSetAiMode(3, 2); }, { 19, 3, 2 } },
        { "command target", [] { CharCliCommandAgentTarget(3, 4); }, { 20, 3, 4 } },
        { "command", [] { CharCliCommandAgent(3); }, { 21, 3 } },
        { "hot key use", [] { CharCliSendHotkeyUse(3, 7); }, { 23, 3, 7 } },
        { "flag agent", [&] { CharCliFlagHero(3, point); }, { 24, 3, fx, fy, 7 } },
        { "flag all", [&] { CharCliFlagAllToPoint(point); }, { 25, fx, fy, 7 } },
        { "30 byte", [] { CharCliSendRequest30(0x1FF); }, { 30, 0xFF } },
        { "interact", [] { CharCliRequestInteract(0x102, 9); }, { 33, 2, 9 } },
        { "35", [] { CharCliSendRequest35(1, 2, 3); }, { 35, 1, 2, 3 } },
        { "core 36", [] { CharCliCoreAction36(4, 0x1FE); }, { 36, 4, 0xFE } },
        { "38", [] { CharCliSendRequest38(); }, { 38 } },
        { "42", [] { CharCliSendRequest42(5); }, { 42, 5, 1 } },
        { "42 pair", [] { CharCliSendRequest42Pair(5, 0x103); }, { 42, 5, 3 } },
        { "weapon set", [] { CharCliSelectWeaponSet(0x104); }, { 48, 4 } },
        { "guild service", [&] { CharCliGuildService(1, 0x1FF, 4, services); }, { 50, 1, 0xFF, 4, 7, 8, 9, 10 } },
        { "faction", [] { CharCliGuildAdjustFaction(1, 0x102, 3); }, { 51, 1, 2, 3 } },
        { "tabard", [&] { CharCliGuildTabard(9, tabard); }, { 54, 9, 1, 2, 3, 4, 5, 0x2345, 0xFF } },
        { "dialog", [] { CharCliSendDialogChoice(CHAR_DIALOG_LEARN_SKILL + 12); }, { 57, 0x0A00000C } },
        { "template", [] { CharCliTemplateRequest63(2, 0x1FF); }, { 63, 2, 0xFF } },
        { "quote", [] { CharCliRequestQuote(0x1FF, true, 40, 1, quoted, 7, 0, nullptr); }, { 74, 0xFF, 1, 40, 1, 900 } },
        { "cancel quote", [] { CharCliCancelQuote(0x1FF); }, { 73, 0xFF } },
        { "77", [] { CharCliItemRequest77(0x101, 0x12345, 0x1FF); }, { 77, 1, 0x2345, 0xFF } },
        { "78", [] { CharCliItemRequest78(6, 0x101, 0x12345, 0x1FF); }, { 78, 6, 1, 0x2345, 0xFF } },
        { "view 80", [] { CharCliViewAction80(6, 0x12345); }, { 80, 6, 0x12345 } },
        { "title 87", [] { CharCliTitleRequest87(); }, { 87 } },
        { "94", [] { CharCliSendRequest94(0x101, 0x102); }, { 94, 1, 2 } },
        { "select", [] { CharCliSelectAgents(8, 9); }, { 191, 8, 9 } },
    };
    for (const CharReqCase & c : cases) {
        c.send();
        EXPECT_EQ(std::vector<ReqWords>{ c.words }, Sent((unsigned) c.words.size())) << c.name;
    }

    CharCliGuildRegister(3, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", L"12345678");
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(L"abcdefghijklmnopqrstuvwxyzABCDE", sent[0].Text(8));
    EXPECT_EQ(L"12345", sent[0].Text(8 + 2 * 32));

    CharCliVote(L"Ayla", 5);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(L"Ayla", sent[0].Text(4));
    EXPECT_EQ(5u, sent[0].Word(1 + 32 / 2));
}

// The acting character must exist and live; the core actions stop its local
// movement before they go out.
TEST_F(CharReq, ActingCharacterRequestsNeedALivingControlledCharacter) {
    Watch(UI_MSG_CONTROLLED_MOVE_STOPPED, {});
    const uint32_t none[1] = {};
    const std::vector<std::function<void()>> acting = {
        [] { CharCliCoreAction49(2); },      [] { CharCliCoreAction55(2, 1); },
        [] { CharCliCoreAction61(2, 1); },   [] { CharCliCoreAction71(2); },
        [] { CharCliCoreAction79(2, 1); },   [] { CharCliViewAction80(2, 1); },
    };
    for (const auto & send : acting) {
        send();
        EXPECT_EQ(1u, TakeSent().size());
        EXPECT_EQ(1u, TakeBroadcasts().size());
    }
    const std::vector<std::function<void()>> noStop = {
        [] { CharCliSendRequest38(); },      [] { CharCliSkillPlaceRequest(1); },
        [] { CharCliNpcRequest81(1); },
    };
    for (const auto & send : noStop) {
        send();
        EXPECT_EQ(1u, TakeSent().size());
    }
    // The pages' requests say whether they left, for the pages' pending state.
    const uint32_t tabard[CHAR_TABARD_WORDS] = {};
    const std::vector<std::function<bool()>> pages = {
        [] { return CharCliSendDialogChoice(1); },
        [] { return CharCliRequestQuote(1, false, 0, 0, nullptr, 0, 0, nullptr); },
        [] { return CharCliCancelQuote(1); },
        [&] { return CharCliGuildService(1, 1, 0, none); },
        [] { return CharCliGuildAdjustFaction(1, 1, 1); },
        [] { return CharCliGuildRegister(1, L"a", L"b"); },
        [&] { return CharCliGuildTabard(1, tabard); },
        [] { return CharCliSetAccountName(1, L"a"); },
        [] { return CharCliRequestTransaction(1, 0, 0, nullptr, nullptr, 0, 0, nullptr, nullptr); },
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i]()) << i;
        EXPECT_EQ(1u, TakeSent().size()) << i;
    }
    EXPECT_TRUE(TakeBroadcasts().empty());

    Kill();
    for (const auto & send : acting)
        send();
    for (const auto & send : noStop)
        send();
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_FALSE(pages[i]()) << i;
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(TakeBroadcasts().empty());

    // Request 39 and the core action 36 ask only for a controlled character;
    // 36 only in a game map.
    CharCliSendRequest39(4);
    CharCliCoreAction36(2, 1);
    EXPECT_EQ((std::vector<ReqWords>{ { 39, 4 }, { 36, 2 } }), Sent(2));
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    CharCliCoreAction36(2, 1);
    CharCliSendRequest42(1);
    CharCliFlagAllToPoint({ 0.0f, 0.0f, 0, 0 });
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(CharReq, DroppingABundleNeedsOneInSlotZero) {
    CharCliDropBundle();
    EXPECT_TRUE(TakeSent().empty());
    m_char->m_firstSlotItemType = CHAR_BUNDLE_TYPE;
    CharCliDropBundle();
    EXPECT_TRUE(TakeSent().empty());
    m_char->m_equipped[0] = 77;
    CharCliDropBundle();
    EXPECT_EQ(std::vector<ReqWords>{ { 44 } }, Sent(1));
}

TEST_F(CharReq, PositionIsReportedOnlyAfterAUnitOfMovementOrAPlaneChange) {
    const uint32_t half = std::bit_cast<uint32_t>(0.5f);
    CharCliReportPosition();
    CharCliReportPosition();
    EXPECT_EQ((std::vector<ReqWords>{ { 69, 0, 0, 0 } }), Sent(4));
    Place(0.5f, -0.9f, 0);
    CharCliReportPosition();
    EXPECT_TRUE(TakeSent().empty());
    Place(0.5f, -0.9f, 2);
    CharCliReportPosition();
    EXPECT_EQ((std::vector<ReqWords>{ { 69, half, std::bit_cast<uint32_t>(-0.9f), 2 } }), Sent(4));
    Place(1.5f, -0.9f, 2);
    AgentMoveToPoint(REQ_OWN_AGENT, { 1.5f, 30.0f, 2, 0 }, 1.0f, 0, 0);
    CharCliReportPosition();
    EXPECT_EQ(1u, TakeSent().size());
    EXPECT_EQ(1.5f, CharCliContextGet()->lastReportedPos.x);
    // The agent's own move stops where the report puts it.
    EXPECT_FALSE(AgentGetClientTwin(REQ_OWN_AGENT).IsMoving());

    Kill();
    Place(50.0f, 0.0f, 2);
    CharCliReportPosition();
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(CharReq, WalkDirectionCodesFollowTheSignsOfForwardAndSide) {
    struct {
        int      forward;
        int      side;
        unsigned code;
    } const cases[] = {
        { 1, -1, 2 },  { 1, 0, 1 },  { 1, 3, 3 },  { 0, -2, 7 }, { 0, 0, 1 },
        { 0, 1, 8 },   { -1, -1, 5 }, { -4, 0, 4 }, { -1, 1, 6 },
    };
    Place(3.0f, 4.0f, 1);
    for (const auto & c : cases) {
        CharCliWalkDirection({ 0.0f, 1.0f }, 2.5f, c.forward, c.side, true);
        std::vector<ReqWords> sent = Sent(7);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ((ReqWords{ 59, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f), 1, 0,
                             std::bit_cast<uint32_t>(2.5f), c.code }),
                  sent[0])
            << c.forward << ", " << c.side;
    }
    CharCliWalkDirection({ 0.0f, 1.0f }, 2.5f, 1, 0, false);
    EXPECT_TRUE(TakeSent().empty());
}

// With no path the character stops; standing off the path map (the default
// map has none), every agent is put back where the server has it. The server hears of it either way.
TEST_F(CharReq, AWalkWithoutAPathStopsTheCharacter) {
    Watch(UI_MSG_CONTROLLED_MOVE_STOPPED, {});
    // The server has the character elsewhere: a resync puts it there.
    AgentGet(WORLD_SYNC, REQ_OWN_AGENT).Place({ 10.0f, 0.0f, 0, nullptr });
    CharCliWalkToPoint({ 30.0f, 0.0f, 0, 0 });
    EXPECT_EQ(1u, TakeBroadcasts().size());
    MapPoint position;
    AgentGetPosition(&position, REQ_OWN_AGENT);
    EXPECT_EQ(10.0f, position.x);
    EXPECT_EQ((std::vector<ReqWords>{ { 60, std::bit_cast<uint32_t>(30.0f), 0, 0 } }), Sent(4));

    // On the path map a walk too short to leave the start stops too, where
    // the client has the character.
    MapTestUsePath(MAP_TEST_PATH_SQUARE);
    AgentGet(WORLD_SYNC, REQ_OWN_AGENT).Place({ 20.0f, 0.0f, 0, nullptr });
    CharCliWalkDirection({ 1.0f, 0.0f }, 0.25f, 1, 0, false);
    EXPECT_EQ(1u, TakeBroadcasts().size());
    AgentGetPosition(&position, REQ_OWN_AGENT);
    EXPECT_EQ(10.0f, position.x);
}

TEST_F(CharReq, PointsOutsideTheMapRectangleSendNothing) {
    const MapPoint outside[] = {
        { 3072.0f, 0.0f, 0, 0 }, { -3072.5f, 0.0f, 0, 0 }, { 0.0f, 3072.0f, 0, 0 }, { 0.0f, -3073.0f, 0, 0 },
    };
    for (const MapPoint & point : outside) {
        CharCliWalkToPoint(point);
        CharCliMoveToPoint(point);
    }
    EXPECT_TRUE(TakeSent().empty());
    const MapPoint corner = { -3072.0f, -3072.0f, 3, 0 };
    const uint32_t c      = std::bit_cast<uint32_t>(-3072.0f);
    CharCliWalkToPoint(corner);
    CharCliMoveToPoint(corner);
    EXPECT_EQ((std::vector<ReqWords>{ { 60, c, c, 3 }, { 70, c, c, 3 } }), Sent(4));
    Kill();
    CharCliWalkToPoint(corner);
    CharCliMoveToPoint(corner);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(CharReq, HeroesAreAddedAndRemovedOnlyInAnOutpost) {
    EXPECT_EQ(1u, CharCliRequestHeroAdd(5));
    EXPECT_EQ(1u, CharCliRequestHeroRemove(5));
    EXPECT_TRUE(TakeSent().empty());
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    EXPECT_EQ(0u, CharCliRequestHeroAdd(37));
    EXPECT_EQ(0u, CharCliRequestHeroRemove(HEROES));
    EXPECT_EQ((std::vector<ReqWords>{ { 28, 37 }, { 29, 38 } }), Sent(2));
    MissionCliGetContext()->map = MISSION_MAPS;
    EXPECT_EQ(2u, CharCliRequestHeroAdd(1));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_ASSERT(CharCliRequestHeroAdd(HEROES), "hero < HEROES");
    EXPECT_ASSERT(CharCliRequestHeroRemove(0), "hero != HERO_UNUSED");
}

TEST_F(CharReq, CallerErrorsAssert) {
    const int32_t knots[17][2] = {};
    const uint32_t items[5]    = {};
    const uint8_t  bytes[257]  = {};
    EXPECT_ASSERT(CharCliSetAiMode(1, CHAR_AI_MODES), "mode < CHAR_AI_MODES");
    EXPECT_ASSERT(CharCliSendCompassDrawing(1, 17, knots), "knotCount <= std::size(knotData)");
    EXPECT_ASSERT(CharCliGuildService(1, 1, 5, items), "count <= CHAR_GUILD_SERVICE_ITEMS");
    EXPECT_ASSERT(CharCliVote(L"a", CHAR_VOTES), "vote < CHAR_VOTES");
    EXPECT_ASSERT(CharCliTurn(1.5f), "(rotation >= -1.0f) && (rotation <= 1.0f)");
    EXPECT_ASSERT(CharCliUploadCharacterData(257, bytes), "bytes <= CHAR_UPLOAD_DATA_BYTES");
}

TEST_F(CharReq, MinimapKnotsPackYHighXLow) {
    const int32_t knots[16][2] = { { 3, 2 }, { 0xFFFF, 0x7FFF } };
    CharCliSendCompassDrawing(6, 16, knots);
    std::vector<ReqWords> sent = Sent(5);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((ReqWords{ 41, 6, 16, 2 * 65536 + 3, 0x7FFF * 65536u + 0xFFFF }), sent[0]);
}

TEST_F(CharReq, CharacterDataIsUploadedWhileACharacterIsControlled) {
    const uint8_t data[3] = { 1, 2, 0xFE };
    CharCliUploadCharacterData(3, data);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(67u, sent[0].id);
    EXPECT_EQ(3u, sent[0].Word(1));
    EXPECT_EQ((std::vector<uint8_t>{ 1, 2, 0xFE }), std::vector<uint8_t>(sent[0].record.begin() + 8,
                                                                         sent[0].record.begin() + 11));

    // The preferences' character blob goes out through it.
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    PrefInit();
    TArray<uint8_t> blob;
    PrefDataBuild(PREF_LOCATION_CHAR, &blob);
    PrefDataBuildAndSend(PREF_LOCATION_CHAR);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(67u, sent[0].id);
    EXPECT_EQ(blob.Count(), sent[0].Word(1));

    AgentTestRemove(REQ_OWN_AGENT);
    CharCliUploadCharacterData(3, data);
    EXPECT_TRUE(TakeSent().empty());
}

} // namespace
