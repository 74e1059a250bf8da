// Disk-file objects: one buffer holding the whole file, read when the file
// is opened and replaced by every write. The operating-system layer runs one
// file's operations in order, so a write that must follow a flush is simply
// queued behind it.

#include "base/rtl/exe/exefile_local.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cstring>

class ExeFile : public ExeFileBase {
public:
    explicit ExeFile (const wchar_t fullPath[]) : ExeFileBase(fullPath, ExeFileKind::DISK) {}
    ~ExeFile () override;

    void OnIo (unsigned opType, IoFileOp * op) override;
    void StartRead ();

    ExeFileBuffer * m_buffer      = nullptr;  // the contents; null until read or written
    uint64_t        m_highestEnd  = 0;        // the longest the file has been
    uint64_t        m_currentSize = 0;        // the size of the last contents
    bool            m_written     = false;
};

namespace {

ExeFile * Checked (ExeFile * file) {
    ASSERT(file);
    return file;
}

} // namespace

ExeFile::~ExeFile () {
    m_link.m_linkToFull.Unlink();
    m_link.m_linkToSlot.Unlink();
    if (m_buffer)
        ExeBufferRelease(m_buffer);
    if (m_conn)
        IoFileClose(m_conn, m_written && m_highestEnd > m_currentSize ? m_currentSize : IO_FILE_DONT_TRUNCATE);
}

void ExeFile::StartRead () {
    if (m_size > MAX_ALLOC - sizeof(ExeFileBuffer) - 2) {
        LogPrintfW(LOG_ERROR, L"File too large to read: %s", GetString());
        m_buffer = ExeBufferCreate(0);
        ExeBufferSetCorrupt(m_buffer);
        return;
    }
    m_buffer = ExeBufferCreate((unsigned) m_size);
    if (m_size)
        IssueRead(m_buffer, 0);
}

void ExeFile::OnIo (unsigned opType, IoFileOp * op) {
    if (opType == IO_OP_READ || opType == IO_OP_WRITE)
        CompleteBuffer(opType, op);
    else if (opType == IO_OP_FLUSH && op->flush.result != FILE_SUCCESS)
        LogPrintfW(LOG_ERROR, L"Flush failed [%u]: %s", op->flush.result, GetString());
}

ExeFile * ExeFileOpen (const wchar_t fullPath[], unsigned flags, unsigned * error) {
    ASSERT(fullPath);
    unsigned   ignored;
    unsigned * result = error ? error : &ignored;
    CLockGuard guard(ExeFileLock());
    if (flags & FILE_OPEN_READ)
        ExeThrottleWait();

    if (ExeFileBase * object = ExeOpenFilesFind(fullPath)) {
        if (object->m_kind != ExeFileKind::DISK) {
            *result = FILE_ERROR_SHARING;
            return nullptr;
        }
        ExeFile * file = (ExeFile *) object;
        file->AddRef();
        if ((flags & FILE_OPEN_READ) && !file->m_buffer)
            file->StartRead();
        *result = file->m_openError;
        return file;
    }

    ExeFile * file = new ExeFile(fullPath);
    unsigned ioFlags = (flags & FILE_OPEN_WRITE) ? IO_FILE_OPEN_WRITE
                     : (flags & FILE_OPEN_SHARED) ? IO_FILE_OPEN_READ_ONLY : 0;
    if (!file->OpenConn(ioFlags, result)) {
        file->Release();
        return nullptr;
    }
    file->m_highestEnd  = file->m_size;
    file->m_currentSize = file->m_size;
    ExeOpenFilesAdd(file);
    if (flags & FILE_OPEN_READ)
        file->StartRead();
    return file;
}

void ExeFileAddRef (ExeFile * file) {
    CLockGuard guard(ExeFileLock());
    Checked(file)->AddRef();
}

void ExeFileRelease (ExeFile * file) {
    Checked(file)->Release();
}

bool ExeFileIsReady (ExeFile * file) {
    CLockGuard guard(ExeFileLock());
    ASSERT(Checked(file)->m_buffer);
    return file->m_buffer->m_op != OP_READING;
}

const void * ExeFileGetData (ExeFile * file, unsigned * bytes) {
    ASSERT(bytes);
    CLockGuard guard(ExeFileLock());
    ExeFileBuffer * buffer = Checked(file)->m_buffer;
    ASSERT(buffer);
    ExeBufferLock(buffer);
    ExeBufferWaitRead(buffer);
    *bytes = buffer->m_totalBytes;
    return buffer->Data();
}

void ExeFileWrite (ExeFile * file, const void * data, unsigned bytes, bool exactSize) {
    Checked(file);
    ASSERT(data || !bytes);
    ExeFileBuffer * buffer = ExeBufferCreate(bytes);
    if (bytes)
        memcpy(buffer->Data(), data, bytes);

    CLockGuard guard(ExeFileLock());
    ExeThrottleWait();
    if (file->m_buffer)
        ExeBufferRelease(file->m_buffer);
    file->m_buffer  = buffer;
    file->m_written = true;

    uint64_t oldBytes = file->m_currentSize;
    if (!exactSize || bytes == oldBytes) {
        if (bytes)
            file->IssueWrite(buffer, buffer->Data(), 0, bytes);
    }
    else if (bytes > oldBytes) {
        // The new tail first; the old part is overwritten only once the tail is on disk.
        unsigned head = (unsigned) oldBytes;
        file->IssueWrite(buffer, buffer->Data() + head, head, bytes - head);
        file->IssueFlush(IO_FILE_DONT_TRUNCATE);
        if (head)
            file->IssueWrite(buffer, buffer->Data(), 0, head);
    }
    else {
        if (bytes)
            file->IssueWrite(buffer, buffer->Data(), 0, bytes);
        file->IssueFlush(bytes);
        file->m_highestEnd = bytes;
    }
    file->m_currentSize = bytes;
    if (bytes > file->m_highestEnd)
        file->m_highestEnd = bytes;
}

uint64_t ExeFileGetTime (ExeFile * file) {
    CLockGuard guard(ExeFileLock());
    return Checked(file)->m_lastWriteTime;
}

bool ExeFileDelete (const wchar_t fullPath[], unsigned * error) {
    ASSERT(fullPath);
    unsigned   ignored;
    unsigned * result = error ? error : &ignored;
    CLockGuard guard(ExeFileLock());
    if (ExeOpenFilesFind(fullPath)) {
        *result = FILE_ERROR_SHARING;
        return false;
    }
    if (!IoFileDelete(fullPath)) {
        *result = FILE_ERROR_ACCESS;
        return false;
    }
    *result = FILE_SUCCESS;
    return true;
}

ExeArchive * ExeFileBaseGetArchive (ExeFileBase * object) {
    return object && object->m_kind == ExeFileKind::ARCHIVE ? (ExeArchive *) object : nullptr;
}

ExeFile * ExeFileBaseGetFile (ExeFileBase * object) {
    return object && object->m_kind == ExeFileKind::DISK ? (ExeFile *) object : nullptr;
}

ExeFileBase * ExeArchiveToBase (ExeArchive * archive) {
    return archive;
}

ExeFileBase * ExeFileToBase (ExeFile * file) {
    return file;
}
