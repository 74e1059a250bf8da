#pragma once
// The game's own texture file, "KTEX" (and "KTTX" for terrain textures): one
// image of a block format as a chain of mip levels, each level a record that
// packs its 4x4 blocks losslessly. Blocks that are uniform in a common way
// (fully transparent, one alpha, one colour) are coded as runs in a bit
// stream; every other block is stored as raw words grouped by kind.
//
// File layout (little-endian): tag "KTEX"/"KTTX", FourCC "DXT1".."DXTN",
// u16 width, u16 height, then one record per level, level 0 first:
// u32 bytes (the whole record), u32 flags (KTEX_LEVEL_*), bit section, raw words.

#include "engine/gr/img/img.h"
#include "base/rtl/array.h"

using ImgFileData = TArray<uint8_t>;

enum : uint32_t {
    KTEX_LEVEL_CLEAR_RUNS       = 0x01,  // DXT1: fully transparent three-colour blocks
    KTEX_LEVEL_ALPHA4_RUNS      = 0x02,  // DXT2, DXT3: blocks of one explicit alpha
    KTEX_LEVEL_ALPHA8_RUNS      = 0x04,  // DXT4, DXT5, DXTA, DXTL: blocks of one interpolated alpha
    KTEX_LEVEL_COLOR_RUNS       = 0x08,  // formats with a colour half: blocks of one colour
    KTEX_LEVEL_TERRAIN_BORDERS  = 0x10,  // DXT2, DXT3 at 256x256: border blocks mirrored on reading
    KTEX_LEVEL_INVALID_FLAGS    = 0x20,  // this value and above
};

constexpr char KTEX_TAG[] = "KTEX";
constexpr char KTTX_TAG[] = "KTTX";

// True for a texture file this reader can decode: its format, level-0 dims
// and the number of level records it holds (at most the full chain).
bool KtexProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
// Decodes the first levels records into the caller's chain of the probed
// format and dims. palette must be null. False (with a log line) for data
// that turns out to be cut off or corrupt; the chain is then incomplete.
bool KtexLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
               uint32_t * palette);
// Writes the chain into fileData, replacing its content; tag is KTEX_TAG or
// KTTX_TAG. False for a format without blocks, dims of 65536 or more, or no
// levels. palette is ignored.
bool KtexSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData, const char tag[4]);

// Turns a texture file that holds its first level(s) into a complete file
// with every mip level, written into fileData. With state null every step
// runs in this call. Otherwise *state (null on the first call) carries the
// work from call to call: each call does one step and returns 1, and the
// call that finishes frees the state, sets *state to null and returns 1 when
// the file was written, 0 when it was not. Data that is not a readable
// texture file ends at once with 0.
struct KtexExpandState;
int KtexExpand (unsigned bytes, const void * data, ImgFileData * fileData, KtexExpandState ** state);
