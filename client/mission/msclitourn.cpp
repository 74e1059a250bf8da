// The tournament tables: tournaments with their battles, rounds and matches.
// While a batch runs, updates go to the second table, which becomes the shown
// one when the batch ends. Also the countdown of the next tournament event.

#include "client/mission/mscli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/const/constaccount.h"
#include "client/const/constmission.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"
#include "net/msg/msg.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned MS_ROUND_REQUEST_MS  = 2000;
constexpr unsigned MS_ROUND_KNOWN_MS    = 60000;
constexpr unsigned MS_MSG_ROUND_REQUEST = 148;
constexpr uint32_t MS_TIMER_MODES       = 0x1fd2;  // battle modes 1, 4, 6 .. 12
constexpr unsigned MS_TOURN_NAME_CHARS  = 64;

struct MsTournMsg {
    uint32_t msgId;
    uint32_t index;
    uint32_t f[22];  // f1 .. f22
};

struct MsTournIndexMsg {
    uint32_t msgId;
    uint32_t index;
};

struct MsBattleMsg {
    uint32_t msgId;
    uint32_t key;
    uint32_t type;
    uint32_t mode;
    wchar_t  name[MS_TOURN_NAME_CHARS];
};

struct MsMatchMsg {
    uint32_t msgId;
    uint32_t id;
    wchar_t  name[MS_TOURN_NAME_CHARS];
    wchar_t  tag[MISSION_TOURN_MATCH_TAG_CHARS];
    uint32_t g[17];  // g1 .. g17
};

struct MsRoundMsg {
    uint32_t msgId;
    uint32_t tournament;
    uint32_t round;
    uint32_t value;
};

struct MsRoundRequest {
    uint32_t msgId;
    uint32_t tournament;
    uint32_t round;
    uint32_t knownValue;
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(MsTournMsg) == 96);
STATIC_ASSERT(sizeof(MsMatchMsg) == 216);
#endif

MissionTournTables & MsTables () {
    return MissionCliGetContext()->tournTables;
}

void MsMatchesFree (TArray<MissionTournMatch *> * matches) {
    for (MissionTournMatch * match : *matches)
        MemFree(match);
    matches->SetCount(0);
}

void MsRoundsFree (MsTourn * tourn) {
    for (MsTournRound * round : tourn->rounds) {
        if (!round)
            continue;
        MsMatchesFree(&round->matches);
        round->~MsTournRound();
        MemFree(round);
    }
    tourn->rounds.SetCount(0);
}

void MsTournFree (MsTourn * tourn) {
    MsRoundsFree(tourn);
    tourn->~MsTourn();
    MemFree(tourn);
}

void MsTableEmpty (MsTournTable * table) {
    for (MsTourn * tourn : table->tourns)
        if (tourn)
            MsTournFree(tourn);
    table->tourns.SetCount(0);
    table->count = 0;
}

MsTourn * MsTableGet (const MsTournTable & table, unsigned index) {
    return index < table.tourns.Count() ? table.tourns[index] : nullptr;
}

int MsBattleFind (uint32_t key) {
    const TArray<MsTournBattle> & battles = MsTables().battles;
    for (unsigned i = 0; i < battles.Count(); ++i)
        if (battles[i].key == key)
            return (int) i;
    return -1;
}

void MsBattleRemoveFirst (uint32_t key) {
    int index = MsBattleFind(key);
    if (index >= 0)
        MsTables().battles.DeleteOrdered((unsigned) index);
}

// Battle names go into countdown texts as literals: the server's control
// words must not reach the encoder.
void MsCopyBattleName (wchar_t dest[MISSION_TOURN_BATTLE_NAME_CHARS], const wchar_t source[]) {
    unsigned out = 0;
    for (; *source && out + 1 < MISSION_TOURN_BATTLE_NAME_CHARS; ++source)
        if (*source >= STRING_CHAR_FIRST)
            dest[out++] = *source;
    dest[out] = 0;
}

void MsBroadcast (unsigned msgId) {
    FrameBroadcastMsg(msgId, nullptr, nullptr);
}

void MsTournChanged () {
    if (!MsTables().IsBatching())
        MsBroadcast(UI_MSG_TOURNAMENT_CHANGED);
}

bool MsCheckIndex (uint32_t index, unsigned msgId) {
    if (index < MISSION_TOURNAMENT_INDEX_LIMIT)
        return true;
    LogPrintf(2, "Mission: message %u for tournament %u beyond the limit dropped", msgId, index);
    return false;
}

void MsTournStore (const MsTournMsg & msg) {
    MsTournTable & table = *MsTables().building;
    unsigned       count = table.tourns.Count();
    if (msg.index >= count) {
        table.tourns.SetCount(msg.index + 1);
        table.tourns.ZeroRange(count, msg.index + 1 - count);
    }
    MsTourn *& slot = table.tourns[msg.index];
    if (slot)
        MsTournFree(slot);
    else
        ++table.count;
    slot = new (MEM_ALLOC_ZERO(sizeof(MsTourn))) MsTourn();
    MissionTournament & record = slot->record;
    // f(n) is fn; the fields count from 1.
    const auto          f      = [&msg] (unsigned n) { return msg.f[n - 1]; };
    record.index    = msg.index;
    record.kind     = f(1);
    record.nameText = f(2);
    record.f3       = f(3);
    record.f5       = f(5);
    record.f6       = f(6);
    record.duration = f(7);
    memcpy(record.f8to18, msg.f + 7, sizeof(record.f8to18));
    record.f20            = f(20);
    record.f19            = f(19);
    record.f21            = f(21);
    record.countdownState = f(22);
    record.start          = TimeGetSeconds() - f(4);
}

// f11 is the progress kind, f10 and f12 its total and done counts.
CodedText MissionTournFormatState (const MissionTournament & tourn) {
    return ConstTournamentGetProgressText(tourn.f8to18[3], tourn.f8to18[2], tourn.f8to18[4]);
}

// The countdown text of a tournament and its style; null when its state has
// none.
CodedText MsTimerText (const MissionTournament & tourn, const MsTournBattle & battle, uint32_t * style) {
    uint32_t f10 = tourn.f8to18[2];
    uint32_t f12 = tourn.f8to18[4];
    switch (tourn.countdownState) {
        case 1:
            *style = 4;
            return TextEncodeParams(59884, { { TEXT_PARAM_CODED_FIRST, TextEncode(tourn.nameText) } });
        case 2: {
            unsigned string;
            if (battle.mode == 1) {
                string = 63053;
                *style = 4;
            }
            else if (PartyCliIsEntryLocked()) {
                string = 59885;
                *style = PartyCliIsEntering() && PartyCliIsLeader() ? 6 : 4;
            }
            else {
                string = 61782;
                *style = 5;
            }
            return TextEncodeParams(string, { { 1, f10 },
                                              { 2, f12 },
                                              { TEXT_PARAM_CODED_FIRST, TextEncode(tourn.nameText) },
                                              { TEXT_PARAM_LITERAL_FIRST + 1, battle.name },
                                              { TEXT_PARAM_CODED_FIRST + 2, MissionTournFormatState(tourn) } });
        }
        case 3:
            *style = 4;
            return TextEncodeParams(59901, { { TEXT_PARAM_CODED_FIRST, TextEncode(tourn.nameText) },
                                             { TEXT_PARAM_CODED_FIRST + 1, MissionTournFormatState(tourn) },
                                             { 1, f10 },
                                             { 2, f12 } });
        default:
            return nullptr;
    }
}

} // namespace

MissionTournTables::~MissionTournTables () {
    MsTableEmpty(&tables[0]);
    MsTableEmpty(&tables[1]);
    MsMatchesFree(&pendingMatches);
}

void MissionCliUpdateTournamentTimer () {
    MissionTournTables & tables    = MsTables();
    unsigned             missionId = MissionCliGetMissionId();
    unsigned             type      = missionId < MISSIONS ? MissionCliGetMissionType() : 0;
    if (tables.IsBatching() || !tables.shown->count || (type != 4 && type != 15))
        return;

    UiMsgTournamentTimer timer = {};
    bool                 found = false;
    unsigned             now   = TimeGetSeconds();
    for (const MsTourn * tourn : tables.shown->tourns) {
        if (!tourn)
            continue;
        const MissionTournament & record = tourn->record;
        int                       battle = MsBattleFind(record.index);
        if (battle < 0 || (record.kind == 1 && type != 4) || (record.kind == 0 && type != 15))
            continue;
        const MsTournBattle & entry = tables.battles[(unsigned) battle];
        uint32_t end       = record.start + record.duration;
        uint32_t remaining = (int32_t) (end - now) > 0 ? end - now : 0;
        if ((found && remaining >= timer.remaining) || entry.mode > 31 || !(MS_TIMER_MODES >> entry.mode & 1))
            continue;
        uint32_t  style;
        CodedText text = MsTimerText(record, entry, &style);
        if (!text)
            continue;
        timer = { text, style, record.index, remaining };
        found = true;
    }
    if (found) {
        FrameBroadcastMsg(UI_MSG_TOURNAMENT_TIMER, &timer, nullptr);
        tables.timerFlags |= MISSION_TOURN_TIMER_SHOWN;
    }
    else if (tables.timerFlags & MISSION_TOURN_TIMER_SHOWN) {
        FrameBroadcastMsg(UI_MSG_TOURNAMENT_TIMER, &timer, nullptr);
        tables.timerFlags &= ~MISSION_TOURN_TIMER_SHOWN;
    }
}

int MsTournOnBatchBegin (const void *, void *) {
    MissionTournTables & tables = MsTables();
    if (tables.IsBatching()) {
        LogPrintf(2, "Mission: tournament batch begun inside a batch; dropped");
        return 1;
    }
    tables.building = tables.shown == &tables.tables[0] ? &tables.tables[1] : &tables.tables[0];
    MsTableEmpty(tables.building);
    tables.battles.SetCount(0);
    return 1;
}

int MsTournOnBatchEnd (const void *, void *) {
    MissionTournTables & tables = MsTables();
    if (!tables.IsBatching()) {
        LogPrintf(2, "Mission: tournament batch ended without a batch; dropped");
        return 1;
    }
    MsTableEmpty(tables.shown);
    tables.shown = tables.building;
    MsBroadcast(UI_MSG_BATTLE_LIST_CHANGED);
    MsBroadcast(UI_MSG_TOURNAMENT_CHANGED);
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnStored (const void * record, void *) {
    const MsTournMsg & msg = *(const MsTournMsg *) record;
    if (!MsCheckIndex(msg.index, msg.msgId))
        return 1;
    MsTournStore(msg);
    MsTournChanged();
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnReplaced (const void * record, void *) {
    const MsTournMsg & msg = *(const MsTournMsg *) record;
    if (!MsCheckIndex(msg.index, msg.msgId))
        return 1;
    if (!MsTableGet(*MsTables().building, msg.index)) {
        LogPrintf(2, "Mission: replacement of unknown tournament %u dropped", msg.index);
        return 1;
    }
    MsTournStore(msg);
    MsTournChanged();
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnRemoved (const void * record, void *) {
    const MsTournIndexMsg & msg    = *(const MsTournIndexMsg *) record;
    MissionTournTables &    tables = MsTables();
    MsTourn *               tourn  = MsTableGet(*tables.building, msg.index);
    if (!tourn) {
        LogPrintf(2, "Mission: removal of unknown tournament %u dropped", msg.index);
        return 1;
    }
    MsBattleRemoveFirst(msg.index);
    MsTournFree(tourn);
    tables.building->tourns[msg.index] = nullptr;
    --tables.building->count;
    MsTournChanged();
    return 1;
}

int MsTournOnRoundsFreed (const void * record, void *) {
    const MsTournIndexMsg & msg   = *(const MsTournIndexMsg *) record;
    MsTourn *               tourn = MsTableGet(*MsTables().building, msg.index);
    if (!tourn) {
        LogPrintf(2, "Mission: rounds of unknown tournament %u dropped", msg.index);
        return 1;
    }
    MsRoundsFree(tourn);
    MsBattleRemoveFirst(msg.index);
    MsTournChanged();
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnBattleAdded (const void * record, void *) {
    const MsBattleMsg & msg    = *(const MsBattleMsg *) record;
    MsTournBattle       battle = { msg.key, msg.type, msg.mode, {} };
    MsCopyBattleName(battle.name, msg.name);
    MsTables().battles.Add(battle);
    MsBroadcast(UI_MSG_BATTLE_LIST_CHANGED);
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnBattleRemoved (const void * record, void *) {
    const MsBattleMsg &     msg     = *(const MsBattleMsg *) record;
    TArray<MsTournBattle> & battles = MsTables().battles;
    for (unsigned i = 0; i < battles.Count(); ++i) {
        if (battles[i].key != msg.key || (msg.type && battles[i].type != msg.type))
            continue;
        battles.DeleteUnordered(i);
        MsBroadcast(UI_MSG_BATTLE_LIST_CHANGED);
        MissionCliUpdateTournamentTimer();
        break;
    }
    return 1;
}

int MsTournOnBattleUpdated (const void * record, void *) {
    const MsBattleMsg & msg   = *(const MsBattleMsg *) record;
    int                 index = MsBattleFind(msg.key);
    if (index < 0)
        return 1;
    MsTournBattle & battle = MsTables().battles[(unsigned) index];
    battle.type            = msg.type;
    battle.mode            = msg.mode;
    MsCopyBattleName(battle.name, msg.name);
    MsBroadcast(UI_MSG_BATTLE_LIST_CHANGED);
    MissionCliUpdateTournamentTimer();
    return 1;
}

int MsTournOnMatch (const void * record, void *) {
    const MsMatchMsg &  msg   = *(const MsMatchMsg *) record;
    MissionTournMatch * match = (MissionTournMatch *) MEM_ALLOC_ZERO(sizeof(MissionTournMatch));
    // g(n) is gn; the fields count from 1.
    const auto          g     = [&msg] (unsigned n) { return msg.g[n - 1]; };
    match->id                 = msg.id;
    StrCopy(match->name, TextScreenLiteral(msg.name, "Match name", msg.msgId), MISSION_TOURN_MATCH_NAME_CHARS);
    StrCopy(match->tag, TextScreenLiteral(msg.tag, "Match tag", msg.msgId), MISSION_TOURN_MATCH_TAG_CHARS);
    match->g1 = g(1) == 0xFFFF ? -1 : (int32_t) g(1);
    static constexpr unsigned ORDER[15] = { 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 13, 12, 14, 15, 16 };
    for (unsigned i = 0; i < 15; ++i)
        match->values[i] = g(ORDER[i]);
    match->g17 = g(17);
    MsTables().pendingMatches.Add(match);
    return 1;
}

int MsTournOnRound (const void * record, void *) {
    const MsRoundMsg &   msg    = *(const MsRoundMsg *) record;
    MissionTournTables & tables = MsTables();
    MsTourn *            tourn  = MsTableGet(*tables.building, msg.tournament);
    if (!tourn) {
        MsMatchesFree(&tables.pendingMatches);
        return 1;
    }
    unsigned count = tourn->rounds.Count();
    if (msg.round >= count) {
        tourn->rounds.SetCount(msg.round + 1);
        tourn->rounds.ZeroRange(count, msg.round + 1 - count);
    }
    MsTournRound *& round = tourn->rounds[msg.round];
    if (!round)
        round = new (MEM_ALLOC_ZERO(sizeof(MsTournRound))) MsTournRound();
    round->time  = TimeGetMs();
    round->value = msg.value;
    MsMatchesFree(&round->matches);
    for (unsigned i = 0; i < tables.pendingMatches.Count(); ++i) {
        tables.pendingMatches[i]->number = i + 1;
        round->matches.Add(tables.pendingMatches[i]);
    }
    tables.pendingMatches.SetCount(0);
    uint32_t payload[2] = { msg.tournament, msg.round };
    FrameBroadcastMsg(UI_MSG_TOURNAMENT_ROUND_SET, payload, nullptr);
    return 1;
}

unsigned MissionCliGetTournamentCount () {
    return MsTables().shown->count;
}

const MissionTournament * MissionCliGetTournament (unsigned n) {
    MsTourn * tourn = MsTableGet(*MsTables().shown, n);
    return tourn ? &tourn->record : nullptr;
}

const MissionTournament * MissionCliEnumTournaments (unsigned * cursor) {
    const MsTournTable & table = *MsTables().shown;
    for (; *cursor < table.tourns.Count(); ++*cursor)
        if (const MsTourn * tourn = table.tourns[*cursor]) {
            ++*cursor;
            return &tourn->record;
        }
    return nullptr;
}

unsigned MissionCliGetBattleType (uint32_t key) {
    int index = MsBattleFind(key);
    return index < 0 ? 0 : MsTables().battles[(unsigned) index].type;
}

const MissionTournMatch * MissionCliGetTournamentMatch (unsigned tournament, unsigned round, unsigned match) {
    MsTourn * tourn = MsTableGet(*MsTables().shown, tournament);
    if (!tourn || round >= tourn->rounds.Count() || !tourn->rounds[round])
        return nullptr;
    const TArray<MissionTournMatch *> & matches = tourn->rounds[round]->matches;
    return match < matches.Count() ? matches[match] : nullptr;
}

unsigned MissionCliGetTournamentMatchCount (unsigned tournament, unsigned round) {
    MsTourn * tourn = MsTableGet(*MsTables().shown, tournament);
    if (!tourn || round >= tourn->rounds.Count() || !tourn->rounds[round])
        return 0;
    return tourn->rounds[round]->matches.Count();
}

unsigned MissionCliRequestTournamentRound (unsigned tournament, unsigned round) {
    MsTourn * tourn = MsTableGet(*MsTables().shown, tournament);
    if (!tourn || round > 0xFFFF)
        return 0;
    unsigned        now    = TimeGetMs();
    MsTournRound ** slot   = round < tourn->rounds.Count() ? &tourn->rounds[round] : nullptr;
    MsTournRound *  record = slot ? *slot : nullptr;
    if (record && now - record->time < MS_ROUND_REQUEST_MS)
        return now - record->time;
    uint32_t known = record && now - record->time <= MS_ROUND_KNOWN_MS ? record->value : 0;
    if (!record) {
        unsigned count = tourn->rounds.Count();
        if (round >= count) {
            tourn->rounds.SetCount(round + 1);
            tourn->rounds.ZeroRange(count, round + 1 - count);
        }
        record = tourn->rounds[round] = new (MEM_ALLOC_ZERO(sizeof(MsTournRound))) MsTournRound();
    }
    record->time = now;
    MsRoundRequest request = { MS_MSG_ROUND_REQUEST, tournament, round, known };
    if (MsgConn * conn = GcApiGetGameConnection())
        MsgConnSendPacked(conn, sizeof(request), &request);
    return 0;
}
