// Challenges of the own character and the completion reports the server
// sends for quests, missions and rewards. A receive row about a challenge the
// client does not hold is dropped with a log line: the server always sends
// the challenge itself first, so the message is stale, not fatal.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/charmsgsend.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/char/charquestui.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr CharCliMarkerPos CHAR_QUEST_NO_MARKER = { std::numeric_limits<float>::infinity(),
                                                    std::numeric_limits<float>::infinity(), 0, 0 };
constexpr uint32_t CHAR_REWARD_KIND_ITEM = 4;

unsigned CharQuestLowerBound (const CharQuestState & state, uint32_t id) {
    const TArray<CharCliChallenge *> & list = state.challengeSortArray;
    CharCliChallenge * const *          at   = std::lower_bound(
        list.begin(), list.end(), id, [] (const CharCliChallenge * challenge, uint32_t key) {
            return challenge->id < key;
        });
    return (unsigned) (at - list.begin());
}

CharCliChallenge * CharQuestFind (CharQuestState & state, uint32_t id) {
    unsigned index = CharQuestLowerBound(state, id);
    if (index < state.challengeSortArray.Count() && state.challengeSortArray[index]->id == id)
        return state.challengeSortArray[index];
    return nullptr;
}

// Null (logged) when the challenge is not held.
CharCliChallenge * CharQuestFindForMessage (CharQuestState & state, uint32_t id, unsigned msgId) {
    CharCliChallenge * challenge = CharQuestFind(state, id);
    if (!challenge)
        LogPrintf(LOG_ERROR, "Character message %u: challenge %u not held, dropped", msgId, id);
    return challenge;
}

CharCliChallenge * CharQuestFindOrInsert (CharQuestState & state, uint32_t id, uint32_t flags) {
    unsigned index = CharQuestLowerBound(state, id);
    if (index < state.challengeSortArray.Count() && state.challengeSortArray[index]->id == id)
        return state.challengeSortArray[index];
    CharCliChallenge * challenge = new CharCliChallenge;
    challenge->id    = id;
    challenge->flags = flags;
    state.challengeSortArray.Insert(index, challenge);
    return challenge;
}

void CharQuestBroadcastEvent (unsigned msgId, const CharCliChallenge & challenge, uint32_t flags) {
    CharCliChallengeEvent event = { challenge.id, challenge.marker, challenge.missionId, flags };
    CharCliBroadcast(msgId, &event);
}

void CharQuestSetTexts (CharCliChallenge * challenge, const wchar_t name[], const wchar_t description[],
                        const wchar_t summary[], uint32_t value) {
    CharCliTextSet(&challenge->name, name);
    CharCliTextSet(&challenge->description, description);
    CharCliTextSet(&challenge->summary, summary);
    challenge->value = value;
}

void CharQuestSetMarker (CharCliChallenge * challenge, const MapPoint & point, uint32_t missionId) {
    challenge->marker    = { point.x, point.y, point.plane, 0 };
    challenge->missionId = missionId;
}

void CharQuestDelete (CharQuestState & state, uint32_t id) {
    unsigned index = CharQuestLowerBound(state, id);
    if (index < state.challengeSortArray.Count() && state.challengeSortArray[index]->id == id) {
        delete state.challengeSortArray[index];
        state.challengeSortArray.DeleteOrdered(index);
        if (state.activeChallenge == id)
            state.activeChallenge = 0;
    }
    UiMsgCharWord msg = { id };
    CharCliBroadcast(UI_MSG_QUEST_DELETED, &msg);
}

// One item reward {a, c, b} unless the server sent none.
void CharQuestBroadcastReward (unsigned msgId, bool none, uint32_t a, uint32_t b, uint32_t c,
                               const uint32_t tail[2]) {
    CharCliRewardEntry      reward = { { CHAR_REWARD_KIND_ITEM, a, c, b } };
    CharCliCompletionReport report = { nullptr, none ? 0u : 1u, none ? nullptr : &reward, { tail[0], tail[1] } };
    CharCliBroadcast(msgId, &report);
}

CharCliChallenge * CharQuestGet (uint32_t id) {
    CharCliChallenge * ptr = CharQuestFind(CharCliContextGet()->quest, id);
    ASSERT(ptr);
    return ptr;
}

void CharQuestCheckStored (uint32_t id) {
    if (!CharQuestFind(CharCliContextGet()->quest, id))
        ErrorAssert("context->challengeSortArray.Find(challenge)", __FILE__, __LINE__);
}

} // namespace

CharQuestState::~CharQuestState () {
    CharQuestReset(this);
    CharCliTableClear(&titleRanks);
}

void CharQuestReset (CharQuestState * state) {
    CharQuestClearChallenges(state);
    CharMapClear(state);
    CharStatClear(state);
    CharRelayClear(state);
    for (TArray<uint32_t> & list : state->accumIntList)
        list.Destroy();
}

void CharQuestClearChallenges (CharQuestState * state) {
    CharCliTableClear(&state->challengeSortArray);
    state->activeChallenge = 0;
    state->doneChallenges.Destroy();
    state->missionRewards.Destroy();
}

uint32_t CharCliEnumChallenges (unsigned * index) {
    const TArray<CharCliChallenge *> & list = CharCliContextGet()->quest.challengeSortArray;
    if (*index >= list.Count())
        return CHAR_CHALLENGE_NONE;
    return list[(*index)++]->id;
}

void CharCliGetChallengeInfo (uint32_t id, CharCliChallengeInfo * out) {
    const CharCliChallenge * challenge = CharQuestGet(id);
    *out = { CharQuestTextGet(challenge->name), CharQuestTextGet(challenge->description), challenge->flags };
}

int CharCliGetChallengeDescription (uint32_t id, CharCliChallengeDescription * out) {
    const CharCliChallenge * challenge = CharQuestGet(id);
    if (!(challenge->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED))
        return 0;
    *out = { CharQuestTextGet(challenge->descriptionA), CharQuestTextGet(challenge->descriptionB),
             CharQuestTextGet(challenge->summary), challenge->value };
    return 1;
}

int CharCliGetActiveChallenge (uint32_t * id, CharCliMarkerPos * marker, uint32_t * missionId) {
    CharQuestState &         state     = CharCliContextGet()->quest;
    const CharCliChallenge * challenge = CharQuestFind(state, state.activeChallenge);
    if (id)
        *id = challenge ? challenge->id : 0;
    if (marker)
        *marker = challenge ? challenge->marker : CHAR_QUEST_NO_MARKER;
    if (missionId)
        *missionId = challenge ? challenge->missionId : CHAR_MISSION_NONE;
    return challenge ? 1 : 0;
}

const BitArray * CharCliGetDoneChallenges () {
    return &CharCliContextGet()->quest.doneChallenges;
}

void CharCliSetActiveChallenge (uint32_t id) {
    const CharCliChallenge * challenge = CharQuestGet(id);
    CharCliContextGet()->quest.activeChallenge = id;
    if (std::isfinite(challenge->marker.x) || std::isfinite(challenge->marker.y)) {
        CharQuestBroadcastEvent(UI_MSG_QUEST_MARKER_MOVED, *challenge, challenge->flags);
        CharMsgSend18(id, 0);
    } else {
        CharMsgSend18(id, 1);
    }
}

void CharCliClearActiveChallenge () {
    CharCliContextGet()->quest.activeChallenge = CHAR_CHALLENGE_NONE;
    CharCliBroadcast(UI_MSG_QUEST_ACTIVE_CLEARED, nullptr);
    CharMsgSend17();
}

void CharCliChallengeRequest15 (uint32_t id) {
    CharQuestCheckStored(id);
    CharMsgSend15(id);
}

void CharCliChallengeRequest16 (uint32_t id) {
    CharQuestCheckStored(id);
    CharMsgSend16(id);
}

int CharCliRecv72 (unsigned id, const MapPoint & point, unsigned missionId, unsigned flags, const wchar_t name[],
                   const wchar_t description[], const wchar_t summary[], unsigned value) {
    CharQuestState &   state     = CharCliContextGet()->quest;
    CharCliChallenge * challenge = CharQuestFindOrInsert(state, id, flags);
    CharQuestSetTexts(challenge, name, description, summary, value);
    CharQuestSetMarker(challenge, point, missionId);
    state.activeChallenge = id;
    CharQuestBroadcastEvent(UI_MSG_QUEST_CHANGED, *challenge, flags);
    return 1;
}

int CharCliRecv73 (unsigned id) {
    CharQuestState & state = CharCliContextGet()->quest;
    if (id >= CHAR_CHALLENGE_ID_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 73: challenge id %u out of range", id);
        return 0;
    }
    state.doneChallenges.SetBit(id);
    CharQuestDelete(state, id);
    return 1;
}

int CharCliRecv74 (unsigned count, const uint32_t words[]) {
    CharCliContextGet()->quest.doneChallenges.SetBytes(words, count * (unsigned) sizeof(uint32_t));
    return 1;
}

int CharCliRecv75 (unsigned id, const wchar_t descriptionA[], const wchar_t descriptionB[]) {
    CharCliChallenge * challenge = CharQuestFindForMessage(CharCliContextGet()->quest, id, 75);
    if (!challenge)
        return 1;
    challenge->flags |= CHAR_CHALLENGE_FLAG_DESC_FILLED;
    CharCliTextSet(&challenge->descriptionA, descriptionA);
    CharCliTextSet(&challenge->descriptionB, descriptionB);
    CharQuestBroadcastEvent(UI_MSG_QUEST_CHALLENGE_CHANGED, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv76 (unsigned id, const MapPoint & point, unsigned missionId) {
    CharCliChallenge * challenge = CharQuestFindForMessage(CharCliContextGet()->quest, id, 76);
    if (!challenge)
        return 1;
    challenge->flags |= CHAR_CHALLENGE_FLAG_MARKER_SET;
    CharQuestSetMarker(challenge, point, missionId);
    CharQuestBroadcastEvent(UI_MSG_QUEST_MARKER_SET, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv77 (unsigned a, unsigned b, unsigned c) {
    const uint32_t tail[2] = {};
    CharQuestBroadcastReward(UI_MSG_QUEST_COMPLETE_QUEST, !a && !b && !c, a, b, c, tail);
    return 1;
}

int CharCliRecv79 (unsigned id, unsigned flags, const wchar_t name[], const wchar_t description[],
                   const wchar_t summary[], unsigned value) {
    if (flags & CHAR_CHALLENGE_FLAG_DESC_FILLED) {
        LogPrintf(LOG_ERROR, "Character message 79: challenge %u claims its description (flags 0x%x)", id, flags);
        return 0;
    }
    CharCliChallenge * challenge = CharQuestFindOrInsert(CharCliContextGet()->quest, id, flags);
    challenge->flags = flags;
    CharQuestSetTexts(challenge, name, description, summary, value);
    challenge->marker    = CHAR_QUEST_NO_MARKER;
    challenge->missionId = CHAR_MISSION_NONE;
    CharQuestBroadcastEvent(UI_MSG_QUEST_CHANGED, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv80 (unsigned id, const MapPoint & point, unsigned missionId) {
    CharQuestState &   state     = CharCliContextGet()->quest;
    CharCliChallenge * challenge = CharQuestFindForMessage(state, id, 80);
    if (!challenge)
        return 1;
    CharQuestSetMarker(challenge, point, missionId);
    if (state.activeChallenge == id)
        CharQuestBroadcastEvent(UI_MSG_QUEST_MARKER_MOVED, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv81 (unsigned id) {
    CharQuestDelete(CharCliContextGet()->quest, id);
    return 1;
}

int CharCliRecv82 (unsigned id, const MapPoint & point, unsigned missionId) {
    CharQuestState &   state     = CharCliContextGet()->quest;
    CharCliChallenge * challenge = CharQuestFindForMessage(state, id, 82);
    if (!challenge)
        return 1;
    CharQuestSetMarker(challenge, point, missionId);
    state.activeChallenge = id;
    CharQuestBroadcastEvent(UI_MSG_QUEST_MARKER_ACTIVATED, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv83 (unsigned id, const wchar_t text[]) {
    CharCliChallenge * challenge = CharQuestFindForMessage(CharCliContextGet()->quest, id, 83);
    if (!challenge || !(challenge->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED))
        return 1;
    CharCliTextSet(&challenge->descriptionB, text);
    CharQuestBroadcastEvent(UI_MSG_QUEST_CHALLENGE_CHANGED, *challenge, challenge->flags);
    return 1;
}

int CharCliRecv107 (unsigned a, unsigned b, unsigned c) {
    const uint32_t tail[2] = {};
    CharQuestBroadcastReward(UI_MSG_QUEST_COMPLETE_REWARD, !a && !b && !c, a, b, c, tail);
    return 1;
}

int CharCliRecv149 (unsigned gained, unsigned held, unsigned a, unsigned b, unsigned c) {
    const uint32_t flagMask = COMPLETION_FLAG_PRIMARY | COMPLETION_FLAG_SECONDARY;
    const uint32_t tail[2]  = { held & flagMask, gained & flagMask };
    CharQuestBroadcastReward(UI_MSG_QUEST_COMPLETE_MISSION_NON_MEDAL, !a && !c, a, b, c, tail);
    return 1;
}

int CharCliRecv150 (unsigned medal, const wchar_t title[]) {
    TArray<CharCliRewardEntry> & rewards = CharCliContextGet()->quest.missionRewards;
    CharCliCompletionReport report = { title, rewards.Count(), rewards.Ptr(), { medal, 0 } };
    CharCliBroadcast(UI_MSG_QUEST_COMPLETE_MISSION_MEDAL, &report);
    rewards.Destroy();
    return 1;
}

int CharCliRecv151 (unsigned kind, unsigned w1, unsigned w2, unsigned w3) {
    TArray<CharCliRewardEntry> & rewards = CharCliContextGet()->quest.missionRewards;
    if (rewards.Count() >= CHAR_MISSION_REWARD_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 151: more than %u mission rewards", CHAR_MISSION_REWARD_LIMIT);
        return 0;
    }
    rewards.Add({ { kind, w1, w2, w3 } });
    return 1;
}
