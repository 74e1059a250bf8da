// Fixed-function stage shaders: the core's stage definitions become, once,
// compact pass words (generation words, layers, coordinate words and state
// blocks), so that beginning a pass only applies prebuilt blocks. A pass
// the device cannot do is asked for again with one stage fewer.

#include "engine/gr/dx9/dx9sblk.h"
#include "engine/gr/dx9/dx9shobj.h"
#include "engine/gr/dx9/dx9vs.h"

#include <cstring>

#include "base/rtl/error.h"
#include "engine/gr/grint.h"

using IDx9::DxContext;

namespace {

constexpr unsigned SHADER_MAX_PASSES   = 8;
constexpr unsigned DX9SHSTAGE_WORDS    = 9;  // of one stage definition
constexpr uint32_t DDI_TEXFLAG_PROCEDURAL_3D = 0x1000000;

struct Dx9shstageOp {
    uint8_t op;  // D3DTEXTUREOP
    bool    swap;
    bool    complement;
};

const Dx9shstageOp s_dx9shstageOps[24] = {
    { D3DTOP_SELECTARG1, false, false },  { D3DTOP_DISABLE, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_ADD, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_MODULATEALPHA_ADDCOLOR, false, false },
    { D3DTOP_ADDSMOOTH, false, false },   { D3DTOP_BLENDTEXTUREALPHA, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_DISABLE, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_BLENDTEXTUREALPHAPM, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_MODULATE, false, false },
    { D3DTOP_MODULATE2X, false, false },  { D3DTOP_MODULATE, false, true },
    { D3DTOP_SELECTARG2, false, false },  { D3DTOP_DISABLE, false, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_MODULATEALPHA_ADDCOLOR, true, false },
    { D3DTOP_DISABLE, false, false },     { D3DTOP_BLENDCURRENTALPHA, false, false },
    { D3DTOP_BLENDCURRENTALPHA, true, false }, { D3DTOP_BUMPENVMAP, false, false },
};

enum : uint8_t { DX9SHSTAGE_NO_TEST, DX9SHSTAGE_TEST };
constexpr uint32_t DX9SHSTAGE_OWN_FOG = 0x1000000;  // beside 32-bit colours: "use the device's"

const struct {
    uint8_t  src;
    uint8_t  dest;
    uint8_t  alphaTest;
    uint32_t fog;
} s_dx9shstageBlends[24] = {
    { D3DBLEND_ONE, D3DBLEND_ZERO, 0, DX9SHSTAGE_OWN_FOG },            // 0
    { D3DBLEND_ONE, D3DBLEND_ZERO, 1, DX9SHSTAGE_OWN_FOG },            // 1
    { D3DBLEND_ONE, D3DBLEND_ZERO, 1, DX9SHSTAGE_OWN_FOG },            // 2
    { D3DBLEND_ONE, D3DBLEND_ONE, 0, 0 },                              // 3
    { D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0 },                         // 4
    { D3DBLEND_ONE, D3DBLEND_SRCALPHA, 1, 0 },                         // 5
    { D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR, 0, 0 },                      // 6
    { D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, DX9SHSTAGE_OWN_FOG }, // 7
    { D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 1, DX9SHSTAGE_OWN_FOG }, // 8
    { D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, 0, 0 },                 // 9
    { D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCCOLOR, 0, 0xFFFFFFFF },        // 10
    { D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0, 0 },                      // 11
    { D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, 1, 0 },                      // 12
    { D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0, 0xFFFFFFFF },              // 13
    { D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, 0, 0xFF7F7F7F },          // 14
    { D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, 0, 0 },                     // 15
    { D3DBLEND_ZERO, D3DBLEND_ONE, 0, DX9SHSTAGE_OWN_FOG },            // 16
    { D3DBLEND_ONE, D3DBLEND_ZERO, 1, DX9SHSTAGE_OWN_FOG },            // 17
    { D3DBLEND_ONE, D3DBLEND_ZERO, 1, DX9SHSTAGE_OWN_FOG },            // 18
    { D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1, 0 },                         // 19
    { D3DBLEND_ONE, D3DBLEND_SRCALPHA, 1, 0 },                         // 20
    { D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, DX9SHSTAGE_OWN_FOG }, // 21
    { D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, 1, DX9SHSTAGE_OWN_FOG }, // 22
    { D3DBLEND_ZERO, D3DBLEND_ZERO, 0, DX9SHSTAGE_OWN_FOG },           // 23
};

// States and values of one block, emitted in increasing state order with
// their defaults left out.
class Dx9shstageBlock {
public:
    void Set (unsigned state, uint32_t value) { m_value[state] = value, m_set |= uint64_t(1) << state; }
    template <class Default>
    void Emit (TArray<uint32_t> * words, bool wide, Default defaultOf) const {
        uint64_t mask = 0;
        for (unsigned s = 0; s < 64; ++s) {
            if ((m_set >> s & 1) && defaultOf(s) != m_value[s])
                mask |= uint64_t(1) << s;
        }
        words->Add((uint32_t) mask);
        if (wide)
            words->Add((uint32_t) (mask >> 32));
        for (unsigned s = 0; s < 64; ++s) {
            if (mask >> s & 1)
                words->Add(m_value[s]);
        }
    }

private:
    uint64_t m_set = 0;
    uint32_t m_value[64] = {};
};

class Dx9shstageShader final : public IDx9::DxShader {
public:
    Dx9shstageShader (DxContext * context, unsigned shaderId) : DxShader(context, shaderId) {}

    void Build ();
    bool BeginPass (unsigned pass, IDx9::DxPassSetup * setup) override;
    unsigned GetPassCount () override { return m_passCount; }
    void GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                              unsigned * texCoordCount, uint32_t texGen[8]) override;
    bool IsValid () override { return m_passCount != 0; }

private:
    bool BuildPass (unsigned pass, unsigned n, const uint32_t * defs, uint32_t shaderFlags);
    bool BuildStage (unsigned stage, const uint32_t * def, bool * highRef);

    unsigned         m_passCount = 0;
    unsigned         m_stageCount[SHADER_MAX_PASSES] = {};
    unsigned         m_stateOffset[SHADER_MAX_PASSES] = {};
    TArray<uint32_t> m_words{ 64 };
};

uint32_t Dx9shstageArg (uint32_t flags, unsigned shift, bool argB) {
    if (!argB) {
        if (flags & (0x1u << shift))
            return D3DTA_TEXTURE;
        if (flags & (0x10u << shift))
            return D3DTA_DIFFUSE;
        if (flags & (0x4u << shift))
            return D3DTA_TFACTOR;
        return D3DTA_CURRENT;
    }
    if (flags & (0x400u << shift))
        return D3DTA_DIFFUSE;
    if (flags & (0x100u << shift))
        return D3DTA_TFACTOR;
    return D3DTA_CURRENT;
}

uint32_t Dx9shstageTexGen (const uint32_t * def) {
    int32_t  layer    = (int32_t) def[4];
    int32_t  texArray = (int32_t) def[5];
    int32_t  xform    = (int32_t) def[6];
    uint32_t texFlags = def[3];
    if (layer < 0)
        return TEXGEN_PLACEHOLDER;
    uint32_t word;
    if (texArray >= 0)
        word = (uint32_t) texArray;
    else if (texArray == -1)
        word = 0x2C;
    else if (texArray == -2)
        word = 0x2B;
    else if (texArray == -3)
        word = 0x2028;
    else
        ErrorAssert("No valid case for switch variable 'texArray'", __FILE__, __LINE__);
    if (texFlags & 0x1000) {
        ASSERT(texFlags & DDI_TEXFLAG_PROCEDURAL_3D);
        ASSERT(texArray < 0);
        word |= TEXGEN_4D;
    }
    if (xform >= 0)
        word |= (texFlags & DDI_TEXFLAG_PROCEDURAL_3D) ? TEXGEN_MATRIX_3D : TEXGEN_MATRIX_2D;
    else if (texArray < 0)
        word |= TEXGEN_3D;
    return word;
}

void Dx9shstageShader::Build () {
    DxContext * context = m_context;
    unsigned    maxStages = context->deviceInfo.maxTextureStages;
    for (unsigned pass = 0;; ++pass) {
        // Layers of material data may need more passes than a shader holds:
        // such a shader stays invalid, as one whose pass cannot be built.
        if (pass == SHADER_MAX_PASSES) {
            m_words.SetCount(0);
            return;
        }
        m_stageCount[pass]  = maxStages + 1 < SHADER_MAX_STAGES ? maxStages + 1 : SHADER_MAX_STAGES;
        m_stateOffset[pass] = m_words.Count();
        bool isLast = false;
        for (;;) {
            uint32_t defs[SHADER_MAX_STAGES * DX9SHSTAGE_WORDS] = {};
            unsigned shaderFlags = 0;
            if (m_stageCount[pass] < 2 ||
                !Dx9Callbacks().DdiShaderGetPass(m_shaderId, pass, m_stageCount, defs, &shaderFlags, &isLast)) {
                m_words.SetCount(m_stateOffset[pass]);
                return;
            }
            unsigned n = m_stageCount[pass];
            ASSERT(n <= SHADER_MAX_STAGES);
            if (n - 1 <= maxStages && BuildPass(pass, n, defs, shaderFlags))
                break;
            ASSERT(m_stateOffset[pass] <= m_words.Count());
            m_words.SetCount(m_stateOffset[pass]);
            m_stageCount[pass] = n - 1;
        }
        if (isLast) {
            m_passCount = pass + 1;
            break;
        }
    }
    if (Dx9Callbacks().DdiIdMarkDevice)
        Dx9Callbacks().DdiIdMarkDevice(context->deviceIndex, DDI_ID_SHADER, m_shaderId);
}

bool Dx9shstageShader::BuildStage (unsigned stage, const uint32_t * def, bool * highRef) {
    uint32_t args     = def[0];
    uint32_t colorOp  = def[1];
    uint32_t alphaOp  = def[2];
    uint32_t texFlags = def[3];
    if (colorOp >= 24 || alphaOp >= 24)
        return false;
    if ((colorOp == 23 || alphaOp == 23) && (m_context->deviceInfo.compatFlags & COMPAT_DISABLE_BUMP_ENV))
        return false;
    const Dx9shstageOp & color = s_dx9shstageOps[colorOp];
    const Dx9shstageOp & alpha = s_dx9shstageOps[alphaOp];
    if (color.op == D3DTOP_DISABLE || (alphaOp != 16 && alpha.op == D3DTOP_DISABLE))
        return false;

    Dx9shstageBlock tss;
    tss.Set(D3DTSS_COLOROP, color.op);
    for (unsigned shift = 0; shift < 2; ++shift) {
        const Dx9shstageOp & op = shift ? alpha : color;
        if (shift && alphaOp == 16) {
            tss.Set(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            break;
        }
        uint32_t a = Dx9shstageArg(args, shift, false);
        uint32_t b = Dx9shstageArg(args, shift, true);
        // Stage 0 has no previous result: the device reads the diffuse colour there,
        // and materials of the game's own (the map's frontier bands) rely on it.
        if (!stage) {
            if (a == D3DTA_CURRENT)
                a = D3DTA_DIFFUSE;
            if (b == D3DTA_CURRENT)
                b = D3DTA_DIFFUSE;
        }
        if (((args >> shift & 0x40) != 0) != op.complement)
            a |= D3DTA_COMPLEMENT;
        if (args >> shift & 0x1000)
            b |= D3DTA_COMPLEMENT;
        unsigned arg1 = shift ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1;
        unsigned arg2 = shift ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2;
        if (shift)
            tss.Set(D3DTSS_ALPHAOP, op.op);
        tss.Set(op.swap ? arg2 : arg1, a);
        tss.Set(op.swap ? arg1 : arg2, b);
        if (shift)
            *highRef = (texFlags & 0x40000) != 0;
    }

    Dx9shstageBlock sampler;
    sampler.Set(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    int  metric = 0;
    bool forced = Dx9Callbacks().DdiDeviceGetMetric &&
                  Dx9Callbacks().DdiDeviceGetMetric(m_context->deviceIndex, 12, &metric) && metric == 1;
    uint32_t caps = m_context->deviceInfo.devCaps;
    if (((texFlags & 0x2000) || forced) && (caps & DX9_CAP_ANISOTROPY_4) && colorOp != 23 && alphaOp != 23) {
        sampler.Set(D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        sampler.Set(D3DSAMP_MAXANISOTROPY, (caps & DX9_CAP_ANISOTROPY_16) ? 16 : (caps & DX9_CAP_ANISOTROPY_8) ? 8 : 4);
    }
    else {
        sampler.Set(D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
    bool pointMip = (texFlags & 0x10000) || (!m_context->trilinearFiltering && !(texFlags & 0x20000) && !forced);
    sampler.Set(D3DSAMP_MIPFILTER, pointMip ? D3DTEXF_POINT : D3DTEXF_LINEAR);
    float bias = (texFlags & 0x8000) ? -0.5f : (texFlags & 0x4000) ? 0.5f : 0.0f;
    uint32_t biasBits;
    memcpy(&biasBits, &bias, 4);
    sampler.Set(D3DSAMP_MIPMAPLODBIAS, biasBits);
    if ((int32_t) def[4] >= 0) {
        if (texFlags & 0x1000)
            tss.Set(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);
        if (texFlags & 0x80)
            sampler.Set(D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        if (texFlags & 0x100)
            sampler.Set(D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    tss.Emit(&m_words, false, [stage] (unsigned s) { return s < SHADER_TSS_COUNT ? Dx9StateDefaultStage(stage, s) : NODEF; });
    sampler.Emit(&m_words, false, [] (unsigned s) { return s < SHADER_SAMPLER_STATE_COUNT ? Dx9StateDefaultSampler(s) : NODEF; });
    return true;
}

bool Dx9shstageShader::BuildPass (unsigned pass, unsigned n, const uint32_t * defs, uint32_t shaderFlags) {
    const uint32_t * final = defs + (n - 1) * DX9SHSTAGE_WORDS;
    uint32_t         blend = final[1];
    if (final[7] != 0xFFFFFFFF || final[8] != 0xFFFFFFFF || blend >= 24)
        return false;
    m_words.Add(blend);
    unsigned flagsAt = m_words.Count();
    m_words.Add(0);
    m_words.Add(0);
    uint32_t passFlags = 0, lighting = 0;
    if (pass && (shaderFlags & 0x44000000))
        passFlags |= 0x10;
    if (shaderFlags & 0x1800020)
        passFlags |= 0x4;
    else if (shaderFlags & 0x40)
        passFlags |= 0x8;
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t * def = defs + i * DX9SHSTAGE_WORDS;
        if ((def[3] & 0x60) || (def[0] & 0x30))
            lighting = 1;
        m_words.Add(Dx9shstageTexGen(def));
        if ((int32_t) def[4] >= 0 && (def[3] & 0x80000))
            passFlags &= ~0x10u;
    }
    for (unsigned i = 0; i < n; ++i)
        m_words.Add(defs[i * DX9SHSTAGE_WORDS + 4]);
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t * def   = defs + i * DX9SHSTAGE_WORDS;
        int32_t          xform = (int32_t) def[6];
        uint32_t         word  = xform >= 0 ? (uint32_t) xform : 0xFFFFFFFF;
        if (xform >= 0)
            passFlags |= 0x800;
        if (def[3] & 0x800000) {
            word = (xform >= 0 ? (uint32_t) xform : 0) | 0x100;
            passFlags |= 0x400;
        }
        m_words.Add(word);
    }
    bool highRef = false;
    for (unsigned i = 0; i + 1 < n; ++i) {
        if (!BuildStage(i, defs + i * DX9SHSTAGE_WORDS, &highRef))
            return false;
    }
    m_words.Add(0);
    m_words.Add(0);

    Dx9shstageBlock rs;
    if (blend) {
        rs.Set(D3DRS_SRCBLEND, s_dx9shstageBlends[blend].src);
        rs.Set(D3DRS_DESTBLEND, s_dx9shstageBlends[blend].dest);
        rs.Set(D3DRS_ALPHABLENDENABLE, 1);
        if (s_dx9shstageBlends[blend].alphaTest) {
            rs.Set(D3DRS_ALPHATESTENABLE, 1);
            if (blend == 5) {
                rs.Set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
                rs.Set(D3DRS_ALPHAREF, 0);
            }
            else {
                uint32_t r = highRef ? 0xC0 : (blend == 1 || blend == 2) ? 0x80 : 1;
                bool     le = blend == 2 || blend == 8;
                rs.Set(D3DRS_ALPHAFUNC, le ? D3DCMP_LESSEQUAL : D3DCMP_GREATEREQUAL);
                rs.Set(D3DRS_ALPHAREF, le ? 0xFF - r : r);
            }
        }
    }
    if (final[3] & 0x400000)
        rs.Set(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    rs.Set(D3DRS_CULLMODE, (shaderFlags & 0x4) ? D3DCULL_CCW : (shaderFlags & 0x8) ? D3DCULL_CW : D3DCULL_NONE);
    // No pass turns stencil testing on, so these only matter to a caller that does.
    if (shaderFlags & 0x800000)
        rs.Set(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    else if (shaderFlags & 0x1000000)
        rs.Set(D3DRS_STENCILPASS, D3DSTENCILOP_DECRSAT);
    else if (shaderFlags & 0x2000000)
        rs.Set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    else
        rs.Set(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    rs.Emit(&m_words, true, [] (unsigned s) { return Dx9StateDefaultRender(s); });
    m_words[flagsAt]     = passFlags;
    m_words[flagsAt + 1] = lighting;
    return true;
}

bool Dx9shstageShader::BeginPass (unsigned pass, IDx9::DxPassSetup * setup) {
    ASSERT(pass < m_passCount);
    DxContext *      context = m_context;
    unsigned         n       = m_stageCount[pass];
    const uint32_t * w       = &m_words[m_stateOffset[pass]];
    uint32_t         blend   = w[0];
    if (context->fogEnabled) {
        uint32_t fog = s_dx9shstageBlends[blend].fog;
        if (fog == DX9SHSTAGE_OWN_FOG)
            fog = context->fogColorArgb;
        if (context->rsValue[D3DRS_FOGCOLOR] != fog) {
            context->rsValue[D3DRS_FOGCOLOR] = fog;
            DX9_CHECK(context->device->SetRenderState(D3DRS_FOGCOLOR, fog));
        }
    }
    setup->pixelConstants = nullptr;
    setup->samplerCount = setup->texCoordCount = n - 1;
    setup->passFlags = w[1];
    const uint32_t * gen    = w + 3;
    const uint32_t * layers = gen + n;
    const uint32_t * coords = layers + n;
    for (unsigned i = 0; i < n && i < 8; ++i) {
        setup->texGen[i]    = gen[i];
        setup->texCoords[i] = coords[i];
        if (i < 7)
            setup->samplerLayer[i] = (uint8_t) layers[i];
    }
    const uint32_t * block = coords + n;
    for (unsigned stage = 0; stage < n; ++stage) {
        unsigned tssCount = 1 + (unsigned) __builtin_popcount(block[0]);
        Dx9StateApplyStageBlock(context, stage, tssCount, block);
        block += tssCount;
        unsigned samplerCount = 1 + (unsigned) __builtin_popcount(block[0]);
        Dx9StateApplySamplerBlock(context, stage, samplerCount, block);
        block += samplerCount;
    }
    unsigned rsCount = 2 + (unsigned) __builtin_popcount(block[0]) + (unsigned) __builtin_popcount(block[1]);
    Dx9StateApplyRenderBlock(context, rsCount, block);
    if (context->selected.pixelShader) {
        DX9_CHECK(context->device->SetPixelShader(nullptr));
        context->selected.pixelShader = nullptr;
    }
    return true;
}

void Dx9shstageShader::GetPassVertexShader (unsigned pass, uint32_t * vertexShaderId, uint32_t * lightingFlags,
                                            unsigned * texCoordCount, uint32_t texGen[8]) {
    ASSERT(pass < m_passCount);
    unsigned         n = m_stageCount[pass];
    const uint32_t * w = &m_words[m_stateOffset[pass]];
    *vertexShaderId = 0xFFFFFFFF;
    *lightingFlags  = w[2];
    *texCoordCount  = n - 1;
    for (unsigned i = 0; i < n && i < 8; ++i)
        texGen[i] = w[3 + i];
}

} // namespace

IDx9::DxShader * Dx9ShaderCreateStage (DxContext * context, unsigned shaderId) {
    auto * shader = new Dx9shstageShader(context, shaderId);
    shader->Build();
    return shader;
}
