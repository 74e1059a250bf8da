#pragma once
// The I/O layer: asynchronous files with completion notifications on the two
// I/O worker threads, the process run loop and its quit signal, sleeping, the
// result codes of every file and socket operation and the fatal-error entry.
// Every function may be called from any thread.

#include <cstdint>

// Result codes, the only error values a file or socket operation reports.
enum : unsigned {
    FILE_SUCCESS           = 0,
    FILE_ERROR_NOT_FOUND   = 2,
    FILE_ERROR_UNREACHABLE = 3,  // path, network or name problems and every unexpected error
    FILE_ERROR_ACCESS      = 4,  // access denied, or the object already exists
    FILE_ERROR_SHARING     = 5,  // sharing violation, or the file is open for reading only
};

// IoFileOpen flags.
constexpr unsigned IO_FILE_OPEN_WRITE     = 1;  // read and write; created when missing
constexpr unsigned IO_FILE_OPEN_EXISTING  = 4;  // with IO_FILE_OPEN_WRITE: the file must exist
constexpr unsigned IO_FILE_OPEN_READ_ONLY = 8;  // read only, shared with other readers

// IoFileRead and IoFileWrite flags.
constexpr unsigned IO_FILE_NOTIFY = 1;  // call the file's notify procedure when done
constexpr unsigned IO_FILE_SYNC   = 2;  // perform at once on the calling thread, never notify

// A truncation size that keeps the file's size (close and flush).
constexpr uint64_t IO_FILE_DONT_TRUNCATE = ~(uint64_t) 0;

// Operation types handed to the notify procedure.
enum : unsigned {
    IO_OP_FLUSH  = 0,
    IO_OP_READ   = 1,
    IO_OP_NOTIFY = 2,
    IO_OP_WRITE  = 3,
};

// What the notify procedure learns of a finished operation.
struct IoFileOp {
    void *   argument;  // as given with the operation
    unsigned opId;
    union {
        struct {
            uint64_t offset;
            void *   buffer;
            unsigned bytes;
            unsigned result;  // FILE_SUCCESS or the code of the failed read or write
        } rw;
        struct {
            unsigned result;  // FILE_SUCCESS or the code of the failed flush
            unsigned unused;
            uint64_t truncateSize;
        } flush;
    };
};

struct IoFile;

// Runs on an I/O worker thread, or for a read on the thread that waits for it
// in IoWait, with no lock of the layer held. It must return quickly and may
// not wait.
using FIoFileNotify = void (*)(IoFile * file, unsigned opType, IoFileOp * op, void * param);

// Creates the worker threads on first use; called by the functions that need them.
void IoInitialize ();

// Ends ExeQuitWait, also one that has not started yet.
void ExeQuitSignal ();
// Wakes the workers, so that one of them starts running the idle procedures,
// then blocks until ExeQuitSignal; returns at once when the quit was
// signalled before. Returning consumes the signal.
void ExeQuitWait ();
void ExeSleep (unsigned ms);

// fullPath must already be a full path. The result code is set in every case:
// a file opened without IO_FILE_OPEN_WRITE comes back for reading only when it
// could not be opened for writing (FILE_ERROR_SHARING with
// IO_FILE_OPEN_READ_ONLY). size and lastWriteTime (FILETIME) may be null.
IoFile * IoFileOpen (const wchar_t fullPath[], FIoFileNotify notifyProc, unsigned * error, unsigned flags,
                     void * param, uint64_t * size, uint64_t * lastWriteTime);
// Truncates first unless truncateSize is IO_FILE_DONT_TRUNCATE. The file object
// lives on until its queued operations are done.
void IoFileClose (IoFile * file, uint64_t truncateSize);
// Operations of one file run one at a time in the order they were queued.
// Both return the operation id, or with IO_FILE_SYNC the result code. A read
// past the end of the file fills the rest of the buffer with zeros.
unsigned IoFileRead (IoFile * file, void * buffer, uint64_t offset, unsigned bytes, unsigned flags, void * argument);
unsigned IoFileWrite (IoFile * file, const void * buffer, uint64_t offset, unsigned bytes, unsigned flags,
                      void * argument);
unsigned IoFileFlush (IoFile * file, bool notify, uint64_t truncateSize, void * argument);
// A notification delivered after every operation queued on the file before it.
unsigned IoFileNotify (IoFile * file, bool notify, void * argument);
// True when the operation is done (or the id unknown); 0 ms only asks. A read
// of file that no worker has started yet, with no earlier operation of file
// pending, is performed on the calling thread, its notification included.
bool IoWait (IoFile * file, unsigned opId, unsigned ms);
bool IoFileDelete (const wchar_t path[]);

// The calling thread's last operating-system error as a result code; an
// unexpected error is logged and reported as FILE_ERROR_UNREACHABLE.
unsigned IoErrorFromWin32 ();

// Interlocked counters: 1 listed threads running, 2 threads started, 14 name
// lookups pending, 15 name lookups started.
constexpr unsigned NUM_IOPERF_COUNTERS = 17;
unsigned IoPerfCounterGet (unsigned id);

// printf form of ErrorAssert without a source file. Never returns.
[[noreturn]] void ExeFatal (const char format[], ...);
