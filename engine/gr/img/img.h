#pragma once
// The image library: pixel formats, images as chains of mip levels in one heap
// block, the precision and alpha tables every routine converts through, and
// the 4x4 block codec. The converter registry is in imgreg.h.
//
// Preconditions are assertions; nothing here returns an error code. Every
// routine works on the caller's buffers and keeps no state, so any thread may
// call it.

#include "base/rtl/error.h"
#include <cstddef>
#include <cstdint>

struct Coord2u {
    unsigned x;
    unsigned y;
};

// ---------------------------------------------------------------------------
// Pixel formats
// ---------------------------------------------------------------------------

enum : int {
    GR_FORMAT_ARGB_8888 = 0,
    GR_FORMAT_XRGB_8888 = 1,
    GR_FORMAT_ARGB_4444 = 2,
    GR_FORMAT_ARGB_1555 = 3,
    GR_FORMAT_RGB_888   = 4,
    GR_FORMAT_RGB_565   = 5,
    GR_FORMAT_RGB_555   = 6,
    GR_FORMAT_R_32F     = 7,
    GR_FORMAT_AL_88     = 8,
    GR_FORMAT_AL_44     = 9,
    GR_FORMAT_AL_8      = 10,
    GR_FORMAT_L_8       = 11,
    GR_FORMAT_A_8       = 12,
    GR_FORMAT_P_8       = 13,
    GR_FORMAT_VU_88     = 14,
    GR_FORMAT_DXT1      = 15,
    GR_FORMAT_DXT2      = 16,
    GR_FORMAT_DXT3      = 17,
    GR_FORMAT_DXT4      = 18,
    GR_FORMAT_DXT5      = 19,
    GR_FORMAT_DXTA      = 20,
    GR_FORMAT_DXTL      = 21,
    GR_FORMAT_DXTN      = 22,
    GR_FORMATS          = 23,  // also "no format" from ImgFmtFindByMasks
};

// The flag word of ImgFmtClassify.
enum : unsigned {
    IMG_FMT_COMPRESSED       = 0x1,    // stored as 4x4 blocks
    IMG_FMT_PACKED_COLOR     = 0x2,    // one packed value whose channels the widths describe
    IMG_FMT_PACKED_LUMINANCE = 0x4,    // packed value whose channel 2 is a grey level
    IMG_FMT_PALETTED         = 0x8,    // 8-bit index into a 256-entry ARGB palette
    IMG_FMT_COLOR            = 0x10,
    IMG_FMT_ALPHA            = 0x20,
    IMG_FMT_ALPHA_1BIT       = 0x40,
    IMG_FMT_ALPHA_MULTIBIT   = 0x80,
    IMG_FMT_LUMINANCE        = 0x100,
    IMG_FMT_NORMALS          = 0x200,  // block-compressed normal map
    IMG_FMT_DUDV             = 0x400,  // V in the high byte, U in the low byte
};

constexpr unsigned DXT_BLOCK_CX = 4;
constexpr unsigned DXT_BLOCK_CY = 4;

// Channel masks in the order blue, green, red, alpha.
struct ImgChannelMasks {
    uint32_t mask[4];
};

// All assert "format < GR_FORMATS".
unsigned         ImgFmtClassify (int format);
unsigned         ImgFmtGetBitCount (int format);
unsigned         ImgFmtGetAlphaBits (int format);
const Coord2u &  ImgFmtGetBlockDims (Coord2u * dims, int format);
const wchar_t *  ImgFmtGetName (int format);
const ImgChannelMasks & ImgFmtGetMasks (ImgChannelMasks * masks, int format);
// The first packed format (luminance-packed when luminance) with these masks,
// or GR_FORMATS when none has them.
int              ImgFmtFindByMasks (const ImgChannelMasks & masks, bool luminance);
// Both formats must be packed (colour or luminance): 0 to 6 and 8 to 12.
uint32_t         ImgFmtConvertValue (int destFormat, int sourceFormat, uint32_t value);

// ---------------------------------------------------------------------------
// Precision and alpha tables
// ---------------------------------------------------------------------------

constexpr unsigned IMG_PREC_TABLE_ENTRIES = 1104;
extern const uint32_t g_imgPrecTable[IMG_PREC_TABLE_ENTRIES];

// Offset of the sub-table that converts source-bit values to target bits.
constexpr unsigned ImgPrecOffset (unsigned target, unsigned source) {
    switch (source * 16 + target) {
        case 4 * 16 + 5: return 0;
        case 4 * 16 + 6: return 16;
        case 4 * 16 + 8: return 32;
        case 5 * 16 + 4: return 48;
        case 5 * 16 + 6: return 80;
        case 5 * 16 + 8: return 112;
        case 6 * 16 + 4: return 144;
        case 6 * 16 + 5: return 208;
        case 6 * 16 + 8: return 272;
        case 8 * 16 + 4: return 336;
        case 8 * 16 + 5: return 592;
        case 8 * 16 + 6: return 848;
    }
    ErrorAssert("No precision table for these widths", __FILE__, __LINE__);
}

// EQ_UP(n, m, a): the m-bit value a widened to n bits by repeating its high
// bits below it. EQ_DN(m, n, a): the n-bit value a narrowed to m bits, so
// that EQ_DN(m, n, EQ_UP(n, m, a)) == a.
#define EQ_UP(n, m, a) (g_imgPrecTable[ImgPrecOffset((n), (m)) + (a)])
#define EQ_DN(m, n, a) (g_imgPrecTable[ImgPrecOffset((m), (n)) + (a)])

// [alpha][value]: value scaled by a 4-bit alpha; rows alpha and 15 - alpha add
// up to value exactly.
extern const uint32_t (&g_alphaBlendTable)[16][256];
// The 4-bit alpha a as the alpha byte of an ARGB 8888 value (0x11000000 * a).
extern const uint32_t g_alphaExpandTable[16];

// ---------------------------------------------------------------------------
// Image level chains
// ---------------------------------------------------------------------------
// One heap block: a table of levelSlots level pointers (levels + 5, at least
// 12; the slots from levels on are null), the palette (256 ARGB entries) when
// there is one, then the level data smallest level first, each level rounded
// to 4 bytes. A cube block is six face pointers followed by six such faces
// without palettes. The holder keeps format, dims and level count; the block
// is released with MemFree. A level count of 0 means the full chain, and a
// larger count than the full chain is cut to it.

using ImgLevelChain = void *;

constexpr unsigned MAX_LEVEL_COUNT      = 13;
constexpr unsigned IMG_MIN_LEVEL_SLOTS  = 12;
constexpr unsigned IMG_EXTRA_LEVEL_SLOTS = 5;
constexpr unsigned IMG_PALETTE_ENTRIES  = 256;
constexpr unsigned IMG_PALETTE_BYTES    = IMG_PALETTE_ENTRIES * 4;
constexpr unsigned IMG_CUBE_FACES       = 6;
constexpr size_t   IMG_LEVEL_SLOT_BYTES = sizeof(void *);

unsigned ImgCalcLevelCount (Coord2u dims);
unsigned ImgCalcLevelSize (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned level);
unsigned ImgCalcFormatLevelSize (int format, Coord2u dims, unsigned level);
void     ImgCalcLayout (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels,
                        unsigned levelSlots, bool withPalette, size_t * tableBytes,
                        size_t * paletteBytes, size_t * dataBytes);
void     ImgSetLevelPointers (void * block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                              unsigned levels, unsigned levelSlots, size_t firstOffset);

// The level pointers of a chain, slot i for level i.
inline uint8_t ** ImgLevels (ImgLevelChain chain) { return static_cast<uint8_t **>(chain); }
// The face chains of a cube block.
inline ImgLevelChain * ImgCubeFaces (ImgLevelChain cube) { return static_cast<ImgLevelChain *>(cube); }

// palette, when given, receives the palette inside the block (null when the
// format has none); data and palette are not cleared.
ImgLevelChain ImgAllocLevels (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels,
                              uint32_t ** palette);
ImgLevelChain ImgAlloc (int format, Coord2u dims, unsigned levels, uint32_t ** palette);
ImgLevelChain ImgAllocCubeLevels (unsigned bitCount, Coord2u blockSize, Coord2u dims, unsigned levels);
ImgLevelChain ImgAllocCube (int format, Coord2u dims, unsigned levels);

// Adds or removes levels on the level-0 side for the new level-0 dims; the
// smaller levels keep their data. Returns the block, possibly moved (the old
// pointer is then freed). A palette is not kept.
ImgLevelChain ImgResizeLevels (ImgLevelChain block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                               unsigned levels);
ImgLevelChain ImgResizeFormatLevels (ImgLevelChain block, int format, Coord2u dims, unsigned levels);

// True when the block is laid out exactly as the allocators make it.
bool ImgValidate (ImgLevelChain block, int format, Coord2u dims, unsigned levels, bool hasPalette);
bool ImgValidateCubeLevels (ImgLevelChain block, unsigned bitCount, Coord2u blockSize, Coord2u dims,
                            unsigned levels);
bool ImgValidateCube (ImgLevelChain block, int format, Coord2u dims, unsigned levels);

// ---------------------------------------------------------------------------
// Block codec
// ---------------------------------------------------------------------------
// A pixel block is 16 ARGB 8888 values, row-major. An encoded block is two or
// four little-endian 32-bit words, the alpha part (when present) first, then
// the colour part {endpoint 0 | endpoint 1 << 16, 2-bit indices}.

enum : unsigned {
    DXT_ALPHA_NONE         = 0,  // colour part only, every pixel opaque
    DXT_ALPHA_1BIT         = 1,  // colour part only, alpha < 128 transparent
    DXT_ALPHA_EXPLICIT     = 2,  // 4-bit alpha per pixel
    DXT_ALPHA_INTERPOLATED = 3,  // two endpoints and 3-bit codes
};

enum : unsigned {
    DXT_COLOR_STRAIGHT      = 0,
    DXT_COLOR_PREMULTIPLIED = 1,  // colour multiplied by the block's alpha
    DXT_COLOR_SCALED        = 2,  // alpha holds the largest channel, colour divided by it
    DXT_COLOR_NONE          = 3,  // the block is its alpha part alone
};

struct DxtFormatCodec {
    unsigned alphaEnc;
    unsigned colorEnc;
    unsigned blockBytes;
};
// The codec settings of the block formats, indexed by format - GR_FORMAT_DXT1.
extern const DxtFormatCodec g_dxtFormatCodec[GR_FORMAT_DXTN - GR_FORMAT_DXT1 + 1];

// pixels is the work buffer and is changed; *outCount receives the words written.
void DxtEncodeBlock (uint32_t out[4], unsigned * outCount, uint32_t pixels[16], unsigned alphaEnc,
                     unsigned colorEnc);
// alphaEnc must be 1, 2 or 3.
void DxtDecodeBlock (uint32_t pixels[16], const uint32_t * block, unsigned alphaEnc, unsigned colorEnc);
// An interpolated alpha part of one alpha (at most 255).
void DxtEncodeAlphaConstant (uint32_t out[2], unsigned alpha);
// A colour part of the colour nearest to color (bits 24-31 ignored);
// allowThreeColor permits the three-colour mode (one-bit alpha blocks only).
void DxtEncodeColorConstant (uint32_t out[2], uint32_t color, bool allowThreeColor);
void DxtEncodeInterpolatedAlpha (uint32_t out[2], const uint32_t pixels[16]);
// Replaces only the alpha bytes of the pixels.
void DxtDecodeInterpolatedAlpha (uint32_t pixels[16], const uint32_t alpha[2]);
