// The vs_1_1 generator: token listings of the keys whose layout matters, and
// every key of a feature table created and drawn on the real Direct3D 9 device.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9baredevice.h"
#include "engine/gr/dx9/dx9vs.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct VsProgram {
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> constMap;
    bool                  ok;
};

VsProgram Gen (uint32_t features, uint32_t fvf, std::vector<uint32_t> texGen = {}, unsigned bones = 20) {
    TArray<uint32_t> tokens, map;
    VsProgram program;
    program.ok = Dx9ShaderGenVertex(&tokens, &map, features, fvf, (unsigned) texGen.size(), texGen.data(), bones);
    program.tokens.assign(tokens.Ptr(), tokens.Ptr() + tokens.Count());
    program.constMap.assign(map.Ptr(), map.Ptr() + map.Count());
    return program;
}

uint32_t FloatBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}

bool Contains (const std::vector<uint32_t> & tokens, std::vector<uint32_t> run) {
    for (size_t i = 0; i + run.size() <= tokens.size(); ++i)
        if (std::equal(run.begin(), run.end(), tokens.begin() + i))
            return true;
    return false;
}

constexpr uint32_t kNoHaze = VS_HAZE_NONE << VS_FEATURE_HAZE_SHIFT;
constexpr uint32_t kSkinnedFvf = 6 | 0x1000 | 0x10;  // XYZB1 | LASTBETA_D3DCOLOR | NORMAL

} // namespace

TEST(Dx9VsGen, MinimalKeyIsPositionOnly) {
    VsProgram p = Gen(kNoHaze, 0x2);
    ASSERT_TRUE(p.ok);
    std::vector<uint32_t> expected = { 0xfffe0101, 0x0000001f, 0x80000000, 0x900f0000,
                                       0x00000014, 0xc00f0000, 0x90e40000, 0xa0e40000, 0x0000ffff };
    EXPECT_EQ(expected, p.tokens);
    EXPECT_EQ((std::vector<uint32_t>{ grWorldViewProj, 0u | 4 << 16 }), p.constMap);
}

TEST(Dx9VsGen, LiteralsShareRegistersAfterTheConstants) {
    // Missing set (0.0), 2D texture matrix (1.0), sphere (0.5).
    VsProgram p = Gen(kNoHaze, 0x102, { 5, TEXGEN_MATRIX_2D, TEXGEN_SPHERE });
    ASSERT_TRUE(p.ok);
    // grWorldViewProj c0..3 and grTexTrans1 c4..6: the literal register is c7.
    EXPECT_EQ((std::vector<uint32_t>{ grWorldViewProj, 0u | 4 << 16, grTexTrans0 + 1, 4u | 3 << 16 }), p.constMap);
    EXPECT_EQ((std::vector<uint32_t>{ 0x51, 0xA00F0007, FloatBits(0.0f), FloatBits(1.0f), FloatBits(0.5f), 0 }),
              std::vector<uint32_t>(p.tokens.begin() + 1, p.tokens.begin() + 7));
    EXPECT_NE(0x51u, p.tokens[7]);
    EXPECT_TRUE(Contains(p.tokens, { 1, 0xE0030000, 0xA0000007 }));  // mov oT0.xy, c7.x
    EXPECT_TRUE(Contains(p.tokens, { 1, 0x800C0000, 0xA0550007 }));  // mov a.zw, c7.y
    EXPECT_TRUE(Contains(p.tokens, { 4, 0x80010000, 0x90000007, 0xA0AA0007, 0xA0AA0007 }));  // mad r.x, v7.x, c7.z, c7.z
}

TEST(Dx9VsGen, FirstConstantUsedGetsC0) {
    VsProgram p = Gen(kNoHaze, kSkinnedFvf, {}, 4);
    EXPECT_EQ((std::vector<uint32_t>{ grBones, 53u | 12u << 16, grViewProj, 0u | 4 << 16 }), p.constMap);
}

TEST(Dx9VsGen, FiveLiteralsTakeTwoPaddedRegisters) {
    // Packed frame: 2, -1; haze mode 1: 1; reflect/sphere: 0.5; missing set: 0.
    VsProgram p = Gen((VS_HAZE_HEIGHT << VS_FEATURE_HAZE_SHIFT), 0x2 | 0x10 | 0x40000, { 0x400 | 0x2B, 7 });
    ASSERT_TRUE(p.ok);
    unsigned defs = 0;
    for (size_t i = 1; i + 5 < p.tokens.size() && p.tokens[i] == 0x51; i += 6) {
        ++defs;
        if (defs == 2) {
            EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 0 }),
                      std::vector<uint32_t>(p.tokens.begin() + i + 3, p.tokens.begin() + i + 6));
        }
    }
    EXPECT_EQ(2u, defs);
    EXPECT_EQ(FloatBits(2.0f), p.tokens[3]);
    EXPECT_EQ(FloatBits(-1.0f), p.tokens[4]);
}

TEST(Dx9VsGen, SkinnedKeyLoadsTheBoneIndexAndUsesThePaletteAtC53) {
    VsProgram p = Gen(kNoHaze, kSkinnedFvf, {}, 20);
    ASSERT_TRUE(p.ok);
    // def c4 = 768, 1, 0, 0 (grViewProj takes c0..3)
    EXPECT_EQ((std::vector<uint32_t>{ 0x51, 0xA00F0004, FloatBits(768.0f), FloatBits(1.0f), 0, 0 }),
              std::vector<uint32_t>(p.tokens.begin() + 1, p.tokens.begin() + 7));
    EXPECT_EQ((std::vector<uint32_t>{ 0x1f, 0x80000000, 0x900f0000, 0x1f, 0x80000002, 0x900f0001,
                                      0x1f, 0x80000003, 0x900f0002,
                                      5, 0x80010000, 0x90aa0001, 0xA0000004,   // mul r0.x, v1.z, c4.x
                                      1, 0xB0010000, 0x80000000 }),            // mov a0.x, r0.x
              std::vector<uint32_t>(p.tokens.begin() + 7, p.tokens.begin() + 23));
    // m4x3 r0.xyz, v0, c[a0.x + 53]
    EXPECT_TRUE(Contains(p.tokens, { 21, 0x80070000, 0x90e40000, 0xA0E42035 }));
    EXPECT_TRUE(Contains(p.constMap, { grBones, 53u | 60u << 16 }));
}

TEST(Dx9VsGen, LiteralsThatWouldReachTheBonePaletteFailTheAttempt) {
    // Constants end at c51; five literals (768, 1, 0, 2, -1) need c52 and c53.
    std::vector<uint32_t> words = { 0x10000 | 0x200, 0x10000 | 0x200, 0x10000 | 0x200, 0x10000 | 0x200, 0x8000 };
    VsProgram p = Gen(VS_FEATURE_DIFFUSE | 7 | 7 << 3, kSkinnedFvf | 0x500 | VS_FVF_PACKED_FRAME, words, 20);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(Gen(kNoHaze | VS_FEATURE_DIFFUSE | 1, kSkinnedFvf, {}, 20).ok);
}

TEST(Dx9VsGen, LightingOutputs) {
    // One directional light: ambient, dp3 with -dir, max 0, mad; oD0.xyz, oD0.w = 1.
    VsProgram d = Gen(kNoHaze | VS_FEATURE_DIFFUSE | 1, 0x2 | 0x10);
    EXPECT_TRUE(Contains(d.tokens, { 8, 0x80010002 }));   // dp3 t.x (r0 accumulator, r1 normal)
    EXPECT_TRUE(Contains(d.tokens, { 1, 0xD0070000 }));   // mov oD0.xyz
    EXPECT_TRUE(Contains(d.tokens, { 1, 0xD0080000 }));   // mov oD0.w
    EXPECT_FALSE(Contains(d.tokens, { 4, 0x80010002 }));  // no wrap mad t.x
    VsProgram w = Gen(kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_WRAP_LIGHTING | 1, 0x2 | 0x10);
    EXPECT_TRUE(Contains(w.tokens, { 4, 0x80010002 }));
    // A vertex colour overrides lighting; neither flag writes no colour.
    VsProgram c = Gen(kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_DUAL_LIGHTING | 2, 0x2 | 0x10 | 0x40);
    EXPECT_TRUE(Contains(c.tokens, { 1, 0xD00F0000, 0x90E40005 }));
    EXPECT_TRUE(Contains(c.tokens, { 1, 0xD00F0001, 0x90E40005 }));
    VsProgram n = Gen(kNoHaze | 2, 0x2 | 0x10 | 0x40);
    for (uint32_t token : n.tokens)
        EXPECT_NE(0xD0000000u, token & 0xF0000000u);
}

TEST(Dx9VsGen, TextureWords) {
    EXPECT_TRUE(Contains(Gen(kNoHaze, 0x202, { 0, 1 }).tokens,
                         { 1, 0xE0030000, 0x90E40007, 1, 0xE0030001, 0x90E40008 }));
    // Set 5 missing: zero; with TEXGEN_COLOR into oD0 (full mask).
    EXPECT_TRUE(Contains(Gen(kNoHaze, 0x202, { 5 }).tokens, { 1, 0xE0030000, 0xA0000004 }));
    EXPECT_TRUE(Contains(Gen(kNoHaze, 0x202, { TEXGEN_COLOR | 5 }).tokens, { 1, 0xD00F0000, 0xA0000004 }));
    // Reflected view-space eye vector into oT0.xyz.
    VsProgram r = Gen(kNoHaze, 0x12, { 0x2228 });
    EXPECT_TRUE(Contains(r.tokens, { 1, 0xE0070000 }));
    // Eye direction in world space is built once for two words.
    VsProgram e = Gen(kNoHaze, 0x12, { 0x38, 0x2038 });
    uint32_t camera = 0;
    for (size_t i = 0; i + 1 < e.constMap.size(); i += 2)
        if (e.constMap[i] == grCameraPosition)
            camera = 0xA0E40000 | (e.constMap[i + 1] & 0xFFFF);
    ASSERT_NE(0u, camera);
    unsigned adds = 0;
    for (size_t i = 0; i + 2 < e.tokens.size(); ++i)
        adds += e.tokens[i] == 2 && e.tokens[i + 2] == camera;
    EXPECT_EQ(1u, adds);
}

TEST(Dx9VsGen, UnhandledVectorSpaceWritesZero) {
    VsProgram p = Gen(kNoHaze, 0x12, { 0x08 });
    EXPECT_TRUE(Contains(p.tokens, { 1, 0xE0030000, 0xA0000004 }));
}

TEST(Dx9VsGen, CallerErrorsAssert) {
    EXPECT_ASSERT(Gen(3 << VS_FEATURE_HAZE_SHIFT, 0x2), "No valid case for switch variable 'hazeMode'");
    EXPECT_ASSERT(Gen(kNoHaze, 0x2, { 14 }), "No valid case for switch variable 'coordIndex'");
}

// ---------------------------------------------------------------------------
// The real device
// ---------------------------------------------------------------------------

namespace {

class Dx9VsDevice : public Dx9BareDeviceTest {
protected:
    Dx9VsDevice () : Dx9BareDeviceTest(kSize) {}

    IDirect3DVertexShader9 * Create (const VsProgram & program) {
        IDirect3DVertexShader9 * shader = nullptr;
        HRESULT result = m_device->CreateVertexShader((const DWORD *) program.tokens.data(), &shader);
        return result == D3D_OK ? shader : nullptr;
    }

    // Sets each constant of the map from values by constant id.
    void SetConstants (const VsProgram & program, const std::vector<std::vector<float>> & values) {
        for (size_t i = 0; i + 1 < program.constMap.size(); i += 2) {
            uint32_t id = program.constMap[i], word = program.constMap[i + 1];
            ASSERT_LT(id, values.size());
            ASSERT_EQ(4 * (word >> 16), values[id].size()) << "constant " << id;
            m_device->SetVertexShaderConstantF(word & 0xFFFF, values[id].data(), word >> 16);
        }
    }

    // Draws a full-screen quad with one normal and returns the centre pixel.
    uint32_t DrawQuad (IDirect3DVertexShader9 * shader, const float normal[3]) {
        struct Vertex { float x, y, z, nx, ny, nz; };
        Vertex quad[4] = {
            { -1, -1, 0.5f, normal[0], normal[1], normal[2] }, { -1, 1, 0.5f, normal[0], normal[1], normal[2] },
            { 1, -1, 0.5f, normal[0], normal[1], normal[2] },  { 1, 1, 0.5f, normal[0], normal[1], normal[2] },
        };
        return DrawStrip(shader, D3DFVF_XYZ | D3DFVF_NORMAL, quad, sizeof(Vertex));
    }
    uint32_t DrawStrip (IDirect3DVertexShader9 * shader, DWORD fvf, const void * quad, unsigned stride) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetFVF(fvf);
        m_device->SetVertexShader(shader);
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, stride);
        m_device->EndScene();

        return Dx9TestCentrePixel(m_device, kSize);
    }

    static constexpr int kSize = 16;
};

void ExpectColour (uint32_t pixel, float r, float g, float b) {
    auto channel = [](float v) { return (int) std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f); };
    EXPECT_NEAR(channel(r), (int) (pixel >> 16 & 0xFF), 2) << std::hex << pixel;
    EXPECT_NEAR(channel(g), (int) (pixel >> 8 & 0xFF), 2) << std::hex << pixel;
    EXPECT_NEAR(channel(b), (int) (pixel & 0xFF), 2) << std::hex << pixel;
}

} // namespace

TEST_F(Dx9VsDevice, EveryKeyOfTheTableIsAccepted) {
    struct Key { uint32_t features, fvf; std::vector<uint32_t> texGen; };
    const uint32_t haze0 = 0, haze1 = VS_HAZE_HEIGHT << VS_FEATURE_HAZE_SHIFT;
    const uint32_t frame = 0x12 | VS_FVF_PACKED_FRAME | 0x200;
    const Key keys[] = {
        { kNoHaze, 0x2, {} },
        { haze0, 0x2, {} },
        { haze1, 0x12, {} },
        { kNoHaze, kSkinnedFvf, {} },
        { haze1 | VS_FEATURE_DIFFUSE | 1 | 1 << 3, kSkinnedFvf, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE | 2, 0x12, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_WRAP_LIGHTING | 1, 0x12, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_FACING_LIGHTING | 1 | 1 << 3, 0x12, {} },
        { haze0 | VS_FEATURE_DIFFUSE | VS_FEATURE_DUAL_LIGHTING | 2 | 1 << 3, 0x12, {} },
        { kNoHaze | VS_FEATURE_DUAL_LIGHTING | VS_FEATURE_HALF_INTENSITY | 1, 0x12, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_DUAL_LIGHTING | VS_FEATURE_HALF_INTENSITY | 2 | 1 << 3, 0x12, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_DUAL_LIGHTING, 0x52, {} },
        { kNoHaze | VS_FEATURE_DIFFUSE, 0x2, {} },
        { kNoHaze, 0x212, { 0, 1 } },
        { kNoHaze, 0x112, { TEXGEN_PLACEHOLDER, TEXGEN_COLOR, TEXGEN_PLACEHOLDER, 0, 5, TEXGEN_COLOR | 5 } },
        { kNoHaze, 0x12, { 0x2228, 0x2028, 0x38, 0x2B, 0x3C, 0x2C, 0x0C, 0x408 | 0x20 } },
        { kNoHaze, 0x112, { TEXGEN_MATRIX_3D | TEXGEN_3D, TEXGEN_MATRIX_2D | TEXGEN_3D, TEXGEN_MATRIX_3D | TEXGEN_4D } },
        { haze0, 0x12, { 13 } },
        { kNoHaze, frame, { 0x18, 0x19, 0x1A, 0x1B } },
        { kNoHaze, frame, { 0x29, 0x39, 0x0A, 0x3A, TEXGEN_COLOR | TEXGEN_COLOR_WZYX | 0x1A } },
        { haze1, kSkinnedFvf | 0x100, { 0x2B, 0x3B, 0x2C, 0x3C, 0 } },
    };
    for (const Key & key : keys) {
        VsProgram program = Gen(key.features, key.fvf, key.texGen, 20);
        ASSERT_TRUE(program.ok);
        IDirect3DVertexShader9 * shader = Create(program);
        EXPECT_TRUE(shader) << std::hex << "features " << key.features << " fvf " << key.fvf;
        if (shader)
            shader->Release();
    }
}

TEST_F(Dx9VsDevice, DirectionalLightMatchesTheFormula) {
    std::vector<std::vector<float>> values(54);
    values[grWorldViewProj] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    values[grWorld]         = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    values[grLightAmbient]  = { 0.1f, 0.2f, 0.3f, 0 };
    values[grLightDirDir0]  = { 0, 0, -1, 0 };
    values[grLightDirDiffuse0] = { 0.5f, 0.25f, 0.5f, 0 };
    const float normal[3] = { 0, 0.6f, 0.8f };  // N . -dir = 0.8

    VsProgram plain = Gen(kNoHaze | VS_FEATURE_DIFFUSE | 1, 0x12);
    IDirect3DVertexShader9 * shader = Create(plain);
    ASSERT_TRUE(shader);
    SetConstants(plain, values);
    ExpectColour(DrawQuad(shader, normal), 0.1f + 0.8f * 0.5f, 0.2f + 0.8f * 0.25f, 0.3f + 0.8f * 0.5f);
    shader->Release();

    // Wrapped: (0.8 * 0.5 + 0.5)^2 = 0.81.
    VsProgram wrap = Gen(kNoHaze | VS_FEATURE_DIFFUSE | VS_FEATURE_WRAP_LIGHTING | 1, 0x12);
    shader = Create(wrap);
    ASSERT_TRUE(shader);
    SetConstants(wrap, values);
    ExpectColour(DrawQuad(shader, normal), 0.1f + 0.81f * 0.5f, 0.2f + 0.81f * 0.25f, 0.3f + 0.81f * 0.5f);
    shader->Release();

    // Facing away: clamped to the ambient colour.
    const float away[3] = { 0, 0, -1 };
    shader = Create(plain);
    SetConstants(plain, values);
    ExpectColour(DrawQuad(shader, away), 0.1f, 0.2f, 0.3f);
    shader->Release();
}

TEST_F(Dx9VsDevice, PointLightInsideAndBeyondItsCutOff) {
    std::vector<std::vector<float>> values(54);
    values[grWorldViewProj]   = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    values[grWorld]           = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    values[grLightAmbient]    = { 0.1f, 0.1f, 0.1f, 0 };
    // One unit in front of the quad's centre: each corner is sqrt(3) away and
    // sees N.L = 1 / sqrt(3), so the term is colour * falloff / 3.
    values[grLightPtPos0]     = { 0, 0, -0.5f, 1.5f };
    values[grLightPtDiffuse0] = { 0.8f, 0.4f, 0.2f, 2.0f };
    const float normal[3] = { 0, 0, -1 };
    VsProgram program = Gen(kNoHaze | VS_FEATURE_DIFFUSE | 1 << 3, 0x12);
    IDirect3DVertexShader9 * shader = Create(program);
    ASSERT_TRUE(shader);
    SetConstants(program, values);
    ExpectColour(DrawQuad(shader, normal), 0.1f + 0.4f, 0.1f + 0.2f, 0.1f + 0.1f);
    values[grLightPtDiffuse0][3] = 1.7f;  // below the distance: cut off
    SetConstants(program, values);
    ExpectColour(DrawQuad(shader, normal), 0.1f, 0.1f, 0.1f);
    shader->Release();
}

TEST_F(Dx9VsDevice, HeightHazeMatchesTheFormula) {
    std::vector<std::vector<float>> values(54);
    values[grWorldViewProj] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    values[grWorld]         = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    values[grView]          = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };  // depth from posWorld
    values[grHazeParams]    = { 0, 0, 0.4f, 0.9f };
    values[grHazeHeight]    = { 0, 1.4f, 0.6f, 0.8f };
    const float z = 0.5f, h = 0.5f;
    auto fog = [&] {
        const std::vector<float> & p = values[grHazeParams], & hz = values[grHazeHeight];
        return std::fmax(std::fmin(p[3] - z * p[2], hz[3] - h * hz[2]), 1 - z * hz[1]);
    };
    VsProgram program = Gen(VS_HAZE_HEIGHT << VS_FEATURE_HAZE_SHIFT | VS_FEATURE_DIFFUSE, 0x2);
    IDirect3DVertexShader9 * shader = Create(program);
    ASSERT_TRUE(shader);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0);
    m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    const float normal[3] = { 0, 0, -1 };
    SetConstants(program, values);
    float f = fog();  // the height term: 0.5
    EXPECT_FLOAT_EQ(0.5f, f);
    ExpectColour(DrawQuad(shader, normal), f, f, f);
    values[grHazeHeight][1] = 0.4f;  // the depth term wins: 0.8
    SetConstants(program, values);
    f = fog();
    EXPECT_FLOAT_EQ(0.8f, f);
    ExpectColour(DrawQuad(shader, normal), f, f, f);
    shader->Release();
}

TEST_F(Dx9VsDevice, BoneSixtySixOfAPaletteOfSixtySeven) {
    const unsigned bones = 67;
    VsProgram program = Gen(kNoHaze | VS_FEATURE_DIFFUSE, D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR, {}, bones);
    IDirect3DVertexShader9 * shader = Create(program);
    ASSERT_TRUE(shader);
    std::vector<std::vector<float>> values(54);
    values[grViewProj] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // Only bone 66 places the quad; any other bone collapses it to a point.
    values[grBones].assign(12 * bones, 0.0f);
    const float identity[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    std::copy(identity, identity + 12, values[grBones].begin() + 12 * 66);
    SetConstants(program, values);
    struct Vertex { float x, y, z; DWORD blend; };
    const DWORD index = 66;
    Vertex quad[4] = { { -1, -1, 0.5f, index }, { -1, 1, 0.5f, index }, { 1, -1, 0.5f, index }, { 1, 1, 0.5f, index } };
    EXPECT_EQ(0xFFFFFFu, DrawStrip(shader, D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR, quad, sizeof(Vertex)));
    shader->Release();
}
