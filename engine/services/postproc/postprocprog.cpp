// The shader programs of the post-processing passes: pixel and vertex shader
// 1.1 tokens written out by hand, each beside the assembly it encodes (the
// tests assemble that text and compare). Every pass quad vertex (x, y) is
// drawn at clip position (2x - 1, 1 - 2y), and its texture coordinates are
// computed here, since pixel shader 1.1 samples texture i at coordinate i.
//
// Vertex shaders keep the pass constant in c4 (and a second one in c5); one
// constant register per instruction, so values in c1 are staged through r1.

#include "engine/services/postproc/postproclocal.h"

#include <bit>
#include <iterator>

namespace {

enum : uint32_t {
    PP_TEMP = 0, PP_INPUT = 1, PP_CONST = 2, PP_TEX = 3, PP_OPOS = 4, PP_OTEX = 6,
};
enum : uint32_t {
    PP_MOV = 1, PP_ADD = 2, PP_MAD = 4, PP_MUL = 5, PP_RSQ = 7, PP_DP3 = 8, PP_MIN = 10, PP_SGE = 13, PP_LRP = 18,
    PP_FRC = 19, PP_DCL = 31, PP_TEXLD = 66, PP_DEF = 81, PP_END = 0xffff,
    PP_PS_11 = 0xffff0101, PP_VS_11 = 0xfffe0101,
};
// Write masks, swizzles and modifiers as the parameter tokens hold them.
enum : uint32_t {
    PP_X = 1, PP_Y = 2, PP_Z = 4, PP_W = 8, PP_XY = 3, PP_XYZ = 7, PP_ZW = 12, PP_ALL = 15,
    PP_SAT = 1u << 20, PP_X2 = 1u << 24, PP_D2 = 0xfu << 24,
    PP_NEG = 1u << 24, PP_COMP = 6u << 24,
};

constexpr uint32_t PpSwizzle (unsigned x, unsigned y, unsigned z, unsigned w) {
    return x | y << 2 | z << 4 | w << 6;
}
constexpr uint32_t PP_XYZW_ = PpSwizzle(0, 1, 2, 3), PP_XXXX = 0x00, PP_YYYY = 0x55, PP_ZZZZ = 0xaa,
                   PP_WWWW = 0xff;

constexpr uint32_t PpType (uint32_t type) {
    return (type & 7) << 28 | (type & 0x18) << 8;
}
constexpr uint32_t PpDst (uint32_t type, unsigned n, uint32_t mask = PP_ALL, uint32_t mods = 0) {
    return 0x80000000u | PpType(type) | mask << 16 | mods | n;
}
constexpr uint32_t PpSrc (uint32_t type, unsigned n, uint32_t swizzle = PP_XYZW_, uint32_t mods = 0) {
    return 0x80000000u | PpType(type) | swizzle << 16 | mods | n;
}
constexpr uint32_t PpF (float value) {
    return std::bit_cast<uint32_t>(value);
}

// Shorthands for the tables below.
constexpr uint32_t R (unsigned n, uint32_t mask = PP_ALL, uint32_t mods = 0) { return PpDst(PP_TEMP, n, mask, mods); }
constexpr uint32_t Rs (unsigned n, uint32_t swizzle = PP_XYZW_, uint32_t mods = 0) { return PpSrc(PP_TEMP, n, swizzle, mods); }
constexpr uint32_t Cs (unsigned n, uint32_t swizzle = PP_XYZW_, uint32_t mods = 0) { return PpSrc(PP_CONST, n, swizzle, mods); }
constexpr uint32_t C (unsigned n) { return PpDst(PP_CONST, n); }
constexpr uint32_t T (unsigned n, uint32_t mask = PP_ALL) { return PpDst(PP_TEX, n, mask); }
constexpr uint32_t Ts (unsigned n, uint32_t mods = 0) { return PpSrc(PP_TEX, n, PP_XYZW_, mods); }
constexpr uint32_t V0s (uint32_t swizzle = PP_XYZW_, uint32_t mods = 0) { return PpSrc(PP_INPUT, 0, swizzle, mods); }
constexpr uint32_t OT (unsigned n, uint32_t mask = PP_XY) { return PpDst(PP_OTEX, n, mask); }

// dcl_position v0; def c0 (2, -2, -1, 1); def c1 (0.5, 0.125, 0, 1). The
// assembler puts every def before the code, so a shader's own defs follow.
#define PP_VS_BASE                                                                                                    \
    PP_VS_11, PP_DCL, 0x80000000u, PpDst(PP_INPUT, 0), PP_DEF, C(0), PpF(2), PpF(-2), PpF(-1), PpF(1), PP_DEF, C(1), \
        PpF(0.5f), PpF(0.125f), PpF(0), PpF(1)
#define PP_VS_BASE_TEXT                                                                                               \
    "vs.1.1\n"                                                                                                        \
    "dcl_position v0\n"                                                                                               \
    "def c0, 2, -2, -1, 1\n"                                                                                          \
    "def c1, 0.5, 0.125, 0, 1\n"
// The code's start: oPos z and w 0 and 1, r1 = c1.
#define PP_VS_START PP_MOV, PpDst(PP_OPOS, 0, PP_ZW), Cs(1), PP_MOV, R(1), Cs(1)
#define PP_VS_START_TEXT                                                                                              \
    "mov oPos.zw, c1\n"                                                                                               \
    "mov r1, c1\n"
// The quad's oPos.xy = (2x - 1, 1 - 2y).
#define PP_VS_QUAD PP_MAD, PpDst(PP_OPOS, 0, PP_XY), V0s(), Cs(0), Cs(0, PpSwizzle(2, 3, 2, 3))
#define PP_VS_QUAD_TEXT "mad oPos.xy, v0, c0, c0.zwzw\n"
#define PP_VS_HEAD PP_VS_BASE, PP_VS_START, PP_VS_QUAD
#define PP_VS_HEAD_TEXT PP_VS_BASE_TEXT PP_VS_START_TEXT PP_VS_QUAD_TEXT

// Luminance weights.
#define PP_LUMA PpF(0.2125f), PpF(0.7154f), PpF(0.0721f), PpF(0)
#define PP_LUMA_TEXT "0.2125, 0.7154, 0.0721, 0"

// Blur taps in texels and their weights (summing to 1).
#define PP_BLUR_TAPS PpF(-2.24766f), PpF(-0.444672f), PpF(1.33924f), PpF(3)
#define PP_BLUR_TAPS_TEXT "-2.24766, -0.444672, 1.33924, 3"
#define PP_BLUR_WEIGHT(w) PpF(w), PpF(w), PpF(w), PpF(w)

// Downsample: taps at (1, 1), (3, 1), (1, 3) and (3, 3) source texels from the
// destination texel's corner; c4 "ScreenDimsInv" of the source.
const uint32_t s_ppVsDownsample[] = {
    PP_VS_BASE, PP_DEF, C(2), PpF(1), PpF(3), PpF(0), PpF(0), PP_VS_START, PP_VS_QUAD,
    PP_MOV, R(2), Cs(2),
    PP_MAD, OT(0), Cs(4), Rs(2, PP_XXXX), V0s(),
    PP_MAD, OT(1), Cs(4), Rs(2, PpSwizzle(1, 0, 2, 3)), V0s(),
    PP_MAD, OT(2), Cs(4), Rs(2), V0s(),
    PP_MAD, OT(3), Cs(4), Rs(2, PP_YYYY), V0s(),
    PP_END,
};
const char s_ppVsDownsampleText[] = PP_VS_BASE_TEXT
    "def c2, 1, 3, 0, 0\n"
    PP_VS_START_TEXT PP_VS_QUAD_TEXT
    "mov r2, c2\n"
    "mad oT0.xy, c4, r2.xxxx, v0\n"
    "mad oT1.xy, c4, r2.yxzw, v0\n"
    "mad oT2.xy, c4, r2, v0\n"
    "mad oT3.xy, c4, r2.yyyy, v0\n";

// Blurs: four taps along one axis from the texel centre, c4 "BlurParams"
// (1 / width, 1 / height, 0, tap scale); c3 selects the axis.
#define PP_VS_BLUR(ax, ay)                                                                                            \
    PP_VS_BASE, PP_DEF, C(2), PP_BLUR_TAPS, PP_DEF, C(3), PpF(ax), PpF(ay), PpF(0), PpF(0), PP_VS_START, PP_VS_QUAD, \
        PP_MAD, R(0, PP_XY), Cs(4), Rs(1, PP_XXXX), V0s(),                                                           \
        PP_MOV, R(1), Cs(4),                                                                                          \
        PP_MUL, R(3), Rs(1), Cs(3),                                                                                   \
        PP_MUL, R(3), Rs(3), Rs(1, PP_WWWW),                                                                          \
        PP_MAD, OT(0), Cs(2, PP_XXXX), Rs(3), Rs(0),                                                                  \
        PP_MAD, OT(1), Cs(2, PP_YYYY), Rs(3), Rs(0),                                                                  \
        PP_MAD, OT(2), Cs(2, PP_ZZZZ), Rs(3), Rs(0),                                                                  \
        PP_MAD, OT(3), Cs(2, PP_WWWW), Rs(3), Rs(0),                                                                  \
        PP_END
#define PP_VS_BLUR_TEXT(axis)                                                                                         \
    PP_VS_BASE_TEXT                                                                                                   \
    "def c2, " PP_BLUR_TAPS_TEXT "\n"                                                                                 \
    "def c3, " axis "\n" PP_VS_START_TEXT PP_VS_QUAD_TEXT                                                             \
    "mad r0.xy, c4, r1.xxxx, v0\n"                                                                                    \
    "mov r1, c4\n"                                                                                                    \
    "mul r3, r1, c3\n"                                                                                                \
    "mul r3, r3, r1.wwww\n"                                                                                           \
    "mad oT0.xy, c2.xxxx, r3, r0\n"                                                                                   \
    "mad oT1.xy, c2.yyyy, r3, r0\n"                                                                                   \
    "mad oT2.xy, c2.zzzz, r3, r0\n"                                                                                   \
    "mad oT3.xy, c2.wwww, r3, r0\n"

const uint32_t s_ppVsBlurX[] = { PP_VS_BLUR(1, 0) };
const uint32_t s_ppVsBlurY[] = { PP_VS_BLUR(0, 1) };
const char     s_ppVsBlurXText[] = PP_VS_BLUR_TEXT("1, 0, 0, 0");
const char     s_ppVsBlurYText[] = PP_VS_BLUR_TEXT("0, 1, 0, 0");

// Composition: the full-size scene at its half texel, the quarter-size blur
// at its own (an eighth of a full-size texel); c4 "ScreenDimsInv".
const uint32_t s_ppVsCompose[] = {
    PP_VS_HEAD,
    PP_MAD, OT(0), Cs(4), Rs(1, PP_XXXX), V0s(),
    PP_MAD, OT(1), Cs(4), Rs(1, PP_YYYY), V0s(),
    PP_END,
};
const char s_ppVsComposeText[] = PP_VS_HEAD_TEXT
    "mad oT0.xy, c4, r1.xxxx, v0\n"
    "mad oT1.xy, c4, r1.yyyy, v0\n";

// Copy: one source at its half texel.
const uint32_t s_ppVsCopy[] = {
    PP_VS_HEAD,
    PP_MAD, OT(0), Cs(4), Rs(1, PP_XXXX), V0s(),
    PP_END,
};
const char s_ppVsCopyText[] = PP_VS_HEAD_TEXT
    "mad oT0.xy, c4, r1.xxxx, v0\n";

// Motion trail: the previous frame scaled about the centre, coordinate x
// (2 - zoom) + (zoom - 1) / 2; c5 "MotionBlur".
const uint32_t s_ppVsMotion[] = {
    PP_VS_HEAD,
    PP_MAD, R(0, PP_XY), Cs(4), Rs(1, PP_XXXX), V0s(),
    PP_MOV, R(1), Cs(5),
    PP_MAD, OT(0), Rs(0), Rs(1, PP_YYYY), Rs(1, PP_XXXX),
    PP_END,
};
const char s_ppVsMotionText[] = PP_VS_HEAD_TEXT
    "mad r0.xy, c4, r1.xxxx, v0\n"
    "mov r1, c5\n"
    "mad oT0.xy, r0, r1.yyyy, r1.xxxx\n";

// Distortion of the grid: c4 "DistortAFT" (amplitude, frequency, phase), c5
// "ScreenDimsInv". Three waves at once in x, y, z: radial, and along both
// diagonals; the sine is a polynomial after reduction to [-pi, pi).
const uint32_t s_ppVsDistort[] = {
    PP_VS_BASE,
    PP_DEF, C(2), PpF(0.159154943f), PpF(0.5f), PpF(6.28318531f), PpF(-3.14159265f),
    PP_DEF, C(3), PpF(10), PpF(0.001f), PpF(0.333333333f), PpF(1.41421356f),
    PP_DEF, C(6), PpF(-0.166666667f), PpF(0.00833333333f), PpF(-0.000198412698f), PpF(0.00000275573192f),
    PP_DEF, C(7), PpF(-0.0000000250521084f), PpF(0), PpF(0), PpF(0),
    PP_VS_START,
    PP_MOV, R(9), Cs(2),
    PP_MOV, R(10), Cs(3),
    PP_ADD, R(0, PP_XY), V0s(), Rs(1, PP_XXXX, PP_NEG),
    PP_MUL, R(2, PP_XY), Rs(0), Rs(0),
    PP_ADD, R(2, PP_X), Rs(2, PP_XXXX), Rs(2, PP_YYYY),
    PP_RSQ, R(2, PP_Y), Rs(2, PP_XXXX),
    PP_MUL, R(8, PP_XY), Rs(0), Rs(2, PP_YYYY),
    PP_MUL, R(3, PP_X), Rs(2, PP_XXXX), Rs(2, PP_YYYY),
    PP_ADD, R(3, PP_Y), Rs(0, PP_XXXX), Rs(0, PP_YYYY),
    PP_ADD, R(3, PP_Z), Rs(0, PP_YYYY), Rs(0, PP_XXXX, PP_NEG),
    PP_MUL, R(3, PP_Y | PP_Z), Rs(3), Rs(10, PP_WWWW),
    PP_MUL, R(3, PP_XYZ), Rs(3), Cs(4, PP_YYYY),
    PP_ADD, R(3, PP_XYZ), Rs(3), Cs(4, PP_ZZZZ),
    PP_MAD, R(3, PP_XYZ), Rs(3), Rs(9, PP_XXXX), Rs(9, PP_YYYY),
    PP_FRC, R(4, PP_XY), Rs(3),
    PP_FRC, R(5, PP_XY), Rs(3, PP_ZZZZ),
    PP_MOV, R(4, PP_Z), Rs(5, PP_XXXX),
    PP_MAD, R(3, PP_XYZ), Rs(4), Rs(9, PP_ZZZZ), Rs(9, PP_WWWW),
    PP_MUL, R(4, PP_XYZ), Rs(3), Rs(3),
    PP_MOV, R(5, PP_XYZ), Cs(7, PP_XXXX),
    PP_MAD, R(5, PP_XYZ), Rs(5), Rs(4), Cs(6, PP_WWWW),
    PP_MAD, R(5, PP_XYZ), Rs(5), Rs(4), Cs(6, PP_ZZZZ),
    PP_MAD, R(5, PP_XYZ), Rs(5), Rs(4), Cs(6, PP_YYYY),
    PP_MAD, R(5, PP_XYZ), Rs(5), Rs(4), Cs(6, PP_XXXX),
    PP_MAD, R(5, PP_XYZ), Rs(5), Rs(4), Rs(1, PP_WWWW),
    PP_MUL, R(5, PP_XYZ), Rs(5), Rs(3),
    PP_MUL, R(5, PP_XYZ), Rs(5), Cs(4, PP_XXXX),
    PP_MUL, R(6, PP_XY), Rs(8), Rs(5, PP_XXXX),
    PP_ADD, R(7, PP_X), Rs(5, PP_YYYY), Rs(5, PP_ZZZZ, PP_NEG),
    PP_ADD, R(7, PP_Y), Rs(5, PP_YYYY), Rs(5, PP_ZZZZ),
    PP_MAD, R(6, PP_XY), Rs(7), Rs(10, PP_WWWW), Rs(6),
    PP_ADD, R(7, PP_XY), V0s(PP_XYZW_, PP_NEG), Rs(1, PP_WWWW),
    PP_MIN, R(7, PP_XY), Rs(7), V0s(),
    PP_SGE, R(2, PP_XY), Rs(7), Rs(10, PP_YYYY),
    PP_MUL, R(7, PP_XY), Rs(7), Rs(2),
    PP_MUL, R(7, PP_XY), Rs(7), Rs(10, PP_XXXX),
    PP_MIN, R(7, PP_XY), Rs(7), Rs(1, PP_WWWW),
    PP_MUL, R(7, PP_X), Rs(7, PP_XXXX), Rs(7, PP_YYYY),
    PP_MUL, R(7, PP_X), Rs(7, PP_XXXX), Rs(10, PP_ZZZZ),
    PP_MAD, R(6, PP_XY), Rs(6), Rs(7, PP_XXXX), V0s(),
    PP_MAD, PpDst(PP_OPOS, 0, PP_XY), Rs(6), Cs(0), Cs(0, PpSwizzle(2, 3, 2, 3)),
    PP_MAD, OT(0), Cs(5), Rs(1, PP_XXXX), V0s(),
    PP_MAD, OT(1), Cs(5), Rs(1, PP_YYYY), V0s(),
    PP_END,
};
const char s_ppVsDistortText[] = PP_VS_BASE_TEXT
    "def c2, 0.159154943, 0.5, 6.28318531, -3.14159265\n"
    "def c3, 10, 0.001, 0.333333333, 1.41421356\n"
    "def c6, -0.166666667, 0.00833333333, -0.000198412698, 0.00000275573192\n"
    "def c7, -0.0000000250521084, 0, 0, 0\n"
    PP_VS_START_TEXT
    "mov r9, c2\n"
    "mov r10, c3\n"
    "add r0.xy, v0, -r1.xxxx\n"
    "mul r2.xy, r0, r0\n"
    "add r2.x, r2.xxxx, r2.yyyy\n"
    "rsq r2.y, r2.xxxx\n"
    "mul r8.xy, r0, r2.yyyy\n"
    "mul r3.x, r2.xxxx, r2.yyyy\n"
    "add r3.y, r0.xxxx, r0.yyyy\n"
    "add r3.z, r0.yyyy, -r0.xxxx\n"
    "mul r3.yz, r3, r10.wwww\n"
    "mul r3.xyz, r3, c4.yyyy\n"
    "add r3.xyz, r3, c4.zzzz\n"
    "mad r3.xyz, r3, r9.xxxx, r9.yyyy\n"
    "frc r4.xy, r3\n"
    "frc r5.xy, r3.zzzz\n"
    "mov r4.z, r5.xxxx\n"
    "mad r3.xyz, r4, r9.zzzz, r9.wwww\n"
    "mul r4.xyz, r3, r3\n"
    "mov r5.xyz, c7.xxxx\n"
    "mad r5.xyz, r5, r4, c6.wwww\n"
    "mad r5.xyz, r5, r4, c6.zzzz\n"
    "mad r5.xyz, r5, r4, c6.yyyy\n"
    "mad r5.xyz, r5, r4, c6.xxxx\n"
    "mad r5.xyz, r5, r4, r1.wwww\n"
    "mul r5.xyz, r5, r3\n"
    "mul r5.xyz, r5, c4.xxxx\n"
    "mul r6.xy, r8, r5.xxxx\n"
    "add r7.x, r5.yyyy, -r5.zzzz\n"
    "add r7.y, r5.yyyy, r5.zzzz\n"
    "mad r6.xy, r7, r10.wwww, r6\n"
    "add r7.xy, -v0, r1.wwww\n"
    "min r7.xy, r7, v0\n"
    "sge r2.xy, r7, r10.yyyy\n"
    "mul r7.xy, r7, r2\n"
    "mul r7.xy, r7, r10.xxxx\n"
    "min r7.xy, r7, r1.wwww\n"
    "mul r7.x, r7.xxxx, r7.yyyy\n"
    "mul r7.x, r7.xxxx, r10.zzzz\n"
    "mad r6.xy, r6, r7.xxxx, v0\n"
    "mad oPos.xy, r6, c0, c0.zwzw\n"
    "mad oT0.xy, c5, r1.xxxx, v0\n"
    "mad oT1.xy, c5, r1.yyyy, v0\n";

// Pixel shaders. c0 "BloomAmount", c1 "PostProcSaturation", c2
// "PostProcTintColor", c3 "PostProcTintColorComp"; t0 the scene, t1 the blur.
const uint32_t s_ppPsDownsample[] = {
    PP_PS_11,
    PP_DEF, C(0), PpF(0.25f), PpF(0.25f), PpF(0.25f), PpF(0.25f),
    PP_DEF, C(1), PP_LUMA,
    PP_TEXLD, T(0), PP_TEXLD, T(1), PP_TEXLD, T(2), PP_TEXLD, T(3),
    PP_MUL, R(0), Ts(0), Cs(0),
    PP_MAD, R(0), Ts(1), Cs(0), Rs(0),
    PP_MAD, R(0), Ts(2), Cs(0), Rs(0),
    PP_MAD, R(0), Ts(3), Cs(0), Rs(0),
    PP_DP3, R(1), Rs(0), Cs(1),
    PP_MUL, R(0), Rs(0), Rs(1),
    PP_END,
};
const char s_ppPsDownsampleText[] =
    "ps.1.1\n"
    "def c0, 0.25, 0.25, 0.25, 0.25\n"
    "def c1, " PP_LUMA_TEXT "\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "tex t3\n"
    "mul r0, t0, c0\n"
    "mad r0, t1, c0, r0\n"
    "mad r0, t2, c0, r0\n"
    "mad r0, t3, c0, r0\n"
    "dp3 r1, r0, c1\n"
    "mul r0, r0, r1\n";

const uint32_t s_ppPsBlur[] = {
    PP_PS_11,
    PP_DEF, C(0), PP_BLUR_WEIGHT(0.147914f),
    PP_DEF, C(1), PP_BLUR_WEIGHT(0.487427f),
    PP_DEF, C(2), PP_BLUR_WEIGHT(0.328026f),
    PP_DEF, C(3), PP_BLUR_WEIGHT(0.0366328f),
    PP_TEXLD, T(0), PP_TEXLD, T(1), PP_TEXLD, T(2), PP_TEXLD, T(3),
    PP_MUL, R(0), Ts(0), Cs(0),
    PP_MAD, R(0), Ts(1), Cs(1), Rs(0),
    PP_MAD, R(0), Ts(2), Cs(2), Rs(0),
    PP_MAD, R(0), Ts(3), Cs(3), Rs(0),
    PP_END,
};
const char s_ppPsBlurText[] =
    "ps.1.1\n"
    "def c0, 0.147914, 0.147914, 0.147914, 0.147914\n"
    "def c1, 0.487427, 0.487427, 0.487427, 0.487427\n"
    "def c2, 0.328026, 0.328026, 0.328026, 0.328026\n"
    "def c3, 0.0366328, 0.0366328, 0.0366328, 0.0366328\n"
    "tex t0\n"
    "tex t1\n"
    "tex t2\n"
    "tex t3\n"
    "mul r0, t0, c0\n"
    "mad r0, t1, c1, r0\n"
    "mad r0, t2, c2, r0\n"
    "mad r0, t3, c3, r0\n";

// scene + 2 x blurred x amount
const uint32_t s_ppPsBloomAdd[] = {
    PP_PS_11,
    PP_TEXLD, T(0), PP_TEXLD, T(1),
    PP_MUL, R(0, PP_ALL, PP_X2), Ts(1), Cs(0),
    PP_ADD, R(0), Rs(0), Ts(0),
    PP_END,
};
const char s_ppPsBloomAddText[] =
    "ps.1.1\n"
    "tex t0\n"
    "tex t1\n"
    "mul_x2 r0, t1, c0\n"
    "add r0, r0, t0\n";

// 1 - (1 - u) x (1 - scene) with u = 2 x blurred x amount, as
// u x (1 - scene) + scene.
const uint32_t s_ppPsBloomScreen[] = {
    PP_PS_11,
    PP_TEXLD, T(0), PP_TEXLD, T(1),
    PP_MUL, R(0, PP_ALL, PP_X2), Ts(1), Cs(0),
    PP_MAD, R(0), Rs(0), Ts(0, PP_COMP), Ts(0),
    PP_END,
};
const char s_ppPsBloomScreenText[] =
    "ps.1.1\n"
    "tex t0\n"
    "tex t1\n"
    "mul_x2 r0, t1, c0\n"
    "mad r0, r0, 1-t0, t0\n";

// lerp(luminance, scene, saturation clamped) + 2 x blurred x amount
const uint32_t s_ppPsSaturation[] = {
    PP_PS_11,
    PP_DEF, C(4), PP_LUMA,
    PP_TEXLD, T(0), PP_TEXLD, T(1),
    PP_DP3, R(1), Ts(0), Cs(4),
    PP_MOV, R(0, PP_ALL, PP_SAT), Cs(1),
    PP_LRP, R(0), Rs(0), Ts(0), Rs(1),
    PP_MUL, R(1, PP_ALL, PP_X2), Ts(1), Cs(0),
    PP_ADD, R(0), Rs(0), Rs(1),
    PP_END,
};
const char s_ppPsSaturationText[] =
    "ps.1.1\n"
    "def c4, " PP_LUMA_TEXT "\n"
    "tex t0\n"
    "tex t1\n"
    "dp3 r1, t0, c4\n"
    "mov_sat r0, c1\n"
    "lrp r0, r0, t0, r1\n"
    "mul_x2 r1, t1, c0\n"
    "add r0, r0, r1\n";

// c = lerp(L, scene, saturation); the tinted grade lerp(c x tint, screen(c,
// tint), L^2) minus c is L^2 X - c (1 - tint) with X = lerp(c, 1 - tint,
// tint); then c + amount x that, halved so that the doubling that adds the
// bloom restores it.
const uint32_t s_ppPsGrade[] = {
    PP_PS_11,
    PP_DEF, C(4), PP_LUMA,
    PP_TEXLD, T(0), PP_TEXLD, T(1),
    PP_DP3, R(1), Ts(0), Cs(4),
    PP_LRP, T(0), Cs(1), Ts(0), Rs(1),
    PP_MUL, R(1), Rs(1), Rs(1),
    PP_LRP, R(0), Ts(0), Cs(3), Cs(2),
    PP_MUL, R(0), Rs(1), Rs(0),
    PP_MAD, R(0), Ts(0, PP_NEG), Cs(3), Rs(0),
    PP_MAD, R(0, PP_ALL, PP_D2), Cs(2, PP_WWWW), Rs(0), Ts(0),
    PP_MAD, R(0, PP_ALL, PP_X2), Ts(1), Cs(0), Rs(0),
    PP_END,
};
const char s_ppPsGradeText[] =
    "ps.1.1\n"
    "def c4, " PP_LUMA_TEXT "\n"
    "tex t0\n"
    "tex t1\n"
    "dp3 r1, t0, c4\n"
    "lrp t0, c1, t0, r1\n"
    "mul r1, r1, r1\n"
    "lrp r0, t0, c3, c2\n"
    "mul r0, r1, r0\n"
    "mad r0, -t0, c3, r0\n"
    "mad_d2 r0, c2.a, r0, t0\n"
    "mad_x2 r0, t1, c0, r0\n";

// The previous frame with alpha "MotionBlur" w.
const uint32_t s_ppPsMotion[] = {
    PP_PS_11,
    PP_TEXLD, T(0),
    PP_MOV, R(0, PP_XYZ), Ts(0),
    PP_MOV, R(0, PP_W), Cs(0),
    PP_END,
};
const char s_ppPsMotionText[] =
    "ps.1.1\n"
    "tex t0\n"
    "mov r0.rgb, t0\n"
    "mov r0.a, c0\n";

const uint32_t s_ppPsCopy[] = {
    PP_PS_11,
    PP_TEXLD, T(0),
    PP_MOV, R(0), Ts(0),
    PP_END,
};
const char s_ppPsCopyText[] =
    "ps.1.1\n"
    "tex t0\n"
    "mov r0, t0\n";

#undef PP_VS_BASE
#undef PP_VS_BASE_TEXT
#undef PP_VS_START
#undef PP_VS_START_TEXT
#undef PP_VS_QUAD
#undef PP_VS_QUAD_TEXT
#undef PP_VS_HEAD
#undef PP_VS_HEAD_TEXT
#undef PP_LUMA
#undef PP_LUMA_TEXT
#undef PP_BLUR_TAPS
#undef PP_BLUR_TAPS_TEXT
#undef PP_BLUR_WEIGHT
#undef PP_VS_BLUR
#undef PP_VS_BLUR_TEXT

// Named constants from register 4 of vertex shaders and register 0 of pixel shaders.
const char * const s_ppScreen[]     = { "ScreenDimsInv" };
const char * const s_ppBlur[]       = { "BlurParams" };
const char * const s_ppMotion[]     = { "ScreenDimsInv", "MotionBlur" };
const char * const s_ppDistort[]    = { "DistortAFT", "ScreenDimsInv" };
const char * const s_ppBloom[]      = { "BloomAmount" };
const char * const s_ppSaturation[] = { "BloomAmount", "PostProcSaturation" };
const char * const s_ppGrade[]      = { "BloomAmount", "PostProcSaturation", "PostProcTintColor",
                                        "PostProcTintColorComp" };
const char * const s_ppTrail[]      = { "MotionBlur" };

#define PP_PROGRAM(name, first, names) \
    { s_pp##name, unsigned(std::size(s_pp##name)), s_pp##name##Text, first, names, unsigned(std::size(names)) }
#define PP_PROGRAM_PLAIN(name) { s_pp##name, unsigned(std::size(s_pp##name)), s_pp##name##Text, 0, nullptr, 0 }

const PostProcProgram s_ppPrograms[POSTPROC_PROGRAMS] = {
    PP_PROGRAM(VsDownsample, 4, s_ppScreen),   PP_PROGRAM(VsBlurX, 4, s_ppBlur),
    PP_PROGRAM(VsBlurY, 4, s_ppBlur),          PP_PROGRAM(VsCompose, 4, s_ppScreen),
    PP_PROGRAM(VsCopy, 4, s_ppScreen),         PP_PROGRAM(VsMotion, 4, s_ppMotion),
    PP_PROGRAM(VsDistort, 4, s_ppDistort),     PP_PROGRAM_PLAIN(PsDownsample),
    PP_PROGRAM_PLAIN(PsBlur),                  PP_PROGRAM(PsBloomAdd, 0, s_ppBloom),
    PP_PROGRAM(PsBloomScreen, 0, s_ppBloom),   PP_PROGRAM(PsSaturation, 0, s_ppSaturation),
    PP_PROGRAM(PsGrade, 0, s_ppGrade),         PP_PROGRAM(PsMotion, 0, s_ppTrail),
    PP_PROGRAM_PLAIN(PsCopy),
};

#undef PP_PROGRAM
#undef PP_PROGRAM_PLAIN

} // namespace

const PostProcProgram & PostProcGetProgram (unsigned program) {
    ASSERT(program < POSTPROC_PROGRAMS);
    return s_ppPrograms[program];
}
