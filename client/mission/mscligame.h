#pragma once
// Games beyond the player's own, kept by the mission client: the observe
// table (games the player may watch) and the tournament tables with their
// battles, rounds and matches, plus the countdown the heads-up display shows
// for the next tournament event. The server sends both in batches, so the
// windows never see half a list.

#include <cstdint>

constexpr unsigned MISSION_OBSERVE_TEAMS           = 2;
constexpr unsigned MISSION_OBSERVE_TEAM_NAME_CHARS = 48;
// Tournament indexes beyond the limit are dropped with a log line.
constexpr unsigned MISSION_TOURNAMENT_INDEX_LIMIT  = 1024;
constexpr unsigned MISSION_TOURN_BATTLE_NAME_CHARS = 32;
constexpr unsigned MISSION_TOURN_MATCH_NAME_CHARS  = 32;
constexpr unsigned MISSION_TOURN_MATCH_TAG_CHARS   = 6;

enum : unsigned {
    UI_MSG_OBSERVE_GAMES_CHANGED = 0x1000010d,  // no payload
    UI_MSG_TOURNAMENT_TIMER      = 0x1000013b,  // UiMsgTournamentTimer
    UI_MSG_TOURNAMENT_CHANGED    = 0x1000015b,  // no payload
    UI_MSG_TOURNAMENT_ROUND_SET  = 0x1000015c,  // {tournament, round}
};

struct MissionObserveTeam {
    uint32_t        field1;
    uint32_t        flag0;  // bit 0 of field 0
    uint32_t        flag1;  // bit 1 of field 0
    uint32_t        fields[7];  // fields 2 to 8
    const wchar_t * name;
};

struct MissionObserveGame {
    uint32_t           gameKey;
    uint32_t           values16[2];
    uint32_t           values8[3];
    uint32_t           teamCount;
    MissionObserveTeam teams[MISSION_OBSERVE_TEAMS];
};

// f1 .. f22 are the message's fields after the index, in order.
struct MissionTournament {
    uint32_t index;
    uint32_t kind;      // f1: 1 in maps of mission type 4, 0 in maps of type 15
    uint32_t nameText;  // f2: string id
    uint32_t f3;
    uint32_t f5;
    uint32_t f6;
    uint32_t duration;  // f7, seconds
    uint32_t f8to18[11];
    uint32_t f20;
    uint32_t f19;
    uint32_t f21;
    uint32_t countdownState;  // f22: 1, 2 or 3
    uint32_t start;           // seconds: receipt minus the tournament's age
};

struct MissionTournMatch {
    uint32_t id;
    wchar_t  name[MISSION_TOURN_MATCH_NAME_CHARS];
    wchar_t  tag[MISSION_TOURN_MATCH_TAG_CHARS];
    int32_t  g1;  // -1: none
    uint32_t values[15];  // g2 .. g5, g7, g6, g8 .. g11, g13, g12, g14 .. g16
    uint32_t number;      // 1 .. n in its round
    uint32_t g17;
};

struct UiMsgTournamentTimer {
    const wchar_t * text;  // coded text, null = no countdown
    uint32_t style;
    uint32_t tournament;
    uint32_t remaining;  // seconds
};

// Observe table.
unsigned                   MissionCliGetObserveCount ();
const MissionObserveGame * MissionCliGetObserveGame (unsigned n);
const MissionObserveGame * MissionCliFindObserveGame (uint32_t gameKey);
// The key must be one of the table's games.
void                       MissionCliObserveGame (uint32_t gameKey);
void                       MissionCliRefreshObserveList ();

// Tournaments of the shown table.
unsigned                  MissionCliGetTournamentCount ();
const MissionTournament * MissionCliGetTournament (unsigned n);
const MissionTournament * MissionCliEnumTournaments (unsigned * cursor);
unsigned                  MissionCliGetBattleType (uint32_t key);
const MissionTournMatch * MissionCliGetTournamentMatch (unsigned tournament, unsigned round, unsigned match);
unsigned                  MissionCliGetTournamentMatchCount (unsigned tournament, unsigned round);
// Elapsed ms when the round was asked for or updated less than 2 s ago (no
// request), else 0 after sending the request.
unsigned                  MissionCliRequestTournamentRound (unsigned tournament, unsigned round);
void                      MissionCliUpdateTournamentTimer ();
