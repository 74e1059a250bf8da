// Assertions and unhandled exceptions end here: one crash report appended to
// the crash log, a minidump beside it, and the process ends without running
// exit-time clean-up (the state that failed cannot be trusted to tear down).

#include "base/os/win32/exe/errdump/eddialog.h"
#include "base/os/win32/exe/errdump/edreport.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD  EXCEPTION_CODE_BREAKPOINT     = 0x80000003;
constexpr DWORD  EXCEPTION_CODE_ACCESS         = 0xC0000005;
constexpr DWORD  EXCEPTION_CODE_STACK_OVERFLOW = 0xC00000FD;
// The threads' stacks and the modules, not the memory the stacks point to:
// that may hold what the player typed, a password among it.
constexpr DWORD  MINIDUMP_NORMAL               = 0;
constexpr SIZE_T FRESH_STACK_BYTES             = 64 * 1024;

const char ERRDUMP_SOURCE[] = "base/os/win32/exe/errdump/ederror.cpp";

volatile LONG s_reporting;
DWORD         s_reportingThread;
bool          s_miniDumpEnabled = true;
bool          s_echoEnabled;

struct MiniDumpExceptionInfo {
    DWORD                threadId;
    EXCEPTION_POINTERS * exceptionPointers;
    BOOL                 clientPointers;
};
using FMiniDumpWriteDump = BOOL (WINAPI *)(HANDLE, DWORD, HANDLE, DWORD, const MiniDumpExceptionInfo *,
                                           const void *, const void *);

// Only one thread reports; any other that fails meanwhile waits for the end.
// A failure inside the report itself ends the process at once.
void ClaimReport () {
    if (s_reportingThread == GetCurrentThreadId())
        TerminateProcess(GetCurrentProcess(), 1);
    if (InterlockedExchange(&s_reporting, 1))
        Sleep(INFINITE);
    s_reportingThread = GetCurrentThreadId();
}


void WriteMiniDump (EXCEPTION_POINTERS * pointers) {
    if (!s_miniDumpEnabled)
        return;
    HMODULE library = LoadLibraryW(L"dbghelp.dll");
    if (!library)
        return;
    auto writeDump = (FMiniDumpWriteDump) (void *) GetProcAddress(library, "MiniDumpWriteDump");
    if (writeDump) {
        wchar_t path[MAX_PATH];
        PathGetDataDir(path, MAX_PATH);
        size_t length = wcslen(path);
        if (length && path[length - 1] != L'\\' && path[length - 1] != L'/')
            wcsncat(path, L"\\", MAX_PATH - 1 - wcslen(path));
        wcsncat(path, L"Crash.dmp", MAX_PATH - 1 - wcslen(path));
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            MiniDumpExceptionInfo info = { GetCurrentThreadId(), pointers, FALSE };
            writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MINIDUMP_NORMAL,
                      pointers ? &info : nullptr, nullptr, nullptr);
            CloseHandle(file);
        }
    }
    FreeLibrary(library);
}

struct Failure {
    const char * label;
    const char * sourceFile;
    unsigned     line;
};

void Echo (const ErrReport * report) {
    if (!s_echoEnabled)
        return;
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), report->text, report->length, &written, nullptr);
}

void WriteOut (ErrReport * report, EXCEPTION_POINTERS * pointers, const Failure & failure) {
    ErrReportAppendToLog(report);
    Echo(report);
    OsWindowHideTopMostPopup();

    char exePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, exePath, MAX_PATH);
    exePath[length < MAX_PATH ? length : MAX_PATH - 1] = 0;
    const char * exeName = exePath;
    for (const char * ch = exePath; *ch; ++ch)
        if (*ch == '\\' || *ch == '/')
            exeName = ch + 1;
    // The dump first: the dialog ends the process when it closes.
    WriteMiniDump(pointers);
    MemSetProcessFailed();
    ErrDialogShow(exeName, failure.label, failure.sourceFile, failure.line, ERR_REPORT_TEXT_BYTES, report->text,
                  true);
}

void BuildReportBody (ErrReport * report, HANDLE thread, const CONTEXT & context, bool registerMemory) {
    ErrReportProgram(report);
    ErrReportSystem(report);
    ErrReportThread(report, L"", thread, context, registerMemory);
    ErrReportLogs(report);
    ErrReportSections(report);
}

struct ExceptionJob {
    EXCEPTION_POINTERS * pointers;
    HANDLE               thread;
};

void ReportException (EXCEPTION_POINTERS * pointers, HANDLE thread) {
    const EXCEPTION_RECORD & record = *pointers->ExceptionRecord;
    ErrReport * report = ErrReportCreate();
    if (!report)
        return;
    ErrReportTitle(report, "Crash");
    ErrReportPrintf(report, "%s: %08x %s\r\n", "Exception", (unsigned) record.ExceptionCode, "");
    if (record.ExceptionCode == EXCEPTION_CODE_ACCESS && record.NumberParameters >= 2) {
        ErrReportPrintf(report, "Memory at address %08llx could not be %s\r\n",
                        (unsigned long long) record.ExceptionInformation[1],
                        record.ExceptionInformation[0] == 1 ? "written" : "read");
    }
    bool overflow = record.ExceptionCode == EXCEPTION_CODE_STACK_OVERFLOW;
    BuildReportBody(report, thread, *pointers->ContextRecord, !overflow);
    WriteOut(report, pointers, { "Exception", "", 0 });
    ErrReportDestroy(report);
}

DWORD WINAPI ReportExceptionOnFreshStack (void * param) {
    ExceptionJob * job = (ExceptionJob *) param;
    ReportException(job->pointers, job->thread);
    return 0;
}

LONG WINAPI TopLevelFilter (EXCEPTION_POINTERS * pointers) {
    return ErrDumpHandleException(pointers);
}

struct CInstallFilter {
    CInstallFilter () { SetUnhandledExceptionFilter(TopLevelFilter); }
} s_installFilter;

} // namespace

void ErrDumpEnableMiniDump (bool enable) {
    s_miniDumpEnabled = enable;
}

void ErrDumpEnableEcho (bool enable) {
    s_echoEnabled = enable;
}

void ErrorAssert (const char expression[], const char file[], int line) {
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_FULL;
    RtlCaptureContext(&context);
    ClaimReport();

    if (ErrReport * report = ErrReportCreate()) {
        ErrReportTitle(report, "Crash");
        ErrReportPrintf(report, "%s: %s\r\n%s(%d)\r\n", "Assertion", expression, file ? file : ERRDUMP_SOURCE, line);
        BuildReportBody(report, GetCurrentThread(), context, true);
        WriteOut(report, nullptr, { "Assertion", file ? file : ERRDUMP_SOURCE, (unsigned) line });
        ErrReportDestroy(report);
    }
    MemSetProcessFailed();
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;)
        Sleep(INFINITE);
}

long ErrDumpHandleException (EXCEPTION_POINTERS * pointers) {
    EXCEPTION_RECORD & record = *pointers->ExceptionRecord;
    if (record.ExceptionCode == EXCEPTION_CODE_BREAKPOINT) {
#if defined(_WIN64)
        pointers->ContextRecord->Rip += 1;
#else
        pointers->ContextRecord->Eip += 1;
#endif
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    ClaimReport();
    HANDLE thread = GetCurrentThread();
    if (record.ExceptionCode == EXCEPTION_CODE_STACK_OVERFLOW) {
        // The failing stack has no room left for the report.
        HANDLE realThread = nullptr;
        DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &realThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
        ExceptionJob job = { pointers, realThread };
        HANDLE helper = CreateThread(nullptr, FRESH_STACK_BYTES, ReportExceptionOnFreshStack, &job, 0, nullptr);
        if (helper) {
            WaitForSingleObject(helper, INFINITE);
            CloseHandle(helper);
        }
        if (realThread)
            CloseHandle(realThread);
    } else {
        ReportException(pointers, thread);
    }
    MemSetProcessFailed();
    return EXCEPTION_EXECUTE_HANDLER;
}
