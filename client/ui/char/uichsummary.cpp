// The summary is kept in the character data codec's word layout on the wire
// side only: Parse and Write translate between these fields and the codec's
// words, so that older stored versions are raised in one place.

#include "client/ui/char/uichsummary.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/const/constmission.h"

#include <cstring>

namespace {

// The codec's word indices.
enum : unsigned {
    UICHSUM_WORD_APPEARANCE = 0,
    UICHSUM_WORD_CHAPTER    = 1,
    UICHSUM_WORD_LOCATION   = 2,  // four words
    UICHSUM_WORD_COUNT      = 6,
    UICHSUM_WORD_IDS        = 7,  // five words each
    UICHSUM_WORD_COLOURS    = 12,
    UICHSUM_WORD_FLAGS      = 17,
    UICHSUM_WORD_LEVEL      = 22,
    UICHSUM_WORD_MAP_ID     = 23,
    UICHSUM_WORD_MAP_EXTRA  = 24,
    UICHSUM_WORD_PVP        = 25,
    UICHSUM_WORD_SECONDARY  = 26,
    UICHSUM_WORD_COSTUME    = 27,
};
STATIC_ASSERT(UI_CHAR_SUMMARY_ITEMS == CHAR_SUMMARY_ENTRIES);
STATIC_ASSERT(UICHSUM_WORD_COSTUME + 1 == CHAR_SUMMARY_WORDS);

// The mission row flag of maps (such as outposts of an event) that keep the
// last location from before.
constexpr uint32_t UICHSUM_MISSION_KEEPS_LOCATION = 0x400;

constexpr unsigned UICHSUM_EMPTY_BYTES      = 1;
constexpr unsigned UICHSUM_APPEARANCE_BYTES = 8;

uint32_t UiChSumLoad32 (const uint8_t * p) {
    return p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

void UiChSumStore32 (uint8_t * p, uint32_t v) {
    for (unsigned i = 0; i < 4; ++i)
        p[i] = (uint8_t) (v >> (8 * i));
}

uint32_t UiChSumStoredChapter (bool pvp, uint32_t chapter) {
    // A PvP-only character belongs to no chapter.
    return pvp && chapter == 1 ? 0 : chapter;
}

bool UiChSumKeepsLocation (uint32_t mapId) {
    return mapId < MISSIONS && (ConstMissionGetClientData(mapId).flags & UICHSUM_MISSION_KEEPS_LOCATION);
}

} // namespace

UiCharSummary & UiCharSummary::operator= (const UiCharSummary & other) {
    if (this == &other)
        return *this;
    appearance = other.appearance;
    chapter    = other.chapter;
    memcpy(location, other.location, sizeof(location));
    items.SetCount(other.items.Count());
    for (unsigned i = 0; i < other.items.Count(); ++i)
        items[i] = other.items[i];
    level               = other.level;
    mapId               = other.mapId;
    mapExtra            = other.mapExtra;
    isPvp               = other.isPvp;
    secondaryProfession = other.secondaryProfession;
    showCostume         = other.showCostume;
    return *this;
}

void UiCharSummary::ResetLocation () {
    memset(location, 0, sizeof(location));
    mapId    = 0;
    mapExtra = UI_CHAR_SUMMARY_MAP_EXTRA;
}

bool UiCharSummary::Parse (unsigned bytes, const void * data, uint32_t * error) {
    ASSERT(data || !bytes);
    if (error)
        *error = 0;
    const uint8_t * source = (const uint8_t *) data;
    if (bytes == UICHSUM_APPEARANCE_BYTES) {
        appearance = UiChSumLoad32(source);
        ResetLocation();
        return true;
    }
    if (bytes == UICHSUM_EMPTY_BYTES && !source[0]) {
        appearance = 0;
        ResetLocation();
        return true;
    }

    CharSummary decoded;
    bool        converted;
    if (!MissionCliCharSummaryDecode(bytes, data, &decoded, &converted)) {
        appearance          = 0;
        chapter             = 1;
        level               = 0;
        secondaryProfession = 0;
        ResetLocation();
        return false;
    }
    const uint32_t * word = decoded.word;
    appearance            = word[UICHSUM_WORD_APPEARANCE];
    chapter               = word[UICHSUM_WORD_CHAPTER];
    for (unsigned i = 0; i < 4; ++i)
        UiChSumStore32(location + 4 * i, word[UICHSUM_WORD_LOCATION + i]);
    unsigned count = word[UICHSUM_WORD_COUNT];
    items.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        items[i] = { word[UICHSUM_WORD_IDS + i], word[UICHSUM_WORD_COLOURS + i], word[UICHSUM_WORD_FLAGS + i] };
    level               = word[UICHSUM_WORD_LEVEL];
    mapId               = word[UICHSUM_WORD_MAP_ID];
    mapExtra            = word[UICHSUM_WORD_MAP_EXTRA];
    isPvp               = word[UICHSUM_WORD_PVP];
    secondaryProfession = word[UICHSUM_WORD_SECONDARY];
    showCostume         = word[UICHSUM_WORD_COSTUME];
    return true;
}

void UiCharSummary::Write (TArray<uint8_t> * out) const {
    ASSERT(out);
    unsigned count = items.Count();
    ASSERT(count <= UI_CHAR_SUMMARY_ITEMS);
    CharSummary encoded = {};
    uint32_t *  word    = encoded.word;
    word[UICHSUM_WORD_APPEARANCE] = appearance;
    word[UICHSUM_WORD_CHAPTER]    = chapter;
    for (unsigned i = 0; i < 4; ++i)
        word[UICHSUM_WORD_LOCATION + i] = UiChSumLoad32(location + 4 * i);
    word[UICHSUM_WORD_COUNT] = count;
    for (unsigned i = 0; i < count; ++i) {
        word[UICHSUM_WORD_IDS + i]     = items[i].id;
        word[UICHSUM_WORD_COLOURS + i] = items[i].colour;
        word[UICHSUM_WORD_FLAGS + i]   = items[i].flags;
    }
    word[UICHSUM_WORD_LEVEL]     = level;
    word[UICHSUM_WORD_MAP_ID]    = mapId;
    word[UICHSUM_WORD_MAP_EXTRA] = mapExtra;
    word[UICHSUM_WORD_PVP]       = isPvp;
    word[UICHSUM_WORD_SECONDARY] = secondaryProfession;
    word[UICHSUM_WORD_COSTUME]   = showCostume;
    MissionCliCharSummaryEncode(encoded, out);
}

bool UiCharSummary::Set (bool pvp, bool updateLocation, uint32_t newMapId, uint32_t newMapExtra,
                         const uint8_t newLocation[UI_CHAR_SUMMARY_LOCATION_BYTES], uint32_t newAppearance,
                         uint32_t newChapter, unsigned itemCount, const uint32_t itemIds[],
                         const uint32_t colours[], const uint32_t itemFlags[], uint32_t secondary,
                         uint32_t newLevel, bool costume) {
    ASSERT(newLocation);
    ASSERT(itemCount <= UI_CHAR_SUMMARY_ITEMS);
    ASSERT(!itemCount || (itemIds && colours && itemFlags));
    // Compared as it would be stored, so that a PvP character of chapter 1 is
    // not reported as changed at every refresh.
    uint32_t storedChapter = UiChSumStoredChapter(pvp, newChapter);
    bool     same = isPvp == (uint32_t) pvp && appearance == newAppearance && level == newLevel &&
                chapter == storedChapter && secondaryProfession == secondary && items.Count() == itemCount;
    if (same && updateLocation)
        same = mapId == newMapId && mapExtra == newMapExtra && !memcmp(location, newLocation, sizeof(location));
    for (unsigned i = 0; same && i < itemCount; ++i)
        same = items[i].id == itemIds[i] && items[i].colour == colours[i] && items[i].flags == itemFlags[i];
    if (same)
        return false;

    if (updateLocation && !UiChSumKeepsLocation(newMapId)) {
        memcpy(location, newLocation, sizeof(location));
        mapId    = newMapId;
        mapExtra = newMapExtra;
    }
    isPvp               = pvp;
    appearance          = newAppearance;
    chapter             = storedChapter;
    level               = newLevel;
    secondaryProfession = secondary;
    showCostume         = costume;
    items.SetCount(itemCount);
    for (unsigned i = 0; i < itemCount; ++i)
        items[i] = { itemIds[i], colours[i], itemFlags[i] };
    return true;
}

bool UiCharSummary::GetItem (unsigned index, uint32_t * id, uint32_t * colour, uint32_t * flags) const {
    ASSERT(id && colour);
    const bool found = index < items.Count();
    *id              = found ? items[index].id : 0;
    *colour          = found ? items[index].colour : 0;
    if (flags)
        *flags = found ? items[index].flags : 0;
    return found;
}

bool UiCharSummary::HasLocation () const {
    for (uint8_t byte : location) {
        if (byte)
            return true;
    }
    return false;
}

unsigned UiCharSummary::GetPrimaryProfession () const {
    return CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, appearance);
}
