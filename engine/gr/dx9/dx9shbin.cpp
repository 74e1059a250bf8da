// Precompiled material shaders: a material's shader set ("DX9S") holds
// Direct3D programs, sampler records and techniques of passes. One technique
// is chosen for the device and the shader quality, and each of its passes
// becomes a ready record. The set is material data from files and servers:
// it is checked whole, and every value that would reach an assertion further
// on is checked here, before anything of it is used; a set that fails leaves
// the material to its stage passes.

#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9shd.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9vs.h"

#include <bit>

#include "base/rtl/log.h"
#include "engine/gr/grkmat.h"

using IDx9::DxContext;

namespace {

constexpr unsigned DX9SHBIN_NONE        = 0xFFFFFFFF;
constexpr unsigned DX9SHBIN_SET_HEAD    = 8;  // tag and byte count before the set's fields
constexpr uint32_t DX9SHBIN_ANISO_BITS  = 1u << D3DSAMP_MINFILTER | 1u << D3DSAMP_MIPFILTER | 1u << D3DSAMP_MAXANISOTROPY;
constexpr uint32_t DX9SHBIN_LIGHTING    = 0x1F;  // the lighting bits of the vertex-shader key
constexpr uint32_t DX9SHBIN_HALF_LIGHT  = 0x10;

struct Dx9shbinPass {
    uint32_t         cullMode       = D3DCULL_NONE;
    uint32_t         pixelShaderId  = DX9_SHADER_ID_NONE;
    uint32_t         vertexShaderId = DX9_SHADER_ID_NONE;
    uint32_t         lightingFlags  = 0;
    uint32_t         flags          = 0;  // the pass's second flags
    unsigned         samplerCount   = 0;
    uint32_t         layers[SHADER_MAX_STAGES] = {};
    unsigned         texGenCount    = 0;
    uint32_t         texGen[KMAT_PASS_STAGES_MAX] = {};
    uint32_t         materialWords[KMAT_PASS_STAGES_MAX] = {};
    TArray<uint32_t> renderStates{ 16 };
    TArray<uint32_t> samplerWords{ 16 };  // count, block index per sampler, blocks
};

// Positions in the set are checked by KmatValidateShaderSet before any of
// these reads.
unsigned Dx9shbinRecord (KmatView set, unsigned tableField, unsigned index) {
    unsigned table = (unsigned) ((int64_t) tableField + set.I32(tableField));
    unsigned entry = table + 4 * index;
    return (unsigned) ((int64_t) entry + set.I32(entry));
}

unsigned Dx9shbinTarget (KmatView set, unsigned field) {
    return (unsigned) ((int64_t) field + set.I32(field));
}

// A generation word the vertex-shader generator can lay out.
bool Dx9shbinTexGenValid (uint32_t word) {
    if (word == TEXGEN_PLACEHOLDER)
        return true;
    unsigned coordIndex = word & TEXGEN_COORD_MASK;
    unsigned space      = (word >> TEXGEN_SPACE_SHIFT) & 15;
    return (coordIndex <= 12 && space <= 3) || word == 13;
}

// The sampler's block with forced anisotropy unless it asks for point
// filtering, no mipmaps or more anisotropy than the device level.
void Dx9shbinAppendSamplerBlock (TArray<uint32_t> * out, unsigned count, const uint32_t words[], unsigned level) {
    uint32_t mask = count ? words[0] : 0;
    uint32_t values[SHADER_SAMPLER_STATE_COUNT];
    for (uint32_t listed = mask, at = 1; listed; listed &= listed - 1)
        values[std::countr_zero(listed)] = words[at++];
    bool keep = !level || ((mask >> D3DSAMP_MINFILTER & 1) && values[D3DSAMP_MINFILTER] == D3DTEXF_POINT) ||
                ((mask >> D3DSAMP_MIPFILTER & 1) && values[D3DSAMP_MIPFILTER] <= D3DTEXF_POINT) ||
                ((mask >> D3DSAMP_MAXANISOTROPY & 1) && values[D3DSAMP_MAXANISOTROPY] > level);
    if (!keep) {
        mask |= DX9SHBIN_ANISO_BITS;
        values[D3DSAMP_MINFILTER]     = D3DTEXF_ANISOTROPIC;
        values[D3DSAMP_MIPFILTER]     = D3DTEXF_LINEAR;
        values[D3DSAMP_MAXANISOTROPY] = level;
    }
    out->Add(mask);
    for (uint32_t listed = mask; listed; listed &= listed - 1)
        out->Add(values[std::countr_zero(listed)]);
}

class Dx9shbinShader : public IDx9::DxShader {
public:
    Dx9shbinShader (DxContext * context, unsigned shaderId) : DxShader(context, shaderId) {}
    ~Dx9shbinShader () override { Release(); }

    void     Build ();
    bool     BeginPass (unsigned pass, IDx9::DxPassSetup * setup) override;
    unsigned GetPassCount () override { return m_passes.Count(); }
    void     GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                  unsigned * texCoordCount, uint32_t texGen[8]) override;
    bool     IsValid () override { return m_technique != DX9SHBIN_NONE; }

private:
    unsigned ChooseTechnique (KmatView set);
    bool     BuildPass (KmatView set, unsigned record, Dx9shbinPass * pass);
    void     Release ();

    uint32_t             m_materialFlags     = 0;
    unsigned             m_materialWordCount = 0;
    const uint32_t *     m_materialWords     = nullptr;
    unsigned             m_anisotropy        = 0;
    TArray<Dx9shbinPass *> m_passes{ 4 };
    unsigned             m_technique         = DX9SHBIN_NONE;
};

void Dx9shbinShader::Build () {
    const DdiCallbacks & core  = Dx9Callbacks();
    auto *               chunk = (const uint8_t *) core.DdiShaderGetBinary(m_shaderId, KMAT_CHUNK_SHADER_SET,
                                                                            &m_materialFlags, &m_materialWordCount,
                                                                            &m_materialWords);
    if (!chunk)
        return;
    KmatView set = { chunk + DX9SHBIN_SET_HEAD, KmatLoad32(chunk + 4) };
    if (!KmatValidateShaderSet(set)) {
        LogPrintf(LOG_ERROR, "Invalid shader data for %u.", m_shaderId);
        return;
    }
    unsigned technique = ChooseTechnique(set);
    if (technique == DX9SHBIN_NONE)
        return;

    int metric = 0;
    if (core.DdiDeviceGetMetric && core.DdiDeviceGetMetric(m_context->deviceIndex, 12, &metric) && metric == 1 &&
        core.DdiDeviceGetMetric(m_context->deviceIndex, 19, &metric))
        m_anisotropy = (metric & 8) ? 16 : (metric & 4) ? 8 : (metric & 2) ? 4 : 0;

    unsigned record = Dx9shbinRecord(set, 20, technique);
    ASSERT(set.U32(record) == KMAT_DATA_CHUNK_TECHNIQUE);
    unsigned count = set.U32(record + 16);
    for (unsigned i = 0; i < count; ++i) {
        m_passes.Add(new Dx9shbinPass);
        if (!BuildPass(set, Dx9shbinRecord(set, record + 20, i), m_passes[i])) {
            LogPrintf(LOG_ERROR, "Invalid shader data for %u.", m_shaderId);
            Release();
            return;
        }
    }
    if (!count)
        return;
    m_technique = technique;
    if (core.DdiIdMarkDevice)
        core.DdiIdMarkDevice(m_context->deviceIndex, DDI_ID_SHADER, m_shaderId);
}

// Techniques are named by quality class: the first one of the level's class
// that the device runs, else the last one it runs.
unsigned Dx9shbinShader::ChooseTechnique (KmatView set) {
    unsigned quality = m_context->shaderQuality;
    if (!quality)
        return DX9SHBIN_NONE;
    uint32_t pixelVersion  = m_context->deviceInfo.pixelShaderVersion & 0xFFFF;
    uint32_t vertexVersion = m_context->deviceInfo.vertexShaderVersion & 0xFFFF;
    unsigned lastEligible  = DX9SHBIN_NONE;
    unsigned count         = set.U32(16);
    for (unsigned i = 0; i < count; ++i) {
        unsigned record = Dx9shbinRecord(set, 20, i);
        uint32_t versions = set.U32(record + 24);
        if ((versions & 0xFFFF) > pixelVersion || versions >> 16 > vertexVersion)
            continue;
        lastEligible = i;
        char kind    = (char) set.data[Dx9shbinTarget(set, record + 8)];
        if (kind == 'h' || kind == 'm' || kind == 'l') {
            if (quality > (kind == 'h' ? 2u : kind == 'm' ? 1u : 0u))
                return i;
            continue;
        }
        LogPrintf(LOG_ERROR, "Invalid shader technique name for %u.", m_shaderId);
        return i;
    }
    return lastEligible;
}

bool Dx9shbinShader::BuildPass (KmatView set, unsigned record, Dx9shbinPass * pass) {
    ASSERT(set.U32(record) == KMAT_DATA_CHUNK_PASS);
    uint32_t flags = set.U32(record + 48);
    pass->flags    = flags;
    pass->cullMode = (m_materialFlags & 0x4)    ? D3DCULL_CCW
                   : (m_materialFlags & 0x8)    ? D3DCULL_CW
                   : (m_materialFlags & 0x10)   ? D3DCULL_NONE
                   : (flags & 1)                ? D3DCULL_CCW
                   : (flags & 2)                ? D3DCULL_CW
                                                : D3DCULL_NONE;

    unsigned renderCount = set.U32(record + 8);
    if (renderCount) {
        unsigned at = Dx9shbinTarget(set, record + 12);
        for (unsigned i = 0; i < renderCount; ++i)
            pass->renderStates.Add(set.U32(at + 4 * i));
        if (!Dx9StateRenderBlockValid(renderCount, pass->renderStates.Ptr()))
            return false;
    }
    else {
        pass->renderStates.Add(0);
        pass->renderStates.Add(0);
    }

    // Seven samplers at most: the device context keeps state for seven stages.
    unsigned samplers = set.U32(record + 16);
    if (samplers > SHADER_MAX_STAGES)
        return false;
    pass->samplerCount = samplers;
    pass->samplerWords.Add(samplers);
    pass->samplerWords.SetCount(1 + samplers);
    unsigned list = samplers ? Dx9shbinTarget(set, record + 20) : 0;
    for (unsigned s = 0; s < samplers; ++s) {
        unsigned sampler = Dx9shbinRecord(set, 4, set.U32(list + 4 * s));
        pass->layers[s]  = set.U32(sampler);
        unsigned count   = set.U32(sampler + 4);
        uint32_t block[1 + SHADER_SAMPLER_STATE_COUNT] = {};
        if (count > arrsize(block))
            return false;
        if (count) {
            unsigned at = Dx9shbinTarget(set, sampler + 8);
            for (unsigned i = 0; i < count; ++i)
                block[i] = set.U32(at + 4 * i);
            if (!Dx9StateSamplerBlockValid(count, block))
                return false;
        }
        pass->samplerWords[1 + s] = pass->samplerWords.Count();
        Dx9shbinAppendSamplerBlock(&pass->samplerWords, count, block, m_anisotropy);
    }

    unsigned stages   = set.U32(record + 32);
    pass->texGenCount = stages;
    if (stages) {
        unsigned gen = Dx9shbinTarget(set, record + 36), words = Dx9shbinTarget(set, record + 40);
        for (unsigned i = 0; i < stages; ++i) {
            pass->texGen[i] = set.U32(gen + 4 * i);
            if (!Dx9shbinTexGenValid(pass->texGen[i]))
                return false;
            uint32_t v = set.U32(words + 4 * i);
            pass->materialWords[i] = v == DX9SHBIN_NONE           ? DX9SHBIN_NONE
                                   : (v & 0xFF) < m_materialWordCount ? m_materialWords[v & 0xFF] | (v & 0x100)
                                                                      : DX9SHBIN_NONE;
        }
    }

    uint32_t shaderCount = set.U32(8);
    uint32_t pixel       = set.U32(record + 24);
    ASSERT(pixel < shaderCount);
    unsigned shader      = Dx9shbinRecord(set, 12, pixel);
    pass->pixelShaderId  = Dx9ShaderCacheAddData(m_context->shaderCache, set.data + shader, set.bytes - shader);
    if (pass->pixelShaderId == DX9_SHADER_ID_NONE)
        return false;
    uint32_t vertex = set.U32(record + 28);
    if (vertex < shaderCount) {
        shader               = Dx9shbinRecord(set, 12, vertex);
        pass->vertexShaderId = Dx9ShaderCacheAddData(m_context->shaderCache, set.data + shader, set.bytes - shader);
        if (pass->vertexShaderId == DX9_SHADER_ID_NONE)
            return false;
    }
    pass->lightingFlags = (set.U32(record + 44) | ((m_materialFlags & 0x1000) ? DX9SHBIN_HALF_LIGHT : 0)) &
                          DX9SHBIN_LIGHTING;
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
    m_technique = DX9SHBIN_NONE;
}

void Dx9shbinShader::GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                          unsigned * texCoordCount, uint32_t texGen[8]) {
    ASSERT(m_technique != DX9SHBIN_NONE);
    ASSERT(pass < m_passes.Count());
    const Dx9shbinPass & p = *m_passes[pass];
    *vertexShaderId        = p.vertexShaderId;
    *lightingFlags         = p.lightingFlags;
    *texCoordCount         = p.texGenCount;
    for (unsigned i = 0; i < p.texGenCount; ++i)
        texGen[i] = p.texGen[i];
}

bool Dx9shbinShader::BeginPass (unsigned pass, IDx9::DxPassSetup * setup) {
    ASSERT(m_technique != DX9SHBIN_NONE);
    if (pass >= m_passes.Count())
        return false;
    DxContext *          context = m_context;
    const Dx9shbinPass & p       = *m_passes[pass];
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
    IDirect3DPixelShader9 *  ps  = Dx9ShaderCacheGetPixelShader(context->shaderCache, &map, p.pixelShaderId);
    if (ps != context->selected.pixelShader) {
        context->selected.pixelShader = ps;
        DX9_CHECK(context->device->SetPixelShader(ps));
    }
    if (context->fogEnabled) {
        uint32_t fog = (p.flags & 0x80) ? 0 : (p.flags & 0x100) ? 0xFF7F7F7F : (p.flags & 0x200) ? 0xFFFFFFFF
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
