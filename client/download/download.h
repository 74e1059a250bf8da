#pragma once
// The download module's hold on the local archive: the archive beside the
// executable is opened at start-up as the process-wide default archive
// (repairing it with a progress window when needed, refusing a second copy
// of the program), and the data archive is installed from install discs.
// Everything here runs on the main thread during start-up, before any event
// context exists, except the reference and flushing calls.

#include <cstdint>

class ExeFileBase;

// Start-up's call. False when the program must stop: this process handed
// over to an updated executable, another copy runs, or the archive could not
// be opened. It always takes one archive reference, which
// DownloadArchiveRelease drops.
bool DownloadOpenArchive ();
// Takes a reference; with open set and no archive open yet, opens the
// archive (up to 10 attempts, then an error window). False when it failed.
bool DownloadArchiveOpen (bool open);
// Drops a reference; the last one flushes and closes the archive.
void DownloadArchiveRelease ();
void DownloadArchiveSetAutoFlush (bool flag);
ExeFileBase * DownloadGetArchiveInterface ();

// Copies the install discs named by the registry value "CD" into the local
// archive, asking for each disc in turn. True at once without the value;
// false when the user gave up.
bool DnArchiveInstallFromCd ();

//============================================================================
// Download manager: the game's front to the file client. Everything below
// runs on the thread of the application event context.
//============================================================================

enum : unsigned {
    DOWNLOAD_FLAG_CANCELABLE       = 0x1,      // kept, so that it can be cancelled or submitted again
    DOWNLOAD_FLAG_TRACK            = 0x2,      // releases the tracker's hold once submitted
    DOWNLOAD_FLAG_NO_DEPENDENCIES  = 0x4,
    DOWNLOAD_FLAG_LOW_PRIORITY     = 0x8,      // needs a cancelable flag
    DOWNLOAD_FLAG_HIGH_PRIORITY    = 0x10,     // wins over low priority
    DOWNLOAD_FLAG_ALL_FILES        = 0x20,     // every file of the dependency table
    DOWNLOAD_FLAG_CANCELABLE_EXTRA = 0x10000,  // kept with the manifests
};

constexpr unsigned DOWNLOAD_SEQUENCE_REFUSED = 0xFFFFFFFF;
constexpr unsigned DOWNLOAD_PROGRESS_FULL    = 4096;

// Phases of DownloadGetProgress.
enum : unsigned {
    DOWNLOAD_PHASE_CONNECTING  = 0,
    DOWNLOAD_PHASE_DOWNLOADING = 2,
    DOWNLOAD_PHASE_EXPANDING   = 3,
    DOWNLOAD_PHASE_DONE        = 4,
    DOWNLOAD_PHASE_FAILED      = 5,
};

// Nothing for count 0 or while disabled. In a batch mode the ids join the
// pending batch; otherwise they are submitted and kept as the flags say.
void     DownloadRequest (unsigned count, const uint32_t baseIds[], unsigned flags);
void     DownloadSubmitBatch ();
// The file-client sequence, or DOWNLOAD_SEQUENCE_REFUSED while suspended.
unsigned DownloadSubmit (unsigned count, const uint32_t baseIds[], unsigned flags);
void     DownloadCancelAll ();
// Suspending cancels the unfinished kept requests; resuming submits them again.
void     DownloadSetSuspended (bool suspended);
bool     DownloadIsSuspended ();
void     DownloadSetEnabled (bool enabled);
bool     DownloadIsEnabled ();
void     DownloadRequestManifests ();
void     DownloadRequestCoreManifest ();
// 0 and 3: writer priority 1; 1 and 2: priority 2, maps held back; 4: as 1
// and 2 with the interactive window.
void     DownloadSetMode (unsigned mode);

using FDownloadCompletion = void (*) ();
// Runs at once while nothing is outstanding; else when the last file is
// received (afterStorage false) or stored (true). Newest first.
void DownloadRegisterCompletion (FDownloadCompletion proc, bool afterStorage);
void DownloadUnregisterCompletion (FDownloadCompletion proc);
bool DownloadIsActive ();
// A file that an outstanding request needs proved bad on every attempt: the
// request never finishes, its caller gives up on it.
bool DownloadHasFailed ();

void DownloadPoll ();
void DownloadPollArchive ();
// Bytes received since the tracking started.
void DownloadUpdateProgress (unsigned * bytes);
// change: a word that differs whenever the display would; percent 0-100;
// remaining: files still to store, or -1 when unknown.
void DownloadGetProgress (unsigned * change, unsigned * percent, unsigned * phase, unsigned * bytes,
                          unsigned * bytesPerSecond, int * remaining);
// hold: the value stands still until a request with DOWNLOAD_FLAG_TRACK.
void DownloadSetTrack (bool hold, bool loadingScreen);
void DownloadReleaseArchive ();
bool DownloadIsLoadingScreenActive ();
void DownloadShutdown ();

//============================================================================
// Start-up
//============================================================================
// From the application's create handler. False when the program must end:
// a newer executable was started, the user closed the splash, the update or
// install failed, or an image download finished.
bool DownloadRunStartup (bool installing, bool image, bool updateOrRepair, bool imageFlag, bool fqdn);
void DownloadCloseSplash ();

enum : unsigned {
    DOWNLOAD_UPDATER_RUN       = 0,
    DOWNLOAD_UPDATER_REINSTALL = 1,
    DOWNLOAD_UPDATER_UNINSTALL = 2,
    DOWNLOAD_UPDATER_CLOSED    = 3,
};
// The updater chooser, until a choice is made or the window goes away.
unsigned DownloadRunUpdater (const wchar_t installedPath[], bool withoutRun, bool cafe);
