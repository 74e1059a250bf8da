// The buffer allocator on the real Direct3D 9 device: placement, lock flags,
// frame-end reclaiming and the data read back from drawn buffers. Failures
// come from a wrapper around the real buffer creation.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/prop.h"
#include "engine/gr/dx9/dx9buf.h"
#include "engine/gr/grlocal.h"

#include <vector>

namespace {

using IDx9::DxBufferAlloc;
using IDx9::DxBufferAllocator;

struct BufFaults {
    std::vector<D3DPOOL> pools;
    HRESULT              result = D3D_OK;  // forced for every creation when failed
};
BufFaults s_bufFaults;

HRESULT BufCreateVertex (IDirect3DDevice9 * device, UINT bytes, DWORD usage, D3DPOOL pool,
                         IDirect3DVertexBuffer9 ** buffer) {
    s_bufFaults.pools.push_back(pool);
    if (FAILED(s_bufFaults.result))
        return s_bufFaults.result;
    return Dx9RealBufferCalls().createVertexBuffer(device, bytes, usage, pool, buffer);
}

class Dx9Buffer : public Dx9Test {
protected:
    void SetUp () override {
        m_prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_prop);
        s_bufFaults = {};
        Dx9GetBufferCalls().createVertexBuffer = BufCreateVertex;
        m_device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
        ASSERT_TRUE(m_device);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 64);
        GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 48);
        ASSERT_EQ(1u, GrDeviceValidate(m_device));
        m_context   = Dx9DeviceTableGet(GrDeviceFromHandle(m_device)->GetId());
        ASSERT_TRUE(m_context);
        m_allocator = Dx9BufferGetAllocator(m_context);
    }
    void TearDown () override {
        HandleClose(m_device);
        Dx9GetBufferCalls() = Dx9RealBufferCalls();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        Dx9Test::TearDown();
    }
    DxBufferAlloc * Vertices (uint32_t stride, uint32_t count, bool dynamic = false) {
        DxBufferAlloc * alloc = Dx9BufferAllocate(m_allocator, m_context, true, stride, count, dynamic);
        if (alloc)
            alloc->fvf = D3DFVF_XYZ;
        return alloc;
    }
    void FrameEnds (unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            Dx9BufferFrameEnd(m_context);
    }

    PropContext *       m_prop      = nullptr;
    HGrDevice           m_device    = nullptr;
    IDx9::DxContext *   m_context   = nullptr;
    DxBufferAllocator * m_allocator = nullptr;
};

} // namespace

TEST_F(Dx9Buffer, TwoThirdsOfASharedBufferIsTheDedicatedThreshold) {
    DxBufferAlloc * shared    = Vertices(1, IDx9::BUFFER_DEDICATED_BYTES - 1);
    DxBufferAlloc * dedicated = Vertices(1, IDx9::BUFFER_DEDICATED_BYTES);
    ASSERT_TRUE(shared && dedicated);
    EXPECT_EQ(262144u, shared->buffer->capacity);
    EXPECT_EQ(174762u, dedicated->buffer->capacity);
    EXPECT_EQ(0u, dedicated->offset);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(D3D_OK, dedicated->buffer->vertexBuffer->GetDesc(&desc));
    EXPECT_EQ(174762u, desc.Size);
    EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);
    EXPECT_EQ((DWORD) (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY), desc.Usage);
}

TEST_F(Dx9Buffer, SharedAllocationsAlignToTheirStride) {
    DxBufferAlloc * first  = Vertices(12, 10);
    DxBufferAlloc * second = Vertices(32, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->buffer, second->buffer);
    EXPECT_EQ(128u, second->offset);
    EXPECT_EQ(40u, second->size);
    EXPECT_EQ(160u, second->buffer->used);
    unsigned start = 0;
    unsigned count = 0;
    Dx9BufferAllocGetRange(second, &start, &count);
    EXPECT_EQ(4u, start);
    EXPECT_EQ(1u, count);
    // Static and dynamic data never share a buffer.
    DxBufferAlloc * dynamic = Vertices(12, 1, true);
    ASSERT_TRUE(dynamic);
    EXPECT_NE(first->buffer, dynamic->buffer);
}

TEST_F(Dx9Buffer, DynamicLocksDiscardOncePerFrameAndRestartAtZero) {
    DxBufferAlloc * a = Vertices(16, 4, true);
    ASSERT_TRUE(a);
    EXPECT_EQ((DWORD) (D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), Dx9BufferLockFlags(m_allocator, m_context, a));
    ASSERT_TRUE(Dx9BufferLock(m_allocator, m_context, a));
    Dx9BufferUnlock(a);
    DxBufferAlloc * b = Vertices(16, 4, true);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->buffer, b->buffer);
    EXPECT_EQ(64u, b->offset);
    EXPECT_EQ((DWORD) (D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK), Dx9BufferLockFlags(m_allocator, m_context, b));

    IDx9::DxBuffer * buffer = a->buffer;
    FrameEnds(1);
    EXPECT_EQ(IDx9::BUFFER_GUARD_FREED, a->guardValue);  // a dynamic allocation lives one frame
    DxBufferAlloc * c = Vertices(16, 4, true);
    ASSERT_TRUE(c);
    EXPECT_EQ(buffer, c->buffer);
    EXPECT_EQ(0u, c->offset);
    EXPECT_EQ((DWORD) (D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), Dx9BufferLockFlags(m_allocator, m_context, c));

    m_context->deviceInfo.compatFlags |= COMPAT_NO_LOCK_HINTS;
    EXPECT_EQ(0u, Dx9BufferLockFlags(m_allocator, m_context, c));
}

TEST_F(Dx9Buffer, IdleBuffersGoAfter600Frames) {
    DxBufferAlloc * alloc = Vertices(12, 3);
    ASSERT_TRUE(alloc);
    Dx9BufferTouch(m_allocator, alloc);
    FrameEnds(601);  // the last one sees 600 frames without use
    ASSERT_TRUE(alloc->buffer);
    FrameEnds(1);
    EXPECT_FALSE(alloc->buffer);
    EXPECT_EQ(IDx9::BUFFER_GUARD_VALUE, alloc->guardValue);  // the owner's record stays until released
    Dx9BufferRelease(m_allocator, alloc);
    FrameEnds(1);
    EXPECT_FALSE(m_allocator->buffers.Head());
}

TEST_F(Dx9Buffer, MostlyDeadStaticBufferIsCompacted) {
    // 200000 used, then all but 60000 released.
    DxBufferAlloc * keep  = Vertices(1, 60000);
    DxBufferAlloc * drop  = Vertices(1, 140000);
    ASSERT_TRUE(keep && drop);
    ASSERT_EQ(keep->buffer, drop->buffer);
    IDx9::DxBuffer * buffer = keep->buffer;
    Dx9BufferRelease(m_allocator, drop);
    FrameEnds(1);
    EXPECT_FALSE(keep->buffer);
    EXPECT_EQ(0u, buffer->used);
    EXPECT_EQ(0u, buffer->live);

    // Below three quarters used, nothing moves.
    DxBufferAlloc * a = Vertices(1, 10000);
    DxBufferAlloc * b = Vertices(1, 180000 - 10000 - 1);
    ASSERT_TRUE(a && b);
    Dx9BufferRelease(m_allocator, b);
    FrameEnds(1);
    EXPECT_TRUE(a->buffer);
}

TEST_F(Dx9Buffer, CreationFallsBackToSystemMemoryAndStopsOnInternalError) {
    s_bufFaults.result = D3DERR_OUTOFVIDEOMEMORY;
    EXPECT_FALSE(Vertices(12, 3));
    EXPECT_EQ((std::vector<D3DPOOL>{ D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, D3DPOOL_SYSTEMMEM }), s_bufFaults.pools);
    EXPECT_FALSE(m_context->needsReset);
    EXPECT_FALSE(m_allocator->buffers.Head());

    s_bufFaults = {};
    s_bufFaults.result = D3DERR_DRIVERINTERNALERROR;
    EXPECT_FALSE(Vertices(12, 3));
    EXPECT_EQ(1u, s_bufFaults.pools.size());
    EXPECT_TRUE(m_context->needsReset);
    m_context->needsReset = 0;

    s_bufFaults = {};
    DxBufferAlloc * alloc = Vertices(12, 3);
    ASSERT_TRUE(alloc);
    EXPECT_EQ(IDx9::BUFFER_GUARD_VALUE, alloc->guardValue);
}

TEST_F(Dx9Buffer, OutOfMemoryEndsTheProcess) {
    s_bufFaults.result = E_OUTOFMEMORY;
    EXPECT_CHILD_EXIT(Vertices(12, 3), [](int status) { return status != 0; });
}

TEST_F(Dx9Buffer, BindingSkipsTheSameBufferAndDestroyForgetsIt) {
    DxBufferAlloc * a = Vertices(12, 3);
    DxBufferAlloc * b = Vertices(12, 3);
    DxBufferAlloc * i = Dx9BufferAllocate(m_allocator, m_context, false, 2, 3, false);
    ASSERT_TRUE(a && b && i);
    IDx9::DxDrawBuffers & state = m_context->drawBuffers;
    Dx9BufferSetStream(m_context, &state, a);
    Dx9BufferSetIndices(m_context, &state, i);
    EXPECT_EQ(a->buffer->vertexBuffer, state.vertexBuffer);
    EXPECT_EQ(12u, state.stride);
    // Stand in the state for a buffer bound elsewhere: the same buffer skips the call.
    state.vertexBuffer = a->buffer->vertexBuffer;
    Dx9BufferSetStream(m_context, &state, b);
    IDirect3DVertexBuffer9 * bound = nullptr;
    UINT offset = 0, stride = 0;
    ASSERT_EQ(D3D_OK, m_context->device->GetStreamSource(0, &bound, &offset, &stride));
    EXPECT_EQ(a->buffer->vertexBuffer, bound);
    bound->Release();
    IDirect3DIndexBuffer9 * indices = nullptr;
    ASSERT_EQ(D3D_OK, m_context->device->GetIndices(&indices));
    EXPECT_EQ(i->buffer->indexBuffer, indices);
    indices->Release();
    m_context->device->SetStreamSource(0, nullptr, 0, 0);
    m_context->device->SetIndices(nullptr);

    Dx9BufferAllocatorDestroy(m_context);
    EXPECT_FALSE(m_context->bufferAllocator);
    EXPECT_FALSE(state.indexBuffer);
    EXPECT_FALSE(state.vertexBuffer);
    EXPECT_EQ(0u, state.stride);
}

TEST_F(Dx9Buffer, LockedBytesReachTheDrawnTriangle) {
    struct Vertex {
        float    x, y, z, rhw;
        uint32_t colour;
    };
    const Vertex quad[4] = {
        { -0.5f, -0.5f, 0, 1, 0xFF20C040 }, { 64.5f, -0.5f, 0, 1, 0xFF20C040 },
        { -0.5f, 48.5f, 0, 1, 0xFF20C040 }, { 64.5f, 48.5f, 0, 1, 0xFF20C040 },
    };
    const uint16_t list[6] = { 0, 1, 2, 2, 1, 3 };
    Vertices(12, 5);  // pads the next one to its stride
    DxBufferAlloc * vb = Vertices(sizeof(Vertex), 4, true);
    DxBufferAlloc * ib = Dx9BufferAllocate(m_allocator, m_context, false, 2, 6, true);
    ASSERT_TRUE(vb && ib);
    vb->fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    memcpy(Dx9BufferLock(m_allocator, m_context, vb), quad, sizeof(quad));
    Dx9BufferUnlock(vb);
    memcpy(Dx9BufferLock(m_allocator, m_context, ib), list, sizeof(list));
    Dx9BufferUnlock(ib);

    IDirect3DDevice9 * device = m_context->device;
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(vb->fvf);
    Dx9BufferSetStream(m_context, &m_context->drawBuffers, vb);
    Dx9BufferSetIndices(m_context, &m_context->drawBuffers, ib);
    unsigned firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    Dx9BufferAllocGetRange(vb, &firstVertex, &vertexCount);
    Dx9BufferAllocGetRange(ib, &firstIndex, &indexCount);
    ASSERT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, (INT) firstVertex, 0, vertexCount, firstIndex,
                                                   indexCount / 3));
    device->EndScene();

    std::vector<uint32_t> pixels(64 * 48, 0);
    GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { 64, 48 }, (uint8_t *) pixels.data());
    EXPECT_EQ(0xFF20C040u, pixels[0]);
    EXPECT_EQ(0xFF20C040u, pixels[24 * 64 + 32]);
    EXPECT_EQ(0xFF20C040u, pixels[47 * 64 + 63]);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
}

TEST_F(Dx9Buffer, GeosetReleaseClearsOnlyEntriesThatExist) {
    DxBufferAlloc * alloc = Vertices(12, 3);
    ASSERT_TRUE(alloc);
    m_context->geosetVertexAllocs.SetCount(3);
    m_context->geosetVertexAllocs.ZeroRange(0, 3);
    m_context->geosetVertexAllocs[2] = { alloc, D3DFVF_XYZ, 0 };

    PacketBlock block;
    auto * beyond = block.Add<DdiCmdDestroyId>(DDI_CMD_DESTROY_ID);
    beyond->type  = DDI_ID_GEOSET;
    beyond->id    = 40;
    auto * known  = block.Add<DdiCmdDestroyId>(DDI_CMD_DESTROY_ID);
    known->type   = DDI_ID_GEOSET;
    known->id     = 2;
    EXPECT_EQ(DDI_OK, block.Send(GrDeviceFromHandle(m_device)->GetId()));
    EXPECT_FALSE(m_context->geosetVertexAllocs[2].alloc);
    EXPECT_EQ(IDx9::BUFFER_GUARD_VALUE, alloc->guardValue);
    FrameEnds(1);
    EXPECT_EQ(IDx9::BUFFER_GUARD_FREED, alloc->guardValue);
}

TEST(Dx9Sort, TrianglesBackToFrontThenByIndices) {
    const float distances[9] = { 9, 9, 9, 5, 5, 5, 9, 9, 9 };
    uint16_t    indices[9]   = { 3, 4, 5, 0, 1, 2, 6, 7, 8 };
    Dx9SortTriangles(indices, 9, distances, 9, 0x80000);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 6, 7, 8, 3, 4, 5 }), std::vector<uint16_t>(indices, indices + 9));

    // Keys by the nearest, the sum and the farthest vertex.
    const float spread[6] = { 0, 10, 4, 4, 5, 3 };  // triangle (0,1,2) and (3,4,5)
    struct Case {
        uint32_t flag;
        uint16_t firstOut;
    } cases[] = { { 0x20000, 3 }, { 0x40000, 0 }, { 0x80000, 0 } };
    for (const Case & c : cases) {
        uint16_t pair[6] = { 3, 4, 5, 0, 1, 2 };
        Dx9SortTriangles(pair, 6, spread, 6, c.flag);
        EXPECT_EQ(c.firstOut, pair[0]) << c.flag;
    }
    EXPECT_ASSERT(Dx9SortTriangles(indices, 9, distances, 9, 0), "func");
}

TEST(Dx9Sort, ManyTrianglesMatchAStableReference) {
    std::vector<float> distances(300);
    for (unsigned i = 0; i < distances.size(); ++i)
        distances[i] = (float) ((i * 7919u) % 37u);
    std::vector<uint16_t> indices;
    for (unsigned t = 0; t < 100; ++t) {
        unsigned a = (t * 31u) % 300u;
        indices.insert(indices.end(), { (uint16_t) a, (uint16_t) ((a + 1) % 300), (uint16_t) ((a + 2) % 300) });
    }
    struct Tri {
        uint16_t i[3];
    };
    std::vector<Tri> expect((Tri *) indices.data(), (Tri *) indices.data() + 100);
    auto key = [&](const Tri & t) { return distances[t.i[0]] + distances[t.i[1]] + distances[t.i[2]]; };
    std::sort(expect.begin(), expect.end(), [&](const Tri & a, const Tri & b) {
        if (key(a) != key(b))
            return key(a) > key(b);
        return std::lexicographical_compare(a.i, a.i + 3, b.i, b.i + 3);
    });
    Dx9SortTriangles(indices.data(), (unsigned) indices.size(), distances.data(), 300, 0x40000);
    EXPECT_EQ(0, memcmp(expect.data(), indices.data(), indices.size() * 2));
}
