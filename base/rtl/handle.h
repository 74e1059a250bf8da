#pragma once
// Handle table and reference-counted objects. Objects that one module
// creates and others hold are handed out as handles: the address of a record
// of one process-wide table. Every use names the four-letter access key of
// the expected object kind, so a handle of the wrong kind or a stale handle
// is caught at once.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

// The base of every object behind a handle. A new object has no references;
// each handle created for it adds one, and the last release deletes it.
class RefObject {
public:
    RefObject () : m_refCount(0) {}
    RefObject (const RefObject &) = delete;
    RefObject & operator= (const RefObject &) = delete;
    virtual ~RefObject () { ASSERT(!m_refCount); }

    void AddRef () { m_refCount.fetch_add(1); }
    void Release () {
        int32_t prevCount = m_refCount.fetch_sub(1);
        ASSERT(prevCount);
        if (prevCount == 1)
            delete this;
    }
    int32_t RefCount () const { return m_refCount.load(); }

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }

private:
    std::atomic<int32_t> m_refCount;
};

struct HandleRec;
using FHandleClose     = void (*)(HandleRec * rec);
using FHandleDuplicate = void (*)(HandleRec * oldRec, HandleRec * newRec);

struct HandleRec {
    RefObject *      object;  // null while the record is free
    union {
        const char * typeName;  // "HFile", "HRiff" ...
        HandleRec *  nextFree;
    };
    uint32_t         accessKey;  // 0 accepts any key; 0xffffffff while free
    FHandleClose     close;
    FHandleDuplicate duplicate;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(HandleRec) == 20);
#endif

constexpr uint32_t HANDLE_KEY_FREE = 0xffffffff;

// The access key of a tag of up to four characters, valued as the
// multi-character constant: HandleKey("file") == 'file' == 0x66696C65.
template <size_t N>
consteval uint32_t HandleKey (const char (&tag)[N]) {
    static_assert(N >= 2 && N <= 5, "a key has one to four characters");
    uint32_t key = 0;
    for (size_t i = 0; i + 1 < N; ++i)
        key = (key << 8) | (uint8_t) tag[i];
    return key;
}

// Declares an opaque handle type: HANDLE_DECLARE(HFile);
#define HANDLE_DECLARE(name) typedef struct name##__ * name

HandleRec * HandleCreate (RefObject * object, const char typeName[], uint32_t accessKey, FHandleClose close, FHandleDuplicate duplicate);
// The object, or null for a null handle.
RefObject * HandleGet (const void * handle, uint32_t accessKey);
void        HandleClose (void * handle);
// As HandleClose; a null handle is ignored.
void        HandleCloseSafe (void * handle);
HandleRec * HandleDuplicate (void * handle);

// Records in use and chunks allocated, for diagnostics.
void HandleGetCounts (unsigned * allocCount, unsigned * chunkCount);
