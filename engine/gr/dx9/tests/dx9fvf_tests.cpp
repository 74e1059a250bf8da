#include "engine/gr/dx9/tests/dx9test.h"

#include <array>

namespace {

constexpr unsigned TARGET_SIZE = 32;

struct FvfCase {
    uint32_t grfvf;
    uint32_t d3dfvf;
    unsigned vertexSize;
    // Declaration elements before the end: {offset, usage, usage index}; none for SetFVF.
    std::vector<std::array<unsigned, 3>> elements;
};

const FvfCase s_fvfCases[] = {
    { 0x10D, 0x152, 36, {} },
    { 0x307, 0x8216, 44, {} },
    { 0x8000, 0x800, 64, {} },
    { 0xFF01, 0x802, 76, {} },
    { 0x149, 0x40142, 36,
      { { 0, D3DDECLUSAGE_POSITION, 0 }, { 12, D3DDECLUSAGE_COLOR, 0 }, { 16, D3DDECLUSAGE_NORMAL, 0 },
        { 20, D3DDECLUSAGE_TANGENT, 0 }, { 24, D3DDECLUSAGE_BINORMAL, 0 }, { 28, D3DDECLUSAGE_TEXCOORD, 0 } } },
    { 0x37, 0x38016, 52,
      { { 0, D3DDECLUSAGE_POSITION, 0 }, { 12, D3DDECLUSAGE_BLENDINDICES, 0 }, { 16, D3DDECLUSAGE_NORMAL, 0 },
        { 28, D3DDECLUSAGE_TANGENT, 0 }, { 40, D3DDECLUSAGE_BINORMAL, 0 } } },
    { 0x1D, 0x10052, 40,
      { { 0, D3DDECLUSAGE_POSITION, 0 }, { 12, D3DDECLUSAGE_NORMAL, 0 }, { 24, D3DDECLUSAGE_COLOR, 0 },
        { 28, D3DDECLUSAGE_TANGENT, 0 } } },
    { 0x311, 0x10202, 40,
      { { 0, D3DDECLUSAGE_POSITION, 0 }, { 12, D3DDECLUSAGE_TANGENT, 0 }, { 24, D3DDECLUSAGE_TEXCOORD, 0 },
        { 32, D3DDECLUSAGE_TEXCOORD, 1 } } },
};

// A context from command 12 with a real device on its window, drawing into
// a small back buffer.
class Dx9Formats : public Dx9Test {
protected:
    void SetUp () override {
        ASSERT_EQ(DDI_OK, CreateDevice(0));
        m_context = Dx9DeviceTableGet(0);
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth  = TARGET_SIZE;
        params.BackBufferHeight = TARGET_SIZE;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.BackBufferCount  = 1;
        params.SwapEffect       = D3DSWAPEFFECT_DISCARD;
        params.hDeviceWindow    = m_context->devWindow;
        params.Windowed         = TRUE;
        ASSERT_EQ(D3D_OK, Dx9GetDirect3D()->CreateDevice(0, D3DDEVTYPE_HAL, m_context->devWindow,
                                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                                         &m_context->device));
    }

    // The colour at the centre of the back buffer after drawing one triangle
    // over the whole target with the format set through Dx9SetVertexFormat.
    uint32_t DrawAndReadCentre (uint32_t grfvf, const void * vertices) {
        IDirect3DDevice9 * device = m_context->device;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        Dx9SetVertexFormat(m_context, Dx9FvfFromGrFvf(grfvf));
        EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, Dx9FvfVertexSize(grfvf)));
        device->EndScene();

        IDirect3DSurface9 * target = nullptr;
        IDirect3DSurface9 * copy   = nullptr;
        EXPECT_EQ(D3D_OK, device->GetRenderTarget(0, &target));
        EXPECT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(TARGET_SIZE, TARGET_SIZE, D3DFMT_X8R8G8B8,
                                                              D3DPOOL_SYSTEMMEM, &copy, nullptr));
        uint32_t pixel = 0;
        if (target && copy && SUCCEEDED(device->GetRenderTargetData(target, copy))) {
            D3DLOCKED_RECT locked;
            if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                const uint8_t * row = (const uint8_t *) locked.pBits + locked.Pitch * (TARGET_SIZE / 2);
                pixel = ((const uint32_t *) row)[TARGET_SIZE / 2] & 0xFFFFFF;
                copy->UnlockRect();
            }
        }
        if (copy)
            copy->Release();
        if (target)
            target->Release();
        return pixel;
    }

    IDx9::DxContext * m_context = nullptr;
};

} // namespace

TEST(Dx9Fvf, CoreFormatsMapToDirect3D) {
    for (const FvfCase & c : s_fvfCases) {
        EXPECT_EQ(c.d3dfvf, Dx9FvfFromGrFvf(c.grfvf)) << std::hex << c.grfvf;
        EXPECT_EQ(c.vertexSize, Dx9FvfVertexSize(c.grfvf)) << std::hex << c.grfvf;
    }
    EXPECT_EQ(0u, Dx9FvfFromGrFvf(0));
    EXPECT_EQ(0x100u * 3, Dx9FvfFromGrFvf(GR_FVF_TEXCOORDS(3)));
}

TEST(Dx9Fvf, FormatsDirect3DCannotExpressAreFatal) {
    EXPECT_ASSERT(Dx9FvfFromGrFvf(GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_NORMAL),
                  "!(grfvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT))");
    EXPECT_ASSERT(Dx9FvfFromGrFvf(GR_FVF_GROUP | GR_FVF_NORMAL), "currFlag");
    EXPECT_ASSERT(Dx9FvfFromGrFvf(GR_FVF_POSITION | 0x80), "currFlag");
    EXPECT_ASSERT(Dx9FvfFromGrFvf(GR_FVF_POSITION | 0x10000), "currFlag");
}

TEST_F(Dx9Formats, EachFormatIsSetByFvfOrByOneCachedDeclaration) {
    IDirect3DDevice9 * device = m_context->device;
    unsigned declarations = 0;
    for (const FvfCase & c : s_fvfCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.grfvf);
        Dx9SetVertexFormat(m_context, c.d3dfvf);
        IDirect3DVertexDeclaration9 * decl = nullptr;
        if (c.elements.empty()) {
            DWORD fvf = 0;
            device->GetFVF(&fvf);
            EXPECT_EQ(c.d3dfvf, fvf);
            EXPECT_EQ(declarations, Dx9VertexDeclCacheCount(m_context));
            continue;
        }
        ++declarations;
        EXPECT_EQ(declarations, Dx9VertexDeclCacheCount(m_context));
        ASSERT_EQ(D3D_OK, device->GetVertexDeclaration(&decl));
        D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
        UINT count = arrsize(elements);
        ASSERT_EQ(D3D_OK, decl->GetDeclaration(elements, &count));
        ASSERT_EQ(c.elements.size() + 1, count);
        for (size_t i = 0; i < c.elements.size(); ++i) {
            EXPECT_EQ(0, elements[i].Stream);
            EXPECT_EQ(c.elements[i][0], elements[i].Offset) << i;
            EXPECT_EQ(c.elements[i][1], elements[i].Usage) << i;
            EXPECT_EQ(c.elements[i][2], elements[i].UsageIndex) << i;
        }
        EXPECT_EQ(0xFF, elements[count - 1].Stream);

        // Again, in between another format: the cached declaration comes back.
        Dx9SetVertexFormat(m_context, D3DFVF_XYZ);
        Dx9SetVertexFormat(m_context, c.d3dfvf);
        IDirect3DVertexDeclaration9 * again = nullptr;
        ASSERT_EQ(D3D_OK, device->GetVertexDeclaration(&again));
        EXPECT_EQ(decl, again);
        EXPECT_EQ(declarations, Dx9VertexDeclCacheCount(m_context));
        again->Release();
        decl->Release();
    }

    Dx9VertexDeclCacheClear(m_context);
    EXPECT_EQ(nullptr, m_context->vertexDeclCache);
    EXPECT_EQ(0u, Dx9VertexDeclCacheCount(m_context));
}

TEST_F(Dx9Formats, DeclarationsPlaceTheColourWhereTheCoreWritesIt) {
    // Position, normal, colour, tangent: the colour at byte 24.
    struct TangentVertex {
        float    position[3];
        float    normal[3];
        uint32_t color;
        float    tangent[3];
    };
    STATIC_ASSERT(sizeof(TangentVertex) == 40);
    const TangentVertex tangentVertices[3] = {
        { { -1, -1, 0.5f }, { 0, 0, 1 }, 0xFF00FF00, { 1, 0, 0 } },
        { { -1, 3, 0.5f }, { 0, 0, 1 }, 0xFF00FF00, { 1, 0, 0 } },
        { { 3, -1, 0.5f }, { 0, 0, 1 }, 0xFF00FF00, { 1, 0, 0 } },
    };
    EXPECT_EQ(0x00FF00u, DrawAndReadCentre(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT,
                                           tangentVertices));

    // Position, colour, packed tangent frame, one texture set: the colour at byte 12.
    struct FrameVertex {
        float    position[3];
        uint32_t color;
        uint32_t frame[3];
        float    uv[2];
    };
    STATIC_ASSERT(sizeof(FrameVertex) == 36);
    const FrameVertex frameVertices[3] = {
        { { -1, -1, 0.5f }, 0xFF0000FF, { 0x80808080, 0x80808080, 0x80808080 }, { 0, 0 } },
        { { -1, 3, 0.5f }, 0xFF0000FF, { 0x80808080, 0x80808080, 0x80808080 }, { 0, 0 } },
        { { 3, -1, 0.5f }, 0xFF0000FF, { 0x80808080, 0x80808080, 0x80808080 }, { 0, 0 } },
    };
    EXPECT_EQ(0x0000FFu, DrawAndReadCentre(GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TANGENT_FRAME |
                                               GR_FVF_TEXCOORDS(1),
                                           frameVertices));
    EXPECT_EQ(2u, Dx9VertexDeclCacheCount(m_context));
}
