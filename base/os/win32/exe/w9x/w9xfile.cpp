// File objects of the I/O implementation: synchronous calls on ordinary file
// handles, serialized per file, with a completion notification. Read and
// write errors reach the caller as the operation's result code.

#include "base/os/win32/exe/w9x/w9xlocal.h"
#include "base/os/win32/exe/exelocal.h"
#include "base/os/win32/osansi.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD ERROR_CODE_DISK_FULL = 112;

[[noreturn]] void DiskFull () {
    MessageBoxW(nullptr, L"Disk full!", L"Error", MB_OK | MB_SYSTEMMODAL | MB_ICONERROR);
    MemSetProcessFailed();
    // Nothing may wait for this worker's operation to finish.
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;)
        Sleep(INFINITE);
}

bool Seek (HANDLE handle, uint64_t offset) {
    LARGE_INTEGER position;
    position.QuadPart = (LONGLONG) offset;
    return SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0;
}

unsigned Truncate (HANDLE handle, uint64_t size) {
    ASSERT(size != IO_FILE_DONT_TRUNCATE);
    if (!Seek(handle, size) || !SetEndOfFile(handle))
        return IoErrorFromWin32();
    return FILE_SUCCESS;
}

// The offset travels with the call (one system call, not a seek and a read);
// the handle stays synchronous.
OVERLAPPED AtOffset (uint64_t offset) {
    OVERLAPPED overlapped = {};
    overlapped.Offset     = (DWORD) offset;
    overlapped.OffsetHigh = (DWORD) (offset >> 32);
    return overlapped;
}

unsigned Read (HANDLE handle, IoFileOp * op) {
    unsigned result = FILE_SUCCESS;
    DWORD read = 0;
    OVERLAPPED at = AtOffset(op->rw.offset);
    if (!ReadFile(handle, op->rw.buffer, op->rw.bytes, &read, &at)) {
        // A read that starts at or past the end fails so; it reads nothing.
        result = GetLastError() == ERROR_HANDLE_EOF ? FILE_SUCCESS : IoErrorFromWin32();
        read = 0;
    }
    if (read < op->rw.bytes)
        memset((char *) op->rw.buffer + read, 0, op->rw.bytes - read);
    return result;
}

unsigned Write (HANDLE handle, IoFileOp * op) {
    DWORD written = 0;
    OVERLAPPED at = AtOffset(op->rw.offset);
    if (!WriteFile(handle, op->rw.buffer, op->rw.bytes, &written, &at)) {
        if (GetLastError() == ERROR_CODE_DISK_FULL)
            DiskFull();
        return IoErrorFromWin32();
    }
    return written == op->rw.bytes ? FILE_SUCCESS : FILE_ERROR_UNREACHABLE;
}

// Steps shared by both opens once the handle stands.
IoFile * Finish (HANDLE handle, FIoFileNotify notifyProc, unsigned * error, unsigned result, void * param,
                 uint64_t * size, uint64_t * lastWriteTime) {
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    if (size) {
        LARGE_INTEGER fileSize;
        if (!GetFileSizeEx(handle, &fileSize)) {
            *error = IoErrorFromWin32();
            CloseHandle(handle);
            return nullptr;
        }
        *size = (uint64_t) fileSize.QuadPart;
    }
    if (lastWriteTime) {
        FILETIME time = {};
        GetFileTime(handle, nullptr, nullptr, &time);
        *lastWriteTime = ((uint64_t) time.dwHighDateTime << 32) | time.dwLowDateTime;
    }
    IoFile * file = new (MEM_ALLOC(sizeof(IoFile))) IoFile;
    file->m_refCount    = 1;
    file->m_handle      = handle;
    file->m_notifyProc  = notifyProc;
    file->m_notifyParam = param;
    file->m_busy        = false;
    file->m_queued      = 0;
    *error = result;
    return file;
}

IoFile * Open (const wchar_t path[], FIoFileNotify notifyProc, unsigned * error, unsigned flags, void * param,
               uint64_t * size, uint64_t * lastWriteTime) {
    constexpr unsigned FLAGS = IO_FILE_OPEN_WRITE | IO_FILE_OPEN_READ_ONLY;
    ASSERT((flags & FLAGS) != FLAGS);

    HANDLE handle = INVALID_HANDLE_VALUE;
    unsigned result = FILE_ERROR_SHARING;
    if (!(flags & IO_FILE_OPEN_READ_ONLY)) {
        bool create = (flags & IO_FILE_OPEN_WRITE) && !(flags & IO_FILE_OPEN_EXISTING);
        handle = OsCreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            result = FILE_SUCCESS;
        }
        else {
            result = IoErrorFromWin32();
            if (flags & IO_FILE_OPEN_WRITE) {
                *error = result;
                return nullptr;
            }
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // Readable at least: the result keeps why it is not writable.
        handle = OsCreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            *error = IoErrorFromWin32();
            return nullptr;
        }
    }
    return Finish(handle, notifyProc, error, result, param, size, lastWriteTime);
}

IoFile * OpenEx (const wchar_t path[], FIoFileNotify notifyProc, unsigned * error, unsigned access,
                 unsigned disposition, unsigned share, unsigned attributes, void * param, uint64_t * size,
                 uint64_t * lastWriteTime) {
    HANDLE handle = OsCreateFile(path, access, share, nullptr, disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = IoErrorFromWin32();
        return nullptr;
    }
    return Finish(handle, notifyProc, error, FILE_SUCCESS, param, size, lastWriteTime);
}

void Close (IoFile * file, uint64_t truncateSize) {
    if (truncateSize != IO_FILE_DONT_TRUNCATE) {
        CLockGuard guard(file->m_lock);
        Truncate(file->m_handle, truncateSize);
    }
    W9xFileDropOwner(file);
}

unsigned ReadOrWrite (unsigned type, IoFile * file, const void * buffer, uint64_t offset, unsigned bytes,
                      unsigned flags, void * argument) {
    W9xOp op = {};
    op.type        = type;
    op.notify      = (flags & IO_FILE_NOTIFY) != 0;
    op.op.argument = argument;
    op.op.rw.offset = offset;
    op.op.rw.buffer = const_cast<void *>(buffer);
    op.op.rw.bytes  = bytes;
    if (flags & IO_FILE_SYNC) {
        CLockGuard guard(file->m_lock);
        return file->Perform(&op);
    }
    return W9xQueueOp(file, op);
}

unsigned FileRead (IoFile * file, void * buffer, uint64_t offset, unsigned bytes, unsigned flags, void * argument) {
    return ReadOrWrite(IO_OP_READ, file, buffer, offset, bytes, flags, argument);
}

unsigned FileWrite (IoFile * file, const void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                    void * argument) {
    return ReadOrWrite(IO_OP_WRITE, file, buffer, offset, bytes, flags, argument);
}

unsigned FileFlush (IoFile * file, bool notify, uint64_t truncateSize, void * argument) {
    W9xOp op = {};
    op.type        = IO_OP_FLUSH;
    op.notify      = notify;
    op.op.argument = argument;
    op.op.flush.truncateSize = truncateSize;
    return W9xQueueOp(file, op);
}

unsigned FileNotify (IoFile * file, bool notify, void * argument) {
    W9xOp op = {};
    op.type        = IO_OP_NOTIFY;
    op.notify      = notify;
    op.op.argument = argument;
    return W9xQueueOp(file, op);
}

void FileSetLastWriteTime (IoFile * file, uint64_t fileTime) {
    FILETIME time;
    time.dwLowDateTime  = (DWORD) fileTime;
    time.dwHighDateTime = (DWORD) (fileTime >> 32);
    SetFileTime(file->m_handle, nullptr, nullptr, &time);
}

} // namespace

unsigned IoFile::Perform (W9xOp * op) {
    switch (op->type) {
        case IO_OP_FLUSH: {
            unsigned result = FILE_SUCCESS;
            if (op->op.flush.truncateSize != IO_FILE_DONT_TRUNCATE)
                result = Truncate(m_handle, op->op.flush.truncateSize);
            if (!FlushFileBuffers(m_handle) && result == FILE_SUCCESS)
                result = IoErrorFromWin32();
            op->op.flush.result = result;
            return result;
        }
        case IO_OP_READ:
            return op->op.rw.result = Read(m_handle, &op->op);
        case IO_OP_WRITE:
            return op->op.rw.result = Write(m_handle, &op->op);
        case IO_OP_NOTIFY:
            return FILE_SUCCESS;
        default:
            ASSERT_SWITCH(op->type);
    }
}

void IoFile::Execute (W9xOp * op, CCritSect * workerLock, unsigned opId) {
    m_lock.Enter();
    workerLock->Leave();
    Perform(op);
    m_lock.Leave();
    if (op->notify) {
        op->op.opId = opId;
        m_notifyProc(this, op->type, &op->op, m_notifyParam);
    }
}

void W9xFileAddRef (IoFile * file) {
    InterlockedIncrement(&file->m_refCount);
}

void W9xFileRelease (IoFile * file) {
    if (InterlockedDecrement(&file->m_refCount))
        return;
    CloseHandle(file->m_handle);
    file->~IoFile();
    MemFree(file);
}

void W9xFileFillApi (IoApi * api) {
    api->fileOpen             = Open;
    api->fileOpenEx           = OpenEx;
    api->fileClose            = Close;
    api->fileRead             = FileRead;
    api->fileWrite            = FileWrite;
    api->fileFlush            = FileFlush;
    api->fileNotify           = FileNotify;
    api->fileSetLastWriteTime = FileSetLastWriteTime;
}
