// The stand-in's files: POSIX files behind the I/O layer's front, with one
// worker thread that runs every queued operation in order and calls the
// notify procedures. Synchronous operations queue too and are waited for, so
// they keep their place among a file's operations.

#include "base/os/exeio.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

struct IoFile {
    int           fd;
    FIoFileNotify notifyProc;
    void *        param;
};

namespace {

enum : unsigned { OP_CLOSE = 100 };

struct Op {
    IoFile *   file;
    unsigned   type;      // IO_OP_* or OP_CLOSE
    unsigned   id;
    bool       notify;
    uint64_t   offset;    // truncation size for flush and close
    void *     buffer;
    unsigned   bytes;
    void *     argument;
    unsigned * syncResult;
};

// Never destroyed: the worker waits on it for as long as the process runs,
// and destroying a condition with a waiter blocks the exit.
struct Worker {
    std::mutex              lock;
    std::condition_variable queued;
    std::condition_variable done;
    std::deque<Op>          queue;
    unsigned                nextId = 1;
    unsigned                doneId = 0;  // operations run in id order
};
Worker & s_w = *new Worker;
bool s_workerStarted;
thread_local bool t_isWorker;

unsigned ErrorFromErrno (int error) {
    switch (error) {
        case ENOENT: return FILE_ERROR_NOT_FOUND;
        case EACCES: case EPERM: case EEXIST: case EROFS: return FILE_ERROR_ACCESS;
        case ETXTBSY: case EBUSY: return FILE_ERROR_SHARING;
        default: return FILE_ERROR_UNREACHABLE;
    }
}

unsigned Truncate (IoFile * file, uint64_t size) {
    if (size == IO_FILE_DONT_TRUNCATE)
        return FILE_SUCCESS;
    return ftruncate(file->fd, (off_t) size) ? ErrorFromErrno(errno) : FILE_SUCCESS;
}

unsigned Run (const Op & op) {
    switch (op.type) {
        case IO_OP_READ: {
            ssize_t got = pread(op.file->fd, op.buffer, op.bytes, (off_t) op.offset);
            if (got < 0)
                return ErrorFromErrno(errno);
            memset((uint8_t *) op.buffer + got, 0, op.bytes - (size_t) got);
            return FILE_SUCCESS;
        }
        case IO_OP_WRITE: {
            ssize_t put = pwrite(op.file->fd, op.buffer, op.bytes, (off_t) op.offset);
            return put == (ssize_t) op.bytes ? FILE_SUCCESS : ErrorFromErrno(put < 0 ? errno : ENOSPC);
        }
        case IO_OP_FLUSH:
            return Truncate(op.file, op.offset);
        case OP_CLOSE: {
            unsigned result = Truncate(op.file, op.offset);
            close(op.file->fd);
            delete op.file;
            return result;
        }
        default:
            return FILE_SUCCESS;
    }
}

void WorkerProc () {
    t_isWorker = true;
    std::unique_lock<std::mutex> lock(s_w.lock);
    for (;;) {
        s_w.queued.wait(lock, [] { return !s_w.queue.empty(); });
        Op op = s_w.queue.front();
        s_w.queue.pop_front();
        lock.unlock();
        unsigned result = Run(op);
        if (op.notify && op.type != OP_CLOSE) {
            IoFileOp info = {};
            info.argument = op.argument;
            info.opId     = op.id;
            if (op.type == IO_OP_FLUSH) {
                info.flush.result       = result;
                info.flush.truncateSize = op.offset;
            }
            else {
                info.rw.offset = op.offset;
                info.rw.buffer = op.buffer;
                info.rw.bytes  = op.bytes;
                info.rw.result = result;
            }
            op.file->notifyProc(op.file, op.type, &info, op.file->param);
        }
        lock.lock();
        if (op.syncResult)
            *op.syncResult = result;
        s_w.doneId = op.id;
        s_w.done.notify_all();
    }
}

// Queues the operation; with IO_FILE_SYNC waits and returns its result,
// else returns its id.
unsigned Queue (Op op, bool sync) {
    unsigned result = FILE_SUCCESS;
    std::unique_lock<std::mutex> lock(s_w.lock);
    if (!s_workerStarted) {
        s_workerStarted = true;
        std::thread(WorkerProc).detach();
    }
    op.id = s_w.nextId++;
    op.syncResult = sync ? &result : nullptr;
    s_w.queue.push_back(op);
    s_w.queued.notify_one();
    if (!sync)
        return op.id;
    s_w.done.wait(lock, [&] { return s_w.doneId >= op.id; });
    return result;
}

} // namespace

void IoInitialize () {}

void ExeQuitSignal () {}

void ExeQuitWait () {}

IoFile * IoFileOpen (const wchar_t fullPath[], FIoFileNotify notifyProc, unsigned * error, unsigned flags,
                     void * param, uint64_t * size, uint64_t * lastWriteTime) {
    ASSERT(fullPath && notifyProc && error);
    char path[OS_MAX_PATH];
    unsigned n = 0;
    for (; fullPath[n] && n + 1 < sizeof(path); ++n)
        path[n] = fullPath[n] == L'\\' ? '/' : (char) fullPath[n];
    path[n] = 0;

    int fd;
    *error = FILE_SUCCESS;
    if (flags & IO_FILE_OPEN_WRITE)
        fd = open(path, O_RDWR | ((flags & IO_FILE_OPEN_EXISTING) ? 0 : O_CREAT), 0644);
    else {
        fd = open(path, O_RDWR);
        if (fd < 0 && (errno == EACCES || errno == EROFS) && (flags & IO_FILE_OPEN_READ_ONLY)) {
            fd = open(path, O_RDONLY);
            *error = FILE_ERROR_SHARING;
        }
    }
    if (fd < 0) {
        *error = ErrorFromErrno(errno);
        return nullptr;
    }
    struct stat info;
    fstat(fd, &info);
    if (size)
        *size = (uint64_t) info.st_size;
    if (lastWriteTime)
        *lastWriteTime = 116444736000000000ull + (uint64_t) info.st_mtime * 10000000;
    return new IoFile{ fd, notifyProc, param };
}

void IoFileClose (IoFile * file, uint64_t truncateSize) {
    ASSERT(file);
    // Waited for, off the worker, so that a reopen sees the truncated size.
    Queue({ file, OP_CLOSE, 0, false, truncateSize, nullptr, 0, nullptr, nullptr }, !t_isWorker);
}

unsigned IoFileRead (IoFile * file, void * buffer, uint64_t offset, unsigned bytes, unsigned flags, void * argument) {
    ASSERT(file && buffer && bytes);
    bool sync = flags & IO_FILE_SYNC;
    return Queue({ file, IO_OP_READ, 0, !sync && (flags & IO_FILE_NOTIFY), offset, buffer, bytes, argument, nullptr }, sync);
}

unsigned IoFileWrite (IoFile * file, const void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                      void * argument) {
    ASSERT(file && buffer && bytes);
    bool sync = flags & IO_FILE_SYNC;
    return Queue({ file, IO_OP_WRITE, 0, !sync && (flags & IO_FILE_NOTIFY), offset, const_cast<void *>(buffer), bytes,
                   argument, nullptr }, sync);
}

unsigned IoFileFlush (IoFile * file, bool notify, uint64_t truncateSize, void * argument) {
    ASSERT(file);
    return Queue({ file, IO_OP_FLUSH, 0, notify, truncateSize, nullptr, 0, argument, nullptr }, false);
}

unsigned IoFileNotify (IoFile * file, bool notify, void * argument) {
    ASSERT(file);
    return Queue({ file, IO_OP_NOTIFY, 0, notify, 0, nullptr, 0, argument, nullptr }, false);
}

bool IoWait (IoFile *, unsigned opId, unsigned ms) {
    std::unique_lock<std::mutex> lock(s_w.lock);
    auto done = [&] { return s_w.doneId >= opId || opId >= s_w.nextId; };
    if (ms == ~0u)
        s_w.done.wait(lock, done);
    else
        s_w.done.wait_for(lock, std::chrono::milliseconds(ms), done);
    return done();
}

bool IoFileDelete (const wchar_t path[]) {
    char narrow[OS_MAX_PATH];
    unsigned n = 0;
    for (; path[n] && n + 1 < sizeof(narrow); ++n)
        narrow[n] = path[n] == L'\\' ? '/' : (char) path[n];
    narrow[n] = 0;
    return !unlink(narrow);
}
