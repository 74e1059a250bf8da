#pragma once
// Private to the I/O layer: the operation table, the thread marker that
// forbids waiting and the hooks between the layer's files.

#include "base/os/exeio.h"
#include "base/os/exesock.h"
#include "base/os/exetime.h"
#include "base/rtl/error.h"

#include <cstddef>

// The table every operation that waits on the operating system goes through;
// slots without a front function are not called by the system.
struct IoApi {
    void (*quitSignal) ();
    void (*quitWait) ();
    void (*initialize) ();
    void (*destroy) (unsigned timeoutMs);
    void (*sleep) (unsigned ms);
    void (*notImplemented) ();
    void * (*bufferAlloc) (size_t bytes);
    void (*bufferFree) (void * buffer);
    IoFile * (*fileOpen) (const wchar_t path[], FIoFileNotify notifyProc, unsigned * error, unsigned flags,
                          void * param, uint64_t * size, uint64_t * lastWriteTime);
    IoFile * (*fileOpenEx) (const wchar_t path[], FIoFileNotify notifyProc, unsigned * error, unsigned access,
                            unsigned disposition, unsigned share, unsigned attributes, void * param,
                            uint64_t * size, uint64_t * lastWriteTime);
    void (*fileClose) (IoFile * file, uint64_t truncateSize);
    unsigned (*fileRead) (IoFile * file, void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                          void * argument);
    unsigned (*fileWrite) (IoFile * file, const void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                           void * argument);
    unsigned (*fileFlush) (IoFile * file, bool notify, uint64_t truncateSize, void * argument);
    unsigned (*returnsOne) ();
    bool (*wait) (IoFile * file, unsigned opId, unsigned ms);
    unsigned (*fileNotify) (IoFile * file, bool notify, void * argument);
    void (*fileSetLastWriteTime) (IoFile * file, uint64_t fileTime);
    // Slots 18 to 26 belong to the sockets; their implementation fills them.
    unsigned (*socketConnect) (unsigned * socketId, const NetAddress & addr, FIoSocketNotify notifyProc,
                               void * argument, const void * initialData, unsigned initialBytes,
                               unsigned sendBufferSize, unsigned recvBufferSize);
    void (*socketCloseByOwner) (FIoSocketNotify notifyProc, unsigned socketId);
    bool (*socketSend) (IoSocket * sock, const void * data, unsigned bytes);
    void (*socketReserved21) ();
    void (*socketShutdown) (IoSocket * sock, bool postClose);
    void (*socketDelete) (IoSocket * sock);
    void (*socketSetNotifyProc) (IoSocket * sock, FIoSocketNotify notifyProc);
    void (*socketNothing) ();
    void (*socketSetNagle) (IoSocket * sock, bool enable);
    unsigned (*returnsZero) ();
    void (*reserved28) ();
    void (*reserved29) ();
};
STATIC_ASSERT(sizeof(IoApi) == 30 * sizeof(void *));

// Fills the table with the worker-thread implementation.
void W9xApiFill (IoApi * api);

// The table, for the fronts outside the I/O front's own file.
const IoApi & ExeApi ();

void IoPerfCounterAdd (unsigned id, int delta);

// The thread marker: a thread that carries it may not block.
void ExeSetFailWaitCall (bool failWait);
bool ExeCanWait ();

// Runs every idle procedure with no context current and the marker cleared;
// returns the smallest delay they asked for (0xFFFFFFFF: no wish).
unsigned ExeIdleRun (unsigned now, unsigned worker);

// Parts of the exit clean-up.
void ExeTimerStop ();
void ExeLookupStop (unsigned timeoutMs);
void ExeDeadlockWatchdogStop (unsigned timeoutMs);

// The clock arithmetic, apart from the operating system's counters.
unsigned ExeTimeCalcOffset (unsigned systemMs);
unsigned ExePerfClockStep (ExePerfClock * clock, uint64_t counter, unsigned ms);

// Whether the timer is armed, and its due time.
struct ExeTimer;
bool ExeTimerGetDue (ExeTimer * timer, unsigned * dueTime);
