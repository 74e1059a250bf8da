// The log hands every line to up to four sinks. The only sink is the
// in-memory queue, installed while at least one reader exists. Readers live
// inside the queue itself, each just before the next message it will read,
// so a message is freed as soon as every reader has moved past it: trimming
// deletes messages from the head up to the first reader. A reader that keeps
// still for the whole run (start-up's, for the crash report) would keep every
// line of it: past LOG_QUEUE_MAX_MESSAGES the oldest line goes.

#include "base/rtl/log.h"
#include "base/os/oslock.h"
#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

#include <new>

namespace {

constexpr unsigned LOG_LINE_CHARS = 1024;
constexpr unsigned LOG_SINKS = 4;
constexpr unsigned LOG_REPEAT_MS = 10000;

using FLogSink = void (*)(unsigned severity, const wchar_t text[]);

// A record of the queue: a message, with its text stored inline after the
// header, or a reader (severity LOG_NUM_LOGTYPES).
struct LogEntry {
    TLink    link;
    unsigned severity;

    wchar_t * Text () { return (wchar_t *) (this + 1); }
};

struct LogRepeat {
    TLink        link;
    const char * file;  // compared by address
    int          line;
    unsigned     time;

    wchar_t * Text () { return (wchar_t *) (this + 1); }
};

struct LogState {
    LogState () : queue(&LogEntry::link), repeats(&LogRepeat::link) {}
    CCritSect       lock;
    FLogSink        sinks[LOG_SINKS] = {};
    TList<LogEntry> queue;
    TList<LogRepeat> repeats;
    unsigned        readerCount = 0;
    unsigned        messages    = 0;  // queued, readers not counted
};

// Built on first use and never destroyed: any static initializer or
// exit-time destructor may log.
LogState & State () {
    alignas(LogState) static unsigned char s_storage[sizeof(LogState)];
    static LogState * s_state = new (s_storage) LogState;
    return *s_state;
}

bool IsReader (const LogEntry * entry) {
    return entry->severity == LOG_NUM_LOGTYPES;
}

void DeleteMessage (LogState & state, LogEntry * entry) {
    state.queue.Unlink(entry);
    entry->~LogEntry();
    MemFree(entry);
    --state.messages;
}

// Deletes messages from the head up to the first reader. Lock held.
void Trim (LogState & state) {
    while (LogEntry * entry = state.queue.Head()) {
        if (IsReader(entry))
            break;
        DeleteMessage(state, entry);
    }
}

void Dispatch (unsigned severity, const wchar_t text[]) {
    LogState & state = State();
    FLogSink sinks[LOG_SINKS];
    {
        CLockGuard guard(state.lock);
        for (unsigned i = 0; i < LOG_SINKS; ++i)
            sinks[i] = state.sinks[i];
    }
    for (FLogSink sink : sinks)
        if (sink)
            sink(severity, text);
}

void LogRepeatDrop (LogState & state, LogRepeat * repeat) {
    state.repeats.Unlink(repeat);
    repeat->~LogRepeat();
    MemFree(repeat);
}

// True when the same text came from the same file and line within the last
// ten seconds; otherwise remembers it. Lock held.
bool LogRepeatCheck (LogState & state, const char file[], int line, const wchar_t text[]) {
    unsigned now = TimeGetMs();
    while (LogRepeat * repeat = state.repeats.Head()) {
        if (now - repeat->time < LOG_REPEAT_MS)
            break;
        LogRepeatDrop(state, repeat);
    }
    for (LogRepeat * repeat = state.repeats.Head(); repeat; repeat = state.repeats.Next(repeat))
        if (repeat->file == file && repeat->line == line && !StrCmp(repeat->Text(), text))
            return true;

    unsigned bytes = StrBytes(text);
    LogRepeat * repeat = new (MEM_ALLOC(sizeof(LogRepeat) + bytes)) LogRepeat;
    repeat->file = file;
    repeat->line = line;
    repeat->time = now;
    MemCopy(repeat->Text(), text, bytes);
    state.repeats.LinkTail(repeat);
    return false;
}

void LogThrottledText (unsigned severity, const char file[], int line, const wchar_t text[]) {
    LogState & state = State();
    bool repeat;
    {
        CLockGuard guard(state.lock);
        repeat = LogRepeatCheck(state, file, line, text);
    }
    if (!repeat)
        Dispatch(severity, text);
}

// The crash report reads the whole queue through a reader of its own.
void LogEmitQueue (FErrDumpLogEmit emit, void * param) {
    LogQueueReader * reader = LogQueueCreate(LOG_QUEUE_FROM_HEAD);
    unsigned severity;
    while (const wchar_t * text = LogQueueRead(reader, &severity))
        emit(severity, text, param);
    LogQueueDestroy(reader);
}

struct CLogRegister {
    CLogRegister () { ErrDumpSetLogSource(LogEmitQueue); }
} s_logRegister;

} // namespace

struct LogQueueReader : LogEntry {
    unsigned returned;  // the message after the reader was returned last time
};

namespace {

// Deletes the oldest message no reader holds, whether or not every reader
// has read it. Lock held.
void DropOldest (LogState & state) {
    bool held = false;  // a reader just before returned the next message
    for (LogEntry * entry = state.queue.Head(); entry; entry = state.queue.Next(entry)) {
        if (IsReader(entry)) {
            held = held || static_cast<const LogQueueReader *>(entry)->returned;
            continue;
        }
        if (!held) {
            DeleteMessage(state, entry);
            return;
        }
        held = false;
    }
}

void LogQueueSink (unsigned severity, const wchar_t text[]) {
    LogState & state = State();
    unsigned bytes = StrBytes(text);
    CLockGuard guard(state.lock);
    // The last reader may have gone after this line was handed out.
    if (!state.readerCount)
        return;
    LogEntry * entry = new (MEM_ALLOC(sizeof(LogEntry) + bytes)) LogEntry;
    entry->severity = severity;
    MemCopy(entry->Text(), text, bytes);
    state.queue.LinkTail(entry);
    if (++state.messages > LOG_QUEUE_MAX_MESSAGES)
        DropOldest(state);
}

} // namespace

// Narrow messages are formatted narrow, then widened with the system code page.
static void FormatNarrow (wchar_t text[LOG_LINE_CHARS], const char format[], va_list args) {
    char narrow[LOG_LINE_CHARS];
    StrPrintfVA(narrow, LOG_LINE_CHARS, format, args);
    StrAnsiToWide(text, narrow, LOG_LINE_CHARS);
}

void LogPrintf (unsigned severity, const char format[], ...) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    wchar_t text[LOG_LINE_CHARS];
    va_list args;
    va_start(args, format);
    FormatNarrow(text, format, args);
    va_end(args);
    Dispatch(severity, text);
}

void LogPrintfW (unsigned severity, const wchar_t format[], ...) {
    va_list args;
    va_start(args, format);
    LogPrintfV(severity, format, args);
    va_end(args);
}

void LogPrintfV (unsigned severity, const wchar_t format[], va_list argListPtr) {
    ASSERT(format);
    ASSERT(argListPtr);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    wchar_t text[LOG_LINE_CHARS];
    StrPrintfV(text, LOG_LINE_CHARS, format, argListPtr);
    Dispatch(severity, text);
}

void LogPrintfThrottledA (unsigned severity, const char file[], int line, const char format[], ...) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    wchar_t text[LOG_LINE_CHARS];
    va_list args;
    va_start(args, format);
    FormatNarrow(text, format, args);
    va_end(args);
    LogThrottledText(severity, file, line, text);
}

void LogPrintfThrottled (unsigned severity, const char file[], int line, const wchar_t format[], ...) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    wchar_t text[LOG_LINE_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, LOG_LINE_CHARS, format, args);
    va_end(args);
    LogThrottledText(severity, file, line, text);
}

void LogThrottleReset () {
    LogState & state = State();
    CLockGuard guard(state.lock);
    while (LogRepeat * repeat = state.repeats.Head())
        LogRepeatDrop(state, repeat);
}

LogQueueReader * LogQueueCreate (unsigned flags) {
    LogState & state = State();
    LogQueueReader * reader = new (MEM_ALLOC(sizeof(LogQueueReader))) LogQueueReader;
    reader->severity = LOG_NUM_LOGTYPES;
    reader->returned = 0;
    CLockGuard guard(state.lock);
    if (flags & LOG_QUEUE_FROM_HEAD)
        state.queue.LinkHead(reader);
    else
        state.queue.LinkTail(reader);
    if (!state.readerCount++) {
        for (FLogSink & sink : state.sinks) {
            if (!sink) {
                sink = LogQueueSink;
                break;
            }
        }
    }
    return reader;
}

const wchar_t * LogQueueRead (LogQueueReader * reader, unsigned * severity) {
    LogState & state = State();
    CLockGuard guard(state.lock);
    LogEntry * answer = state.queue.Next(reader);
    bool skipReturned = reader->returned;
    for (; answer; answer = state.queue.Next(answer)) {
        if (IsReader(answer))
            continue;
        if (skipReturned) {
            skipReturned = false;
            continue;
        }
        break;
    }
    // Standing just before the answer keeps it from being trimmed while the
    // caller uses its text.
    if (answer)
        state.queue.Link(reader, LIST_LINK_BEFORE, answer);
    else
        state.queue.LinkTail(reader);
    Trim(state);

    if (!answer) {
        reader->returned = 0;
        *severity = LOG_NUM_LOGTYPES;
        return nullptr;
    }
    reader->returned = 1;
    *severity = answer->severity;
    return answer->Text();
}

void LogQueueDestroy (LogQueueReader * logQ) {
    ASSERT(logQ);
    LogState & state = State();
    CLockGuard guard(state.lock);
    state.queue.Unlink(logQ);
    logQ->~LogQueueReader();
    MemFree(logQ);
    Trim(state);
    if (!--state.readerCount) {
        for (FLogSink & sink : state.sinks) {
            if (sink == LogQueueSink) {
                sink = nullptr;
                break;
            }
        }
    }
}
