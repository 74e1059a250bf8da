#pragma once
// The file client: fetches the archive files that the local archive lacks
// from the file servers. Callers ask for stable base ids; the client adds the
// files they depend on, requests the current versions, and tells the caller
// when every file of its request is in the archive.

#include <cstdint>

#include "base/rtl/file.h"

// States of the file-server layer, as the file client reports them.
enum : unsigned {
    FILECLI_STATE_LOOKING_UP      = 0,  // server names are still being looked up
    FILECLI_STATE_NO_SERVER       = 1,  // servers are known, none is current
    FILECLI_STATE_SERVER          = 2,  // a current server exists
    FILECLI_STATE_DONE            = 3,  // no such task, or nothing left to do
    FILECLI_STATE_CONNECT_FAILURE = 4,  // no server and no lookup left
    FILECLI_STATE_FILE_FAILURE    = 5,  // a file wanted proved bad on every attempt
};

constexpr unsigned FILECLI_NUM_PRIORITY = 3;

// FileCliRequest priority byte: the low two bits are the priority.
constexpr unsigned FILECLI_REQUEST_NOTIFY   = 0x10;  // also post an EVENT_POSTED (code 0) on completion
constexpr unsigned FILECLI_REQUEST_NO_DEPS  = 0x20;  // only the ids asked for
constexpr unsigned FILECLI_REQUEST_ALL      = 0x40;  // every file of the dependency table

// FileCliSetMode bits.
constexpr unsigned FILECLI_MODE_MIN_PRIORITY = 0x3;         // writer runs no record below it
constexpr unsigned FILECLI_MODE_HOLD_BACK    = 0x40000000;  // hold map expansion back
constexpr unsigned FILECLI_MODE_INTERACTIVE  = 0x80000000;  // the server layer's window mode 1

// Reserved base ids.
constexpr uint32_t FILECLI_BASE_DEP_TABLE_OLD = 4096;
constexpr uint32_t FILECLI_BASE_DEP_TABLE     = 4097;
constexpr uint32_t FILECLI_BASE_PROGRAM       = 4102;
// Base ids below it are local files that the dependency table never rules.
constexpr uint32_t FILECLI_BASE_FIRST_REMOTE  = 0x2000;

struct FileCliProgress {
    uint32_t received;        // bytes of the file in transfer
    uint32_t expected;        // 0 when none
    uint32_t downloadIndex;   // files received or found without a transfer
    uint32_t skipped;         // of those, counted without a transfer
    uint32_t bloatIndex;      // files finished
    uint32_t totalFileCount;
    uint32_t totalBytes;      // received since start
    uint32_t waiting;         // a task not yet resolved by the table, or the program file id unknown
};

struct EventContext;

// The application's event loop, on a higher floor, as the file client uses
// it: registered by the program before FileCliStart. Unregistered, no task
// is announced and client-side expansions run on the polling thread.
struct FileCliEvents {
    EventContext * (*getActive) ();  // the calling thread's context, or null
    void (*postSignal) (EventContext * context, unsigned number);
    bool (*post) (EventContext * context, unsigned origin, unsigned code, const void * data, unsigned bytes);
    // handler runs once the calling thread's context shuts down.
    void (*onShutdown) (void (*handler) ());
};
void FileCliRegisterEvents (const FileCliEvents & events);

// Called on the thread of the application event context (or, without one,
// on the thread that polls).
void     FileCliStart (HArchive archive, bool fqdn);
void     FileCliShutdown ();

// Any thread with a property context. Sequences are per property context.
unsigned FileCliRequest (const uint32_t baseIds[], unsigned count, unsigned priority);
void     FileCliCancel (unsigned sequence);
// FILECLI_STATE_DONE when no such task exists; sequence 0 asks about all of
// the caller's tasks. FILECLI_STATE_FILE_FAILURE when a file of the task
// failed: the task never finishes, the caller gives up on it or cancels it.
unsigned FileCliGetTaskState (unsigned sequence);
// FILECLI_STATE_DONE when the program file id is known and nothing is left;
// FILECLI_STATE_FILE_FAILURE while a task holds a file that failed.
unsigned FileCliGetProgress (FileCliProgress * progress);
void     FileCliSetMode (unsigned bits);
// FILECLI_STATE_DONE when known.
unsigned FileCliGetProgramFileId (uint32_t * fileId);
unsigned FileCliRequestProgram ();
// Runs the writer's records that need the application event context; true
// when one finished.
bool     FileCliPoll ();
// With a nonzero code: the file proved corrupt; both ids are deleted so that
// it is fetched again.
void     FileCliReportCorrupt (uint32_t fileId, uint32_t baseId, unsigned code);

// The client port of the settings profile (start-up hands it to the network
// client); 6112 until the file-server layer has read it.
unsigned FileCliGetClientPort ();
