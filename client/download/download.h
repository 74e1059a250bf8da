#pragma once
// The download module's hold on the local archive: the archive beside the
// executable is opened at start-up as the process-wide default archive
// (repairing it with a progress window when needed, refusing a second copy
// of the program), and the data archive is installed from install discs.
// Everything here runs on the main thread during start-up, before any event
// context exists, except the reference and flushing calls.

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
