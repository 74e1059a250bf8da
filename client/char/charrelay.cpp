// Server messages that only carry something for a window to show: chat lines
// and NPC texts (assembled from fragments), hints, labels, speech, blurbs,
// quest-log entries, votes and window-opening requests. Chat texts are coded
// texts from the server: they are validated before anything reads them.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/chardata.h"
#include "client/char/charquestui.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/comm/commcli.h"
#include "client/friend/friend.h"

#include <algorithm>
#include <bit>

namespace {

constexpr unsigned CHAR_PLAYER_KIND_FIRST = 13;
constexpr unsigned CHAR_PLAYER_KIND_LAST  = 15;
constexpr uint32_t HINT_ID_BIT_CLIENT     = 0x10000000;
constexpr float    CHAR_LABEL_SECONDS     = -1.0f;

enum : unsigned {
    CHAR_OPEN_INV_ACCOUNT,
    CHAR_OPEN_AUTO_TOURN,
    CHAR_OPEN_FEAT_BOARD,
    CHAR_OPEN_HAIR_STYLE,
    CHAR_OPEN_MERCENARY_ROSTER,
    CHAR_OPEN_ROOT_NOTICE,
};

// The accumulated chat text, validated and with player names resolved; null
// (logged) when invalid. The accumulator is emptied either way.
CodedText CharRelayTakeChat () {
    TArray<wchar_t> & accum = CharCliContextGet()->quest.chatTextAccum;
    CodedText         text  = nullptr;
    if (accum.Count() && TextValidateCoded(accum.Ptr()))
        text = TextResolveParams(accum.Ptr(), CHAR_PLAYER_KIND_FIRST, CHAR_PLAYER_KIND_LAST, CharCliPlayerGetName);
    else
        LogPrintf(LOG_ERROR, "Invalid coded string received from server");
    accum.Destroy();
    return text;
}

bool CharRelayIgnored (uint32_t playerId) {
    if (!playerId)
        return false;
    const wchar_t * name = CharCliPlayerGetCharName(playerId);
    return name && FriendIsIgnored(name);
}

// A player record the server sent, null otherwise.
const CharCliPlayerRecord * CharRelayPlayer (uint32_t playerId) {
    const TArray<CharCliPlayerRecord *> & players = CharCliContextGet()->players;
    return playerId < players.Count() ? players[playerId] : nullptr;
}

void CharRelayEntriesClear (CharQuestState * state) {
    CharCliTableClear(&state->blurbs);
    CharCliTableClear(&state->questEntries);
}

unsigned CharRelayEntryBound (const CharQuestState & state, uint32_t key) {
    const TArray<CharCliQuestEntryRecord *> & list = state.questEntries;
    CharCliQuestEntryRecord * const *          at   = std::lower_bound(
        list.begin(), list.end(), key,
        [] (const CharCliQuestEntryRecord * entry, uint32_t wanted) { return entry->key < wanted; });
    return (unsigned) (at - list.begin());
}

CharCliQuestEntryRecord * CharRelayEntryFind (CharQuestState & state, uint32_t key) {
    unsigned index = CharRelayEntryBound(state, key);
    return index < state.questEntries.Count() && state.questEntries[index]->key == key ? state.questEntries[index]
                                                                                       : nullptr;
}

bool CharRelayAppend (TArray<wchar_t> * accum, const wchar_t fragment[], unsigned msgId) {
    if (CharQuestAccumAppend(accum, fragment))
        return true;
    LogPrintf(LOG_ERROR, "Character message %u: text longer than %u units", msgId, CHAR_TEXT_ACCUM_LIMIT);
    return false;
}

} // namespace

bool CharQuestAccumAppend (TArray<wchar_t> * accum, const wchar_t fragment[]) {
    unsigned have  = accum->Count() ? accum->Count() - 1 : 0;
    unsigned units = StrLen(fragment);
    if (have + units + 1 > CHAR_TEXT_ACCUM_LIMIT)
        return false;
    accum->SetCount(have + units + 1);
    std::copy(fragment, fragment + units + 1, accum->Ptr() + have);
    return true;
}

const wchar_t * CharQuestTextGet (const TArray<wchar_t> & text) {
    return text.Count() ? text.Ptr() : L"";
}

void CharRelayClear (CharQuestState * state) {
    state->chatTextAccum.Destroy();
    state->npcTextAccum.Destroy();
    CharRelayEntriesClear(state);
}

int CharCliEnumBlurbs (unsigned * index, CharCliBlurb * out) {
    const TArray<CharCliBlurbRecord *> & blurbs = CharCliContextGet()->quest.blurbs;
    if (*index >= blurbs.Count()) {
        *out = {};
        return 0;
    }
    const CharCliBlurbRecord & blurb = *blurbs[(*index)++];
    *out = { CharQuestTextGet(blurb.text), blurb.value };
    return 1;
}

uint32_t CharCliEnumQuestEntries (unsigned * index) {
    const TArray<CharCliQuestEntryRecord *> & entries = CharCliContextGet()->quest.questEntries;
    if (*index >= entries.Count())
        return 0xFFFFFFFF;
    return entries[(*index)++]->key;
}

void CharCliGetQuestEntry (uint32_t key, CharCliQuestEntry * out) {
    const CharCliQuestEntryRecord * ptr = CharRelayEntryFind(CharCliContextGet()->quest, key);
    ASSERT(ptr);
    *out = { CharQuestTextGet(ptr->text), ptr->flags };
}

int CharCliRecv48 (const wchar_t text[], unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned v5,
                   unsigned v6) {
    CharCliContext * context = CharCliContextGet();
    if (context->acctNameData) {
        LogPrintf(LOG_ERROR, "Character message 48: account name data exists, dropped");
        return 1;
    }
    context->acctNameData = new CharCliAcctNameData;
    CharCliTextSet(&context->acctNameData->text, text);
    const uint32_t values[6] = { v1, v2, v3, v4, v5, v6 };
    std::copy(values, values + 6, context->acctNameData->values);
    CharCliBroadcast(UI_MSG_ACCT_NAME_DATA_CREATED, context->acctNameData);
    return 1;
}

const wchar_t * CharCliAcctNameDataGetName (const CharCliAcctNameData & data) {
    return data.text.Ptr() ? data.text.Ptr() : L"";
}

uint32_t CharCliAcctNameDataGetValue (const CharCliAcctNameData & data, unsigned index) {
    ASSERT(index < 6);
    return data.values[index];
}

int CharCliRecv49 (const wchar_t text[]) {
    CharCliAcctNameData * data = CharCliContextGet()->acctNameData;
    if (!data) {
        LogPrintf(LOG_ERROR, "Character message 49: no account name data, dropped");
        return 1;
    }
    CharCliTextSet(&data->text, text);
    CharCliBroadcast(UI_MSG_ACCT_NAME_DATA_CHANGED, data);
    return 1;
}

int CharCliRecv50 (unsigned v1, unsigned v2, unsigned v3, unsigned v4, unsigned v5, unsigned v6) {
    CharCliAcctNameData * data = CharCliContextGet()->acctNameData;
    if (!data) {
        LogPrintf(LOG_ERROR, "Character message 50: no account name data, dropped");
        return 1;
    }
    const uint32_t values[6] = { v1, v2, v3, v4, v5, v6 };
    std::copy(values, values + 6, data->values);
    CharCliBroadcast(UI_MSG_ACCT_NAME_DATA_VALUES_CHANGED, data);
    return 1;
}

int CharCliRecv51 (const wchar_t text[]) {
    UiMsgCharText msg = { text };
    CharCliBroadcast(UI_MSG_OPEN_ANNOUNCEMENT, &msg);
    return 1;
}

int CharCliRecv60 (const wchar_t title[], const wchar_t text[], unsigned style, unsigned value) {
    UiMsgShowLabel msg = { *title ? title : nullptr, *text ? text : nullptr, style, CHAR_LABEL_SECONDS, value };
    CharCliBroadcast(UI_MSG_SHOW_LABEL, &msg);
    return 1;
}

int CharCliRecv68 (unsigned a, unsigned b) {
    UiMsgCameraEffect msg = { std::bit_cast<float>(a), std::bit_cast<float>(b) };
    CharCliBroadcast(UI_MSG_CAMERA_EFFECT, &msg);
    return 1;
}

int CharCliRecv69 (unsigned a, unsigned b, unsigned agent) {
    UiMsgAgentPulse msg = { std::bit_cast<float>(a), std::bit_cast<float>(b), agent };
    CharCliBroadcast(UI_MSG_AGENT_PULSE, &msg);
    return 1;
}

int CharCliRecv70 (unsigned a, unsigned b, const MapPoint & point) {
    UiMsgCharPositionEvent msg = { std::bit_cast<float>(a), std::bit_cast<float>(b), point.x, point.y, point.plane,
                                   0 };
    CharCliBroadcast(UI_MSG_CHAR_POSITION_EVENT, &msg);
    return 1;
}

int CharCliRecv92 (const wchar_t text[]) {
    return CharRelayAppend(&CharCliContextGet()->quest.chatTextAccum, text, 92) ? 1 : 0;
}

int CharCliRecv93 (unsigned playerId, unsigned channel) {
    CodedText text = CharRelayTakeChat();
    if (!text || CharRelayIgnored(playerId))
        return 1;
    CharCliContext *            context = CharCliContextGet();
    const CharCliPlayerRecord * player  = CharRelayPlayer(playerId ? playerId : context->ownPlayerId);
    if (player) {
        uint32_t sex = CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_SEX,
                                                    player->summary.word[CHAR_CLASS_WORD_APPEARANCE]);
        text = TextAppend(text, CHAR_SEX_STRING + (sex ? 0 : 1));
    }
    UiMsgChatMessage msg = { channel, text };
    CharCliBroadcast(UI_MSG_CHAT_MESSAGE, &msg);
    return 1;
}

// The sender's name is a coded text of the server's, nested in the line.
int CharCliRecv94 (unsigned agent, unsigned channel, const wchar_t sender[]) {
    CodedText text = CharRelayTakeChat();
    if (!text || !TextCheckCoded(sender, "Chat sender", 94))
        return 1;
    UiMsgChatMessageFrom msg = { channel, text, sender, agent, 0 };
    CharCliBroadcast(UI_MSG_CHAT_MESSAGE_FROM, &msg);
    return 1;
}

int CharCliRecv95 (unsigned channel, const wchar_t sender[], const wchar_t tag[]) {
    CodedText text = CharRelayTakeChat();
    if (!text || FriendIsIgnored(sender))
        return 1;
    UiMsgChatMessageCoded msg = { channel, text, sender, tag };
    CharCliBroadcast(UI_MSG_CHAT_MESSAGE_CODED, &msg);
    return 1;
}

int CharCliRecv96 (unsigned playerId, unsigned channel) {
    CodedText text = CharRelayTakeChat();
    if (!text || CharRelayIgnored(playerId))
        return 1;
    UiMsgChatMessagePlayer msg = { channel, text, playerId };
    CharCliBroadcast(UI_MSG_CHAT_MESSAGE_PLAYER, &msg);
    return 1;
}

int CharCliRecv121 (unsigned hintId, const wchar_t text[], unsigned seconds, unsigned value, unsigned extra) {
    if (hintId & HINT_ID_BIT_CLIENT) {
        LogPrintf(LOG_ERROR, "Character message 121: hint id 0x%x is the client's", hintId);
        return 0;
    }
    UiMsgHint msg = { hintId, text, value, seconds * 1000 + 500, extra };
    CharCliBroadcast(UI_MSG_HINT, &msg);
    return 1;
}

int CharCliRecv122 (unsigned hintId) {
    UiMsgCharWord msg = { hintId };
    CharCliBroadcast(UI_MSG_HINT_REMOVE, &msg);
    return 1;
}

int CharCliRecv125 (const CharCliRecord125 & record) {
    CharCliBroadcast(UI_MSG_NPC_INTERACT, &record);
    return 1;
}

int CharCliRecv127 (const wchar_t text[]) {
    return CharRelayAppend(&CharCliContextGet()->quest.npcTextAccum, text, 127) ? 1 : 0;
}

int CharCliRecv128 (unsigned agent) {
    if (CharCliChar * controlled = CharCliContextGet()->playerControlledChar)
        CharCliFaceAgent(controlled, agent);
    TArray<wchar_t> &    accum = CharCliContextGet()->quest.npcTextAccum;
    UiMsgOpenNpcInteract msg   = { 1, agent, accum.Count() > 1 ? accum.Ptr() : nullptr };
    if (!msg.text || TextCheckCoded(msg.text, "Interaction text", 128))
        CharCliBroadcast(UI_MSG_OPEN_NPC_INTERACT, &msg);
    accum.Destroy();
    return 1;
}

int CharCliRecv129 (unsigned agent, unsigned skill) {
    UiMsgOpenSkillPlace msg = { agent, skill, CharCliContextGet()->skillInventory.owned.BitTest(skill) ? 1u : 0u };
    CharCliBroadcast(UI_MSG_OPEN_SKILL_PLACE, &msg);
    return 1;
}

int CharCliRecv130 (const CharCliRecord130 & record) {
    UiMsgOpenAgentValue msg = { record.agent, 0, 0 };
    switch (record.value) {
        case CHAR_OPEN_INV_ACCOUNT:
            msg = { record.agent, record.word & 1, record.word & 2 };
            CharCliBroadcast(UI_MSG_OPEN_INV_ACCOUNT, &msg);
            break;
        case CHAR_OPEN_AUTO_TOURN:
            CharCliBroadcast(UI_MSG_OPEN_AUTO_TOURN, &msg);
            break;
        case CHAR_OPEN_FEAT_BOARD:
            msg.value = record.word;
            CharCliBroadcast(UI_MSG_OPEN_FEAT_BOARD, &msg);
            break;
        case CHAR_OPEN_HAIR_STYLE:
            CharCliBroadcast(UI_MSG_OPEN_HAIR_STYLE, nullptr);
            break;
        case CHAR_OPEN_MERCENARY_ROSTER:
            CharCliBroadcast(UI_MSG_OPEN_MERCENARY_ROSTER, nullptr);
            break;
        case CHAR_OPEN_ROOT_NOTICE:
            CharCliBroadcast(UI_MSG_REQUEST_ROOT_NOTICE, nullptr);
            break;
        default:
            break;
    }
    return 1;
}

int CharCliRecv157 (unsigned agent, const wchar_t name[], unsigned value, const wchar_t text[]) {
    UiMsgCharSpeech msg = { agent, name, text, 0, value };
    CharCliBroadcast(UI_MSG_CHAR_SPEECH, &msg);
    return 1;
}

int CharCliRecv164 (unsigned agent, const wchar_t text[]) {
    UiMsgAgentMonolog msg = { agent, text };
    CharCliBroadcast(UI_MSG_AGENT_MONOLOG, &msg);
    return 1;
}

int CharCliRecv170 () {
    CharCliContext * context = CharCliContextGet();
    CharRelayEntriesClear(&context->quest);
    context->lastReportedPos = CHAR_POSITION_NONE;
    CharCliBroadcast(UI_MSG_CONTROLLED_CHAR_INIT, nullptr);
    return 1;
}

int CharCliRecv183 () {
    UiMsgPromotionPopup msg = { 0, 0, 1 };
    CharCliBroadcast(UI_MSG_PROMOTION_POPUP, &msg);
    return 1;
}

int CharCliRecv184 (const wchar_t text[], unsigned value) {
    CharCliBlurbRecord * blurb = new CharCliBlurbRecord;
    blurb->value = value;
    CharCliTextSet(&blurb->text, text);
    CharCliContextGet()->quest.blurbs.Add(blurb);
    UiMsgBlurbAdded msg = { text, value };
    CharCliBroadcast(UI_MSG_BLURB_ADDED, &msg);
    return 1;
}

int CharCliRecv185 () {
    CharCliTableClear(&CharCliContextGet()->quest.blurbs);
    CharCliBroadcast(UI_MSG_BLURB_CLEARED, nullptr);
    return 1;
}

int CharCliRecv186 (unsigned key, unsigned value, const wchar_t text[]) {
    CharQuestState & state = CharCliContextGet()->quest;
    unsigned         index = CharRelayEntryBound(state, key);
    if (index < state.questEntries.Count() && state.questEntries[index]->key == key)
        return 1;
    CharCliQuestEntryRecord * entry = new CharCliQuestEntryRecord;
    entry->key   = key;
    entry->flags = value;
    CharCliTextSet(&entry->text, text);
    state.questEntries.Insert(index, entry);
    UiMsgQuestEntryChanged msg = { key, value, text };
    CharCliBroadcast(UI_MSG_QUEST_ENTRY_CHANGED, &msg);
    return 1;
}

int CharCliRecv187 (unsigned key) {
    CharCliQuestEntryRecord * entry = CharRelayEntryFind(CharCliContextGet()->quest, key);
    if (!entry)
        return 1;
    entry->flags |= CHAR_QUEST_ENTRY_FLAG_VALUE;
    UiMsgCharWord msg = { key };
    CharCliBroadcast(UI_MSG_QUEST_ENTRY_VALUE, &msg);
    return 1;
}

int CharCliRecv188 (unsigned key, const wchar_t text[]) {
    CharCliQuestEntryRecord * entry = CharRelayEntryFind(CharCliContextGet()->quest, key);
    if (!entry)
        return 1;
    CharCliTextSet(&entry->text, text);
    UiMsgCharWord msg = { key };
    CharCliBroadcast(UI_MSG_QUEST_ENTRY_TEXT, &msg);
    return 1;
}

int CharCliRecv252 (const wchar_t text[], unsigned value) {
    UiMsgOpenVote msg = { text, value };
    CharCliBroadcast(UI_MSG_OPEN_VOTE, &msg);
    return 1;
}
