#pragma once
// A guard around one piece of work, such as an event context's step: a stray
// breakpoint instruction inside it is stepped over, and any other fault gets
// the owner's report (crash-report sections) before the crash handler writes
// the crash report and the process ends.

using FOsGuardProc   = unsigned (*)(void * param);
// Runs on the faulting thread inside the exception filter: it should do no
// more than add crash-report sections.
using FOsGuardReport = void (*)(void * param);

// Returns proc's result. Guards nest; the innermost reports.
unsigned OsGuardRun (FOsGuardProc proc, void * param, FOsGuardReport report, void * reportParam);
