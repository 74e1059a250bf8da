#pragma once
// Private to the archive writer (fcarchive*.cpp).

#include "net/filecli/fctasklocal.h"

#include "base/rtl/exe/exefile.h"
#include "net/filecli/dnbloat.h"

// Queues: the client queue runs on the application event context, the
// background queue on the writer's timer.
enum : unsigned {
    FCARCHIVE_QUEUE_CLIENT = 0,
    THREAD_BG              = 1,
    FCARCHIVE_NUM_QUEUES   = 2,
};

// FcArchiveRec::bloatFlags.
constexpr unsigned FCARCHIVE_BLOAT_UNCLASSIFIED = 0x80000000;
constexpr unsigned FCARCHIVE_BLOAT_CLIENT       = 1;  // expanded on the client context only
constexpr unsigned FCARCHIVE_BLOAT_HOLD_BACK    = 2;  // may be held back

// FcArchiveProcess and FcArchiveRun results.
enum : unsigned {
    FCARCHIVE_FAILED  = 0,  // failed or held: stays queued until new data arrives
    FCARCHIVE_DONE    = 1,
    FCARCHIVE_WAITING = 2,
    FCARCHIVE_CLIENT  = 3,  // needs the client context
};
constexpr unsigned FCARCHIVE_RUN_FINISHED = 3;  // FcArchiveRun: a record was finished

// One per file id that the writer handles; file id 0 marks a priority's
// place in a queue.
struct FcArchiveRec : THashKeyVal<uint32_t> {
    THashLink  hashLink;
    TLink      workLink;
    unsigned   priority        = 0;
    unsigned   queue           = THREAD_BG;
    uint32_t   baseId          = 0;
    uint32_t   deltaBase       = 0;
    bool       deltaFileOpened = false;
    bool       savedFileOpened = false;
    bool       savedDataOnDisk = false;
    uint32_t   crc             = 0;
    unsigned   outputBytes     = 0;
    unsigned   compressedBytes = 0;  // 0: data is decompressed
    DownloadBloatState * incrementalBloat = nullptr;  // the expander's unfinished work
    uint8_t *  data            = nullptr;
    unsigned   bloatFlags      = FCARCHIVE_BLOAT_UNCLASSIFIED;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

struct FcArchiveState {
    CCritSect                                  lock;
    ExeArchive *                               archive = nullptr;
    TList<FcArchiveRec>                        queues[FCARCHIVE_NUM_QUEUES];
    FcArchiveRec                               markers[FCARCHIVE_NUM_QUEUES][FILECLI_NUM_PRIORITY];
    THash<FcArchiveRec, THashKeyVal<uint32_t>> pending{ &FcArchiveRec::hashLink };
    ExeTimer *                                 timer = nullptr;
    unsigned                                   minPriority = 0;
    bool                                       holdBack = false;
    EventContext *                             clientContext = nullptr;
    std::atomic<bool>                          busy{ false };

    FcArchiveState ();
};

extern FcArchiveState s_fcArchive;

// With the writer lock held.
void     FcArchiveLinkRec (FcArchiveRec * rec, unsigned queue);
void     FcArchiveWake ();
void     FcArchiveSave (FcArchiveRec * rec);
void     FcArchiveRecDrop (FcArchiveRec * rec);
unsigned FcArchiveRun (unsigned queue, bool final);
unsigned FcArchiveProcess (FcArchiveRec * rec, unsigned queue, bool deferral, bool final);
// Deletes every id linked with id.
void     FcArchiveDeleteLinked (ExeArchive * archive, uint32_t id);

int  FcArchiveOnTimer (void * param);
void FcArchiveOnClientShutdown ();
