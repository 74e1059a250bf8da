#pragma once
// The vs_1_1 vertex-shader generator and its key. The generator writes the
// Direct3D token stream itself: the product carries no assembler or compiler.

#include <cstdint>

#include "base/rtl/array.h"

// features: lighting and haze of a generated vertex shader.
enum : uint32_t {
    VS_FEATURE_DIR_LIGHT_MASK  = 0x7,
    VS_FEATURE_PT_LIGHT_SHIFT  = 3,
    VS_FEATURE_PT_LIGHT_MASK   = 0x38,
    VS_FEATURE_HAZE_SHIFT      = 6,
    VS_FEATURE_HAZE_MASK       = 0xC0,
    VS_FEATURE_DIFFUSE         = 0x100,
    VS_FEATURE_DUAL_LIGHTING   = 0x200,
    VS_FEATURE_FACING_LIGHTING = 0x400,
    VS_FEATURE_WRAP_LIGHTING   = 0x800,
    VS_FEATURE_HALF_INTENSITY  = 0x1000,
};

enum : uint32_t { VS_HAZE_DISTANCE = 0, VS_HAZE_HEIGHT = 1, VS_HAZE_NONE = 2 };

// fvf bits of the generator's own, above the Direct3D FVF code.
enum : uint32_t {
    VS_FVF_TANGENT        = 0x10000,
    VS_FVF_BINORMAL       = 0x20000,
    VS_FVF_PACKED_FRAME   = 0x40000,
};

// Texture-coordinate generation words.
enum : uint32_t {
    TEXGEN_COORD_MASK  = 0xF,
    TEXGEN_SPACE_SHIFT = 4,
    TEXGEN_4D          = 0x100,
    TEXGEN_3D          = 0x200,
    TEXGEN_SPHERE      = 0x400,
    TEXGEN_REFLECT     = 0x2000,
    TEXGEN_MATRIX_2D   = 0x8000,
    TEXGEN_MATRIX_3D   = 0x10000,
    TEXGEN_COLOR       = 0x20000,
    TEXGEN_COLOR_WZYX  = 0x40000,
    TEXGEN_PLACEHOLDER = 0xFFFFFFFF,
};

constexpr unsigned VS_MAX_TEXGEN = 8;

// Predefined shader constant ids; material constant n is DX9_CONST_MATERIAL + n.
enum : uint32_t {
    grProjection = 0, grView, grViewProj, grWorld, grWorldView, grWorldViewProj, grLightAmbient,
    grLightDirDiffuse0, grLightDirDir0 = 15, grLightPtDiffuse0 = 23, grLightPtPos0 = 31,
    grTexTrans0 = 39, grCameraPosition = 47, grModelColor, grTime, grHazeColor, grHazeHeight,
    grHazeParams, grBones, DX9_CONST_MATERIAL,
};

// Writes one complete program into tokens and appends {constant id, first
// register | count << 16} pairs to constMap. False when the program cannot
// be laid out (its literal registers would reach the bone palette): the
// caller treats it like a program Direct3D refused.
bool Dx9ShaderGenVertex (TArray<uint32_t> * tokens, TArray<uint32_t> * constMap, uint32_t features,
                         uint32_t fvf, unsigned texGenCount, const uint32_t texGen[], unsigned boneCount);

// The fog-factor directive of precompiled programs: this token, the operand
// count 2 and the destination oD0.a or oD0 (write mask alpha or all).
constexpr uint32_t VS_FOG_DIRECTIVE = 0x0000F000;

// Whether a program (version token to end token) holds the directive.
bool Dx9ShaderHasFogDirective (const uint32_t tokens[], unsigned count);
// Copies the program into out with every directive replaced by the
// instructions that write the fog factor of hazeMode (VS_HAZE_*), and adds
// the constant pairs they need, placed from firstFreeConst up, to constMap.
// A program without the directive is copied unchanged. False (logged) when
// a directive is malformed or the program leaves no room for it.
bool Dx9ShaderExpandFog (TArray<uint32_t> * out, TArray<uint32_t> * constMap, const uint32_t tokens[],
                         unsigned count, unsigned firstFreeConst, uint32_t hazeMode);
