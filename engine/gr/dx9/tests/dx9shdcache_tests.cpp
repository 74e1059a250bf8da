// The shader cache's generated vertex shaders on the real device; refusals
// come from a wrapper around the real CreateVertexShader.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9baredevice.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9vs.h"

#include <vector>

namespace {

struct ShdRefusals {
    unsigned                           refuse = 0;  // calls still to refuse
    std::vector<std::vector<uint32_t>> programs;    // every program offered
};
ShdRefusals s_shdRefusals;

HRESULT ShdTestCreate (IDirect3DDevice9 * device, const DWORD tokens[], IDirect3DVertexShader9 ** shader) {
    size_t count = 0;
    while (tokens[count] != 0x0000FFFF)
        ++count;
    s_shdRefusals.programs.emplace_back(tokens, tokens + count + 1);
    if (s_shdRefusals.refuse) {
        --s_shdRefusals.refuse;
        return D3DERR_INVALIDCALL;
    }
    return device->CreateVertexShader(tokens, shader);
}

class Dx9ShdCache : public Dx9BareDeviceTest {
protected:
    void SetUp () override {
        Dx9BareDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_cache = Dx9ShaderCacheCreate(m_device);
        Dx9ShaderCacheSetCreateVertexShader(m_cache, ShdTestCreate);
        s_shdRefusals = {};
    }
    void TearDown () override {
        if (m_cache)
            Dx9ShaderCacheDestroy(m_cache);
        Dx9BareDeviceTest::TearDown();
    }
    IDirect3DVertexShader9 * Get (uint32_t features, uint32_t fvf, std::vector<uint32_t> texGen = {},
                                  const TArray<uint32_t> ** map = nullptr) {
        const TArray<uint32_t> * unused;
        return Dx9ShaderCacheGetVertexShader(m_cache, map ? map : &unused, DX9_VS_GENERATED, features, fvf,
                                             (unsigned) texGen.size(), texGen.data(), 20);
    }

    IDx9::DxShaderCache * m_cache = nullptr;
};

constexpr uint32_t kShdNoHaze = VS_HAZE_NONE << VS_FEATURE_HAZE_SHIFT;

std::vector<uint32_t> ShdProgram (uint32_t features, uint32_t fvf) {
    TArray<uint32_t> tokens, map;
    Dx9ShaderGenVertex(&tokens, &map, features, fvf, 0, nullptr, 20);
    return std::vector<uint32_t>(tokens.Ptr(), tokens.Ptr() + tokens.Count());
}

} // namespace

TEST_F(Dx9ShdCache, EachKeyIsServedOnce) {
    const TArray<uint32_t> * map = nullptr;
    IDirect3DVertexShader9 * shader = Get(kShdNoHaze | VS_FEATURE_DIFFUSE | 1, 0x112, { 0, 0x38 }, &map);
    ASSERT_TRUE(shader);
    ASSERT_TRUE(map);
    EXPECT_EQ(grWorldViewProj, (*map)[0]);
    EXPECT_EQ(shader, Get(kShdNoHaze | VS_FEATURE_DIFFUSE | 1, 0x112, { 0, 0x38 }));
    EXPECT_EQ(1u, s_shdRefusals.programs.size());
    // Words beyond texGenCount are not part of the key.
    uint32_t words[2] = { 0, 0x38 }, other[2] = { 0, 0x39 };
    const TArray<uint32_t> * unused;
    IDirect3DVertexShader9 * one = Dx9ShaderCacheGetVertexShader(m_cache, &unused, DX9_VS_GENERATED, kShdNoHaze, 0x112, 1, words, 20);
    EXPECT_EQ(one, Dx9ShaderCacheGetVertexShader(m_cache, &unused, DX9_VS_GENERATED, kShdNoHaze, 0x112, 1, other, 20));
    EXPECT_NE(one, shader);
    EXPECT_EQ(2u, s_shdRefusals.programs.size());
}

TEST_F(Dx9ShdCache, SevenWordsAreAcceptedAndEightAssert) {
    EXPECT_TRUE(Get(kShdNoHaze, 0x112, { 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_ASSERT(Get(kShdNoHaze, 0x112, { 0, 0, 0, 0, 0, 0, 0, 0 }), "texGenCount < arrsize(key.texGen)");
}

TEST_F(Dx9ShdCache, RefusalsReduceLightsThenHazeThenGiveUp) {
    const uint32_t base = VS_FEATURE_DIFFUSE, fvf = 0x12;
    s_shdRefusals.refuse = 100;
    const TArray<uint32_t> * map = nullptr;
    EXPECT_FALSE(Get(base | 2 | 3 << 3, fvf, {}, &map));
    EXPECT_EQ(0u, map->Count());
    const uint32_t tried[] = { 2 | 3 << 3, 2 | 2 << 3, 2 | 1 << 3, 2, 1, 0, VS_HAZE_NONE << VS_FEATURE_HAZE_SHIFT };
    ASSERT_EQ(arrsize(tried), s_shdRefusals.programs.size());
    for (unsigned i = 0; i < arrsize(tried); ++i)
        EXPECT_EQ(ShdProgram(base | tried[i], fvf), s_shdRefusals.programs[i]) << "program " << i;
    // The entry keeps the key asked for: nothing is asked again.
    EXPECT_FALSE(Get(base | 2 | 3 << 3, fvf));
    EXPECT_EQ(arrsize(tried), s_shdRefusals.programs.size());

    // One refusal: the reduced program is served under the full key.
    s_shdRefusals = {};
    s_shdRefusals.refuse = 1;
    EXPECT_TRUE(Get(base | 1 << 3, fvf, {}, &map));
    ASSERT_EQ(2u, s_shdRefusals.programs.size());
    EXPECT_EQ(ShdProgram(base, fvf), s_shdRefusals.programs[1]);
}
