#pragma once
// The log: one-line diagnostics from every module, handed to up to four
// sinks. The only sink is the in-memory queue, installed while a reader exists.

#include <cstdarg>

enum : unsigned {
    LOG_DEBUG        = 0,
    LOG_INFO         = 1,
    LOG_ERROR        = 2,  // errors and warnings
    LOG_RESERVED     = 3,
    LOG_NUM_LOGTYPES = 4,  // also marks a reader inside the queue
};

void LogPrintf (unsigned severity, const char format[], ...);
void LogPrintfW (unsigned severity, const wchar_t format[], ...);
void LogPrintfV (unsigned severity, const wchar_t format[], va_list args);
// Drops a message whose text repeats one from the same file and line within 10 s.
void LogPrintfThrottledA (unsigned severity, const char file[], int line, const char format[], ...);
void LogPrintfThrottled (unsigned severity, const char file[], int line, const wchar_t format[], ...);
// For tests: what earlier tests logged no longer holds back a repeat.
void LogThrottleReset ();

struct LogQueueReader;
constexpr unsigned LOG_QUEUE_FROM_HEAD    = 1;     // read every message still queued
// The most messages queued: beyond it the oldest goes, read or not.
constexpr unsigned LOG_QUEUE_MAX_MESSAGES = 4096;
LogQueueReader * LogQueueCreate (unsigned flags);
// The next message and its severity, or null with severity LOG_NUM_LOGTYPES.
// The text stays valid until the reader's next read or destruction.
const wchar_t * LogQueueRead (LogQueueReader * reader, unsigned * severity);
void LogQueueDestroy (LogQueueReader * reader);
