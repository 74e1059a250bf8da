#pragma once
// Private to the program's entry: the handlers the create handler registers,
// the timer period of main, and the seams the tests use.

#include "client/main/main.h"

struct EventRecord;
struct LogQueueReader;

void MainOnActivate (const EventRecord * record, const void * data);
void MainOnForeground (const EventRecord * record, const void * data);
void MainOnBackground (const EventRecord * record, const void * data);
void MainOnUpdate (const EventRecord * record, const void * data);
void MainOnShutdown (const EventRecord * record, const void * data);
bool MainIsActive ();

// The finest period the system timer allows, or 0 when it could not be set.
unsigned MainTimerPeriodBegin ();
// Nothing for period 0.
void     MainTimerPeriodEnd (unsigned period);

// Main thread, once the archive is open: hands the settings profile's fixed
// host addresses to the name lookup and its server key block to the message
// layer.
void MainApplySettings ();

// The random seeds of a context created at the file time t.
void MainSeedsFromFileTime (uint64_t t, uint32_t * a, uint32_t * b);
// The installer's identifier of the program, a constant of ours.
extern const uint8_t MAIN_INSTALLER_ID[16];

// The neighbours' start-ups and stops and the system calls that the tests
// watch or make fail; each defaults to the real function.
struct MainHooks {
    bool (*downloadRunStartup) (bool installing, bool image, bool updateOrRepair, bool imageFlag, bool fqdn);
    bool (*gcApiInit) (unsigned port);
    void (*gcApiShutdown) ();
    void (*prefFlushLocal) ();
    bool (*uiInitialize) (LogQueueReader ** logReader, const void * startupInfo);
    void (*downloadCloseSplash) ();
    bool (*isKeyDown) (unsigned key);
    void (*installRegGetPath) (unsigned chars, wchar_t dest[]);
    void (*getExeFile) (wchar_t dest[], unsigned chars);
    bool (*checkAdmin) ();
    unsigned (*runUpdater) (const wchar_t installedPath[], bool withoutRun, bool cafe);
    void (*patchWriteAndRun) (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag);
    void (*uninstall) ();
    void (*downloadShutdown) ();
    // The multimedia timer's calls; 0 is success.
    unsigned (*timeBeginPeriod) (unsigned period);
    unsigned (*timeEndPeriod) (unsigned period);
    // The rest of the UI's calls, beside uiInitialize.
    void (*uiCreateRoot) ();
    void (*uiDestroy) ();
    void (*uiSetFrameRateLimit) (unsigned fps);
};
MainHooks & MainGetHooks ();
// The system's own timer calls, the hooks' defaults.
unsigned MainOsTimeBeginPeriod (unsigned period);
unsigned MainOsTimeEndPeriod (unsigned period);

void MainSetInstalled (bool installed);
// Main thread: the installer's texts and identifier.
void MainSetInstallStrings ();
// The log queue reader that start-up hands to the UI.
LogQueueReader ** MainLogReaderSlot ();
// Forgets the module's state (flags and log reader) between tests.
void MainResetState ();
