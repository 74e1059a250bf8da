// The OS layer's stand-in for the sanitizer build: the heap, locks, clocks,
// paths, text conversion and crash entries the portable modules call, on the
// C and C++ run-time libraries. Test code only, never linked into the program.

#include "base/os/exeio.h"
#include "base/os/exesock.h"
#include "base/os/exetime.h"
#include "base/os/oscmd.h"
#include "base/os/oslock.h"
#include "base/os/osrandom.h"
#include "base/os/osshell.h"
#include "base/os/ospath.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

// ---------------------------------------------------------------------------
// Heap: blocks of exactly the size asked for, so that the sanitizer sees
// every access past the end; its malloc_usable_size is that exact size.
// ---------------------------------------------------------------------------

static std::atomic<uint64_t> s_allocCount;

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
    if (flags & MEM_FLAG_IN_PLACE)
        return bytes <= malloc_usable_size(block) ? block : nullptr;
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
    return malloc_usable_size(const_cast<void *>(block));
}

void MemStatusGet (MemStatus * status) {
    *status = MemStatus{ 4096, 2048, 4096, 2048, 4096, 2048, 50 };
}

void MemHeapWalk (FMemHeapWalk, void *) {}

void MemSetProcessFailed () {}

void MemOutOfMemory (const char file[], int line) {
    ErrorAssert("Out of memory", file, line);
}

// ---------------------------------------------------------------------------
// Crash entries: every assertion is a finding, so it aborts for the fuzzer.
// ---------------------------------------------------------------------------

void ErrorAssert (const char expression[], const char file[], int line) {
    fprintf(stderr, "Assertion: %s\n%s(%d)\n", expression, file ? file : "?", line);
    abort();
}

void ExeFatal (const char format[], ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    abort();
}

void ErrDumpAddSection (const char[], const char[]) {}

void ErrDumpSetLogSource (FErrDumpLogSource) {}

// ---------------------------------------------------------------------------
// Locks: critical sections are recursive.
// ---------------------------------------------------------------------------

static_assert(sizeof(std::recursive_mutex) <= sizeof(CritSect::m_storage));

void CritSectInit (CritSect * cs) {
    new (cs->m_storage) std::recursive_mutex;
}

void CritSectDelete (CritSect * cs) {
    reinterpret_cast<std::recursive_mutex *>(cs->m_storage)->~recursive_mutex();
}

void CritSectEnter (CritSect * cs) {
    reinterpret_cast<std::recursive_mutex *>(cs->m_storage)->lock();
}

void CritSectLeave (CritSect * cs) {
    reinterpret_cast<std::recursive_mutex *>(cs->m_storage)->unlock();
}

// ---------------------------------------------------------------------------
// Clocks: starting just before a 32-bit wrap, as the real clock does.
// ---------------------------------------------------------------------------

static std::atomic<bool>     s_clockStopped;
static std::atomic<unsigned> s_stoppedMs;

void FuzzStopClock (unsigned ms) {
    s_stoppedMs    = ms;
    s_clockStopped = true;
}

unsigned ExeTimeGetMs () {
    using namespace std::chrono;
    static const steady_clock::time_point s_start = steady_clock::now();
    if (s_clockStopped)
        return s_stoppedMs;
    return 0xFFFF0000u + (unsigned) duration_cast<milliseconds>(steady_clock::now() - s_start).count();
}

uint64_t ExeTimeGetFileTime () {
    using namespace std::chrono;
    constexpr uint64_t UNIX_EPOCH_FILETIME = 116444736000000000ull;
    return UNIX_EPOCH_FILETIME + (uint64_t) duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
}

void ExeSleep (unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------------------
// Paths: POSIX paths; '\' is read as '/' when a file is opened.
// ---------------------------------------------------------------------------

static bool IsSlash (wchar_t c) {
    return c == L'/' || c == L'\\';
}

static unsigned WideLen (const wchar_t s[]) {
    unsigned n = 0;
    while (s[n])
        ++n;
    return n;
}

bool PathFromString (wchar_t dst[], const wchar_t src[], unsigned dstChars) {
    wchar_t full[OS_MAX_PATH * 2];
    unsigned n = 0;
    if (!IsSlash(src[0])) {
        char cwd[OS_MAX_PATH];
        if (!getcwd(cwd, sizeof(cwd)))
            return false;
        n = StrAnsiToWide(full, cwd, OS_MAX_PATH);
        full[n++] = L'/';
    }
    for (unsigned i = 0; src[i]; ++i) {
        if (n + 1 >= arrsize(full))
            return false;
        full[n++] = src[i];
    }
    if (n + 1 > dstChars)
        return false;
    memcpy(dst, full, n * sizeof(wchar_t));
    dst[n] = 0;
    return true;
}

void PathSplit (const wchar_t path[], wchar_t drive[], wchar_t dir[], wchar_t fname[], wchar_t ext[]) {
    unsigned len = WideLen(path);
    unsigned nameStart = len;
    while (nameStart && !IsSlash(path[nameStart - 1]))
        --nameStart;
    unsigned extStart = len;
    for (unsigned i = len; i > nameStart; --i)
        if (path[i - 1] == L'.') {
            extStart = i - 1;
            break;
        }
    auto copy = [](wchar_t * dst, const wchar_t * from, unsigned count, unsigned max) {
        if (!dst)
            return;
        if (count >= max)
            count = max - 1;
        memcpy(dst, from, count * sizeof(wchar_t));
        dst[count] = 0;
    };
    copy(drive, path, 0, OS_MAX_PATH);
    copy(dir, path, nameStart, OS_MAX_PATH);
    copy(fname, path + nameStart, extStart - nameStart, OS_MAX_PATH);
    copy(ext, path + extStart, len - extStart, OS_MAX_EXT);
}

void PathMake (wchar_t path[], unsigned dstChars, const wchar_t drive[], const wchar_t dir[], const wchar_t fname[],
               const wchar_t ext[]) {
    if (!dstChars)
        return;
    unsigned n = 0;
    auto put = [&](wchar_t c) {
        if (n + 1 < dstChars)
            path[n++] = IsSlash(c) ? L'\\' : c;
    };
    for (const wchar_t * p = drive; p && *p; ++p)
        put(*p);
    if (dir && *dir) {
        for (const wchar_t * p = dir; *p; ++p)
            put(*p);
        if (!IsSlash(path[n - 1]))
            put(L'\\');
    }
    if (fname) {
        const wchar_t * p = fname;
        if (IsSlash(*p))
            ++p;
        for (; *p; ++p)
            put(*p);
    }
    if (ext && *ext) {
        if (*ext != L'.')
            put(L'.');
        for (const wchar_t * p = ext; *p; ++p)
            put(*p);
    }
    path[n] = 0;
}

void PathGetExeFile (wchar_t dst[], unsigned chars) {
    char exe[OS_MAX_PATH];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[n > 0 ? n : 0] = 0;
    StrAnsiToWide(dst, exe, chars);
}

// ---------------------------------------------------------------------------
// Text: code units below 128 only, as the tests' paths and names are.
// ---------------------------------------------------------------------------

unsigned StrWideToAnsi (char dest[], const wchar_t source[], unsigned destChars) {
    if (!destChars)
        return 0;
    unsigned n = 0;
    for (; source[n] && n + 1 < destChars; ++n)
        dest[n] = source[n] < 128 ? (char) source[n] : '?';
    dest[n] = 0;
    return n;
}

unsigned StrAnsiToWide (wchar_t dest[], const char source[], unsigned destChars) {
    if (!destChars)
        return 0;
    unsigned n = 0;
    for (; source[n] && n + 1 < destChars; ++n)
        dest[n] = (unsigned char) source[n];
    dest[n] = 0;
    return n;
}

// ---------------------------------------------------------------------------
// The rest: a fixed command line, no shell, and reproducible "random" bytes
// so that a finding replays.
// ---------------------------------------------------------------------------

const wchar_t * CmdLineGet () {
    return L"fuzz";
}

intptr_t OsShellOpen (const wchar_t[]) {
    return 0;
}

bool OsRandomGet (unsigned bytes, void * data) {
    uint8_t * p = (uint8_t *) data;
    for (unsigned i = 0; i < bytes; ++i)
        p[i] = (uint8_t) (i * 131 + 7);
    return true;
}

unsigned IoPerfCounterGet (unsigned) {
    return 0;
}

// Sent data goes nowhere: the message layer's targets only receive.
bool IoSocketSend (IoSocket *, const void *, unsigned) {
    return true;
}

void IoSocketDelete (IoSocket *) {}

void IoSocketSetNagle (IoSocket *, bool) {}

// ---------------------------------------------------------------------------
// The C library's wide-text functions read 32-bit units; with 16-bit wchar_t
// the portable code gets these in their place. Only ASCII takes part in a
// number, so the text is narrowed up to the first other unit.
// ---------------------------------------------------------------------------

template <class T, class F>
static T WideToNumber (const wchar_t * text, wchar_t ** end, F convert) {
    char narrow[128];
    unsigned n = 0;
    while (n + 1 < sizeof(narrow) && text[n] && text[n] < 128)
        narrow[n] = (char) text[n], ++n;
    narrow[n] = 0;
    char * stop;
    T value = convert(narrow, &stop);
    if (end)
        *end = const_cast<wchar_t *>(text) + (stop - narrow);
    return value;
}

extern "C" double wcstod (const wchar_t * text, wchar_t ** end) {
    return WideToNumber<double>(text, end, [](const char * s, char ** e) { return strtod(s, e); });
}

extern "C" long wcstol (const wchar_t * text, wchar_t ** end, int base) {
    return WideToNumber<long>(text, end, [base](const char * s, char ** e) { return strtol(s, e, base); });
}

extern "C" unsigned long wcstoul (const wchar_t * text, wchar_t ** end, int base) {
    return WideToNumber<unsigned long>(text, end, [base](const char * s, char ** e) { return strtoul(s, e, base); });
}
