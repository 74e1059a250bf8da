#pragma once
// Heap front: every allocation of the program goes through these functions
// with the caller's source file and line, so the out-of-memory report and a
// tracking heap client can name the allocating code.

#include <cstddef>
#include <cstdint>

constexpr unsigned MEM_FLAG_IN_PLACE = 1;  // MemRealloc only: resize without moving, or fail
constexpr unsigned MEM_FLAG_ZERO     = 2;  // zero-fill a freshly allocated block
constexpr size_t   MAX_ALLOC         = 0x7FFFFFFF;

// Never returns null: running out of memory ends the process.
void * MemAlloc (size_t bytes, unsigned flags, const char file[], int line);
// With MEM_FLAG_IN_PLACE returns the same block or null (block untouched);
// otherwise never null. A null block behaves as MemAlloc.
void * MemRealloc (void * block, size_t bytes, unsigned flags, const char file[], int line);
void   MemFree (void * block);
// Blocks handed out by MemAlloc and by MemRealloc without MEM_FLAG_IN_PLACE
// since start: what a check of allocation-free code counts.
uint64_t MemAllocCount ();
void * MemDup (const void * source, size_t bytes, unsigned flags, const char file[], int line);
size_t MemSize (const void * block);
[[noreturn]] void MemOutOfMemory (const char file[], int line);

// Megabytes, and the memory load in percent.
struct MemStatus {
    unsigned totalPhys;
    unsigned availPhys;
    unsigned totalPageFile;
    unsigned availPageFile;
    unsigned totalVirtual;
    unsigned availVirtual;
    unsigned memoryLoad;
};
void MemStatusGet (MemStatus * status);

using FMemHeapWalk = void (*)(void * report, int line, const char file[], size_t bytes, const void * block);
// Calls callback for every live block the heap client records; the release
// client records none.
void MemHeapWalk (FMemHeapWalk callback, void * report);

// Set by the crash paths: a failed process writes no leak report at exit.
void MemSetProcessFailed ();

#define MEM_ALLOC(bytes)              MemAlloc((bytes), 0, __FILE__, __LINE__)
#define MEM_ALLOC_ZERO(bytes)         MemAlloc((bytes), MEM_FLAG_ZERO, __FILE__, __LINE__)
#define MEM_REALLOC(block, bytes)     MemRealloc((block), (bytes), 0, __FILE__, __LINE__)
#define MEM_DUP(source, bytes)        MemDup((source), (bytes), 0, __FILE__, __LINE__)

// Element count of an array.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

// ---------------------------------------------------------------------------
// Memory helpers
// ---------------------------------------------------------------------------

// Heap blocks charged to this module rather than to the caller.
void * MemNew (size_t bytes);
void   MemDelete (void * block);
// The ranges must not overlap.
void   MemCopy (void * dest, const void * source, size_t bytes);
// The ranges may overlap.
void   MemMove (void * dest, const void * source, size_t bytes);
void   MemSet (void * dest, unsigned value, size_t bytes);
void   MemZero (void * dest, size_t bytes);
// Clears memory that held a secret (a password, a key) once it is used. A
// plain clear of memory never read again is a dead store the compiler may
// drop; this one always happens.
void   MemZeroSecure (void * dest, size_t bytes);
void   MemCopyDwords (void * dest, const void * source, size_t dwords);
// -1, 0 or 1 by the first unequal byte, compared as unsigned.
int    MemCompare (const void * a, const void * b, size_t bytes);
