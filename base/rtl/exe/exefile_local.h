#pragma once
// Private to base/rtl/exe: the objects behind ExeArchive and ExeFile, their
// shared data buffers and the process-wide state under the archive lock.

#include "base/os/exeio.h"
#include "base/os/oslock.h"
#include "base/rtl/exe/exearchive.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

enum : unsigned {
    OP_READY   = 0,
    OP_READING = 1,
    OP_WRITING = 2,
};

// A whole file's or stream's bytes in one block: this record, then
// m_totalBytes data bytes, then two zero bytes so text can be used in place.
struct ExeFileBuffer {
    std::atomic<int32_t> m_refCount;
    bool                 m_corrupt;
    uint32_t             m_crc;         // expected crc of a read, 0 = none
    unsigned             m_extraBytes;  // extra records at the end of the data
    unsigned             m_ioId;        // the operation in flight
    IoFile *             m_conn;
    unsigned             m_lockCount;   // users holding the data
    ExeFileBase *        m_owner;       // referenced while an operation runs
    unsigned             m_totalBytes;
    unsigned             m_op;          // OP_*
    uint64_t             m_capacity;    // data bytes the block has room for: its pool size class

    uint8_t * Data () { return (uint8_t *) (this + 1); }
};
STATIC_ASSERT(sizeof(ExeFileBuffer) % 8 == 0);  // the data stay aligned for any reader

// Under the archive lock, except where noted. A new buffer has one reference;
// the last release hands the block to a small pool by size, for the next
// buffer of its size class.
ExeFileBuffer * ExeBufferCreate (unsigned bytes);
void            ExeBufferAddRef (ExeFileBuffer * buffer);
void            ExeBufferRelease (ExeFileBuffer * buffer);
ExeFileBuffer * ExeBufferFromData (const void * data);
void            ExeBufferLock (ExeFileBuffer * buffer);
void            ExeBufferUnlock (ExeFileBuffer * buffer);
// Waits, with the lock released, until the buffer is not being read.
void            ExeBufferWaitRead (ExeFileBuffer * buffer);
// Marks the buffer empty and corrupt.
void            ExeBufferSetCorrupt (ExeFileBuffer * buffer);

// The stored bytes of a stream: compressed with an uncompressed-size record
// when that saves at least 8 bytes, else raw. Needs no lock.
ExeFileBuffer * ExeStoredBufferCreate (const void * data, unsigned bytes, unsigned flags);

// The archive lock: every object, buffer and engine of this module.
CCritSect & ExeFileLock ();
// Waits, with the lock released, while the throttle holds back new I/O.
void        ExeThrottleWait ();
void        ExeBytesInFlightAdd (int64_t bytes);

enum class ExeFileKind { DISK, ARCHIVE };

// An open disk file or archive, entered in the open-files table under its
// full path (case-insensitive) while it lives.
class ExeFileBase : public THashKeyStrCopyI {
public:
    ExeFileBase (const wchar_t fullPath[], ExeFileKind kind);
    ~ExeFileBase () override;

    // Both under the archive lock; the last release destroys the object.
    void AddRef () { ++m_refCount; }
    void Release ();

    // The completion of an operation this object issued, under the lock.
    virtual void OnIo (unsigned opType, IoFileOp * op) = 0;

    // Issues an asynchronous operation holding an I/O reference.
    unsigned IssueRead (ExeFileBuffer * buffer, uint64_t offset);
    void     IssueWrite (ExeFileBuffer * buffer, const void * data, uint64_t offset, unsigned bytes);
    void     IssueFlush (uint64_t truncateSize);
    void     IssueNotify ();
    // Completes the buffer of a read or write; false when it failed.
    bool     CompleteBuffer (unsigned opType, IoFileOp * op);

    THashLink            m_link;
    std::atomic<int32_t> m_refCount;
    IoFile *             m_conn;
    ExeFileKind          m_kind;
    uint64_t             m_size;           // at open
    uint64_t             m_lastWriteTime;  // at open
    unsigned             m_openError;      // why write access was refused, or FILE_SUCCESS
    unsigned             m_pendingIo;      // operations issued and not completed

    // Opens the OS file of the path with IO_FILE_OPEN_* flags.
    bool OpenConn (unsigned ioFlags, unsigned * error);

private:
    static void IoNotify (IoFile * file, unsigned opType, IoFileOp * op, void * param);
};

// The open-files table, under the archive lock.
ExeFileBase * ExeOpenFilesFind (const wchar_t fullPath[]);
void          ExeOpenFilesAdd (ExeFileBase * object);

// One open stream of an archive, keyed by its entry index. A record whose
// stream was deleted or relinked while open leaves the table for the
// detached list and lives on for its holders, found by the ids they hold.
struct StreamRecord : THashKeyVal<unsigned> {
    THashLink        m_link;
    TLink            m_detachedLink;
    TArray<uint32_t> m_holders;  // one file id per reference
    ExeArchive *     m_archive;  // referenced
    uint32_t         m_fileId;
    unsigned         m_stream;
    ExeFileBuffer *  m_buffer;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

// A write or close queued while auto-flush is off (exearchivepending.cpp).
struct ArchivePendingOp;

class ExeArchive : public ExeFileBase {
public:
    explicit ExeArchive (const wchar_t fullPath[]);
    ~ExeArchive () override;

    static ExeArchive * Open (const wchar_t fullPath[], unsigned flags, unsigned * error, FArchiveProgress progress);

    void OnIo (unsigned opType, IoFileOp * op) override;

    StreamRecord * FindRecord (uint32_t fileId, unsigned stream);
    StreamRecord * FindDetached (uint32_t fileId, unsigned stream);
    void           ReleaseRecord (StreamRecord * record, uint32_t fileId);
    void           DetachFreedRecords ();
    // Stores the buffer (its reference passes to the stream record) as the
    // stream's stored bytes.
    void           WriteBuffer (uint32_t fileId, unsigned stream, ExeFileBuffer * buffer, bool * opened);
    // Releases the holder fileId of the open stream.
    void           CloseStream (uint32_t fileId, unsigned stream);

    // Writes made while auto-flush is off are compressed on worker threads and
    // reach the engine in the order they were made, with the closes, links
    // and deletes made behind them; their results come from the ids the
    // queue names. Every other operation applies the queue first, or only
    // where the ids it asks about are not named in the queue, so nothing
    // but the time of the work can be told apart from writing at once.
    // Each may release the lock while a compression finishes.
    bool           DefersWrites () const { return !m_engine->AutoFlush(); }
    void           QueueWrite (uint32_t fileId, unsigned stream, const void * data, unsigned bytes, unsigned flags,
                               bool * opened);
    void           QueueClose (uint32_t fileId, unsigned stream);
    bool           QueueLink (uint32_t linkId, uint32_t existingId);
    bool           QueueDelete (uint32_t fileId);
    bool           HasPending () const { return !m_pending.empty(); }
    void           ApplyPending ();
    // Applies the queue unless it leaves alone every id naming fileId's file.
    void           ApplyPendingFor (uint32_t fileId);
    // Engine calls behind the operations.
    bool           LinkNow (uint32_t linkId, uint32_t existingId);
    bool           DeleteNow (uint32_t fileId);

    StreamRecord *  m_activeFile;  // the record whose buffer an engine callback fills
    ArchiveEngine * m_engine;
    // Writes that follow each other on disk wait here and reach the OS as
    // one, before any other operation on the file.
    ExeFileBuffer * m_batch;
    uint64_t        m_batchOffset;
    bool            m_writable;    // opened with FILE_OPEN_WRITE
    bool            m_canWrite;    // the OS file has write access
    bool            m_modified;
    THash<StreamRecord, THashKeyVal<unsigned>> m_hashTable;
    TList<StreamRecord>                        m_detached;

private:
    static unsigned CbReadSync (void * param, void * buffer, uint64_t offset, unsigned bytes);
    static void     CbReadActive (void * param, uint64_t offset, unsigned bytes);
    static unsigned CbWriteSync (void * param, const void * data, uint64_t offset, unsigned bytes);
    static void     CbWriteAsync (void * param, const void * data, uint64_t offset, unsigned bytes, bool streamData);
    static void     CbFlush (void * param);
    static void     CbNotify (void * param);

    void IssueBatch ();
    void ApplyReady ();
    void ApplyFront ();
    void SubmitGathered ();
    void Apply (const ArchivePendingOp & op);
    void Queue (const std::shared_ptr<ArchivePendingOp> & op);
    bool ExistsAfterPending (uint32_t fileId) const;

    std::deque<std::shared_ptr<ArchivePendingOp>> m_pending;
    uint64_t                                      m_pendingBytes;
    // Every id the queue names, with how many of its operations do, and
    // whether each will exist once they are applied.
    std::unordered_map<uint32_t, unsigned>        m_pendingNames;
    std::unordered_map<uint32_t, bool>            m_pendingExists;
    // Queued writes not yet handed to the workers: small ones go as one job.
    std::vector<std::shared_ptr<ArchivePendingOp>> m_gathered;
    uint64_t                                       m_gatheredBytes = 0;
};
