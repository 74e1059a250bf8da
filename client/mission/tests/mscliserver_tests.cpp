#include "testing/gamestatetest.h"
#include "testing/cpsdatatest.h"
#include "testing/standintest.h"
#include "client/mission/mscli_local.h"

#include "base/rtl/file.h"
#include "base/rtl/crc.h"
#include "base/rtl/handle.h"
#include "base/rtl/program.h"
#include "base/services/riff.h"
#include "base/rtl/time.h"
#include "client/char/chcliui.h"
#include "client/cinematic/cinecli.h"
#include "client/cinematic/cicliui.h"
#include "client/const/constmission.h"
#include "client/net/cli/gcapi.h"
#include "client/pref/pref.h"
#include "engine/agent/agcontext.h"
#include "engine/map/map.h"
#include "engine/map/tests/mappathtest.h"
#include "engine/text/text.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

uintptr_t Bits (float value) {
    return std::bit_cast<uint32_t>(value);
}

// The game frame's part of the map-file step: it loads the map (or fails).
float        s_loaderFacing  = 0;
uint32_t     s_loaderSucceed = 1;
std::wstring s_loaderPath;

int LoaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_MSG_MISSION_FILE_READY) {
        MissionFileReady & ready = *(MissionFileReady *) msg;
        s_loaderFacing           = ready.facing;
        s_loaderPath             = ready.path;
        *ready.result            = s_loaderSucceed;
    }
    return FrameDefProc(hdr, msg, reply);
}

constexpr uint32_t VERSIONS_FILE  = 5;
constexpr uint32_t RECONNECT_FILE = 11;

// Every test starts with an archive that holds neither the versions cache
// nor the reconnect record.
class MissionServer : public GameStateTest {
protected:
    static void SetUpTestSuite () {
        std::filesystem::path path = std::filesystem::path(TestDataDir()) / "mission_server.dat";
        std::error_code       ignored;
        std::filesystem::remove(path, ignored);
        s_archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(s_archive);
        ArchiveSetDefault(s_archive);
        PrefInit();
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        ArchiveDeleteFile(nullptr, VERSIONS_FILE);
        ArchiveDeleteFile(nullptr, RECONNECT_FILE);
        GameStateTest::SetUp();
        StandInLogClear();
    }
    static std::vector<uint8_t> ReadFile (uint32_t fileId) {
        std::vector<uint8_t> bytes;
        if (HFile file = FileOpenById(fileId, FILE_OPEN_READ, nullptr)) {
            unsigned     count = 0;
            const void * data  = FileGetData(file, &count);
            if (data) {
                bytes.assign((const uint8_t *) data, (const uint8_t *) data + count);
                FileReleaseData(file, data);
            }
            HandleClose(file);
        }
        return bytes;
    }
    static void WriteFile (uint32_t fileId, const std::vector<uint8_t> & bytes) {
        HFile file = FileOpenById(fileId, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, bytes.data(), (unsigned) bytes.size());
        HandleClose(file);
    }
    static inline HArchive s_archive = nullptr;
    static std::vector<unsigned> SentIds (const std::vector<GameStateSent> & sent) {
        std::vector<unsigned> ids;
        for (const GameStateSent & message : sent)
            ids.push_back(message.id);
        return ids;
    }
    // Message 408 for a mission of the map kind.
    bool Instance (unsigned mission, unsigned map, unsigned observer = 0) {
        return Receive({ 408, 77, mission, map, 3, 1, observer });
    }
};

TEST(MissionManifest, DecodesDeltaLists) {
    struct Case {
        std::vector<uint8_t>  bytes;
        bool                  ok;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        { { 3, 0, 100, 0, 0, 0, 0, 254, 1, 0 }, true, { 100, 101, 357 } },
        { { 0, 0 }, true, {} },
        { { 2, 0, 1, 0, 0, 0, 255, 0x10, 0, 0, 0 }, true, { 1, 17 } },
        { { 2, 0, 1, 0, 0, 0, 254, 1 }, false, { 1 } },  // cut inside a delta
        { { 1, 0, 1, 0 }, false, {} },                    // cut inside the first id
    };
    for (const Case & c : cases) {
        TArray<uint32_t> ids;
        EXPECT_EQ(c.ok, MissionManifestDecode((unsigned) c.bytes.size(), c.bytes.data(), &ids));
        EXPECT_EQ(c.ids, std::vector<uint32_t>(ids.begin(), ids.end()));
    }
}

TEST_F(MissionServer, ConfigValueComesOnlyFromTheSecondTable) {
    EXPECT_EQ(16, MissionCliGetConfigValue("MsgQueueFlushMs", 16));
    ASSERT_TRUE(Receive({ 386, (uintptr_t) L"MsgQueueFlushMs", 40 }));
    ASSERT_TRUE(Receive({ 387, (uintptr_t) L"MsgQueueFlushMs", (uintptr_t) L"50" }));
    EXPECT_EQ(16, MissionCliGetConfigValue("MsgQueueFlushMs", 16));
    ASSERT_TRUE(Receive({ 388, (uintptr_t) L"MsgQueueFlushMs", 33 }));
    ASSERT_TRUE(Receive({ 388, (uintptr_t) L"MsgQueueFlushMs", 34 }));
    EXPECT_EQ(34, MissionCliGetConfigValue("MsgQueueFlushMs", 16));
    EXPECT_EQ(1, MissionCliGetConfigValue("CostumeRefreshFix", 1));
}

TEST_F(MissionServer, ClockCountsDownToZeroOrUp) {
    uint32_t ms = 1;
    EXPECT_EQ(0, MissionCliGetClock(&ms));
    EXPECT_EQ(0u, ms);

    Watch(UI_MSG_MISSION_CLOCK_SET, { GsField::WORD, GsField::WORD, GsField::TEXT });
    ASSERT_TRUE(Receive({ 383, (uintptr_t) L"Defend", 2, 60000, 10000 }));
    ASSERT_EQ(1, MissionCliGetClock(&ms));
    EXPECT_EQ(50000u, ms);
    std::vector<GameStateBroadcast> set = TakeBroadcasts();
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 0 }), set[0].words);
    EXPECT_EQ(L"Defend", set[0].texts[2]);

    // The server may not move a running clock forward.
    ASSERT_TRUE(Receive({ 382, 20000 }));
    MissionCliGetClock(&ms);
    EXPECT_EQ(50000u, ms);
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 382, 5000 }));
    MissionCliGetClock(&ms);
    EXPECT_EQ(55000u, ms);
    EXPECT_EQ(1u, TakeBroadcasts().size());

    Advance(60000);
    MissionCliGetClock(&ms);
    EXPECT_EQ(0u, ms);

    ASSERT_TRUE(Receive({ 383, (uintptr_t) L"Up", 0, 0, 10000 }));
    MissionCliGetClock(&ms);
    EXPECT_EQ(10000u, ms);
    Advance(500);
    MissionCliGetClock(&ms);
    EXPECT_EQ(10500u, ms);
    ASSERT_TRUE(Receive({ 384, 7000 }));
    Advance(500);
    MissionCliGetClock(&ms);
    EXPECT_EQ(7000u, ms);
}

TEST_F(MissionServer, ProgressBarsAdvanceWithinBounds) {
    ASSERT_TRUE(Receive({ 415, 3, (uintptr_t) L"Title", (uintptr_t) L"", 0xFF, Bits(0.1f), Bits(0.9f), 1, 2 }));
    ASSERT_TRUE(Receive({ 415, 5, (uintptr_t) L"", (uintptr_t) L"", 1, Bits(-1.0f), Bits(0.9f), 0, 0 }));
    MissionCliProgressAdvance(2.0f);
    MissionProgressView view;
    ASSERT_EQ(1, MissionCliGetProgress(3, &view));
    EXPECT_FLOAT_EQ(1.0f, view.value);
    EXPECT_EQ(-1, view.kind);
    EXPECT_EQ(std::wstring(L"Title"), view.title);
    EXPECT_EQ(nullptr, view.text);
    ASSERT_EQ(1, MissionCliGetProgress(5, &view));
    EXPECT_FLOAT_EQ(0.0f, view.value);

    // Bars the server never created, or ids out of range, are dropped.
    ASSERT_TRUE(Receive({ 417, 9, 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(Receive({ 415, 40, (uintptr_t) L"", (uintptr_t) L"", 0, 0, 0, 0, 0 }));
    ASSERT_TRUE(Receive({ 415, 3, (uintptr_t) L"Again", (uintptr_t) L"", 0, 0, 0, 0, 0 }));
    ASSERT_EQ(1, MissionCliGetProgress(3, &view));
    EXPECT_EQ(std::wstring(L"Title"), view.title);
    EXPECT_EQ(0, MissionCliGetProgress(40, &view));

    ASSERT_TRUE(Receive({ 416, 3 }));
    EXPECT_EQ(0, MissionCliGetProgress(3, &view));
    EXPECT_EQ(0u, view.id);
    MissionCliProgressAdvance(1.0f);
}

TEST_F(MissionServer, FeatRequestRepeatsWithinAMinute) {
    ASSERT_TRUE(Receive({ 401, 12, 1, 2, 1, 99, (uintptr_t) L"Main", 2, (uintptr_t) L"a", (uintptr_t) L"bc" }));
    const MissionFeatEntry * entry = MissionCliFeatGetEntry(12, 2, 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::wstring(L"Main"), entry->text);
    EXPECT_EQ(std::wstring(L"bc"), entry->texts[1]);
    EXPECT_EQ(nullptr, entry->texts[2]);
    EXPECT_EQ(nullptr, MissionCliFeatGetEntry(12, 2, 0));

    Watch(UI_MSG_FEAT_PROGRESS, { GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 402, 12, 2 }));
    EXPECT_EQ(1u, TakeBroadcasts().size());
    Advance(59000);
    MissionCliFeatRequest(12, 2);
    EXPECT_TRUE(TakeSent().empty());
    std::vector<GameStateBroadcast> again = TakeBroadcasts();
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ((std::vector<uint32_t>{ 12, 2 }), again[0].words);
    Advance(2000);
    MissionCliFeatRequest(12, 2);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(139u, sent[0].id);
    EXPECT_EQ((std::vector<uint32_t>{ 12, 2 }), (std::vector<uint32_t>{ sent[0].Word(1), sent[0].Word(2) }));

    // A new entry after completion starts a fresh list.
    ASSERT_TRUE(Receive({ 401, 12, 1, 2, 0, 5, (uintptr_t) L"New", 0 }));
    EXPECT_TRUE(MissionCliFeatGetEntry(12, 2, 0));
    EXPECT_EQ(nullptr, MissionCliFeatGetEntry(12, 2, 1));
}

TEST_F(MissionServer, ScoreCountdownPausesAndResumes) {
    ASSERT_TRUE(Receive({ 421, 1, 0, 60000, (uintptr_t) L"a", 0, (uintptr_t) L"b", 0, 0, 0 }));
    EXPECT_EQ(0u, MissionCliGetScoreTime(1));
    ASSERT_TRUE(Receive({ 421, 2, 2, 60000, (uintptr_t) L"a", 0, (uintptr_t) L"b", 0, 0, 0 }));
    Advance(10000);
    EXPECT_EQ(50000u, MissionCliGetScoreTime(2));
    ASSERT_TRUE(Receive({ 424, 2, 20000 }));
    Advance(5000);
    EXPECT_EQ(40000u, MissionCliGetScoreTime(2));
    ASSERT_TRUE(Receive({ 423, 2, 0 }));
    Advance(5000);
    EXPECT_EQ(35000u, MissionCliGetScoreTime(2));
    ASSERT_TRUE(Receive({ 423, 2, 0 }));  // running: unchanged
    EXPECT_EQ(35000u, MissionCliGetScoreTime(2));
    ASSERT_TRUE(Receive({ 422, 2 }));
    EXPECT_EQ(0u, MissionCliGetScoreTime(2));
    EXPECT_EQ(0u, MissionCliGetScoreTime(200));
}

TEST_F(MissionServer, TeamsShareATokenAndDropUnknownInfo) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_GAME));
    ASSERT_TRUE(Receive({ 428, 4, 900, 0, 2, 1, (uintptr_t) L"Reds" }));
    ASSERT_TRUE(Receive({ 428, 6, 900, TEAM_PARTY_FLAG_ACCOUNT, 2, 1, (uintptr_t) L"Blues" }));
    ASSERT_TRUE(Receive({ 428, 6, 901, 0, 3, 1, (uintptr_t) L"Twice" }));  // dropped
    EXPECT_EQ(2u, MissionCliGetTeamCount());
    EXPECT_EQ(4u, MissionCliGetTeamPartyId(900, 0));
    EXPECT_EQ(6u, MissionCliGetTeamPartyId(900, 1));
    EXPECT_EQ(0u, MissionCliGetTeamPartyId(900, 2));
    EXPECT_EQ(0, MissionCliValidateTeam(901));

    // Account info for a party without the account flag is dropped.
    ASSERT_TRUE(Receive({ 427, 4, 5, 6, (uintptr_t) L"Acct" }));
    EXPECT_EQ(0u, MissionCliGetPartyRank(4));
    EXPECT_EQ(std::wstring(TextEncodeParams(2656, { { TEXT_PARAM_LITERAL_FIRST, L"Reds" } })),
              MissionCliGetPartyName(4));
    ASSERT_TRUE(Receive({ 427, 6, 5, 6, (uintptr_t) L"Acct" }));
    EXPECT_EQ(6u, MissionCliGetPartyRating(6));
    EXPECT_EQ(std::wstring(TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, L"Acct" } })), MissionCliGetPartyName(6));
    EXPECT_EQ(std::wstring(TextEncode(3)), MissionCliGetPartyName(5));
    EXPECT_EQ(7u, MissionCliGetPartyRegion(5));
}

TEST_F(MissionServer, PlayerFlagsKeepConnectionAndObserver) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_CONNECTED | PLAYER_FLAG_OBSERVER | PLAYER_FLAG_DEVELOPER
                                        | PLAYER_FLAG_GAMEMASTER | PLAYER_FLAG_MSG_BIT0;
    Watch(UI_MSG_PLAYER_FLAGS_CHANGED, {});
    ASSERT_TRUE(Receive({ 365, 0 }));
    EXPECT_EQ(PLAYER_FLAG_CONNECTED | PLAYER_FLAG_OBSERVER, MissionCliGetContext()->playerFlags);
    EXPECT_EQ(1u, TakeBroadcasts().size());
    EXPECT_FALSE(AgentContextGet().syncWarningOff);  // the default map's path data are valid

    // Path data the bloat found to differ from the server's.
    MapTestUsePath("map\ncheck 0 1\n");
    ASSERT_TRUE(Receive({ 365, 6 }));
    EXPECT_EQ(1, MissionCliIsDeveloper());
    EXPECT_EQ(1, MissionCliIsGameMaster());
    EXPECT_TRUE(AgentContextGet().syncWarningOff);
    MapClose();
}

TEST_F(MissionServer, ObserverInstanceKeepsThePlayersOwnMap) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_OUTPOST));
    EXPECT_EQ(10u, MissionCliGetPlayerMapId());
    ASSERT_TRUE(Instance(11, MISSION_MAP_GAME, 1));
    EXPECT_EQ(11u, MissionCliGetMissionId());
    EXPECT_EQ(10u, MissionCliGetPlayerMapId());
    EXPECT_EQ(1, MissionCliIsObserver());
    ASSERT_TRUE(Instance(12, MISSION_MAP_GAME));
    EXPECT_EQ(1, MissionCliIsObserver());
    // A mission beyond the table is dropped.
    ASSERT_TRUE(Instance(MISSIONS, MISSION_MAP_GAME));
    EXPECT_EQ(12u, MissionCliGetMissionId());
}

TEST_F(MissionServer, PendingTextBecomesALabel) {
    Watch(UI_MSG_SHOW_LABEL, { GsField::TEXT, GsField::TEXT, GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 377, 1 }));
    ASSERT_TRUE(Receive({ 430, (uintptr_t) L"Well " }));
    ASSERT_TRUE(Receive({ 430, (uintptr_t) L"done" }));
    ASSERT_TRUE(Receive({ 377, 0 }));
    std::vector<GameStateBroadcast> labels = TakeBroadcasts();
    ASSERT_EQ(2u, labels.size());
    EXPECT_EQ(L"", labels[0].texts[0]);
    EXPECT_EQ(0xff00ff00u, labels[0].words[4]);
    EXPECT_EQ(L"Well done", labels[1].texts[0]);
    EXPECT_EQ(std::bit_cast<uint32_t>(-1.0f), labels[1].words[3]);
    EXPECT_EQ(0xffff0000u, labels[1].words[4]);

    // A server that never ends its text cannot grow it without bound.
    std::wstring piece(100, L'x');
    for (unsigned i = 0; i < 60; ++i)
        ASSERT_TRUE(Receive({ 430, (uintptr_t) piece.c_str() }));
    EXPECT_LE(MissionCliGetContext()->pendingText.Count(), MISSION_PENDING_TEXT_CHARS);
}

// The information box shows a coded text of the server's; one that does not
// decode is refused, where decoding it in the box would assert.
TEST_F(MissionServer, InformationTextMustDecode) {
    Watch(UI_MSG_MISSION_INFO_TEXT, { GsField::VALUE });
    const std::wstring coded = GameStateCodedName(L"Gates open");
    ASSERT_TRUE(Receive({ 411, (uintptr_t) L"Gates open" }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 411, (uintptr_t) coded.c_str() }));
    EXPECT_EQ(1u, TakeBroadcasts().size());
}

TEST_F(MissionServer, OutcomeTextNeedsAKnownTeam) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_GAME));
    ASSERT_TRUE(Receive({ 428, 4, 900, 0, 2, 1, (uintptr_t) L"Reds" }));
    Watch(UI_MSG_SHOW_LABEL, { GsField::TEXT, GsField::TEXT, GsField::WORD, GsField::WORD, GsField::WORD });
    ASSERT_TRUE(Receive({ 399, 0, 900 }));  // another team's defeat: nothing
    ASSERT_TRUE(Receive({ 399, 2, 555 }));  // unknown token: nothing
    ASSERT_TRUE(Receive({ 399, 13, 0 }));
    EXPECT_TRUE(TakeBroadcasts().empty());
    ASSERT_TRUE(Receive({ 399, 7, 0 }));
    std::vector<GameStateBroadcast> labels = TakeBroadcasts();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(std::wstring(TextEncode(2641)), labels[0].texts[0]);
    EXPECT_EQ(0xffffffffu, labels[0].words[4]);
}

TEST_F(MissionServer, MapFileIsLoadedAndAnswered) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_OUTPOST));
    FrameId loader = FrameCreate(0, 0, 0, LoaderProc, nullptr, nullptr);
    s_loaderSucceed = 1;
    FrameRegisterMsg(loader, UI_MSG_MISSION_FILE_READY);
    uint8_t serverTime[8] = {};
    s_loaderSucceed = 0;
    ASSERT_TRUE(Receive({ 404, 0x1234, 0, 0, 0, 0, 0, (uintptr_t) serverTime }));
    EXPECT_EQ(std::vector<unsigned>{ 138 }, SentIds(TakeSent()));

    // A file id that names no file reaches the loader as an empty path, not
    // a path made of it; the loader fails it.
    for (uint32_t fileId : { 0u, 0xFFFFFFFFu }) {
        s_loaderPath = L"none";
        ASSERT_TRUE(Receive({ 404, fileId, 0, 0, 0, 0, 0, (uintptr_t) serverTime }));
        EXPECT_EQ(L"", s_loaderPath) << fileId;
        EXPECT_EQ(std::vector<unsigned>{ 138 }, SentIds(TakeSent())) << fileId;
    }
    s_loaderSucceed = 1;

    ASSERT_TRUE(Receive({ 404, 0x1234, Bits(1.0f), Bits(2.0f), 0, 255, 0, (uintptr_t) serverTime }));
    EXPECT_FLOAT_EQ(2.0f * std::numbers::pi_v<float>, s_loaderFacing);
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(142u, sent[0].id);
    EXPECT_EQ(0xA0u, sent[0].record[4]);

    // The connection's map is loaded: another map file, the same or any
    // other, reaches neither the loader nor the server.
    s_loaderFacing = 0;
    for (uint32_t fileId : { 0x1234u, 0x1235u }) {
        ASSERT_TRUE(Receive({ 404, fileId, 0, 0, 0, 255, 0, (uintptr_t) serverTime }));
        EXPECT_TRUE(TakeSent().empty()) << fileId;
    }
    EXPECT_EQ(0.0f, s_loaderFacing);
    FrameDestroy(loader);
}

TEST_F(MissionServer, VersionsListAsksForChangedMissions) {
    ASSERT_TRUE(Receive({ 414, 2, 10, 0, 11, 0 }));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(144u, sent[0].id);
    EXPECT_EQ(MISSION_MASK_BYTES, sent[0].Word(1));
    EXPECT_EQ(0x0C, sent[0].record[8 + 1]);  // missions 10 and 11: bits 2 and 3 of byte 1

    ASSERT_TRUE(Receive({ 414, 2, 12, 5, 13, 6 }));
    EXPECT_EQ(std::vector<unsigned>{ 145 }, SentIds(sent = TakeSent()));
    EXPECT_EQ(12u, sent[0].Word(1));
    MissionVersionsRequestNext();
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(13u, sent[0].Word(1));
}

TEST_F(MissionServer, ManifestsFollowPhasesAndPriority) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_OUTPOST));
    uint8_t list[] = { 2, 0, 100, 0, 0, 0, 1 };
    ASSERT_TRUE(Receive({ 405, sizeof(list), (uintptr_t) list }));  // no phase: dropped
    ASSERT_TRUE(Receive({ 407, 1 }));
    ASSERT_TRUE(Receive({ 405, sizeof(list), (uintptr_t) list }));
    GameStateAccount().loadingScreen = true;
    ASSERT_TRUE(Receive({ 406, 3, 10, 7 }));
    EXPECT_TRUE(GameStateAccount().downloads.empty());
    GameStateAccount().loadingScreen = false;

    // The outpost's first manifest adds every composite: a geometry as it
    // is, a texture by its half-resolution companion.
    CpsTestDataFile composites(1);
    composites.AddRecord(0x3, { 500, 600 });
    const std::vector<uint8_t> bytes = composites.Bytes();
    ASSERT_TRUE(CpsDataParse(bytes.data(), (unsigned) bytes.size()));
    ASSERT_TRUE(Receive({ 407, 1 }));
    ASSERT_TRUE(Receive({ 405, sizeof(list), (uintptr_t) list }));
    ASSERT_TRUE(Receive({ 406, 0, 10, 7 }));
    CpsTestDataFile::Unload();
    ASSERT_EQ(1u, GameStateAccount().downloads.size());
    EXPECT_EQ((std::vector<uint32_t>{ 100, 102, 500, 601 }), GameStateAccount().downloads[0].ids);
    EXPECT_EQ(3u, GameStateAccount().downloads[0].flags);
    ASSERT_EQ(1u, GameStateAccount().completions.size());

    // A type of lower priority waits; completion asks for the mission files.
    ASSERT_TRUE(Receive({ 406, 3, 10, 8 }));
    EXPECT_EQ(1u, GameStateAccount().downloads.size());
    ASSERT_TRUE(Receive({ 406, 9, 10, 8 }));  // unknown type: dropped
    GameStateAccount().completions[0]();
    EXPECT_EQ(std::vector<unsigned>{ 134 }, SentIds(TakeSent()));
}

TEST_F(MissionServer, TransferRequestsRetryAndCancelOnce) {
    EXPECT_EQ(0u, MissionCliRetryTransfer());
    EXPECT_TRUE(GameStateAccount().gameCalls.empty());

    MissionCliRequestDefaultMap(1);
    MissionCliCancelTransfer();
    MissionCliCancelTransfer();
    EXPECT_EQ(1u, MissionCliRetryTransfer());
    EXPECT_EQ((std::vector<std::string>{ "GcApiRequestMapTransferDefault()", "GcApiCancel(15)",
                                         "GcApiRequestMapTransferDefault()" }),
              GameStateAccount().gameCalls);
    GameStateAccount().gameCalls.clear();

    // The whole game type is checked, not its low bits.
    MissionCliRedirect(33, 5, -3, 0, 0);
    MissionCliRedirect(17, 5, -3, 0, 0);
    EXPECT_TRUE(GameStateAccount().gameCalls.empty());

    const uint32_t words[4] = { 9, 0, 0, 0 };
    MissionCliRequestMap(44, words);
    GcMapTransferResult result = {};
    result.error               = 20;
    MissionCliOnPostedEvent(NET_EVENT_MAP_TRANSFER, 0, &result, sizeof(result));
    EXPECT_EQ((std::vector<std::string>{ "GcApiRequestMapTransfer(44, 0, 0, -3, 9, -1)",
                                         "GcApiRequestMapTransfer(1, 0, 0, -3, 0, -1)" }),
              GameStateAccount().gameCalls);

    Watch(UI_MSG_MISSION_GAME_INFO, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD,
                                      GsField::WORD, GsField::WORD, GsField::WORD });
    MissionCliRequestDefaultMap(0);
    MissionCliOnPostedEvent(NET_EVENT_MAP_TRANSFER, 0, &result, sizeof(result));
    result.error = 5;
    MissionCliOnPostedEvent(NET_EVENT_MAP_TRANSFER, 0, &result, sizeof(result));
    // A grant to a map that does not exist ends as a failure the player sees.
    GameStateAccount().gameCalls.clear();
    result          = {};
    result.words[1] = MISSIONS;
    MissionCliOnPostedEvent(NET_EVENT_MAP_TRANSFER, 0, &result, sizeof(result));
    std::vector<GameStateBroadcast> infos = TakeBroadcasts();
    ASSERT_EQ(3u, infos.size());
    EXPECT_EQ(20u, infos[0].words[0]);
    EXPECT_EQ(5u, infos[1].words[0]);
    EXPECT_EQ(20u, infos[2].words[0]);
    EXPECT_TRUE(GameStateAccount().gameCalls.empty()) << "no connection to it";
}

TEST_F(MissionServer, RedirectDuringConnectWaitsForTheResult) {
    uint8_t address[24] = { 2 };
    ASSERT_TRUE(Receive({ 420, (uintptr_t) address, 7, 0xFE, 10, 1, 99 }));
    ASSERT_TRUE(Receive({ 420, (uintptr_t) address, 8, 0xFE, 11, 1, 98 }));
    EXPECT_EQ((std::vector<std::string>{ "GcApiSetTerritory(-2)", "GcApiConnectGame(7, 10, 2, 99, 0, 0)",
                                         "GcApiSetTerritory(-2)" }),
              GameStateAccount().gameCalls);
    GameStateAccount().gameCalls.clear();

    MissionCliGetContext()->stateFlags |= MISSION_STATE_INSTANCE_INFO;
    GcConnectGameResult connected = {};
    MissionCliOnPostedEvent(NET_EVENT_GAME_CONNECTED, 0, &connected, sizeof(connected));
    EXPECT_EQ(1, MissionCliIsConnected());
    EXPECT_EQ(std::vector<std::string>{ "GcApiConnectGame(8, 11, 2, 98, 0, 0)" }, GameStateAccount().gameCalls);
    EXPECT_TRUE(TakeSent().empty());  // no language step yet
}

TEST_F(MissionServer, LanguageStepNeedsConnectAndInstance) {
    GcConnectGameResult connected = {};
    MissionCliOnPostedEvent(NET_EVENT_GAME_CONNECTED, 0, &connected, sizeof(connected));
    EXPECT_TRUE(TakeSent().empty());
    ASSERT_TRUE(Instance(10, MISSION_MAP_OUTPOST));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(143u, sent[0].id);
    EXPECT_LE(sent[0].Word(1), 10u);
    EXPECT_LE(sent[0].Word(2), 10u);
    ASSERT_TRUE(Receive({ 392 }));
    EXPECT_EQ(std::vector<unsigned>{ 135 }, SentIds(TakeSent()));
}

// A versions cache file: the mask time, the mask and the versions.
std::vector<uint8_t> VersionsFile (uint64_t maskTime, uint8_t maskByte0, unsigned missions = MISSIONS) {
    HRiff riff = RiffCreate(4);
    TArray<uint8_t> * chunk = RiffChunkWriteLock(riff, 0);
    for (uint32_t word : { (uint32_t) maskTime, (uint32_t) (maskTime >> 32), (uint32_t) missions })
        for (unsigned i = 0; i < 4; ++i)
            chunk->Add((uint8_t) (word >> (8 * i)));
    RiffChunkWriteUnlock(riff, 0);
    chunk = RiffChunkWriteLock(riff, 1);
    for (unsigned i = 0; i < MISSION_MASK_BYTES; ++i)
        chunk->Add(i == 0 ? maskByte0 : 0);
    RiffChunkWriteUnlock(riff, 1);
    chunk = RiffChunkWriteLock(riff, 2);
    for (unsigned i = 0; i < MISSIONS * 4; ++i)
        chunk->Add(i == 4 ? 9 : 0);  // mission 1 at version 9
    RiffChunkWriteUnlock(riff, 2);
    TArray<uint8_t> buffer;
    RiffSave(riff, &buffer);
    HandleClose(riff);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

TEST_F(MissionServer, VersionsCacheExpiresAfterADay) {
    constexpr uint64_t HOUR = 36000000000ull;
    struct Case {
        int64_t  age;  // hours; negative: in the future
        uint8_t  mask;
        bool     saved;
    };
    for (const Case & c : { Case{ 23, 0x02, false }, Case{ 25, 0x00, true }, Case{ -1, 0x00, true } }) {
        uint64_t time = TimeGetFileTime() - (uint64_t) (c.age * (int64_t) HOUR);
        std::vector<uint8_t> file = VersionsFile(time, 0x02);
        WriteFile(VERSIONS_FILE, file);
        MissionCliGetContext()->versions = {};
        MissionVersionsLoad();
        MissionVersionsSave();
        EXPECT_EQ(c.mask, MissionCliGetContext()->versions.missionMask[0]) << c.age;
        EXPECT_EQ(9u, MissionCliGetContext()->versions.missionVersion[1]) << c.age;
        EXPECT_EQ(c.saved, ReadFile(VERSIONS_FILE) != file) << c.age;
    }
    // A container of another mission count is malformed: the cache starts empty.
    WriteFile(VERSIONS_FILE, VersionsFile(TimeGetFileTime(), 0x02, 800));
    MissionCliGetContext()->versions = {};
    MissionVersionsLoad();
    EXPECT_EQ(0u, MissionCliGetContext()->versions.missionMask[0]);
    EXPECT_EQ(0u, MissionCliGetContext()->versions.missionVersion[1]);
}

TEST_F(MissionServer, ReconnectRecordIsValidForTenMinutes) {
    const uint8_t character[16] = { 1, 2, 3 };
    MissionCliSetCharacterId(character);
    uint8_t address[24] = { 2, 0, 0x1F, 0x90 };
    ASSERT_TRUE(Receive({ 420, (uintptr_t) address, 7, 0, 10, 1, 99 }));
    ASSERT_TRUE(Receive({ 397 }));
    std::vector<uint8_t> record = ReadFile(RECONNECT_FILE);
    ASSERT_EQ(MISSION_RECONNECT_BYTES, record.size());
    EXPECT_EQ(1, MissionCliHasReconnect(character));
    uint8_t kept[24];
    MissionCliGetReconnectAddress(kept);
    EXPECT_EQ(0x1F, kept[2]);

    auto rewritten = [&](unsigned offset, uint32_t value, bool fixCrc) {
        std::vector<uint8_t> bytes = record;
        for (unsigned i = 0; i < 4; ++i)
            bytes[offset + i] = (uint8_t) (value >> (8 * i));
        if (fixCrc) {
            uint32_t crc = CrcCompute(0, bytes.data(), 69);
            for (unsigned i = 0; i < 4; ++i)
                bytes[69 + i] = (uint8_t) (crc >> (8 * i));
        }
        return bytes;
    };
    unsigned now = TimeGetMinutes();
    const std::vector<uint8_t> invalid[] = {
        rewritten(65, now - 11, true),
        rewritten(65, now + 1, true),
        rewritten(1, ProgramGetBuild() + 1, true),
        rewritten(9, 11, false),
    };
    for (const std::vector<uint8_t> & bytes : invalid) {
        WriteFile(RECONNECT_FILE, bytes);
        EXPECT_EQ(0, MissionCliHasReconnect(character));
        EXPECT_EQ(0, MissionCliReconnect());
    }
    WriteFile(RECONNECT_FILE, rewritten(65, now - 10, true));
    EXPECT_EQ(1, MissionCliHasReconnect(character));

    // The game closing for reason 7 keeps a fresh record, any other reason
    // deletes it.
    Advance(120000);
    uint32_t reason = 7;
    MissionCliOnPostedEvent(NET_EVENT_GAME_CLOSED, 0, &reason, sizeof(reason));
    record = ReadFile(RECONNECT_FILE);
    ASSERT_EQ(MISSION_RECONNECT_BYTES, record.size());
    EXPECT_EQ(TimeGetMinutes(), (unsigned) (record[65] | record[66] << 8 | record[67] << 16 | record[68] << 24));
    ASSERT_TRUE(Receive({ 397 }));
    reason = 5;
    MissionCliOnPostedEvent(NET_EVENT_GAME_CLOSED, 0, &reason, sizeof(reason));
    EXPECT_TRUE(ReadFile(RECONNECT_FILE).empty());

    // A connection of kind flag 0 is not resumed.
    GcConnectGameResult failed = {};
    failed.error               = 5;
    MissionCliOnPostedEvent(NET_EVENT_GAME_CONNECTED, 0, &failed, sizeof(failed));
    ASSERT_TRUE(Receive({ 420, (uintptr_t) address, 7, 0, 10, 0, 99 }));
    ASSERT_TRUE(Receive({ 397 }));
    EXPECT_TRUE(ReadFile(RECONNECT_FILE).empty());
}

TEST_F(MissionServer, LeavingTheGameEmptiesTheContext) {
    ASSERT_TRUE(Instance(10, MISSION_MAP_GAME));
    GcConnectGameResult connected = {};
    MissionCliOnPostedEvent(NET_EVENT_GAME_CONNECTED, 0, &connected, sizeof(connected));
    ASSERT_TRUE(Receive({ 383, (uintptr_t) L"Clock", 0, 0, 0 }));
    ASSERT_TRUE(Receive({ 428, 4, 900, 0, 2, 1, (uintptr_t) L"Reds" }));
    ASSERT_TRUE(Receive({ 388, (uintptr_t) L"Kept", 5 }));
    ASSERT_TRUE(Receive({ 256, 0 }));
    ASSERT_TRUE(CineCliIsRunning());
    Watch(UI_MSG_GAME_CONNECTION_CLOSED, { GsField::WORD });
    Watch(UI_MSG_CINEMATIC_END, {});
    uint32_t reason = 5;
    MissionCliOnPostedEvent(NET_EVENT_GAME_CLOSED, 0, &reason, sizeof(reason));
    // The closed connection only: the cinematic ends without its end broadcast.
    EXPECT_EQ(1u, TakeBroadcasts().size());
    EXPECT_FALSE(CineCliIsRunning());
    EXPECT_EQ(0, MissionCliIsConnected());
    EXPECT_EQ(MISSION_MAPS, MissionCliGetMap());
    EXPECT_EQ(10u, MissionCliGetPlayerMapId());
    uint32_t ms;
    EXPECT_EQ(0, MissionCliGetClock(&ms));
    EXPECT_EQ(0, MissionCliValidateTeam(900));
    EXPECT_EQ(5, MissionCliGetConfigValue("Kept", 0));
}

} // namespace
