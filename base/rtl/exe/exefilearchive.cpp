// Archive objects: one container engine, the OS file it works on, and one
// shared buffer per open stream. Streams are compressed on write when that
// saves at least 8 bytes and expanded once, on the first read of their data.

#include "base/rtl/exe/exefile_local.h"
#include "base/compress/cmp.h"
#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

// The most stream data a batch gathers: a map's many small files go to the
// OS in few calls; larger streams go alone.
constexpr unsigned BATCH_BYTES = 1 << 20;

ExeArchive * Checked (ExeArchive * archive) {
    ASSERT(archive);
    return archive;
}

} // namespace

ExeFileBuffer * ExeStoredBufferCreate (const void * data, unsigned bytes, unsigned flags) {
    ExeFileBuffer * buffer = ExeBufferCreate(bytes);
    if (!(flags & ARCHIVE_WRITE_RAW) && bytes > 8) {
        unsigned compressed = 0;
        CmpCompress(buffer->Data(), &compressed, data, bytes, nullptr, 0, 0);
        if (compressed + 8 <= bytes) {
            uint8_t * record = buffer->Data() + compressed;
            ArchivePut16(record, 8);
            ArchivePut16(record + 2, EXTRA_TYPE_UNCOMPRESSED);
            ArchivePut32(record + 4, bytes);
            buffer->m_totalBytes = compressed + 8;
            buffer->m_extraBytes = 8;
            buffer->Data()[buffer->m_totalBytes]     = 0;
            buffer->Data()[buffer->m_totalBytes + 1] = 0;
            return buffer;
        }
    }
    if (bytes)
        memcpy(buffer->Data(), data, bytes);
    return buffer;
}

//============================================================================
// Object
//============================================================================
ExeArchive::ExeArchive (const wchar_t fullPath[])
: ExeFileBase(fullPath, ExeFileKind::ARCHIVE)
, m_activeFile(nullptr)
, m_engine(nullptr)
, m_batch(nullptr)
, m_batchOffset(0)
, m_writable(false)
, m_canWrite(false)
, m_modified(false)
, m_hashTable(&StreamRecord::m_link)
, m_detached(&StreamRecord::m_detachedLink)
, m_pendingBytes(0) {
}

ExeArchive::~ExeArchive () {
    ASSERT(m_pending.empty());
    if (m_hashTable.Head() || m_detached.Head()) {
        TArray<char> text;
        for (StreamRecord * r = m_hashTable.Head(); r; r = m_hashTable.Next(r))
            StrPrintfArrayA(&text, "File 0x%x:0x%x\r\n", r->m_fileId, r->m_stream);
        for (StreamRecord * r = m_detached.Head(); r; r = m_detached.Next(r))
            StrPrintfArrayA(&text, "File 0x%x:0x%x\r\n", r->m_fileId, r->m_stream);
        text.Add(0);
        ErrDumpAddSection("Open files", text.Ptr());
        ErrorAssert("!m_hashTable.Head()", __FILE__, __LINE__);
    }
    m_link.m_linkToFull.Unlink();
    m_link.m_linkToSlot.Unlink();
    if (m_engine) {
        bool     failed = m_engine->HasFailed();
        uint64_t end    = ArchiveEngine::Destroy(m_engine);
        m_engine = nullptr;
        // Unsaved stream data: written as it would have been, though no table
        // points at it.
        if (m_batch) {
            IoFileWrite(m_conn, m_batch->Data(), m_batchOffset, m_batch->m_totalBytes, IO_FILE_SYNC, nullptr);
            ExeBufferRelease(m_batch);
        }
        // A failed save may have left blocks past the logical end in use.
        IoFileClose(m_conn, m_modified && m_canWrite && !failed ? end : IO_FILE_DONT_TRUNCATE);
    }
    else if (m_conn) {
        IoFileClose(m_conn, IO_FILE_DONT_TRUNCATE);
    }
}

ExeArchive * ExeArchive::Open (const wchar_t fullPath[], unsigned flags, unsigned * error, FArchiveProgress progress) {
    flags |= FILE_OPEN_READ;
    if (ExeFileBase * object = ExeOpenFilesFind(fullPath)) {
        if (object->m_kind != ExeFileKind::ARCHIVE) {
            *error = FILE_ERROR_SHARING;
            return nullptr;
        }
        ExeArchive * archive = (ExeArchive *) object;
        if ((flags & FILE_OPEN_WRITE) && !archive->m_canWrite) {
            *error = archive->m_openError;
            return nullptr;
        }
        archive->AddRef();
        archive->m_writable |= (flags & FILE_OPEN_WRITE) != 0;
        *error = FILE_SUCCESS;
        return archive;
    }

    ExeArchive * archive = new ExeArchive(fullPath);
    unsigned ioFlags = (flags & FILE_OPEN_WRITE) ? IO_FILE_OPEN_WRITE
                     : (flags & FILE_OPEN_SHARED) ? IO_FILE_OPEN_READ_ONLY : 0;
    if (!archive->OpenConn(ioFlags, error)) {
        archive->Release();
        return nullptr;
    }
    archive->m_writable = (flags & FILE_OPEN_WRITE) != 0;
    archive->m_canWrite = archive->m_openError == FILE_SUCCESS;

    ArchiveIo io = {};
    io.param      = archive;
    io.readSync   = CbReadSync;
    io.readActive = CbReadActive;
    if (archive->m_canWrite) {
        io.writeSync  = CbWriteSync;
        io.writeAsync = CbWriteAsync;
        io.flush      = CbFlush;
        io.notify     = CbNotify;
    }
    archive->m_engine = ArchiveEngine::Open(archive->m_size, archive->m_writable, io, progress);
    if (!archive->m_engine) {
        LogPrintfW(LOG_ERROR, L"Not a usable archive: %s", fullPath);
        *error = FILE_ERROR_BAD_ARCHIVE;
        archive->Release();
        return nullptr;
    }
    ExeOpenFilesAdd(archive);
    return archive;
}

void ExeArchive::OnIo (unsigned opType, IoFileOp * op) {
    unsigned result = FILE_SUCCESS;
    if (opType == IO_OP_READ || opType == IO_OP_WRITE)
        result = CompleteBuffer(opType, op) ? FILE_SUCCESS : op->rw.result;
    else if (opType == IO_OP_FLUSH)
        result = op->flush.result;
    m_engine->OnIo(opType, result);
}

//============================================================================
// Engine callbacks
//============================================================================
void ExeArchive::IssueBatch () {
    if (!m_batch)
        return;
    IssueWrite(m_batch, m_batch->Data(), m_batchOffset, m_batch->m_totalBytes);
    ExeBufferRelease(m_batch);
    m_batch = nullptr;
}

unsigned ExeArchive::CbReadSync (void * param, void * buffer, uint64_t offset, unsigned bytes) {
    if (!bytes)
        return FILE_SUCCESS;
    ((ExeArchive *) param)->IssueBatch();
    return IoFileRead(((ExeArchive *) param)->m_conn, buffer, offset, bytes, IO_FILE_SYNC, nullptr);
}

void ExeArchive::CbReadActive (void * param, uint64_t offset, unsigned bytes) {
    ExeArchive * archive = (ExeArchive *) param;
    ASSERT(archive->m_activeFile);
    ExeFileBuffer * buffer = archive->m_activeFile->m_buffer;
    ASSERT(buffer->m_totalBytes == bytes);
    archive->IssueBatch();
    archive->IssueRead(buffer, offset);
}

unsigned ExeArchive::CbWriteSync (void * param, const void * data, uint64_t offset, unsigned bytes) {
    ((ExeArchive *) param)->IssueBatch();
    return IoFileWrite(((ExeArchive *) param)->m_conn, data, offset, bytes, IO_FILE_SYNC, nullptr);
}

void ExeArchive::CbWriteAsync (void * param, const void * data, uint64_t offset, unsigned bytes, bool streamData) {
    ExeArchive * archive = (ExeArchive *) param;
    if (!streamData) {
        // Headers, directories and tables go at once, as the save orders them.
        archive->IssueBatch();
        ExeFileBuffer * copy = ExeBufferCreate(bytes);
        memcpy(copy->Data(), data, bytes);
        archive->IssueWrite(copy, copy->Data(), offset, bytes);
        ExeBufferRelease(copy);
        return;
    }
    ASSERT(archive->m_activeFile);
    ExeFileBuffer * buffer = archive->m_activeFile->m_buffer;
    ASSERT(data == buffer->Data() && bytes == buffer->m_totalBytes);
    // A stream in the block after the batch's last one joins it, the rest of
    // that stream's last block (its own) written as zeros.
    ExeFileBuffer * batch = archive->m_batch;
    if (batch) {
        unsigned block = archive->m_engine->BlockSize();
        uint64_t end   = archive->m_batchOffset + batch->m_totalBytes;
        uint64_t next  = (end + block - 1) / block * block;
        if (offset == next && offset - archive->m_batchOffset + bytes <= BATCH_BYTES) {
            unsigned gap = unsigned(next - end);
            memset(batch->Data() + batch->m_totalBytes, 0, gap);
            memcpy(batch->Data() + batch->m_totalBytes + gap, data, bytes);
            batch->m_totalBytes += gap + bytes;
            return;
        }
    }
    archive->IssueBatch();
    if (bytes >= BATCH_BYTES) {
        archive->IssueWrite(buffer, data, offset, bytes);
        return;
    }
    batch = ExeBufferCreate(BATCH_BYTES);
    memcpy(batch->Data(), data, bytes);
    batch->m_totalBytes    = bytes;
    archive->m_batch       = batch;
    archive->m_batchOffset = offset;
}

void ExeArchive::CbFlush (void * param) {
    ExeArchive * archive = (ExeArchive *) param;
    archive->IssueBatch();
    archive->IssueFlush(IO_FILE_DONT_TRUNCATE);
}

void ExeArchive::CbNotify (void * param) {
    ExeArchive * archive = (ExeArchive *) param;
    archive->IssueBatch();
    archive->IssueNotify();
}

//============================================================================
// Stream records
//============================================================================
StreamRecord * ExeArchive::FindDetached (uint32_t fileId, unsigned stream) {
    for (StreamRecord * r = m_detached.Head(); r; r = m_detached.Next(r)) {
        if (r->m_stream != stream)
            continue;
        for (uint32_t holder : r->m_holders) {
            if (holder == fileId)
                return r;
        }
    }
    return nullptr;
}

StreamRecord * ExeArchive::FindRecord (uint32_t fileId, unsigned stream) {
    if (unsigned entry = m_engine->FindStream(fileId, stream)) {
        if (StreamRecord * record = m_hashTable.Find(THashKeyVal<unsigned>(entry)))
            return record;
    }
    return FindDetached(fileId, stream);
}

void ExeArchive::ReleaseRecord (StreamRecord * record, uint32_t fileId) {
    TArray<uint32_t> & holders = record->m_holders;
    ASSERT(holders.Count());
    unsigned index = 0;
    while (index + 1 < holders.Count() && holders[index] != fileId)
        ++index;
    holders.DeleteUnordered(index);
    if (holders.Count())
        return;
    m_hashTable.Remove(record);
    record->m_detachedLink.Unlink();
    ExeBufferRelease(record->m_buffer);
    delete record;
    Release();
}

void ExeArchive::DetachFreedRecords () {
    for (StreamRecord * record = m_hashTable.Head(), * next; record; record = next) {
        next = m_hashTable.Next(record);
        if (!m_engine->IsEntryUsed(record->GetValue())) {
            m_hashTable.Remove(record);
            m_detached.LinkTail(record);
        }
    }
}

void ExeArchive::WriteBuffer (uint32_t fileId, unsigned stream, ExeFileBuffer * buffer, bool * opened) {
    m_modified = true;
    StreamRecord * record = nullptr;
    if (unsigned entry = m_engine->FindStream(fileId, stream))
        record = m_hashTable.Find(THashKeyVal<unsigned>(entry));
    bool created = !record;
    if (created) {
        record = new StreamRecord;
        record->m_archive  = this;
        record->m_fileId   = fileId;
        record->m_stream   = stream;
        record->m_buffer   = nullptr;
        AddRef();
    }
    if (record->m_buffer)
        ExeBufferRelease(record->m_buffer);
    record->m_buffer = buffer;

    m_activeFile   = record;
    unsigned entry = m_engine->Write(fileId, stream, buffer->Data(), buffer->m_totalBytes, buffer->m_extraBytes);
    m_activeFile   = nullptr;
    if (created) {
        record->SetValue(entry);
        m_hashTable.Add(record);
    }
    ASSERT(record->GetValue() == entry);

    if (!*opened || created) {
        // A holder of a stream deleted while open moves to the new one.
        if (*opened) {
            if (StreamRecord * old = FindDetached(fileId, stream))
                ReleaseRecord(old, fileId);
        }
        record->m_holders.Add(fileId);
        *opened = true;
    }
}

void ExeArchive::CloseStream (uint32_t fileId, unsigned stream) {
    if (StreamRecord * record = FindRecord(fileId, stream))
        ReleaseRecord(record, fileId);
    else
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x closed but not open", fileId, stream);
}

//============================================================================
// Operations
//============================================================================
ExeArchive * ExeArchiveOpen (const wchar_t fullPath[], unsigned flags, unsigned * error, FArchiveProgress progress) {
    ASSERT(fullPath);
    unsigned   ignored;
    CLockGuard guard(ExeFileLock());
    return ExeArchive::Open(fullPath, flags, error ? error : &ignored, progress);
}

void ExeArchiveAddRef (ExeArchive * archive) {
    CLockGuard guard(ExeFileLock());
    Checked(archive)->AddRef();
}

void ExeArchiveRelease (ExeArchive * archive) {
    {
        CLockGuard guard(ExeFileLock());
        Checked(archive)->ApplyPending();
    }
    archive->Release();
}

bool ExeArchiveFileExists (ExeArchive * archive, uint32_t fileId, unsigned stream) {
    ASSERT(fileId);
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPendingFor(fileId);
    return archive->m_engine->FindStream(fileId, stream) != 0;
}

bool ExeArchiveOpenFile (ExeArchive * archive, uint32_t fileId, unsigned stream, unsigned flags, bool * opened) {
    Checked(archive);
    ASSERT(fileId);
    ASSERT(opened);
    CLockGuard guard(ExeFileLock());
    if (flags & FILE_OPEN_READ)
        ExeThrottleWait();
    archive->ApplyPending();
    ArchiveStreamInfo info;
    if (!archive->m_engine->GetStreamInfo(fileId, stream, &info)) {
        *opened = false;
        return (flags & FILE_OPEN_WRITE) != 0;
    }
    if (!(flags & FILE_OPEN_READ))
        return true;

    if (StreamRecord * record = archive->m_hashTable.Find(THashKeyVal<unsigned>(info.entry))) {
        record->m_holders.Add(fileId);
        *opened = true;
        return true;
    }
    StreamRecord * record = new StreamRecord;
    record->SetValue(info.entry);
    record->m_holders.Add(fileId);
    record->m_archive  = archive;
    record->m_fileId   = fileId;
    record->m_stream   = stream;
    record->m_buffer   = ExeBufferCreate(info.bytes);
    record->m_buffer->m_extraBytes = info.extraBytes;
    archive->AddRef();
    archive->m_hashTable.Add(record);
    if (info.bytes) {
        archive->m_activeFile = record;
        record->m_buffer->m_crc = archive->m_engine->ReadStream(info.entry);
        archive->m_activeFile = nullptr;
    }
    *opened = true;
    return true;
}

bool ExeArchiveIsFileReady (ExeArchive * archive, uint32_t fileId, unsigned stream) {
    CLockGuard     guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    StreamRecord * record = archive->FindRecord(fileId, stream);
    if (!record) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x deleted while open for reading", fileId, stream);
        ErrorAssert("record", __FILE__, __LINE__);
    }
    return record->m_buffer->m_op != OP_READING;
}

const void * ExeArchiveGetFileData (ExeArchive * archive, uint32_t fileId, unsigned stream, unsigned * bytes) {
    ASSERT(bytes);
    CLockGuard     guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    StreamRecord * record = archive->FindRecord(fileId, stream);
    ASSERT(record);
    ExeFileBuffer * buffer = record->m_buffer;
    ExeBufferLock(buffer);
    ExeBufferWaitRead(buffer);

    bool     compressed = false;
    unsigned expanded   = 0;
    bool     sound      = !buffer->m_corrupt
                       && ArchiveParseExtraRecords(buffer->Data(), buffer->m_totalBytes, buffer->m_extraBytes, &compressed,
                                                   &expanded);
    if (sound && compressed) {
        ExeFileBuffer * bloated = nullptr;
        unsigned        payload = buffer->m_totalBytes - buffer->m_extraBytes;
        if (ArchiveExpandedSizeFits(payload, expanded, (unsigned) (MAX_ALLOC - sizeof(ExeFileBuffer) - 2))) {
            bloated = ExeBufferCreate(expanded);
            if (!CmpDecompress(bloated->Data(), expanded, buffer->Data(), payload, nullptr, 0)) {
                ExeBufferRelease(bloated);
                bloated = nullptr;
            }
        }
        sound = bloated != nullptr;
        if (sound) {
            // Later readers of the stream get the expanded bytes.
            if (record->m_buffer == buffer) {
                record->m_buffer = bloated;
                ExeBufferAddRef(bloated);
                ExeBufferRelease(buffer);
            }
            ExeBufferLock(bloated);
            ExeBufferRelease(bloated);
            ExeBufferUnlock(buffer);
            *bytes = expanded;
            return bloated->Data();
        }
    }
    if (!sound) {
        LogPrintf(LOG_ERROR, "File 0x%x stream 0x%x is corrupt", fileId, stream);
        ExeBufferSetCorrupt(buffer);
        if (archive->m_writable)
            archive->m_engine->MarkForRepair();
    }
    *bytes = buffer->m_totalBytes - buffer->m_extraBytes;
    return buffer->Data();
}

void ExeArchiveCloseFile (ExeArchive * archive, uint32_t fileId, unsigned stream, bool * opened) {
    ASSERT(opened);
    CLockGuard guard(ExeFileLock());
    Checked(archive);
    if (!*opened)
        return;
    *opened = false;
    if (archive->HasPending())
        archive->QueueClose(fileId, stream);
    else
        archive->CloseStream(fileId, stream);
}

void ExeArchiveWriteFile (ExeArchive * archive, uint32_t fileId, unsigned stream, const void * data, unsigned bytes,
                          unsigned flags, bool * opened) {
    Checked(archive);
    ASSERT(fileId);
    ASSERT(opened);
    ASSERT(stream <= 0xFF);
    ASSERT(data || !bytes);
    {
        CLockGuard guard(ExeFileLock());
        ExeThrottleWait();
        if (archive->DefersWrites()) {
            archive->QueueWrite(fileId, stream, data, bytes, flags, opened);
            return;
        }
        archive->ApplyPending();
    }
    ExeFileBuffer * buffer = ExeStoredBufferCreate(data, bytes, flags);
    CLockGuard      guard(ExeFileLock());
    ExeThrottleWait();
    archive->ApplyPending();
    archive->WriteBuffer(fileId, stream, buffer, opened);
}

bool ExeArchive::LinkNow (uint32_t linkId, uint32_t existingId) {
    m_modified  = true;
    bool result = m_engine->Link(linkId, existingId);
    DetachFreedRecords();
    return result;
}

bool ExeArchive::DeleteNow (uint32_t fileId) {
    m_modified  = true;
    bool result = m_engine->Delete(fileId);
    DetachFreedRecords();
    return result;
}

bool ExeArchiveLinkFile (ExeArchive * archive, uint32_t linkId, uint32_t existingId) {
    ASSERT(linkId && existingId);
    CLockGuard guard(ExeFileLock());
    if (Checked(archive)->HasPending())
        return archive->QueueLink(linkId, existingId);
    return archive->LinkNow(linkId, existingId);
}

bool ExeArchiveDeleteFile (ExeArchive * archive, uint32_t fileId) {
    ASSERT(fileId);
    CLockGuard guard(ExeFileLock());
    if (Checked(archive)->HasPending())
        return archive->QueueDelete(fileId);
    return archive->DeleteNow(fileId);
}

bool ExeArchiveGetLinkedFileIds (ExeArchive * archive, uint32_t fileId, uint32_t * lowest, uint32_t * highest) {
    ASSERT(lowest && highest);
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPendingFor(fileId);
    return archive->m_engine->GetLinkedIds(fileId, lowest, highest);
}

void ExeArchiveSetAutoFlush (ExeArchive * archive, bool on) {
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    archive->m_engine->SetAutoFlush(on);
}

bool ExeArchiveGetAutoFlush (ExeArchive * archive) {
    CLockGuard guard(ExeFileLock());
    return Checked(archive)->m_engine->AutoFlush();
}

void ExeArchiveEnumFiles (ExeArchive * archive, TArray<ArchiveEnumRecord> * records) {
    ASSERT(records);
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    archive->m_engine->Enumerate(records);
}

uint64_t ExeArchiveGetLogicalEnd (ExeArchive * archive) {
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    return archive->m_engine->LogicalEnd();
}

bool ExeArchiveHasFailed (ExeArchive * archive) {
    CLockGuard guard(ExeFileLock());
    Checked(archive)->ApplyPending();
    return archive->m_engine->HasFailed();
}

void ExeArchiveWaitSaved (ExeArchive * archive) {
    Checked(archive);
    for (;;) {
        {
            CLockGuard guard(ExeFileLock());
            archive->ApplyPending();
            if (!archive->m_pendingIo && !archive->m_engine->IsSaving())
                return;
        }
        ExeSleep(1);
    }
}

uint64_t ExeArchiveGetTime (ExeArchive * archive) {
    CLockGuard guard(ExeFileLock());
    return Checked(archive)->m_lastWriteTime;
}
