#include "client/pref/pref_local.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "base/rtl/str.h"
#include "client/lang/langapi.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

struct PrefOverride {
    uint32_t key;
    uint32_t stored;
};

PrefState            s_prefState;
TArray<PrefOverride> s_overrides;

#define PRAPI_REQUIRE_INIT(result)                                 \
    do {                                                           \
        if (!s_prefState.initialized) {                            \
            ErrorAssert("s_initialized", __FILE__, __LINE__);      \
            return result;                                         \
        }                                                          \
    } while (0)

void BroadcastChange (unsigned msgId, unsigned id, uint32_t value) {
    PrefChangeMsg msg = { id, value };
    FrameBroadcastMsg(msgId, &msg, nullptr);
}

void BroadcastWindow (unsigned id) {
    PrefWindowChangeMsg msg = { id, &s_prefState.windows[id] };
    FrameBroadcastMsg(UI_MSG_PREF_WINDOW_CHANGED, &msg, nullptr);
}

uint32_t ClampValue (unsigned id, uint32_t value) {
    const PrefValueInfo & info = s_valueInfo[id];
    switch (info.clamp) {
        case PREF_CLAMP_RANGE:
            return value < info.min || value > info.max ? info.min : value;
        case PREF_CLAMP_LANGUAGE:
            if (value == 17 || value <= 10)
                return value;
            value = OsGetUserLanguage();
            return LangIsTextLanguage(value) ? value : 0;
        case PREF_CLAMP_AUDIO_LANGUAGE:
            return LangIsAudioLanguage(value) ? value : LangGetAudioLanguage(OsGetUserLanguage());
        default:
            return value;
    }
}

const GmIndexMapPair * MappingTable (unsigned id, unsigned * tableSize) {
    const GmIndexMapPair * table = nullptr;
    s_valueInfo[id].getMappingProc(id, &table, tableSize);
    if (!table)
        ErrorAssert("mappingPtr", __FILE__, __LINE__);
    if (!*tableSize)
        ErrorAssert("tableSize", __FILE__, __LINE__);
    return table;
}

unsigned FindOverride (uint32_t key, bool * found) {
    unsigned lo = 0, hi = s_overrides.Count();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (s_overrides[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_overrides.Count() && s_overrides[lo].key == key;
    return lo;
}

void UpdateOverride (unsigned id, uint32_t client) {
    unsigned               tableSize;
    const GmIndexMapPair * table = MappingTable(id, &tableSize);
    const GmIndexMapPair * mappingPtr = table, * mappingTerm = table + tableSize;
    while (mappingPtr != mappingTerm && mappingPtr->value != client)
        ++mappingPtr;
    ASSERT(mappingPtr != mappingTerm);
    bool     found;
    uint32_t key   = s_valueInfo[id].key;
    unsigned index = FindOverride(key, &found);
    if (mappingPtr->mapped != mappingPtr->value) {
        if (found)
            s_overrides[index].stored = mappingPtr->mapped;
        else
            s_overrides.Insert(index, { key, mappingPtr->mapped });
    } else if (found) {
        s_overrides.DeleteOrdered(index);
    }
}

} // namespace

PrefState & PrefStateGet () {
    return s_prefState;
}

// ---------------------------------------------------------------------------
// Internal setters
// ---------------------------------------------------------------------------

void PrefFlagSet (unsigned id, uint32_t value, bool mark) {
    ASSERT(id < PREF_FLAGS);
    if ((value != 0) == (s_prefState.flags[id] != 0))
        return;
    s_prefState.flags[id] = value;
    if (mark)
        PrefSetDirty(s_flagInfo[id].location, 0);
    BroadcastChange(UI_MSG_PREF_FLAG_CHANGED, id, value);
}

void PrefEnumSetIndex (unsigned id, uint32_t index, bool mark) {
    ASSERT(id < PREF_ENUMS);
    ASSERT(index < s_enumInfo[id].valueCount);
    if (s_prefState.enums[id] == index)
        return;
    s_prefState.enums[id] = index;
    if (mark)
        PrefSetDirty(s_enumInfo[id].location, 0);
    BroadcastChange(UI_MSG_PREF_ENUM_CHANGED, id, index);
}

void PrefEnumSetValue (unsigned id, int32_t value, bool mark) {
    ASSERT(id < PREF_ENUMS);
    const PrefEnumInfo & info  = s_enumInfo[id];
    uint32_t             index = 0;
    for (unsigned i = 0; i < info.valueCount; ++i) {
        if (info.values[i] == value) {
            index = i;
            break;
        }
    }
    PrefEnumSetIndex(id, index, mark);
}

bool PrefValueStore (unsigned id, uint32_t value, bool mark) {
    ASSERT(id < PREF_VALUES);
    value = ClampValue(id, value);
    if (value == s_prefState.values[id])
        return false;
    s_prefState.values[id] = value;
    if (s_valueInfo[id].getMappingProc)
        UpdateOverride(id, value);
    if (mark)
        PrefSetDirty(s_valueInfo[id].location, 0);
    return true;
}

void PrefValueSet (unsigned id, uint32_t value, bool mark) {
    if (PrefValueStore(id, value, mark))
        BroadcastChange(UI_MSG_PREF_VALUE_CHANGED, id, s_prefState.values[id]);
}

void PrefValueSetStored (unsigned id, uint32_t stored) {
    ASSERT(id < PREF_VALUES);
    uint32_t client = stored;
    if (s_valueInfo[id].getMappingProc) {
        unsigned               tableSize;
        const GmIndexMapPair * table = MappingTable(id, &tableSize);
        client = table[0].value;
        for (unsigned i = 0; i < tableSize; ++i) {
            if (table[i].mapped == stored) {
                client = table[i].value;
                break;
            }
        }
    }
    PrefValueSet(id, client, false);
}

uint32_t PrefValueGetStored (unsigned id) {
    ASSERT(id < PREF_VALUES);
    bool     found;
    unsigned index = FindOverride(s_valueInfo[id].key, &found);
    return found ? s_overrides[index].stored : s_prefState.values[id];
}

void PrefOverridesClear () {
    s_overrides.SetCount(0);
}

void PrefStringSet (unsigned id, const wchar_t string[], bool mark) {
    ASSERT(id < PREF_STRINGS);
    ASSERT(string);
    const PrefStringInfo & info = s_stringInfo[id];
    wchar_t                text[PREF_STRING_CHARS];
    StrCopy(text, string, PREF_STRING_CHARS);
    if (info.filter)
        info.filter(text);
    bool same = info.flags & PREF_STRING_FLAG_CASE_SENSITIVE ? !StrCmp(text, s_prefState.strings[id])
                                                             : !StrCmpI(text, s_prefState.strings[id]);
    if (same)
        return;
    memcpy(s_prefState.strings[id], text, sizeof(text));
    if (mark)
        PrefSetDirty(info.location, 0);
}

void PrefWindowGetDefault (unsigned id, PrefWindow * window) {
    ASSERT(id < PREF_WINDOWS);
    *window       = {};
    window->flags = PREF_WINDOW_DEFAULT | (s_windowInfo[id].visible ? PREF_WINDOW_VISIBLE : 0);
}

void PrefWindowSet (unsigned id, const PrefWindow & window, bool mark) {
    ASSERT(id < PREF_WINDOWS);
    if (PrefWindowEqual(window, s_prefState.windows[id]))
        return;
    s_prefState.windows[id] = window;
    if (mark)
        PrefSetDirty(s_windowInfo[id].location, 1);
    BroadcastWindow(id);
}

void PrefWindowSetDefault (unsigned id, bool mark) {
    PrefWindow window;
    PrefWindowGetDefault(id, &window);
    PrefWindowSet(id, window, mark);
}

void PrefKeysSet (const uint32_t table[KEYS], bool mark) {
    memcpy(s_prefState.keys, table, sizeof(s_prefState.keys));
    if (mark)
        PrefSetDirty(PREF_LOCATION_ACCT, 0);
    FrameSetKeyRemap(KEYS, s_prefState.keys);
}

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

int32_t PrefGetEnum (unsigned pref) {
    PRAPI_REQUIRE_INIT(0);
    ASSERT(pref < PREF_ENUMS);
    const PrefEnumInfo & info = s_enumInfo[pref];
    uint32_t index = s_prefState.enums[pref];
    return index < info.valueCount ? info.values[index] : info.values[0];
}

uint32_t PrefGetFlag (unsigned pref) {
    PRAPI_REQUIRE_INIT(0);
    ASSERT(pref < PREF_FLAGS);
    return s_prefState.flags[pref];
}

const wchar_t * PrefGetString (unsigned pref) {
    PRAPI_REQUIRE_INIT(nullptr);
    ASSERT(pref < PREF_STRINGS);
    return s_prefState.strings[pref];
}

uint32_t PrefGetValue (unsigned pref) {
    PRAPI_REQUIRE_INIT(0);
    ASSERT(pref < PREF_VALUES);
    return s_prefState.values[pref];
}

void PrefGetWindow (unsigned pref, PrefWindow * window) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_WINDOWS);
    ASSERT(window);
    *window = s_prefState.windows[pref];
}

bool PrefIsWindowVisible (unsigned pref) {
    PRAPI_REQUIRE_INIT(false);
    ASSERT(pref < PREF_WINDOWS);
    return s_prefState.windows[pref].flags & PREF_WINDOW_VISIBLE;
}

bool PrefIsWindowDefault (unsigned pref) {
    PRAPI_REQUIRE_INIT(false);
    ASSERT(pref < PREF_WINDOWS);
    PrefWindow def;
    PrefWindowGetDefault(pref, &def);
    return PrefWindowEqual(s_prefState.windows[pref], def);
}

const uint32_t * PrefGetKeys () {
    PRAPI_REQUIRE_INIT(nullptr);
    return s_prefState.keys;
}

bool PrefWindowEqual (const PrefWindow & a, const PrefWindow & b) {
    if (a.flags != b.flags)
        return false;
    for (unsigned i = 0; i < 4; ++i) {
        if (MathRoundInt(a.coords[i]) != MathRoundInt(b.coords[i]))
            return false;
    }
    return true;
}

unsigned PrefGetChatFilterMode () {
    int32_t home = GcApiGetHomeTerritory();
    if (home == 5 || home == 6)
        return 3;
    if (PrefGetFlag(PREF_FLAG_CHAT_FILTER_2))
        return 2;
    if (PrefGetFlag(PREF_FLAG_CHAT_FILTER_0))
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

void PrefSetEnum (unsigned pref, int32_t value) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_ENUMS);
    PrefEnumSetValue(pref, value, true);
}

void PrefSetFlag (unsigned pref, uint32_t value) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_FLAGS);
    PrefFlagSet(pref, value, true);
}

void PrefSetString (unsigned pref, const wchar_t string[]) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_STRINGS);
    ASSERT(string);
    PrefStringSet(pref, string, true);
}

void PrefSetValue (unsigned pref, uint32_t clientValue) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_VALUES);
    if (s_valueInfo[pref].flags & PREF_VALUE_FLAG_CLIENT_IN_RANGE) {
        uint32_t clampedValue = ClampValue(pref, clientValue);
        if (clampedValue != clientValue) {
            LogPrintf(LOG_ERROR, "Pref: Client value out of range (pref: %u, value: %u, clamped: %u)", pref,
                      clientValue, clampedValue);
            ASSERT(clampedValue == clientValue);
        }
    }
    PrefValueStore(pref, clientValue, true);
    BroadcastChange(UI_MSG_PREF_VALUE_CHANGED, pref, s_prefState.values[pref]);
}

void PrefSetKeys (unsigned count, const uint32_t table[]) {
    PRAPI_REQUIRE_INIT();
    ASSERT(count == KEYS);
    if (!memcmp(s_prefState.keys, table, count * sizeof(uint32_t)))
        return;
    PrefKeysSet(table, true);
}

void PrefSetWindow (unsigned pref, const PrefWindow & window) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_WINDOWS);
    PrefWindowSet(pref, window, true);
}

void PrefSetWindowVisible (unsigned pref, bool visible) {
    PRAPI_REQUIRE_INIT();
    ASSERT(pref < PREF_WINDOWS);
    PrefWindow & window = s_prefState.windows[pref];
    if (((window.flags & PREF_WINDOW_VISIBLE) != 0) == visible)
        return;
    window.flags ^= PREF_WINDOW_VISIBLE;
    PrefSetDirty(s_windowInfo[pref].location, 1);
    BroadcastWindow(pref);
}

void PrefResetWindow (unsigned pref) {
    PRAPI_REQUIRE_INIT();
    PrefWindowSetDefault(pref, true);
}

void PrefSetChatFilterMode (unsigned mode) {
    PrefFlagSet(PREF_FLAG_CHAT_FILTER_2, mode == 2, true);
    PrefFlagSet(PREF_FLAG_CHAT_FILTER_0, mode == 0, true);
}

// ---------------------------------------------------------------------------
// Placements
// ---------------------------------------------------------------------------

namespace {

// Window flag bit -> placement flag bit.
constexpr struct {
    uint32_t window, placement;
} s_prapiPlacementBits[] = { { 0x02, 0x01 }, { 0x04, 0x02 }, { 0x08, 0x10 }, { 0x10, 0x08 }, { 0x20, 0x04 } };

// Placement coordinate i is window coordinate s_prapiPlacementCoords[i].
constexpr unsigned s_prapiPlacementCoords[4] = { 0, 3, 2, 1 };

} // namespace

void PrefWindowToPosition (const PrefWindow & window, PrefPlacement * position) {
    ASSERT(position);
    position->flags = 0;
    for (const auto & bit : s_prapiPlacementBits) {
        if (window.flags & bit.window)
            position->flags |= bit.placement;
    }
    for (unsigned i = 0; i < 4; ++i)
        position->coords[i] = window.coords[s_prapiPlacementCoords[i]];
}

void PrefPositionToWindow (unsigned pref, const PrefPlacement & placement, PrefWindow * window) {
    ASSERT(window);
    ASSERT(pref < PREF_WINDOWS);
    uint32_t flags = s_prefState.windows[pref].flags & PREF_WINDOW_VISIBLE;
    for (const auto & bit : s_prapiPlacementBits) {
        if (placement.flags & bit.placement)
            flags |= bit.window;
    }
    window->flags = flags;
    for (unsigned i = 0; i < 4; ++i)
        window->coords[s_prapiPlacementCoords[i]] = placement.coords[i];
}

#undef PRAPI_REQUIRE_INIT
