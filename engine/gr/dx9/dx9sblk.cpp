// State blocks with default tracking. Blocks are walked bit by bit, lowest
// first; the non-default masks make putting states back proportional to what
// the previous pass changed.

#include "engine/gr/dx9/dx9sblk.h"

#include <bit>

#include "base/rtl/log.h"

using IDx9::DxContext;

namespace {

struct Dx9sblkDefault {
    uint8_t  state;
    uint32_t value;
};

constexpr Dx9sblkDefault DX9SBLK_RENDER_DEFAULTS[] = {
    { D3DRS_FILLMODE, D3DFILL_SOLID },      { D3DRS_ALPHATESTENABLE, 0 },      { D3DRS_SRCBLEND, D3DBLEND_ONE },
    { D3DRS_DESTBLEND, D3DBLEND_ZERO },     { D3DRS_CULLMODE, D3DCULL_CCW },   { D3DRS_ALPHAREF, 0 },
    { D3DRS_ALPHAFUNC, D3DCMP_ALWAYS },     { D3DRS_ALPHABLENDENABLE, 0 },     { D3DRS_FOGCOLOR, 0 },
    { D3DRS_STENCILPASS, D3DSTENCILOP_KEEP }, { D3DRS_STENCILFUNC, D3DCMP_ALWAYS },
};

constexpr Dx9sblkDefault DX9SBLK_SAMPLER_DEFAULTS[] = {
    { D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP }, { D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP }, { D3DSAMP_MAGFILTER, D3DTEXF_POINT },
    { D3DSAMP_MINFILTER, D3DTEXF_POINT },   { D3DSAMP_MIPFILTER, D3DTEXF_NONE },    { D3DSAMP_MIPMAPLODBIAS, 0 },
    { D3DSAMP_MAXANISOTROPY, 1 },
};

// Colour and alpha operations differ on stage 0; the coordinate index is the
// stage's own.
constexpr Dx9sblkDefault DX9SBLK_STAGE_DEFAULTS[] = {
    { D3DTSS_COLOROP, D3DTOP_DISABLE },     { D3DTSS_COLORARG1, D3DTA_TEXTURE }, { D3DTSS_COLORARG2, D3DTA_CURRENT },
    { D3DTSS_ALPHAOP, D3DTOP_DISABLE },     { D3DTSS_ALPHAARG1, D3DTA_TEXTURE }, { D3DTSS_ALPHAARG2, D3DTA_CURRENT },
    { D3DTSS_BUMPENVMAT00, 0 },             { D3DTSS_BUMPENVMAT01, 0 },          { D3DTSS_BUMPENVMAT10, 0 },
    { D3DTSS_BUMPENVMAT11, 0 },             { D3DTSS_TEXCOORDINDEX, 0 },         { D3DTSS_TEXTURETRANSFORMFLAGS, 0 },
};

template <unsigned N, size_t M>
constexpr auto Dx9sblkTable (const Dx9sblkDefault (&list)[M]) {
    struct Table { uint32_t value[N]; } table = {};
    for (uint32_t & value : table.value)
        value = NODEF;
    for (const Dx9sblkDefault & entry : list)
        table.value[entry.state] = entry.value;
    return table;
}

constexpr auto s_dx9sblkRender  = Dx9sblkTable<SHADER_RS_COUNT>(DX9SBLK_RENDER_DEFAULTS);
constexpr auto s_dx9sblkSampler = Dx9sblkTable<SHADER_SAMPLER_STATE_COUNT>(DX9SBLK_SAMPLER_DEFAULTS);
constexpr auto s_dx9sblkStage   = Dx9sblkTable<SHADER_TSS_COUNT>(DX9SBLK_STAGE_DEFAULTS);

unsigned Dx9sblkLowest (uint32_t * mask) {
    unsigned index = (unsigned) std::countr_zero(*mask);
    *mask &= *mask - 1;
    return index;
}

// One sampler's or stage's block, through set(index, value).
template <class Default, class Set>
void Dx9sblkApplyOne (uint32_t * nonDefault, uint32_t values[32], unsigned count, const uint32_t words[],
                      unsigned stateCount, Default defaultOf, Set set) {
    ASSERT(count >= 1);
    uint32_t mask = words[0];
    unsigned bits = (unsigned) std::popcount(mask);
    ASSERT(count == 1 + bits);
    for (uint32_t reset = *nonDefault & ~mask; reset;) {
        unsigned index = Dx9sblkLowest(&reset);
        ASSERT(index < stateCount);
        set(index, defaultOf(index));
    }
    const uint32_t * state = words + 1;
    const uint32_t * term  = words + count;
    for (uint32_t listed = mask; listed;) {
        unsigned index = Dx9sblkLowest(&listed);
        uint32_t value = *state++;
        if (!(*nonDefault >> index & 1) || values[index] != value) {
            set(index, value);
            values[index] = value;
        }
    }
    ASSERT(state == term);
    *nonDefault = mask;
}

void Dx9sblkSetRender (DxContext * context, unsigned state, uint32_t value) {
    DX9_CHECK(context->device->SetRenderState((D3DRENDERSTATETYPE) state, value));
}

} // namespace

uint32_t Dx9StateDefaultRender (unsigned state) {
    uint32_t result = s_dx9sblkRender.value[state];
    if (result == NODEF) {
        LogPrintf(LOG_ERROR, "index %u", state);
        ASSERT(result != NODEF);
    }
    return result;
}

uint32_t Dx9StateDefaultSampler (unsigned state) {
    uint32_t result = s_dx9sblkSampler.value[state];
    ASSERT(result != NODEF);
    return result;
}

uint32_t Dx9StateDefaultStage (unsigned stage, unsigned state) {
    uint32_t result = s_dx9sblkStage.value[state];
    ASSERT(result != NODEF);
    if (state == D3DTSS_TEXCOORDINDEX)
        return stage;
    if (stage == 0 && state == D3DTSS_COLOROP)
        return D3DTOP_MODULATE;
    if (stage == 0 && state == D3DTSS_ALPHAOP)
        return D3DTOP_SELECTARG1;
    return result;
}

bool Dx9StateRenderBlockValid (unsigned count, const uint32_t words[]) {
    if (count < 2 || count != 2 + (unsigned) (std::popcount(words[0]) + std::popcount(words[1])))
        return false;
    for (unsigned half = 0; half < 2; ++half) {
        for (uint32_t listed = words[half]; listed;) {
            if (s_dx9sblkRender.value[32 * half + Dx9sblkLowest(&listed)] == NODEF)
                return false;
        }
    }
    return true;
}

bool Dx9StateSamplerBlockValid (unsigned count, const uint32_t words[]) {
    if (count < 1 || count != 1 + (unsigned) std::popcount(words[0]))
        return false;
    for (uint32_t listed = words[0]; listed;) {
        if (s_dx9sblkSampler.value[Dx9sblkLowest(&listed)] == NODEF)
            return false;
    }
    return true;
}

void Dx9StateApplyRenderBlock (DxContext * context, unsigned count, const uint32_t words[]) {
    ASSERT(count >= 2);
    const uint32_t masks[2] = { words[0], words[1] };
    unsigned       bits     = (unsigned) (std::popcount(masks[0]) + std::popcount(masks[1]));
    ASSERT(count == 2 + bits);
    for (unsigned half = 0; half < 2; ++half) {
        for (uint32_t reset = context->rsNonDefault[half] & ~masks[half]; reset;) {
            unsigned index = 32 * half + Dx9sblkLowest(&reset);
            ASSERT(index < SHADER_RS_COUNT);
            Dx9sblkSetRender(context, index, Dx9StateDefaultRender(index));
        }
    }
    const uint32_t * state = words + 2;
    const uint32_t * term  = words + count;
    for (unsigned half = 0; half < 2; ++half) {
        for (uint32_t listed = masks[half]; listed;) {
            unsigned index = 32 * half + Dx9sblkLowest(&listed);
            uint32_t value = *state++;
            if (!(context->rsNonDefault[half] >> (index - 32 * half) & 1) || context->rsValue[index] != value) {
                Dx9sblkSetRender(context, index, value);
                context->rsValue[index] = value;
            }
        }
    }
    ASSERT(state == term);
    context->rsNonDefault[0] = masks[0];
    context->rsNonDefault[1] = masks[1];
}

void Dx9StateApplySamplerBlock (DxContext * context, unsigned sampler, unsigned count, const uint32_t words[]) {
    ASSERT(sampler < SHADER_MAX_STAGES);
    IDirect3DDevice9 * device = context->device;
    Dx9sblkApplyOne(&context->samplerNonDefault[sampler], context->samplerValue[sampler], count, words,
                    SHADER_SAMPLER_STATE_COUNT, Dx9StateDefaultSampler, [&](unsigned index, uint32_t value) {
                        DX9_CHECK(device->SetSamplerState(sampler, (D3DSAMPLERSTATETYPE) index, value));
                    });
}

void Dx9StateApplyStageBlock (DxContext * context, unsigned stage, unsigned count, const uint32_t words[]) {
    ASSERT(stage < SHADER_MAX_STAGES);
    IDirect3DDevice9 * device = context->device;
    Dx9sblkApplyOne(&context->tssNonDefault[stage], context->tssValue[stage], count, words, SHADER_TSS_COUNT,
                    [stage](unsigned index) { return Dx9StateDefaultStage(stage, index); },
                    [&](unsigned index, uint32_t value) {
                        DX9_CHECK(device->SetTextureStageState(stage, (D3DTEXTURESTAGESTATETYPE) index, value));
                    });
}

void Dx9StateSetRenderState (DxContext * context, unsigned renderState, uint32_t value) {
    ASSERT(renderState < SHADER_RS_COUNT);
    unsigned half     = renderState / 32;
    uint32_t bit      = 1u << (renderState % 32);
    uint32_t fallback = s_dx9sblkRender.value[renderState];
    uint32_t current  = (context->rsNonDefault[half] & bit) ? context->rsValue[renderState] : fallback;
    if (value == current)
        return;
    Dx9sblkSetRender(context, renderState, value);
    if (value == fallback) {
        context->rsNonDefault[half] &= ~bit;
    } else {
        context->rsNonDefault[half] |= bit;
        context->rsValue[renderState] = value;
    }
}

void Dx9StateReset (DxContext * context) {
    context->rsNonDefault[0] = context->rsNonDefault[1] = 0;
    for (unsigned i = 0; i < SHADER_MAX_STAGES; ++i) {
        context->samplerNonDefault[i] = 0;
        context->tssNonDefault[i]     = 0;
    }
    for (uint32_t & value : context->rsValue)
        value = 0;

    IDirect3DDevice9 * device = context->device;
    for (unsigned state = 0; state < SHADER_RS_COUNT; ++state) {
        if (s_dx9sblkRender.value[state] != NODEF)
            Dx9sblkSetRender(context, state, s_dx9sblkRender.value[state]);
    }
    // Direct3D has eight stages; the eighth is never listed but is put back too.
    for (unsigned stage = 0; stage <= SHADER_MAX_STAGES; ++stage) {
        for (unsigned state = 0; state < SHADER_SAMPLER_STATE_COUNT; ++state) {
            if (s_dx9sblkSampler.value[state] != NODEF)
                DX9_CHECK(device->SetSamplerState(stage, (D3DSAMPLERSTATETYPE) state, s_dx9sblkSampler.value[state]));
        }
        for (unsigned state = 0; state < SHADER_TSS_COUNT; ++state) {
            if (s_dx9sblkStage.value[state] == NODEF || (stage && state == D3DTSS_TEXCOORDINDEX))
                continue;
            DX9_CHECK(device->SetTextureStageState(stage, (D3DTEXTURESTAGESTATETYPE) state,
                                                   Dx9StateDefaultStage(stage, state)));
        }
    }
    DX9_CHECK(device->SetPixelShaderConstantF(0, context->psConstShadow[0], 8));
    DX9_CHECK(device->SetVertexShaderConstantF(0, context->vsConstShadow[0], DX9_VS_FIXED_CONSTS));
}

void Dx9StateSetOverlay (DxContext * context) {
    DX9_CHECK(context->device->SetPixelShader(nullptr));
    static const uint32_t render[] = { 0x08180000, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1 };
    static const uint32_t sampler[] = { 0x60, D3DTEXF_POINT, D3DTEXF_POINT };
    static const uint32_t stage[] = { 0x3e, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
                                      D3DTA_TEXTURE };
    Dx9StateApplyRenderBlock(context, arrsize(render), render);
    Dx9StateApplySamplerBlock(context, 0, arrsize(sampler), sampler);
    Dx9StateApplyStageBlock(context, 0, arrsize(stage), stage);
}
