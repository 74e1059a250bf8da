#include "client/pref/pref_local.h"

#include "base/os/ossysteminfo.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "base/services/profile.h"
#include "client/const/constkey.h"
#include "client/param/param.h"
#include "engine/event/event.h"
#include "engine/frame/frame.h"
#include "engine/gr/gr.h"

#include <initializer_list>

namespace {

constexpr uint32_t s_delay[] = { 3000, 30000 };  // by volatility

uint32_t s_flushDelay[PREF_LOCATION_COUNT];
unsigned s_dirtyFlags;       // bit per location
unsigned s_dirtySinceFlags;  // bit per location
unsigned s_dirtySinceTime[PREF_LOCATION_COUNT];
unsigned s_saveCount[PREF_LOCATION_COUNT];
unsigned s_deviceQueries;

const wchar_t s_prsaveSection[] = L"Prefs";

void ClearLocation (unsigned location) {
    s_flushDelay[location]     = PREF_DELAY_NONE;
    s_dirtyFlags              &= ~(1u << location);
    s_dirtySinceFlags         &= ~(1u << location);
    s_dirtySinceTime[location] = TimeGetMs();
}

void SaveProc (const EventRecord *, const void * data) {
    unsigned location = ((const EventTimerData *) data)->argument;
    ASSERT(s_dirtyFlags != 0);
    if (s_dirtyFlags & (1u << location)) {
        switch (location) {
            case PREF_LOCATION_ACCT:
            case PREF_LOCATION_CHAR:
                PrefDataBuildAndSend(location);
                break;
            case PREF_LOCATION_LOCAL:
                PrefWriteLocalFile();
                break;
            default:
                ASSERT_SWITCH(location);
                return;
        }
        ++s_saveCount[location];
    }
    ClearLocation(location);
}

void ApplyAccountFlagDefaults (unsigned location) {
    for (unsigned id = 0; id < PREF_FLAGS; ++id) {
        const PrefFlagInfo & info = s_flagInfo[id];
        if (info.location == location && info.def >= 0)
            PrefFlagSet(id, (uint32_t) info.def, false);
    }
}

} // namespace

void PrefSetDirty (unsigned location, unsigned volatility) {
    ASSERT(location < PREF_LOCATION_COUNT);
    if (EventContextIsPlayback())
        return;
    unsigned now     = TimeGetMs();
    unsigned elapsed = 0;
    if (s_dirtySinceFlags & (1u << location)) {
        elapsed = now - s_dirtySinceTime[location];
    } else {
        s_dirtySinceFlags         |= 1u << location;
        s_dirtySinceTime[location] = now;
    }
    ASSERT(volatility < sizeof(s_delay) / sizeof(s_delay[0]));
    int      left      = (int) (s_delay[volatility] - elapsed);
    uint32_t remaining = left > 0 ? (uint32_t) left : 0;
    uint32_t wait      = s_flushDelay[location] < remaining ? s_flushDelay[location] : remaining;
    EventTimerCancel(SaveProc, location);
    EventTimerSet((float) (wait / 1000.0), SaveProc, location);
    s_dirtyFlags          |= 1u << location;
    s_flushDelay[location] = wait;
}

bool PrefIsDirty (unsigned location) {
    ASSERT(location < PREF_LOCATION_COUNT);
    return s_dirtyFlags & (1u << location);
}

unsigned PrefGetSaveCount (unsigned location) {
    ASSERT(location < PREF_LOCATION_COUNT);
    return s_saveCount[location];
}

uint32_t PrefGetFlushDelay (unsigned location) {
    ASSERT(location < PREF_LOCATION_COUNT);
    return s_flushDelay[location];
}

// ---------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------

void PrefSetAccountDefaults () {
    ApplyAccountFlagDefaults(PREF_LOCATION_ACCT);
    PrefStringSet(PREF_STRING_SLOT_ORDER, L"", false);
    for (unsigned id = 0; id < PREF_VALUES; ++id) {
        const PrefValueInfo & info = s_valueInfo[id];
        if (info.location != PREF_LOCATION_ACCT || !info.getMappingProc)
            continue;
        unsigned               tableSize = 0;
        const GmIndexMapPair * table     = nullptr;
        info.getMappingProc(id, &table, &tableSize);
        ASSERT(table && tableSize);
        PrefValueSet(id, table[0].value, false);
    }
    PrefValueSet(PREF_VALUE_CLOCK_MODE, 0, false);
    PrefKeysSet(ConstKeyGetDefaultBindings(), false);
}

void PrefSetCharacterDefaults () {
    ApplyAccountFlagDefaults(PREF_LOCATION_CHAR);
}

void PrefSetLocalDefaults (bool withDevice) {
    uint32_t device[6];
    bool     haveDevice = false;
    for (unsigned i = 0; i < s_localDefaultCount; ++i) {
        const PrefDefaultStep & step  = s_localDefaults[i];
        uint8_t                 kind  = step.step;
        uint32_t                value = step.value;
        if (kind == PREF_STEP_DEVICE) {
            if (!withDevice)
                continue;
            if (!haveDevice) {
                PrefCalcDeviceDefaults(false, device);
                haveDevice = true;
                ++s_deviceQueries;
            }
            kind  = step.kind;
            value = device[step.value];
        }
        switch (kind) {
            case PREF_STEP_FLAG:          PrefFlagSet(step.id, value, false); break;
            case PREF_STEP_ENUM:          PrefEnumSetIndex(step.id, value, false); break;
            case PREF_STEP_VALUE:         PrefValueSet(step.id, value, false); break;
            case PREF_STEP_USER_LANGUAGE: PrefValueSet(step.id, OsGetUserLanguage(), false); break;
            default:                      ASSERT_SWITCH(kind);
        }
    }
}

void PrefCalcDeviceWords (uint32_t caps, uint32_t memory, int m20, int m21, uint32_t out[6]) {
    // Rounded in 64 bits: a card of 4 GiB or more reports 0xffffffff bytes,
    // which must not wrap to a card of no memory.
    const uint32_t mb = (uint32_t) (((uint64_t) memory + 0x80000) >> 20);
    out[0]      = (caps & 0x808000) == 0x808000 && m20 >= 2;
    out[1]      = (caps & 0x8000) && mb >= 64 && (caps & 0x800000) && m20 >= 1;
    if (!(caps & 0x100) || mb < 32)
        out[2] = 0;
    else if (m21 < 1)
        out[2] = 1;
    else
        out[2] = 2 + (m21 >= 2);
    out[3] = mb > 32 && m21 >= 1 ? 2 : 1;
    if (mb >= 16 && (caps & 0x100) && (m20 || m21))
        out[4] = mb > 32 && (caps & 0x8000) ? 3 : 2;
    else
        out[4] = 1;
    out[5] = mb <= 8 ? 2 : mb <= 16 ? 1 : 0;
}

void PrefCalcDeviceDefaults (bool useDevice, uint32_t out[6]) {
    ASSERT(out);
    uint32_t caps = 0, memory = 0;
    int      m20 = 1, m21 = 1;
    if (useDevice) {
        caps   = (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
        memory = (uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_VIDMEM);
        m20    = GrDeviceGetMetric(nullptr, 20);
        m21    = GrDeviceGetMetric(nullptr, 21);
    } else {
        GrDeviceQueryAdapter(0, 0, 0, nullptr, &caps, &memory);
    }
    PrefCalcDeviceWords(caps, memory, m20, m21, out);
}

// ---------------------------------------------------------------------------
// The local file
// ---------------------------------------------------------------------------

void PrefWriteLocalFile () {
    PrefState & state   = PrefStateGet();
    HProfile    profile = ProfileCreate();
    for (unsigned id = 0; id < PREF_FLAGS; ++id) {
        if (s_flagInfo[id].location == PREF_LOCATION_LOCAL)
            ProfileSetUnsigned(profile, s_prsaveSection, s_flagInfo[id].name, state.flags[id] != 0, 0);
    }
    for (unsigned id = 0; id < PREF_ENUMS; ++id) {
        if (s_enumInfo[id].location == PREF_LOCATION_LOCAL)
            ProfileSetUnsigned(profile, s_prsaveSection, s_enumInfo[id].name, state.enums[id], 0);
    }
    for (unsigned id = 0; id < PREF_VALUES; ++id) {
        if (s_valueInfo[id].location == PREF_LOCATION_LOCAL)
            ProfileSetUnsigned(profile, s_prsaveSection, s_valueInfo[id].name, state.values[id], 0);
    }
    for (unsigned id = 0; id < PREF_STRINGS; ++id) {
        if (s_stringInfo[id].location == PREF_LOCATION_LOCAL)
            ProfileSetString(profile, s_prsaveSection, s_stringInfo[id].name, state.strings[id], 0);
    }
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 3);
    if (!ProfileSave(profile, path))
        LogPrintf(LOG_ERROR, "Failed to write preferences file to archive.");
    HandleClose(profile);
}

unsigned PrefGetDeviceQueryCount () {
    return s_deviceQueries;
}

HProfile PrefLoadLocalFile () {
    HProfile profile = ProfileCreate();
    wchar_t  path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 3);
    if (ProfileLoad(profile, path))
        return profile;
    HandleClose(profile);
    return nullptr;
}

bool PrefFileSetsDeviceDefaults (HProfile profile) {
    for (unsigned i = 0; i < s_localDefaultCount; ++i) {
        const PrefDefaultStep & step = s_localDefaults[i];
        if (step.step != PREF_STEP_DEVICE)
            continue;
        const wchar_t * name = step.kind == PREF_STEP_FLAG   ? s_flagInfo[step.id].name
                               : step.kind == PREF_STEP_ENUM ? s_enumInfo[step.id].name
                                                             : s_valueInfo[step.id].name;
        // A missing or unreadable key gives the default back, a number does not.
        uint32_t stored = ProfileGetUnsigned(profile, s_prsaveSection, name, 0, 0);
        if (stored != ProfileGetUnsigned(profile, s_prsaveSection, name, 1, 0))
            return false;
        if (step.kind == PREF_STEP_ENUM && stored >= s_enumInfo[step.id].valueCount)
            return false;
    }
    return true;
}

void PrefReadLocalFile (HProfile profile) {
    PrefState & state = PrefStateGet();
    for (unsigned id = 0; id < PREF_FLAGS; ++id) {
        const PrefFlagInfo & info = s_flagInfo[id];
        if (info.location == PREF_LOCATION_LOCAL)
            PrefFlagSet(id, ProfileGetUnsigned(profile, s_prsaveSection, info.name, state.flags[id], 0), false);
    }
    for (unsigned id = 0; id < PREF_ENUMS; ++id) {
        const PrefEnumInfo & info = s_enumInfo[id];
        if (info.location != PREF_LOCATION_LOCAL)
            continue;
        // An index past the list would read outside it: the current one stays.
        uint32_t index = ProfileGetUnsigned(profile, s_prsaveSection, info.name, state.enums[id], 0);
        if (index < info.valueCount)
            PrefEnumSetIndex(id, index, false);
    }
    for (unsigned id = 0; id < PREF_VALUES; ++id) {
        const PrefValueInfo & info = s_valueInfo[id];
        if (info.location == PREF_LOCATION_LOCAL)
            PrefValueSetStored(id, ProfileGetUnsigned(profile, s_prsaveSection, info.name,
                                                      PrefValueGetStored(id), 0));
    }
    for (unsigned id = 0; id < PREF_STRINGS; ++id) {
        const PrefStringInfo & info = s_stringInfo[id];
        if (info.location == PREF_LOCATION_LOCAL)
            PrefStringSet(id, ProfileGetString(profile, s_prsaveSection, info.name, state.strings[id], 0),
                          false);
    }
}

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

void PrefInit () {
    PrefState & state = PrefStateGet();
    if (state.initialized)
        return;
    state.initialized = true;
    for (unsigned location = 0; location < PREF_LOCATION_COUNT; ++location) {
        ASSERT(location < sizeof(s_flushDelay) / sizeof(s_flushDelay[0]));
        ClearLocation(location);
    }
    for (unsigned id = 0; id < PREF_WINDOWS; ++id)
        PrefWindowSetDefault(id, false);
    PrefSetAccountDefaults();
    PrefSetCharacterDefaults();
    // The file is opened before the local defaults (which read nothing of
    // it): when it sets every device-derived default itself, those defaults
    // would be overwritten unseen, and asking the adapter for them binds
    // Direct3D and the system's diagnostics before the splash can show.
    HProfile profile = ParamGetFlag(PARAM_FLAG_PREFRESETLOCAL) ? nullptr : PrefLoadLocalFile();
    PrefSetLocalDefaults(!profile || !PrefFileSetsDeviceDefaults(profile));
    if (profile) {
        PrefReadLocalFile(profile);
        HandleClose(profile);
    }
}

void PrefResetRemote () {
    if (!PrefStateGet().initialized) {
        ErrorAssert("s_initialized", __FILE__, __LINE__);
        return;
    }
    for (unsigned location : { PREF_LOCATION_ACCT, PREF_LOCATION_CHAR }) {
        ClearLocation(location);
        EventTimerCancel(SaveProc, location);
    }
    PrefState & state = PrefStateGet();
    for (unsigned id = 0; id < PREF_WINDOWS; ++id)
        PrefWindowGetDefault(id, &state.windows[id]);
    PrefSetAccountDefaults();
    PrefSetCharacterDefaults();
}

void PrefSetAccountData (unsigned bytes, const void * data) {
    ASSERT(bytes || !data);
    PrefDataLoad(PREF_LOCATION_ACCT, bytes, data);
    FrameSetKeyRemap(KEYS, PrefStateGet().keys);
}

void PrefSetCharacterData (unsigned bytes, const void * data) {
    ASSERT(bytes || !data);
    if (PrefStateGet().windows[93].flags & PREF_WINDOW_VISIBLE) {
        PrefWindow window = PrefStateGet().windows[93];
        window.flags &= ~PREF_WINDOW_VISIBLE;
        PrefWindowSet(93, window, false);
    }
    PrefDataLoad(PREF_LOCATION_CHAR, bytes, data);
}

void PrefFlushLocal () {
    if (!PrefStateGet().initialized || !(s_dirtyFlags & (1u << PREF_LOCATION_LOCAL)) || EventContextIsPlayback())
        return;
    PrefWriteLocalFile();
    ++s_saveCount[PREF_LOCATION_LOCAL];
    ClearLocation(PREF_LOCATION_LOCAL);
    EventTimerCancel(SaveProc, PREF_LOCATION_LOCAL);
}
