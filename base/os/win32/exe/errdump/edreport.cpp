#include "base/os/win32/exe/errdump/edreport.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <winsock.h>
#include <cpuid.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr unsigned RAW_TEXT_LIMIT   = 0x7FFFF;
constexpr unsigned STACK_DUMP_BYTES = 1024;

// Sections that modules contribute; every report carries them at its end.
char *   s_sections;
unsigned s_sectionsBytes;
unsigned s_sectionsAlloc;
SRWLOCK  s_sectionsLock = SRWLOCK_INIT;

FErrDumpLogSource s_logSource;
bool              s_traceEnabled = true;

bool IsReadable (const void * address, size_t bytes) {
    const char * start = (const char *) address;
    const char * end = start + bytes;
    if (end < start)
        return false;
    while (start < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(start, &info, sizeof(info)) || info.State != MEM_COMMIT)
            return false;
        DWORD access = info.Protect & 0xFF;
        if ((info.Protect & PAGE_GUARD) || access == PAGE_NOACCESS || access == PAGE_EXECUTE)
            return false;
        start = (const char *) info.BaseAddress + info.RegionSize;
    }
    return true;
}

void PrintRawText (ErrReport * report, const unsigned char bytes[], unsigned count) {
    for (unsigned i = 0; i < count && report->length < RAW_TEXT_LIMIT; ++i)
        report->text[report->length++] = (bytes[i] >= 32 && bytes[i] <= 126) ? (char) bytes[i] : '.';
    report->text[report->length] = 0;
}

void PrintRegisterMemory (ErrReport * report, const char name[], ULONG_PTR value) {
    static const int s_offsets[] = { -32, -16, 0, 16, 32, 48 };
    ULONG_PTR base = value & ~(ULONG_PTR) 3;
    for (int offset : s_offsets) {
        const unsigned * row = (const unsigned *) (base + offset);
        if (!IsReadable(row, 16))
            continue;
        ErrReportPrintf(report, "%s%+ 3d %p  %08x %08x %08x %08x ", name, offset, row, row[0], row[1], row[2], row[3]);
        ErrReportPrintf(report, "\r\n");
    }
}

void PrintRegisters (ErrReport * report, const CONTEXT & c, bool registerMemory) {
#if defined(_WIN64)
    ErrReportPrintf(report,
        "rax=%016llx rbx=%016llx rcx=%016llx rdx=%016llx rsi=%016llx rdi=%016llx\r\n"
        "r8=%016llx r9=%016llx r10=%016llx r11=%016llx r12=%016llx r13=%016llx r14=%016llx r15=%016llx\r\n"
        "rip=%016llx rsp=%016llx rbp=%016llx\r\n"
        "cs=%04lx ss=%04lx ds=%04lx es=%04lx fs=%04lx gs=%04lx efl=%08lx\r\n\r\n",
        c.Rax, c.Rbx, c.Rcx, c.Rdx, c.Rsi, c.Rdi, c.R8, c.R9, c.R10, c.R11, c.R12, c.R13, c.R14, c.R15,
        c.Rip, c.Rsp, c.Rbp, (unsigned long) c.SegCs, (unsigned long) c.SegSs, (unsigned long) c.SegDs,
        (unsigned long) c.SegEs, (unsigned long) c.SegFs, (unsigned long) c.SegGs, (unsigned long) c.EFlags);
    if (registerMemory) {
        PrintRegisterMemory(report, "rax", c.Rax);
        PrintRegisterMemory(report, "rbx", c.Rbx);
        PrintRegisterMemory(report, "rcx", c.Rcx);
        PrintRegisterMemory(report, "rdx", c.Rdx);
        PrintRegisterMemory(report, "rsi", c.Rsi);
        PrintRegisterMemory(report, "rdi", c.Rdi);
    }
#else
    ErrReportPrintf(report,
        "eax=%08lx ebx=%08lx ecx=%08lx edx=%08lx esi=%08lx edi=%08lx\r\n"
        "eip=%08lx esp=%08lx ebp=%08lx\r\n"
        "cs=%04lx ss=%04lx ds=%04lx es=%04lx fs=%04lx gs=%04lx efl=%08lx\r\n\r\n",
        c.Eax, c.Ebx, c.Ecx, c.Edx, c.Esi, c.Edi, c.Eip, c.Esp, c.Ebp,
        c.SegCs, c.SegSs, c.SegDs, c.SegEs, c.SegFs, c.SegGs, c.EFlags);
    if (registerMemory) {
        PrintRegisterMemory(report, "eax", c.Eax);
        PrintRegisterMemory(report, "ebx", c.Ebx);
        PrintRegisterMemory(report, "ecx", c.Ecx);
        PrintRegisterMemory(report, "edx", c.Edx);
        PrintRegisterMemory(report, "esi", c.Esi);
        PrintRegisterMemory(report, "edi", c.Edi);
    }
#endif
    ErrReportPrintf(report, "\r\n");
}

void PrintCode (ErrReport * report, ULONG_PTR ip) {
    ErrReportTitle(report, "Code");
    const unsigned char * start = (const unsigned char *) (ip - 32);
    for (int row = 0; row < 6; ++row) {
        const unsigned char * b = start + row * 16;
        if (!IsReadable(b, 16))
            continue;
        ErrReportPrintf(report, "%p  ", b);
        for (int group = 0; group < 4; ++group)
            ErrReportPrintf(report, "%02x%02x%02x%02x ", b[group * 4], b[group * 4 + 1], b[group * 4 + 2], b[group * 4 + 3]);
        PrintRawText(report, b, 16);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");
}

// The stack walk comes from the image-help library, loaded only for the report.
using FSymInitialize = BOOL (WINAPI *)(HANDLE, PCSTR, BOOL);
using FSymCleanup = BOOL (WINAPI *)(HANDLE);
using FStackWalk64 = BOOL (WINAPI *)(DWORD, HANDLE, HANDLE, void *, void *, void *, void *, void *, void *);

struct Address64 { DWORD64 offset; WORD segment; int mode; };
struct KdHelp64 { DWORD64 thread; DWORD callbackStack, callbackBackingStore, nextCallback, framePointer;
                  DWORD64 kiCallUserMode, keUserCallbackDispatcher, systemRangeStart, kiUserExceptionDispatcher,
                  stackBase, stackLimit, reserved[5]; };
struct StackFrame64 { Address64 pc, ret, frame, stack, bstore; void * funcTableEntry;
                      DWORD64 params[4]; BOOL farFrame, virtualFrame; DWORD64 reserved[3]; KdHelp64 kdHelp; };

void PrintTrace (ErrReport * report, HANDLE thread, const CONTEXT & context) {
    ErrReportTitle(report, "Trace");
    if (!s_traceEnabled) {
        ErrReportPrintf(report, "\r\n");
        return;
    }
    HMODULE library = LoadLibraryW(L"imagehlp.dll");
    auto symInitialize = library ? (FSymInitialize) (void *) GetProcAddress(library, "SymInitialize") : nullptr;
    auto symCleanup    = library ? (FSymCleanup) (void *) GetProcAddress(library, "SymCleanup") : nullptr;
    auto stackWalk     = library ? (FStackWalk64) (void *) GetProcAddress(library, "StackWalk64") : nullptr;
    void * tableAccess = library ? (void *) GetProcAddress(library, "SymFunctionTableAccess64") : nullptr;
    void * moduleBase  = library ? (void *) GetProcAddress(library, "SymGetModuleBase64") : nullptr;
    if (symInitialize && symCleanup && stackWalk && tableAccess && moduleBase) {
        char exeDir[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, exeDir, MAX_PATH);
        if (char * slash = strrchr(exeDir, '\\'))
            *slash = 0;
        HANDLE process = GetCurrentProcess();
        symInitialize(process, exeDir, FALSE);
        CONTEXT walkContext = context;
        StackFrame64 frame = {};
#if defined(_WIN64)
        const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
        frame.pc.offset = context.Rip;
        frame.frame.offset = context.Rbp;
        frame.stack.offset = context.Rsp;
#else
        const DWORD machine = IMAGE_FILE_MACHINE_I386;
        frame.pc.offset = context.Eip;
        frame.frame.offset = context.Ebp;
        frame.stack.offset = context.Esp;
#endif
        frame.pc.mode = frame.frame.mode = frame.stack.mode = 3;  // flat addressing
        for (int i = 0; i < 100; ++i) {
            if (!stackWalk(machine, process, thread, &frame, &walkContext, nullptr, tableAccess, moduleBase, nullptr))
                break;
            ErrReportPrintf(report, "Pc:%08llx Fr:%08llx Rt:%08llx Arg:%08llx %08llx %08llx %08llx \r\n",
                            frame.pc.offset, frame.frame.offset, frame.ret.offset,
                            frame.params[0], frame.params[1], frame.params[2], frame.params[3]);
        }
        symCleanup(process);
    }
    if (library)
        FreeLibrary(library);
    ErrReportPrintf(report, "\r\n");
}

void PrintStack (ErrReport * report, ULONG_PTR sp) {
    ErrReportTitle(report, "Stack");
    for (unsigned offset = 0; offset < STACK_DUMP_BYTES; offset += 16) {
        const unsigned * row = (const unsigned *) (sp + offset);
        if (!IsReadable(row, 16))
            break;
        ErrReportPrintf(report, "%p  %08x %08x %08x %08x ", row, row[0], row[1], row[2], row[3]);
        PrintRawText(report, (const unsigned char *) row, 16);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");
}

// A message equal to one of the last four printed is left out.
struct LogRing {
    ErrReport * report;
    wchar_t     recent[4][1024];
    unsigned    next;
};

void EmitLogLine (unsigned severity, const wchar_t text[], void * param) {
    LogRing * ring = (LogRing *) param;
    for (const wchar_t * recent : ring->recent)
        if (!wcscmp(recent, text))
            return;
    ErrReportPrintf(ring->report, "(%u) %ls\r\n", severity, text);
    wcsncpy(ring->recent[ring->next], text, 1023);
    ring->recent[ring->next][1023] = 0;
    ring->next = (ring->next + 1) % 4;
}

// The report uses CR LF line ends only: a bare line feed becomes a space.
void NormalizeLineEnds (ErrReport * report, unsigned start, unsigned end) {
    for (unsigned i = start; i < end; ++i)
        if (report->text[i] == '\n' && (i == 0 || report->text[i - 1] != '\r'))
            report->text[i] = ' ';
    report->length = end;
    report->text[end] = 0;
}

} // namespace

ErrReport * ErrReportCreate () {
    ErrReport * report = (ErrReport *) VirtualAlloc(nullptr, sizeof(ErrReport), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!report)
        return nullptr;
    PathGetDataDir(report->logPath, MAX_PATH);
    size_t dirLength = wcslen(report->logPath);
    if (dirLength && report->logPath[dirLength - 1] != L'\\' && report->logPath[dirLength - 1] != L'/')
        wcsncat(report->logPath, L"\\", MAX_PATH - 1 - wcslen(report->logPath));
    wcsncat(report->logPath, L"Kellomar.log", MAX_PATH - 1 - wcslen(report->logPath));
    return report;
}

void ErrReportDestroy (ErrReport * report) {
    VirtualFree(report, 0, MEM_RELEASE);
}

void ErrReportPrintf (ErrReport * report, const char format[], ...) {
    unsigned start = report->length;
    unsigned space = ERR_REPORT_TEXT_BYTES - start;
    if (space <= 1)
        return;
    va_list args;
    va_start(args, format);
    int written = vsnprintf(report->text + start, space, format, args);
    va_end(args);
    if (written < 0)
        return;
    unsigned end = start + ((unsigned) written < space ? (unsigned) written : space - 1);
    NormalizeLineEnds(report, start, end);
}

void ErrReportTitle (ErrReport * report, const char title[]) {
    ErrReportPrintf(report, "*--> %s <--*\r\n", title);
}

void ErrReportProgram (ErrReport * report) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    ErrReportPrintf(report, "App: %s\r\nBaseAddr: %p\r\nProgramId: %u\r\nBuild: %u\r\nWhen: %d/%d/%d %02d:%02d:%02d\r\nFlags: %#x\r\n\r\n",
                    "Qv.exe", (void *) GetModuleHandleW(nullptr), 1u, 37276u,
                    now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute, now.wSecond,
                    AppGetFlags() ? 1u : 0u);
}

void ErrReportSystem (ErrReport * report) {
    ErrReportTitle(report, "System");

    char name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD nameChars = sizeof(name);
    if (!GetComputerNameA(name, &nameChars))
        strcpy(name, "*unknown*");

    char addresses[257] = {};
    WSADATA wsa;
    if (!WSAStartup(MAKEWORD(1, 1), &wsa)) {
        char host[256];
        if (!gethostname(host, sizeof(host))) {
            if (const hostent * entry = gethostbyname(host)) {
                for (int i = 0; entry->h_addr_list[i]; ++i) {
                    const unsigned char * a = (const unsigned char *) entry->h_addr_list[i];
                    char dotted[20];
                    snprintf(dotted, sizeof(dotted), "%s%u.%u.%u.%u", i ? " " : "", a[0], a[1], a[2], a[3]);
                    if (strlen(addresses) + strlen(dotted) > 256)
                        break;
                    strcat(addresses, dotted);
                }
            }
        }
        WSACleanup();
    }

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    unsigned regs[4] = {};
    char vendor[12];
    __cpuid(0, regs[0], regs[1], regs[2], regs[3]);
    memcpy(vendor, &regs[1], 4);
    memcpy(vendor + 4, &regs[3], 4);
    memcpy(vendor + 8, &regs[2], 4);
    __cpuid(1, regs[0], regs[1], regs[2], regs[3]);
    unsigned signature = regs[0];

    RTL_OSVERSIONINFOW version = { sizeof(version) };
    using FRtlGetVersion = LONG (WINAPI *)(RTL_OSVERSIONINFOW *);
    if (auto rtlGetVersion = (FRtlGetVersion) (void *) GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"))
        rtlGetVersion(&version);

#if defined(_WIN64)
    const char * bits = "64";
#else
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    const char * bits = wow64 ? "64" : "32";
#endif
    ErrReportPrintf(report, "Name: %s\r\nIpAddr: %s\r\nProcessors: %u [%.*s:%d:%d:%d]\r\nOSVersion: %d.%d (%s bit)\r\n\r\n",
                    name, addresses, (unsigned) system.dwNumberOfProcessors, 12, vendor,
                    (signature >> 8) & 15, (signature >> 4) & 15, signature & 15,
                    (int) version.dwMajorVersion, (int) version.dwMinorVersion, bits);
}

void ErrReportThread (ErrReport * report, const wchar_t name[], HANDLE thread, const CONTEXT & context,
                      bool registerMemory) {
    ErrReportPrintf(report, "*--> %lsThread %#x <--*\r\n", name, (unsigned) (ULONG_PTR) thread);
    PrintRegisters(report, context, registerMemory);
#if defined(_WIN64)
    PrintCode(report, context.Rip);
    PrintTrace(report, thread, context);
    PrintStack(report, context.Rsp);
#else
    PrintCode(report, context.Eip);
    PrintTrace(report, thread, context);
    PrintStack(report, context.Esp);
#endif
}

void ErrReportLogs (ErrReport * report) {
    ErrReportTitle(report, "Error Logs");
    if (s_logSource) {
        // Too large for the stack of an overflowing thread; taken from the system.
        auto ring = (LogRing *) VirtualAlloc(nullptr, sizeof(LogRing), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (ring) {
            ring->report = report;
            s_logSource(EmitLogLine, ring);
            VirtualFree(ring, 0, MEM_RELEASE);
        }
    }
    ErrReportPrintf(report, "\r\n");
}

void ErrReportSections (ErrReport * report) {
    AcquireSRWLockShared(&s_sectionsLock);
    unsigned space = ERR_REPORT_TEXT_BYTES - report->length;
    unsigned bytes = s_sectionsBytes < space ? s_sectionsBytes : space;
    memcpy(report->text + report->length, s_sections, bytes);
    NormalizeLineEnds(report, report->length, report->length + bytes);
    ReleaseSRWLockShared(&s_sectionsLock);
}

void ErrReportAppendToLog (const ErrReport * report) {
    HANDLE file = CreateFileW(report->logPath, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, report->text, report->length, &written, nullptr);
    CloseHandle(file);
}

void ErrDumpAddSection (const char title[], const char text[]) {
    char header[300];
    int headerBytes = snprintf(header, sizeof(header), "*--> %s <--*\r\n", title);
    if (headerBytes < 0)
        return;
    headerBytes = headerBytes < (int) sizeof(header) ? headerBytes : (int) sizeof(header) - 1;
    size_t textBytes = strlen(text);
    size_t need = (size_t) headerBytes + textBytes + 2;

    AcquireSRWLockExclusive(&s_sectionsLock);
    if (s_sectionsBytes + need > s_sectionsAlloc) {
        unsigned alloc = (unsigned) ((s_sectionsBytes + need + 255) & ~(size_t) 255);
        s_sections = (char *) MEM_REALLOC(s_sections, alloc);
        s_sectionsAlloc = alloc;
    }
    memcpy(s_sections + s_sectionsBytes, header, headerBytes);
    memcpy(s_sections + s_sectionsBytes + headerBytes, text, textBytes);
    memcpy(s_sections + s_sectionsBytes + headerBytes + textBytes, "\r\n", 2);
    s_sectionsBytes += (unsigned) need;
    ReleaseSRWLockExclusive(&s_sectionsLock);
}

void ErrDumpEnableTrace (bool enable) {
    s_traceEnabled = enable;
}

void ErrDumpSetLogSource (FErrDumpLogSource source) {
    s_logSource = source;
}
