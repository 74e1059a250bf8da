#pragma once
// Timers and idle procedures. Timer procedures run one at a time on the
// "ExeTimer" thread in order of due time, each with its own property context
// current; idle procedures are the program's run loop and run on whichever
// I/O worker holds the idle role, always with no context current on entry.
// Neither may touch game state of another thread except by posting.

struct ExeTimer;
struct PropContext;

// Returns the next delay in milliseconds, or EXE_TIMER_STOP.
using FExeTimerProc = int (*)(void * param);
constexpr int EXE_TIMER_STOP = -1;

// ExeTimerSetDelay flags.
constexpr unsigned EXE_TIMER_ONLY_SOONER = 1;  // never postpone an armed timer
// ExeTimerDelete flags.
constexpr unsigned EXE_TIMER_WAIT = 1;  // return only when the procedure is not running

// Due after delay ms; a delay of EXE_TIMER_STOP leaves the timer disarmed.
void ExeTimerCreate (ExeTimer ** timer, FExeTimerProc proc, int delay, void * param, PropContext * context);
// EXE_TIMER_STOP disarms (unless EXE_TIMER_ONLY_SOONER is given). Any other
// negative delay, here or returned by the procedure, is logged once per timer
// and becomes 120000 ms.
void ExeTimerSetDelay (ExeTimer * timer, int delay, unsigned flags);
// The timer thread frees the timer later; never call it twice. A timer
// procedure may delete its own timer, without EXE_TIMER_WAIT. The wait
// compares procedures: another running timer with the same one also holds
// the caller.
void ExeTimerDelete (ExeTimer * timer, unsigned flags);

// now is the worker's high-resolution clock, worker 1 or 2. Returns the
// milliseconds after which it wants to run again (0 at once, 0xFFFFFFFF no wish).
using FExeIdleProc = unsigned (*)(unsigned now, unsigned worker);
constexpr unsigned EXE_IDLE_NO_WISH = 0xFFFFFFFF;
// The first addition starts the I/O workers.
void ExeIdleProcAdd (FExeIdleProc proc);
// Order of the remaining procedures is not kept.
void ExeIdleProcRemove (FExeIdleProc proc);
