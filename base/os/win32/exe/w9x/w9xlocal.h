#pragma once
// Between the worker threads and the file objects of the I/O implementation.

#include "base/os/exeio.h"
#include "base/os/oslock.h"

#include <windows.h>

// A file operation as queued; the notify procedure sees op.
struct W9xOp {
    unsigned type;
    bool     notify;
    IoFileOp op;
};

// The file object: operations run one at a time under its lock, in the order
// they were queued. It lives while its owner or a queued operation holds it.
struct IoFile {
    volatile LONG m_refCount;
    CCritSect     m_lock;
    HANDLE        m_handle;
    FIoFileNotify m_notifyProc;
    void *        m_notifyParam;
    bool          m_busy;    // a thread is running one of its operations; under the worker lock
    unsigned      m_queued;  // its operations pending; under the worker lock

    // Takes the file lock, then leaves the worker lock: the hand-over keeps
    // the queue order of one file's operations.
    void Execute (W9xOp * op, CCritSect * workerLock, unsigned opId);
    // Performs the operation on the calling thread; returns its result code.
    unsigned Perform (W9xOp * op);
};

// Under the worker lock; the last release closes the file.
void W9xFileAddRef (IoFile * file);
void W9xFileRelease (IoFile * file);

// Queues the operation behind the file's earlier ones; returns its id.
unsigned W9xQueueOp (IoFile * file, const W9xOp & op);
// Drops the owner's reference under the worker lock.
void W9xFileDropOwner (IoFile * file);

struct IoApi;
void W9xFileFillApi (IoApi * api);

// The socket half of the table; the worker shut-down stops its thread.
void W9xSocketFillApi (IoApi * api);
void W9xSocketStop ();
