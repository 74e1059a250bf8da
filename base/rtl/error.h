#pragma once
// Assertions: a broken invariant of the caller's contract ends the process
// with a crash report naming the expression, the source file and the line.
// Bad data from files or the network is never asserted on; it is a result.

// Never returns. A null file stands for the crash-report source itself.
[[noreturn]] void ErrorAssert (const char expression[], const char file[], int line);

// The expression is always evaluated, so an assertion may carry a side effect.
#define ASSERT(expr) ((expr) ? (void)0 : ErrorAssert(#expr, __FILE__, __LINE__))
#define ASSERT_SWITCH(var) ErrorAssert("No valid case for switch variable '" #var "'", __FILE__, __LINE__)
#define STATIC_ASSERT(expr) static_assert(expr, #expr)

// The minidump beside the crash log is on by default; test executables turn
// it off, since writing it takes seconds under emulation.
void ErrDumpEnableMiniDump (bool enable);
// The stack walk of the report's trace is on by default; the children of
// assertion tests turn it off, since under emulation it takes up to a second
// and those reports are read for their assertion.
void ErrDumpEnableTrace (bool enable);
// The crash dialog between the report and the end of the process, which
// offers to mail the report; on by default, off in test executables.
void ErrDumpEnableDialog (bool enable);
// The report also written to the error output; off by default. Test runners
// turn it on, so that one that fails on an assertion or a crash says why.
void ErrDumpEnableEcho (bool enable);

// Appends a titled section that every later crash report carries at its end.
void ErrDumpAddSection (const char title[], const char text[]);

// The log registers how the crash report reads its in-memory queue ("Error
// Logs"); the report calls emit for every queued line, oldest first.
using FErrDumpLogEmit = void (*)(unsigned severity, const wchar_t text[], void * param);
using FErrDumpLogSource = void (*)(FErrDumpLogEmit emit, void * param);
void ErrDumpSetLogSource (FErrDumpLogSource source);

// The crash handler: reports an exception and returns the filter result (the
// event layer's own filter calls it after adding its section).
struct _EXCEPTION_POINTERS;
long ErrDumpHandleException (struct _EXCEPTION_POINTERS * pointers);
