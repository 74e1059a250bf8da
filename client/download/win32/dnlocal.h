#pragma once
// Inside the download module: the operations that opening the archive and
// installing from discs call on the system, replaceable so that tests can
// wrap them (count, delay, inject a fault) and watch the dialogs wait.

#include "client/download/win32/dndlg.h"

// What a dialog is waiting for when DnHooks::waiting runs.
enum : unsigned {
    DN_WAIT_ERROR = 0,  // the error window's OK
    DN_WAIT_DISC  = 1,  // the disc prompt (value: the disc asked for)
};

struct DnHooks {
    int  (*patchStartup) ();                          // OsPatchStartup
    bool (*singleInstance) (const wchar_t title[], bool * timedOut);  // SingleInstanceCheck
    bool (*checkAdmin) ();                            // InstallCheckAdmin
    void (*sleep) (unsigned ms);                      // between opening attempts
    // Called once a dialog shows what it waits for, before its message loop.
    void (*waiting) (DnDialog * dialog, unsigned what, unsigned value);
    const wchar_t * archivePath;                      // null: Qv.dat beside the executable
};

// The hooks in use; every member starts as the real operation.
DnHooks & DnGetHooks ();

// The dialog kinds of the archive code.
class DnArchiveWindow : public DnDialog {
public:
    using DnDialog::DnDialog;
    void Button (unsigned id) override;
    void DeviceArrival () override;
    bool m_ok = false;  // OK was pressed or a device arrived
};

// Processes window messages, sleeping 10 ms when none waits, until the
// window's m_ok is set (true) or the message loop ends (false).
bool DnRunUntilOk (DnArchiveWindow * window);
// The repair window while a repair runs, else null.
DnDialog * DnGetRepairWindow ();
// The archive path: beside the executable unless a test set one.
void DnArchivePath (wchar_t path[], unsigned chars);
