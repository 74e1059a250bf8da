// Precompiled material shaders on the real device: the technique chosen for
// the quality level and the device's versions, the pass state read back from
// Direct3D, and damaged sets that leave the material to its stage passes.
// The core's set lookup is wrapped to hand out the test's own sets.

#include "engine/gr/dx9/tests/dx9test.h"
#include "engine/gr/dx9/tests/dx9shbinbuild.h"

#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/grkmat.h"

namespace {

constexpr uint32_t SHBINTEST_NONE = 0xFFFFFFFF;
constexpr unsigned SHBINTEST_ID   = 4000;

std::vector<uint8_t>  s_shbintestChunk;
uint32_t              s_shbintestFlags = 0;
std::vector<uint32_t> s_shbintestWords;
int                   s_shbintestMetric12 = 0, s_shbintestMetric19 = 0;
DdiCallbacks          s_shbintestSaved;

const void * ShbintestGetBinary (unsigned, uint32_t tag, unsigned * flags, unsigned * count, const uint32_t ** words) {
    *flags = s_shbintestFlags;
    *count = (unsigned) s_shbintestWords.size();
    *words = s_shbintestWords.data();
    return tag == KmatTag("DX9S") && !s_shbintestChunk.empty() ? s_shbintestChunk.data() : nullptr;
}

bool ShbintestGetMetric (unsigned deviceId, unsigned metric, int * value) {
    if (metric == 12 || metric == 19) {
        *value = metric == 12 ? s_shbintestMetric12 : s_shbintestMetric19;
        return true;
    }
    return s_shbintestSaved.DdiDeviceGetMetric(deviceId, metric, value);
}

Dx9TestPass ShbintestPlainPass (uint32_t lighting = 0) {
    Dx9TestPass pass;
    pass.lighting = lighting;
    return pass;
}

class Dx9Shbin : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(32, 32);
        if (!m_context)
            return;
        s_shbintestSaved = Dx9Callbacks();
        auto & callbacks = const_cast<DdiCallbacks &>(Dx9Callbacks());
        callbacks.DdiShaderGetBinary = ShbintestGetBinary;
        callbacks.DdiDeviceGetMetric = ShbintestGetMetric;
        callbacks.DdiIdMarkDevice    = nullptr;
        s_shbintestFlags = 0;
        s_shbintestWords.clear();
        s_shbintestMetric12 = s_shbintestMetric19 = 0;
        m_context->shaderQuality                   = 3;
        m_context->deviceInfo.pixelShaderVersion   = D3DPS_VERSION(1, 4);
        m_context->deviceInfo.vertexShaderVersion  = D3DVS_VERSION(1, 1);
    }
    void TearDown () override {
        delete m_shader;
        if (m_context)
            const_cast<DdiCallbacks &>(Dx9Callbacks()) = s_shbintestSaved;
        Dx9CoreDeviceTest::TearDown();
    }
    IDx9::DxShader * Build (const Dx9TestShaderSet & set) {
        s_shbintestChunk = Dx9TestSetWriter::Write(set);
        delete m_shader;
        if (m_context->shaderArray.Count() <= SHBINTEST_ID) {
            unsigned count = m_context->shaderArray.Count();
            m_context->shaderArray.SetCount(SHBINTEST_ID + 1);
            m_context->shaderArray.ZeroRange(count, SHBINTEST_ID + 1 - count);
        }
        m_shader = Dx9ShaderCreateBinary(m_context, SHBINTEST_ID);
        return m_shader;
    }
    // A set of one pixel program and these techniques.
    static Dx9TestShaderSet Techniques (std::vector<Dx9TestTechnique> techniques) {
        Dx9TestShaderSet set;
        set.shaders.push_back(Dx9TestShaderRecord(Dx9TestPixelProgram()));
        set.techniques = std::move(techniques);
        return set;
    }
    DWORD Sampler (unsigned sampler, D3DSAMPLERSTATETYPE state) {
        DWORD value = 0;
        m_context->device->GetSamplerState(sampler, state, &value);
        return value;
    }

    IDx9::DxShader * m_shader = nullptr;
};

} // namespace

TEST_F(Dx9Shbin, TechniqueFollowsQualityNameAndDeviceVersions) {
    auto t = [] (const char * name, uint32_t lighting, uint16_t pixelVersion = 0x0101) {
        Dx9TestTechnique technique;
        technique.name         = name;
        technique.pixelVersion = pixelVersion;
        technique.passes       = { ShbintestPlainPass(lighting) };
        return technique;
    };
    // Each technique's lighting word names it; 0 is none chosen.
    struct Case {
        const char *                  what;
        std::vector<Dx9TestTechnique> techniques;
        unsigned                      quality;
        uint32_t                      chosen;
    };
    const Case cases[] = {
        { "h m l at 3", { t("high", 1), t("mid", 2), t("low", 3) }, 3, 1 },
        { "h m l at 2", { t("high", 1), t("mid", 2), t("low", 3) }, 2, 2 },
        { "h m l at 1", { t("high", 1), t("mid", 2), t("low", 3) }, 1, 3 },
        { "h m l at 0", { t("high", 1), t("mid", 2), t("low", 3) }, 0, 0 },
        { "only l within the versions", { t("high", 1, 0x0200), t("low", 3) }, 3, 3 },
        { "h m at 1: the last eligible", { t("high", 1), t("mid", 2) }, 1, 2 },
        { "nothing within the versions", { t("high", 1, 0x0300) }, 3, 0 },
        { "another first letter at once", { t("xtra", 4), t("low", 3) }, 1, 4 },
    };
    for (const Case & test : cases) {
        m_context->shaderQuality = test.quality;
        IDx9::DxShader * shader  = Build(Techniques(test.techniques));
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.chosen != 0, shader->IsValid());
        ASSERT_EQ(test.chosen ? 1u : 0u, shader->GetPassCount());
        if (!test.chosen)
            continue;
        uint32_t vs = 0, lighting = 0, texGen[8] = {};
        unsigned texCount = 9;
        shader->GetPassVertexShader(0, &vs, &lighting, &texCount, texGen);
        EXPECT_EQ(test.chosen, lighting);
        EXPECT_EQ(SHBINTEST_NONE, vs) << "the vertex shader index is beyond the shaders: generated";
        EXPECT_EQ(0u, texCount);
    }
}

TEST_F(Dx9Shbin, PassStateAnisotropyProjectionFogAndCulling) {
    s_shbintestMetric12 = 1;
    s_shbintestMetric19 = 4;  // eight times
    s_shbintestWords    = { 0x21, 0x22 };
    m_context->fogEnabled = 1;
    Dx9TestShaderSet set = Techniques({});
    set.samplers = {
        { 2, { 1u << D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP } },
        { 0, { 1u << D3DSAMP_MIPFILTER, D3DTEXF_NONE } },
    };
    Dx9TestPass pass;
    pass.samplers      = { 0, 1 };
    pass.texGen        = { 0x100, 0x1 };
    pass.materialWords = { 0x101, 7 };  // the second word is out of the material's list
    pass.flags         = 0x181;         // black fog wins; cull counter-clockwise
    pass.renderStates  = { 1u << D3DRS_ALPHABLENDENABLE, 0, 1 };
    Dx9TestTechnique technique;
    technique.name   = "high";
    technique.passes = { pass };
    set.techniques   = { technique };
    IDx9::DxShader * shader = Build(set);
    ASSERT_EQ(1u, shader->GetPassCount());

    IDx9::DxPassSetup setup = {};
    ASSERT_TRUE(shader->BeginPass(0, &setup));
    EXPECT_FALSE(shader->BeginPass(1, &setup)) << "no second pass";
    EXPECT_EQ(2u, setup.samplerCount);
    EXPECT_EQ(2, setup.samplerLayer[0]);
    EXPECT_EQ(0, setup.samplerLayer[1]);
    EXPECT_EQ(2u, setup.texCoordCount);
    EXPECT_EQ(0x122u, setup.texCoords[0]) << "material word 1 with the flag";
    EXPECT_EQ(SHBINTEST_NONE, setup.texCoords[1]);
    EXPECT_EQ(0x181u, setup.passFlags);

    EXPECT_EQ((DWORD) D3DTADDRESS_CLAMP, Sampler(0, D3DSAMP_ADDRESSU));
    EXPECT_EQ((DWORD) D3DTEXF_ANISOTROPIC, Sampler(0, D3DSAMP_MINFILTER));
    EXPECT_EQ((DWORD) D3DTEXF_LINEAR, Sampler(0, D3DSAMP_MIPFILTER));
    EXPECT_EQ(8u, Sampler(0, D3DSAMP_MAXANISOTROPY));
    EXPECT_EQ((DWORD) D3DTEXF_NONE, Sampler(1, D3DSAMP_MIPFILTER)) << "no mipmaps: left alone";
    EXPECT_EQ((DWORD) D3DTEXF_POINT, Sampler(1, D3DSAMP_MINFILTER));
    EXPECT_EQ(1u, Sampler(1, D3DSAMP_MAXANISOTROPY));

    IDirect3DDevice9 * device = m_context->device;
    DWORD value = 0;
    device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
    EXPECT_EQ((DWORD) D3DTTFF_PROJECTED, value);
    device->GetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
    EXPECT_EQ((DWORD) D3DTTFF_DISABLE, value);
    device->GetRenderState(D3DRS_FOGCOLOR, &value);
    EXPECT_EQ(0u, value);
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ((DWORD) D3DCULL_CCW, value);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(1u, value);
    IDirect3DPixelShader9 * ps = nullptr;
    device->GetPixelShader(&ps);
    EXPECT_NE(nullptr, ps);
    EXPECT_EQ(ps, m_context->selected.pixelShader);
    if (ps)
        ps->Release();

    // A material that forces its cull mode wins over the pass; grey fog.
    s_shbintestFlags                     = 0x10;
    set.techniques[0].passes[0].flags    = 0x101;
    Build(set);
    ASSERT_TRUE(m_shader->BeginPass(0, &setup));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ((DWORD) D3DCULL_NONE, value);
    device->GetRenderState(D3DRS_FOGCOLOR, &value);
    EXPECT_EQ(0xFF7F7F7Fu, value);
    DX9_CHECK(device->SetPixelShader(nullptr));
    m_context->selected.pixelShader = nullptr;
}

TEST_F(Dx9Shbin, DamagedSetsLeaveTheMaterialToItsStages) {
    auto good = [] {
        Dx9TestShaderSet set;
        set.shaders = { Dx9TestShaderRecord(Dx9TestPixelProgram()), Dx9TestShaderRecord(Dx9TestVertexProgram()) };
        set.samplers = { { 0, { 0 } } };
        Dx9TestPass pass;
        pass.samplers     = { 0 };
        pass.vertexShader = 1;
        pass.texGen       = { 0 };
        pass.materialWords = { SHBINTEST_NONE };
        Dx9TestTechnique technique;
        technique.name   = "low";
        technique.passes = { pass };
        set.techniques   = { technique };
        return set;
    };
    IDx9::DxShader * shader = Build(good());
    ASSERT_EQ(1u, shader->GetPassCount()) << "the good set itself builds";
    uint32_t vs = SHBINTEST_NONE, lighting = 0, texGen[8] = {};
    unsigned texCount = 0;
    shader->GetPassVertexShader(0, &vs, &lighting, &texCount, texGen);
    EXPECT_NE(SHBINTEST_NONE, vs);

    struct Case {
        const char * what;
        void (*damage) (Dx9TestShaderSet * set);
    };
    const Case cases[] = {
        { "a render state without a default",
          [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].renderStates = { 1u << D3DRS_ZWRITEENABLE, 0, 1 }; } },
        { "a render block of the wrong length",
          [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].renderStates = { 1u << D3DRS_CULLMODE, 0 }; } },
        { "a sampler state without a default",
          [] (Dx9TestShaderSet * s) { s->samplers[0].states = { 1u << D3DSAMP_BORDERCOLOR, 0 }; } },
        { "eight samplers", [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].samplers.assign(8, 0); } },
        { "a sampler record that is not there",
          [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].samplers = { 1 }; } },
        { "a pixel shader that is not there", [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].pixelShader = 2; } },
        { "a generation word the generator cannot lay out",
          [] (Dx9TestShaderSet * s) { s->techniques[0].passes[0].texGen = { 14 }; } },
        { "a program without its end token",
          [] (Dx9TestShaderSet * s) { s->shaders[0] = Dx9TestShaderRecord({ 0xFFFF0101, 0x00000001 }); } },
        { "a constant of no registers",
          [] (Dx9TestShaderSet * s) { s->shaders[0] = Dx9TestShaderRecord(Dx9TestPixelProgram(), { { "tint", 0 } }); } },
        { "no technique", [] (Dx9TestShaderSet * s) { s->techniques.clear(); } },
        { "a technique without passes", [] (Dx9TestShaderSet * s) { s->techniques[0].passes.clear(); } },
    };
    for (const Case & test : cases) {
        Dx9TestShaderSet set = good();
        test.damage(&set);
        shader = Build(set);
        EXPECT_EQ(0u, shader->GetPassCount()) << test.what;
        EXPECT_FALSE(shader->IsValid()) << test.what;
    }
    // Bytes the description cannot damage: a set that stops short of what
    // its offsets name, and records under the wrong tags.
    auto damaged = [&] (auto damage) {
        s_shbintestChunk = Dx9TestSetWriter::Write(good());
        damage(&s_shbintestChunk);
        delete m_shader;
        m_shader = Dx9ShaderCreateBinary(m_context, SHBINTEST_ID);
        return m_shader->GetPassCount();
    };
    auto retag = [] (std::vector<uint8_t> * chunk, const char (&tag)[5]) {
        for (size_t i = 8; i + 4 <= chunk->size(); ++i) {
            if (!memcmp(chunk->data() + i, tag, 4))
                (*chunk)[i + 3] = 'X';
        }
    };
    EXPECT_EQ(0u, damaged([] (std::vector<uint8_t> * chunk) { (*chunk)[4] -= 1; }));
    EXPECT_EQ(0u, damaged([&] (std::vector<uint8_t> * chunk) { retag(chunk, "PASS"); }));
    EXPECT_EQ(0u, damaged([&] (std::vector<uint8_t> * chunk) { retag(chunk, "TECH"); }));
    EXPECT_EQ(1u, damaged([] (std::vector<uint8_t> *) {})) << "the same set undamaged";
}
