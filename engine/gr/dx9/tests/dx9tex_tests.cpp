// Textures and render targets on the real Direct3D 9 device: formats, the
// core's pixels in the device copy and on screen, binding, rectangle updates,
// render-target depth, read-back faults and a reset. Failures come from a
// wrapper around the real creation calls.

#include "engine/gr/dx9/tests/dx9test.h"

#include "base/rtl/mem.h"
#include "engine/gr/dx9/dx9tex.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/img.h"

#include <algorithm>
#include <vector>

namespace {

using IDx9::DxTexture;

struct TexFaults {
    HRESULT create       = D3D_OK;  // for every texture creation in the faulted pool
    D3DPOOL pool         = D3DPOOL_MANAGED;
    HRESULT readBack     = D3D_OK;
    unsigned createCalls = 0;
};
TexFaults s_texFaults;

HRESULT TexCreate (IDirect3DDevice9 * device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DTexture9 ** texture) {
    if (pool == s_texFaults.pool) {
        ++s_texFaults.createCalls;
        if (FAILED(s_texFaults.create))
            return s_texFaults.create;
    }
    return Dx9RealTexCalls().createTexture(device, width, height, levels, usage, format, pool, texture);
}

HRESULT TexReadBack (IDirect3DDevice9 * device, IDirect3DSurface9 * target, IDirect3DSurface9 * dest) {
    if (FAILED(s_texFaults.readBack))
        return s_texFaults.readBack;
    return Dx9RealTexCalls().getRenderTargetData(device, target, dest);
}

unsigned IdOf (HGrTexture texture) {
    return IGrTextureGetId(IGrTextureFromHandle(texture));
}

HGrTexture Solid (uint32_t argb, Coord2u dims, uint32_t flags = 0) {
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    std::fill_n((uint32_t *) ImgLevels(chain)[0], dims.x * dims.y, argb);
    HGrTexture texture = GrTextureCreate(chain, GR_FORMAT_ARGB_8888, dims, 1, flags);
    MemFree(chain);
    return texture;
}

// Texel (x, y) of a level of a 32-bit device texture.
uint32_t Texel (IDirect3DTexture9 * texture, unsigned level, unsigned x, unsigned y) {
    D3DLOCKED_RECT locked;
    uint32_t       texel = 0xDEADBEEF;
    if (SUCCEEDED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
        texel = ((const uint32_t *) ((const uint8_t *) locked.pBits + y * locked.Pitch))[x];
        texture->UnlockRect(level);
    }
    return texel;
}

class Dx9Tex : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        s_texFaults = {};
        Dx9GetTexCalls().createTexture       = TexCreate;
        Dx9GetTexCalls().getRenderTargetData = TexReadBack;
        OpenDevice(64, 48);
    }
    void TearDown () override {
        for (HGrTexture texture : m_textures)
            HandleClose(texture);
        Dx9GetTexCalls() = Dx9RealTexCalls();
        Dx9CoreDeviceTest::TearDown();
    }
    HGrTexture Keep (HGrTexture texture) {
        m_textures.push_back(texture);
        return texture;
    }
    // The device copy of a core texture, made as a bind would.
    DxTexture * Object (HGrTexture texture) {
        unsigned id = IdOf(texture);
        Coord2u  size;
        if (!Dx9TexGetSize(m_context, id, &size)) {
            std::vector<uint32_t> words(id / 32 + 1, 0);
            words[id / 32] |= 1u << (id % 32);
            PreloadWords(words);
        }
        return m_context->texArray[id];
    }
    unsigned PreloadWords (const std::vector<uint32_t> & words) {
        PacketBlock block;
        auto * cmd = block.Add<DdiCmdPreloadTextures>(DDI_CMD_PRELOAD_TEXTURES,
                                                      DdiCmdPreloadTextures::Bytes((unsigned) words.size()));
        cmd->wordCount = (uint32_t) words.size();
        memcpy(cmd->words, words.data(), 4 * words.size());
        return block.Send(DeviceId());
    }
    unsigned SetRenderTarget (unsigned textureId, bool depth = true) {
        PacketBlock block;
        auto * cmd           = block.Add<DdiCmdSetRenderTarget>(DDI_CMD_SET_RENDER_TARGET);
        cmd->textureId       = textureId;
        cmd->useDepthBuffer  = depth;
        return block.Send(DeviceId());
    }
    std::vector<uint32_t> Capture () {
        std::vector<uint32_t> pixels(64 * 48, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { 64, 48 }, (uint8_t *) pixels.data());
        return pixels;
    }

    std::vector<HGrTexture> m_textures;
};

} // namespace

TEST_F(Dx9Tex, CorePixelsFillEveryLevelOfTheFirstSupportedFormat) {
    ImgLevelChain chain = ImgAlloc(GR_FORMAT_ARGB_8888, { 8, 8 }, 1, nullptr);
    std::fill_n((uint32_t *) ImgLevels(chain)[0], 64, 0xFF336699u);
    ((uint32_t *) ImgLevels(chain)[0])[8 * 3 + 5] = 0xFF102030u;
    HGrTexture texture = Keep(GrTextureCreate(chain, GR_FORMAT_ARGB_8888, { 8, 8 }, 1, GR_TEXTURE_FORCE_MIP_LEVELS));
    MemFree(chain);
    DxTexture * object = Object(texture);
    ASSERT_TRUE(object && object->texture);
    EXPECT_EQ((uint32_t) GR_FORMAT_ARGB_8888, object->m_format);
    EXPECT_EQ((uint32_t) D3DPOOL_MANAGED, object->pool);
    auto * d3dTexture = static_cast<IDirect3DTexture9 *>(object->texture);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, d3dTexture->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    EXPECT_EQ(0xFF102030u, Texel(d3dTexture, 0, 5, 3));
    EXPECT_EQ(0xFF336699u, Texel(d3dTexture, 0, 0, 0));
    EXPECT_EQ(8u * 8 * 4, object->memorySize);
    EXPECT_EQ(m_context->texList.Tail(), object);
}

TEST_F(Dx9Tex, FormatMasksFollowTheCompatibilityFlags) {
    EXPECT_TRUE(m_context->texSupportedFormats & (1u << GR_FORMAT_ARGB_8888));
    EXPECT_TRUE(m_context->texSupportedFormats & (1u << GR_FORMAT_DXT5));
    EXPECT_FALSE(m_context->texSupportedFormats & (1u << GR_FORMAT_P_8)) << "no Direct3D format";
    EXPECT_TRUE(m_context->texSupportedRenderTargets & (1u << GR_FORMAT_ARGB_8888));
    EXPECT_TRUE(m_context->deviceInfo.devCaps & DX9_CAP_RENDER_TARGETS_ALPHA);

    m_context->deviceInfo.compatFlags |= COMPAT_DISABLE_32BIT_TEXTURES | COMPAT_DISABLE_RENDER_TARGET_TEXTURES;
    Dx9TexUpdateFormats(m_context);
    for (int format : { GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_RGB_888 })
        EXPECT_FALSE(m_context->texSupportedFormats & (1u << format)) << format;
    EXPECT_TRUE(m_context->texSupportedFormats & (1u << GR_FORMAT_ARGB_4444));
    EXPECT_EQ(0u, m_context->texSupportedRenderTargets);
    EXPECT_FALSE(m_context->deviceInfo.devCaps & (DX9_CAP_RENDER_TARGETS | DX9_CAP_RENDER_TARGETS_ALPHA));

    // The core's next candidate serves, and the texels arrive converted.
    DxTexture * object = Object(Keep(Solid(0xFF00FF00u, { 8, 8 })));
    ASSERT_TRUE(object && object->texture);
    EXPECT_NE((uint32_t) GR_FORMAT_ARGB_8888, object->m_format);
    D3DSURFACE_DESC desc;
    static_cast<IDirect3DTexture9 *>(object->texture)->GetLevelDesc(0, &desc);
    EXPECT_EQ(Dx9TexD3dFormat(object->m_format), desc.Format);
    EXPECT_EQ(Dx9FormatBits(desc.Format), object->bitsPerPixel);
}

TEST_F(Dx9Tex, NoSupportedFormatGivesAnUnfilledPlaceholder) {
    m_context->texSupportedFormats       = 0;
    m_context->texSupportedRenderTargets = 0;
    for (HGrTexture texture : { Solid(0xFF00FF00u, { 16, 16 }), GrTextureCreateRenderTarget({ 32, 32 }, true) }) {
        DxTexture * object = Object(Keep(texture));
        ASSERT_TRUE(object && object->texture);
        EXPECT_EQ((uint32_t) GR_FORMATS, object->m_format);
        EXPECT_FALSE(object->flags & DDI_TEXTURE_RENDER_TARGET);
        EXPECT_EQ(1u, object->texture->GetLevelCount());
        D3DSURFACE_DESC desc;
        static_cast<IDirect3DTexture9 *>(object->texture)->GetLevelDesc(0, &desc);
        EXPECT_EQ(D3DFMT_A4R4G4B4, desc.Format);
        EXPECT_EQ(4u, desc.Width);
        EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    }
}

TEST_F(Dx9Tex, CubeWithoutMipmappedCubeCapsGetsOneLevel) {
    ImgLevelChain cube = ImgAllocCube(GR_FORMAT_ARGB_8888, { 8, 8 }, 4);
    for (unsigned face = 0; face < 6; ++face) {
        for (unsigned level = 0; level < 4; ++level) {
            unsigned edge = 8 >> level;
            std::fill_n((uint32_t *) ImgLevels(ImgCubeFaces(cube)[face])[level], edge * edge, 0xFF000000u | 0x10 * (face + 1));
        }
    }
    DxTexture * withLevels = Object(Keep(GrTextureCubeCreate(cube, GR_FORMAT_ARGB_8888, { 8, 8 }, 4, 0)));
    m_context->deviceInfo.devCaps &= ~DX9_CAP_CUBE_MIPMAP;
    HGrTexture oneLevel = Keep(GrTextureCubeCreate(cube, GR_FORMAT_ARGB_8888, { 8, 8 }, 4, 0));
    MemFree(cube);
    DxTexture * object = Object(oneLevel);
    ASSERT_TRUE(object && object->texture);
    EXPECT_EQ(1u, object->texture->GetLevelCount());
    EXPECT_EQ(4u, withLevels->texture->GetLevelCount()) << "made while the caps allowed levels";
    D3DLOCKED_RECT locked;
    auto * d3dCube = static_cast<IDirect3DCubeTexture9 *>(object->texture);
    ASSERT_EQ(D3D_OK, d3dCube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &locked, nullptr, D3DLOCK_READONLY));
    EXPECT_EQ(0xFF000040u, *(const uint32_t *) locked.pBits);
    d3dCube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Y, 0);
}

TEST_F(Dx9Tex, PreloadCreatesFromTheHighestBitDownAndTouches) {
    // Two ids in one word of the bit set.
    std::vector<HGrTexture> made;
    unsigned low = DDI_INVALID_ID, high = DDI_INVALID_ID;
    while (high == DDI_INVALID_ID && made.size() < 64) {
        made.push_back(Keep(Solid(0xFF000000u + (unsigned) made.size(), { 8, 8 })));
        unsigned id = IdOf(made.back());
        if (low == DDI_INVALID_ID) {
            low = id;
        } else if (id / 32 == low / 32) {
            // Ids an earlier test freed come back first, in no order.
            high = std::max(id, low);
            low  = std::min(id, low);
        } else {
            low = id;
        }
    }
    ASSERT_NE(DDI_INVALID_ID, high);
    std::vector<uint32_t> words(high / 32 + 1, 0);
    words[low / 32] |= 1u << (low % 32) | 1u << (high % 32);
    EXPECT_EQ(DDI_OK, PreloadWords(words));
    DxTexture * first = m_context->texList.Head();
    ASSERT_TRUE(first && m_context->texList.Next(first));
    EXPECT_EQ(high, first->m_textureId);
    EXPECT_EQ(low, m_context->texList.Next(first)->m_textureId);

    // A texture counts towards the first frame after the one that made it.
    ++m_context->frameCounter;
    m_context->frameVideoMemory = 0;
    EXPECT_EQ(DDI_OK, PreloadWords(words));
    EXPECT_EQ(2 * (8 * 8 * 4 * 4 / 3u), m_context->frameVideoMemory);
    EXPECT_EQ(DDI_OK, PreloadWords(words));
    EXPECT_EQ(2 * (8 * 8 * 4 * 4 / 3u), m_context->frameVideoMemory) << "counted once a frame";
}

TEST_F(Dx9Tex, BindingChangesOnlySamplersWhoseIdChanged) {
    HGrTexture a = Keep(Solid(0xFF0000FFu, { 8, 8 }));
    HGrTexture b = Keep(Solid(0xFFFF0000u, { 8, 8 }));
    uint32_t   both[2] = { IdOf(a), IdOf(b) };
    Dx9TexBind(m_context, 2, both, 10.0f);
    DxTexture * objectA = m_context->texArray[IdOf(a)];
    ASSERT_TRUE(objectA);
    EXPECT_EQ(10.0f, objectA->nearest);

    uint32_t first[2] = { IdOf(a), DDI_INVALID_ID };
    Dx9TexBind(m_context, 2, first, 1.0f);
    IDirect3DBaseTexture9 * held = nullptr;
    m_context->device->GetTexture(1, &held);
    EXPECT_EQ(nullptr, held);
    m_context->device->GetTexture(0, &held);
    EXPECT_EQ(objectA->texture, held);
    if (held)
        held->Release();
    EXPECT_EQ(10.0f, objectA->nearest) << "sampler 0 kept its texture untouched";

    Dx9TexUnbindAll(m_context);
    m_context->device->GetTexture(0, &held);
    EXPECT_EQ(nullptr, held);
    EXPECT_EQ(0u, m_context->boundSamplerCount);
}

TEST_F(Dx9Tex, FailedCreationBindsNothingRatherThanThePreviousTexture) {
    HGrTexture good = Keep(Solid(0xFF0000FFu, { 8, 8 }));
    HGrTexture bad  = Keep(Solid(0xFFFF0000u, { 8, 8 }));
    uint32_t   ids[1] = { IdOf(good) };
    Dx9TexBind(m_context, 1, ids, 1.0f);
    s_texFaults.create = E_OUTOFMEMORY;
    ids[0]             = IdOf(bad);
    Dx9TexBind(m_context, 1, ids, 1.0f);
    ASSERT_TRUE(m_context->texArray[IdOf(bad)]);
    EXPECT_EQ(nullptr, m_context->texArray[IdOf(bad)]->texture);
    IDirect3DBaseTexture9 * held = m_context->device->GetTexture(0, &held) == D3D_OK ? held : nullptr;
    EXPECT_EQ(nullptr, held);
    if (held)
        held->Release();
}

TEST_F(Dx9Tex, RectangleUpdatesClampAndReachEveryLevel) {
    HGrTexture dest   = Keep(GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, { 8, 8 }, 0, 0));
    HGrTexture source = Keep(Solid(0xFF445566u, { 8, 8 }));
    DxTexture * object = Object(dest);
    ASSERT_TRUE(object && object->texture);
    auto *   d3dTexture = static_cast<IDirect3DTexture9 *>(object->texture);
    uint32_t before     = Texel(d3dTexture, 0, 0, 0);
    unsigned levels     = d3dTexture->GetLevelCount();
    ASSERT_GT(levels, 1u);

    // The core changes its pixels; the device copy follows only on command 34.
    GrTextureBltAll(dest, { 0, 0 }, source, 0);
    Dx9TexUpdateRect(object, 4, 4, 4, 99);   // empty after clamping
    Dx9TexUpdateRect(object, 8, 0, 20, 8);   // right of the texture
    EXPECT_EQ(before, Texel(d3dTexture, 0, 4, 4));
    Dx9TexUpdateRect(object, -3, -3, 99, 99);
    EXPECT_EQ(0xFF445566u, Texel(d3dTexture, 0, 7, 7));
    EXPECT_EQ(0xFF445566u, Texel(d3dTexture, levels - 1, 0, 0));

    PacketBlock block;
    auto * cmd      = block.Add<DdiCmdUpdateTextureRect>(DDI_CMD_UPDATE_TEXTURE_RECT);
    cmd->textureId  = IdOf(source) + 1000;
    cmd->right      = 4;
    cmd->bottom     = 4;
    EXPECT_EQ(DDI_OK, block.Send(DeviceId())) << "an id without an object";
    Coord2u size;
    EXPECT_FALSE(Dx9TexGetSize(m_context, IdOf(source) + 1000, &size));
}

TEST_F(Dx9Tex, RenderTargetDepthGrowsToTheLargestTarget) {
    HGrTexture square = Keep(GrTextureCreateRenderTarget({ 2048, 2048 }, true));
    HGrTexture tall   = Keep(GrTextureCreateRenderTarget({ 512, 4096 }, true));
    HGrTexture plain  = Keep(Solid(0xFF000000u, { 8, 8 }));
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, SetRenderTarget(IdOf(plain))) << "not a render target";
    EXPECT_EQ(DDI_INVALID_ID, m_context->devRenderTarget);

    ASSERT_EQ(DDI_OK, SetRenderTarget(IdOf(square)));
    EXPECT_EQ(2048u, m_context->rtDepthWidth);
    EXPECT_EQ(2048u, m_context->rtDepthHeight);
    DxTexture * object = m_context->texArray[IdOf(square)];
    ASSERT_TRUE(object && object->texture);
    EXPECT_EQ((uint32_t) D3DPOOL_DEFAULT, object->pool);
    ASSERT_EQ(DDI_OK, SetRenderTarget(IdOf(tall)));
    EXPECT_EQ(2048u, m_context->rtDepthWidth);
    EXPECT_EQ(4096u, m_context->rtDepthHeight);
    EXPECT_EQ(DDI_OK, SetRenderTarget(DDI_INVALID_ID));

    // Copying the 64 x 48 back buffer needs a texture of its size.
    PacketBlock block;
    block.Add<DdiCmdId>(DDI_CMD_COPY_TO_TEXTURE)->id = IdOf(square);
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE, block.Send(DeviceId()));
}

TEST_F(Dx9Tex, RenderTargetReadsBackWhatWasCleared) {
    HGrTexture target = Keep(GrTextureCreateRenderTarget({ 64, 64 }, true));
    ASSERT_EQ(DDI_OK, SetRenderTarget(IdOf(target), false));
    const uint32_t colour = 0xFF2040A0u;
    GrDeviceClear(m_device, DDI_CLEAR_COLOR, &colour);
    GrDeviceSendCommands(m_device);
    std::vector<uint32_t> pixels = Capture();
    EXPECT_EQ(0xFF2040A0u, pixels[0]);
    EXPECT_EQ(0xFF2040A0u, pixels[47 * 64 + 63]);
    DxTexture * object = m_context->texArray[IdOf(target)];
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->m_readBackStaging);
    EXPECT_EQ(1u, object->m_readBackStaging->GetLevelCount());
    EXPECT_EQ(nullptr, object->m_bufferStaging) << "read-back keeps its own copy";
    EXPECT_EQ(DDI_OK, SetRenderTarget(DDI_INVALID_ID));
}

TEST_F(Dx9Tex, ReadBackFaultsMapToResults) {
    HGrTexture target = Keep(GrTextureCreateRenderTarget({ 32, 32 }, true));
    HGrTexture plain  = Keep(Solid(0xFF000000u, { 8, 8 }));
    IDirect3DSurface9 * surface = nullptr;
    D3DFORMAT           format;
    Coord2u             size;
    EXPECT_EQ(DDI_ERR_NULL_INTERFACE,
              Dx9TexGetSurface(m_context, IdOf(plain), true, true, &surface, &format, &size));

    s_texFaults.pool   = D3DPOOL_SYSTEMMEM;
    s_texFaults.create = E_OUTOFMEMORY;
    EXPECT_EQ(DDI_ERR_OUT_OF_VIDEO_MEMORY,
              Dx9TexGetSurface(m_context, IdOf(target), true, true, &surface, &format, &size));
    EXPECT_EQ(nullptr, surface);
    EXPECT_EQ(32u, size.x);

    s_texFaults.create = D3D_OK;
    const struct {
        HRESULT  fault;
        unsigned result;
    } cases[] = {
        { D3DERR_DRIVERINTERNALERROR, DDI_ERR_SKIPPED },
        { D3DERR_DEVICELOST, DDI_ERR_DEVICE_LOST },
        { D3DERR_NOTAVAILABLE, DDI_ERR_NULL_INTERFACE },
        { D3D_OK, DDI_OK },
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.fault);
        s_texFaults.readBack = entry.fault;
        surface              = nullptr;
        EXPECT_EQ(entry.result, Dx9TexGetSurface(m_context, IdOf(target), true, true, &surface, &format, &size));
        EXPECT_EQ(entry.result == DDI_OK, surface != nullptr);
        if (surface)
            surface->Release();
    }
    EXPECT_EQ(1u, m_context->needsReset) << "a driver fault asks for a reset";
    m_context->needsReset = 0;
}

TEST_F(Dx9Tex, FailedRenderTargetIsTriedOnceMoreAfterEviction) {
    s_texFaults.pool   = D3DPOOL_DEFAULT;
    s_texFaults.create = E_OUTOFMEMORY;
    HGrTexture target  = Keep(GrTextureCreateRenderTarget({ 32, 32 }, true));
    IDirect3DSurface9 * surface = nullptr;
    D3DFORMAT           format;
    Coord2u             size;
    EXPECT_EQ(DDI_ERR_OUT_OF_VIDEO_MEMORY,
              Dx9TexGetSurface(m_context, IdOf(target), false, true, &surface, &format, &size));
    EXPECT_EQ(2u, s_texFaults.createCalls);
    EXPECT_EQ(nullptr, m_context->bufferAllocator) << "the buffers went for room";

    // The next reset makes it again.
    s_texFaults.create = D3D_OK;
    EXPECT_EQ(DDI_OK, SendOne(DeviceId(), DDI_CMD_RESET_DEVICE));
    ASSERT_TRUE(m_context->texArray[IdOf(target)]);
    EXPECT_TRUE(m_context->texArray[IdOf(target)]->texture);
}

TEST_F(Dx9Tex, ResetKeepsManagedContentsAndRemakesRenderTargets) {
    HGrTexture managed = Keep(Solid(0xFF123456u, { 8, 8 }));
    HGrTexture target  = Keep(GrTextureCreateRenderTarget({ 16, 16 }, true));
    DxTexture * kept   = Object(managed);
    ASSERT_TRUE(Object(target) && Object(target)->texture);
    IDirect3DBaseTexture9 * keptTexture = kept->texture;

    EXPECT_EQ(DDI_OK, SendOne(DeviceId(), DDI_CMD_RESET_DEVICE));
    EXPECT_EQ(kept, m_context->texArray[IdOf(managed)]);
    EXPECT_EQ(keptTexture, kept->texture);
    EXPECT_EQ(0xFF123456u, Texel(static_cast<IDirect3DTexture9 *>(kept->texture), 0, 3, 3));
    DxTexture * remade = m_context->texArray[IdOf(target)];
    ASSERT_TRUE(remade && remade->texture);
    D3DSURFACE_DESC desc;
    static_cast<IDirect3DTexture9 *>(remade->texture)->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DPOOL_DEFAULT, desc.Pool);
    EXPECT_EQ((DWORD) D3DUSAGE_RENDERTARGET, desc.Usage);

    // The core's destruction reaches the device copy.
    unsigned managedId = IdOf(managed);
    HandleClose(managed);
    m_textures.erase(std::find(m_textures.begin(), m_textures.end(), managed));
    GrDeviceSendCommands(m_device);
    Coord2u size;
    EXPECT_FALSE(Dx9TexGetSize(m_context, managedId, &size));
}

namespace {

class Dx9TexLod : public Dx9Tex {
protected:
    // Three 64 x 64 textures of seven levels, used in the current frame.
    void MakeThree () {
        for (unsigned i = 0; i < 3; ++i)
            m_three[i] = Object(Keep(Solid(0xFF000000u + i, { 64, 64 })));
        ASSERT_TRUE(m_three[0] && m_three[1] && m_three[2]);
        ASSERT_EQ(7u, m_three[0]->levelCount);
    }
    void UseInFrame (uint32_t frame) {
        m_context->frameCounter     = frame;
        m_context->frameVideoMemory = 0;
        std::vector<uint32_t> words;
        for (DxTexture * texture : m_three) {
            words.resize(std::max<size_t>(words.size(), texture->m_textureId / 32 + 1), 0);
            words[texture->m_textureId / 32] |= 1u << (texture->m_textureId % 32);
        }
        PreloadWords(words);
    }
    std::vector<uint32_t> Lods () const {
        return { m_three[0]->lod, m_three[1]->lod, m_three[2]->lod };
    }

    DxTexture * m_three[3] = {};
};

} // namespace

TEST_F(Dx9TexLod, BudgetStepIsOffWithoutBudgetOrBesideLargeDisplays) {
    MakeThree();
    UseInFrame(10);
    m_context->videoMemoryBudget = 0;
    Dx9TexManageMemory(m_context, 0);
    m_context->videoMemoryBudget = 8000;
    Dx9TexManageMemory(m_context, 7000);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0 }), Lods());
    EXPECT_EQ(0u, m_context->texLastReduceFrame);
}

TEST_F(Dx9TexLod, OverBudgetEachCandidateLosesOneLevel) {
    MakeThree();
    UseInFrame(10);
    EXPECT_EQ(3 * 21845u, m_context->frameVideoMemory);
    m_context->videoMemoryBudget = 8000;
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 1, 1 }), Lods());
    EXPECT_EQ(3u, m_context->texOverReducedCount);
    EXPECT_EQ(10u, m_context->texLastReduceFrame);
    EXPECT_EQ(5461u, m_three[0]->memorySize);
    EXPECT_EQ(1u, m_three[0]->texture->GetLOD());

    // Unused textures are left alone.
    m_context->frameCounter = 11;
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 1, 1 }), Lods());
}

TEST_F(Dx9TexLod, DetailReturnsAfter601FramesOneTextureAFrame) {
    MakeThree();
    UseInFrame(10);
    m_context->videoMemoryBudget = 8000;
    Dx9TexManageMemory(m_context, 100);
    ASSERT_EQ(3u, m_context->texOverReducedCount);

    m_context->videoMemoryBudget = 64u << 20;
    UseInFrame(10 + 600);
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 1, 1 }), Lods());
    UseInFrame(10 + 601);
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ(2u, m_context->texOverReducedCount);
    UseInFrame(10 + 602);
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ(1u, m_context->texOverReducedCount);

    // The frame difference wraps.
    m_context->texLastReduceFrame = 0xFFFFFF00u;
    UseInFrame(0x100);
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ(1u, m_context->texOverReducedCount);
    UseInFrame(0x200);
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ(0u, m_context->texOverReducedCount);
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0 }), Lods());
}

TEST_F(Dx9TexLod, GlobalReductionAndItsExceptions) {
    DxTexture * plain = Object(Keep(Solid(0xFF000001u, { 64, 64 })));
    DxTexture * bias  = Object(Keep(Solid(0xFF000002u, { 64, 64 }, GR_TEXTURE_DETAIL_BIAS)));
    DxTexture * small = Object(Keep(Solid(0xFF000003u, { 4, 4 })));
    DxTexture * full  = Object(Keep(Solid(0xFF000004u, { 64, 64 }, GR_TEXTURE_FULL_DETAIL)));
    ASSERT_TRUE(plain && bias && small && full);

    Dx9TexSetLodReduce(m_context, 2);
    EXPECT_EQ(2u, plain->lod);
    EXPECT_EQ(2u, plain->texture->GetLOD());
    EXPECT_EQ(1u, bias->lod);
    EXPECT_EQ(0u, small->lod);
    EXPECT_EQ(0u, full->lod);
    DxTexture * later = Object(Keep(Solid(0xFF000005u, { 64, 64 })));
    EXPECT_EQ(2u, later->lod) << "taken at creation";
    EXPECT_EQ(1365u, later->memorySize);

    // Over budget the exceptions stay whole.
    m_context->videoMemoryBudget = 8000;
    m_context->frameVideoMemory  = 1u << 20;
    Dx9TexManageMemory(m_context, 100);
    EXPECT_EQ(0u, small->lod);
    EXPECT_EQ(0u, full->lod);
    EXPECT_EQ(3u, plain->lod);
    EXPECT_GT(m_context->texOverReducedCount, 0u);

    Dx9TexSetLodReduce(m_context, 0);
    for (DxTexture * texture : { plain, bias, small, full, later })
        EXPECT_EQ(0u, texture->lod);
    EXPECT_EQ(0u, plain->texture->GetLOD());
    EXPECT_EQ(0u, m_context->texOverReducedCount);
}

TEST_F(Dx9Tex, DxtTextureDrawsAsTheImageLibraryDecodesIt) {
    constexpr unsigned kEdge = 16;
    ImgLevelChain source = ImgAlloc(GR_FORMAT_ARGB_8888, { kEdge, kEdge }, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(source)[0];
    for (unsigned y = 0; y < kEdge; ++y) {
        for (unsigned x = 0; x < kEdge; ++x)
            texels[y * kEdge + x] = 0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | ((x + y) % 4) * 60;
    }
    ImgLevelChain dxt = ImgAlloc(GR_FORMAT_DXT1, { kEdge, kEdge }, 1, nullptr);
    ImgBltLevels(ImgLevels(dxt), nullptr, GR_FORMAT_DXT1, nullptr, ImgLevels(source), nullptr, GR_FORMAT_ARGB_8888,
                 nullptr, { kEdge, kEdge }, 1, 0, nullptr);
    ImgBltLevels(ImgLevels(source), nullptr, GR_FORMAT_ARGB_8888, nullptr, ImgLevels(dxt), nullptr, GR_FORMAT_DXT1,
                 nullptr, { kEdge, kEdge }, 1, 0, nullptr);
    std::vector<uint32_t> expected(texels, texels + kEdge * kEdge);
    HGrTexture texture = Keep(GrTextureCreate(dxt, GR_FORMAT_DXT1, { kEdge, kEdge }, 1, GR_TEXTURE_SINGLE_LEVEL));
    MemFree(dxt);
    MemFree(source);

    uint32_t ids[1] = { IdOf(texture) };
    Dx9TexBind(m_context, 1, ids, 1.0f);
    ASSERT_EQ((uint32_t) GR_FORMAT_DXT1, m_context->texArray[ids[0]]->m_format);
    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    const Vertex quad[4] = {
        { -0.5f, -0.5f, 0, 1, 0, 0 },
        { kEdge - 0.5f, -0.5f, 0, 1, 1, 0 },
        { -0.5f, kEdge - 0.5f, 0, 1, 0, 1 },
        { kEdge - 0.5f, kEdge - 0.5f, 0, 1, 1, 1 },
    };
    IDirect3DDevice9 * device = m_context->device;
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)));
    device->EndScene();
    Dx9TexUnbindAll(m_context);

    std::vector<uint32_t> pixels = Capture();
    for (unsigned y = 0; y < kEdge; ++y) {
        for (unsigned x = 0; x < kEdge; ++x) {
            uint32_t drawn = pixels[y * 64 + x];
            uint32_t want  = expected[y * kEdge + x];
            for (unsigned shift : { 0u, 8u, 16u }) {
                int difference = (int) (drawn >> shift & 0xFF) - (int) (want >> shift & 0xFF);
                EXPECT_LE(std::abs(difference), 1) << x << ", " << y << std::hex << ": " << drawn << " for " << want;
            }
        }
    }
}
