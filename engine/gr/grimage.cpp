#include "engine/gr/grimage.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgpal.h"
#include "engine/gr/img/imgscale.h"

#include <bit>
#include <cstring>

namespace {

using FProbe = bool (*)(const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels);
using FLoad  = bool (*)(const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels,
                       ImgLevelChain chain, uint32_t * palette);

bool ProbeDds (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    unsigned kind;
    return DdsProbe(data, bytes, format, dims, levels, &kind);
}

struct FileKind {
    FProbe probe;
    FLoad  load;
};

// The first kind whose probe accepts the data wins.
const FileKind s_kinds[] = {
    { KtexProbe, KtexLoad },
    { ProbeDds, DdsLoad },
    { BmpProbe, BmpLoad },
    { DcxProbe, DcxLoad },
    { PcxProbe, PcxLoad },
    { PsdProbe, PsdLoad },
    { TgaProbe, TgaLoad },
};

bool SaveKtex (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData) {
    return KtexSave(chain, palette, format, dims, levels, fileData, KTEX_TAG);
}
bool SaveKttx (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
               ImgFileData * fileData) {
    return KtexSave(chain, palette, format, dims, levels, fileData, KTTX_TAG);
}
bool SaveBmp (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    return BmpSave(chain, palette, format, dims, levels, fileData, false);
}
bool SaveRle (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    return BmpSave(chain, palette, format, dims, levels, fileData, true);
}

using FSave = bool (*)(ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
                       ImgFileData * fileData);

const struct {
    const wchar_t * extension;
    FSave           save;
} s_writers[] = {
    { L"ktex", SaveKtex }, { L"kttx", SaveKttx }, { L"bmp", SaveBmp }, { L"dcx", DcxSave },
    { L"dds", DdsSave },   { L"jpg", JpegSave },  { L"pcx", PcxSave }, { L"psd", PsdSave },
    { L"raw", RawSave },   { L"rle", SaveRle },   { L"tga", TgaSave },
};

// The part after the last '.' of the last path component; the whole
// component when it has none.
const wchar_t * Extension (const wchar_t fileName[]) {
    const wchar_t * name = fileName;
    for (const wchar_t * p = fileName; *p; ++p) {
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    }
    const wchar_t * dot = StrRChr(name, L'.');
    return dot ? dot + 1 : name;
}

// The level pointers as the blitters take them.
const uint8_t * const * Levels (ImgLevelChain chain) {
    return ImgLevels(chain);
}

// Turns a paletted chain into direct colour; frees the paletted one.
ImgLevelChain Depalettize (ImgLevelChain paletted, const uint32_t * palette, int format, Coord2u dims,
                           unsigned levels) {
    ImgLevelChain direct = ImgAlloc(format, dims, levels, nullptr);
    unsigned      passes = 1;
    ImgBltLevels(ImgLevels(direct), nullptr, format, nullptr, Levels(paletted), palette, GR_FORMAT_P_8, nullptr,
                 dims, levels, 0, &passes);
    if (passes > 1)
        GrImageReportTwoPass("Depalettize()", format, GR_FORMAT_P_8, 0);
    MemFree(paletted);
    return direct;
}

} // namespace

ImgLevelChain GrImageAlloc (int format, Coord2u dims, unsigned levels, uint32_t ** palette) {
    return ImgAlloc(format, dims, levels, palette);
}

void GrImageFree (ImgLevelChain bits) {
    MemFree(bits);
}

unsigned GrImageCalcLevelCount (Coord2u dims) {
    return ImgCalcLevelCount(dims);
}

void GrImageReportTwoPass (const char caller[], int destFormat, int sourceFormat, unsigned flags) {
    LogPrintfW(LOG_DEBUG, L"%S: No direct blitter for conversion from %s to %s%S%S%S", caller,
               ImgFmtGetName(sourceFormat), ImgFmtGetName(destFormat),
               (flags & GR_BLT_PRESERVE_DEST_ALPHA) ? " (preserve alpha)" : "",
               (flags & GR_BLT_PRESERVE_DEST_RGB) ? " (preserve rgb)" : "", (flags & GR_BLT_BLEND) ? " (blending)" : "");
}

bool GrImageDecode (unsigned bytes, const void * data, ImgLevelChain * bits, uint32_t ** palette, int * format,
                    Coord2u * dims, unsigned * levels) {
    ASSERT(bits || !palette);
    if (bits)
        *bits = nullptr;
    if (palette)
        *palette = nullptr;
    if (format)
        *format = GR_FORMATS;
    if (dims)
        *dims = { 0, 0 };
    if (levels)
        *levels = 0;
    if (!bytes || !data)
        return false;

    const FileKind * kind = nullptr;
    int              fmt;
    Coord2u          d;
    unsigned         count;
    for (const FileKind & k : s_kinds) {
        if (k.probe(data, bytes, &fmt, &d, &count)) {
            kind = &k;
            break;
        }
    }
    if (!kind)
        return false;

    bool          paletted = (ImgFmtClassify(fmt) & IMG_FMT_PALETTED) != 0;
    ImgLevelChain chain    = nullptr;
    uint32_t *    pal      = nullptr;
    if (bits || (format && paletted)) {
        chain = ImgAlloc(fmt, d, count, paletted ? &pal : nullptr);
        // The probe passed what the reader then finds corrupt: no image.
        if (!kind->load(data, bytes, fmt, d, count, chain, pal)) {
            MemFree(chain);
            return false;
        }
    }
    if (paletted && !palette) {
        int direct = ImgPaletteHasAlpha(pal) ? GR_FORMAT_ARGB_8888 : GR_FORMAT_RGB_888;
        if (bits)
            chain = Depalettize(chain, pal, direct, d, count);
        else
            MemFree(chain);
        fmt = direct;
        pal = nullptr;
    }
    if (bits)
        *bits = chain;
    else if (chain)
        MemFree(chain);
    if (palette)
        *palette = pal;
    if (format)
        *format = fmt;
    if (dims)
        *dims = d;
    if (levels)
        *levels = count;
    return true;
}

bool GrImageLoad (const wchar_t fileName[], ImgLevelChain * bits, uint32_t ** palette, int * format, Coord2u * dims,
                  unsigned * levels) {
    HFile file = FileOpen(fileName, FILE_OPEN_READ, nullptr);
    if (!file)
        return GrImageDecode(0, nullptr, bits, palette, format, dims, levels);
    unsigned     bytes;
    const void * data   = FileGetData(file, &bytes);
    bool         result = GrImageDecode(bytes, data, bits, palette, format, dims, levels);
    FileReleaseData(file, data);
    HandleClose(file);
    return result;
}

bool GrImageDecodeDds (unsigned bytes, const void * data, ImgLevelChain * bits, int * format, Coord2u * dims,
                       unsigned * levels) {
    if (bits)
        *bits = nullptr;
    if (format)
        *format = GR_FORMATS;
    if (dims)
        *dims = { 0, 0 };
    if (levels)
        *levels = 0;
    if (!bytes || !data)
        return false;
    int      fmt;
    Coord2u  d;
    unsigned count, kind;
    if (!DdsProbe(data, bytes, &fmt, &d, &count, &kind) || kind != DDS_KIND_CUBE)
        return false;
    // Faces are square; the library's cube layout holds no palette.
    if (d.x != d.y || (ImgFmtClassify(fmt) & IMG_FMT_PALETTED))
        return false;
    if (bits) {
        ImgLevelChain cube = ImgAllocCube(fmt, d, count);
        if (!DdsLoadFaces(data, bytes, fmt, d, count, ImgCubeFaces(cube))) {
            MemFree(cube);
            return false;
        }
        *bits = cube;
    }
    if (format)
        *format = fmt;
    if (dims)
        *dims = d;
    if (levels)
        *levels = count;
    return true;
}

int GrImageExpandKtex (unsigned bytes, const void * data, KtexExpandState ** state, ImgFileData * fileData) {
    if (bytes <= 3 || !data || std::memcmp(data, KTEX_TAG, 4))
        return 0;
    return KtexExpand(bytes, data, fileData, state);
}

bool GrImageEncode (ImgFileData * fileData, const wchar_t fileName[], ImgLevelChain bits, const uint32_t * palette,
                    int format, Coord2u dims, unsigned maxLevels) {
    ASSERT(fileData);
    ASSERT(fileName);
    ASSERT(palette || !(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    unsigned levels = ImgCalcLevelCount(dims);
    if (maxLevels && maxLevels < levels)
        levels = maxLevels;
    const wchar_t * extension = Extension(fileName);
    for (const auto & writer : s_writers) {
        if (StrCmpI(extension, writer.extension))
            continue;
        fileData->SetCount(0);
        return writer.save(bits, palette, format, dims, levels, fileData);
    }
    return false;
}

bool GrImageSave (const wchar_t fileName[], ImgLevelChain bits, const uint32_t * palette, int format, Coord2u dims,
                  unsigned maxLevels) {
    ImgFileData fileData(0x10000);
    if (!GrImageEncode(&fileData, fileName, bits, palette, format, dims, maxLevels))
        return false;
    HFile file = FileOpen(fileName, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, fileData.Ptr(), fileData.Count());
    HandleClose(file);
    return true;
}

void GrImageBlt (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, ImgLevelChain source,
                 const uint32_t * sourcePalette, int sourceFormat, Coord2u dims, unsigned maxLevels, unsigned flags) {
    ASSERT(destPalette || !(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED));
    ASSERT(sourcePalette || !(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED));
    unsigned levels = ImgCalcLevelCount(dims);
    if (maxLevels && maxLevels < levels)
        levels = maxLevels;
    unsigned passes = 1;
    ImgBltLevels(ImgLevels(dest), destPalette, destFormat, nullptr, Levels(source), sourcePalette, sourceFormat,
                 nullptr, dims, levels, flags, &passes);
    if (passes > 1)
        GrImageReportTwoPass("GrImageBlt()", destFormat, sourceFormat, flags);
}

void GrImageBltRect (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, Coord2u destPos,
                     Coord2u destDims, ImgLevelChain source, const uint32_t * sourcePalette, int sourceFormat,
                     ImgRect sourceRect, Coord2u sourceDims, unsigned maxLevels, unsigned flags) {
    ASSERT(destPalette || !(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED));
    ASSERT(sourcePalette || !(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED));
    Coord2u destBlock = { 1, 1 };
    if (ImgFmtClassify(destFormat) & IMG_FMT_COMPRESSED)
        destBlock = { DXT_BLOCK_CX, DXT_BLOCK_CY };
    ASSERT(!((destPos.x | destDims.x) & (destBlock.x - 1)));
    ASSERT(!((destPos.y | destDims.y) & (destBlock.y - 1)));
    ASSERT(!((sourceRect.x0 | sourceRect.x1 | sourceDims.x) & (destBlock.x - 1)));
    ASSERT(!((sourceRect.y0 | sourceRect.y1 | sourceDims.y) & (destBlock.y - 1)));
    ASSERT(std::has_single_bit(destDims.x));
    ASSERT(std::has_single_bit(destDims.y));
    ASSERT(std::has_single_bit(sourceDims.x));
    ASSERT(std::has_single_bit(sourceDims.y));
    unsigned destLevels   = ImgCalcLevelCount(destDims);
    unsigned sourceLevels = ImgCalcLevelCount(sourceDims);
    unsigned levels       = destLevels < sourceLevels ? destLevels : sourceLevels;
    if (maxLevels && maxLevels < levels)
        levels = maxLevels;
    unsigned passes = 1;
    ImgBlt(ImgLevels(dest), destPalette, destFormat, destPos, destDims, nullptr, Levels(source), sourcePalette,
           sourceFormat, sourceRect, sourceDims, nullptr, levels, flags, &passes);
    if (passes > 1)
        GrImageReportTwoPass("GrImageBlt()", destFormat, sourceFormat, flags);
}

void GrImageBuildMips (ImgLevelChain bits, const uint32_t * palette, int format, Coord2u dims,
                       unsigned levelsProvided, unsigned levelsWanted, float sharpness) {
    ASSERT(format < GR_FORMATS);
    ASSERT(levelsProvided);
    unsigned full = ImgCalcLevelCount(dims);
    if (!levelsWanted || levelsWanted > full)
        levelsWanted = full;
    if (levelsProvided >= levelsWanted)
        return;

    ImgLevelChain work = bits;
    if (format != GR_FORMAT_ARGB_8888) {
        work = ImgAlloc(GR_FORMAT_ARGB_8888, dims, levelsWanted, nullptr);
        ImgBltLevels(ImgLevels(work), nullptr, GR_FORMAT_ARGB_8888, nullptr, Levels(bits), palette, format, nullptr,
                     dims, levelsProvided, 0, nullptr);
    }
    uint8_t ** levels = ImgLevels(work);
    for (unsigned level = levelsProvided; level < levelsWanted; ++level) {
        ImgScale((uint32_t *) levels[level], GrImageLevelDims(dims, level), (const uint32_t *) levels[level - 1],
                 GrImageLevelDims(dims, level - 1), sharpness);
    }
    if (work != bits) {
        ImgBltLevels(ImgLevels(bits) + levelsProvided, palette, format, nullptr, Levels(work) + levelsProvided,
                     nullptr, GR_FORMAT_ARGB_8888, nullptr, GrImageLevelDims(dims, levelsProvided),
                     levelsWanted - levelsProvided, 0, nullptr);
        MemFree(work);
    }
}

void GrImageScale (ImgLevelChain dest, const uint32_t * destPalette, int destFormat, Coord2u destDims,
                   ImgLevelChain source, const uint32_t * sourcePalette, int sourceFormat, Coord2u sourceDims,
                   float sharpness) {
    ASSERT(destFormat < GR_FORMATS);
    ASSERT(sourceFormat < GR_FORMATS);
    ASSERT(destDims.x);
    ASSERT(destDims.y);
    ASSERT(sourceDims.x);
    ASSERT(sourceDims.y);
    ImgLevelChain from = source;
    if (sourceFormat != GR_FORMAT_ARGB_8888) {
        from = ImgAlloc(GR_FORMAT_ARGB_8888, sourceDims, 1, nullptr);
        ImgBltLevels(ImgLevels(from), nullptr, GR_FORMAT_ARGB_8888, nullptr, Levels(source), sourcePalette,
                     sourceFormat, nullptr, sourceDims, 1, 0, nullptr);
    }
    ImgLevelChain to = dest;
    if (destFormat != GR_FORMAT_ARGB_8888)
        to = ImgAlloc(GR_FORMAT_ARGB_8888, destDims, 1, nullptr);
    ImgScale((uint32_t *) ImgLevels(to)[0], destDims, (const uint32_t *) ImgLevels(from)[0], sourceDims, sharpness);
    if (to != dest) {
        ImgBltLevels(ImgLevels(dest), destPalette, destFormat, nullptr, Levels(to), nullptr, GR_FORMAT_ARGB_8888,
                     nullptr, destDims, 1, 0, nullptr);
        MemFree(to);
    }
    if (from != source)
        MemFree(from);
}
