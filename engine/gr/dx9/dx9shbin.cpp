// Precompiled material shaders: a material's shader set ("DX9S") holds
// Direct3D programs, sampler records and techniques of passes. One technique
// is chosen for the device and the shader quality, and each of its passes
// becomes a ready record (dx9shbinread.h) whose programs are registered with
// the shader cache. A set that fails any check leaves the material to its
// stage passes.

#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9shbinread.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9vs.h"
#include "engine/gr/grint.h"

#include <bit>

#include "base/rtl/log.h"

using IDx9::DxContext;

namespace {

constexpr unsigned DX9SHBIN_SET_HEAD = 8;  // tag and byte count before the set's fields

struct Dx9shbinPass {
    Dx9ShbinPassData data;
    uint32_t         pixelShaderId  = DX9_SHADER_ID_NONE;
    uint32_t         vertexShaderId = DX9_SHADER_ID_NONE;
};

class Dx9shbinShader : public IDx9::DxShader {
public:
    Dx9shbinShader (DxContext * context, unsigned shaderId) : DxShader(context, shaderId) {}
    ~Dx9shbinShader () override { Release(); }

    void     Build ();
    bool     BeginPass (unsigned pass, IDx9::DxPassSetup * setup) override;
    unsigned GetPassCount () override { return m_passes.Count(); }
    void     GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                  unsigned * texCoordCount, uint32_t texGen[8]) override;
    bool     IsValid () override { return m_technique != DX9_SHBIN_NONE; }

private:
    bool BuildPasses (KmatView set, unsigned technique, const Dx9ShbinMaterial & material);
    void Release ();

    TArray<Dx9shbinPass *> m_passes{ 4 };
    unsigned               m_technique = DX9_SHBIN_NONE;
};

void Dx9shbinShader::Build () {
    const DdiCallbacks & core     = Dx9Callbacks();
    Dx9ShbinMaterial     material = {};
    auto * chunk = (const uint8_t *) core.DdiShaderGetBinary(m_shaderId, KMAT_CHUNK_SHADER_SET, &material.flags,
                                                             &material.wordCount, &material.words);
    if (!chunk)
        return;
    KmatView set = { chunk + DX9SHBIN_SET_HEAD, KmatLoad32(chunk + 4) };
    if (!KmatValidateShaderSet(set)) {
        LogPrintf(LOG_ERROR, "Invalid shader data for %u.", m_shaderId);
        return;
    }
    bool     oddName   = false;
    unsigned technique = Dx9ShbinChooseTechnique(set, m_context->shaderQuality,
                                                 m_context->deviceInfo.pixelShaderVersion,
                                                 m_context->deviceInfo.vertexShaderVersion, &oddName);
    if (oddName)
        LogPrintf(LOG_ERROR, "Invalid shader technique name for %u.", m_shaderId);
    if (technique == DX9_SHBIN_NONE)
        return;

    int metric = 0;
    if (core.DdiDeviceGetMetric && core.DdiDeviceGetMetric(m_context->deviceIndex, 12, &metric) && metric == 1 &&
        core.DdiDeviceGetMetric(m_context->deviceIndex, 19, &metric))
        material.anisotropy = (metric & 8) ? 16 : (metric & 4) ? 8 : (metric & 2) ? 4 : 0;
    if (!BuildPasses(set, technique, material)) {
        LogPrintf(LOG_ERROR, "Invalid shader data for %u.", m_shaderId);
        Release();
        return;
    }
    if (!m_passes.Count())
        return;
    m_technique = technique;
    if (core.DdiIdMarkDevice)
        core.DdiIdMarkDevice(m_context->deviceIndex, DDI_ID_SHADER, m_shaderId);
}

bool Dx9shbinShader::BuildPasses (KmatView set, unsigned technique, const Dx9ShbinMaterial & material) {
    unsigned count = Dx9ShbinPassCount(set, technique);
    for (unsigned i = 0; i < count; ++i) {
        auto * pass = new Dx9shbinPass;
        m_passes.Add(pass);
        if (!Dx9ShbinReadPass(set, technique, i, material, Dx9StateRenderBlockValid, Dx9StateSamplerBlockValid,
                              &pass->data))
            return false;
        pass->pixelShaderId = Dx9ShaderCacheAddData(m_context->shaderCache, set.data + pass->data.pixelShader,
                                                    set.bytes - pass->data.pixelShader);
        if (pass->pixelShaderId == DX9_SHADER_ID_NONE)
            return false;
        if (unsigned at = pass->data.vertexShader; at != DX9_SHBIN_NONE) {
            pass->vertexShaderId = Dx9ShaderCacheAddData(m_context->shaderCache, set.data + at, set.bytes - at);
            if (pass->vertexShaderId == DX9_SHADER_ID_NONE)
                return false;
        }
    }
    return true;
}

void Dx9shbinShader::Release () {
    for (Dx9shbinPass * pass : m_passes) {
        if (pass->pixelShaderId != DX9_SHADER_ID_NONE)
            Dx9ShaderCacheReleaseData(m_context->shaderCache, pass->pixelShaderId);
        if (pass->vertexShaderId != DX9_SHADER_ID_NONE)
            Dx9ShaderCacheReleaseData(m_context->shaderCache, pass->vertexShaderId);
        delete pass;
    }
    m_passes.SetCount(0);
    m_technique = DX9_SHBIN_NONE;
}

void Dx9shbinShader::GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                          unsigned * texCoordCount, uint32_t texGen[8]) {
    ASSERT(m_technique != DX9_SHBIN_NONE);
    ASSERT(pass < m_passes.Count());
    const Dx9shbinPass & p = *m_passes[pass];
    *vertexShaderId        = p.vertexShaderId;
    *lightingFlags         = p.data.lightingFlags;
    *texCoordCount         = p.data.texGenCount;
    for (unsigned i = 0; i < p.data.texGenCount; ++i)
        texGen[i] = p.data.texGen[i];
}

bool Dx9shbinShader::BeginPass (unsigned pass, IDx9::DxPassSetup * setup) {
    ASSERT(m_technique != DX9_SHBIN_NONE);
    if (pass >= m_passes.Count())
        return false;
    DxContext *              context = m_context;
    const Dx9ShbinPassData & p       = m_passes[pass]->data;
    setup->samplerCount  = p.samplerCount;
    setup->texCoordCount = p.texGenCount;
    setup->passFlags     = p.flags;
    for (unsigned s = 0; s < p.samplerCount; ++s)
        setup->samplerLayer[s] = p.layers[s] < 0xFF ? (uint8_t) p.layers[s] : 0xFF;
    for (unsigned i = 0; i < p.texGenCount; ++i) {
        setup->texGen[i]    = p.texGen[i];
        setup->texCoords[i] = p.materialWords[i];
    }

    Dx9StateApplyRenderBlock(context, p.renderStates.Count(), p.renderStates.Ptr());
    Dx9StateSetRenderState(context, D3DRS_CULLMODE, p.cullMode);
    static const uint32_t s_dx9shbinProjected[2] = { 1u << D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED };
    static const uint32_t s_dx9shbinDefaults[1]  = { 0 };
    for (unsigned s = 0; s < p.samplerCount; ++s) {
        bool projected = s < p.texGenCount && p.texGen[s] != TEXGEN_PLACEHOLDER && (p.texGen[s] & TEXGEN_4D);
        if (projected)
            Dx9StateApplyStageBlock(context, s, 2, s_dx9shbinProjected);
        else
            Dx9StateApplyStageBlock(context, s, 1, s_dx9shbinDefaults);
        const uint32_t * block = &p.samplerWords[p.samplerWords[1 + s]];
        Dx9StateApplySamplerBlock(context, s, 1 + (unsigned) std::popcount(block[0]), block);
    }

    const TArray<uint32_t> * map = nullptr;
    IDirect3DPixelShader9 *  ps  = Dx9ShaderCacheGetPixelShader(context->shaderCache, &map, m_passes[pass]->pixelShaderId);
    if (ps != context->selected.pixelShader) {
        context->selected.pixelShader = ps;
        DX9_CHECK(context->device->SetPixelShader(ps));
    }
    if (context->fogEnabled) {
        uint32_t fog = (p.flags & 0x80)    ? 0
                     : (p.flags & 0x100)   ? 0xFF7F7F7F
                     : (p.flags & 0x200)   ? 0xFFFFFFFF
                                           : context->fogColorArgb;
        if (context->rsValue[D3DRS_FOGCOLOR] != fog) {
            context->rsValue[D3DRS_FOGCOLOR] = fog;
            context->device->SetRenderState(D3DRS_FOGCOLOR, fog);
        }
    }
    setup->pixelConstants = map;
    return true;
}

} // namespace

IDx9::DxShader * Dx9ShaderCreateBinary (DxContext * context, unsigned shaderId) {
    auto * shader = new Dx9shbinShader(context, shaderId);
    shader->Build();
    return shader;
}
