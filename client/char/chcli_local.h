#pragma once
// The character client's context and the helpers its files share.

#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "client/char/charagent_local.h"
#include "client/char/charcli.h"
#include "client/char/charobj.h"
#include "client/char/charquest_local.h"
#include "client/char/chcliattrib_local.h"
#include "client/char/chclibuff_local.h"
#include "client/char/chclihero_local.h"
#include "client/char/chclimorale_local.h"
#include "client/char/chcliobserver_local.h"
#include "client/char/chcliprof_local.h"
#include "client/char/chcliskill_local.h"
#include "engine/agent/agdef.h"
#include "engine/sound/snd.h"

#include <cstdint>
#include <limits>

// An owned, terminated UTF-16 text; empty (null) when none.
using CharCliText = TArray<wchar_t>;
void CharCliTextSet (CharCliText * text, const wchar_t value[]);

// The most slots any id-indexed table grows to: ids come from the server,
// and no table it describes holds more (players and agents).
constexpr uint32_t CHAR_CLI_TABLE_LIMIT = 0x10000;
static_assert(CHAR_PLAYER_ID_LIMIT <= CHAR_CLI_TABLE_LIMIT && AGENT_ID_LIMIT <= CHAR_CLI_TABLE_LIMIT &&
              CHAR_MONSTER_CLASS_LIMIT <= CHAR_CLI_TABLE_LIMIT && CHAR_MARKER_ID_LIMIT <= CHAR_CLI_TABLE_LIMIT &&
              CHAR_TITLE_RANK_LIMIT <= CHAR_CLI_TABLE_LIMIT && CHAR_TITLE_LIMIT <= CHAR_CLI_TABLE_LIMIT);

// Tables of owned records indexed by an id: the record at index, growing the
// table with empty slots first, or null (logged) for an index past the limit;
// and freeing every record.
template <class T>
T * CharCliTableAt (TArray<T *> * table, uint32_t index) {
    if (index >= CHAR_CLI_TABLE_LIMIT) {
        LogPrintf(LOG_ERROR, "Table index %u out of range", index);
        return nullptr;
    }
    if (index >= table->Count()) {
        unsigned count = table->Count();
        table->SetCount(index + 1);
        table->ZeroRange(count, index + 1 - count);
    }
    T *& entry = (*table)[index];
    if (!entry)
        entry = new T;
    return entry;
}

template <class T>
void CharCliTableClear (TArray<T *> * table) {
    for (T * entry : *table)
        delete entry;
    table->Destroy();
}

struct CharCliMonsterClass {
    CharCliClassData data = {};
    CharCliText      name{ 16 };
    TArray<uint32_t> composites{ 8 };
};

struct CharCliPlayerGroup {
    uint32_t         owner = 0;
    uint32_t         value = 0;
    TArray<uint32_t> members{ 64 };
};

struct CharCliPlayerRecord {
    uint32_t           agent = 0;
    CharCliClassData   summary = {};
    CharCliText        displayName{ 64 };
    CharCliText        charName{ 32 };
    uint32_t           leader = 0;
    uint32_t           titleRank = 0;
    CharCliPlayerGroup group;
};

struct CharCliAcctNameData {
    CharCliText text{ 32 };
    uint32_t    values[6] = {};
};

struct CharCliPosition {
    float    x;
    float    y;
    uint32_t plane;
    uint32_t word;
};

// No position: the next position report is sent whatever it holds.
constexpr CharCliPosition CHAR_POSITION_NONE = { std::numeric_limits<float>::infinity(),
                                                 std::numeric_limits<float>::infinity(), 0, 0 };

// The score history: per team index, three words per time slice.
struct CharScore {
    TArray<TArray<uint32_t> *> teams;
    uint32_t                   timeSliceCount = 0;
};

constexpr unsigned CHAR_PENDING_ACTIONS = 5;

struct CharCliContext {
    CharCliAcctNameData *         acctNameData = nullptr;
    TArray<uint32_t>              scorePoints{ 64 };
    CharCliPosition               compassMarker = {};
    TList<CharCliChar>            characters{ &CharCliChar::m_link };
    uint32_t                      clientFlags = 0;
    TArray<uint32_t>              requestedFiles{ 64 };
    uint32_t                      pendingAction[CHAR_PENDING_ACTIONS] = {};
    CharCliAgents                 agentState;
    uint32_t                      ownPlayerId = 0;
    CharCliChar *                 playerControlledChar = nullptr;
    uint32_t                      partyValue = 0;
    uint32_t                      mapValue = 0;
    CharCliText                   ownNameOverride{ 32 };
    CharCliText                   ownNameDisplay{ 64 };  // the override as a coded text
    CharCliPosition               lastReportedPos = {};
    uint32_t                      playerTeamToken = 0;
    CharScore                     score;
    TArray<HSound>                sounds{ 64 };
    TArray<CharCliMonsterClass *> monsterClasses{ 5 };
    TArray<CharCliPlayerRecord *> players{ 3 };
    CharQuestState                quest;
    TArray<HotKeyState *>         hotKeyStates{ 16 };  // sorted by agent
    TArray<uint32_t>              skillAdrenalineUpdateArray{ 16 };  // agents, oldest first
    SkillInventory                skillInventory;
    TArray<AttribState *>         attribStates{ 16 };  // sorted by agent
    TArray<CharProfession>        professions{ 16 };   // sorted by agent
    TArray<BuffState *>           buffStates{ 16 };    // sorted by agent
    CharHeroState                 hero;
    TArray<CharPetRecord *>       pets{ 8 };           // sorted by agent
    CharMoraleTable               morale{ &CharMorale::m_link };
    ObserverTracker               observer;
};

// The calling thread's context.
CharCliContext * CharCliContextGet ();

// The player's record, growing the table to the id; null (logged) for an id
// the wire cannot carry.
CharCliPlayerRecord * CharCliPlayerGrow (CharCliContext * context, uint32_t playerId, const char operation[]);
void CharCliPlayersClear (CharCliContext * context);
void CharCliMonsterClassesClear (CharCliContext * context);
// The character views ask the character client through these answers while
// its context exists.
void CharCliAvHostRegister (bool on);
void CharCliCpsHostRegister (bool on);

void CharScoreClear (CharScore * score);
// False when the words do not fill the slices exactly or the slice is not
// the next one: the server's data is broken.
bool CharScoreSetHistory (CharScore * score, uint32_t sliceCount, uint32_t teamMask, unsigned wordCount,
                          const uint32_t words[]);
bool CharScoreAddSlice (CharScore * score, uint32_t timeSlice, uint32_t teamMask, unsigned wordCount,
                        const uint32_t words[]);
