#pragma once
// The observe table and the tournament tables of the mission context, and the
// handlers of their messages, shared by the files of this folder.

#include "client/mission/mscligame.h"

#include "base/rtl/array.h"

#include <cstdint>

struct MsObserveEntry {
    MissionObserveGame game;
    wchar_t *          names;  // the teams' names one after another
};

struct MissionObserveTable {
    TArray<MsObserveEntry *> entries;
    TArray<MsObserveEntry *> pending;
    MissionObserveTable () : entries(64), pending(64) {}
    MissionObserveTable (const MissionObserveTable &) = delete;
    ~MissionObserveTable ();
    const MsObserveEntry * Find (uint32_t gameKey) const;
};

struct MsTournRound {
    uint32_t                    time;  // ms of the last request or update
    uint32_t                    value;
    TArray<MissionTournMatch *> matches{ 64 };
};

struct MsTourn {
    MissionTournament       record;
    TArray<MsTournRound *>  rounds{ 64 };
};

struct MsTournTable {
    TArray<MsTourn *> tourns;
    unsigned          count = 0;
};

struct MsTournBattle {
    uint32_t key;  // tournament index
    uint32_t type;
    uint32_t mode;
    wchar_t  name[MISSION_TOURN_BATTLE_NAME_CHARS];
};

// Timer flags.
enum : uint32_t {
    MISSION_TOURN_TIMER_SHOWN = 0x2,
};

struct MissionTournTables {
    MsTournTable                tables[2];
    MsTournTable *              shown;
    MsTournTable *              building;
    uint32_t                    timerFlags = 0;
    TArray<MsTournBattle>       battles;
    TArray<MissionTournMatch *> pendingMatches;
    MissionTournTables () : shown(&tables[0]), building(&tables[0]) {}
    MissionTournTables (const MissionTournTables &) = delete;
    ~MissionTournTables ();
    bool IsBatching () const { return shown != building; }
};

// Handlers of messages 366 to 376, 412 and 413.
int MsTournOnBatchBegin (const void * record, void * param);
int MsTournOnBatchEnd (const void * record, void * param);
int MsTournOnStored (const void * record, void * param);
int MsTournOnRemoved (const void * record, void * param);
int MsTournOnRoundsFreed (const void * record, void * param);
int MsTournOnReplaced (const void * record, void * param);
int MsTournOnBattleAdded (const void * record, void * param);
int MsTournOnBattleRemoved (const void * record, void * param);
int MsTournOnBattleUpdated (const void * record, void * param);
int MsTournOnMatch (const void * record, void * param);
int MsTournOnRound (const void * record, void * param);
int MsObserveOnGame (const void * record, void * param);
int MsObserveOnCommit (const void * record, void * param);
