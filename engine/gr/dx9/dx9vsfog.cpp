// The fog-factor directive of precompiled vs_1_1 programs. A program that
// needs the vertex's fog factor in a colour output (the pixel program blends
// by it) cannot know how the device fogs, so it marks the spot and the back
// end writes there what its generated shaders compute for oFog: distance or
// height haze, or 1 while fog is off.

#include "engine/gr/dx9/dx9vs.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

constexpr uint32_t FOG_OP_MOV = 1, FOG_OP_MAD = 4, FOG_OP_DP4 = 9, FOG_OP_MIN = 10, FOG_OP_MAX = 11;
constexpr uint32_t FOG_OP_DCL = 0x1F, FOG_OP_DEF = 0x51, FOG_OP_COMMENT = 0xFFFE;
constexpr uint32_t FOG_END    = 0x0000FFFF;

constexpr uint32_t FOG_TYPE_TEMP = 0, FOG_TYPE_INPUT = 1, FOG_TYPE_CONST = 2, FOG_TYPE_COLOUT = 5;
constexpr uint32_t FOG_MASK_ALPHA = 0x80000, FOG_MASK_ALL = 0xF0000;
constexpr uint32_t FOG_SW_X = 0, FOG_SW_Y = 0x550000, FOG_SW_Z = 0xAA0000, FOG_SW_W = 0xFF0000;
constexpr uint32_t FOG_NEG  = 0x01000000;

// vs_1_1 guarantees 96 constant registers and 12 temporaries.
constexpr unsigned FOG_CONST_LIMIT = 96;
constexpr unsigned FOG_TEMP_LIMIT  = 12;

uint32_t FogType (uint32_t param) {
    return ((param >> 28) & 7) | ((param >> 8) & 0x18);
}

uint32_t FogReg (uint32_t type, unsigned number) {
    return 0x80000000 | (type & 7) << 28 | (type & 0x18) << 8 | number;
}

uint32_t FogDst (uint32_t type, unsigned number, uint32_t mask) {
    return FogReg(type, number) | mask;
}

uint32_t FogSrc (uint32_t type, unsigned number, uint32_t swizzle) {
    return FogReg(type, number) | swizzle;
}

// What a first walk learns of a program.
struct FogScan {
    unsigned directives = 0;
    uint32_t tempsUsed  = 0;
    unsigned constTop   = 0;     // one past the highest constant register named
    int      position   = -1;    // the input register declared as position 0
};

bool FogRefuse (const char reason[]) {
    LogPrintf(2, "Vertex program refused: fog directive %s.\n", reason);
    return false;
}

// Steps over the instruction at i; false when it is malformed or a
// directive is. The program is known to end with the end token.
bool FogStep (const uint32_t tokens[], unsigned count, unsigned * i, FogScan * scan) {
    uint32_t token = tokens[*i];
    if (token == VS_FOG_DIRECTIVE) {
        if (*i + 3 > count - 1)
            return FogRefuse("cut short");
        uint32_t dst = tokens[*i + 2];
        if (tokens[*i + 1] != 2)
            return FogRefuse("with a wrong operand count");
        if (dst != FogDst(FOG_TYPE_COLOUT, 0, FOG_MASK_ALPHA) && dst != FogDst(FOG_TYPE_COLOUT, 0, FOG_MASK_ALL))
            return FogRefuse("without the diffuse output");
        ++scan->directives;
        *i += 3;
        return true;
    }
    if ((token & 0xFFFF) == FOG_OP_COMMENT) {
        *i += 1 + ((token >> 16) & 0x7FFF);
        return true;
    }
    if ((token & 0xFFFF) == FOG_OP_DEF) {
        if (*i + 6 > count - 1)
            return FogRefuse("after a definition cut short");
        scan->constTop = std::max(scan->constTop, (tokens[*i + 1] & 0x7FF) + 1);
        *i += 6;
        return true;
    }
    bool     dcl   = (token & 0xFFFF) == FOG_OP_DCL;
    unsigned first = ++*i;
    for (; *i < count - 1 && (tokens[*i] & 0x80000000); ++*i) {
        uint32_t param = tokens[*i];
        if (dcl && *i == first)
            continue;
        uint32_t type = FogType(param);
        unsigned reg  = param & 0x7FF;
        if (type == FOG_TYPE_TEMP && reg < 32)
            scan->tempsUsed |= 1u << reg;
        else if (type == FOG_TYPE_CONST)
            scan->constTop = std::max(scan->constTop, reg + 1);
        else if (dcl && type == FOG_TYPE_INPUT && (tokens[first] & 0xF001F) == 0)
            scan->position = (int) reg;
    }
    return true;
}

bool FogScanProgram (const uint32_t tokens[], unsigned count, FogScan * scan) {
    for (unsigned i = 1; i < count - 1;) {
        if (!FogStep(tokens, count, &i, scan))
            return false;
    }
    return true;
}

struct FogWriter {
    TArray<uint32_t> * out;
    TArray<uint32_t> * constMap;
    unsigned           nextConst;

    void Op (uint32_t opcode, std::initializer_list<uint32_t> params) {
        out->Add(opcode);
        for (uint32_t param : params)
            out->Add(param);
    }
    unsigned Const (uint32_t id, unsigned size) {
        unsigned reg = nextConst;
        nextConst += size;
        constMap->Add(id);
        constMap->Add(reg | size << 16);
        return reg;
    }
};

} // namespace

bool Dx9ShaderHasFogDirective (const uint32_t tokens[], unsigned count) {
    for (unsigned i = 1; i + 1 < count;) {
        uint32_t token = tokens[i];
        if (token == VS_FOG_DIRECTIVE)
            return true;
        if ((token & 0xFFFF) == FOG_OP_COMMENT)
            i += 1 + ((token >> 16) & 0x7FFF);
        else if ((token & 0xFFFF) == FOG_OP_DEF)
            i += 6;
        else
            for (++i; i + 1 < count && (tokens[i] & 0x80000000); ++i) {}
    }
    return false;
}

bool Dx9ShaderExpandFog (TArray<uint32_t> * out, TArray<uint32_t> * constMap, const uint32_t tokens[],
                         unsigned count, unsigned firstFreeConst, uint32_t hazeMode) {
    ASSERT(count >= 2 && tokens[count - 1] == FOG_END);
    FogScan scan;
    if (!FogScanProgram(tokens, count, &scan))
        return false;
    out->SetCount(0);
    if (!scan.directives) {
        out->SetCount(count);
        memcpy(out->Ptr(), tokens, count * sizeof(uint32_t));
        return true;
    }
    if (scan.position < 0)
        return FogRefuse("in a program without a position input");
    unsigned temp = FOG_TEMP_LIMIT;
    while (temp && (scan.tempsUsed >> (temp - 1) & 1))
        --temp;
    if (!temp--)
        return FogRefuse("in a program without a free temporary");

    // Registers after every one the program names; literal 1 first.
    FogWriter w = { out, constMap, std::max(scan.constTop, firstFreeConst) };
    unsigned  one = w.nextConst++, worldView = 0, params = 0, world = 0, height = 0;
    if (hazeMode != VS_HAZE_NONE) {
        worldView = w.Const(grWorldView, 3);
        params    = w.Const(grHazeParams, 1);
    }
    if (hazeMode == VS_HAZE_HEIGHT) {
        world  = w.Const(grWorld, 3);
        height = w.Const(grHazeHeight, 1);
    }
    if (w.nextConst > FOG_CONST_LIMIT)
        return FogRefuse("beyond the constant registers");

    const float literal = 1.0f;
    uint32_t    bits;
    memcpy(&bits, &literal, 4);
    out->Add(tokens[0]);
    w.Op(FOG_OP_DEF, { FogDst(FOG_TYPE_CONST, one, FOG_MASK_ALL), bits, bits, bits, bits });

    const uint32_t v = FogSrc(FOG_TYPE_INPUT, (unsigned) scan.position, 0xE40000);
    for (unsigned i = 1; i < count - 1;) {
        unsigned at = i;
        FogStep(tokens, count, &i, &scan);
        if (tokens[at] != VS_FOG_DIRECTIVE) {
            for (; at < i; ++at)
                out->Add(tokens[at]);
            continue;
        }
        uint32_t dst = tokens[at + 2];
        auto     t   = [temp](uint32_t mask) { return FogDst(FOG_TYPE_TEMP, temp, mask); };
        auto     ts  = [temp](uint32_t swizzle) { return FogSrc(FOG_TYPE_TEMP, temp, swizzle); };
        switch (hazeMode) {
            case VS_HAZE_NONE:
                w.Op(FOG_OP_MOV, { dst, FogSrc(FOG_TYPE_CONST, one, FOG_SW_X) });
                break;
            case VS_HAZE_DISTANCE:
                w.Op(FOG_OP_DP4, { t(0x40000), v, FogSrc(FOG_TYPE_CONST, worldView + 2, 0xE40000) });
                w.Op(FOG_OP_MAD, { dst, ts(FOG_SW_Z) | FOG_NEG, FogSrc(FOG_TYPE_CONST, params, FOG_SW_Z),
                                   FogSrc(FOG_TYPE_CONST, params, FOG_SW_W) });
                break;
            case VS_HAZE_HEIGHT:
                // The view-depth haze, the height haze and the distance fade
                // of the generated shaders, in one temporary.
                w.Op(FOG_OP_DP4, { t(0x40000), v, FogSrc(FOG_TYPE_CONST, worldView + 2, 0xE40000) });
                w.Op(FOG_OP_DP4, { t(0x20000), v, FogSrc(FOG_TYPE_CONST, world + 2, 0xE40000) });
                w.Op(FOG_OP_MAD, { t(0x10000), ts(FOG_SW_Z) | FOG_NEG, FogSrc(FOG_TYPE_CONST, params, FOG_SW_Z),
                                   FogSrc(FOG_TYPE_CONST, params, FOG_SW_W) });
                w.Op(FOG_OP_MAD, { t(0x20000), ts(FOG_SW_Y) | FOG_NEG, FogSrc(FOG_TYPE_CONST, height, FOG_SW_Z),
                                   FogSrc(FOG_TYPE_CONST, height, FOG_SW_W) });
                w.Op(FOG_OP_MAD, { t(0x40000), ts(FOG_SW_Z) | FOG_NEG, FogSrc(FOG_TYPE_CONST, height, FOG_SW_Y),
                                   FogSrc(FOG_TYPE_CONST, one, FOG_SW_X) });
                w.Op(FOG_OP_MIN, { t(0x10000), ts(FOG_SW_X), ts(FOG_SW_Y) });
                w.Op(FOG_OP_MAX, { dst, ts(FOG_SW_X), ts(FOG_SW_Z) });
                break;
            default:
                ASSERT_SWITCH(hazeMode);
        }
    }
    out->Add(FOG_END);
    return true;
}
