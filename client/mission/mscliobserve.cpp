// The observe table: games the player may watch. Entries gather in a pending
// list until the commit message replaces the table with them.

#include "client/mission/mscli_local.h"

#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned MS_OBSERVE_REFRESH_MS = 15000;
constexpr unsigned MS_MSG_OBSERVE        = 140;
constexpr unsigned MS_MSG_OBSERVE_LIST   = 141;

struct MsObserveMsgTeam {
    uint32_t fields[9];  // seven 8-bit values, a 16-bit value, an 8-bit value
    wchar_t  name[MISSION_OBSERVE_TEAM_NAME_CHARS];
};

struct MsObserveMsg {
    uint32_t         msgId;
    uint32_t         gameKey;
    uint32_t         values16[2];
    uint32_t         values8[3];
    uint32_t         teamCount;
    MsObserveMsgTeam teams[MISSION_OBSERVE_TEAMS];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsObserveMsg) == 296);
#endif

void MsObserveFree (MsObserveEntry * entry) {
    MemFree(entry->names);
    MemFree(entry);
}

void MsObserveFreeAll (TArray<MsObserveEntry *> * entries) {
    for (MsObserveEntry * entry : *entries)
        MsObserveFree(entry);
    entries->SetCount(0);
}

} // namespace

MissionObserveTable::~MissionObserveTable () {
    MsObserveFreeAll(&entries);
    MsObserveFreeAll(&pending);
}

const MsObserveEntry * MissionObserveTable::Find (uint32_t gameKey) const {
    for (const MsObserveEntry * entry : entries)
        if (entry->game.gameKey == gameKey)
            return entry;
    return nullptr;
}

int MsObserveOnGame (const void * record, void *) {
    const MsObserveMsg & msg   = *(const MsObserveMsg *) record;
    MsObserveEntry *     entry = (MsObserveEntry *) MEM_ALLOC_ZERO(sizeof(MsObserveEntry));
    MissionObserveGame & game  = entry->game;
    game.gameKey     = msg.gameKey;
    game.values16[0] = msg.values16[0];
    game.values16[1] = msg.values16[1];
    memcpy(game.values8, msg.values8, sizeof(game.values8));
    game.teamCount = msg.teamCount < MISSION_OBSERVE_TEAMS ? msg.teamCount : MISSION_OBSERVE_TEAMS;

    unsigned offsets[MISSION_OBSERVE_TEAMS] = {};
    unsigned units                          = 0;
    for (unsigned team = 0; team < game.teamCount; ++team) {
        offsets[team] = units;
        units += StrLen(msg.teams[team].name) + 1;
    }
    entry->names = (wchar_t *) MEM_ALLOC_ZERO((units ? units : 1) * sizeof(wchar_t));
    for (unsigned team = 0; team < game.teamCount; ++team) {
        const uint32_t *     in  = msg.teams[team].fields;
        MissionObserveTeam & out = game.teams[team];
        out.field1 = in[1];
        out.flag0  = in[0] & 1;
        out.flag1  = in[0] >> 1 & 1;
        memcpy(out.fields, in + 2, sizeof(out.fields));
        wchar_t * name = entry->names + offsets[team];
        StrCopy(name, msg.teams[team].name, MISSION_OBSERVE_TEAM_NAME_CHARS);
        out.name = name;
    }
    MissionCliGetContext()->observeTable.pending.Add(entry);
    return 1;
}

int MsObserveOnCommit (const void *, void *) {
    MissionObserveTable & table = MissionCliGetContext()->observeTable;
    MsObserveFreeAll(&table.entries);
    for (MsObserveEntry * entry : table.pending)
        table.entries.Add(entry);
    table.pending.SetCount(0);
    FrameBroadcastMsg(UI_MSG_OBSERVE_GAMES_CHANGED, nullptr, nullptr);
    return 1;
}

unsigned MissionCliGetObserveCount () {
    return MissionCliGetContext()->observeTable.entries.Count();
}

const MissionObserveGame * MissionCliGetObserveGame (unsigned n) {
    const MissionObserveTable & table = MissionCliGetContext()->observeTable;
    return n < table.entries.Count() ? &table.entries[n]->game : nullptr;
}

const MissionObserveGame * MissionCliFindObserveGame (uint32_t gameKey) {
    const MsObserveEntry * entry = MissionCliGetContext()->observeTable.Find(gameKey);
    return entry ? &entry->game : nullptr;
}

void MissionCliObserveGame (uint32_t gameKey) {
    MissionCliContext * context = MissionCliGetContext();
    ASSERT(context->observeTable.Find(gameKey));
    uint32_t  record[2] = { MS_MSG_OBSERVE, gameKey };
    MsgConn * conn      = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, sizeof(record), record);
}

void MissionCliRefreshObserveList () {
    MissionCliContext * context = MissionCliGetContext();
    unsigned            now     = TimeGetMs();
    if (context->observeRequestTime && now - context->observeRequestTime < MS_OBSERVE_REFRESH_MS) {
        FrameBroadcastMsg(UI_MSG_OBSERVE_GAMES_CHANGED, nullptr, nullptr);
        return;
    }
    uint32_t  record = MS_MSG_OBSERVE_LIST;
    MsgConn * conn   = GcApiGetGameConnection();
    if (conn)
        MsgConnSendPacked(conn, sizeof(record), &record);
    context->observeRequestTime = now;
}
