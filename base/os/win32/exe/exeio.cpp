// The front of the I/O layer: argument checks in front of the operation
// table, the result codes, the counters, the thread marker and the layer's
// start and exit.

#include "base/os/exeio.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/os/ospath.h"
#include "base/os/oslock.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <winsock.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

IoApi         s_api;
DWORD         s_tlsFailWaitCall = (DWORD) -1;
volatile LONG s_perfCounters[NUM_IOPERF_COUNTERS];
volatile LONG s_exitRegistered;
CCritSect     s_initLock;

void ExitCleanup () {
    s_api.destroy(INFINITE);
    ExeTimerStop();
    ExeLookupStop(INFINITE);
    ExeDeadlockWatchdogStop(INFINITE);
    WSACleanup();
    TlsFree(s_tlsFailWaitCall);
    s_tlsFailWaitCall = (DWORD) -1;
}

struct CExeStartup {
    CExeStartup () {
        ASSERT(s_tlsFailWaitCall == (DWORD) -1);
        s_tlsFailWaitCall = TlsAlloc();
        ASSERT(s_tlsFailWaitCall != (DWORD) -1);

        WSADATA data;
        if (int error = WSAStartup(MAKEWORD(1, 1), &data))
            ExeFatal("WSAStartup %#x", (unsigned) error);
        if (data.wVersion != MAKEWORD(1, 1))
            ExeFatal("WSA version %#x", (unsigned) data.wVersion);

        ASSERT(!s_api.initialize);
        W9xApiFill(&s_api);
    }
} s_exeStartup;

} // namespace

const IoApi & ExeApi () {
    return s_api;
}

void IoInitialize () {
    if (!InterlockedExchange(&s_exitRegistered, 1))
        atexit(ExitCleanup);
    CLockGuard guard(s_initLock);
    s_api.initialize();
}

void ExeQuitSignal () {
    s_api.quitSignal();
}

void ExeQuitWait () {
    IoInitialize();
    s_api.quitWait();
}

void ExeSleep (unsigned ms) {
    s_api.sleep(ms);
}

IoFile * IoFileOpen (const wchar_t fullPath[], FIoFileNotify notifyProc, unsigned * error, unsigned flags,
                     void * param, uint64_t * size, uint64_t * lastWriteTime) {
    ASSERT(fullPath);
    ASSERT(notifyProc);
    ASSERT(error);
    wchar_t temp[MAX_PATH];
    if (!PathFromString(temp, fullPath, MAX_PATH))
        ErrorAssert("PathFromString(temp, fullPath, arrsize(temp))", __FILE__, __LINE__);
    ASSERT(!StrCmpI(fullPath, temp));
    IoInitialize();
    return s_api.fileOpen(fullPath, notifyProc, error, flags, param, size, lastWriteTime);
}

void IoFileClose (IoFile * file, uint64_t truncateSize) {
    ASSERT(file);
    s_api.fileClose(file, truncateSize);
}

unsigned IoFileRead (IoFile * file, void * buffer, uint64_t offset, unsigned bytes, unsigned flags, void * argument) {
    ASSERT(file);
    ASSERT(buffer);
    ASSERT(bytes);
    return s_api.fileRead(file, buffer, offset, bytes, flags, argument);
}

unsigned IoFileWrite (IoFile * file, const void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                      void * argument) {
    ASSERT(file);
    ASSERT(buffer);
    ASSERT(bytes);
    return s_api.fileWrite(file, buffer, offset, bytes, flags, argument);
}

unsigned IoFileFlush (IoFile * file, bool notify, uint64_t truncateSize, void * argument) {
    ASSERT(file);
    return s_api.fileFlush(file, notify, truncateSize, argument);
}

unsigned IoFileNotify (IoFile * file, bool notify, void * argument) {
    ASSERT(file);
    return s_api.fileNotify(file, notify, argument);
}

bool IoWait (IoFile * file, unsigned opId, unsigned ms) {
    return s_api.wait(file, opId, ms);
}

bool IoFileDelete (const wchar_t path[]) {
    return OsFileDelete(path);
}

unsigned IoErrorFromWin32 () {
    DWORD error = GetLastError();
    switch (error) {
        case ERROR_SUCCESS:
            return FILE_SUCCESS;
        case ERROR_FILE_NOT_FOUND:
            return FILE_ERROR_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_NETWORK_UNREACHABLE:
        case ERROR_HOST_UNREACHABLE:
        case ERROR_CANT_ACCESS_DOMAIN_INFO:
            return FILE_ERROR_UNREACHABLE;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return FILE_ERROR_ACCESS;
        case ERROR_SHARING_VIOLATION:
            return FILE_ERROR_SHARING;
        default:
            LogPrintf(LOG_INFO, "Unexpected Win32 error [%#x]", (unsigned) error);
            return FILE_ERROR_UNREACHABLE;
    }
}

unsigned IoPerfCounterGet (unsigned id) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    return (unsigned) s_perfCounters[id];
}

void IoPerfCounterAdd (unsigned id, int delta) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    InterlockedExchangeAdd(&s_perfCounters[id], delta);
}

void ExeSetFailWaitCall (bool failWait) {
    TlsSetValue(s_tlsFailWaitCall, (void *) (uintptr_t) failWait);
}

bool ExeCanWait () {
    return !TlsGetValue(s_tlsFailWaitCall);
}

void ExeFatal (const char format[], ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ErrorAssert(text, nullptr, 0);
}
