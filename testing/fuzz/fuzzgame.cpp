// What the game modules' target puts in place of the Windows layers around
// them: the download manager takes requests and fetches nothing, the file
// system holds no files, the process has no window and the graphics core no
// device. Test code only.

#include "base/os/exetimer.h"
#include "base/os/osansi.h"
#include "base/os/osguard.h"
#include "base/os/osinput.h"
#include "base/os/ospath.h"
#include "base/os/ostime.h"
#include "base/rtl/array.h"
#include "base/rtl/time.h"
#include "client/download/download.h"
#include "client/net/cli/gcportal.h"
#include "engine/gr/grddi.h"
#include "engine/gr/img/imgfile.h"

// ---------------------------------------------------------------------------
// Download manager: nothing is ever fetched, so no completion ever runs.
// ---------------------------------------------------------------------------

void DownloadRequest (unsigned, const uint32_t[], unsigned) {}

void DownloadRegisterCompletion (FDownloadCompletion, bool) {}

void DownloadUnregisterCompletion (FDownloadCompletion) {}

void DownloadCancelAll () {}

void DownloadSetSuspended (bool) {}

bool DownloadIsLoadingScreenActive () {
    return false;
}

// ---------------------------------------------------------------------------
// File system: empty.
// ---------------------------------------------------------------------------

bool OsFileExists (const wchar_t[]) {
    return false;
}

unsigned OsGetFileAttributes (const wchar_t[]) {
    return OS_INVALID_FILE_ATTRIBUTES;
}

unsigned PathCreateDirectory (const wchar_t[], unsigned) {
    return PATH_CREATE_FAILED;
}

void PathFindFiles (TArray<PathFindEntry> * entries, const wchar_t[], unsigned) {
    entries->SetCount(0);
}

// ---------------------------------------------------------------------------
// The process: no idle work runs, guarded code runs unguarded, the clock is
// the stand-in's, the window has no input and the login portal's library is
// never loaded.
// ---------------------------------------------------------------------------

void ExeIdleProcAdd (FExeIdleProc) {}

void ExeIdleProcRemove (FExeIdleProc) {}

unsigned OsGuardRun (FOsGuardProc proc, void * param, FOsGuardReport, void *) {
    return proc(param);
}

uint64_t TimePerfCounter () {
    return (uint64_t) TimeGetOsMs() * (TIME_TICKS_PER_SECOND / 1000);
}

unsigned TimePerfToUs (uint64_t ticks) {
    return (unsigned) (ticks * 1000000 / TIME_TICKS_PER_SECOND);
}

// No processor time passes, so the scheduler never rests a context.
uint64_t TimeProcessUs () {
    return 0;
}

bool InputPumpMessage (bool * quit) {
    *quit = false;
    return false;
}

bool InputGetNext (OsMsg *) {
    return false;
}

bool InputIsKeyDown (unsigned) {
    return false;
}

bool InputIsCapsLockOn (unsigned) {
    return false;
}

bool InputCursorHide () {
    return false;
}

void InputCursorRestore () {}

unsigned InputKeyToChar (unsigned) {
    return 0;
}

bool GcApiPortalLoad (const wchar_t[], bool * needsElevation) {
    *needsElevation = false;
    return false;
}

void GcApiPortalUnload () {}

const GcPortalFunctions * GcPortalGet () {
    return nullptr;
}

const wchar_t * GcPortalLanguageTag (unsigned) {
    return L"";
}

// ---------------------------------------------------------------------------
// Graphics: no device. The core queues its packets and nothing executes them.
// ---------------------------------------------------------------------------

unsigned DdiEntry (unsigned, unsigned, const void *) {
    return 0;
}

bool JpegSave (ImgLevelChain, const uint32_t *, int, Coord2u, unsigned, TArray<uint8_t> *) {
    return false;
}
