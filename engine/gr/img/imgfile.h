#pragma once
// Common image files: DDS, BMP, PCX and DCX, PSD and raw dumps, TGA, and
// JPEG output. Each kind offers a probe, a loader and a saver with one shape:
//
// Probe (data, bytes, out format, out dims, out levels) answers true for a
// file the loader can read and tells its format, level-0 dims and levels.
// Probes check every offset and count against the data: the files come from
// the archive and the file servers.
// Load (data, bytes, format, dims, levels, chain, palette) fills the caller's
// chain of the probed format, dims and levels (allocated with ImgAlloc) and,
// when palette is given, the 256 palette entries. It answers false, with a
// log line, for data that the probe passed but that turns out corrupt; the
// chain is then incomplete.
// Save (chain, palette, format, dims, levels, fileData) writes a file into
// fileData, replacing its content, and answers false for formats and level
// counts the kind cannot hold.

#include "engine/gr/img/img.h"
#include "engine/gr/img/imgktex.h"

// The largest chain a probe accepts: a full chain of 4096 x 4096 texels of
// 32 bits, the largest texture the graphics core uses. A file of a few bytes
// may claim any dims; beyond this it is refused rather than decoded.
constexpr uint64_t IMG_FILE_MAX_CHAIN_BYTES = 4096ull * 4096 * 4 * 4 / 3;

// ---------------------------------------------------------------------------
// DDS
// ---------------------------------------------------------------------------

enum : unsigned {
    DDS_KIND_2D     = 0,
    DDS_KIND_VOLUME = 1,
    DDS_KIND_CUBE   = 2,
};

bool     DdsProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels,
                   unsigned * kind);
bool     DdsLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
                  uint32_t * palette);
// The six faces of a cube map (kind DDS_KIND_CUBE), each with levels levels.
bool     DdsLoadFaces (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels,
                       ImgLevelChain faces[IMG_CUBE_FACES]);
bool     DdsSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
                  ImgFileData * fileData);
// Bytes of the first levels levels of a chain, unpadded; UINT64_MAX when
// that does not fit in 64 bits.
uint64_t DdsCalcChainSize (unsigned bitCount, Coord2u blockDims, Coord2u dims, unsigned levels);

// ---------------------------------------------------------------------------
// BMP (single level)
// ---------------------------------------------------------------------------

bool BmpProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
bool BmpLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette);
// compress: BI_RLE8 for 8-bit images when that is smaller (the "rle" files).
bool BmpSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData, bool compress);
// dest and source are 8-bit levels, rows top-down, dims.x bytes per row; the
// stream starts with the bottom image row. The decoder reads bytes past
// sourceEnd as 0 and writes every pixel. The encoder writes only up to
// destEnd and returns the bytes the whole stream needs, which may be more.
void     BmpDecodeRle8 (uint8_t * dest, const uint8_t * source, const uint8_t * sourceEnd, Coord2u dims);
unsigned BmpEncodeRle8 (uint8_t * dest, const uint8_t * destEnd, const uint8_t * source, Coord2u dims);

// ---------------------------------------------------------------------------
// PCX (single level) and DCX (page k is level k)
// ---------------------------------------------------------------------------

bool PcxProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
bool PcxLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette);
bool PcxSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData);
bool DcxProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
bool DcxLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette);
bool DcxSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData);

// ---------------------------------------------------------------------------
// PSD (single level) and raw dumps
// ---------------------------------------------------------------------------

bool PsdProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
bool PsdLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette);
bool PsdSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData);
// Level 0's bytes as they lie in memory, no header.
bool RawSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData);

// ---------------------------------------------------------------------------
// TGA (single level)
// ---------------------------------------------------------------------------

bool TgaProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
bool TgaLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette);
bool TgaSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData);
// Fills all 256 entries: length map entries of entryBits (15, 16, 24, 32)
// from first on, opaque black elsewhere.
void   TgaReadColorMap (uint32_t palette[256], const uint8_t * map, unsigned first, unsigned length,
                        unsigned entryBits);
// Run-length packets of the pixels, bottom image row first, each packet
// within one row. Writes only up to destEnd and returns the bytes the whole
// stream needs. The loader also reads packets that run on across rows.
size_t TgaEncodeRle (uint8_t * dest, const uint8_t * destEnd, const uint8_t * source, unsigned bytesPerPixel,
                     Coord2u dims);

// ---------------------------------------------------------------------------
// JPEG output through the platform's image library, loaded on first use
// ---------------------------------------------------------------------------

// Writes level 0 of an XRGB 8888 image at quality 95; false for other
// formats, several levels, or when the platform cannot encode JPEG.
bool JpegSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData);
