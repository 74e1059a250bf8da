// What archives and disk files share: the archive lock, the open-files
// table, data buffers, the bytes in flight and the read throttle, and the
// operating-system file with its completion notifications.

#include "base/rtl/exe/exefile_local.h"
#include "base/os/osstr.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

STATIC_ASSERT(sizeof(wchar_t) == 2);  // text buffers hold UTF-16 units

namespace {

constexpr unsigned INFINITE_WAIT = 0xFFFFFFFF;

uint64_t s_bytesInFlight;
uint64_t s_throttle;

// Released buffers kept for the next of their size class: under Wine a block
// of several KiB or more is often fresh pages, which a read then faults in
// one by one, and reading a stream, expanding it and reading it again would
// otherwise do so every time.
constexpr unsigned POOL_SLOTS     = 16;
constexpr size_t   POOL_MAX_BYTES = 32 << 20;
constexpr size_t   POOL_MIN_BLOCK = 4096;

struct BufferPool {
    CCritSect       lock;
    ExeFileBuffer * free[POOL_SLOTS];
    unsigned        count;
    uint64_t        bytes;
};

BufferPool & Pool () {
    static BufferPool s_pool;
    return s_pool;
}

// The data bytes a buffer of the size's class holds: steps of an eighth of
// the size's power of two, so that at most an eighth is unused.
size_t PoolClassBytes (size_t bytes) {
    if (bytes <= POOL_MIN_BLOCK)
        return POOL_MIN_BLOCK;
    size_t step = std::max(POOL_MIN_BLOCK, std::bit_floor(bytes) / 8);
    return (bytes + step - 1) / step * step;
}

ExeFileBuffer * PoolTake (uint64_t capacity) {
    BufferPool & pool = Pool();
    CLockGuard   guard(pool.lock);
    for (unsigned i = 0; i < pool.count; ++i) {
        ExeFileBuffer * buffer = pool.free[i];
        if (buffer->m_capacity == capacity) {
            pool.free[i] = pool.free[--pool.count];
            pool.bytes -= capacity;
            return buffer;
        }
    }
    return nullptr;
}

// False when the pool has no room for the buffer.
bool PoolGive (ExeFileBuffer * buffer) {
    BufferPool & pool = Pool();
    CLockGuard   guard(pool.lock);
    if (pool.count == POOL_SLOTS || pool.bytes + buffer->m_capacity > POOL_MAX_BYTES)
        return false;
    pool.free[pool.count++] = buffer;
    pool.bytes += buffer->m_capacity;
    return true;
}

THash<ExeFileBase, THashKeyStrI> & OpenFiles () {
    static THash<ExeFileBase, THashKeyStrI> s_openFiles(&ExeFileBase::m_link);
    return s_openFiles;
}

} // namespace

CCritSect & ExeFileLock () {
    static CCritSect s_lock;
    return s_lock;
}

//============================================================================
// Buffers
//============================================================================
ExeFileBuffer * ExeBufferCreate (unsigned bytes) {
    ASSERT(bytes <= MAX_ALLOC - sizeof(ExeFileBuffer) - 2);
    uint64_t capacity = PoolClassBytes(bytes);
    ExeFileBuffer * buffer = nullptr;
    if (capacity <= POOL_MAX_BYTES)
        buffer = PoolTake(capacity);
    if (!buffer) {
        if (capacity > MAX_ALLOC - sizeof(ExeFileBuffer) - 2)
            capacity = bytes;
        buffer = new (MEM_ALLOC(sizeof(ExeFileBuffer) + (size_t) capacity + 2)) ExeFileBuffer;
        buffer->m_capacity = capacity;
    }
    buffer->m_refCount   = 1;
    buffer->m_corrupt    = false;
    buffer->m_crc        = 0;
    buffer->m_extraBytes = 0;
    buffer->m_ioId       = 0;
    buffer->m_conn       = nullptr;
    buffer->m_lockCount  = 0;
    buffer->m_owner      = nullptr;
    buffer->m_totalBytes = bytes;
    buffer->m_op         = OP_READY;
    buffer->Data()[bytes]     = 0;
    buffer->Data()[bytes + 1] = 0;
    return buffer;
}

void ExeBufferAddRef (ExeFileBuffer * buffer) {
    ++buffer->m_refCount;
}

void ExeBufferRelease (ExeFileBuffer * buffer) {
    int32_t previous = buffer->m_refCount--;
    ASSERT(previous > 0);
    if (previous == 1) {
        ASSERT(!buffer->m_lockCount);
        if (buffer->m_capacity <= POOL_MAX_BYTES && PoolGive(buffer))
            return;
        buffer->~ExeFileBuffer();
        MemFree(buffer);
    }
}

ExeFileBuffer * ExeBufferFromData (const void * data) {
    ASSERT(data);
    return (ExeFileBuffer *) data - 1;
}

void ExeBufferLock (ExeFileBuffer * buffer) {
    if (!buffer->m_lockCount++)
        ExeBufferAddRef(buffer);
}

void ExeBufferUnlock (ExeFileBuffer * buffer) {
    ASSERT(buffer->m_lockCount);
    if (!--buffer->m_lockCount)
        ExeBufferRelease(buffer);
}

void ExeBufferWaitRead (ExeFileBuffer * buffer) {
    while (buffer->m_op == OP_READING) {
        IoFile * conn = buffer->m_conn;
        unsigned ioId = buffer->m_ioId;
        ExeFileLock().Leave();
        IoWait(conn, ioId, INFINITE_WAIT);
        ExeFileLock().Enter();
    }
}

void ExeBufferSetCorrupt (ExeFileBuffer * buffer) {
    buffer->m_corrupt    = true;
    buffer->m_totalBytes = 0;
    buffer->m_extraBytes = 0;
    buffer->Data()[0]    = 0;
    buffer->Data()[1]    = 0;
}

void ExeFileReleaseData (const void * data) {
    CLockGuard guard(ExeFileLock());
    ExeBufferUnlock(ExeBufferFromData(data));
}

const wchar_t * ExeFileDataToText (const void * data, unsigned bytes, unsigned * textBytes) {
    ASSERT(textBytes);
    CLockGuard      guard(ExeFileLock());
    ExeFileBuffer * source = ExeBufferFromData(data);
    const uint8_t * p      = (const uint8_t *) data;
    // The two zero bytes after every buffer terminate UTF-16 of whole units
    // only: a last odd byte is dropped, in a copy of the text.
    unsigned        units  = bytes / 2;
    if (bytes >= 2 && p[0] == 0xFF && p[1] == 0xFE && !(bytes & 1)) {
        *textBytes = bytes;
        return (const wchar_t *) data;
    }

    ExeFileBuffer * text;
    if (bytes >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        text = ExeBufferCreate(2 * units);
        memcpy(text->Data(), p, 2 * units);
        *textBytes = 2 * units;
    }
    else if (bytes >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        text = ExeBufferCreate(2 * units);
        uint8_t * out = text->Data();
        for (unsigned i = 0; i < 2 * units; i += 2) {
            out[i]     = p[i + 1];
            out[i + 1] = p[i];
        }
        *textBytes = 2 * units;
    }
    else {
        // Every buffer ends in zero bytes, so the 8-bit text is terminated.
        text = ExeBufferCreate(2 * bytes + 2);
        wchar_t * out  = (wchar_t *) text->Data();
        out[0]         = 0xFEFF;
        unsigned chars = StrAnsiToWide(out + 1, (const char *) data, bytes + 1);
        *textBytes     = 2 * (chars + 1);
    }
    ExeBufferLock(text);
    ExeBufferRelease(text);
    ExeBufferUnlock(source);
    return (const wchar_t *) text->Data();
}

//============================================================================
// Bytes in flight and the throttle
//============================================================================
void ExeBytesInFlightAdd (int64_t bytes) {
    s_bytesInFlight += bytes;
}

void ExeThrottleWait () {
    for (unsigned ms = 0; s_throttle && s_bytesInFlight >= s_throttle; ms = 1) {
        ExeFileLock().Leave();
        ExeSleep(ms);
        ExeFileLock().Enter();
    }
}

void ExeFileSetThrottle (uint64_t bytes) {
    CLockGuard guard(ExeFileLock());
    s_throttle = bytes;
}

//============================================================================
// Open files
//============================================================================
ExeFileBase * ExeOpenFilesFind (const wchar_t fullPath[]) {
    return OpenFiles().Find(THashKeyStrI(fullPath));
}

void ExeOpenFilesAdd (ExeFileBase * object) {
    OpenFiles().Add(object);
}

ExeFileBase::ExeFileBase (const wchar_t fullPath[], ExeFileKind kind)
: THashKeyStrCopyI(fullPath)
, m_refCount(1)
, m_conn(nullptr)
, m_kind(kind)
, m_size(0)
, m_lastWriteTime(0)
, m_openError(FILE_SUCCESS)
, m_pendingIo(0) {
}

ExeFileBase::~ExeFileBase () {
    ASSERT(!m_pendingIo);
}

void ExeFileBase::Release () {
    CLockGuard guard(ExeFileLock());
    int32_t previous = m_refCount--;
    ASSERT(previous > 0);
    if (previous == 1)
        delete this;
}

bool ExeFileBase::OpenConn (unsigned ioFlags, unsigned * error) {
    unsigned result = FILE_SUCCESS;
    m_conn = IoFileOpen(GetString(), IoNotify, &result, ioFlags, this, &m_size, &m_lastWriteTime);
    m_openError = m_conn ? result : FILE_SUCCESS;
    if (error)
        *error = result;
    return m_conn != nullptr;
}

void ExeFileBase::IoNotify (IoFile *, unsigned opType, IoFileOp * op, void * param) {
    ExeFileBase * object = (ExeFileBase *) param;
    CLockGuard    guard(ExeFileLock());
    ASSERT(object->m_pendingIo);
    --object->m_pendingIo;
    object->OnIo(opType, op);
    object->Release();
}

unsigned ExeFileBase::IssueRead (ExeFileBuffer * buffer, uint64_t offset) {
    ASSERT(buffer->m_totalBytes);
    AddRef();
    ++m_pendingIo;
    ExeBufferAddRef(buffer);
    buffer->m_op    = OP_READING;
    buffer->m_owner = this;
    buffer->m_conn  = m_conn;
    ExeBytesInFlightAdd(buffer->m_totalBytes);
    buffer->m_ioId = IoFileRead(m_conn, buffer->Data(), offset, buffer->m_totalBytes, IO_FILE_NOTIFY, buffer);
    return buffer->m_ioId;
}

void ExeFileBase::IssueWrite (ExeFileBuffer * buffer, const void * data, uint64_t offset, unsigned bytes) {
    ASSERT(bytes);
    AddRef();
    ++m_pendingIo;
    ExeBufferAddRef(buffer);
    buffer->m_op    = OP_WRITING;
    buffer->m_owner = this;
    buffer->m_conn  = m_conn;
    ExeBytesInFlightAdd(bytes);
    buffer->m_ioId = IoFileWrite(m_conn, data, offset, bytes, IO_FILE_NOTIFY, buffer);
}

void ExeFileBase::IssueFlush (uint64_t truncateSize) {
    AddRef();
    ++m_pendingIo;
    IoFileFlush(m_conn, true, truncateSize, nullptr);
}

void ExeFileBase::IssueNotify () {
    AddRef();
    ++m_pendingIo;
    IoFileNotify(m_conn, true, nullptr);
}

bool ExeFileBase::CompleteBuffer (unsigned opType, IoFileOp * op) {
    ExeFileBuffer * buffer = (ExeFileBuffer *) op->argument;
    ASSERT(buffer);
    ExeBytesInFlightAdd(-(int64_t) op->rw.bytes);
    bool ok = op->rw.result == FILE_SUCCESS;
    if (opType == IO_OP_READ) {
        if (!ok || (buffer->m_crc && CrcCompute(0, buffer->Data(), buffer->m_totalBytes) != buffer->m_crc))
            ExeBufferSetCorrupt(buffer);
        buffer->m_crc = 0;
    }
    else if (!ok) {
        LogPrintf(LOG_ERROR, "Write of %u bytes at %llu failed [%u]", op->rw.bytes,
                  (unsigned long long) op->rw.offset, op->rw.result);
    }
    // A buffer may carry several writes (a grown disk file); the last one ends.
    if (buffer->m_ioId == op->opId || opType == IO_OP_READ)
        buffer->m_op = OP_READY;
    buffer->m_owner = nullptr;
    ExeBufferRelease(buffer);
    return ok;
}
