#pragma once
// Private to the task layer (fcapi, fcdep) and the archive writer
// (fcarchive*), and their tests.
//
// Lock order: the task lock may be held while the dependency, server or
// writer lock is taken, never the reverse; the writer and the server layer
// call the task layer only with their own locks released.

#include "net/filecli/fclocal.h"

#include "base/os/oslock.h"
#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

class ExeArchive;
struct ExeTimer;

constexpr uint32_t FILECLI_SAVED_SLOT = 0x80000000;  // the saved slot of an id
constexpr unsigned FILECLI_MAX_IN_FLIGHT = 32;
constexpr unsigned FILECLI_STREAM_SAVED  = 255;      // received data kept until stored
constexpr unsigned FILECLI_SAVED_TRAILER_BYTES = 12; // {CRC, output bytes, compressed bytes}

struct FcPair {
    uint32_t fileId;
    uint32_t baseId;
};

//============================================================================
// Dependency table (fcdep)
//============================================================================
// FcDepParse codes.
enum : unsigned {
    FCDEP_OK             = 0,
    FCDEP_ERR_SHORT      = 1,  // fewer than 4 bytes, or fewer than 8 left for an entry head
    FCDEP_ERR_VERSION    = 2,
    FCDEP_ERR_FILE_ID    = 3,
    FCDEP_ERR_BASE_ID    = 4,
    FCDEP_ERR_UNTERMINATED = 5,
};

// One expansion pass: what was emitted, so that no file occurs twice.
struct FcDepState {
    std::unordered_set<uint32_t> emitted;
};

// Replaces the table; on an error the table is left as it was.
unsigned FcDepParse (const void * data, unsigned bytes);
// The table's entries as {file id, base id}, without loading them.
unsigned FcDepParsePairs (const void * data, unsigned bytes, TArray<FcPair> * pairs);
// Replaces pairs by the files with all their dependencies, each after the
// files it needs; base ids missing from the table are dropped.
void     FcDepExpand (TArray<FcPair> * pairs, FcDepState * state, bool noDependencies);
void     FcDepListAll (TArray<FcPair> * pairs);
void     FcDepClear ();
unsigned FcDepCount ();

//============================================================================
// Task layer (fcapi)
//============================================================================
// FileCliReq::flags.
constexpr uint32_t FILECLI_REQ_DOWNLOADED = 0x80000000;
constexpr uint32_t FILECLI_REQ_REFETCHED  = 0x40000000;
constexpr uint32_t FILECLI_REQ_FAILED     = 0x20000000;  // given up on: every copy proved bad

// A file whose copies prove bad this many times fails for the rest of the
// run, so that one corrupt file on a server cannot keep the client fetching.
constexpr unsigned FILECLI_FILE_ATTEMPTS      = 3;
// The wait before a bad file is asked for again, doubled for each further copy.
constexpr unsigned FILECLI_REFETCH_BACKOFF_MS = 1000;

// One per file id that any task wants; file id 0 marks a cancel in the
// in-flight list.
struct FileCliReq : THashKeyVal<uint32_t> {
    THashLink            hashLink;
    TLink                reqLink;  // in flight
    uint32_t             baseId      = 0;
    uint32_t             deltaBaseId = 0;
    uint32_t             flags       = 0;
    unsigned             retryAt     = 0;      // with backingOff: not asked for before then
    bool                 backingOff  = false;
    std::atomic<int>     refs{ 0 };

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

// FileCliTask::options.
constexpr unsigned FILECLI_TASK_NO_DEPS = 1;
constexpr unsigned FILECLI_TASK_NOTIFY  = 2;
constexpr unsigned FILECLI_TASK_ALL     = 4;
constexpr unsigned FILECLI_TASK_REFETCH = 8;  // the file client's own, for a bad file

struct FileCliTask {
    TLink                 link;
    unsigned              priority   = 0;
    unsigned              sequence   = 0;
    unsigned              cursor     = 0;  // next record to examine
    EventContext *        eventContext = nullptr;
    PropContext *         propContext  = nullptr;
    unsigned              options    = 0;
    bool                  unresolved = false;
    TArray<uint32_t>      baseIds;
    TArray<FileCliReq *>  reqs;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

// FcTaskState::flags.
constexpr unsigned FILECLI_FLAG_SERVER        = 0x01;  // a file server is current
constexpr unsigned FILECLI_FLAG_SERVER_ONCE   = 0x02;
constexpr unsigned FILECLI_FLAG_REQUESTED     = 0x04;
constexpr unsigned FILECLI_FLAG_DEP_TIMER     = 0x08;
constexpr unsigned FILECLI_FLAG_DEPS_LOADED   = 0x10;
constexpr unsigned FILECLI_FLAG_DEPS_RETRY    = 0x20;  // the table proved corrupt: load it again
constexpr unsigned FILECLI_FLAG_RECONCILING   = 0x40;

struct FcTaskState {
    CCritSect                                 lock;
    ExeArchive *                              archive = nullptr;
    PropContext *                             context = nullptr;
    unsigned                                  flags = 0;
    uint32_t                                  programFileId = 0;
    uint32_t                                  depTableFileId = 0;
    uint32_t                                  wordA = 0;
    TList<FileCliTask>                        tasks{ &FileCliTask::link };
    THash<FileCliReq, THashKeyVal<uint32_t>>  reqs{ &FileCliReq::hashLink };
    TList<FileCliReq>                         inFlight{ &FileCliReq::reqLink };
    unsigned                                  inFlightCount = 0;
    unsigned                                  indexTotal = 0;
    unsigned                                  downloadIndex = 0;
    unsigned                                  skipped = 0;
    unsigned                                  bloatIndex = 0;
    ExeTimer *                                depTimer = nullptr;
    // Bad copies per file id, for the whole run.
    std::unordered_map<uint32_t, unsigned>    failures;
    unsigned                                  failedReqs = 0;  // records that carry FILECLI_REQ_FAILED
    ExeTimer *                                retryTimer = nullptr;
    int                                       retryDelay = -1;  // ms until a backed-off file is due
};

extern FcTaskState s_fcTask;

// Called by the archive writer with its lock released.
void     FileCliRefetch (uint32_t fileId, uint32_t baseId);
unsigned FileCliOnDepTableStored (uint32_t baseId, const void * data, unsigned bytes);
void     FileCliWork (bool finished);

// The registered event loop (FileCliRegisterEvents); a task with an event
// context exists only once it is registered.
extern FileCliEvents s_fcEvents;
EventContext *       FcEventContextGetActive ();

//============================================================================
// Archive writer (fcarchive*)
//============================================================================
void FcArchiveStart (ExeArchive * archive, PropContext * context);
// On the thread of the application event context.
void FcArchiveRegisterClient ();
void FcArchiveStop ();
// Present: stream 0 of the file id exists and only it and the base id name it.
bool FcArchiveCheck (FcDepState * state, unsigned priority, uint32_t fileId, uint32_t baseId, uint32_t * deltaBase,
                     bool * held);
// Takes data (MemAlloc'd). False, with data freed, when the writer does not
// expect the file (no record, or the record already holds it).
bool FcArchiveStore (uint32_t fileId, uint32_t deltaBase, uint32_t crc, unsigned outputBytes,
                     unsigned compressedBytes, void * data);
void FcArchiveSetMode (unsigned minPriority, bool holdBack);
void FcArchiveDemoteAll ();
void FcArchiveReconcile ();
// Moves the id to its saved slot.
void FcArchiveSaveAsDeltaBase (ExeArchive * archive, uint32_t id);
// The CRC of a received file: CRC-32 of the data continued over the file
// id's four little-endian bytes.
uint32_t FcArchiveCrc (uint32_t fileId, const void * data, unsigned bytes);

// For tests: the writer's records and their state.
struct FcArchiveRecInfo {
    bool     exists;
    unsigned priority;
    unsigned queue;
    bool     held;
    uint32_t deltaBase;
};
FcArchiveRecInfo FcArchiveGetRecInfo (uint32_t fileId);
unsigned         FcArchiveRecCount ();
