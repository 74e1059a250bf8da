// The character views ask the character, mission and party clients through
// the character client's answers: class levels, the own side, names and
// title lines.

#include "client/char/tests/charagenttest.h"

#include "client/char/charquest.h"
#include "client/char/chclirecv.h"
#include "client/mission/mscli_local.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/avcharhost.h"

#include <string>

namespace {

using CharAvHost = CharAgentTest;

TEST_F(CharAvHost, AnUnknownLevelComesFromTheMonsterClass) {
    MonsterClass(1, 0, 12);
    MakeMonster(30, 1);
    EXPECT_EQ(12u, AvGetCharLevel(30));
    AvCharSetLevel(30, 40);
    EXPECT_EQ(40u, AvGetCharLevel(30));
    // A class the server never sent leaves the level unknown.
    MakeMonster(31, 7);
    EXPECT_FALSE(AvIsCharKnown(31));
}

// On a game map only the own party's players keep their records past their
// views; the party's assembly tells the views.
TEST_F(CharAvHost, TheOwnPartyDecidesWhoseRecordsOutliveTheirViews) {
    MissionCliGetContext()->map = MISSION_MAP_GAME;
    Player(3, 20);
    Player(4, 21);
    Make(20, CHAR_CLASS_PLAYER_BASE + 3);
    Make(21, CHAR_CLASS_PLAYER_BASE + 4);
    AvCharSetLevel(20, 15);
    AvCharSetLevel(21, 16);
    ASSERT_TRUE(Receive({ 465, 7 }));
    ASSERT_TRUE(Receive({ 458, 7, 4, 0 }));
    ASSERT_TRUE(Receive({ 466, 7 }));
    ASSERT_TRUE(Receive({ 433, 7, 1 }));
    // A henchman class joins when the party lists its agent.
    MonsterClass(2, 0x10, 9);
    MakeMonster(22, 2);
    AvCharSetLevel(22, 17);
    ASSERT_TRUE(Receive({ 446, 7, 22, (uintptr_t) L"Henchman", 1, 2 }));
    AgentTestRemove(20);
    AgentTestRemove(21);
    AgentTestRemove(22);
    EXPECT_FALSE(AvIsCharKnown(20));
    EXPECT_EQ(16u, AvGetCharLevel(21));
    EXPECT_EQ(17u, AvGetCharLevel(22));
    AvCharResetRecord(21);
    AvCharResetRecord(22);
}

// On an outpost another player's name takes the lighter blue of a player
// entry word below 2; a player's title rank from the server names the line
// under the name only when the rank table holds it.
TEST_F(CharAvHost, OtherPlayersNamesAndTitleLines) {
    MissionCliGetContext()->map = MISSION_MAP_OUTPOST;
    Player(3, 20);
    Make(20, CHAR_CLASS_PLAYER_BASE + 3);
    uint32_t color = 0;
    AvGetCharNameColor(&color, 20, 0);
    EXPECT_EQ(0xFF9BBEFFu, color);

    const AvCharHost & host = AvCharGetHost();
    EXPECT_EQ(std::wstring(CharCliAgentGetName(20)), std::wstring(host.getName(20)));
    EXPECT_FALSE(host.getTitleLine(3, false)) << "no title";
    const std::wstring rank = TextEncode(700);
    ASSERT_EQ(1, CharCliRecv242(2, 0, 5, rank.c_str()));
    ASSERT_TRUE(Receive({ 243, 3, 9 }));
    EXPECT_FALSE(host.getTitleLine(3, false)) << "a rank beyond the table";
    ASSERT_TRUE(Receive({ 243, 3, 2 }));
    EXPECT_EQ(std::wstring(CharCliGetTitleRankName(2, 1, true)), std::wstring(host.getTitleLine(3, true)));
}

} // namespace
