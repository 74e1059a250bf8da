#pragma once
// Crash-report pieces that modules outside the crash reporter call.

struct ExeThreadHandle;

struct ErrDumpThread {
    const wchar_t *   name;
    ExeThreadHandle * handle;
};

// Appends a "Check Deadlock" report of the threads to the crash log: the
// registers, code, trace and stack of each. Every thread except the calling
// one is suspended while its context is read. No dialog, no dump; returns.
void ErrDumpDeadlock (const ErrDumpThread threads[], unsigned count);
