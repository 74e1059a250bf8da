// The character client's receive rows that only set a value, forward to a
// neighbouring module or announce a change.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/download/download.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/present/av.h"

#include <algorithm>
#include <bit>

namespace {

constexpr unsigned CHAR_DOWNLOAD_FLAGS = 20;

// Preferences the skill bar message sets.
constexpr unsigned CHAR_PREF_SKILL_BAR_VALUE = 34;
constexpr unsigned CHAR_PREF_SKILL_BAR_COUNT = 35;
constexpr unsigned CHAR_PREF_SKILL_BAR_SLOTS = 20;
constexpr unsigned CHAR_PREF_SKILL_BAR_FLAGS[] = { 73, 74, 75, 76, 77 };

bool MannequinSlotValid (unsigned slot) {
    if (slot < AV_MANNEQUINS)
        return true;
    LogPrintf(LOG_ERROR, "Mannequin slot %u past %u: dropped", slot, AV_MANNEQUINS);
    return false;
}

} // namespace

// A party member's called target.
int CharCliRecv52 (uint32_t playerId, unsigned agentId) {
    PartyCliCallUpdate(playerId, agentId);
    return 1;
}

int CharCliRecv90 (uint32_t flags) {
    CharCliContextGet()->clientFlags = flags;
    return 1;
}

int CharCliRecv105 (uint32_t fileId) {
    TArray<uint32_t> & files = CharCliContextGet()->requestedFiles;
    const uint32_t *   at    = std::lower_bound(files.begin(), files.end(), fileId);
    if (at != files.end() && *at == fileId)
        return 1;
    files.Insert((unsigned) (at - files.begin()), fileId);
    DownloadRequest(1, &fileId, CHAR_DOWNLOAD_FLAGS);
    return 1;
}

int CharCliRecv106 (unsigned raw, uint32_t value) {
    UiMsgCharTimedValue msg = { value, (float) raw / 5.0f };
    CharCliBroadcast(UI_MSG_CHAR_TIMED_VALUE, &msg);
    return 1;
}

int CharCliRecv111 (unsigned value) {
    CharCliContextGet()->partyValue = value;
    UiMsgCharPartyValue msg = { value };
    CharCliBroadcast(UI_MSG_CHAR_PARTY_VALUE_CHANGED, &msg);
    return 1;
}

int CharCliRecv123 (uint32_t value) {
    CharCliContextGet()->mapValue = value;
    return 1;
}

int CharCliRecv124 (uint32_t) {
    return 1;
}

int CharCliRecv134 (unsigned slot, uint32_t appearance, uint32_t count, const AvMannequinData & items) {
    if (MannequinSlotValid(slot))
        AvMannequinCreate(slot, appearance, count, items);
    return 1;
}

int CharCliRecv135 (unsigned slot) {
    if (MannequinSlotValid(slot))
        AvMannequinDestroy(slot);
    return 1;
}

int CharCliRecv136 (unsigned slot, const uint32_t words[3], const MathVec2 & facing) {
    if (MannequinSlotValid(slot))
        AvMannequinUpdate(slot, { std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]),
                                  std::bit_cast<float>(words[2]) }, facing);
    return 1;
}

int CharCliRecv180 (unsigned count, const uint8_t data[]) {
    // The preference module takes an empty blob as null.
    PrefSetCharacterData(count, count ? data : nullptr);
    return 1;
}

int CharCliRecv190 (unsigned count, const uint32_t words[]) {
    TArray<uint32_t> & points = CharCliContextGet()->scorePoints;
    for (unsigned i = 0; i < count; ++i)
        points.Add(words[i]);
    return 1;
}

int CharCliRecv191 (uint32_t a, uint32_t b, uint32_t c, const wchar_t text1[], const wchar_t text2[]) {
    UiMsgScoreSummary msg = { a, text1, b, text2, c };
    CharCliBroadcast(UI_MSG_SCORE_SUMMARY, &msg);
    return 1;
}

int CharCliRecv192 (uint32_t sliceCount, uint32_t teamMask) {
    CharCliContext * context = CharCliContextGet();
    bool ok = CharScoreSetHistory(&context->score, sliceCount, teamMask, context->scorePoints.Count(),
                                  context->scorePoints.Ptr());
    context->scorePoints.Destroy();
    if (!ok)
        return 0;
    CharCliBroadcast(UI_MSG_SCORE_HISTORY_RESET, nullptr);
    return 1;
}

int CharCliRecv193 (uint32_t timeSlice, uint32_t teamMask) {
    CharCliContext * context = CharCliContextGet();
    bool ok = CharScoreAddSlice(&context->score, timeSlice, teamMask, context->scorePoints.Count(),
                                context->scorePoints.Ptr());
    context->scorePoints.ShrinkCount(0);
    if (!ok)
        return 0;
    CharCliBroadcastValue(UI_MSG_SCORE_HISTORY_SLICE_ADDED, context->score.timeSliceCount);
    return 1;
}

int CharCliRecv222 (unsigned agent, uint32_t value) {
    PrefSetValue(CHAR_PREF_SKILL_BAR_VALUE, value);
    PrefSetValue(CHAR_PREF_SKILL_BAR_COUNT, CHAR_PREF_SKILL_BAR_SLOTS);
    for (unsigned flag : CHAR_PREF_SKILL_BAR_FLAGS)
        PrefSetFlag(flag, 1);
    CharCliBroadcastValue(UI_MSG_SKILL_BAR_LOADED, value);
    UiMsgSkillBarChanged msg = { agent };
    CharCliBroadcast(UI_MSG_SKILL_BAR_CHANGED, &msg);
    return 1;
}

int CharCliRecv241 (uint32_t token) {
    CharCliContextGet()->playerTeamToken = token;
    return 1;
}

int CharCliRecv246 (uint32_t item, uint32_t price) {
    UiMsgTraderQuote msg = { item, price };
    CharCliBroadcast(UI_MSG_TRADER_QUOTE, &msg);
    return 1;
}
