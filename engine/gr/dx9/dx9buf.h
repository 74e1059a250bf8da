#pragma once
// Vertex and index buffer allocator of the Direct3D 9 back end. Small
// allocations share 256 KiB buffers, large ones get a buffer of their own;
// per-frame data lives one frame, static data until released or reclaimed.

#include "base/rtl/list.h"
#include "engine/gr/dx9/dx9local.h"

namespace IDx9 {

constexpr uint32_t BUFFER_GUARD_VALUE      = 0xBFFBB0F0;
constexpr uint32_t BUFFER_GUARD_FREED      = 0xDEADBEEF;
constexpr uint32_t BUFFER_SHARED_CAPACITY  = 262144;
// Two thirds of a shared buffer: from here on a request gets its own buffer.
constexpr uint32_t BUFFER_DEDICATED_BYTES  = 174762;
constexpr uint32_t BUFFER_IDLE_FRAMES      = 600;

struct DxBuffer;

struct DxBufferAlloc {
    TLink      ringLink;  // the buffer's allocations
    DxBuffer * buffer;    // null once the buffer was reclaimed
    uint32_t   fvf;       // Direct3D vertex format; 0 for indices
    uint32_t   guardValue;
    uint32_t   offset;
    uint32_t   size;      // padding included
    uint32_t   stride;
    uint32_t   used;
    TLink      releaseLink;
    TLink      allocLink;  // every allocation, or the pool of free records
};

struct DxBuffer {
    IDirect3DIndexBuffer9 *  indexBuffer  = nullptr;
    IDirect3DVertexBuffer9 * vertexBuffer = nullptr;
    uint32_t                 used         = 0;  // the next allocation starts here
    uint32_t                 live         = 0;
    bool                     dynamic      = false;
    bool                     shared       = false;
    TLink                    bufferLink;
    TLink                    kindLink;
    uint32_t                 lastUsedFrame = 0;
    uint32_t                 lastLockFrame = 0;
    uint32_t                 capacity      = 0;
    TList<DxBufferAlloc>     ring{ &DxBufferAlloc::ringLink };
};

struct DxBufferAllocator {
    TList<DxBufferAlloc> allocs{ &DxBufferAlloc::allocLink };
    TList<DxBuffer>      buffers{ &DxBuffer::bufferLink };  // least recently used first
    TList<DxBuffer>      indexShared{ &DxBuffer::kindLink };
    TList<DxBuffer>      indexDedicated{ &DxBuffer::kindLink };
    TList<DxBuffer>      vertexShared{ &DxBuffer::kindLink };
    TList<DxBuffer>      vertexDedicated{ &DxBuffer::kindLink };
    TList<DxBufferAlloc> release{ &DxBufferAlloc::releaseLink };
    uint32_t             frame = 1;  // wraps to 1
    TList<DxBufferAlloc> pool{ &DxBufferAlloc::allocLink };
};

} // namespace IDx9

// Buffer creation as the allocator calls it; tests wrap it to inject faults.
struct Dx9BufferCalls {
    HRESULT (*createVertexBuffer) (IDirect3DDevice9 * device, UINT bytes, DWORD usage, D3DPOOL pool,
                                   IDirect3DVertexBuffer9 ** buffer);
    HRESULT (*createIndexBuffer) (IDirect3DDevice9 * device, UINT bytes, DWORD usage, D3DPOOL pool,
                                  IDirect3DIndexBuffer9 ** buffer);
};
Dx9BufferCalls &       Dx9GetBufferCalls ();
const Dx9BufferCalls & Dx9RealBufferCalls ();

// The context's allocator, made on first use.
IDx9::DxBufferAllocator * Dx9BufferGetAllocator (IDx9::DxContext * context);
// Null when no buffer could be created.
IDx9::DxBufferAlloc * Dx9BufferAllocate (IDx9::DxBufferAllocator * allocator, IDx9::DxContext * context,
                                         bool vertex, uint32_t stride, uint32_t count, bool dynamic);
// Valid until the next frame end.
void     Dx9BufferRelease (IDx9::DxBufferAllocator * allocator, IDx9::DxBufferAlloc * alloc);
// The flags the next lock of the allocation uses.
DWORD    Dx9BufferLockFlags (const IDx9::DxBufferAllocator * allocator, const IDx9::DxContext * context,
                             const IDx9::DxBufferAlloc * alloc);
void *   Dx9BufferLock (IDx9::DxBufferAllocator * allocator, IDx9::DxContext * context, IDx9::DxBufferAlloc * alloc);
void     Dx9BufferUnlock (IDx9::DxBufferAlloc * alloc);
void     Dx9BufferTouch (IDx9::DxBufferAllocator * allocator, IDx9::DxBufferAlloc * alloc);
void     Dx9BufferSetIndices (IDx9::DxContext * context, IDx9::DxDrawBuffers * state, IDx9::DxBufferAlloc * indexAlloc);
void     Dx9BufferSetStream (IDx9::DxContext * context, IDx9::DxDrawBuffers * state, IDx9::DxBufferAlloc * vbAlloc);
void     Dx9BufferAllocGetRange (const IDx9::DxBufferAlloc * alloc, unsigned * first, unsigned * count);
uint32_t Dx9BufferAllocGetFvf (const IDx9::DxBufferAlloc * alloc);
void     Dx9BufferFrameEnd (IDx9::DxContext * context);
void     Dx9BufferAllocatorDestroy (IDx9::DxContext * context);
// Command 28 kind 4: the geoset's stored allocations go.
void     Dx9BufferReleaseGeoset (IDx9::DxContext * context, unsigned geosetId);

// Orders triangles back to front by a key of their vertices' distances
// (item flag 0x20000 the nearest, 0x40000 the sum, 0x80000 the farthest);
// equal keys by their indices.
void Dx9SortTriangles (uint16_t * indices, unsigned indexCount, const float * distances, unsigned vertexCount,
                       uint32_t itemFlags);
