// Map markers, the compass, the explored map and the mission bits of the own
// character. The explored map arrives as a byte image in pieces: row 138
// opens a transfer of a given size, rows 137 fill it, and the image is decoded
// once it is complete.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"
#include "client/char/charmapband.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/char/charquestui.h"

#include <algorithm>

namespace {

constexpr uint32_t CHAR_MISSION_FLAG_FIRST  = 1;
constexpr uint32_t CHAR_MISSION_FLAG_SECOND = 2;
constexpr uint32_t CHAR_MISSION_FLAG_ALT    = 4;
constexpr uint32_t CHAR_REWARD_KIND_BONUS   = 4;

void CharMapDecode (CharQuestState & state) {
    state.mapDims = state.accumMapInitDims;
    state.mapBits.Destroy();
    state.mapBits.SetCount(state.mapDims.x * state.mapDims.y / 32);
    CharMapDecodeBands(state.mapDims.x, state.mapDims.y, state.accumMapInitData.Ptr(),
                       state.accumMapInitData.Count(), &state.mapBits);
    state.accumMapInitData.Destroy();
    state.accumMapInitOffset = 0;
    CharCliBroadcast(UI_MSG_EXPLORED_MAP_CHANGED, nullptr);
}

CharCliMarkerSlot * CharMapSlot (uint32_t markerId) {
    TArray<CharCliMarkerSlot *> & markers = CharCliContextGet()->quest.markers;
    return markerId < markers.Count() && markers[markerId] && markers[markerId]->marker.markerId == markerId
               ? markers[markerId]
               : nullptr;
}

// Changes one word of a held marker; a slot that does not hold it is left.
int CharMapSetWord (uint32_t markerId, uint32_t CharCliMarker::*word, uint32_t value) {
    CharCliMarkerSlot * slot = CharMapSlot(markerId);
    if (slot) {
        slot->marker.*word = value;
        CharCliBroadcastValue(UI_MSG_MAP_MARKER_CHANGED, markerId);
    }
    return 1;
}

void CharMapCopyMarker (const CharCliMarkerSlot & slot, CharCliMarker * out) {
    *out       = slot.marker;
    out->label = CharQuestTextGet(slot.label);
}

bool CharMapCheckMissionId (uint32_t missionId, unsigned msgId) {
    if (missionId < CHAR_MISSION_ID_LIMIT)
        return true;
    LogPrintf(LOG_ERROR, "Character message %u: mission id %u out of range", msgId, missionId);
    return false;
}

unsigned CharMapCompletion (const BitArray & first, const BitArray & second, uint32_t missionId) {
    return 2 * (unsigned) first.BitTest(missionId) + (unsigned) second.BitTest(missionId);
}

void CharMapSetOrClear (BitArray * bits, uint32_t bit, bool set) {
    if (set)
        bits->SetBit(bit);
    else
        bits->ClearBit(bit);
}

} // namespace

void CharMapClear (CharQuestState * state) {
    CharCliTableClear(&state->markers);
    state->accumMapInitData.Destroy();
    state->accumMapInitDims   = {};
    state->accumMapInitOffset = 0;
    state->mapBits.Destroy();
    state->mapDims = {};
}

int CharCliEnumMarkers (unsigned * index, CharCliMarker * out) {
    const TArray<CharCliMarkerSlot *> & markers = CharCliContextGet()->quest.markers;
    for (unsigned i = *index; i < markers.Count(); ++i) {
        if (markers[i] && markers[i]->marker.markerId) {
            CharMapCopyMarker(*markers[i], out);
            *index = i + 1;
            return 1;
        }
    }
    *index = markers.Count();
    return 0;
}

int CharCliGetMarker (uint32_t markerId, CharCliMarker * out) {
    const TArray<CharCliMarkerSlot *> & markers = CharCliContextGet()->quest.markers;
    *out = {};
    if (markerId >= markers.Count() || !markers[markerId] || !markers[markerId]->marker.markerId)
        return 0;
    const CharCliMarkerSlot & marker = *markers[markerId];
    ASSERT(marker.marker.markerId == markerId);
    CharMapCopyMarker(marker, out);
    return 1;
}

void CharCliGetCompassMarker (CharCliMarkerPos * out) {
    const CharCliPosition & marker = CharCliContextGet()->compassMarker;
    *out = { marker.x, marker.y, marker.plane, marker.word };
}

const CharCliMapDims * CharCliGetExploredMapDims () {
    return &CharCliContextGet()->quest.mapDims;
}

const BitArray * CharCliGetExploredMapBits () {
    return &CharCliContextGet()->quest.mapBits;
}

unsigned CharCliGetMissionCompletion (uint32_t missionId) {
    const BitArray * bits = CharCliContextGet()->quest.missionBits;
    return CharMapCompletion(bits[CHAR_MISSION_BITS_FIRST], bits[CHAR_MISSION_BITS_SECOND], missionId);
}

unsigned CharCliGetMissionCompletionAltMode (uint32_t missionId) {
    const BitArray * bits = CharCliContextGet()->quest.missionBits;
    return CharMapCompletion(bits[CHAR_MISSION_BITS_ALT_FIRST], bits[CHAR_MISSION_BITS_ALT_SECOND], missionId);
}

const BitArray * CharCliGetMissionBits () {
    return &CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_FIRST];
}

const BitArray * CharCliGetMissionBits2 () {
    return &CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_SECOND];
}

const BitArray * CharCliGetMissionBitsAltMode () {
    return &CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_ALT_FIRST];
}

const BitArray * CharCliGetMissionBitsAltMode2 () {
    return &CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_ALT_SECOND];
}

const BitArray * CharCliGetUnlockBits () {
    return &CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_UNLOCK];
}

const BitArray * CharCliGetBonusBits () {
    return &CharCliContextGet()->quest.bonusBits;
}

int CharCliRecv102 (const MapPoint & point) {
    CharCliPosition & marker = CharCliContextGet()->compassMarker;
    marker = { point.x, point.y, point.plane, 0 };
    CharCliBroadcast(UI_MSG_COMPASS_MARKER, &marker);
    return 1;
}

int CharCliRecv137 (unsigned count, const uint32_t words[]) {
    CharQuestState & state = CharCliContextGet()->quest;
    if (state.accumMapInitOffset >= state.accumMapInitData.Count()) {
        LogPrintf(LOG_ERROR, "Character message 137: no explored-map transfer under way");
        return 0;
    }
    unsigned missing = state.accumMapInitData.Count() - state.accumMapInitOffset;
    unsigned bytes   = std::min(count * (unsigned) sizeof(uint32_t), missing);
    uint8_t * at     = state.accumMapInitData.Ptr() + state.accumMapInitOffset;
    for (unsigned i = 0; i < bytes; ++i)
        at[i] = (uint8_t) (words[i / 4] >> (8 * (i % 4)));
    state.accumMapInitOffset += bytes;
    if (state.accumMapInitOffset == state.accumMapInitData.Count())
        CharMapDecode(state);
    return 1;
}

int CharCliRecv138 (unsigned x, unsigned y, unsigned byteCount) {
    if (x % 32 || x > CHAR_MAP_DIM_LIMIT || y > CHAR_MAP_DIM_LIMIT || byteCount > CHAR_MAP_DATA_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 138: explored map %u x %u of %u bytes refused", x, y, byteCount);
        return 0;
    }
    CharQuestState & state = CharCliContextGet()->quest;
    state.accumMapInitDims = { x, y };
    state.accumMapInitData.Destroy();
    state.accumMapInitData.SetCount(byteCount);
    state.accumMapInitOffset = 0;
    if (!byteCount)
        CharMapDecode(state);
    return 1;
}

// Cells outside the map are skipped, so a point beyond its edge sets only
// what lies inside.
int CharCliRecv139 (unsigned x, unsigned y) {
    CharQuestState & state = CharCliContextGet()->quest;
    if (!state.mapBits.Count())
        return 1;
    const CharCliMapDims & dims = state.mapDims;
    uint64_t firstCol = x ? (uint64_t) x - 1 : 0;
    uint64_t lastCol  = std::min<uint64_t>((uint64_t) x + 1, dims.x - 1);
    uint64_t firstRow = y ? (uint64_t) y - 1 : 0;
    uint64_t lastRow  = std::min<uint64_t>((uint64_t) y + 1, dims.y - 1);
    if (firstCol <= lastCol) {
        unsigned span = (unsigned) (lastCol - firstCol + 1);
        for (uint64_t row = firstRow; row <= lastRow; ++row)
            state.mapBits.SetBits((unsigned) (row * dims.x + firstCol), span, (1u << span) - 1);
    }
    CharCliBroadcast(UI_MSG_EXPLORED_MAP_CHANGED, nullptr);
    return 1;
}

int CharCliRecv140 (unsigned markerId, const MapPoint & point, unsigned type, unsigned a, unsigned b,
                    const wchar_t label[]) {
    if (markerId >= CHAR_MARKER_ID_LIMIT) {
        LogPrintf(LOG_ERROR, "Character message 140: marker id %u out of range", markerId);
        return 0;
    }
    CharCliMarkerSlot * slot = CharCliTableAt(&CharCliContextGet()->quest.markers, markerId);
    slot->marker = { markerId, point.x, point.y, point.plane, 0, type, a, b, nullptr };
    CharCliTextSet(&slot->label, label);
    CharCliBroadcastValue(UI_MSG_MAP_MARKER_CHANGED, markerId);
    return 1;
}

int CharCliRecv141 (unsigned markerId) {
    CharCliMarkerSlot * slot = CharMapSlot(markerId);
    if (!slot)
        return 1;
    slot->label.Destroy();
    slot->marker = {};
    CharCliBroadcastValue(UI_MSG_MAP_MARKER_CHANGED, markerId);
    return 1;
}

int CharCliRecv142 (unsigned markerId, unsigned type) {
    return CharMapSetWord(markerId, &CharCliMarker::type, type);
}

int CharCliRecv143 (unsigned markerId, unsigned b) {
    return CharMapSetWord(markerId, &CharCliMarker::b, b);
}

int CharCliRecv144 (unsigned kind, uint32_t value, unsigned count, const int32_t knots[][2]) {
    UiMsgCompassPing msg = { kind, value, count, knots };
    CharCliBroadcast(UI_MSG_COMPASS_PING, &msg);
    return 1;
}

int CharCliRecv145 (unsigned packed, unsigned value) {
    UiMsgCompassPoint msg = { (int16_t) (packed & 0xFFFF), (int16_t) (packed >> 16), value };
    CharCliBroadcast(UI_MSG_COMPASS_POINT, &msg);
    return 1;
}

int CharCliRecv147 (unsigned bytes1, const uint32_t words1[], unsigned bytes2, const uint32_t words2[],
                    unsigned bytes3, const uint32_t words3[], unsigned bytes4, const uint32_t words4[],
                    unsigned bytes5, const uint32_t words5[]) {
    BitArray * bits = CharCliContextGet()->quest.missionBits;
    bits[CHAR_MISSION_BITS_FIRST].SetBytes(words1, bytes1);
    bits[CHAR_MISSION_BITS_SECOND].SetBytes(words2, bytes2);
    bits[CHAR_MISSION_BITS_ALT_FIRST].SetBytes(words3, bytes3);
    bits[CHAR_MISSION_BITS_ALT_SECOND].SetBytes(words4, bytes4);
    bits[CHAR_MISSION_BITS_UNLOCK].SetBytes(words5, bytes5);
    CharCliBroadcast(UI_MSG_CHAR_BITS_CHANGED, nullptr);
    return 1;
}

int CharCliRecv148 (unsigned missionId, unsigned flags) {
    if (!CharMapCheckMissionId(missionId, 148))
        return 0;
    BitArray * bits = CharCliContextGet()->quest.missionBits;
    BitArray * pair = flags & CHAR_MISSION_FLAG_ALT ? bits + CHAR_MISSION_BITS_ALT_FIRST
                                                    : bits + CHAR_MISSION_BITS_FIRST;
    CharMapSetOrClear(&pair[0], missionId, flags & CHAR_MISSION_FLAG_FIRST);
    CharMapSetOrClear(&pair[1], missionId, flags & CHAR_MISSION_FLAG_SECOND);
    CharCliBroadcast(UI_MSG_CHAR_BITS_CHANGED, nullptr);
    return 1;
}

int CharCliRecv152 (unsigned id, unsigned value) {
    if (!CharMapCheckMissionId(id, 152))
        return 0;
    CharCliContextGet()->quest.missionBits[CHAR_MISSION_BITS_UNLOCK].SetBit(id);
    UiMsgCharSkillUnlocked msg = { id, value };
    CharCliBroadcast(UI_MSG_CHAR_SKILL_UNLOCKED, &msg);
    return 1;
}

int CharCliRecv249 (unsigned count, const uint32_t words[]) {
    CharCliContextGet()->quest.bonusBits.SetBytes(words, count * (unsigned) sizeof(uint32_t));
    return 1;
}

int CharCliRecv250 (unsigned id, unsigned a, unsigned b) {
    if (!CharMapCheckMissionId(id, 250))
        return 0;
    CharCliContextGet()->quest.bonusBits.SetBit(id);
    CharCliRewardEntry      reward = { { CHAR_REWARD_KIND_BONUS, a, 0, b } };
    CharCliCompletionReport report = { nullptr, 1, &reward, {} };
    CharCliBroadcast(UI_MSG_QUEST_COMPLETE_BONUS, &report);
    return 1;
}
