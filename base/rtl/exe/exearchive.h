#pragma once
// The archive container engine: one open archive file held in memory. It maps
// file ids and streams to table entries, allocates blocks, and saves the
// directory and entry table crash-safely. It performs no I/O of its own:
// every disk access goes through the ArchiveIo callbacks of its owner, which
// also serialises every call (the archive lock). Private to base/rtl/exe.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/btree.h"
#include "base/rtl/exe/exefile.h"
#include "base/rtl/hash.h"
#include "base/rtl/pool.h"

// Header, 32 bytes at offset 0.
constexpr uint32_t ARCHIVE_MAGIC_BASE         = 0x1A4D4B32;  // plus ProgramGetId()
constexpr unsigned ARCHIVE_HEADER_BYTES       = 32;
constexpr unsigned ARCHIVE_HEADER_TAIL        = 16;  // table offset, table size, flags
constexpr unsigned ARCHIVE_BLOCK_SIZE_DEFAULT = 512;
constexpr unsigned ARCHIVE_BLOCK_SIZE_MAX     = 65536;
constexpr uint32_t HEADER_FLAG_MODIFYING      = 1;  // IsModificationInProgress
constexpr uint32_t HEADER_FLAG_REPAIR         = 2;  // repair at the next open

// Entry table.
constexpr unsigned ARCHIVE_ENTRY_BYTES = 24;
constexpr uint32_t SIGNATURE           = 0x1A74664D;
enum : unsigned {
    INDEX_DESCRIPTOR = 0,
    INDEX_HEADER     = 1,
    INDEX_DIRECTORY  = 2,
    INDEX_MFT        = 3,
    INDEX_FIRST_FILE = 16,
};
constexpr uint8_t FLAG_ENTRY_USED   = 1;
constexpr uint8_t FLAG_FIRST_STREAM = 2;
constexpr unsigned ARCHIVE_DIR_RECORD_BYTES = 8;

// Extra records after a stream's payload.
constexpr unsigned EXTRA_RECORD_HEAD       = 4;
constexpr unsigned EXTRA_TYPE_UNCOMPRESSED = 0x8001;  // u32 payload: the expanded size
constexpr unsigned EXTRA_TYPE_REQUIRED     = 0x8000;  // readers must understand the type

// Repair reads the file in pieces of this size (a multiple of every block size).
constexpr unsigned ARCHIVE_REPAIR_PIECE = 1 << 20;

struct ArchiveEntry {
    uint64_t offset;      // alloc.offset; meaningless while size is 0
    uint32_t size;        // alloc.size, extra records included
    uint16_t extraBytes;
    uint8_t  flags;       // FLAG_ENTRY_USED, FLAG_FIRST_STREAM
    uint8_t  stream;
    uint32_t nextStream;  // 0 ends the chain
    uint32_t crc;
};

// The owner's disk access. Asynchronous operations run in the order they are
// issued; the owner reports each write, flush and notification back through
// ArchiveEngine::OnIo. The four writing callbacks are null when the file has
// no write access.
struct ArchiveIo {
    void * param;
    // FILE_SUCCESS or the error; bytes past the end of the file read as zeros.
    unsigned (*readSync) (void * param, void * buffer, uint64_t offset, unsigned bytes);
    // Fills the owner's active stream buffer.
    void (*readActive) (void * param, uint64_t offset, unsigned bytes);
    unsigned (*writeSync) (void * param, const void * data, uint64_t offset, unsigned bytes);
    // streamData: the bytes are the active stream buffer's, which the owner
    // keeps alive; otherwise they are the engine's and must be copied.
    void (*writeAsync) (void * param, const void * data, uint64_t offset, unsigned bytes, bool streamData);
    // Reported with IO_OP_FLUSH once every earlier write is on disk.
    void (*flush) (void * param);
    // Reported with IO_OP_NOTIFY after every earlier operation.
    void (*notify) (void * param);
};

struct ArchiveStreamInfo {
    unsigned entry;
    unsigned bytes;  // stored bytes, extra records included
    unsigned extraBytes;
    uint32_t crc;
};

class ArchiveEngine {
public:
    // Loads and validates the archive, repairs it when needed, or creates a
    // fresh one in place when writable. Null when the file is no usable archive.
    static ArchiveEngine * Open (uint64_t fileSize, bool writable, const ArchiveIo & io, FArchiveProgress progress);
    // Frees everything without writing; returns the logical end of the file.
    static uint64_t Destroy (ArchiveEngine * engine);

    // The entry holding the stream, or 0.
    unsigned FindStream (uint32_t fileId, unsigned stream) const;
    bool     GetStreamInfo (uint32_t fileId, unsigned stream, ArchiveStreamInfo * info) const;
    // Has the owner read the entry's stored bytes into its active buffer;
    // returns the crc the bytes must have.
    uint32_t ReadStream (unsigned entry);
    // Stores the bytes (payload and extraBytes of extra records) as the
    // stream, replacing it, and hands them to writeAsync; returns the entry.
    unsigned Write (uint32_t fileId, unsigned stream, const void * data, unsigned bytes, unsigned extraBytes);
    bool     Link (uint32_t linkId, uint32_t existingId);
    bool     Delete (uint32_t fileId);
    bool     GetLinkedIds (uint32_t fileId, uint32_t * lowest, uint32_t * highest) const;
    // The ids naming the same file as fileId (fileId among them); none when unknown.
    void     GetSameIds (uint32_t fileId, TArray<uint32_t> * ids) const;
    void     SetAutoFlush (bool on);
    bool     AutoFlush () const { return m_autoFlush; }
    // Extents of the file start and end on multiples of it.
    unsigned BlockSize () const { return m_blockSize; }
    void     Enumerate (TArray<ArchiveEnumRecord> * records) const;
    void     MarkForRepair ();
    // Completion of an operation the engine asked for: IO_OP_* and its result.
    void     OnIo (unsigned code, unsigned result);

    bool     IsEntryUsed (unsigned entry) const;
    bool     IsSaving () const { return m_writeState != STATE_READY; }
    // A write or flush failed: nothing is committed any more until reopened.
    bool     HasFailed () const { return m_failed; }
    bool     IsDirty () const { return m_dirty; }
    uint64_t LogicalEnd () const { return m_fileEnd; }
    uint32_t Generation () const { return m_generation; }

private:
    enum : unsigned { STATE_READY = 0, STATE_FLUSH1 = 1, STATE_FLUSH2 = 2 };

    struct Extent {
        uint64_t offset;
        uint64_t size;  // whole blocks
    };
    struct DirRecord {
        uint32_t fileId;
        uint32_t entry;
    };
    // One file id of the directory; the ids naming one entry form a list.
    struct DirNode : THashKeyVal<uint32_t> {
        THashLink link;
        unsigned  recordPos;
        unsigned  entry;
        DirNode * prevSame;
        DirNode * nextSame;
    };
    struct MftRef {
        DirNode * head;
        unsigned  refCount;
    };

    ArchiveEngine (uint64_t fileSize, bool writable, const ArchiveIo & io);
    ~ArchiveEngine ();
    ArchiveEngine (const ArchiveEngine &) = delete;
    ArchiveEngine & operator= (const ArchiveEngine &) = delete;

    // Opening, loading and repair (exearchiveload.cpp).
    // Invalid headers make a new archive; a header that could not be read
    // at all must not, or a passing I/O error would wipe the player's data.
    enum class HeaderRead { VALID, INVALID, UNREADABLE };
    HeaderRead ReadHeader ();
    bool     Create ();
    void     ResetTable ();
    void     ResetDirectory ();
    bool     LoadTable (uint64_t offset, uint64_t size, bool tolerateBeyondEnd);
    bool     CheckChains () const;
    // True when the table needed mending (each kind of fault is logged).
    bool     MendTable ();
    bool     RebuildFreeSpace (bool tolerateBeyondEnd);
    bool     LoadDirectory ();
    void     MendDirectory ();
    bool     LoadTableAndDirectory (uint64_t offset, uint64_t size, bool tolerateBeyondEnd);
    bool     Repair (bool searchTables, FArchiveProgress progress);
    bool     SearchTables (unsigned pieces, unsigned * done, unsigned total, FArchiveProgress progress);
    void     DeleteCorruptFiles (unsigned * done, unsigned steps, unsigned total, FArchiveProgress progress);
    // False when the entry cannot be read whole (it lies beyond the end of
    // the file or a read fails: a stored crc of 0 would match what nothing
    // at all checksums to), fails its crc, or holds a stream that a reader
    // would find corrupt.
    bool     EntryIsSound (const ArchiveEntry & entry);

    // Free space (exearchivealloc.cpp).
    uint64_t RoundUp (uint64_t bytes) const;
    void     Allocate (unsigned entry, unsigned bytes, unsigned extraBytes, uint32_t crc);
    void     InsertFree (Extent extent);
    void     RemoveFree (const Extent & extent);
    void     AddFreeMerged (Extent extent);
    void     ReleaseWaiting (TArray<Extent> * list);
    void     ClearFreeSpace ();

    // Directory and entries (exearchive.cpp).
    DirNode * FindNode (uint32_t fileId) const;
    DirNode * AddNode (uint32_t fileId, unsigned entry, unsigned recordPos);
    void      AddFileId (uint32_t fileId, unsigned entry);
    void      RemoveFileId (DirNode * node);
    void      FreeChain (unsigned first);
    unsigned  NewEntry ();
    void      MarkChanged ();
    void      SaveIfDue ();
    bool      CanWrite () const { return m_io.writeAsync && !m_failed; }

    // Saving (exearchivesave.cpp).
    void Save ();
    void WriteHeaderTail ();
    void SerializeTable (TArray<uint8_t> * bytes) const;
    void Fail (const char what[], unsigned result);
    void AbortSave ();

    ArchiveIo m_io;
    uint64_t  m_fileSize;  // as opened; bounds every read of the load and repair
    bool      m_writable;
    unsigned  m_blockSize;
    uint64_t  m_fileEnd;

    // The header's last 16 bytes as the next header write gives them.
    uint64_t  m_tableOffset;
    uint32_t  m_tableSize;
    uint32_t  m_headerFlags;
    uint64_t  m_committedOffset;  // the table the disk's header points at
    uint32_t  m_committedSize;

    uint32_t               m_generation;
    bool                   m_tableMended;  // the last table loaded was mended in memory
    TArray<ArchiveEntry>   m_entryArray;
    TArray<unsigned>       m_freeEntries;

    BTree                  m_freeBySize;    // (size, offset)
    BTree                  m_freeByOffset;  // (offset)
    TArray<Extent>         m_waitCurrent;
    TArray<Extent>         m_waitCommitted;

    TArray<DirRecord>             m_dirRecords;
    TArray<unsigned>              m_dirFree;
    THash<DirNode, THashKeyVal<uint32_t>> m_dirHash;
    ObjectPool                    m_nodePool;
    TArray<MftRef>                m_mftArray;

    bool     m_autoFlush;
    bool     m_dirty;
    bool     m_failed;
    bool     m_headerPending;  // a header change waits for the running save
    unsigned m_writeState;
};

// Little-endian fields of the on-disk records.
inline uint16_t ArchiveGet16 (const uint8_t * p) { return (uint16_t) (p[0] | p[1] << 8); }
inline uint32_t ArchiveGet32 (const uint8_t * p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24; }
inline uint64_t ArchiveGet64 (const uint8_t * p) { return ArchiveGet32(p) | (uint64_t) ArchiveGet32(p + 4) << 32; }
inline void ArchivePut16 (uint8_t * p, uint16_t v) { p[0] = (uint8_t) v; p[1] = (uint8_t) (v >> 8); }
inline void ArchivePut32 (uint8_t * p, uint32_t v) { ArchivePut16(p, (uint16_t) v); ArchivePut16(p + 2, (uint16_t) (v >> 16)); }
inline void ArchivePut64 (uint8_t * p, uint64_t v) { ArchivePut32(p, (uint32_t) v); ArchivePut32(p + 4, (uint32_t) (v >> 32)); }

inline void ArchiveEntryParse (const uint8_t * p, ArchiveEntry * entry) {
    entry->offset     = ArchiveGet64(p);
    entry->size       = ArchiveGet32(p + 8);
    entry->extraBytes = ArchiveGet16(p + 12);
    entry->flags      = p[14];
    entry->stream     = p[15];
    entry->nextStream = ArchiveGet32(p + 16);
    entry->crc        = ArchiveGet32(p + 20);
}

inline void ArchiveEntryFormat (uint8_t * p, const ArchiveEntry & entry) {
    ArchivePut64(p, entry.offset);
    ArchivePut32(p + 8, entry.size);
    ArchivePut16(p + 12, entry.extraBytes);
    p[14] = entry.flags;
    p[15] = entry.stream;
    ArchivePut32(p + 16, entry.nextStream);
    ArchivePut32(p + 20, entry.crc);
}

// Parses a stored stream's extra records; false when they are corrupt.
// expanded is 0 unless an uncompressed-size record was found.
bool ArchiveParseExtraRecords (const uint8_t * data, unsigned total, unsigned extraBytes, bool * compressed,
                               unsigned * expanded);
// Whether a compressed payload can expand to expanded bytes, at most limit.
bool ArchiveExpandedSizeFits (unsigned payload, unsigned expanded, unsigned limit);
// The stream's extra records parse and a compressed payload decodes to
// exactly its recorded size; the crc is the caller's to check.
bool ArchiveStoredStreamIsSound (const uint8_t * data, unsigned total, unsigned extraBytes);

// The table checksum: every byte of the table but entry 3's.
uint32_t ArchiveTableChecksum (const uint8_t * table, unsigned bytes);

// The orders of the free-space trees; items are {u64 offset, u64 size}.
int ArchiveCompareBySize (const void * a, const void * b, void * param);
int ArchiveCompareByOffset (const void * a, const void * b, void * param);
