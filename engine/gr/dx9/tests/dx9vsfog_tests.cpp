// The fog-factor directive of precompiled vertex programs: malformed ones are
// refused, programs without it pass unchanged, and each haze mode's
// expansion is created and drawn on the real Direct3D 9 device, which
// shows the factor it writes; the shader cache keeps one shader per mode.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9baredevice.h"
#include "engine/gr/dx9/tests/dx9shdrecbuild.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9vs.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kFogDiffuse = 0xD00F0000, kFogAlpha = 0xD0080000;

// "vs.1.1 / dcl_position v0 / mov oPos, v0 / fogfactor DST", the directive's
// words given whole so that malformed ones can be written.
std::vector<uint32_t> FogProgram (std::vector<uint32_t> directive) {
    std::vector<uint32_t> tokens = { 0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000001, 0xC00F0000,
                                     0x90E40000 };
    tokens.insert(tokens.end(), directive.begin(), directive.end());
    tokens.push_back(0x0000FFFF);
    return tokens;
}

struct FogExpansion {
    bool                  ok;
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> constMap;
};

FogExpansion Expand (const std::vector<uint32_t> & program, uint32_t hazeMode, unsigned firstFree = 0) {
    TArray<uint32_t> out, map;
    FogExpansion     e;
    e.ok = Dx9ShaderExpandFog(&out, &map, program.data(), (unsigned) program.size(), firstFree, hazeMode);
    e.tokens.assign(out.Ptr(), out.Ptr() + out.Count());
    e.constMap.assign(map.Ptr(), map.Ptr() + map.Count());
    return e;
}

} // namespace

TEST(Dx9VsFog, MalformedDirectivesAreRefused) {
    const struct {
        const char *          what;
        std::vector<uint32_t> directive;
    } cases[] = {
        { "operand count 3", { 0xF000, 3, kFogDiffuse } },
        { "second colour output", { 0xF000, 2, 0xD00F0001 } },
        { "texture output", { 0xF000, 2, 0xE00F0000 } },
        { "red only", { 0xF000, 2, 0xD0010000 } },
        { "saturated", { 0xF000, 2, kFogDiffuse | 0x100000 } },
        { "cut short", { 0xF000, 2 } },
    };
    for (const auto & c : cases) {
        EXPECT_TRUE(Dx9ShaderHasFogDirective(FogProgram(c.directive).data(), (unsigned) FogProgram(c.directive).size()))
            << c.what;
        EXPECT_FALSE(Expand(FogProgram(c.directive), VS_HAZE_NONE).ok) << c.what;
    }
    // No position input to compute the depth from.
    std::vector<uint32_t> noPosition = { 0xFFFE0101, 0xF000, 2, kFogDiffuse, 0x0000FFFF };
    EXPECT_FALSE(Expand(noPosition, VS_HAZE_DISTANCE).ok);
}

TEST(Dx9VsFog, ProgramWithoutDirectivePassesUnchanged) {
    const std::vector<uint32_t> program = FogProgram({});
    EXPECT_FALSE(Dx9ShaderHasFogDirective(program.data(), (unsigned) program.size()));
    FogExpansion e = Expand(program, VS_HAZE_HEIGHT);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(program, e.tokens);
    EXPECT_TRUE(e.constMap.empty());
    // A definition whose literal looks like the directive is not one.
    std::vector<uint32_t> literal = { 0xFFFE0101, 0x51, 0xA00F0000, 0xF000, 2, kFogDiffuse, 0, 0x0000FFFF };
    EXPECT_FALSE(Dx9ShaderHasFogDirective(literal.data(), (unsigned) literal.size()));
}

TEST(Dx9VsFog, ConstantsGoAboveEveryRegisterTheProgramNames) {
    // The program reads c9; the record's constants end at 4.
    std::vector<uint32_t> program = { 0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000001, 0xC00F0000,
                                      0xA0E40009, 0xF000, 2, kFogAlpha, 0x0000FFFF };
    FogExpansion e = Expand(program, VS_HAZE_DISTANCE, 4);
    ASSERT_TRUE(e.ok);
    // c10 holds the literal 1, then grWorldView (3) and grHazeParams.
    EXPECT_EQ((std::vector<uint32_t>{ grWorldView, 11u | 3u << 16, grHazeParams, 14u | 1u << 16 }), e.constMap);
    EXPECT_EQ(0x51u, e.tokens[1]);
    EXPECT_EQ(0xA00F000Au, e.tokens[2]);
    // Nothing fits above c95.
    EXPECT_FALSE(Expand(program, VS_HAZE_HEIGHT, 90).ok);
}

namespace {

class Dx9VsFogDevice : public Dx9BareDeviceTest {
protected:
    Dx9VsFogDevice () : Dx9BareDeviceTest(kSize) {}

    // Draws a full-screen quad at depth 0.5 and returns the centre pixel.
    uint32_t Draw (IDirect3DVertexShader9 * shader) {
        struct Vertex { float x, y, z; };
        const Vertex quad[4] = { { -1, -1, 0.5f }, { -1, 1, 0.5f }, { 1, -1, 0.5f }, { 1, 1, 0.5f } };
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetFVF(D3DFVF_XYZ);
        m_device->SetVertexShader(shader);
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();

        return Dx9TestCentrePixel(m_device, kSize);
    }

    static constexpr int kSize = 16;
};

} // namespace

// The factor lands in all four diffuse components: the quad is drawn in
// grey of that level. Depth 0.5 through a view row that keeps z; the
// distance haze gives 0.75, the height haze min(0.75, 0.25) against the
// fade's -1.
TEST_F(Dx9VsFogDevice, EachHazeModeWritesItsFactor) {
    const float viewRows[12]  = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    const float params[4]     = { 0, 0, -0.5f, 0.5f };
    const float height[4]     = { 0, 4, -0.5f, 0 };
    const struct {
        uint32_t haze;
        float    factor;
    } cases[] = { { VS_HAZE_NONE, 1.0f }, { VS_HAZE_DISTANCE, 0.75f }, { VS_HAZE_HEIGHT, 0.25f } };
    for (const auto & c : cases) {
        FogExpansion e = Expand(FogProgram({ 0xF000, 2, kFogDiffuse }), c.haze);
        ASSERT_TRUE(e.ok) << c.haze;
        for (size_t i = 0; i + 1 < e.constMap.size(); i += 2) {
            uint32_t      id = e.constMap[i], word = e.constMap[i + 1];
            const float * values = id == grHazeParams ? params : id == grHazeHeight ? height : viewRows;
            m_device->SetVertexShaderConstantF(word & 0xFFFF, values, word >> 16);
        }
        IDirect3DVertexShader9 * shader = nullptr;
        ASSERT_EQ(D3D_OK, m_device->CreateVertexShader((const DWORD *) e.tokens.data(), &shader)) << c.haze;
        const uint32_t pixel = Draw(shader);
        shader->Release();
        const int level = (int) std::lround(c.factor * 255);
        for (unsigned shift : { 0u, 8u, 16u })
            EXPECT_NEAR(level, (int) (pixel >> shift & 0xFF), 2) << c.haze << std::hex << " 0x" << pixel;
    }
}

// The cache serves a program with the directive once per haze mode, and
// refuses a malformed one without offering it to Direct3D.
TEST_F(Dx9VsFogDevice, CacheKeepsOneShaderPerHazeMode) {
    IDx9::DxShaderCache * cache = Dx9ShaderCacheCreate(m_device);
    const auto good = Dx9TestShaderRecord(FogProgram({ 0xF000, 2, kFogAlpha }));
    const auto bad  = Dx9TestShaderRecord(FogProgram({ 0xF000, 1, kFogAlpha }));
    const uint32_t goodId = Dx9ShaderCacheAddData(cache, good.data(), good.size());
    const uint32_t badId  = Dx9ShaderCacheAddData(cache, bad.data(), bad.size());
    const TArray<uint32_t> * map = nullptr;
    auto get = [&](uint32_t id, uint32_t haze, uint32_t lights) {
        return Dx9ShaderCacheGetVertexShader(cache, &map, id, haze << VS_FEATURE_HAZE_SHIFT | lights, 0x2, 0,
                                             nullptr, 0);
    };
    IDirect3DVertexShader9 * none     = get(goodId, VS_HAZE_NONE, 0);
    IDirect3DVertexShader9 * distance = get(goodId, VS_HAZE_DISTANCE, 0);
    ASSERT_TRUE(none);
    ASSERT_TRUE(distance);
    EXPECT_NE(none, distance);
    EXPECT_EQ(4u, map->Count());
    // Lights do not matter to a precompiled program.
    EXPECT_EQ(distance, get(goodId, VS_HAZE_DISTANCE, 3));
    EXPECT_FALSE(get(badId, VS_HAZE_NONE, 0));
    Dx9ShaderCacheReleaseData(cache, goodId);
    Dx9ShaderCacheReleaseData(cache, badId);
    Dx9ShaderCacheDestroy(cache);
}
