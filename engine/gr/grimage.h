#pragma once
// The graphics core's front to the image library: decoding image files of
// any known kind from memory, encoding by the file name's extension, loading
// and saving files, and converting, rescaling and mip-mapping level chains.
//
// Images are level chains of the library (img.h); a paletted chain keeps its
// 256-entry palette inside its block. Undecodable data is not an error: the
// decoders answer false with every output cleared. Argument violations that
// the library would trip on are caught here by assertions. Every function
// works on caller memory, so any thread may call it.

#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgfile.h"

ImgLevelChain GrImageAlloc (int format, Coord2u dims, unsigned levels, uint32_t ** palette);
void          GrImageFree (ImgLevelChain bits);
unsigned      GrImageCalcLevelCount (Coord2u dims);

// Probes KTEX/KTTX, DDS, BMP, DCX, PCX, PSD and TGA in that order. Outputs may
// be null; a palette can only be asked for together with bits. A paletted
// image for a caller without a palette comes back as ARGB 8888 when an entry
// is translucent, else RGB 888. format is GR_FORMATS on failure.
bool GrImageDecode (unsigned bytes, const void * data, ImgLevelChain * bits, uint32_t ** palette, int * format,
                    Coord2u * dims, unsigned * levels);
// A file that does not open decodes as no data.
bool GrImageLoad (const wchar_t fileName[], ImgLevelChain * bits, uint32_t ** palette, int * format, Coord2u * dims,
                  unsigned * levels);
// Only a DDS cube map: bits is a cube block (ImgCubeFaces), faces in the order
// +X, -X, +Y, -Y, +Z, -Z.
bool GrImageDecodeDds (unsigned bytes, const void * data, ImgLevelChain * bits, int * format, Coord2u * dims,
                       unsigned * levels);
// KtexExpand for data that starts with the "KTEX" signature, else 0.
int  GrImageExpandKtex (unsigned bytes, const void * data, KtexExpandState ** state, ImgFileData * fileData);

// The writer is chosen by the extension (any ASCII case): ktex, kttx, bmp, dcx,
// dds, jpg, pcx, psd, raw, rle (run-length BMP), tga. A name without a dot is
// the extension itself. maxLevels 0 writes the full chain. False for an
// unknown extension or what the writer refuses.
bool GrImageEncode (ImgFileData * fileData, const wchar_t fileName[], ImgLevelChain bits, const uint32_t * palette,
                    int format, Coord2u dims, unsigned maxLevels);
bool GrImageSave (const wchar_t fileName[], ImgLevelChain bits, const uint32_t * palette, int format, Coord2u dims,
                  unsigned maxLevels);

// Whole chains of the same dims; maxLevels 0 converts the full chain. flags
// are the library's GR_BLT_* flags.
void GrImageBlt (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, ImgLevelChain source,
                 const uint32_t * sourcePalette, int sourceFormat, Coord2u dims, unsigned maxLevels, unsigned flags);
// A block-aligned rect of the source chain into the destination chain at
// destPos, on the levels both chains have (at most maxLevels when nonzero).
void GrImageBltRect (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, Coord2u destPos,
                     Coord2u destDims, ImgLevelChain source, const uint32_t * sourcePalette, int sourceFormat,
                     ImgRect sourceRect, Coord2u sourceDims, unsigned maxLevels, unsigned flags);
// Fills levels levelsProvided .. levelsWanted - 1 (0: the full chain) by
// resampling each from the one before.
void GrImageBuildMips (ImgLevelChain bits, const uint32_t * palette, int format, Coord2u dims,
                       unsigned levelsProvided, unsigned levelsWanted, float sharpness);
// Resamples level 0 of the source into level 0 of the destination.
void GrImageScale (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, Coord2u destDims,
                   ImgLevelChain source, const uint32_t * sourcePalette, int sourceFormat, Coord2u sourceDims,
                   float sharpness);

// Level n's dims: level 0's halved n times, each side at least 1.
inline Coord2u GrImageLevelDims (Coord2u dims, unsigned level) {
    Coord2u d = { level < 32 ? dims.x >> level : 0, level < 32 ? dims.y >> level : 0 };
    return { d.x ? d.x : 1, d.y ? d.y : 1 };
}

// The note of a conversion that needed two passes through ARGB 8888.
void GrImageReportTwoPass (const char caller[], int destFormat, int sourceFormat, unsigned flags);
