// Players and character classes: the two class tables, the names under which
// players are shown, and the group records that decorate their names.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/chardata.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned CHAR_NAME_LITERAL_KIND = 7;

// Player ids never carry a class base; the getters are the program's own.
void CharCliCheckPlayerId (uint32_t playerId) {
    ASSERT(!(playerId & CHAR_CLASS_BASE_MASK));
}

CharCliPlayerRecord * CharCliPlayerAt (uint32_t playerId) {
    CharCliCheckPlayerId(playerId);
    return CharCliTableAt(&CharCliContextGet()->players, playerId);
}

// Null beyond the table and for a record never made.
const CharCliPlayerRecord * CharCliPlayerFind (uint32_t playerId) {
    CharCliCheckPlayerId(playerId);
    const TArray<CharCliPlayerRecord *> & players = CharCliContextGet()->players;
    return playerId < players.Count() ? players[playerId] : nullptr;
}

CharCliMonsterClass * CharCliMonsterClassGrow (uint32_t classIndex, const char operation[]) {
    if (classIndex >= CHAR_MONSTER_CLASS_LIMIT) {
        LogPrintf(LOG_ERROR, "%s (class %u): Class index out of range", operation, classIndex);
        return nullptr;
    }
    return CharCliTableAt(&CharCliContextGet()->monsterClasses, classIndex);
}

void CharCliPlayerSetNames (CharCliPlayerRecord * record, const wchar_t name[]) {
    CharCliTextSet(&record->charName, name);
    TextEncodeParamsToBuffer(&record->displayName, CHAR_DISPLAY_NAME_STRING, { { CHAR_NAME_LITERAL_KIND, name } });
}

void CharCliGroupRemove (TArray<uint32_t> * members, uint32_t playerId) {
    for (unsigned i = 0; i < members->Count(); ++i) {
        if ((*members)[i] == playerId) {
            members->DeleteUnordered(i);
            return;
        }
    }
}

} // namespace

CharCliPlayerRecord * CharCliPlayerGrow (CharCliContext * context, uint32_t playerId, const char operation[]) {
    if (playerId >= CHAR_PLAYER_ID_LIMIT) {
        LogPrintf(LOG_ERROR, "%s (player %u): Player id out of range", operation, playerId);
        return nullptr;
    }
    return CharCliTableAt(&context->players, playerId);
}

void CharCliPlayersClear (CharCliContext * context) {
    CharCliTableClear(&context->players);
}

void CharCliMonsterClassesClear (CharCliContext * context) {
    CharCliTableClear(&context->monsterClasses);
}

const CharCliClassData * CharCliGetClassData (uint32_t classId) {
    CharCliContext * context   = CharCliContextGet();
    uint32_t         baseClass = classId & CHAR_CLASS_BASE_MASK;
    uint32_t         index     = classId & ~CHAR_CLASS_BASE_MASK;
    // Class ids come from the server: one it never described reads as a
    // class of zeros.
    static const CharCliClassData s_undescribed = {};
    switch (baseClass) {
        case CHAR_CLASS_MONSTER_BASE: {
            if (index >= context->monsterClasses.Count()) {
                LogPrintf(LOG_ERROR, "Monster class %u was never described", index);
                return &s_undescribed;
            }
            return &CharCliTableAt(&context->monsterClasses, index)->data;
        }
        case CHAR_CLASS_PLAYER_BASE: {
            if (index >= context->players.Count()) {
                LogPrintf(LOG_ERROR, "Player %u was never described", index);
                return &s_undescribed;
            }
            return &CharCliTableAt(&context->players, index)->summary;
        }
        default:
            ASSERT_SWITCH(baseClass);
            return nullptr;
    }
}

const CharCliClassData * CharCliFindClassData (uint32_t classId) {
    CharCliContext * context = CharCliContextGet();
    const uint32_t   index   = classId & ~CHAR_CLASS_BASE_MASK;
    switch (classId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE:
            return index < context->monsterClasses.Count() ? CharCliGetClassData(classId) : nullptr;
        case CHAR_CLASS_PLAYER_BASE:
            return index < context->players.Count() ? CharCliGetClassData(classId) : nullptr;
        default:
            return nullptr;
    }
}

// Reads never grow the table: the ids come from other servers' records.
uint32_t CharCliPlayerGetAgent (uint32_t playerId) {
    const CharCliPlayerRecord * record = CharCliPlayerFind(playerId);
    return record ? record->agent : 0;
}

const CharCliClassData * CharCliPlayerGetSummary (uint32_t playerId) {
    static const CharCliClassData s_none = {};
    const CharCliPlayerRecord *   record = CharCliPlayerFind(playerId);
    return record ? &record->summary : &s_none;
}

CodedText CharCliPlayerGetName (unsigned playerId) {
    CharCliContext * context = CharCliContextGet();
    if (context->ownNameDisplay.Ptr() && playerId == MissionCliGetPlayerId())
        return context->ownNameDisplay.Ptr();
    const CharCliPlayerRecord * record = CharCliPlayerFind(playerId);
    return record ? record->displayName.Ptr() : nullptr;
}

const wchar_t * CharCliPlayerGetCharName (uint32_t playerId) {
    const CharCliPlayerRecord * record = CharCliPlayerFind(playerId);
    return record ? record->charName.Ptr() : nullptr;
}

const wchar_t * CharCliPlayerGetCharName2 (uint32_t playerId) {
    return CharCliPlayerGetCharName(playerId);
}

uint32_t CharCliFindPlayerByCharName (const wchar_t name[]) {
    const TArray<CharCliPlayerRecord *> & players = CharCliContextGet()->players;
    if (!name || players.Count() < 2)
        return 0;
    for (uint32_t playerId = 1; playerId < players.Count(); ++playerId) {
        const CharCliPlayerRecord * record = players[playerId];
        if (record && record->charName.Ptr() && !StrCmp(record->charName.Ptr(), name))
            return playerId;
    }
    return 0;
}

uint32_t CharCliPlayerGetTitleRank (uint32_t playerId) {
    const CharCliPlayerRecord * record = CharCliPlayerFind(playerId);
    return record ? record->titleRank : 0;
}

CharCliPlayerGroupView CharCliPlayerGetLeaderGroup (uint32_t playerId) {
    CharCliContext * context = CharCliContextGet();
    CharCliCheckPlayerId(playerId);
    ASSERT(playerId < context->players.Count());
    uint32_t leader = CharCliTableAt(&context->players, playerId)->leader;
    ASSERT(leader < context->players.Count());
    const CharCliPlayerGroup & group = CharCliTableAt(&context->players, leader)->group;
    return { group.owner, group.value, group.members.Count(), group.members.Ptr() };
}

uint32_t CharCliAgentGetControlled () {
    uint32_t playerId = MissionCliGetPlayerId();
    return playerId ? CharCliPlayerGetAgent(playerId) : 0;
}

uint32_t CharCliOwnPlayerHasFlag800 () {
    uint32_t ownPlayerId = CharCliContextGet()->ownPlayerId;
    if (!ownPlayerId)
        return 0;
    return CharCliPlayerGetSummary(ownPlayerId)->word[CHAR_CLASS_WORD_FLAGS] & CHAR_CLASS_FLAG_ALT_CHAPTER;
}

uint32_t CharCliAppearanceSlotPack (unsigned slot, uint32_t value) {
    return CharDataAppearanceSlotPack(slot, value);
}

uint32_t CharCliAppearanceSlotUnpack (unsigned slot, uint32_t packed) {
    return CharDataAppearanceSlotUnpack(slot, packed);
}

// Receive rows.

int CharCliRecv85 (uint32_t classIndex, const CharCliClassData & data, const wchar_t name[]) {
    CharCliMonsterClass * monster = CharCliMonsterClassGrow(classIndex, "MonsterClassSet");
    if (!monster)
        return 0;
    monster->data = data;
    CharCliTextSet(&monster->name, name);
    monster->composites.Destroy();
    return 1;
}

int CharCliRecv86 (uint32_t classIndex, unsigned count, const uint32_t compositeIds[]) {
    CharCliMonsterClass * monster = CharCliMonsterClassGrow(classIndex, "MonsterClassSetComposites");
    if (!monster)
        return 0;
    monster->composites.SetAlloc(count, count);
    if (count)
        memcpy(monster->composites.Ptr(), compositeIds, count * sizeof(uint32_t));
    return 1;
}

int CharCliRecv87 (uint32_t playerId, const wchar_t name[]) {
    CharCliPlayerRecord * record = CharCliPlayerGrow(CharCliContextGet(), playerId, "PlayerAdd");
    if (!record)
        return 0;
    record->agent   = 0;
    record->summary = {};
    CharCliPlayerSetNames(record, name);
    return 1;
}

int CharCliRecv88 (uint32_t playerId, unsigned agent, uint32_t appearance, unsigned primary, unsigned secondary,
                   uint32_t flags, uint32_t, const wchar_t name[]) {
    CharCliPlayerRecord * record = CharCliPlayerGrow(CharCliContextGet(), playerId, "PlayerAddWithAgent");
    if (!record)
        return 0;
    record->agent   = agent;
    record->summary = { { 0, 0, 0, appearance, flags | CHAR_CLASS_FLAG_PLAYER, primary, secondary, 0 } };
    CharCliPlayerSetNames(record, name);
    if (agent)
        AvCharSetProfessions(agent, primary, secondary);
    return 1;
}

int CharCliRecv89 (uint32_t playerId) {
    CharCliPlayerRecord * record = CharCliPlayerGrow(CharCliContextGet(), playerId, "PlayerRemove");
    if (!record)
        return 0;
    if (record->agent && !CharCliRecv61(record->agent))
        return 0;
    // The removal may have grown the table: look the record up again.
    record = CharCliPlayerAt(playerId);
    record->agent     = 0;
    record->summary   = {};
    record->leader    = 0;
    record->titleRank = 0;
    record->group.owner = 0;
    record->group.value = 0;
    record->group.members.Destroy();
    return 1;
}

// The name is the server's text: it is shown as a literal, like every other
// player's name, so that it never passes for coded text.
int CharCliRecv174 (const wchar_t name[]) {
    if (!TextValidateLiteral(name)) {
        LogPrintf(LOG_ERROR, "Own name override with control characters: dropped");
        return 1;
    }
    CharCliContext * context = CharCliContextGet();
    CharCliTextSet(&context->ownNameOverride, name);
    TextEncodeParamsToBuffer(&context->ownNameDisplay, CHAR_DISPLAY_NAME_STRING,
                             { { CHAR_NAME_LITERAL_KIND, name } });
    return 1;
}

int CharCliRecv175 (uint32_t playerId, uint32_t value) {
    CharCliPlayerRecord * record = CharCliPlayerGrow(CharCliContextGet(), playerId, "PlayerSetGroup");
    if (!record)
        return 0;
    record->group.owner = playerId;
    record->group.value = value;
    // A receiver may change the table: walk a copy of the members.
    TArray<uint32_t> members;
    members.SetCount(record->group.members.Count());
    if (members.Count())
        memcpy(members.Ptr(), record->group.members.Ptr(), members.Bytes());
    for (uint32_t member : members)
        CharCliBroadcastValue(UI_MSG_AGENT_NAME_CHANGED, member);
    return 1;
}

int CharCliRecv176 (uint32_t playerId, uint32_t leader) {
    CharCliContext *      context = CharCliContextGet();
    CharCliPlayerRecord * record  = CharCliPlayerGrow(context, playerId, "PlayerSetLeader");
    if (!record || !CharCliPlayerGrow(context, leader, "PlayerSetLeader"))
        return 0;
    record = CharCliPlayerAt(playerId);
    uint32_t oldLeader = record->leader;
    if (oldLeader == leader)
        return 1;
    if (oldLeader)
        CharCliGroupRemove(&CharCliPlayerAt(oldLeader)->group.members, playerId);
    record->leader = leader;
    CharCliPlayerAt(leader)->group.members.Add(playerId);
    CharCliBroadcastValue(UI_MSG_AGENT_NAME_CHANGED, playerId);
    return 1;
}

int CharCliRecv243 (uint32_t playerId, uint32_t rank) {
    CharCliPlayerRecord * record = CharCliPlayerGrow(CharCliContextGet(), playerId, "PlayerSetTitleRank");
    if (!record)
        return 0;
    record->titleRank = rank;
    UiMsgTitleValue msg = { playerId, rank };
    CharCliBroadcast(UI_MSG_TITLE_VALUE_CHANGED, &msg);
    return 1;
}
