// The release heap client: the run-time library's heap with no per-block
// records, so its heap walk reports nothing and neither MemErr.log nor
// MemLeak.log is ever written by it. A tracking client that records file and
// line per block can take its place without touching a caller.

#include "base/rtl/mem.h"
#include "base/os/oswindow.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <windows.h>
#include <malloc.h>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

struct HeapReport {
    HANDLE     file;
    bool       ask;
    bool       createFailed;
    const char * name;
};

class CHeapCliRelease {
public:
    ~CHeapCliRelease ();
    volatile LONG m_failed = 0;
};

CHeapCliRelease s_heapCli;
volatile LONG   s_outOfMemory;
std::atomic<uint64_t> s_allocCount;


void HeapReportBlock (void * param, int line, const char file[], size_t bytes, const void * block) {
    HeapReport * report = (HeapReport *) param;
    if (!report->file && !report->createFailed) {
        if (report->ask)
            OsWindowHideTopMostPopup();
        report->file = CreateFileA(report->name, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (report->file == INVALID_HANDLE_VALUE) {
            report->file = nullptr;
            report->createFailed = true;
            LogPrintf(LOG_ERROR, "Unable to create file '%s' (%u)", report->name, (unsigned) GetLastError());
        }
    }

    char text[512];
    snprintf(text, sizeof(text), "offset %p size %u %s:%d\r\n", block, (unsigned) bytes, file, line);
    if (report->file) {
        DWORD written;
        WriteFile(report->file, text, (DWORD) strlen(text), &written, nullptr);
    }
    if (report->ask) {
        int answer = MessageBoxA(nullptr, text, "Memory error",
                                 MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
        if (answer == IDCANCEL)
            report->ask = false;
    }
}

void HeapReportRun (const char name[], bool ask) {
    HeapReport report = { nullptr, ask, false, name };
    MemHeapWalk(HeapReportBlock, &report);
    if (report.file)
        CloseHandle(report.file);
}

CHeapCliRelease::~CHeapCliRelease () {
    if (!m_failed)
        HeapReportRun("MemLeak.log", true);
}

} // namespace

void * MemAlloc (size_t bytes, unsigned flags, const char file[], int line) {
    ASSERT(bytes < MAX_ALLOC);
    s_allocCount.fetch_add(1, std::memory_order_relaxed);
    void * block = (flags & MEM_FLAG_ZERO) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
    if (!block)
        MemOutOfMemory(file, line);
    return block;
}

void * MemRealloc (void * block, size_t bytes, unsigned flags, const char file[], int line) {
    ASSERT(bytes < MAX_ALLOC);
    if (!block)
        return MemAlloc(bytes, flags, file, line);
    if (flags & MEM_FLAG_IN_PLACE) {
        void * resized = _expand(block, bytes ? bytes : 1);
        if (!resized || _msize(resized) < bytes)
            return nullptr;
        return resized;
    }
    s_allocCount.fetch_add(1, std::memory_order_relaxed);
    void * moved = realloc(block, bytes ? bytes : 1);
    if (!moved)
        MemOutOfMemory(file, line);
    return moved;
}

uint64_t MemAllocCount () {
    return s_allocCount.load(std::memory_order_relaxed);
}

void MemFree (void * block) {
    free(block);
}

void * MemDup (const void * source, size_t bytes, unsigned flags, const char file[], int line) {
    void * block = MemAlloc(bytes, flags, file, line);
    memcpy(block, source, bytes);
    return block;
}

size_t MemSize (const void * block) {
    return _msize(const_cast<void *>(block));
}

void MemStatusGet (MemStatus * status) {
    MEMORYSTATUSEX mem = { sizeof(mem) };
    GlobalMemoryStatusEx(&mem);
    status->totalPhys     = (unsigned) (mem.ullTotalPhys >> 20);
    status->availPhys     = (unsigned) (mem.ullAvailPhys >> 20);
    status->totalPageFile = (unsigned) (mem.ullTotalPageFile >> 20);
    status->availPageFile = (unsigned) (mem.ullAvailPageFile >> 20);
    status->totalVirtual  = (unsigned) (mem.ullTotalVirtual >> 20);
    status->availVirtual  = (unsigned) (mem.ullAvailVirtual >> 20);
    status->memoryLoad    = mem.dwMemoryLoad;
}

void MemHeapWalk (FMemHeapWalk, void *) {
    // The release client keeps no per-block records.
}

void MemSetProcessFailed () {
    InterlockedExchange(&s_heapCli.m_failed, 1);
}

void MemOutOfMemory (const char file[], int line) {
    if (InterlockedExchange(&s_outOfMemory, 1))
        ExitThread(1);  // another thread is already writing the report
    HeapReportRun("MemErr.log", false);
    ErrorAssert("Out of memory", file, line);
}
