// The sky's and the water's built-in programs and material blobs on the real
// Direct3D 9 device. Every pixel program is created by the device and every
// vertex program through the back end's shader cache, which expands the
// water's fog-factor directive for each haze mode; the water's specular pass
// is drawn and shows the factor in its colour. The blobs make materials the
// device takes, and the program materials are taken exactly when the
// device's capability word has bit 0x200. The groundcover's programs and
// blobs are taken too.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9baredevice.h"
#include "engine/gr/dx9/tests/dx9shdrecbuild.h"

#include "base/rtl/time.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9vs.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grxform.h"
#include "engine/map/sky/skybuiltin.h"
#include "engine/map/water/waterbuiltin.h"
#include "engine/map/zones/zonebuiltin.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::vector<Dx9TestConstant> BuiltinConstants (unsigned count, const char * const names[]) {
    std::vector<Dx9TestConstant> constants;
    for (unsigned i = 0; i < count; ++i)
        constants.push_back({ names[i], i | 1u << 16 });
    return constants;
}

std::vector<uint32_t> BuiltinTokens (const MapBuiltinCode & code) {
    return std::vector<uint32_t>(code.tokens, code.tokens + code.bytes / 4);
}

class MapBuiltinDx9 : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(kSize, kSize);
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
        m_dev   = m_context->device;
        m_cache = m_context->shaderCache;
        for (HGrTexture & texture : m_textures)
            texture = Keep(GrTextureCreateSolid(0xFFFFFFFF));
    }
    void TearDown () override {
        for (uint32_t id : m_ids)
            Dx9ShaderCacheReleaseData(m_cache, id);
        Dx9CoreDeviceTest::TearDown();
    }
    // A vertex program registered as material data carries it.
    uint32_t Register (const MapBuiltinCode & code) {
        const auto record = Dx9TestShaderRecord(BuiltinTokens(code), BuiltinConstants(code.constantCount,
                                                                                       code.constants));
        uint32_t   id     = Dx9ShaderCacheAddData(m_cache, record.data(), record.size());
        if (id != DX9_SHADER_ID_NONE)
            m_ids.push_back(id);
        return id;
    }
    IDirect3DVertexShader9 * Vertex (uint32_t id, uint32_t haze, const TArray<uint32_t> ** map) {
        return Dx9ShaderCacheGetVertexShader(m_cache, map, id, haze << VS_FEATURE_HAZE_SHIFT, 0x2, 0, nullptr, 0);
    }

    static constexpr int  kSize         = 16;
    IDirect3DDevice9 *    m_dev         = nullptr;
    IDx9::DxShaderCache * m_cache       = nullptr;
    HGrTexture            m_textures[4] = {};
    std::vector<uint32_t> m_ids;
};

} // namespace

TEST_F(MapBuiltinDx9, DeviceCreatesEveryProgram) {
    std::vector<MapBuiltinCode> pixel;
    for (unsigned i = 0; i < SKY_PIXEL_PROGRAMS; ++i)
        pixel.push_back(SkyPixelProgram(i));
    for (unsigned i = 0; i < WATER_PROGRAMS; ++i)
        pixel.push_back(WaterPixelProgram(i));
    for (const MapBuiltinCode & code : pixel) {
        IDirect3DPixelShader9 * shader = nullptr;
        EXPECT_EQ(D3D_OK, m_dev->CreatePixelShader((const DWORD *) code.tokens, &shader)) << code.bytes;
        if (shader)
            shader->Release();
    }
    std::vector<uint32_t> vertex;
    for (unsigned i = 0; i < SKY_VERTEX_PROGRAMS; ++i)
        vertex.push_back(Register(SkyVertexProgram(i)));
    for (unsigned i = 0; i < WATER_PROGRAMS; ++i)
        vertex.push_back(Register(WaterVertexProgram(i)));
    for (uint32_t id : vertex) {
        ASSERT_NE(DX9_SHADER_ID_NONE, id);
        for (uint32_t haze : { VS_HAZE_NONE, VS_HAZE_DISTANCE, VS_HAZE_HEIGHT }) {
            const TArray<uint32_t> * map = nullptr;
            EXPECT_TRUE(Vertex(id, haze, &map)) << id << " haze " << haze;
        }
    }
}

// The specular pass: the specular texture (white) times the specular colour
// (white) times the diffuse that the directive fills with the fog factor.
// Fog off gives white; distance haze from 0 to 1 at view depth 0.5 grey.
TEST_F(MapBuiltinDx9, WaterSpecularPassShowsTheFogFactor) {
    const uint32_t id = Register(WaterVertexProgram(WATER_PROGRAM_SPECULAR));
    IDirect3DPixelShader9 * pixel = nullptr;
    ASSERT_EQ(D3D_OK, m_dev->CreatePixelShader((const DWORD *) WaterPixelProgram(WATER_PROGRAM_SPECULAR).tokens,
                                                  &pixel));
    IDirect3DTexture9 * white = nullptr;
    ASSERT_EQ(D3D_OK, m_dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white, nullptr));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, white->LockRect(0, &locked, nullptr, 0));
    *(uint32_t *) locked.pBits = 0xFFFFFFFF;
    white->UnlockRect(0);

    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const float zhot[4]      = { 0, 0, 1, 0 };
    const float one[4]       = { 1, 1, 1, 1 };
    const float fog[4]       = { 0, 1, 1, 1 };  // start, end, 1 / range, end / range
    const struct {
        uint32_t haze;
        int      level;
    } cases[] = { { VS_HAZE_NONE, 255 }, { VS_HAZE_DISTANCE, 128 } };
    for (const auto & c : cases) {
        const TArray<uint32_t> * map    = nullptr;
        IDirect3DVertexShader9 * vertex = Vertex(id, c.haze, &map);
        ASSERT_TRUE(vertex) << c.haze;
        // The program's own registers: the world-view-projection and
        // world-view rows, grZhot; then what the expansion asked for.
        m_dev->SetVertexShaderConstantF(0, identity, 4);
        m_dev->SetVertexShaderConstantF(4, identity, 3);
        m_dev->SetVertexShaderConstantF(7, zhot, 1);
        for (unsigned i = 0; i + 1 < map->Count(); i += 2) {
            uint32_t constant = (*map)[i], word = (*map)[i + 1];
            if (constant == grWorldView)
                m_dev->SetVertexShaderConstantF(word & 0xFFFF, identity, 3);
            else if (constant == grHazeParams)
                m_dev->SetVertexShaderConstantF(word & 0xFFFF, fog, 1);
        }
        m_dev->SetPixelShaderConstantF(0, one, 1);
        m_dev->SetTexture(0, white);
        m_dev->SetTexture(1, white);

        struct Vertex { float x, y, z; };
        const Vertex quad[4] = { { -1, -1, 0.5f }, { -1, 1, 0.5f }, { 1, -1, 0.5f }, { 1, 1, 0.5f } };
        m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_dev->SetRenderState(D3DRS_FOGENABLE, FALSE);
        m_dev->SetFVF(D3DFVF_XYZ);
        m_dev->SetVertexShader(vertex);
        m_dev->SetPixelShader(pixel);
        m_dev->BeginScene();
        m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_dev->EndScene();

        const uint32_t pixelValue = Dx9TestCentrePixel(m_dev, kSize);
        for (unsigned shift : { 0u, 8u, 16u })
            EXPECT_NEAR(c.level, (int) (pixelValue >> shift & 0xFF), 3) << c.haze << std::hex << " 0x" << pixelValue;
    }
    m_dev->SetTexture(0, nullptr);
    m_dev->SetTexture(1, nullptr);
    m_dev->SetVertexShader(nullptr);
    m_dev->SetPixelShader(nullptr);
    white->Release();
    pixel->Release();
}


TEST_F(MapBuiltinDx9, EveryBlobMakesAValidMaterial) {
    std::vector<MapBuiltinBlob> blobs;
    for (unsigned i = 0; i < SKY_BLOBS; ++i)
        blobs.push_back(SkyBlob(i));
    blobs.push_back(WaterBlob());
    // The water's blob bumps its reflection by the perturbation matrix its
    // one texture transform names; the sky's take none.
    const unsigned transform = 1;
    for (const MapBuiltinBlob & blob : blobs) {
        HGrMaterial material = Keep(GrMaterialCreateFromData(blob.bytes, blob.data, blob.textureCount, m_textures,
                                                             1, &transform, 0));
        ASSERT_TRUE(material) << blob.bytes;
        EXPECT_EQ(1u, GrDeviceValidateMaterial(m_device, material)) << blob.bytes;
    }
}

// The sky chooses program materials only with capability bit 0x200, blobs
// without it: the device's answer must agree.
TEST_F(MapBuiltinDx9, SkyProgramMaterialsFollowTheCapabilityWord) {
    const uint32_t caps = GrDeviceGetMetric(m_device, GR_METRIC_CAPS);
    printf("capability word 0x%x\n", caps);
    HGrMaterialProgram vertex[SKY_VERTEX_PROGRAMS];
    for (unsigned i = 0; i < SKY_VERTEX_PROGRAMS; ++i) {
        MapBuiltinCode code = SkyVertexProgram(i);
        vertex[i] = Keep(GrMaterialProgramCreate(1, code.bytes, code.tokens, code.constantCount, code.constants));
    }
    const struct {
        unsigned pixel, vertex, textures;
    } cases[] = { { SKY_PS_DOME_ONE, SKY_VS_DOME, 2 }, { SKY_PS_DOME_TWO, SKY_VS_DOME, 4 },
                  { SKY_PS_SECOND_ONE, SKY_VS_SECOND, 1 }, { SKY_PS_SECOND_TWO, SKY_VS_SECOND, 2 } };
    for (const auto & c : cases) {
        MapBuiltinCode     code  = SkyPixelProgram(c.pixel);
        HGrMaterialProgram pixel = Keep(GrMaterialProgramCreate(0, code.bytes, code.tokens, code.constantCount,
                                                                code.constants));
        const unsigned blend[1] = { 0 };
        HGrMaterial material = Keep(GrMaterialCreateFromProgram(1, &pixel, &vertex[c.vertex], &c.textures, m_textures,
                                                                nullptr, nullptr, nullptr, blend, 0, 2));
        ASSERT_TRUE(material) << c.pixel;
        EXPECT_EQ((caps & 0x200) ? 1u : 0u, GrDeviceValidateMaterial(m_device, material)) << c.pixel;
    }
}

// The groundcover clusters' program variant and their four blobs, whose
// shader sets carry their own vertex and pixel programs.
TEST_F(MapBuiltinDx9, DeviceTakesTheGroundcoverProgramsAndBlobs) {
    const MapBuiltinCode    pixelCode = ZoneProbePixelProgram();
    IDirect3DPixelShader9 * shader    = nullptr;
    EXPECT_EQ(D3D_OK, m_dev->CreatePixelShader((const DWORD *) pixelCode.tokens, &shader));
    if (shader)
        shader->Release();
    const uint32_t id = Register(ZoneProbeVertexProgram());
    ASSERT_NE(DX9_SHADER_ID_NONE, id);
    const TArray<uint32_t> * map = nullptr;
    EXPECT_TRUE(Vertex(id, VS_HAZE_NONE, &map));

    const unsigned transform = 0;
    for (unsigned i = 0; i < ZONE_BLOBS; ++i) {
        const MapBuiltinBlob blob     = ZoneClusterBlob(i);
        HGrMaterial          material = Keep(GrMaterialCreateFromData(blob.bytes, blob.data, blob.textureCount,
                                                                      m_textures, 1, &transform, 0));
        ASSERT_TRUE(material) << i;
        EXPECT_EQ(1u, GrDeviceValidateMaterial(m_device, material)) << i;
    }
}
