#pragma once
// Inside the download module: the operations that opening the archive and
// installing from discs call on the system, replaceable so that tests can
// wrap them (count, delay, inject a fault) and watch the dialogs wait.

#include "base/rtl/file.h"
#include "client/download/win32/dndlg.h"

// What a dialog is waiting for when DnHooks::waiting runs.
enum : unsigned {
    DN_WAIT_ERROR = 0,  // the error window's OK
    DN_WAIT_DISC  = 1,  // the disc prompt (value: the disc asked for)
    DN_WAIT_UPDATER = 2,  // the updater chooser's choice
    DN_WAIT_INSTALL_FOLDER = 3,  // the install splash's folder choice
};

struct DnHooks {
    int  (*patchStartup) ();                          // OsPatchStartup
    bool (*singleInstance) (const wchar_t title[], bool * timedOut);  // SingleInstanceCheck
    bool (*checkAdmin) ();                            // InstallCheckAdmin
    void (*sleep) (unsigned ms);                      // between opening attempts
    // Called once a dialog shows what it waits for, before its message loop.
    void (*waiting) (DnDialog * dialog, unsigned what, unsigned value);
    const wchar_t * archivePath;                      // null: Qv.dat beside the executable
    // TimeGetOsMs: the tracker's and the splash's clock. Not the context's,
    // which stands still while the splash runs in the create handler.
    unsigned (*now) ();
    const wchar_t * installFolder;                    // null: InstallGetDefaultFolder
    void (*patchWriteAndRun) (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag);
    bool (*patchApply) (const void * data, unsigned bytes, const wchar_t target[], bool imageFlag);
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
// The open archive, or null.
HArchive DnGetArchive ();
// The archive path: beside the executable unless a test set one.
void DnArchivePath (wchar_t path[], unsigned chars);
