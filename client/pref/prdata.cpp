#include "client/pref/pref_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "base/rtl/str.h"
#include "base/services/bitio.h"
#include "client/char/chclireq.h"
#include "client/const/constkey.h"
#include "client/net/cli/gcapi.h"

#include <cstring>

namespace {

// The longest string the one-byte count of an 's' chunk holds, besides its
// terminating zero.
constexpr unsigned PRDATA_MAX_STRING_UNITS = 254;

unsigned PresenceBytes (uint32_t highestKey) {
    return 4 * (highestKey / 32 + 1);
}

unsigned BeginChunk (TArray<uint8_t> * blob, uint8_t tag) {
    PrefBlobAddByte(blob, tag);
    PrefBlobAddWord(blob, 0);
    return blob->Count();
}

void EndChunk (TArray<uint8_t> * blob, unsigned bodyStart) {
    unsigned length = blob->Count() - bodyStart;
    ASSERT(length <= 0xFFFF);
    (*blob)[bodyStart - 2] = (uint8_t) length;
    (*blob)[bodyStart - 1] = (uint8_t) (length >> 8);
}

// Appends n presence bytes followed by room for n more (the caller's bits).
uint8_t * AddBitRows (TArray<uint8_t> * blob, unsigned n, unsigned rows) {
    PrefBlobAddByte(blob, n);
    unsigned start = blob->Count();
    for (unsigned i = 0; i < n * rows; ++i)
        PrefBlobAddByte(blob, 0);
    return blob->Ptr() + start;
}

void SetBit (uint8_t * row, uint32_t bit) {
    row[bit / 8] |= (uint8_t) (1 << (bit % 8));
}

bool TestBit (const uint8_t * row, uint32_t bit) {
    return row[bit / 8] >> (bit % 8) & 1;
}

void BuildFlags (unsigned location, TArray<uint8_t> * blob) {
    const PrefState & state   = PrefStateGet();
    uint32_t          highest = 0;
    for (const PrefFlagInfo & info : s_flagInfo) {
        if (info.location == location && info.key > highest)
            highest = info.key;
    }
    unsigned start = BeginChunk(blob, 'f');
    unsigned n     = PresenceBytes(highest);
    AddBitRows(blob, n, 2);
    uint8_t * presence = blob->Ptr() + start + 1;
    for (unsigned id = 0; id < PREF_FLAGS; ++id) {
        if (s_flagInfo[id].location != location)
            continue;
        SetBit(presence, s_flagInfo[id].key);
        if (state.flags[id])
            SetBit(presence + n, s_flagInfo[id].key);
    }
    EndChunk(blob, start);
}

void BuildKeys (TArray<uint8_t> * blob) {
    const uint32_t * keys     = PrefStateGet().keys;
    const uint32_t * defaults = ConstKeyGetDefaultBindings();
    unsigned         start    = BeginChunk(blob, 'K');
    unsigned         countAt  = blob->Count();
    PrefBlobAddWord(blob, 0);
    unsigned count = 0;
    for (const uint32_t * keyPtr = keys; keyPtr != keys + KEYS; ++keyPtr) {
        if (*keyPtr == defaults[keyPtr - keys])
            continue;
        if (keyPtr - keys > 0xFFFF)
            ErrorAssert("(keyPtr - keys) <= (word)-1", __FILE__, __LINE__);
        if (*keyPtr > 0xFFFF)
            ErrorAssert("*keyPtr <= (word)-1", __FILE__, __LINE__);
        PrefBlobAddWord(blob, (unsigned) (keyPtr - keys));
        PrefBlobAddWord(blob, *keyPtr);
        ++count;
    }
    (*blob)[countAt]     = (uint8_t) count;
    (*blob)[countAt + 1] = (uint8_t) (count >> 8);
    EndChunk(blob, start);
}

void BuildStrings (unsigned location, TArray<uint8_t> * blob) {
    const PrefState & state = PrefStateGet();
    unsigned          start = BeginChunk(blob, 's');
    for (unsigned id = 0; id < PREF_STRINGS; ++id) {
        if (s_stringInfo[id].location != location)
            continue;
        unsigned units = StrLen(state.strings[id]);
        if (units > PRDATA_MAX_STRING_UNITS)
            units = PRDATA_MAX_STRING_UNITS;
        PrefBlobAddByte(blob, units + 1);
        for (unsigned i = 0; i < units; ++i)
            PrefBlobAddWord(blob, state.strings[id][i]);
        PrefBlobAddWord(blob, 0);
    }
    EndChunk(blob, start);
}

unsigned WidthCode (uint32_t value) {
    unsigned bits = 1;
    while (bits < 32 && value >> bits)
        ++bits;
    return bits >= 16 ? 3 : bits >= 8 ? 2 : bits >= 4 ? 1 : 0;
}

constexpr unsigned s_prdataWidthBits[4] = { 4, 8, 16, 32 };

void BuildValues (unsigned location, TArray<uint8_t> * blob) {
    uint32_t highest = 0;
    bool     any     = false;
    for (const PrefValueInfo & info : s_valueInfo) {
        if (info.location == location) {
            any     = true;
            highest = info.key > highest ? info.key : highest;
        }
    }
    unsigned start = BeginChunk(blob, 'v');
    unsigned n     = any ? PresenceBytes(highest) : 0;
    AddBitRows(blob, n, 1);
    for (unsigned id = 0; id < PREF_VALUES; ++id) {
        if (s_valueInfo[id].location == location)
            SetBit(blob->Ptr() + start + 1, s_valueInfo[id].key);
    }
    BitWriter writer;
    BitWriterInit(&writer, blob);
    for (uint32_t key = 0; key < 8 * n; ++key) {
        for (unsigned id = 0; id < PREF_VALUES; ++id) {
            if (s_valueInfo[id].location != location || s_valueInfo[id].key != key)
                continue;
            uint32_t value = PrefValueGetStored(id);
            unsigned code  = WidthCode(value);
            BitWriterWrite(&writer, 2, code);
            BitWriterWrite(&writer, s_prdataWidthBits[code], value);
            break;
        }
    }
    BitWriterFlush(&writer);
    BitWriterClear(&writer);
    EndChunk(blob, start);
}

// One coordinate pair of a window record: lo and hi index the window's
// coordinates, loAnchor and hiAnchor its anchor bits.
struct PrdataPair {
    unsigned lo, hi;
    uint32_t loAnchor, hiAnchor;
};
constexpr PrdataPair s_prdataPairs[2] = { { 0, 2, 0x04, 0x10 }, { 1, 3, 0x08, 0x20 } };

void BuildWindowRecord (const PrefWindow & window, TArray<uint8_t> * blob) {
    unsigned flagAt = blob->Count();
    uint8_t  b      = (uint8_t) ((window.flags & PREF_WINDOW_VISIBLE) | (window.flags & PREF_WINDOW_ANCHORS) >> 1);
    PrefBlobAddByte(blob, b);
    for (unsigned p = 0; p < 2; ++p) {
        const PrdataPair & pair = s_prdataPairs[p];
        int16_t lo = (int16_t) MathRoundInt(window.coords[pair.lo]);
        int16_t hi = (int16_t) MathRoundInt(window.coords[pair.hi]);
        int16_t a, bValue;
        if (window.flags & pair.loAnchor) {
            a      = lo;
            bValue = (int16_t) (hi - lo);
        } else if (window.flags & pair.hiAnchor) {
            a      = hi;
            bValue = (int16_t) (lo - hi);
        } else {
            a      = lo;
            bValue = (int16_t) (lo + hi);
        }
        if (bValue < 0)
            bValue = 0;
        if (bValue < 255 && a < 127 && a > -127) {
            b |= (uint8_t) (0x20 << p);
            PrefBlobAddByte(blob, (uint8_t) (int8_t) a);
            PrefBlobAddByte(blob, (uint8_t) bValue);
        } else {
            PrefBlobAddWord(blob, (uint16_t) a);
            PrefBlobAddWord(blob, (uint16_t) bValue);
        }
    }
    (*blob)[flagAt] = b;
}

void BuildWindows (unsigned location, TArray<uint8_t> * blob) {
    const PrefState & state   = PrefStateGet();
    uint32_t          highest = 0;
    bool              any     = false;
    auto written = [&](unsigned id) {
        return s_windowInfo[id].location == location
            && (state.windows[id].flags & (PREF_WINDOW_VISIBLE | PREF_WINDOW_DEFAULT))
                   != (PREF_WINDOW_VISIBLE | PREF_WINDOW_DEFAULT);
    };
    for (unsigned id = 0; id < PREF_WINDOWS; ++id) {
        if (written(id)) {
            any     = true;
            highest = s_windowInfo[id].key > highest ? s_windowInfo[id].key : highest;
        }
    }
    unsigned start = BeginChunk(blob, 'w');
    unsigned n     = any ? PresenceBytes(highest) : 0;
    AddBitRows(blob, n, 1);
    for (unsigned id = 0; id < PREF_WINDOWS; ++id) {
        if (written(id))
            SetBit(blob->Ptr() + start + 1, s_windowInfo[id].key);
    }
    for (uint32_t key = 0; key < 8 * n; ++key) {
        for (unsigned id = 0; id < PREF_WINDOWS; ++id) {
            if (s_windowInfo[id].key == key && written(id)) {
                BuildWindowRecord(state.windows[id], blob);
                break;
            }
        }
    }
    EndChunk(blob, start);
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

// The first row of a table with the key, or count when none.
template <typename Info, unsigned N>
unsigned FindKey (const Info (&table)[N], uint32_t key) {
    for (unsigned id = 0; id < N; ++id) {
        if (table[id].key == key)
            return id;
    }
    return N;
}

bool ReadBitRows (PrefBlobReader * reader, unsigned rows, uint8_t * n, const uint8_t ** bits) {
    if (!reader->Byte(n))
        return false;
    *bits = reader->pos;
    return reader->Skip(*n * rows);
}

bool ParseFlags (unsigned location, PrefBlobReader * reader) {
    uint8_t         n;
    const uint8_t * bits;
    if (!ReadBitRows(reader, 2, &n, &bits))
        return false;
    for (uint32_t key = 0; key < 8u * n; ++key) {
        if (!TestBit(bits, key))
            continue;
        unsigned id = FindKey(s_flagInfo, key);
        if (id < PREF_FLAGS && s_flagInfo[id].location == location)
            PrefFlagSet(id, TestBit(bits + n, key), false);
    }
    return true;
}

bool ParseKeys (unsigned location, PrefBlobReader * reader, bool wide) {
    uint32_t keys[KEYS];
    memcpy(keys, PrefStateGet().keys, sizeof(keys));
    unsigned count;
    bool     good = true;
    if (wide) {
        uint16_t word;
        good  = reader->Word(&word);
        count = word;
    } else {
        uint8_t byte;
        good  = reader->Byte(&byte);
        count = byte;
    }
    for (unsigned i = 0; good && i < count; ++i) {
        unsigned index, key;
        if (wide) {
            uint16_t indexWord = 0, keyWord = 0;
            good  = reader->Word(&indexWord) && reader->Word(&keyWord);
            index = indexWord;
            key   = keyWord;
        } else {
            uint8_t indexByte = 0, keyByte = 0;
            good  = reader->Byte(&indexByte) && reader->Byte(&keyByte);
            index = indexByte;
            key   = keyByte;
        }
        if (good && index >= KEYS) {
            LogPrintf(LOG_ERROR, "Pref: key binding %u out of range", index);
            good = false;
        }
        if (good)
            keys[index] = key;
    }
    if (location == PREF_LOCATION_ACCT)
        memcpy(PrefStateGet().keys, keys, sizeof(keys));
    return good;
}

bool ParseStrings (unsigned location, PrefBlobReader * reader) {
    for (unsigned id = 0; id < PREF_STRINGS; ++id) {
        if (s_stringInfo[id].location != location)
            continue;
        uint8_t count;
        if (!reader->Byte(&count))
            return false;
        if (!count)
            continue;
        if (reader->Left() < 2u * count)
            return false;
        wchar_t text[PREF_STRING_CHARS];
        for (unsigned i = 0; i < count; ++i) {
            uint16_t unit = 0;
            reader->Word(&unit);
            text[i] = unit;
        }
        text[count] = 0;
        PrefStringSet(id, text, false);
    }
    return true;
}

bool ParseValues (unsigned location, PrefBlobReader * reader) {
    uint8_t         n;
    const uint8_t * presence;
    if (!ReadBitRows(reader, 1, &n, &presence))
        return false;
    BitReader bits;
    BitReaderInit(&bits, reader->pos, reader->Left());
    bool good = true;
    for (uint32_t key = 0; good && key < 8u * n; ++key) {
        if (!TestBit(presence, key))
            continue;
        unsigned code  = BitReaderRead(&bits, 2);
        uint32_t value = BitReaderRead(&bits, s_prdataWidthBits[code]);
        if (bits.overrun) {
            good = false;
            break;
        }
        unsigned id = FindKey(s_valueInfo, key);
        if (id < PREF_VALUES && s_valueInfo[id].location == location)
            PrefValueSetStored(id, value);
    }
    if (good)
        reader->Skip(BitReaderBytesRead(&bits));
    BitReaderClear(&bits);
    return good;
}

bool ParseWindowRecord (PrefBlobReader * reader, PrefWindow * window) {
    uint8_t b;
    if (!reader->Byte(&b) || reader->Left() < PrefBlobWindowPairBytes(b))
        return false;
    window->flags = (b & PREF_WINDOW_VISIBLE) | (uint32_t) (b & 0x1E) << 1;
    for (unsigned p = 0; p < 2; ++p) {
        const PrdataPair & pair = s_prdataPairs[p];
        int                a, bValue;
        if (b & (0x20 << p)) {
            uint8_t aByte = 0, bByte = 0;
            reader->Byte(&aByte);
            reader->Byte(&bByte);
            a      = (int8_t) aByte;
            bValue = bByte;
        } else {
            uint16_t aWord = 0, bWord = 0;
            reader->Word(&aWord);
            reader->Word(&bWord);
            a      = (int16_t) aWord;
            bValue = bWord;
        }
        if (window->flags & pair.loAnchor) {
            window->coords[pair.lo] = (float) a;
            window->coords[pair.hi] = (float) (a + bValue);
        } else if (window->flags & pair.hiAnchor) {
            window->coords[pair.hi] = (float) a;
            window->coords[pair.lo] = (float) (a + bValue);
        } else {
            window->coords[pair.lo] = (float) a;
            window->coords[pair.hi] = (float) (bValue - a);
        }
    }
    return true;
}

bool ParseWindows (unsigned location, PrefBlobReader * reader) {
    uint8_t         n;
    const uint8_t * presence;
    if (!ReadBitRows(reader, 1, &n, &presence))
        return false;
    for (uint32_t key = 0; key < 8u * n; ++key) {
        if (!TestBit(presence, key))
            continue;
        PrefWindow window;
        if (!ParseWindowRecord(reader, &window))
            return false;
        unsigned id = FindKey(s_windowInfo, key);
        if (id < PREF_WINDOWS && s_windowInfo[id].location == location)
            PrefWindowSet(id, window, false);
    }
    return true;
}

// False when the parse stopped at a malformed chunk.
bool ParseChunks (unsigned location, PrefBlobReader reader) {
    while (reader.Left()) {
        uint8_t  tag;
        uint16_t length;
        if (!reader.Byte(&tag) || !reader.Word(&length))
            return false;
        bool good;
        switch (tag) {
            case 'f': good = ParseFlags(location, &reader); break;
            case 'K': good = ParseKeys(location, &reader, true); break;
            case 'k': good = ParseKeys(location, &reader, false); break;
            case 's': good = ParseStrings(location, &reader); break;
            case 'v': good = ParseValues(location, &reader); break;
            case 'w': good = ParseWindows(location, &reader); break;
            default:  good = reader.Skip(length); break;
        }
        if (!good) {
            LogPrintf(LOG_ERROR, "Pref: malformed preference chunk '%c' (location %u)", tag, location);
            return false;
        }
    }
    return true;
}

void FixUpAccountVersion (unsigned version) {
    switch (version) {
        case 4:
            PrefWindowSetDefault(18, false);
            PrefWindowSetDefault(56, false);
            break;
        case 5: PrefWindowSetDefault(7, false); break;
        case 6: PrefWindowSetDefault(73, false); break;
        case 7: PrefWindowSetDefault(55, false); break;
    }
}

unsigned CurrentVersion (unsigned location) {
    switch (location) {
        case PREF_LOCATION_ACCT: return PREF_ACCT_VERSION;
        case PREF_LOCATION_CHAR: return PREF_CHAR_VERSION;
        default:                 ASSERT_SWITCH(location); return 0;
    }
}

} // namespace

void PrefDataBuild (unsigned location, TArray<uint8_t> * blob) {
    ASSERT(location == PREF_LOCATION_ACCT || location == PREF_LOCATION_CHAR);
    blob->SetCount(0);
    PrefBlobAddWord(blob, CurrentVersion(location));
    BuildFlags(location, blob);
    if (location == PREF_LOCATION_ACCT)
        BuildKeys(blob);
    BuildStrings(location, blob);
    BuildValues(location, blob);
    BuildWindows(location, blob);
}

void PrefDataBuildAndSend (unsigned location) {
    TArray<uint8_t> blob;
    PrefDataBuild(location, &blob);
    if (location == PREF_LOCATION_ACCT)
        GcApiSetAccountData(blob.Count(), blob.Ptr());
    else
        CharCliUploadCharacterData(blob.Count(), blob.Ptr());
}

void PrefDataLoad (unsigned location, unsigned bytes, const void * data) {
    unsigned current = CurrentVersion(location);
    if (!data || bytes < 2)
        return;
    const uint8_t * start   = (const uint8_t *) data;
    unsigned        version = start[0] | start[1] << 8;
    if (version > current) {
        LogPrintf(LOG_ERROR, "Pref: preference blob version %u is newer than %u", version, current);
        return;
    }
    TArray<uint8_t> converted;
    if (version < current) {
        if (!PrefDataConvert(location, bytes, data, &converted)) {
            LogPrintf(LOG_ERROR, "Pref: preference blob version %u cannot be converted", version);
            return;
        }
        start = converted.Ptr();
        bytes = converted.Count();
    }
    PrefBlobReader reader = { start + 2, start + bytes };
    if (ParseChunks(location, reader) && location == PREF_LOCATION_ACCT)
        FixUpAccountVersion(version);
}
