#pragma once
// Replacing files that may be in use, above all the running executable. The
// updater writes a new image beside the executable under a temporary name
// and starts it; at start-up that copy waits for the old process to end,
// overwrites the executable and starts it, and the executable removes the
// leftovers. The processes taking part take turns through a mutex that every
// process of the desktop shares. Only what the caller hands over is written
// and started: checking it is the caller's work.

// Writes data over the file at path, clearing its read-only attribute. A
// file that cannot be opened is first moved aside (extensions ".000" to
// ".099"); a sharing violation after that is retried for waitMs in 50 ms
// steps. The file is cut at the end of the data and the current user gets
// full access to it. False when it could not be opened or written.
bool OsPatch (const wchar_t path[], const void * data, unsigned bytes, unsigned waitMs);

// Writes the image beside target (or the running executable when target is
// null or names no file) under extension ".tmp", else ".000" to ".999", and
// starts it with this process's arguments ("-image" added with imageFlag).
// The mutex stays taken: the caller ends the process next. A file that
// cannot be written or started is a fatal error.
void OsPatchWriteAndRun (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag);

// Called first at start-up. 0 when this process is a temporary copy that has
// just overwritten and started the executable: start-up must end and the
// process exit. Otherwise 1, after the executable removed the leftovers of
// an update.
int OsPatchStartup ();

// Starts exe with this process's arguments, less any "password" option, and
// " -image" with imageFlag.
bool OsPatchLaunch (const wchar_t exe[], bool imageFlag);

// Takes the self-update mutex, waiting for the process that holds it to end.
void OsPatchLock ();
