#pragma once
// The program's spine. The main thread starts every service and creates the
// application event context, waits in ExeQuitWait while an I/O worker runs
// that context, and shuts down once the last context has ended. The create
// handler brings up the game's subsystems on the context's thread; its
// handlers follow the application's focus and take the subsystems down in
// order at EVENT_SHUTDOWN.

#include <cstdint>

struct EventRecord;

// The record the UI start-up reads, built by MainFillStartupInfo and carried
// behind the create event's header: unsigned 32-bit little-endian words and
// zero-terminated UTF-16 strings at fixed offsets.
constexpr unsigned STARTUP_INFO_BYTES = 1140;
enum : unsigned {
    STARTUP_OPTION_BITS        = 0,     // bit 0: option flag 15, bit 1: option flag 22
    STARTUP_SOUND_EAX          = 4,
    STARTUP_OPTIMIZE_STEREO    = 8,
    STARTUP_EMAIL              = 12,
    STARTUP_RESET_CHORD        = 524,   // 1 when Alt, Ctrl and Shift were held
    STARTUP_POST_PROCESS       = 528,
    STARTUP_SOUND_GLOBAL_FOCUS = 532,
    STARTUP_SOUND_HARDWARE_3D  = 536,
    STARTUP_PASSWORD           = 540,   // blanked in recordings, never logged
    STARTUP_CHARACTER          = 1052,
    STARTUP_REFLECTIONS        = 1092,
    STARTUP_SHADOW_QUALITY     = 1096,
    STARTUP_TERRAIN_QUALITY    = 1100,
    STARTUP_TEXTURE_LOD        = 1104,
    STARTUP_NO_LOD             = 1108,
    STARTUP_VOL_MASTER         = 1112,
    STARTUP_VOL_MUSIC          = 1116,
    STARTUP_VOL_BACKGROUND     = 1120,
    STARTUP_VOL_DIALOG         = 1124,
    STARTUP_VOL_EFFECT         = 1128,
    STARTUP_VOL_UI             = 1132,
    STARTUP_SOUND_QUALITY      = 1136,
};
constexpr unsigned STARTUP_EMAIL_CHARS     = 256;
constexpr unsigned STARTUP_PASSWORD_CHARS  = 256;
constexpr unsigned STARTUP_CHARACTER_CHARS = 20;

// main's whole run: timer period, start-up, the wait, shut-down. Returns 0.
int  MainRun ();
// Main thread. Every early end (the exit and diag options, a refused install
// check, a failed archive opening) requests the quit before returning.
void MainStart ();
void MainStop ();

// Main thread, before the context exists. True to go on with the start-up;
// false when the updater, the uninstaller or an installed copy took over.
bool MainCheckInstall (bool argument);
bool MainIsInstalled ();
// Main thread, after PrefInit.
void MainFillStartupInfo (uint8_t record[STARTUP_INFO_BYTES]);

// The application context's create handler.
void MainOnCreate (const EventRecord * record, const void * data);
// The application has the focus (sound plays, frames as fast as allowed) or
// not (sound as the preferences say, 60 frames a second).
void MainSetActive (bool active);
