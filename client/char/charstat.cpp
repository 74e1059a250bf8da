// The own character's stats, faction values, visibility flags and titles.
// Stat increments are batched: the windows learn of them once per changed
// stat when the presentation next runs its queued actions.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/chardata.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/char/charquestui.h"
#include "client/comm/commcli.h"
#include "client/present/av.h"

namespace {

constexpr unsigned CHAR_STAT_MILESTONE        = 9;  // its changes are also told in the chat
constexpr unsigned CHAR_STAT_MILESTONE_STRING = 84410;
constexpr unsigned CHAR_STAT_CHAT_CHANNEL     = 10;
constexpr unsigned CHAR_RANK_DECIMAL_STRING   = 33145;
constexpr unsigned CHAR_RANK_NUMBER_STRING    = 4;
constexpr unsigned CHAR_RANK_NAME_STRING      = 33146;

// The gain shown over the controlled agent per stat: AvCharEffect4 for stat
// 0, else the AvCharEffect5 kind (-1: none).
constexpr int s_charStatGainKind[CHAR_STATS] = { -2, 0, -1, 1, -1, 3, -1, -1, -1, -1, -1, 2, -1, -1, -1 };

unsigned CharStatMilestoneStep (uint32_t shown) {
    if (shown < 11)
        return 5;
    return shown < 16 ? 10 : 15;
}

// Queued by the first increment after the last run. A reset in between
// leaves nothing to announce.
void CharStatDeferredStep () {
    CharQuestState & state = CharCliContextGet()->quest;
    if (!state.pendingStat)
        return;
    state.pendingStat = 0;
    bool changed[CHAR_STATS] = {};
    for (unsigned i = 0; i < CHAR_STATS; ++i) {
        if (state.stat[i].pending != state.stat[i].shown) {
            state.stat[i].shown = state.stat[i].pending;
            changed[i]          = true;
        }
    }
    for (unsigned i = 0; i < CHAR_STATS; ++i) {
        if (!changed[i])
            continue;
        CharCliBroadcastValue(UI_MSG_CHAR_POINTS_CHANGED, i);
        if (i == CHAR_STAT_MILESTONE) {
            uint32_t shown = state.stat[i].shown;
            CommCliPostCodedText(CHAR_STAT_CHAT_CHANNEL,
                                 TextEncodeParams(CHAR_STAT_MILESTONE_STRING,
                                                  { { 1, shown }, { 2, CharStatMilestoneStep(shown) } }));
        }
    }
}

void CharStatShowGain (unsigned stat, uint32_t delta) {
    const CharCliChar * character = CharCliContextGet()->playerControlledChar;
    if (!character || (int32_t) delta < 0)
        return;
    int kind = s_charStatGainKind[stat];
    if (kind == -2)
        AvCharEffect4(character->m_agent, delta);
    else if (kind >= 0)
        AvCharEffect5(character->m_agent, (unsigned) kind, delta);
}

void CharStatSetFaction (unsigned index, uint32_t value, unsigned msgId) {
    CharCliContextGet()->quest.factionValue[index] = value;
    CharCliBroadcast(msgId, nullptr);
}

CharCliTitle * CharStatTitleFind (unsigned index) {
    TArray<CharCliTitle *> & titles = CharCliContextGet()->quest.titles;
    return index < titles.Count() ? titles[index] : nullptr;
}

const CharCliTitle * CharStatTitleGet (unsigned index) {
    const CharCliTitle * ptr = CharStatTitleFind(index);
    ASSERT(ptr);
    return ptr;
}

} // namespace

void CharStatClear (CharQuestState * state) {
    for (CharCliStat & stat : state->stat)
        stat = {};
    state->pendingStat = 0;
    for (uint32_t & value : state->factionValue)
        value = 0;
    state->statsVisFlags = 0;
    CharCliTableClear(&state->titles);
}

uint32_t CharCliGetStat (unsigned stat) {
    const CharQuestState & state = CharCliContextGet()->quest;
    ASSERT(stat < arrsize(state.stat));
    return state.stat[stat].shown;
}

uint32_t CharCliGetFactionLeaning () {
    const uint32_t first  = CharCliGetStat(CHAR_STAT_FACTION_0_POINTS);
    const uint32_t second = CharCliGetStat(CHAR_STAT_FACTION_1_POINTS);
    if (first == second)
        return CHAR_FACTION_LEANING_NONE;
    return first > second ? 0 : 1;
}

uint32_t CharCliGetFactionValue1 () {
    return CharCliContextGet()->quest.factionValue[0];
}

uint32_t CharCliGetFactionValue2 () {
    return CharCliContextGet()->quest.factionValue[1];
}

uint32_t CharCliGetFactionValue3 () {
    return CharCliContextGet()->quest.factionValue[2];
}

uint32_t CharCliGetFactionValue4 () {
    return CharCliContextGet()->quest.factionValue[3];
}

bool CharCliGetStatVisible (unsigned vis) {
    ASSERT(vis < CHAR_STATS_VIS);
    return CharCliContextGet()->quest.statsVisFlags >> vis & 1;
}

uint32_t CharCliGetEquipDisplayFlags () {
    return CharCliContextGet()->quest.statsVisFlags;
}

int CharCliEnumTitles (unsigned * index) {
    const TArray<CharCliTitle *> & titles = CharCliContextGet()->quest.titles;
    for (unsigned i = *index; i < titles.Count(); ++i) {
        if (titles[i] && titles[i]->word[1]) {
            *index = i + 1;
            return (int) i;
        }
    }
    *index = titles.Count();
    return -1;
}

const CharCliTitle * CharCliGetTitle (unsigned index) {
    return CharStatTitleGet(index);
}

const wchar_t * CharCliGetTitleName (unsigned index) {
    return CharQuestTextGet(CharStatTitleGet(index)->name);
}

const wchar_t * CharCliGetTitleDescription (unsigned index) {
    return CharQuestTextGet(CharStatTitleGet(index)->description);
}

uint32_t CharCliGetTitleValue (unsigned index) {
    const CharCliTitle * title = CharStatTitleFind(index);
    return title ? title->word[1] : 0;
}

const CharCliTitleRank * CharCliFindTitleRank (unsigned rank) {
    const TArray<CharCliTitleRank *> & ranks = CharCliContextGet()->quest.titleRanks;
    return rank < ranks.Count() ? ranks[rank] : nullptr;
}

const CharCliTitleRank * CharCliGetTitleRank (unsigned rank) {
    const CharCliTitleRank * ptr = CharCliFindTitleRank(rank);
    ASSERT(ptr);
    return ptr;
}

CodedText CharCliFormatRankNumber (uint32_t flags, uint32_t number) {
    if (flags & CHAR_TITLE_RANK_FLAG_DECIMAL)
        return TextEncodeParams(CHAR_RANK_DECIMAL_STRING, { { 1, number / 10 }, { 2, number % 10 } });
    return TextEncodeParams(CHAR_RANK_NUMBER_STRING, { { 1, number } });
}

CodedText CharCliGetTitleRankName (unsigned rank, unsigned sex, bool withNumber) {
    const CharCliTitleRank * record = CharCliGetTitleRank(rank);
    const wchar_t *          name   = CharQuestTextGet(record->name);
    if (!withNumber)
        return name;
    CodedText sexText = TextEncode(CHAR_SEX_STRING + (sex ? 0 : 1));
    CodedText number  = CharCliFormatRankNumber(record->flags, record->number);
    return TextAppendParams(sexText, CHAR_RANK_NAME_STRING, { { 10, name }, { 11, number } });
}

void CharCliExperienceGetSkillRange (uint32_t experience, uint32_t * reached, uint32_t * next) {
    CharDataExperienceGetSkillRange(experience, reached, next);
}

uint32_t CharCliGetTierCost (unsigned index) {
    return CharDataSkillTrainerPrice(index);
}

int CharCliRecv232 (unsigned v0, unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned v5, unsigned v6,
                    unsigned v7, unsigned v8, unsigned v9, unsigned v10, unsigned v11, unsigned v12, unsigned v13,
                    unsigned v14) {
    const uint32_t   values[CHAR_STATS] = { v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14 };
    CharQuestState & state              = CharCliContextGet()->quest;
    for (unsigned i = 0; i < CHAR_STATS; ++i) {
        uint32_t old          = state.stat[i].shown;
        state.stat[i].pending = values[i];
        state.stat[i].shown   = values[i];
        if (old && old != values[i])
            CharCliBroadcastValue(UI_MSG_CHAR_POINTS_CHANGED, i);
    }
    return 1;
}

int CharCliRecv233 (unsigned value) {
    CharStatSetFaction(0, value, UI_MSG_FACTION_VALUE1_CHANGED);
    return 1;
}

int CharCliRecv234 (unsigned value) {
    CharStatSetFaction(1, value, UI_MSG_FACTION_VALUE2_CHANGED);
    return 1;
}

int CharCliRecv235 (unsigned value) {
    CharStatSetFaction(2, value, UI_MSG_FACTION_VALUE3_CHANGED);
    return 1;
}

int CharCliRecv236 (unsigned value) {
    CharStatSetFaction(3, value, UI_MSG_FACTION_VALUE4_CHANGED);
    return 1;
}

int CharCliRecv237 (unsigned stat, unsigned delta) {
    if (stat >= CHAR_STATS) {
        LogPrintf(LOG_ERROR, "Character message 237: stat %u out of range", stat);
        return 0;
    }
    CharQuestState & state = CharCliContextGet()->quest;
    state.stat[stat].pending += delta;
    CharStatShowGain(stat, delta);
    if (!state.pendingStat) {
        state.pendingStat = 1;
        AvCharQueueCallback(CharStatDeferredStep);
    }
    return 1;
}

int CharCliRecv238 (unsigned value, unsigned mask) {
    uint32_t & flags = CharCliContextGet()->quest.statsVisFlags;
    flags = (flags & ~mask) | value;
    UiMsgCharFlagsChanged msg = { mask, flags };
    CharCliBroadcast(UI_MSG_CHAR_FLAGS_CHANGED, &msg);
    return 1;
}

int CharCliRecv242 (unsigned rank, unsigned flags, unsigned number, const wchar_t name[]) {
    if (rank >= CHAR_TITLE_RANK_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 242: title rank %u out of range", rank);
        return 0;
    }
    // The name is nested in coded texts later, which needs it well formed.
    if (!TextValidateCoded(name)) {
        LogPrintf(LOG_ERROR, "Invalid coded string received from server");
        return 1;
    }
    CharCliTitleRank * record = CharCliTableAt(&CharCliContextGet()->quest.titleRanks, rank);
    record->flags  = flags;
    record->number = number;
    CharCliTextSet(&record->name, name);
    return 1;
}

int CharCliRecv244 (unsigned index, unsigned value) {
    CharCliTitle * title = CharStatTitleFind(index);
    if (!title || !*CharQuestTextGet(title->description))
        return 1;
    title->word[1] = value;
    CharCliBroadcastValue(UI_MSG_TITLE_CHANGED, index);
    return 1;
}

int CharCliRecv245 (uint32_t index, const uint32_t record[8], const wchar_t name[], const wchar_t description[]) {
    if (index >= CHAR_TITLE_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 245: title %u out of range", index);
        return 0;
    }
    CharCliTitle * title = CharCliTableAt(&CharCliContextGet()->quest.titles, index);
    for (unsigned i = 0; i < 8; ++i)
        title->word[i] = record[i];
    CharCliTextSet(&title->name, name);
    CharCliTextSet(&title->description, description);
    CharCliBroadcastValue(UI_MSG_TITLE_CHANGED, index);
    return 1;
}
