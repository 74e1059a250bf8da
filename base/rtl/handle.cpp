// Records come from chunks of 256. Frees go to one free list while creates
// drain the other, and only when that one is empty do the roles swap, so a
// closed handle is unlikely to be handed out again soon and a stale handle
// keeps failing its check for a while. Closing the last open handle frees
// every chunk.

#include "base/rtl/handle.h"
#include "base/os/oslock.h"
#include "base/rtl/list.h"
#include "base/rtl/str.h"

#include <new>

#define marrsize(type, member) (sizeof(((type *) 0)->member) / sizeof(((type *) 0)->member[0]))

namespace {

struct HandleChunk {
    HandleRec rec[256];
    TLink     link;
};

// Plain words: zero before any static initializer runs.
HandleRec * s_freeList[2];
unsigned    s_freeSelect;  // the list that receives freed records
unsigned    s_allocCount;
unsigned    s_chunkCount;

struct HandleChunks {
    HandleChunks () : list(&HandleChunk::link) {}
    CCritSect          lock;
    TList<HandleChunk> list;
};

// Built on first use and never destroyed: handles may be created by static
// initializers and closed by exit-time destructors of any file.
HandleChunks & Chunks () {
    alignas(HandleChunks) static unsigned char s_storage[sizeof(HandleChunks)];
    static HandleChunks * s_chunks = new (s_storage) HandleChunks;
    return *s_chunks;
}

HandleRec * PopFree (unsigned list) {
    HandleRec * rec = s_freeList[list];
    if (rec)
        s_freeList[list] = rec->nextFree;
    return rec;
}

void PushFree (unsigned list, HandleRec * rec) {
    rec->nextFree = s_freeList[list];
    s_freeList[list] = rec;
}

HandleRec * AllocRec () {
    HandleChunks & chunks = Chunks();
    CLockGuard guard(chunks.lock);
    HandleRec * rec = PopFree(!s_freeSelect);
    if (!rec) {
        s_freeSelect = !s_freeSelect;
        rec = PopFree(!s_freeSelect);
    }
    if (!rec) {
        ASSERT(s_allocCount == s_chunkCount * marrsize(HandleChunk, rec));
        ++s_chunkCount;
        HandleChunk * chunk = new (MEM_ALLOC(sizeof(HandleChunk))) HandleChunk;
        chunks.list.LinkTail(chunk);
        unsigned drain = !s_freeSelect;
        for (unsigned i = marrsize(HandleChunk, rec); i--;) {
            chunk->rec[i].object = nullptr;
            chunk->rec[i].accessKey = HANDLE_KEY_FREE;
            PushFree(drain, &chunk->rec[i]);
        }
        rec = PopFree(drain);
    }
    ++s_allocCount;
    ASSERT(s_allocCount);
    return rec;
}

void FreeRec (HandleRec * rec) {
    HandleChunks & chunks = Chunks();
    CLockGuard guard(chunks.lock);
    PushFree(s_freeSelect, rec);
    ASSERT(s_allocCount);
    if (--s_allocCount)
        return;
    s_chunkCount = 0;
    while (HandleChunk * chunk = chunks.list.Head()) {
        chunks.list.Unlink(chunk);
        chunk->~HandleChunk();
        MemFree(chunk);
    }
    s_freeList[0] = nullptr;
    s_freeList[1] = nullptr;
}

} // namespace

HandleRec * HandleCreate (RefObject * object, const char typeName[], uint32_t accessKey, FHandleClose close, FHandleDuplicate duplicate) {
    ASSERT(object);
    object->AddRef();
    HandleRec * rec = AllocRec();
    rec->object = object;
    rec->typeName = typeName;
    rec->accessKey = accessKey;
    rec->close = close;
    rec->duplicate = duplicate;
    return rec;
}

RefObject * HandleGet (const void * handle, uint32_t accessKey) {
    if (!handle)
        return nullptr;
    const HandleRec * rec = (const HandleRec *) handle;
    ASSERT(rec->object);
    if (rec->accessKey && rec->accessKey != accessKey) {
        char text[80];
        StrPrintfA(text, sizeof(text), "accessKey (0x%x) != rec->accessKey (0x%x),  recObject (0x%x)",
            accessKey, rec->accessKey, (unsigned) (uintptr_t) rec->object);
        ErrorAssert(text, __FILE__, __LINE__);
    }
    return rec->object;
}

void HandleClose (void * handle) {
    ASSERT(handle);
    HandleRec * rec = (HandleRec *) handle;
    ASSERT(rec->object);
    rec->object->Release();
    rec->object = nullptr;
    rec->accessKey = HANDLE_KEY_FREE;
    if (rec->close)
        rec->close(rec);
    FreeRec(rec);
}

void HandleCloseSafe (void * handle) {
    if (handle)
        HandleClose(handle);
}

HandleRec * HandleDuplicate (void * handle) {
    ASSERT(handle);
    HandleRec * rec = (HandleRec *) handle;
    ASSERT(rec->object);
    HandleRec * dup = HandleCreate(rec->object, rec->typeName, rec->accessKey, rec->close, rec->duplicate);
    if (rec->duplicate)
        rec->duplicate(rec, dup);
    return dup;
}

void HandleGetCounts (unsigned * allocCount, unsigned * chunkCount) {
    CLockGuard guard(Chunks().lock);
    *allocCount = s_allocCount;
    *chunkCount = s_chunkCount;
}
