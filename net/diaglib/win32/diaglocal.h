#pragma once
// Private to the diagnostic tool: the report, the shared events and the
// pieces of the tests.

#include "base/os/exeaddr.h"
#include "base/os/oslock.h"
#include "base/rtl/array.h"

#include <windows.h>

// The report text, always terminated; the lock guards every append.
struct DiagReport {
    CCritSect    lock;
    TArray<char> text;
};

struct DiagShared {
    volatile LONG canceled;
    HANDLE        cancelEvent;  // manual reset
    HANDLE        testEvent;    // auto reset
    DiagReport    report;
};
extern DiagShared g_diag;

void DiagPrintf (DiagReport * report, const char format[], ...);
void DiagAppend (DiagReport * report, const char data[], unsigned bytes);
// The text of a report without its terminator.
unsigned DiagLength (const DiagReport * report);

// Waits for the test event or the cancel event; true when the test event came.
bool DiagWaitTest (unsigned ms);
// After a wait that timed out: waits for the test event in one-second steps,
// calling retry before each.
void DiagWaitTestDone (void (*retry) (void * param), void * param);

// The command setting as a full command line: the program's full path in the
// system folder, quoted, then the arguments; false for a bad setting.
bool DiagCommandLine (unsigned command, wchar_t dest[], unsigned chars);
const wchar_t * DiagHost (unsigned host);
void DiagConnectPorts (unsigned ports[2]);

// Runs the command line, appending "*--> line <--*", its output and how it
// ended to report; cancelEvent (may be null) ends it early.
void DiagExec (DiagReport * report, const wchar_t commandLine[], HANDLE cancelEvent);
// The same on a thread named "Exec"; null when the thread did not start.
struct ExeThreadHandle;
ExeThreadHandle * DiagExecThreaded (DiagReport * report, const wchar_t commandLine[], HANDLE cancelEvent);

// The six tests, each writing into g_diag.report.
void DiagTestAdapters ();
void DiagTestConnections ();
void DiagTestWeb ();
void DiagTestConnect ();
void DiagTestTrace ();
void DiagTestDirectX ();
