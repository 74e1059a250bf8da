#pragma once
// What only the event layer's own files (and its tests) use.

#include "engine/event/event.h"
#include "base/os/oslock.h"
#include "base/rtl/array.h"
#include "base/rtl/list.h"
#include "base/rtl/priq.h"

#include <cstddef>
#include <cstdint>

struct PropContext;

inline unsigned EvtRoundUp (unsigned value, unsigned step) {
    return (value + step - 1) / step * step;
}

// Internal ids: queued and recorded, never dispatched.
constexpr unsigned EVENT_INTERNAL_SIGNAL      = 40;  // u32 signal number
constexpr unsigned EVENT_INTERNAL_FRAME_STATS = 41;  // EventFrameStats
constexpr unsigned EVENT_RECORD_IDS           = 42;

// ---------------------------------------------------------------------------
// Queue: messages packed one after another in large blocks; a reader takes
// every filled block at once, so posting threads never wait for delivery.
// ---------------------------------------------------------------------------

constexpr unsigned EVT_QUEUE_SOURCE_FLAG = 0x8000;
constexpr unsigned EVT_QUEUE_BLOCK_BYTES = 8192;
constexpr unsigned EVT_QUEUE_MAX_BYTES   = 0xFFFF;  // data bytes of one message

struct EvtQueueBlock {
    TLink     link;
    uint8_t * curr;  // read position
    uint8_t * term;  // write position
    unsigned  dataSize;
    uint8_t * Data () { return (uint8_t *) (this + 1); }
};

class CEvtQueue {
public:
    CEvtQueue ();
    ~CEvtQueue ();
    CEvtQueue (const CEvtQueue &) = delete;
    CEvtQueue & operator= (const CEvtQueue &) = delete;

    // All posts return false, queueing nothing, once EVENT_SHUTDOWN has been
    // posted, and for a message of more than EVT_QUEUE_MAX_BYTES.
    bool Post (unsigned id, unsigned bytes, const void * data, bool source);
    // The source flag comes from SetSourceFlag.
    bool Post (unsigned id, unsigned bytes, const void * data, unsigned bytes2 = 0, const void * data2 = nullptr);
    // Splits recorded records into messages, each with its own source bit;
    // bytes returns the bytes consumed.
    bool PostStream (const void * data, unsigned * bytes);

    void     SetSourceFlag (bool source);
    bool     IsEmpty ();
    unsigned PendingBytes ();

    // For tests: the data sizes of the filled blocks, oldest first.
    void GetBlockSizes (TArray<unsigned> * sizes);

private:
    friend struct EvtQueueReader;

    bool PostLocked (unsigned id, bool source, unsigned bytes, const void * data, unsigned bytes2,
                     const void * data2);
    EvtQueueBlock * TakeBlock (unsigned totalBytes);
    void            Recycle (EvtQueueBlock * block);

    unsigned             m_flags;
    TList<EvtQueueBlock> m_filled;
    TList<EvtQueueBlock> m_free;
    CCritSect            m_lock;
};

// Lives on the reading thread's stack, between BeginRead and EndRead.
struct EvtQueueReader {
    explicit EvtQueueReader (CEvtQueue * queue);
    ~EvtQueueReader ();
    EvtQueueReader (const EvtQueueReader &) = delete;
    EvtQueueReader & operator= (const EvtQueueReader &) = delete;

    // Null when every message taken has been read.
    const void * ReadNext (unsigned * id, unsigned * bytes, bool * source);
    // The next ReadNext returns the message just read again.
    void PutBackLast (unsigned id, unsigned bytes, bool source);

    CEvtQueue *          m_queue;
    TList<EvtQueueBlock> m_blocks;
};

// ---------------------------------------------------------------------------
// Dispatch and timers
// ---------------------------------------------------------------------------

struct EvtHandlerNode {
    unsigned      marker;  // 0 handler, 1 iteration cursor of a running dispatch
    FEventHandler proc;
    int           priority;
    TLink         link;
};

class CEvtDispatcher {
public:
    CEvtDispatcher ();
    ~CEvtDispatcher ();
    CEvtDispatcher (const CEvtDispatcher &) = delete;
    CEvtDispatcher & operator= (const CEvtDispatcher &) = delete;

    void Register (unsigned id, FEventHandler proc, int priority);
    void Unregister (unsigned id, FEventHandler proc);
    void Dispatch (unsigned flags, unsigned id, unsigned bytes, const void * data, void * extra);

private:
    TList<EvtHandlerNode> m_handler[EVENTS];
};

struct EvtTimer {
    FEventHandler proc;
    unsigned      argument;
    unsigned      start;
    TPriQLink     link;
    unsigned      due;
};

class CEvtTimers {
public:
    CEvtTimers ();
    ~CEvtTimers ();
    CEvtTimers (const CEvtTimers &) = delete;
    CEvtTimers & operator= (const CEvtTimers &) = delete;

    void Set (unsigned now, float seconds, FEventHandler proc, unsigned argument);
    void Cancel (FEventHandler proc, unsigned argument);
    void Fire (unsigned now);
    bool NextDue (unsigned * due) const;

private:
    TPriQ<EvtTimer> m_queue;
};

// ---------------------------------------------------------------------------
// Recording and playback
// ---------------------------------------------------------------------------

constexpr uint32_t EVT_FILE_MAGIC         = 0x65767472;  // "rtve"
constexpr unsigned EVT_FILE_HEADER_BYTES  = 8;
constexpr unsigned EVT_RECORD_SOURCE_FLAG = 0x80;
constexpr unsigned EVT_RECORD_VARIABLE    = (unsigned) -1;
constexpr unsigned EVT_RECORD_LIMIT       = 0x500000;
constexpr unsigned EVT_PATH_CHARS         = 260;

struct EvtRecordBlock {
    TLink    link;
    unsigned used;
    unsigned capacity;
    uint8_t * Data () { return (uint8_t *) (this + 1); }
};

class CEvtRecorder {
public:
    CEvtRecorder ();
    ~CEvtRecorder () { Clear(); }
    CEvtRecorder (const CEvtRecorder &) = delete;
    CEvtRecorder & operator= (const CEvtRecorder &) = delete;

    void SetLimit (unsigned limit) { m_limit = limit; }
    unsigned Bytes () const { return m_bytes; }
    // False, recording nothing, when the record would pass the limit. The
    // blank range of data is written as zeros.
    bool Record (unsigned id, unsigned bytes, const void * data, bool source, unsigned blankOffset = 0,
                 unsigned blankBytes = 0);
    bool WriteFile (const wchar_t filename[]) const;
    void Clear ();

private:
    unsigned              m_bytes;
    unsigned              m_limit;
    TList<EvtRecordBlock> m_blocks;
};

// The next record between *ptr and term, advancing *ptr; null at the end of
// the data, at a cut-off record and at an unknown id.
const void * EvtRecordRead (const uint8_t ** ptr, const uint8_t * term, unsigned * id, unsigned * bytes,
                            bool * source);
// False when the header is missing or its magic is wrong; buildId gets the
// stored build.
bool EvtRecordReadHeader (const uint8_t ** cursor, const uint8_t * end, unsigned * buildId);

// The whole file, or false.
bool EvtFileReadAll (const wchar_t filename[], TArray<uint8_t> * contents);
// Creates or replaces the file with the pieces in order.
bool EvtFileWriteAll (const wchar_t filename[], unsigned pieces, const void * const data[],
                      const unsigned bytes[]);

class CEvtPlayback {
public:
    explicit CEvtPlayback (const wchar_t filename[]);
    // Ends the process when the file is missing or not a recording of this build.
    void Open (EventContext * context);
    // Offers the rest of the file to the context's stream queue; false when
    // nothing more was taken.
    bool Feed ();

private:
    EventContext *  m_context;
    TArray<uint8_t> m_data;
    unsigned        m_curr;
    unsigned        m_term;
    bool            m_opened;
    wchar_t         m_filename[EVT_PATH_CHARS];
};

// ---------------------------------------------------------------------------
// Contexts
// ---------------------------------------------------------------------------

enum : unsigned {
    EVT_CONTEXT_INTERACTIVE   = 0x01,
    EVT_CONTEXT_PLAYBACK      = 0x04,
    EVT_CONTEXT_END_WITH_FILE = 0x10,
    EVT_CONTEXT_CREATED       = 0x40,
    EVT_CONTEXT_SHUTDOWN      = 0x80,
};

struct EventContext {
    TPriQLink        wakeLink;
    unsigned         wakeTime;
    unsigned         wakeGeneration;
    unsigned         flags;
    PropContext *    prop;
    CEvtDispatcher   dispatcher;
    CEvtQueue        inputQueue;
    CEvtQueue        streamQueue;
    CEvtTimers       timers;
    EventFrameStats  frameStats;
    unsigned         clock;
    unsigned         creationClock;
    unsigned         eventTime;
    uint64_t         frameStart;
    uint64_t         frameProcessUs;  // the process's processor time at frameStart
    unsigned         activityClock;   // the clock at the last input or moving picture
    bool             resting;         // left alone: its frames rest
    int64_t          restOwedUs;      // processor time not yet rested for, as of restMark
    uint64_t         restMark;        // the performance counter restOwedUs is counted to
    uint64_t         restMarkProcessUs;
    unsigned         mapId;
    CEvtPlayback *   playback;
    BitArray         signals;
    CCritSect        signalLock;
    unsigned         awaitedSignal;
    unsigned         worker;
    CEvtRecorder     recorder;
    wchar_t          recordFilename[EVT_PATH_CHARS];
    unsigned         secretOffset;  // of the creator's data, blanked in the recording
    unsigned         secretBytes;
    bool             secretInput;   // typed input is blanked in the recording
};

// Delivery: input state, the event's effect on the context, the recording,
// then the handlers (ids below EVENTS). Returns true for EVENT_SHUTDOWN.
bool EvtDeliver (EventContext * context, unsigned flags, unsigned id, unsigned bytes, const void * data,
                 void * extra = nullptr);
// Delivers every queued input message; true when EVENT_SHUTDOWN was among them.
bool EvtDispatchInput (EventContext * context);
// One replay pass of the stream queue.
void EvtReplay (EventContext * context);
// Makes the context due now when it waits in the scheduler queue later.
void EvtContextWake (EventContext * context);
// The process's processor time in microseconds that the scheduler's rest
// reads; null gives back the operating system's (tests set their own).
void EvtSchedulerSetProcessClock (uint64_t (*clock) ());

// The operating system's input reaches a context through this bridge: pump
// moves the thread's input into the input queue at each step, update keeps
// the input state that handlers read in step with each delivered event.
struct EvtInputBridge {
    void (*pump) (CEvtQueue * inputQueue);
    void (*update) (unsigned id, unsigned bytes, const void * data);
};
void EvtSetInputBridge (const EvtInputBridge * bridge);

// The scheduler, an idle procedure of the I/O workers.
unsigned EvtSchedulerRun (unsigned now, unsigned threadId);
bool     EvtSchedulerIsQuitting ();
// One step of a context at the time of the scheduler run; false when the
// step ended the context.
bool     EvtContextStep (EventContext * context, unsigned time);
// The crash-report section of the context current on a faulting thread.
void EvtGuardReport (void * param);

// For tests. A manual scheduler is not added to the idle procedures: the
// test calls EvtSchedulerRun itself. Reset needs no context to exist and
// undoes a quit.
void     EvtSchedulerSetManual (bool manual);
void     EvtSchedulerReset ();
unsigned EvtContextCount ();
