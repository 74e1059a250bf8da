// The deadlock report: every listed thread's registers, code, trace and
// stack, read while the threads stand still. The program goes on afterwards.

#include "base/os/errdump.h"
#include "base/os/win32/exe/errdump/edreport.h"

void ErrDumpDeadlock (const ErrDumpThread threads[], unsigned count) {
    ErrReport * report = ErrReportCreate();
    if (!report)
        return;
    ErrReportTitle(report, "Crash");
    ErrReportPrintf(report, "%s\r\n", "Check Deadlock");
    ErrReportProgram(report);
    ErrReportSystem(report);

    const DWORD self = GetCurrentThreadId();
    for (unsigned i = 0; i < count; ++i)
        if (GetThreadId((HANDLE) threads[i].handle) != self)
            SuspendThread((HANDLE) threads[i].handle);
    for (unsigned i = 0; i < count; ++i) {
        HANDLE thread = (HANDLE) threads[i].handle;
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_FULL;
        if (GetThreadId(thread) == self)
            RtlCaptureContext(&context);
        else if (!GetThreadContext(thread, &context))
            continue;
        ErrReportThread(report, threads[i].name, thread, context, true);
    }
    for (unsigned i = 0; i < count; ++i)
        if (GetThreadId((HANDLE) threads[i].handle) != self)
            ResumeThread((HANDLE) threads[i].handle);

    ErrReportAppendToLog(report);
    ErrReportDestroy(report);
}
