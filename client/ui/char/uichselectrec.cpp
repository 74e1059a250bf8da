// The character and play records field by field, and the stored character
// order. The order string is outside data: every byte is checked against the
// slots before it places a character.

#include "client/ui/char/uichselect.h"
#include "base/rtl/error.h"

#include <cstring>

// Fixed by the character list's wire record and the scene's play record.
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GcCharacterEntry) == UI_CHAR_RECORD_BYTES);
STATIC_ASSERT(sizeof(UiCharPlay) == UI_CHAR_PLAY_BYTES);
#endif

namespace {

constexpr unsigned UICHREC_NAME_AT    = 24;
constexpr unsigned UICHREC_SUMMARY_AT = 64;
constexpr unsigned UICHREC_STATUS_AT  = 128;
constexpr unsigned UICHREC_SUMMARY_BYTES = 64;

void UiChRecPutU32 (uint8_t * at, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        at[i] = (uint8_t) (value >> 8 * i);
}

uint32_t UiChRecGetU32 (const uint8_t * at) {
    return (uint32_t) at[0] | (uint32_t) at[1] << 8 | (uint32_t) at[2] << 16 | (uint32_t) at[3] << 24;
}

void UiChRecPutName (uint8_t * at, const wchar_t name[UI_CHAR_NAME_CHARS]) {
    for (unsigned i = 0; i < UI_CHAR_NAME_CHARS; ++i) {
        at[2 * i]     = (uint8_t) name[i];
        at[2 * i + 1] = (uint8_t) ((uint16_t) name[i] >> 8);
    }
}

// The last unit is always the terminator, whatever the bytes said.
void UiChRecGetName (const uint8_t * at, wchar_t name[UI_CHAR_NAME_CHARS]) {
    for (unsigned i = 0; i < UI_CHAR_NAME_CHARS; ++i)
        name[i] = (wchar_t) (at[2 * i] | at[2 * i + 1] << 8);
    name[UI_CHAR_NAME_CHARS - 1] = 0;
}

} // namespace

void UiCharRecordWrite (const GcCharacterEntry & record, uint8_t out[UI_CHAR_RECORD_BYTES]) {
    UiChRecPutU32(out, record.status);
    UiChRecPutU32(out + 4, record.summaryBytes);
    memcpy(out + 8, record.characterId, sizeof(record.characterId));
    UiChRecPutName(out + UICHREC_NAME_AT, record.name);
    memcpy(out + UICHREC_SUMMARY_AT, record.summary, UICHREC_SUMMARY_BYTES);
    UiChRecPutU32(out + UICHREC_STATUS_AT, record.word);
}

bool UiCharRecordRead (const uint8_t * data, unsigned bytes, GcCharacterEntry * record) {
    if (bytes < UI_CHAR_RECORD_BYTES)
        return false;
    record->status       = UiChRecGetU32(data);
    record->summaryBytes = UiChRecGetU32(data + 4);
    memcpy(record->characterId, data + 8, sizeof(record->characterId));
    UiChRecGetName(data + UICHREC_NAME_AT, record->name);
    memcpy(record->summary, data + UICHREC_SUMMARY_AT, UICHREC_SUMMARY_BYTES);
    record->word = UiChRecGetU32(data + UICHREC_STATUS_AT);
    return record->summaryBytes <= UICHREC_SUMMARY_BYTES;
}

void UiCharPlayWrite (const UiCharPlay & play, uint8_t out[UI_CHAR_PLAY_BYTES]) {
    memcpy(out, play.characterId, sizeof(play.characterId));
    UiChRecPutName(out + 16, play.name);
    UiChRecPutU32(out + 56, play.summaryBytes);
    memcpy(out + 60, play.summary, UICHREC_SUMMARY_BYTES);
    UiChRecPutU32(out + 124, play.statusOverride);
}

bool UiCharPlayRead (const uint8_t * data, unsigned bytes, UiCharPlay * play) {
    if (bytes < UI_CHAR_PLAY_BYTES)
        return false;
    memcpy(play->characterId, data, sizeof(play->characterId));
    UiChRecGetName(data + 16, play->name);
    play->summaryBytes = UiChRecGetU32(data + 56);
    memcpy(play->summary, data + 60, UICHREC_SUMMARY_BYTES);
    play->statusOverride = UiChRecGetU32(data + 124);
    return play->summaryBytes <= UICHREC_SUMMARY_BYTES && play->statusOverride < UI_CHAR_FRIEND_STATUSES;
}

UiCharPlay UiCharPlayFromRecord (const GcCharacterEntry & record, uint32_t statusOverride) {
    ASSERT(statusOverride < UI_CHAR_FRIEND_STATUSES);
    UiCharPlay play = {};
    memcpy(play.characterId, record.characterId, sizeof(play.characterId));
    memcpy(play.name, record.name, sizeof(play.name));
    play.name[UI_CHAR_NAME_CHARS - 1] = 0;
    play.summaryBytes = record.summaryBytes <= UICHREC_SUMMARY_BYTES ? record.summaryBytes : UICHREC_SUMMARY_BYTES;
    memcpy(play.summary, record.summary, sizeof(play.summary));
    play.statusOverride = statusOverride;
    return play;
}

bool UiCharOrderApply (const uint8_t * stored, unsigned storedBytes, unsigned named, unsigned count,
                       int32_t slots[]) {
    constexpr unsigned UICHREC_MAX_SLOTS = 256;
    ASSERT(named <= count && count <= UICHREC_MAX_SLOTS);
    bool used[UICHREC_MAX_SLOTS] = {};
    bool fitted = storedBytes >= named;
    for (unsigned i = 0; i < named; ++i) {
        slots[i] = -1;
        if (i >= storedBytes)
            continue;
        const unsigned slot = (unsigned) stored[i] - 1;
        if (stored[i] && slot < count && !used[slot]) {
            slots[i]   = (int32_t) slot;
            used[slot] = true;
        } else {
            fitted = false;
        }
    }
    unsigned next = 0;
    for (unsigned i = 0; i < named; ++i) {
        if (slots[i] >= 0)
            continue;
        while (used[next])
            ++next;
        slots[i]   = (int32_t) next;
        used[next] = true;
    }
    return fitted;
}

unsigned UiCharOrderWrite (const int32_t slots[], unsigned named, uint8_t out[]) {
    unsigned bytes = 0;
    for (; bytes < named && slots[bytes] >= 0; ++bytes)
        out[bytes] = (uint8_t) (slots[bytes] + 1);
    return bytes;
}
