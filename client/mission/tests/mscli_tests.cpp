#include "testing/gamestatetest.h"
#include "client/mission/mscli_local.h"

#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "client/const/constmission.h"

#include <string>

namespace {

class MissionCli : public GameStateTest {};

TEST_F(MissionCli, FreshContextKnowsNoMap) {
    EXPECT_EQ(2u, MissionCliGetMap());
    EXPECT_EQ(877u, MissionCliGetMissionId());
    EXPECT_EQ(877u, MissionCliGetPlayerMapId());
    EXPECT_EQ(-1, MissionCliGetDistrict());
    EXPECT_EQ(18u, MissionCliGetDistrictLanguage());
    EXPECT_EQ(0u, MissionCliGetPlayerId());
    EXPECT_EQ(0, MissionCliIsObserver() | MissionCliIsGameMaster() | MissionCliIsDeveloper() | MissionCliIsConnected());
    EXPECT_EQ(0, MissionCliIsFlaggedInstance());
    EXPECT_EQ(0, MissionCliIsTransferPending());
    EXPECT_STREQ(L"", MissionCliGetPlayerName());
    EXPECT_STREQ(L"", MissionCliGetAccountEmail());
    EXPECT_EQ(0u, MissionCliGetItemRefreshValue());
}

TEST_F(MissionCli, FlagsAnswerTheirOwnBits) {
    MissionCliContext * context = MissionCliGetContext();
    context->playerFlags = PLAYER_FLAG_OBSERVER | PLAYER_FLAG_DEVELOPER;
    context->stateFlags  = MISSION_STATE_CONNECTING;
    EXPECT_EQ(1, MissionCliIsObserver());
    EXPECT_EQ(1, MissionCliIsDeveloper());
    EXPECT_EQ(0, MissionCliIsGameMaster());
    EXPECT_EQ(0, MissionCliIsConnected());
    EXPECT_EQ(1, MissionCliIsTransferPending());
    context->stateFlags = MISSION_STATE_TRANSFERRING | MISSION_STATE_FLAGGED_INSTANCE;
    EXPECT_EQ(1, MissionCliIsTransferPending());
    EXPECT_EQ(1, MissionCliIsFlaggedInstance());
    context->stateFlags = MISSION_STATE_INSTANCE_INFO;
    EXPECT_EQ(0, MissionCliIsTransferPending());
}

TEST_F(MissionCli, IdentityTextsAreCutToTheirFields) {
    MissionCliSetPlayerName(L"Abcdefghijklmnopqrstuvwxy");  // 25 units
    EXPECT_EQ(std::wstring(L"Abcdefghijklmnopqrs"), MissionCliGetPlayerName());
    MissionCliSetPlayerName(L"Short Name");
    EXPECT_STREQ(L"Short Name", MissionCliGetPlayerName());

    std::wstring email(70, L'e');
    MissionCliSetAccountEmail(email.c_str());
    EXPECT_EQ(email.substr(0, 63), MissionCliGetAccountEmail());

    uint8_t id[16];
    for (unsigned i = 0; i < 16; ++i)
        id[i] = (uint8_t) (0xA0 + i);
    MissionCliSetCharacterId(id);
    EXPECT_EQ(0, memcmp(id, MissionCliGetCharacterId(), 16));
}

TEST_F(MissionCli, EachContextHasItsOwnState) {
    MissionCliSetPlayerName(L"First");
    PropContext * other = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(other);
    EXPECT_STREQ(L"", MissionCliGetPlayerName());
    EXPECT_EQ(877u, MissionCliGetMissionId());
    MissionCliSetPlayerName(L"Second");
    PropContextSet(m_context);
    EXPECT_STREQ(L"First", MissionCliGetPlayerName());
    PropContextDestroy(other);
}

TEST_F(MissionCli, ChapterMasksFromAccountBits) {
    struct Case {
        uint64_t access;
        uint64_t features;
        uint32_t c, d, a, b;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 0 },
        // Bits outside the chapter bits give nothing, not even bit 0.
        { 1ull << 10 | 1ull << 63, 1ull << 0 | 1ull << 40, 0, 0, 0, 0 },
        { 1ull << 20, 0, 3, 0, 0, 0 },
        { 1ull << 0, 0, 0, 0, 3, 3 },
        { 1ull << 3, 0, 0, 0, 0, 3 },
        { 1ull << 5 | 1ull << 42, 0, 0, 9, 0, 9 },
        { 1ull << 41 | 1ull << 22, 0, 9, 5, 0, 0 },
        { 0, 1ull << 17, 0, 0, 17, 17 },
        { 0, 1ull << 18, 17, 17, 0, 0 },
        { 0, 1ull << 32, 0, 0, 0, 17 },
        { 0, 1ull << 33, 0, 0, 33, 33 },
        { 0x3F | 0x7ull << 20 | 0x7ull << 40, 0x3ull << 17 | 0x3ull << 32, 31, 31, 63, 63 },
    };
    for (const Case & c : cases) {
        uint32_t masks[MISSION_MASKS];
        MissionCliChapterMaskCompute(c.access, c.features, masks);
        EXPECT_EQ(c.c, masks[MISSION_MASK_C]) << std::hex << c.access << " " << c.features;
        EXPECT_EQ(c.d, masks[MISSION_MASK_D]) << std::hex << c.access << " " << c.features;
        EXPECT_EQ(c.a, masks[MISSION_MASK_BASE]) << std::hex << c.access << " " << c.features;
        EXPECT_EQ(c.b, masks[MISSION_MASK_ALT]) << std::hex << c.access << " " << c.features;
    }
}

TEST_F(MissionCli, ChapterMasksAreComputedOnceUntilReset) {
    GameStateAccount().access = 1ull << 20;
    EXPECT_EQ(3u, MissionCliGetChapterMask());
    EXPECT_EQ(0u, MissionCliGetChapterMaskBase());
    EXPECT_EQ(0u, MissionCliGetChapterMaskAlt());

    // The account's bits change; the masks stay until reset.
    GameStateAccount().access   = 1ull << 1;
    GameStateAccount().features = 1ull << 32;
    EXPECT_EQ(3u, MissionCliGetChapterMask());
    EXPECT_EQ(0u, MissionCliGetChapterMaskAlt());

    MissionCliResetChapterMasks();
    EXPECT_EQ(5u, MissionCliGetChapterMaskBase());
    EXPECT_EQ(5u, MissionCliGetChapterMask());
    EXPECT_EQ(21u, MissionCliGetChapterMaskAlt());
}

TEST_F(MissionCli, AccountWithoutChapterHasEmptyMasks) {
    GameStateAccount().access   = 1ull << 10;
    GameStateAccount().features = 1ull << 1;
    EXPECT_EQ(0u, MissionCliGetChapterMask());
    EXPECT_EQ(0u, MissionCliGetChapterMaskBase());
    EXPECT_EQ(0u, MissionCliGetChapterMaskAlt());
}

TEST_F(MissionCli, MissionRecordGetters) {
    // The first mission of the table whose type is neither 4 nor 6.
    unsigned mission = 0;
    while (mission < MISSIONS && (ConstMissionGetClientData(mission).mapType == 4 ||
                                  ConstMissionGetClientData(mission).mapType == 6 ||
                                  (ConstMissionGetClientData(mission).flags & 0x40000)))
        ++mission;
    ASSERT_LT(mission, MISSIONS);
    const ConstMissionClientData & record = ConstMissionGetClientData(mission);
    MissionCliContext * context = MissionCliGetContext();
    context->missionId = mission;
    context->map       = MISSION_MAP_OUTPOST;
    EXPECT_EQ(record.mapType, MissionCliGetMissionType());
    EXPECT_EQ(record.flags, MissionCliGetMissionFlags());
    EXPECT_EQ(record.worldMapGroup, MissionCliGetWorld());
    EXPECT_EQ(record.chapter == 5, MissionCliIsChapter5Mission() == 1);

    EXPECT_EQ(0, MissionCliIsInternationalMap());
    GameStateAccount().territory = -2;
    EXPECT_EQ(1, MissionCliIsInternationalMap());
    GameStateAccount().territory = 0;

    for (int32_t home : { 0, 4, 5, 6, 7 }) {
        GameStateAccount().homeTerritory = home;
        EXPECT_EQ(home == 5 || home == 6, MissionCliUsesAlternateContent() == 1) << home;
    }
}

TEST_F(MissionCli, InternationalGameMaps) {
    unsigned flagged = MISSIONS;
    unsigned typed   = MISSIONS;
    for (unsigned m = 0; m < MISSIONS; ++m) {
        const ConstMissionClientData & record = ConstMissionGetClientData(m);
        if (flagged == MISSIONS && (record.flags & 0x40000) && record.mapType != 4)
            flagged = m;
        if (typed == MISSIONS && record.mapType == 6)
            typed = m;
    }
    MissionCliContext * context = MissionCliGetContext();
    for (unsigned mission : { flagged, typed }) {
        if (mission == MISSIONS)
            continue;  // the synthetic table has no such map
        context->missionId = mission;
        context->map       = MISSION_MAP_OUTPOST;
        EXPECT_EQ(0, MissionCliIsInternationalMap()) << mission;
        context->map = MISSION_MAP_GAME;
        EXPECT_EQ(1, MissionCliIsInternationalMap()) << mission;
    }
}

TEST_F(MissionCli, ServerTimeKeepsItsOffsetAsTheClockMoves) {
    uint64_t local = TimeGetFileTime();
    EXPECT_EQ(local, MissionCliGetServerTime());
    MissionCliSetServerTime(local + 5 * TIME_TICKS_PER_SECOND);
    Advance(250);
    EXPECT_EQ(local + 5 * TIME_TICKS_PER_SECOND + 250 * TIME_TICKS_PER_MS, MissionCliGetServerTime());
    // A server clock behind the local one.
    uint64_t now = TimeGetFileTime();
    MissionCliSetServerTime(now - 7 * TIME_TICKS_PER_SECOND);
    Advance(40);
    EXPECT_EQ(now + 40 * TIME_TICKS_PER_MS - 7 * TIME_TICKS_PER_SECOND, MissionCliGetServerTime());
}

} // namespace
