#pragma once
// The system's own threads. Every thread the system starts for itself is
// created here: it is named, kept in a process-wide list that the shut-down
// waits for, and shown with its registers and stack in deadlock reports.

struct ExeThread;
struct ExeThreadHandle;
using HThread = ExeThreadHandle *;

// Returns the thread's exit code.
using FThreadProc = unsigned (*)(ExeThread * thread);

// name keeps at most 15 characters.
HThread ThreadCreate (FThreadProc proc, void * param, const wchar_t name[]);
// Waits for the thread without time-out and closes the handle.
void    ThreadWaitClose (HThread thread);

// For the thread's own procedure.
void *          ThreadGetParam (const ExeThread * thread);
const wchar_t * ThreadGetName (const ExeThread * thread);

// The deadlock watchdog: bit 0 lets Ctrl+Alt+Shift+D+L write a deadlock
// report of every listed thread. Setting any bit starts the watchdog.
constexpr unsigned DEADLOCK_WATCHDOG_KEY_CHORD = 1;
void DeadlockWatchdogSetFlags (unsigned set, unsigned clear);
