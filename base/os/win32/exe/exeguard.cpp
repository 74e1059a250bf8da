// The guard is a filter in front of the process's top-level exception
// filter, not a vectored handler: a vectored handler sees every first-chance
// exception, also the faults that system code raises and handles itself
// (pointer probes, debug output), while the top-level filter sees only what
// nothing handled. No frame of the program handles faults (g++ has no
// __try), so for a fault inside a guarded call that is exactly what a
// structured handler around the call would see. A thread-local record names
// the innermost guard of the thread.
//
// The filter returns the crash handler's result itself instead of passing
// the exception on to the crash handler's own top-level filter: a second
// report on the same thread would wait forever for the first to finish.

#include "base/os/osguard.h"
#include "base/rtl/error.h"

#include <windows.h>
#include <cstdint>

namespace {

constexpr DWORD GUARD_CODE_BREAKPOINT = 0x80000003;
// What a deliberate break is reported as: the crash handler steps over
// every breakpoint, so it would write no report for one.
constexpr DWORD GUARD_CODE_DELIBERATE_BREAK = 0xC0000420;  // STATUS_ASSERTION_FAILURE

constexpr uint8_t OPCODE_BREAKPOINT = 0xCC;
constexpr uint8_t OPCODE_RETURN     = 0xC3;

struct GuardFrame {
    FOsGuardReport report;
    void *         reportParam;
    GuardFrame *   outer;
};

DWORD                        s_tlsGuard = TLS_OUT_OF_INDEXES;
LPTOP_LEVEL_EXCEPTION_FILTER s_nextFilter;
INIT_ONCE                    s_installOnce = INIT_ONCE_STATIC_INIT;

// A breakpoint followed by a return or by another breakpoint is a routine
// that exists to break (DebugBreak and padding between functions); any
// other breakpoint is a stray one in the middle of code.
bool IsDeliberateBreak (const void * address) {
    uint8_t bytes[2];
    SIZE_T  read = 0;
    if (!ReadProcessMemory(GetCurrentProcess(), address, bytes, sizeof(bytes), &read) || read != sizeof(bytes))
        return false;
    return bytes[0] == OPCODE_BREAKPOINT && (bytes[1] == OPCODE_RETURN || bytes[1] == OPCODE_BREAKPOINT);
}

LONG WINAPI GuardFilter (EXCEPTION_POINTERS * pointers) {
    GuardFrame * frame = s_tlsGuard == TLS_OUT_OF_INDEXES ? nullptr : (GuardFrame *) TlsGetValue(s_tlsGuard);
    if (!frame)
        return s_nextFilter ? s_nextFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;

    EXCEPTION_RECORD record = *pointers->ExceptionRecord;
    if (record.ExceptionCode == GUARD_CODE_BREAKPOINT) {
        if (!IsDeliberateBreak(record.ExceptionAddress)) {
#if defined(_WIN64)
            pointers->ContextRecord->Rip += 1;
#else
            pointers->ContextRecord->Eip += 1;
#endif
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        record.ExceptionCode = GUARD_CODE_DELIBERATE_BREAK;
    }

    if (frame->report)
        frame->report(frame->reportParam);
    EXCEPTION_POINTERS reported = { &record, pointers->ContextRecord };
    return ErrDumpHandleException(&reported);
}

BOOL CALLBACK Install (INIT_ONCE *, void *, void **) {
    s_tlsGuard = TlsAlloc();
    if (s_tlsGuard == TLS_OUT_OF_INDEXES)
        ErrorAssert("s_tlsGuard != TLS_OUT_OF_INDEXES", __FILE__, __LINE__);
    s_nextFilter = SetUnhandledExceptionFilter(GuardFilter);
    return TRUE;
}

} // namespace

unsigned OsGuardRun (FOsGuardProc proc, void * param, FOsGuardReport report, void * reportParam) {
    ASSERT(proc);
    InitOnceExecuteOnce(&s_installOnce, Install, nullptr, nullptr);
    GuardFrame frame = { report, reportParam, (GuardFrame *) TlsGetValue(s_tlsGuard) };
    TlsSetValue(s_tlsGuard, &frame);
    unsigned result = proc(param);
    TlsSetValue(s_tlsGuard, frame.outer);
    return result;
}
