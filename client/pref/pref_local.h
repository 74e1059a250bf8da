#pragma once
// Inside the preferences: the tables, the current state, the internal
// setters used by the defaults and the loaders, and the blob code.

#include "client/pref/pref.h"

#include "base/rtl/array.h"
#include "base/services/profile.h"
#include "client/ui/game/indexmap/gmindexmap.h"

// Defaults of the table rows that carry one.
enum : int8_t {
    PREF_DEF_OFF    = 0,
    PREF_DEF_ON     = 1,
    PREF_DEF_KEPT   = -1,  // no reset touches it
    PREF_DEF_DEVICE = -2,  // set from the device words
};

enum : uint8_t {
    PREF_CLAMP_NONE,
    PREF_CLAMP_RANGE,
    PREF_CLAMP_LANGUAGE,
    PREF_CLAMP_AUDIO_LANGUAGE,
};

enum : uint32_t {
    PREF_VALUE_FLAG_CLIENT_IN_RANGE = 0x1,  // the UI must pass values within range
};

enum : uint32_t {
    PREF_STRING_FLAG_CASE_SENSITIVE = 0x1,
};

// Client value -> stored value of a value with a mapping procedure: the
// game UI's value maps, which lie in a leaf of their own.
using FPrefValueMap = void (*)(unsigned id, const GmIndexMapPair ** table, unsigned * tableSize);

struct PrefEnumInfo {
    const wchar_t * name;
    unsigned        valueCount;
    const int32_t * values;
    uint32_t        key;
    unsigned        location;
};

struct PrefStringInfo {
    const wchar_t * name;
    uint32_t        flags;
    void            (*filter)(wchar_t text[PREF_STRING_CHARS]);
    uint32_t        key;
    unsigned        location;
};

struct PrefValueInfo {
    const wchar_t * name;
    uint32_t        flags;
    uint32_t        key;
    unsigned        location;
    uint8_t         clamp;
    uint32_t        min, max;  // of PREF_CLAMP_RANGE
    FPrefValueMap   getMappingProc;
};

struct PrefFlagInfo {
    const wchar_t * name;  // local rows only
    uint32_t        key;
    unsigned        location;
    int8_t          def;
};

struct PrefWindowInfo {
    uint32_t key;
    unsigned location;
    uint8_t  visible;
};

extern const PrefEnumInfo   s_enumInfo[PREF_ENUMS];
extern const PrefStringInfo s_stringInfo[PREF_STRINGS];
extern const PrefValueInfo  s_valueInfo[PREF_VALUES];
extern const PrefFlagInfo   s_flagInfo[PREF_FLAGS];
extern const PrefWindowInfo s_windowInfo[PREF_WINDOWS];

// One step of the local defaults, applied in table order.
enum : uint8_t {
    PREF_STEP_FLAG,
    PREF_STEP_ENUM,   // by value
    PREF_STEP_VALUE,
    PREF_STEP_USER_LANGUAGE,  // a value set to the user's language
    PREF_STEP_DEVICE,         // kind and id from the device word
};
struct PrefDefaultStep {
    uint8_t  step;
    uint8_t  kind;  // of PREF_STEP_DEVICE: PREF_STEP_FLAG, _ENUM or _VALUE
    uint8_t  id;
    uint32_t value;  // of PREF_STEP_DEVICE: the word's index
};
extern const PrefDefaultStep s_localDefaults[];
extern const unsigned        s_localDefaultCount;

// ---------------------------------------------------------------------------
// State (prapi.cpp)
// ---------------------------------------------------------------------------

struct PrefState {
    bool       initialized;
    uint32_t   enums[PREF_ENUMS];   // index into the row's value list
    uint32_t   flags[PREF_FLAGS];
    wchar_t    strings[PREF_STRINGS][PREF_STRING_CHARS];
    uint32_t   values[PREF_VALUES];
    PrefWindow windows[PREF_WINDOWS];
    uint32_t   keys[KEYS];
};
STATIC_ASSERT(sizeof(PrefState::keys) == 468);
PrefState & PrefStateGet ();

// Internal setters: they broadcast on change and mark nothing unless asked.
void PrefFlagSet (unsigned id, uint32_t value, bool mark);
void PrefEnumSetIndex (unsigned id, uint32_t index, bool mark);
void PrefEnumSetValue (unsigned id, int32_t value, bool mark);
// True when the stored value changed; no broadcast.
bool PrefValueStore (unsigned id, uint32_t value, bool mark);
void PrefValueSet (unsigned id, uint32_t value, bool mark);
void PrefValueSetStored (unsigned id, uint32_t stored);
uint32_t PrefValueGetStored (unsigned id);
void PrefStringSet (unsigned id, const wchar_t text[], bool mark);
void PrefWindowSet (unsigned id, const PrefWindow & window, bool mark);
void PrefWindowSetDefault (unsigned id, bool mark);
void PrefWindowGetDefault (unsigned id, PrefWindow * window);
void PrefKeysSet (const uint32_t table[KEYS], bool mark);
void PrefOverridesClear ();

// ---------------------------------------------------------------------------
// Saving and defaults (prsave.cpp)
// ---------------------------------------------------------------------------

constexpr uint32_t PREF_DELAY_NONE = 0xFFFFFFFF;

void PrefSetDirty (unsigned location, unsigned volatility);
// For tests: whether the location waits for its save, and how long.
bool     PrefIsDirty (unsigned location);
uint32_t PrefGetFlushDelay (unsigned location);
unsigned PrefGetSaveCount (unsigned location);
void     PrefSetAccountDefaults ();
void     PrefSetCharacterDefaults ();
// Without the device, the device-derived defaults are left for the file.
void     PrefSetLocalDefaults (bool withDevice);
void     PrefWriteLocalFile ();
// The local file, or null when it cannot be opened.
HProfile PrefLoadLocalFile ();
// True when the file holds a usable value for every device-derived default.
bool     PrefFileSetsDeviceDefaults (HProfile profile);
void     PrefReadLocalFile (HProfile profile);
// For tests: how often the local defaults asked the adapter.
unsigned PrefGetDeviceQueryCount ();
// Words from the adapter's caps, video memory and metrics 20 and 21.
void     PrefCalcDeviceWords (uint32_t caps, uint32_t memory, int m20, int m21, uint32_t out[6]);

// ---------------------------------------------------------------------------
// Blobs (prdata.cpp, prconvert.cpp)
// ---------------------------------------------------------------------------

constexpr unsigned PREF_ACCT_VERSION = 8;
constexpr unsigned PREF_CHAR_VERSION = 5;

void PrefDataBuild (unsigned location, TArray<uint8_t> * blob);
void PrefDataBuildAndSend (unsigned location);
void PrefDataLoad (unsigned location, unsigned bytes, const void * data);
// Converts a blob of an older version to the current one; false when its
// chain of stages does not reach it.
bool PrefDataConvert (unsigned location, unsigned bytes, const void * data, TArray<uint8_t> * output);

// Bounded little-endian reading of a blob: a read past the end fails and
// leaves the cursor where it was.
struct PrefBlobReader {
    const uint8_t * pos;
    const uint8_t * end;

    unsigned Left () const { return (unsigned) (end - pos); }
    bool Skip (unsigned bytes) {
        if (bytes > Left())
            return false;
        pos += bytes;
        return true;
    }
    bool Byte (uint8_t * value) {
        if (!Left())
            return false;
        *value = *pos++;
        return true;
    }
    bool Word (uint16_t * value) {
        if (Left() < 2)
            return false;
        *value = (uint16_t) (pos[0] | pos[1] << 8);
        pos += 2;
        return true;
    }
};

inline void PrefBlobAddByte (TArray<uint8_t> * blob, unsigned value) {
    blob->Add((uint8_t) value);
}

inline void PrefBlobAddWord (TArray<uint8_t> * blob, unsigned value) {
    blob->Add((uint8_t) value);
    blob->Add((uint8_t) (value >> 8));
}

inline void PrefBlobAddBytes (TArray<uint8_t> * blob, const uint8_t * data, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        blob->Add(data[i]);
}

// Bytes of a blob window record after its flag byte.
inline unsigned PrefBlobWindowPairBytes (uint8_t flagByte) {
    return (flagByte & 0x20 ? 2 : 4) + (flagByte & 0x40 ? 2 : 4);
}
