// The vs_1_1 generator: registers, constants, literals and the instruction
// sequences of position, lighting, haze and texture coordinates.

#include "engine/gr/dx9/dx9vs.h"

#include <cstring>
#include <initializer_list>

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

// Register handles: Direct3D register type in bits 28 to 30, number below.
constexpr uint32_t VSG_TEMP    = 0u << 28;
constexpr uint32_t VSG_INPUT   = 1u << 28;
constexpr uint32_t VSG_CONST   = 2u << 28;
constexpr uint32_t VSG_ADDR    = 3u << 28;
constexpr uint32_t VSG_RASTOUT = 4u << 28;
constexpr uint32_t VSG_COLOUT  = 5u << 28;
constexpr uint32_t VSG_TEXOUT  = 6u << 28;
constexpr uint32_t VSG_OPOS    = VSG_RASTOUT | 0;
constexpr uint32_t VSG_OFOG    = VSG_RASTOUT | 1;
constexpr uint32_t VSG_NONE    = 0xFFFFFFFF;

constexpr uint32_t VSG_FVF_POSITION_MASK = 0x400E;
constexpr uint32_t VSG_FVF_XYZB1         = 6;  // one blend value: the bone index colour

constexpr uint32_t VSG_PARAM    = 0x80000000;
constexpr uint32_t VSG_REGMASK  = 0x7FF;
constexpr uint32_t VSG_RELATIVE = 0x2000;
constexpr uint32_t VSG_NEG      = 0x01000000;

// Write masks and swizzles.
constexpr uint32_t VSG_X = 0x10000, VSG_Y = 0x20000, VSG_Z = 0x40000, VSG_W = 0x80000;
constexpr uint32_t VSG_XY = VSG_X | VSG_Y, VSG_XYZ = VSG_XY | VSG_Z, VSG_ZW = VSG_Z | VSG_W;
constexpr uint32_t VSG_XYZW = VSG_XYZ | VSG_W;
constexpr uint32_t VSG_SW_XYZW = 0xE40000, VSG_SW_X = 0, VSG_SW_Y = 0x550000, VSG_SW_Z = 0xAA0000;
constexpr uint32_t VSG_SW_W = 0xFF0000, VSG_SW_WYZX = 0x270000;

enum : uint32_t {
    VSG_MOV = 1, VSG_ADD = 2, VSG_MAD = 4, VSG_MUL = 5, VSG_RCP = 6, VSG_RSQ = 7, VSG_DP3 = 8,
    VSG_DP4 = 9, VSG_MIN = 10, VSG_MAX = 11, VSG_SLT = 12, VSG_M4X4 = 20, VSG_M4X3 = 21,
    VSG_M3X3 = 23, VSG_DCL = 31, VSG_DEF = 81,
};

enum : uint32_t {
    VSG_USAGE_POSITION = 0, VSG_USAGE_BLENDINDICES = 2, VSG_USAGE_NORMAL = 3, VSG_USAGE_TEXCOORD = 5,
    VSG_USAGE_TANGENT = 6, VSG_USAGE_BINORMAL = 7, VSG_USAGE_COLOR = 10,
};

constexpr unsigned CONST_FLOAT_OFFSET   = 512;
constexpr unsigned SHADER_MAX_VS_CONST  = 53;
constexpr unsigned VSG_LITERAL_BASE     = CONST_FLOAT_OFFSET;
constexpr unsigned VSG_PREDEFINED_COUNT = 54;

inline uint32_t Dst (uint32_t reg, uint32_t mask = VSG_XYZW) { return VSG_PARAM | reg | mask; }
inline uint32_t Src (uint32_t reg, uint32_t swizzle = VSG_SW_XYZW) { return VSG_PARAM | reg | swizzle; }
inline uint32_t Neg (uint32_t reg, uint32_t swizzle = VSG_SW_XYZW) { return Src(reg, swizzle) | VSG_NEG; }

struct VsGenTemps {
    uint32_t normal = VSG_NONE, tangent = VSG_NONE, binormal = VSG_NONE;
    uint32_t posWorld = VSG_NONE, posView = VSG_NONE, normalWorld = VSG_NONE, normalView = VSG_NONE;
    uint32_t eyeDirWorld = VSG_NONE, eyeDotNormal = VSG_NONE;
    uint32_t lightAccum = VSG_NONE, lightAccumDual = VSG_NONE, oPos = VSG_NONE;
    uint32_t normalTangent = VSG_NONE, eyeDirView = VSG_NONE, eyeDirTangent = VSG_NONE;
    uint32_t halfAngleWorld = VSG_NONE, halfAngleTangent = VSG_NONE, halfAngleView = VSG_NONE;
    uint32_t lightDirObject = VSG_NONE, lightDirTangent = VSG_NONE, lightDirWorld = VSG_NONE;
};

class DxVsGen {
public:
    DxVsGen (TArray<uint32_t> * tokens, TArray<uint32_t> * constMap, uint32_t features, uint32_t fvf,
             unsigned texGenCount, const uint32_t texGen[], unsigned boneCount)
    : m_tokens(tokens), m_constMap(constMap), m_boneCount(boneCount), m_fvf(fvf),
      m_features(features), m_texGenCount(texGenCount), m_texGen(texGen),
      m_skinned((fvf & VSG_FVF_POSITION_MASK) == VSG_FVF_XYZB1) {
        for (uint32_t & reg : m_constRegs)
            reg = VSG_NONE;
    }

    bool Generate ();

private:
    void     VsGenEmit (uint32_t token) { m_tokens->Add(token); }
    void     Op (uint32_t opcode, std::initializer_list<uint32_t> params);
    uint32_t VsGenAllocConst (uint32_t id, unsigned size);
    uint32_t VsGenLiteral (float value);
    uint32_t VsGenAllocTemp ();
    void     VsGenFreeTemp (uint32_t reg);
    bool     FinishLiterals ();

    unsigned TexSets () const { return (m_fvf >> 8) & 15; }
    bool     HasNormal () const { return (m_fvf & 0x40010) != 0; }
    uint32_t WorldRow (unsigned k);  // source token of row k of grWorld or the bone
    void     Normalise (uint32_t reg);

    void     Declarations ();
    void     Position ();
    void     Lighting ();
    void     DirLights ();
    void     PointLights ();
    void     Haze ();
    void     TexCoords ();

    uint32_t PosWorld ();
    uint32_t PosView ();
    uint32_t NormalWorld ();
    uint32_t NormalView ();
    uint32_t EyeDirWorld ();
    uint32_t WorldToObject (uint32_t src, bool negate, uint32_t d = VSG_NONE);
    uint32_t NormalTangent ();
    uint32_t EyeDirView ();
    uint32_t EyeDirTangent ();
    uint32_t HalfAngleWorld ();
    uint32_t HalfAngleTangent ();
    uint32_t HalfAngleView ();
    uint32_t LightDirObject ();
    uint32_t LightDirTangent ();
    uint32_t LightDirWorld ();
    uint32_t SourceVector (unsigned coordIndex, unsigned space, bool * threeComponent);
    uint32_t SpaceNormal (unsigned space);

    TArray<uint32_t> * m_tokens;
    TArray<uint32_t> * m_constMap;
    TArray<float>      m_literals{64};
    uint32_t           m_constRegs[VSG_PREDEFINED_COUNT];
    unsigned           m_constRegIndex = 0;
    unsigned           m_boneCount;
    uint32_t           m_tempRegisters = 0;
    uint32_t           m_fvf;
    uint32_t           m_features;
    unsigned           m_texGenCount;
    const uint32_t *   m_texGen;
    bool               m_skinned;
    VsGenTemps         m_temp;
};

void DxVsGen::Op (uint32_t opcode, std::initializer_list<uint32_t> params) {
    VsGenEmit(opcode);
    for (uint32_t param : params)
        VsGenEmit(param);
}

uint32_t DxVsGen::VsGenAllocConst (uint32_t id, unsigned size) {
    ASSERT(id < VSG_PREDEFINED_COUNT);
    if (m_constRegs[id] != VSG_NONE)
        return m_constRegs[id];
    unsigned regIndex = m_constRegIndex;
    if (id == grBones) {
        // The device uploads the palette at c53 whatever else the program uses.
        regIndex = SHADER_MAX_VS_CONST;
    }
    else {
        m_constRegIndex += size;
        ASSERT(m_constRegIndex <= CONST_FLOAT_OFFSET);
        ASSERT(regIndex + size <= SHADER_MAX_VS_CONST);
    }
    m_constMap->Add(id);
    m_constMap->Add(regIndex | size << 16);
    return m_constRegs[id] = VSG_CONST | regIndex;
}

uint32_t DxVsGen::VsGenLiteral (float value) {
    unsigned index = 0;
    while (index < m_literals.Count() && m_literals[index] != value)
        ++index;
    if (index == m_literals.Count())
        m_literals.Add(value);
    return VSG_CONST | (VSG_LITERAL_BASE + index);
}

uint32_t DxVsGen::VsGenAllocTemp () {
    ASSERT(m_tempRegisters != (unsigned)-1);
    unsigned reg = 0;
    while (m_tempRegisters & (1u << reg))
        ++reg;
    m_tempRegisters |= 1u << reg;
    return VSG_TEMP | reg;
}

void DxVsGen::VsGenFreeTemp (uint32_t reg) {
    uint32_t bit = 1u << (reg & VSG_REGMASK);
    ASSERT(bit & m_tempRegisters);
    m_tempRegisters &= ~bit;
}

bool DxVsGen::FinishLiterals () {
    while (m_literals.Count() % 4)
        m_literals.Add(0.0f);
    unsigned registers = m_literals.Count() / 4;
    unsigned base      = m_constRegIndex;
    m_constRegIndex += registers;
    ASSERT(m_constRegIndex <= CONST_FLOAT_OFFSET);
    // A def at c53 or above would shadow the bone rows the device uploads.
    if (m_skinned && registers && m_constRegIndex > SHADER_MAX_VS_CONST)
        return false;

    static const uint32_t s_replicate[4] = { VSG_SW_X, VSG_SW_Y, VSG_SW_Z, VSG_SW_W };
    uint32_t * tokens = m_tokens->Ptr();
    for (unsigned i = 0, count = m_tokens->Count(); i < count; ++i) {
        uint32_t token = tokens[i];
        if (!(token & VSG_PARAM) || (token & 0x70000000) != VSG_CONST || (token & VSG_REGMASK) < VSG_LITERAL_BASE)
            continue;
        unsigned n = (token & VSG_REGMASK) - VSG_LITERAL_BASE;
        tokens[i]  = 0xA0000000 | (base + n / 4) | s_replicate[n % 4];
    }

    if (!registers)
        return true;
    const unsigned defTokens = 6;
    unsigned count = m_tokens->Count();
    m_tokens->SetCount(count + registers * defTokens);
    tokens = m_tokens->Ptr();
    memmove(tokens + 1 + registers * defTokens, tokens + 1, (count - 1) * sizeof(uint32_t));
    for (unsigned r = 0; r < registers; ++r) {
        uint32_t * def = tokens + 1 + r * defTokens;
        def[0] = VSG_DEF;
        def[1] = 0xA00F0000 | (base + r);
        memcpy(def + 2, &m_literals[r * 4], 4 * sizeof(float));
    }
    return true;
}

uint32_t DxVsGen::WorldRow (unsigned k) {
    if (m_skinned)
        return Src(VsGenAllocConst(grBones, 3 * m_boneCount) + k) | VSG_RELATIVE;
    return Src(VsGenAllocConst(grWorld, 3) + k);
}

void DxVsGen::Normalise (uint32_t reg) {
    Op(VSG_DP3, { Dst(reg, VSG_W), Src(reg), Src(reg) });
    Op(VSG_RSQ, { Dst(reg, VSG_W), Src(reg, VSG_SW_W) });
    Op(VSG_MUL, { Dst(reg, VSG_XYZ), Src(reg), Src(reg, VSG_SW_W) });
}

bool DxVsGen::Generate () {
    m_tokens->SetCount(0, 512);
    VsGenEmit(0xFFFE0101);
    Declarations();

    if (m_skinned) {
        // 768 = 3 registers per bone times 255: the blend colour arrives in [0, 1].
        uint32_t scale = VsGenLiteral(768.0f);
        uint32_t t     = VsGenAllocTemp();
        Op(VSG_MUL, { Dst(t, VSG_X), Src(VSG_INPUT | 1, VSG_SW_Z), Src(scale) });
        Op(VSG_MOV, { Dst(VSG_ADDR | 0, VSG_X), Src(t, VSG_SW_X) });
        VsGenFreeTemp(t);
    }

    if (m_fvf & VS_FVF_PACKED_FRAME) {
        m_temp.tangent  = VsGenAllocTemp();
        m_temp.binormal = VsGenAllocTemp();
        m_temp.normal   = VsGenAllocTemp();
        uint32_t two = VsGenLiteral(2.0f), minusOne = VsGenLiteral(-1.0f);
        Op(VSG_MAD, { Dst(m_temp.tangent, VSG_XYZ), Src(VSG_INPUT | 3), Src(two), Src(minusOne) });
        Op(VSG_MAD, { Dst(m_temp.binormal, VSG_XYZ), Src(VSG_INPUT | 4), Src(two), Src(minusOne) });
        Op(VSG_MAD, { Dst(m_temp.normal, VSG_XYZ), Src(VSG_INPUT | 2), Src(two), Src(minusOne) });
    }
    else {
        m_temp.tangent  = VSG_INPUT | 3;
        m_temp.binormal = VSG_INPUT | 4;
        m_temp.normal   = VSG_INPUT | 2;
    }

    Position();
    Lighting();
    if (m_texGenCount)
        TexCoords();
    Haze();
    VsGenEmit(0x0000FFFF);
    return FinishLiterals();
}

void DxVsGen::Declarations () {
    auto dcl = [this](uint32_t usage, unsigned index, unsigned reg) {
        Op(VSG_DCL, { VSG_PARAM | usage | index << 16, Dst(VSG_INPUT | reg) });
    };
    dcl(VSG_USAGE_POSITION, 0, 0);
    if (m_skinned)
        dcl(VSG_USAGE_BLENDINDICES, 0, 1);
    if (m_fvf & 0x40010)
        dcl(VSG_USAGE_NORMAL, 0, 2);
    if (m_fvf & 0x50000)
        dcl(VSG_USAGE_TANGENT, 0, 3);
    if (m_fvf & 0x60000)
        dcl(VSG_USAGE_BINORMAL, 0, 4);
    if (m_fvf & 0x40)
        dcl(VSG_USAGE_COLOR, 0, 5);
    for (unsigned i = 0; i < TexSets(); ++i)
        dcl(VSG_USAGE_TEXCOORD, i, 7 + i);
}

// ---------------------------------------------------------------------------
// Shared transforms
// ---------------------------------------------------------------------------

uint32_t DxVsGen::PosWorld () {
    if (m_temp.posWorld != VSG_NONE)
        return m_temp.posWorld;
    uint32_t r = m_temp.posWorld = VsGenAllocTemp();
    Op(VSG_M4X3, { Dst(r, VSG_XYZ), Src(VSG_INPUT | 0), WorldRow(0) });
    Op(VSG_MOV, { Dst(r, VSG_W), Src(VsGenLiteral(1.0f)) });
    return r;
}

uint32_t DxVsGen::PosView () {
    if (m_temp.posView != VSG_NONE)
        return m_temp.posView;
    if (m_skinned) {
        uint32_t world = PosWorld();
        uint32_t r = m_temp.posView = VsGenAllocTemp();
        Op(VSG_M4X3, { Dst(r, VSG_XYZ), Src(world), Src(VsGenAllocConst(grView, 3)) });
    }
    else {
        uint32_t r = m_temp.posView = VsGenAllocTemp();
        Op(VSG_M4X3, { Dst(r, VSG_XYZ), Src(VSG_INPUT | 0), Src(VsGenAllocConst(grWorldView, 3)) });
    }
    Op(VSG_MOV, { Dst(m_temp.posView, VSG_W), Src(VsGenLiteral(1.0f)) });
    return m_temp.posView;
}

uint32_t DxVsGen::NormalWorld () {
    if (m_temp.normalWorld != VSG_NONE)
        return m_temp.normalWorld;
    uint32_t r = m_temp.normalWorld = VsGenAllocTemp();
    Op(VSG_M3X3, { Dst(r, VSG_XYZ), Src(m_temp.normal), WorldRow(0) });
    Normalise(r);
    return r;
}

uint32_t DxVsGen::NormalView () {
    if (m_temp.normalView != VSG_NONE)
        return m_temp.normalView;
    if (m_skinned) {
        uint32_t world = NormalWorld();
        uint32_t r = m_temp.normalView = VsGenAllocTemp();
        Op(VSG_M3X3, { Dst(r, VSG_XYZ), Src(world), Src(VsGenAllocConst(grView, 3)) });
    }
    else {
        uint32_t r = m_temp.normalView = VsGenAllocTemp();
        Op(VSG_M3X3, { Dst(r, VSG_XYZ), Src(m_temp.normal), Src(VsGenAllocConst(grWorldView, 3)) });
    }
    Normalise(m_temp.normalView);
    return m_temp.normalView;
}

uint32_t DxVsGen::EyeDirWorld () {
    if (m_temp.eyeDirWorld != VSG_NONE)
        return m_temp.eyeDirWorld;
    uint32_t world = PosWorld();
    uint32_t r = m_temp.eyeDirWorld = VsGenAllocTemp();
    Op(VSG_ADD, { Dst(r, VSG_XYZ), Src(VsGenAllocConst(grCameraPosition, 1)), Neg(world) });
    Normalise(r);
    return r;
}

// Multiplies by the transpose of the world rotation, into d or a new temporary.
uint32_t DxVsGen::WorldToObject (uint32_t src, bool negate, uint32_t d) {
    if (d == VSG_NONE)
        d = VsGenAllocTemp();
    uint32_t neg = negate ? VSG_NEG : 0;
    Op(VSG_MUL, { Dst(d), Src(src, VSG_SW_X) | neg, WorldRow(0) });
    Op(VSG_MAD, { Dst(d), Src(src, VSG_SW_Y) | neg, WorldRow(1), Src(d) });
    Op(VSG_MAD, { Dst(d), Src(src, VSG_SW_Z) | neg, WorldRow(2), Src(d) });
    return d;
}

// ---------------------------------------------------------------------------
// Position, lighting and haze
// ---------------------------------------------------------------------------

void DxVsGen::Position () {
    bool depth = false;
    for (unsigned i = 0; i < m_texGenCount; ++i)
        depth |= m_texGen[i] == 13;
    uint32_t dest = VSG_OPOS;
    if (m_skinned) {
        uint32_t world = PosWorld();
        if (depth)
            dest = m_temp.oPos = VsGenAllocTemp();
        Op(VSG_M4X4, { Dst(dest), Src(world), Src(VsGenAllocConst(grViewProj, 4)) });
    }
    else {
        if (depth)
            dest = m_temp.oPos = VsGenAllocTemp();
        Op(VSG_M4X4, { Dst(dest), Src(VSG_INPUT | 0), Src(VsGenAllocConst(grWorldViewProj, 4)) });
    }
    if (depth)
        Op(VSG_MOV, { Dst(VSG_OPOS), Src(m_temp.oPos) });
}

void DxVsGen::Lighting () {
    bool diffuse = (m_features & VS_FEATURE_DIFFUSE) != 0;
    bool dual    = (m_features & VS_FEATURE_DUAL_LIGHTING) != 0;
    bool half    = (m_features & VS_FEATURE_HALF_INTENSITY) != 0;
    if (!diffuse && !dual)
        return;

    if (m_features & VS_FEATURE_FACING_LIGHTING) {
        uint32_t normal = NormalWorld();
        uint32_t eye    = EyeDirWorld();
        uint32_t f = m_temp.eyeDotNormal = VsGenAllocTemp();
        Op(VSG_DP3, { Dst(f, VSG_X), Src(eye), Src(normal) });
    }

    if (m_fvf & 0x40) {
        if (diffuse)
            Op(VSG_MOV, { Dst(VSG_COLOUT | 0), Src(VSG_INPUT | 5) });
        if (dual)
            Op(VSG_MOV, { Dst(VSG_COLOUT | 1), Src(VSG_INPUT | 5) });
        return;
    }
    if (!HasNormal()) {
        if (diffuse)
            Op(VSG_MOV, { Dst(VSG_COLOUT | 0), Src(VsGenLiteral(1.0f)) });
        if (dual)
            Op(VSG_MOV, { Dst(VSG_COLOUT | 1), Src(VsGenLiteral(1.0f)) });
        return;
    }

    uint32_t ambient = VsGenAllocConst(grLightAmbient, 1);
    uint32_t zero    = VsGenLiteral(0.0f);
    if (diffuse)
        m_temp.lightAccum = VsGenAllocTemp();
    if (dual) {
        m_temp.lightAccumDual = VsGenAllocTemp();
        if (diffuse)
            Op(VSG_MOV, { Dst(m_temp.lightAccum), Src(zero) });
    }
    Op(VSG_MOV, { Dst(dual ? m_temp.lightAccumDual : m_temp.lightAccum), Src(ambient) });

    unsigned dirCount = m_features & VS_FEATURE_DIR_LIGHT_MASK;
    unsigned ptCount  = (m_features & VS_FEATURE_PT_LIGHT_MASK) >> VS_FEATURE_PT_LIGHT_SHIFT;
    if (dirCount)
        DirLights();
    if (ptCount)
        PointLights();

    if (!dual) {
        ASSERT(m_temp.lightAccum != (unsigned)-1);
        uint32_t one = VsGenLiteral(1.0f);
        if (half)
            Op(VSG_MUL, { Dst(VSG_COLOUT | 0, VSG_XYZ), Src(m_temp.lightAccum), Src(VsGenLiteral(0.5f)) });
        else
            Op(VSG_MOV, { Dst(VSG_COLOUT | 0, VSG_XYZ), Src(m_temp.lightAccum) });
        Op(VSG_MOV, { Dst(VSG_COLOUT | 0, VSG_W), Src(one) });
    }
    else {
        uint32_t halfLit = half ? VsGenLiteral(0.5f) : VSG_NONE;
        if (diffuse)
            ASSERT(m_temp.lightAccum != (unsigned)-1);
        ASSERT(m_temp.lightAccumDual != (unsigned)-1);
        if (diffuse && dirCount + ptCount == 1) {
            if (half)
                Op(VSG_MUL, { Dst(VSG_COLOUT | 0), Src(m_temp.lightAccum), Src(halfLit) });
            else
                Op(VSG_MOV, { Dst(VSG_COLOUT | 0), Src(m_temp.lightAccum) });
        }
        else if (diffuse) {
            // The negative part of the second accumulator darkens the first output.
            uint32_t u = VsGenAllocTemp();
            Op(VSG_MIN, { Dst(u), Src(m_temp.lightAccumDual), Src(VsGenLiteral(0.0f)) });
            if (half) {
                Op(VSG_ADD, { Dst(u), Src(m_temp.lightAccum), Src(u) });
                Op(VSG_MUL, { Dst(VSG_COLOUT | 0), Src(u), Src(halfLit) });
            }
            else
                Op(VSG_ADD, { Dst(VSG_COLOUT | 0), Src(m_temp.lightAccum), Src(u) });
            VsGenFreeTemp(u);
        }
        if (half)
            Op(VSG_MUL, { Dst(VSG_COLOUT | 1, VSG_XYZ), Src(m_temp.lightAccumDual), Src(halfLit) });
        else
            Op(VSG_MOV, { Dst(VSG_COLOUT | 1, VSG_XYZ), Src(m_temp.lightAccumDual) });
        Op(VSG_MOV, { Dst(VSG_COLOUT | 1, VSG_W), Src(VsGenLiteral(1.0f)) });
    }

    if (m_temp.lightAccum != VSG_NONE)
        VsGenFreeTemp(m_temp.lightAccum);
    if (m_temp.lightAccumDual != VSG_NONE)
        VsGenFreeTemp(m_temp.lightAccumDual);
    m_temp.lightAccum = m_temp.lightAccumDual = VSG_NONE;
}

void DxVsGen::DirLights () {
    bool diffuse = (m_features & VS_FEATURE_DIFFUSE) != 0;
    bool dual    = (m_features & VS_FEATURE_DUAL_LIGHTING) != 0;
    bool wrap    = (m_features & VS_FEATURE_WRAP_LIGHTING) != 0;
    bool facing  = (m_features & VS_FEATURE_FACING_LIGHTING) != 0;
    if (diffuse)
        ASSERT(m_temp.lightAccum != (unsigned)-1);
    if (dual)
        ASSERT(m_temp.lightAccumDual != (unsigned)-1);
    uint32_t normal = NormalWorld();
    uint32_t t      = VsGenAllocTemp();
    uint32_t zero   = VsGenLiteral(0.0f);
    unsigned count  = m_features & VS_FEATURE_DIR_LIGHT_MASK;
    for (unsigned n = diffuse ? 0 : 1; n < count; ++n) {
        uint32_t dir    = VsGenAllocConst(grLightDirDir0 + n, 1);
        uint32_t colour = VsGenAllocConst(grLightDirDiffuse0 + n, 1);
        Op(VSG_DP3, { Dst(t, VSG_X), Src(normal), Neg(dir) });
        if (wrap) {
            uint32_t half = VsGenLiteral(0.5f);
            Op(VSG_MAD, { Dst(t, VSG_X), Src(t, VSG_SW_X), Src(half), Src(half) });
            Op(VSG_MUL, { Dst(t, VSG_X), Src(t, VSG_SW_X), Src(t, VSG_SW_X) });
        }
        if (facing)
            Op(VSG_MUL, { Dst(t, VSG_X), Src(t, VSG_SW_X), Src(m_temp.eyeDotNormal, VSG_SW_X) });
        else
            Op(VSG_MAX, { Dst(t, VSG_X), Src(t, VSG_SW_X), Src(zero) });
        uint32_t accum = dual && n ? m_temp.lightAccumDual : m_temp.lightAccum;
        Op(VSG_MAD, { Dst(accum), Src(t, VSG_SW_X), Src(colour), Src(accum) });
    }
    VsGenFreeTemp(t);
}

void DxVsGen::PointLights () {
    bool     facing = (m_features & VS_FEATURE_FACING_LIGHTING) != 0;
    uint32_t accum  = (m_features & VS_FEATURE_DUAL_LIGHTING) ? m_temp.lightAccumDual : m_temp.lightAccum;
    uint32_t outReg = accum;
    ASSERT(outReg != (unsigned)-1);
    uint32_t world  = PosWorld();
    uint32_t normal = NormalWorld();
    uint32_t s = VsGenAllocTemp(), d = VsGenAllocTemp(), l = VsGenAllocTemp();
    uint32_t zero  = VsGenLiteral(0.0f);
    unsigned count = (m_features & VS_FEATURE_PT_LIGHT_MASK) >> VS_FEATURE_PT_LIGHT_SHIFT;
    for (unsigned n = 0; n < count; ++n) {
        uint32_t pos    = VsGenAllocConst(grLightPtPos0 + n, 1);
        uint32_t colour = VsGenAllocConst(grLightPtDiffuse0 + n, 1);
        Op(VSG_ADD, { Dst(l), Src(pos), Neg(world) });
        Op(VSG_DP3, { Dst(l, VSG_W), Src(l), Src(l) });
        Op(VSG_RSQ, { Dst(l, VSG_W), Src(l, VSG_SW_W) });
        Op(VSG_MUL, { Dst(l, VSG_XYZ), Src(l), Src(l, VSG_SW_W) });
        Op(VSG_DP3, { Dst(d), Src(normal), Src(l) });
        if (facing)
            Op(VSG_MUL, { Dst(d), Src(d), Src(m_temp.eyeDotNormal, VSG_SW_X) });
        else
            Op(VSG_MAX, { Dst(d), Src(d), Src(zero) });
        Op(VSG_MUL, { Dst(d), Src(d), Src(l, VSG_SW_W) });
        Op(VSG_RCP, { Dst(l, VSG_W), Src(l, VSG_SW_W) });
        Op(VSG_MUL, { Dst(d), Src(d), Src(pos, VSG_SW_W) });
        Op(VSG_SLT, { Dst(s, VSG_X), Src(l, VSG_SW_W), Src(colour, VSG_SW_W) });
        Op(VSG_MUL, { Dst(d), Src(d), Src(s, VSG_SW_X) });
        Op(VSG_MAD, { Dst(accum), Src(d), Src(colour), Src(accum) });
    }
    VsGenFreeTemp(s);
    VsGenFreeTemp(d);
    VsGenFreeTemp(l);
}

void DxVsGen::Haze () {
    uint32_t hazeMode = (m_features & VS_FEATURE_HAZE_MASK) >> VS_FEATURE_HAZE_SHIFT;
    if (hazeMode == VS_HAZE_NONE)
        return;
    if (hazeMode != VS_HAZE_DISTANCE && hazeMode != VS_HAZE_HEIGHT)
        ASSERT_SWITCH(hazeMode);

    uint32_t world = VSG_NONE, params, height = VSG_NONE, one = VSG_NONE, f = VSG_NONE;
    if (hazeMode == VS_HAZE_HEIGHT) {
        world  = PosWorld();
        params = VsGenAllocConst(grHazeParams, 1);
        height = VsGenAllocConst(grHazeHeight, 1);
        one    = VsGenLiteral(1.0f);
        f      = VsGenAllocTemp();
    }
    else
        params = VsGenAllocConst(grHazeParams, 1);

    // View depth: posView when built, else a temporary holding z only.
    uint32_t z = m_temp.posView;
    if (z == VSG_NONE) {
        z = VsGenAllocTemp();
        if (m_temp.posWorld != VSG_NONE)
            Op(VSG_DP4, { Dst(z, VSG_Z), Src(m_temp.posWorld), Src(VsGenAllocConst(grView, 3) + 2) });
        else
            Op(VSG_DP4, { Dst(z, VSG_Z), Src(VSG_INPUT | 0), Src(VsGenAllocConst(grWorldView, 3) + 2) });
    }

    if (hazeMode == VS_HAZE_DISTANCE)
        Op(VSG_MAD, { Dst(VSG_OFOG), Neg(z, VSG_SW_Z), Src(params, VSG_SW_Z), Src(params, VSG_SW_W) });
    else {
        Op(VSG_MAD, { Dst(f, VSG_X), Neg(z, VSG_SW_Z), Src(params, VSG_SW_Z), Src(params, VSG_SW_W) });
        Op(VSG_MAD, { Dst(f, VSG_Y), Neg(world, VSG_SW_Z), Src(height, VSG_SW_Z), Src(height, VSG_SW_W) });
        Op(VSG_MOV, { Dst(f, VSG_W), Src(one) });
        Op(VSG_MAD, { Dst(f, VSG_Z), Neg(z, VSG_SW_Z), Src(height, VSG_SW_Y), Src(f, VSG_SW_W) });
        Op(VSG_MIN, { Dst(f, VSG_X), Src(f, VSG_SW_X), Src(f, VSG_SW_Y) });
        Op(VSG_MAX, { Dst(VSG_OFOG), Src(f, VSG_SW_X), Src(f, VSG_SW_Z) });
        VsGenFreeTemp(f);
    }
    if (z != m_temp.posView)
        VsGenFreeTemp(z);
}

// ---------------------------------------------------------------------------
// Texture coordinates
// ---------------------------------------------------------------------------

uint32_t DxVsGen::NormalTangent () {
    if (m_temp.normalTangent != VSG_NONE)
        return m_temp.normalTangent;
    uint32_t zero = VsGenLiteral(0.0f), one = VsGenLiteral(1.0f);
    uint32_t r = m_temp.normalTangent = VsGenAllocTemp();
    Op(VSG_MOV, { Dst(r, VSG_XY), Src(zero) });
    Op(VSG_MOV, { Dst(r, VSG_ZW), Src(one) });
    return r;
}

uint32_t DxVsGen::EyeDirView () {
    if (m_temp.eyeDirView != VSG_NONE)
        return m_temp.eyeDirView;
    uint32_t view = PosView();
    uint32_t r = m_temp.eyeDirView = VsGenAllocTemp();
    Op(VSG_DP3, { Dst(r, VSG_W), Src(view), Src(view) });
    Op(VSG_RSQ, { Dst(r, VSG_W), Src(r, VSG_SW_W) });
    Op(VSG_MUL, { Dst(r, VSG_XYZ), Neg(view), Src(r, VSG_SW_W) });
    return r;
}

uint32_t DxVsGen::EyeDirTangent () {
    if (m_temp.eyeDirTangent != VSG_NONE)
        return m_temp.eyeDirTangent;
    uint32_t eye = EyeDirWorld();
    uint32_t t   = WorldToObject(eye, false);
    uint32_t r = m_temp.eyeDirTangent = VsGenAllocTemp();
    Op(VSG_DP3, { Dst(r, VSG_X), Src(m_temp.tangent), Neg(t) });
    Op(VSG_DP3, { Dst(r, VSG_Y), Src(m_temp.binormal), Neg(t) });
    Op(VSG_DP3, { Dst(r, VSG_Z), Src(m_temp.normal), Neg(t) });
    Normalise(r);
    VsGenFreeTemp(t);
    return r;
}

uint32_t DxVsGen::HalfAngleWorld () {
    if (m_temp.halfAngleWorld != VSG_NONE)
        return m_temp.halfAngleWorld;
    uint32_t eye = EyeDirWorld();
    uint32_t dir = VsGenAllocConst(grLightDirDir0, 1);
    uint32_t r = m_temp.halfAngleWorld = VsGenAllocTemp();
    Op(VSG_ADD, { Dst(r, VSG_XYZ), Src(eye), Neg(dir) });
    Normalise(r);
    return r;
}

uint32_t DxVsGen::HalfAngleTangent () {
    if (m_temp.halfAngleTangent != VSG_NONE)
        return m_temp.halfAngleTangent;
    HalfAngleWorld();
    ASSERT(m_temp.halfAngleWorld != (unsigned)-1);
    uint32_t t = WorldToObject(m_temp.halfAngleWorld, false);
    uint32_t r = m_temp.halfAngleTangent = VsGenAllocTemp();
    Op(VSG_DP3, { Dst(r, VSG_X), Src(m_temp.tangent), Src(t) });
    Op(VSG_DP3, { Dst(r, VSG_Y), Src(m_temp.binormal), Src(t) });
    Op(VSG_DP3, { Dst(r, VSG_Z), Src(m_temp.normal), Src(t) });
    Normalise(r);
    VsGenFreeTemp(t);
    return r;
}

uint32_t DxVsGen::HalfAngleView () {
    if (m_temp.halfAngleView != VSG_NONE)
        return m_temp.halfAngleView;
    HalfAngleWorld();
    ASSERT(m_temp.eyeDirWorld != (unsigned)-1);
    uint32_t half = m_temp.halfAngleWorld;
    uint32_t view = VsGenAllocConst(grView, 3);
    uint32_t r = m_temp.halfAngleView = VsGenAllocTemp();
    Op(VSG_DP3, { Dst(r, VSG_X), Src(half), Src(view) });
    Op(VSG_DP3, { Dst(r, VSG_Y), Src(half), Src(view + 1) });
    Op(VSG_DP3, { Dst(r, VSG_Z), Src(half), Src(view + 2) });
    return r;
}

uint32_t DxVsGen::LightDirObject () {
    if (m_temp.lightDirObject != VSG_NONE)
        return m_temp.lightDirObject;
    uint32_t dir = VsGenAllocConst(grLightDirDir0, 1);
    uint32_t r = m_temp.lightDirObject = VsGenAllocTemp();
    uint32_t t = VsGenAllocTemp();
    Op(VSG_MOV, { Dst(t), Src(dir) });
    WorldToObject(t, true, r);
    VsGenFreeTemp(t);
    return r;
}

uint32_t DxVsGen::LightDirTangent () {
    if (m_temp.lightDirTangent != VSG_NONE)
        return m_temp.lightDirTangent;
    uint32_t dir = VsGenAllocConst(grLightDirDir0, 1);
    uint32_t r = m_temp.lightDirTangent = VsGenAllocTemp();
    Op(VSG_MOV, { Dst(r), Src(dir) });
    uint32_t t = WorldToObject(r, true);
    Op(VSG_DP3, { Dst(r, VSG_X), Src(m_temp.tangent), Src(t) });
    Op(VSG_DP3, { Dst(r, VSG_Y), Src(m_temp.binormal), Src(t) });
    Op(VSG_DP3, { Dst(r, VSG_Z), Src(m_temp.normal), Src(t) });
    Normalise(r);
    VsGenFreeTemp(t);
    return r;
}

uint32_t DxVsGen::LightDirWorld () {
    if (m_temp.lightDirWorld != VSG_NONE)
        return m_temp.lightDirWorld;
    uint32_t dir = VsGenAllocConst(grLightDirDir0, 1);
    uint32_t r = m_temp.lightDirWorld = VsGenAllocTemp();
    Op(VSG_MOV, { Dst(r), Src(dir) });
    Op(VSG_MOV, { Dst(r), Neg(r) });
    return r;
}

uint32_t DxVsGen::SpaceNormal (unsigned space) {
    switch (space) {
        case 0: return m_temp.normal;
        case 1: return NormalTangent();
        case 2: return NormalView();
        default: return NormalWorld();
    }
}

// The source of coordIndex 8 to 12 in a space, or VSG_NONE when the pair is
// not handled.
uint32_t DxVsGen::SourceVector (unsigned coordIndex, unsigned space, bool * threeComponent) {
    if (space > 3)
        return VSG_NONE;
    switch (coordIndex) {
        case 8:
            if (space == 1)
                *threeComponent = true;
            return space == 0 ? VSG_NONE : space == 1 ? EyeDirTangent() : space == 2 ? EyeDirView() : EyeDirWorld();
        case 9:
            if (space == 0)
                return VSG_NONE;
            *threeComponent = true;
            return space == 1 ? HalfAngleTangent() : space == 2 ? HalfAngleView() : HalfAngleWorld();
        case 10:
            if (space == 2)
                return VSG_NONE;
            *threeComponent = true;
            return space == 0 ? LightDirObject() : space == 1 ? LightDirTangent() : LightDirWorld();
        case 11:
            return SpaceNormal(space);
        default:
            return space < 2 ? VSG_INPUT | 0 : space == 2 ? PosView() : PosWorld();
    }
}

void DxVsGen::TexCoords () {
    unsigned n = 0, k = 0;
    for (unsigned i = 0; i < m_texGenCount; ++i) {
        uint32_t word = m_texGen[i];
        if (word == TEXGEN_PLACEHOLDER) {
            Op(VSG_MOV, { Dst(VSG_TEXOUT | n++, VSG_XY), Src(VsGenLiteral(0.0f)) });
            continue;
        }
        unsigned coordIndex = word & TEXGEN_COORD_MASK;
        unsigned space      = (word >> TEXGEN_SPACE_SHIFT) & 15;
        bool     three      = (word & TEXGEN_3D) != 0;
        uint32_t s          = VSG_NONE;
        uint32_t wordTemp   = VSG_NONE;  // the temporary of this word that s may be
        if (coordIndex < 8) {
            if (coordIndex >= TexSets()) {
                if (word & TEXGEN_COLOR)
                    Op(VSG_MOV, { Dst(VSG_COLOUT | k++), Src(VsGenLiteral(0.0f)) });
                else
                    Op(VSG_MOV, { Dst(VSG_TEXOUT | n++, VSG_XY), Src(VsGenLiteral(0.0f)) });
                continue;
            }
            s = VSG_INPUT | (7 + coordIndex);
        }
        else if (coordIndex == 13) {
            // Only the bare word keeps the clip-space position.
            ASSERT(m_temp.oPos != (unsigned)-1);
            s = wordTemp = VsGenAllocTemp();
            Op(VSG_RCP, { Dst(s, VSG_Y), Src(m_temp.oPos, VSG_SW_W) });
            Op(VSG_MUL, { Dst(s, VSG_X), Src(m_temp.oPos, VSG_SW_Z), Src(s, VSG_SW_Y) });
        }
        else if (coordIndex < 13) {
            s = SourceVector(coordIndex, space, &three);
            if (s == VSG_NONE) {
                LogPrintf(2, "Unhandled vector / space combination %u, %u.", coordIndex, space);
                s = VsGenLiteral(0.0f);
            }
        }
        else
            ASSERT_SWITCH(coordIndex);

        auto replace = [&](uint32_t result) {
            if (wordTemp != VSG_NONE)
                VsGenFreeTemp(wordTemp);
            s = wordTemp = result;
        };
        if (word & TEXGEN_REFLECT) {
            uint32_t r = VsGenAllocTemp();
            uint32_t normal = SpaceNormal(space);
            Op(VSG_DP3, { Dst(r), Neg(s), Src(normal) });
            Op(VSG_ADD, { Dst(r), Src(r), Src(r) });
            Op(VSG_MAD, { Dst(r, VSG_XYZ), Neg(r), Src(normal), Neg(s) });
            replace(r);
        }
        if (word & TEXGEN_SPHERE) {
            uint32_t half = VsGenLiteral(0.5f);
            uint32_t r = VsGenAllocTemp();
            Op(VSG_MAD, { Dst(r, VSG_X), Src(s, VSG_SW_X), Src(half), Src(half) });
            Op(VSG_MAD, { Dst(r, VSG_Y), Neg(s, VSG_SW_Y), Src(half), Src(half) });
            replace(r);
            three = false;
        }
        if (word & (TEXGEN_MATRIX_2D | TEXGEN_MATRIX_3D)) {
            uint32_t matrix = VsGenAllocConst(grTexTrans0 + i, 3);
            uint32_t one = VsGenLiteral(1.0f);
            uint32_t a = VsGenAllocTemp(), r = VsGenAllocTemp();
            if (word & TEXGEN_MATRIX_2D) {
                Op(VSG_MOV, { Dst(a, VSG_XY), Src(s) });
                Op(VSG_MOV, { Dst(a, VSG_ZW), Src(one) });
                three = false;
            }
            else {
                Op(VSG_MOV, { Dst(a, VSG_XYZ), Src(s) });
                Op(VSG_MOV, { Dst(a, VSG_W), Src(one) });
            }
            Op(VSG_DP4, { Dst(r, VSG_X), Src(a), Src(matrix) });
            Op(VSG_DP4, { Dst(r, VSG_Y), Src(a), Src(matrix + 1) });
            if (three || (word & TEXGEN_4D))
                Op(VSG_DP4, { Dst(r, VSG_ZW), Src(a), Src(matrix + 2) });
            VsGenFreeTemp(a);
            replace(r);
        }

        if (word & TEXGEN_COLOR) {
            uint32_t half = VsGenLiteral(0.5f);
            uint32_t swizzle = (word & TEXGEN_COLOR_WZYX) ? VSG_SW_WYZX : VSG_SW_XYZW;
            Op(VSG_MAD, { Dst(VSG_COLOUT | k++), Src(s, swizzle), Src(half), Src(half) });
        }
        else {
            uint32_t mask = (word & TEXGEN_4D) ? VSG_XYZW : three ? VSG_XYZ : VSG_XY;
            Op(VSG_MOV, { Dst(VSG_TEXOUT | n++, mask), Src(s) });
        }
        if (wordTemp != VSG_NONE)
            VsGenFreeTemp(wordTemp);
    }
}

} // namespace

bool Dx9ShaderGenVertex (TArray<uint32_t> * tokens, TArray<uint32_t> * constMap, uint32_t features,
                         uint32_t fvf, unsigned texGenCount, const uint32_t texGen[], unsigned boneCount) {
    DxVsGen gen(tokens, constMap, features, fvf, texGenCount, texGen, boneCount);
    return gen.Generate();
}
