// Vertex and index buffer allocator: first-fit sub-allocation of shared
// buffers, dedicated buffers for large requests, one-frame dynamic data
// locked discard-then-no-overwrite, and reclaiming of idle or mostly dead
// buffers at frame end.

#include "engine/gr/dx9/dx9buf.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

using IDx9::DxBuffer;
using IDx9::DxBufferAlloc;
using IDx9::DxBufferAllocator;

namespace {

HRESULT Dx9bufCreateVertexBuffer (IDirect3DDevice9 * device, UINT bytes, DWORD usage, D3DPOOL pool,
                                  IDirect3DVertexBuffer9 ** buffer) {
    return device->CreateVertexBuffer(bytes, usage, 0, pool, buffer, nullptr);
}

HRESULT Dx9bufCreateIndexBuffer (IDirect3DDevice9 * device, UINT bytes, DWORD usage, D3DPOOL pool,
                                 IDirect3DIndexBuffer9 ** buffer) {
    return device->CreateIndexBuffer(bytes, usage, D3DFMT_INDEX16, pool, buffer, nullptr);
}

const Dx9BufferCalls s_dx9bufRealCalls = { Dx9bufCreateVertexBuffer, Dx9bufCreateIndexBuffer };
Dx9BufferCalls       s_dx9bufCalls     = s_dx9bufRealCalls;

void Dx9bufCheckGuard (const DxBufferAlloc * alloc, const char text[]) {
    if (alloc->guardValue != IDx9::BUFFER_GUARD_VALUE)
        ErrorAssert(text, __FILE__, __LINE__);
}

HRESULT Dx9bufTryCreate (IDx9::DxContext * context, DxBuffer * buffer, bool vertex, D3DPOOL pool) {
    DWORD usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    if (context->softwareVertexProcessing)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (vertex)
        return s_dx9bufCalls.createVertexBuffer(context->device, buffer->capacity, usage, pool, &buffer->vertexBuffer);
    return s_dx9bufCalls.createIndexBuffer(context->device, buffer->capacity, usage, pool, &buffer->indexBuffer);
}

void Dx9bufDestroyBuffer (DxBuffer * buffer) {
    Dx9Release(&buffer->vertexBuffer);
    Dx9Release(&buffer->indexBuffer);
    while (DxBufferAlloc * alloc = buffer->ring.Head()) {
        alloc->buffer = nullptr;
        buffer->ring.Unlink(alloc);
    }
    delete buffer;  // its links leave the lists
}

DxBuffer * Dx9bufCreate (DxBufferAllocator * allocator, IDx9::DxContext * context, bool vertex, uint32_t capacity,
                         bool dynamic) {
    auto * buffer          = new DxBuffer;
    buffer->capacity       = capacity;
    buffer->dynamic        = dynamic;
    // A new buffer counts as used now: one made after frame 600 would else
    // be reclaimed at the frame end of its own first frame.
    buffer->lastUsedFrame  = allocator->frame;
    allocator->buffers.LinkTail(buffer);

    HRESULT result = Dx9bufTryCreate(context, buffer, vertex, D3DPOOL_DEFAULT);
    if (FAILED(result) && result != D3DERR_DRIVERINTERNALERROR) {
        context->device->EvictManagedResources();
        result = Dx9bufTryCreate(context, buffer, vertex, D3DPOOL_DEFAULT);
        if (FAILED(result) && result != D3DERR_DRIVERINTERNALERROR)
            result = Dx9bufTryCreate(context, buffer, vertex, D3DPOOL_SYSTEMMEM);
    }
    if (SUCCEEDED(result))
        return buffer;
    Dx9bufDestroyBuffer(buffer);
    if (result == D3DERR_DRIVERINTERNALERROR)
        Dx9DeviceSetNeedsReset(context);
    else if (result == E_OUTOFMEMORY)
        MemOutOfMemory(__FILE__, __LINE__);
    return nullptr;
}

void Dx9bufFreeRecord (DxBufferAllocator * allocator, DxBufferAlloc * alloc) {
    alloc->guardValue = IDx9::BUFFER_GUARD_FREED;
    alloc->ringLink.Unlink();
    alloc->releaseLink.Unlink();
    alloc->allocLink.Unlink();
    alloc->buffer = nullptr;
    allocator->pool.LinkTail(alloc);
}

void Dx9bufCompact (DxBuffer * buffer) {
    while (DxBufferAlloc * alloc = buffer->ring.Head()) {
        alloc->buffer = nullptr;
        buffer->ring.Unlink(alloc);
    }
    buffer->used = 0;
    buffer->live = 0;
    void * bits  = nullptr;
    if (buffer->vertexBuffer && SUCCEEDED(buffer->vertexBuffer->Lock(0, 0, &bits, D3DLOCK_DISCARD)))
        buffer->vertexBuffer->Unlock();
    else if (buffer->indexBuffer && SUCCEEDED(buffer->indexBuffer->Lock(0, 0, &bits, D3DLOCK_DISCARD)))
        buffer->indexBuffer->Unlock();
}

} // namespace

Dx9BufferCalls & Dx9GetBufferCalls () {
    return s_dx9bufCalls;
}

const Dx9BufferCalls & Dx9RealBufferCalls () {
    return s_dx9bufRealCalls;
}

DxBufferAllocator * Dx9BufferGetAllocator (IDx9::DxContext * context) {
    if (!context->bufferAllocator)
        context->bufferAllocator = new DxBufferAllocator;
    return (DxBufferAllocator *) context->bufferAllocator;
}

DxBufferAlloc * Dx9BufferAllocate (DxBufferAllocator * allocator, IDx9::DxContext * context, bool vertex,
                                   uint32_t stride, uint32_t count, bool dynamic) {
    ASSERT(stride);
    uint64_t wide = (uint64_t) stride * count;
    if (wide > 0x7FFFFFFF)
        return nullptr;
    uint32_t bytes = (uint32_t) wide;

    DxBufferAlloc * alloc = allocator->pool.Head();
    if (alloc)
        allocator->pool.Unlink(alloc);
    else
        alloc = new DxBufferAlloc;
    alloc->buffer     = nullptr;
    alloc->fvf        = 0;
    alloc->guardValue = IDx9::BUFFER_GUARD_VALUE;
    alloc->stride     = stride;
    alloc->used       = bytes;
    allocator->allocs.LinkTail(alloc);
    if (dynamic)
        allocator->release.LinkTail(alloc);

    if (bytes >= IDx9::BUFFER_DEDICATED_BYTES) {
        DxBuffer * buffer = Dx9bufCreate(allocator, context, vertex, bytes, dynamic);
        if (!buffer) {
            Dx9bufFreeRecord(allocator, alloc);
            return nullptr;
        }
        (vertex ? allocator->vertexDedicated : allocator->indexDedicated).LinkTail(buffer);
        alloc->offset = 0;
        alloc->size   = bytes;
        buffer->used  = bytes;
        buffer->live  = bytes;
        alloc->buffer = buffer;
        buffer->ring.LinkTail(alloc);
        return alloc;
    }

    TList<DxBuffer> & shared = vertex ? allocator->vertexShared : allocator->indexShared;
    for (DxBuffer * buffer = shared.Head(); buffer; buffer = shared.Next(buffer)) {
        uint32_t pad = (stride - buffer->used % stride) % stride;
        if (buffer->dynamic != dynamic || buffer->capacity - buffer->used < (uint64_t) bytes + pad)
            continue;
        alloc->offset = buffer->used + pad;
        alloc->size   = bytes + pad;
        buffer->used += alloc->size;
        buffer->live += alloc->size;
        alloc->buffer = buffer;
        buffer->ring.LinkTail(alloc);
        return alloc;
    }

    DxBuffer * buffer = Dx9bufCreate(allocator, context, vertex, IDx9::BUFFER_SHARED_CAPACITY, dynamic);
    if (!buffer) {
        Dx9bufFreeRecord(allocator, alloc);
        return nullptr;
    }
    buffer->shared = true;
    shared.LinkHead(buffer);
    alloc->offset = 0;
    alloc->size   = bytes;
    buffer->used  = bytes;
    buffer->live  = bytes;
    alloc->buffer = buffer;
    buffer->ring.LinkTail(alloc);
    return alloc;
}

void Dx9BufferRelease (DxBufferAllocator * allocator, DxBufferAlloc * alloc) {
    Dx9bufCheckGuard(alloc, "alloc->guardValue == BUFFER_GUARD_VALUE");
    allocator->release.LinkTail(alloc);  // a dynamic one is there already
}

DWORD Dx9BufferLockFlags (const DxBufferAllocator * allocator, const IDx9::DxContext * context,
                          const DxBufferAlloc * alloc) {
    if (context->deviceInfo.compatFlags & COMPAT_NO_LOCK_HINTS)
        return 0;
    if (alloc->buffer->dynamic && alloc->buffer->lastLockFrame != allocator->frame)
        return D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    return D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
}

void * Dx9BufferLock (DxBufferAllocator * allocator, IDx9::DxContext * context, DxBufferAlloc * alloc) {
    ASSERT(alloc);
    Dx9bufCheckGuard(alloc, "alloc->guardValue == BUFFER_GUARD_VALUE");
    DxBuffer * buffer = alloc->buffer;
    ASSERT(buffer);
    DWORD   flags  = Dx9BufferLockFlags(allocator, context, alloc);
    void *  bits   = nullptr;
    HRESULT result = buffer->vertexBuffer ? buffer->vertexBuffer->Lock(alloc->offset, alloc->used, &bits, flags)
                                          : buffer->indexBuffer->Lock(alloc->offset, alloc->used, &bits, flags);
    if (FAILED(result)) {
        if (result == D3DERR_DRIVERINTERNALERROR)
            Dx9DeviceSetNeedsReset(context);
        return nullptr;
    }
    buffer->lastLockFrame = allocator->frame;
    return bits;
}

void Dx9BufferUnlock (DxBufferAlloc * alloc) {
    Dx9bufCheckGuard(alloc, "alloc->guardValue == BUFFER_GUARD_VALUE");
    DxBuffer * buffer = alloc->buffer;
    ASSERT(buffer);
    if (buffer->vertexBuffer)
        buffer->vertexBuffer->Unlock();
    else
        buffer->indexBuffer->Unlock();
}

void Dx9BufferTouch (DxBufferAllocator * allocator, DxBufferAlloc * alloc) {
    Dx9bufCheckGuard(alloc, "alloc->guardValue == BUFFER_GUARD_VALUE");
    DxBuffer * buffer = alloc->buffer;
    ASSERT(buffer);
    buffer->lastUsedFrame = allocator->frame;
    allocator->buffers.LinkTail(buffer);
}

void Dx9BufferSetIndices (IDx9::DxContext * context, IDx9::DxDrawBuffers * state, DxBufferAlloc * indexAlloc) {
    ASSERT(context->bufferAllocator);
    Dx9bufCheckGuard(indexAlloc, "indexAlloc->guardValue == BUFFER_GUARD_VALUE");
    ASSERT(indexAlloc->buffer);
    IDirect3DIndexBuffer9 * indexBuffer = indexAlloc->buffer->indexBuffer;
    ASSERT(indexBuffer);
    Dx9BufferTouch((DxBufferAllocator *) context->bufferAllocator, indexAlloc);
    if (state->indexBuffer == indexBuffer)
        return;
    DX9_CHECK(context->device->SetIndices(indexBuffer));
    state->indexBuffer = indexBuffer;
}

void Dx9BufferSetStream (IDx9::DxContext * context, IDx9::DxDrawBuffers * state, DxBufferAlloc * vbAlloc) {
    ASSERT(context->bufferAllocator);
    Dx9bufCheckGuard(vbAlloc, "vbAlloc->guardValue == BUFFER_GUARD_VALUE");
    ASSERT(vbAlloc->buffer);
    IDirect3DVertexBuffer9 * vertexBuffer = vbAlloc->buffer->vertexBuffer;
    ASSERT(vertexBuffer);
    ASSERT(vbAlloc->fvf);
    Dx9BufferTouch((DxBufferAllocator *) context->bufferAllocator, vbAlloc);
    if (state->vertexBuffer == vertexBuffer && state->stride == vbAlloc->stride)
        return;
    DX9_CHECK(context->device->SetStreamSource(0, vertexBuffer, 0, vbAlloc->stride));
    state->vertexBuffer = vertexBuffer;
    state->stride       = vbAlloc->stride;
}

void Dx9BufferAllocGetRange (const DxBufferAlloc * alloc, unsigned * first, unsigned * count) {
    ASSERT((alloc->offset % alloc->stride) == 0);
    ASSERT((alloc->used % alloc->stride) == 0);
    *first = alloc->offset / alloc->stride;
    *count = alloc->used / alloc->stride;
}

uint32_t Dx9BufferAllocGetFvf (const DxBufferAlloc * alloc) {
    return alloc->fvf;
}

void Dx9BufferFrameEnd (IDx9::DxContext * context) {
    auto * allocator = (DxBufferAllocator *) context->bufferAllocator;
    if (!allocator)
        return;
    while (DxBufferAlloc * alloc = allocator->release.Head()) {
        Dx9bufCheckGuard(alloc, "alloc->guardValue == BUFFER_GUARD_VALUE");
        if (DxBuffer * buffer = alloc->buffer) {
            if (alloc->size == buffer->capacity)
                Dx9bufDestroyBuffer(buffer);
            else
                buffer->live -= alloc->size;
        }
        Dx9bufFreeRecord(allocator, alloc);
    }

    for (DxBuffer * buffer = allocator->buffers.Head(), * next; buffer; buffer = next) {
        next = allocator->buffers.Next(buffer);
        if (allocator->frame - buffer->lastUsedFrame > IDx9::BUFFER_IDLE_FRAMES) {
            Dx9bufDestroyBuffer(buffer);
        } else if (buffer->dynamic) {
            buffer->used = 0;
            buffer->live = 0;
        } else if (buffer->shared && buffer->used > buffer->capacity / 4 * 3 && buffer->live < buffer->capacity / 4) {
            Dx9bufCompact(buffer);
        }
    }

    if (!++allocator->frame)
        allocator->frame = 1;
}

void Dx9BufferAllocatorDestroy (IDx9::DxContext * context) {
    ASSERT(!context->drawInBatch);
    if (auto * allocator = (DxBufferAllocator *) context->bufferAllocator) {
        while (DxBuffer * buffer = allocator->buffers.Head())
            Dx9bufDestroyBuffer(buffer);
        while (DxBufferAlloc * alloc = allocator->allocs.Head())
            delete alloc;
        while (DxBufferAlloc * alloc = allocator->pool.Head())
            delete alloc;
        delete allocator;
        context->bufferAllocator = nullptr;
    }
    context->geosetIndexAllocs.Destroy();
    context->geosetVertexAllocs.Destroy();
    // The index buffer too: a new buffer at the old address would else
    // never be bound.
    context->drawBuffers = {};
}

void Dx9BufferReleaseGeoset (IDx9::DxContext * context, unsigned geosetId) {
    auto * allocator = (DxBufferAllocator *) context->bufferAllocator;
    if (geosetId < context->geosetIndexAllocs.Count()) {
        IDx9::DxGeosetIndexAlloc & entry = context->geosetIndexAllocs[geosetId];
        if (entry.alloc) {
            ASSERT(allocator);
            Dx9BufferRelease(allocator, (DxBufferAlloc *) entry.alloc);
            entry = {};
        }
    }
    if (geosetId < context->geosetVertexAllocs.Count()) {
        IDx9::DxGeosetVertexAlloc & entry = context->geosetVertexAllocs[geosetId];
        if (entry.alloc) {
            ASSERT(allocator);
            Dx9BufferRelease(allocator, (DxBufferAlloc *) entry.alloc);
            entry = {};
        }
    }
}
