// The application context's create handler and its handlers, on the thread
// that steps the context.
//
// The create handler's order is the start-up's dependency order: downloads
// before anything reads the archive, the network client before the UI that
// logs in, sound settings before sound starts, the UI's root frame last so
// the splash stays until there is something to show.

#include "client/main/main_local.h"

#include "base/os/install.h"
#include "base/rtl/crc.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/rtl/random.h"
#include "base/rtl/time.h"
#include "client/const/consttext.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "client/present/cps.h"
#include "client/ui/ui.h"
#include "engine/agent/agent.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"
#include "engine/model/model.h"
#include "engine/sound/snd.h"
#include "engine/text/text.h"
#include "net/filecli/filecli.h"

namespace {

constexpr unsigned MAIN_TEXT_STRINGS       = 100298;
constexpr unsigned MAIN_TERRITORY_MAX      = 6;
constexpr uint32_t MAIN_FILE_SOUND_CATEGORIES = 175192;
constexpr uint32_t MAIN_FILE_SOUND_EAX        = 175191;
constexpr unsigned MAIN_INACTIVE_FPS       = 60;

// 0 until the first activation or focus event: frames are limited until then.
bool s_appActive;

void MainChooseSoundDevice () {
    if (ParamGetFlag(PARAM_FLAG_NOSOUND))
        SndSetDeviceType(SND_DEVICE_NULL);
    else if (ParamGetFlag(PARAM_FLAG_MUTE))
        SndSetDeviceType(SND_DEVICE_MUTE);
    else if (ParamGetFlag(PARAM_FLAG_DSOUND))
        SndSetDeviceType(SND_DEVICE_DSOUND);
    else if (ParamGetFlag(PARAM_FLAG_SNDASIO)) {
        SndSetVar(SND_VAR_OUTPUT_ASIO, 1);
        SndSetDeviceType(SND_DEVICE_KIT);
    }
    else if (ParamGetFlag(PARAM_FLAG_SNDWINMM)) {
        SndSetVar(SND_VAR_OUTPUT_WINMM, 1);
        SndSetDeviceType(SND_DEVICE_KIT);
    }
    else if (ParamGetFlag(PARAM_FLAG_SNDFASTBUF))
        SndSetVar(SND_VAR_FAST_BUFFERS, 1);
}

// The text system reads a bit for every string id below its count; the
// table may be shorter, and the strings it does not reach are not secured.
const uint32_t * MainSecurityBits () {
    static uint32_t s_bits[(MAIN_TEXT_STRINGS + 31) / 32];
    unsigned         words;
    const uint32_t * table = ConstTextGetStartupBits(&words);
    MemCopy(s_bits, table, (words < arrsize(s_bits) ? words : arrsize(s_bits)) * sizeof(uint32_t));
    return s_bits;
}

} // namespace

void MainSeedsFromFileTime (uint64_t t, uint32_t * a, uint32_t * b) {
    uint32_t lo    = (uint32_t) t;
    uint32_t hi    = (uint32_t) (t >> 32);
    uint32_t wordA = (uint32_t) (t >> 10) ^ ~lo;
    uint32_t wordB = ~hi ^ lo;
    uint8_t  bytes[4];
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) (wordA >> (8 * i));
    *a = Hash32Compute(bytes, sizeof(bytes));
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) (wordB >> (8 * i));
    *b = Hash32Compute(bytes, sizeof(bytes));
}

bool MainIsActive () {
    return s_appActive;
}

void MainOnCreate (const EventRecord *, const void * data) {
    const MainHooks & hooks = MainGetHooks();
    s_appActive             = false;
    EventHandlerRegister(EVENT_SHUTDOWN, MainOnShutdown, 0);
    EventHandlerRegister(EVENT_ACTIVATE, MainOnActivate, 0);
    EventHandlerRegister(EVENT_FOREGROUND, MainOnForeground, 0);
    EventHandlerRegister(EVENT_BACKGROUND, MainOnBackground, 0);
    EventHandlerRegister(EVENT_UPDATE, MainOnUpdate, 0);
    EventSetFrameRate(MAIN_INACTIVE_FPS);
    EventSetIdleRest(true);

    uint32_t seedA, seedB;
    MainSeedsFromFileTime(TimeGetFileTime(), &seedA, &seedB);
    RandomSeed(seedA, seedB);

    TextSetStringSecurity(MAIN_TEXT_STRINGS, MainSecurityBits());

    ModelSetKeepUnused(true);
    if (EventContextIsPlayback())
        ModelDisableImpostors(true);

    int territory = InstallRegGetTerritory();
    if (territory < 0 || territory > (int) MAIN_TERRITORY_MAX)
        InstallRegSetTerritory((int) PrefGetValue(PREF_VALUE_TERRITORY));

    bool updateOrRepair = ParamGetFlag(PARAM_FLAG_UPDATE) || ParamGetFlag(PARAM_FLAG_REPAIR);
    if (!hooks.downloadRunStartup(!MainIsInstalled(), ParamGetFlag(PARAM_FLAG_IMAGE), updateOrRepair, false,
                                  ParamGetFlag(PARAM_FLAG_FQDN))) {
        EventQuit();
        return;
    }
    CpsDataLoad();
    if (!hooks.gcApiInit(FileCliGetClientPort())) {
        EventQuit();
        return;
    }
    // The start-up record follows the create event's header.
    if (!hooks.uiInitialize(MainLogReaderSlot(), (const uint8_t *) data + sizeof(EventCreateData)))
        return;

    MainChooseSoundDevice();
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, MAIN_FILE_SOUND_CATEGORIES);
    SndLoadCategories(path);
    MakeArchiveFilePath(path, MAIN_FILE_SOUND_EAX);
    SndLoadEaxPresets(path);
    SndInitialize(0);

    hooks.uiCreateRoot();
    if (ParamGetFlag(PARAM_FLAG_LODFULL)) {
        ModelForceFullLod(true);
        ModelDisableImpostors(true);
    }
    hooks.downloadCloseSplash();
}

void MainSetActive (bool active) {
    if (s_appActive == active)
        return;
    s_appActive = active;
    SndSetAppActive(active);
    MainGetHooks().uiSetFrameRateLimit(active ? 0 : MAIN_INACTIVE_FPS);
}

// Activation follows the window only in full-screen mode; windowed, the
// focus events decide.
void MainOnActivate (const EventRecord *, const void * data) {
    if (!GrDeviceIsCreated() || GrDeviceGetMode(nullptr) != 0)
        return;
    uint32_t active;
    MemCopy(&active, data, sizeof(active));
    MainSetActive(active != 0);
}

void MainOnForeground (const EventRecord *, const void *) {
    MainSetActive(true);
}

void MainOnBackground (const EventRecord *, const void *) {
    MainSetActive(false);
}

void MainOnUpdate (const EventRecord *, const void *) {
    MainGetHooks().uiSetFrameRateLimit(s_appActive ? 0 : MAIN_INACTIVE_FPS);
}

void MainOnShutdown (const EventRecord *, const void *) {
    const MainHooks & hooks = MainGetHooks();
    hooks.prefFlushLocal();
    hooks.uiDestroy();
    AgentClearAll(true);
    hooks.gcApiShutdown();
    CpsDestroy();
    ModelShutdown();
    SndDestroy();
}
