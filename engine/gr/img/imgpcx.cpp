// PCX files (8 bits per plane: paletted, grey, or three planes of RGB) and
// the multi-page DCX container, which holds a mip chain: page k is level k.

#include "engine/gr/img/imgfilelocal.h"

#include <cstring>

namespace {

constexpr unsigned PCX_HEADER      = 128;
constexpr uint8_t  PCX_MANUFACTURER = 10;
constexpr unsigned PCX_FOOTER      = 769;
constexpr uint8_t  SIGNATURE2      = 12;
constexpr unsigned PCX_MAX_RUN     = 63;
constexpr uint32_t DCX_MAGIC       = 0x3ADE68B1;
constexpr unsigned DCX_MAX_PAGES   = 1024;
constexpr unsigned PCX_MAX_SIDE    = 0xFFFF;

bool PcxParse (const uint8_t * p, unsigned bytes, int * format, Coord2u * dims) {
    if (bytes < PCX_HEADER)
        return false;
    if (p[0] != PCX_MANUFACTURER || p[1] < 5 || p[2] != 1 || p[3] != 8 || p[64] != 0)
        return false;
    unsigned xmin = ImgLe16(p + 4), ymin = ImgLe16(p + 6), xmax = ImgLe16(p + 8), ymax = ImgLe16(p + 10);
    unsigned planes = p[65], paletteInfo = ImgLe16(p + 68);
    if (xmax < xmin || ymax < ymin || (planes != 1 && planes != 3) || ImgLe16(p + 66) != xmax - xmin + 1
        || (paletteInfo != 1 && paletteInfo != 2))
        return false;
    Coord2u d = { xmax - xmin + 1, ymax - ymin + 1 };
    int fmt;
    uint64_t needed = PCX_HEADER + uint64_t(planes) * d.y;
    if (planes == 3)
        fmt = GR_FORMAT_RGB_888;
    else if (paletteInfo == 2)
        fmt = GR_FORMAT_L_8;
    else {
        if (bytes < 897 || p[bytes - PCX_FOOTER] != SIGNATURE2)
            return false;
        fmt = GR_FORMAT_P_8;
        needed += PCX_FOOTER;
    }
    if (needed > bytes || !ImgFileChainFits("PCX", fmt, d, 1))
        return false;
    *format = fmt;
    *dims = d;
    return true;
}

// Run state starts afresh at every plane line; bytes past end read as 0.
void PcxDecode (const uint8_t * p, unsigned bytes, int format, Coord2u dims, uint8_t * dest, uint32_t * palette) {
    const uint8_t * source = p + PCX_HEADER;
    const uint8_t * end = p + bytes - (format == GR_FORMAT_P_8 ? PCX_FOOTER : 0);
    auto next = [&]() -> unsigned { return source < end ? *source++ : (++source, 0u); };
    unsigned planes = format == GR_FORMAT_RGB_888 ? 3 : 1;
    for (unsigned y = 0; y < dims.y; ++y) {
        uint8_t * row = dest + size_t(y) * dims.x * planes;
        for (unsigned k = 0; k < planes; ++k) {
            uint8_t * out = row + (planes - 1 - k);
            for (unsigned x = 0; x < dims.x;) {
                unsigned code = next(), count = 1, value = code;
                if (code >= 0xC0) {
                    count = code & 0x3F;
                    value = next();
                }
                for (; count && x < dims.x; --count, ++x)
                    out[size_t(x) * planes] = uint8_t(value);
            }
        }
    }
    if (palette && format == GR_FORMAT_P_8) {
        const uint8_t * footer = p + bytes - PCX_FOOTER;
        IMG_ASSERT_TEXT(footer[0] == SIGNATURE2, "footer.signature2 == SIGNATURE2");
        for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            const uint8_t * t = footer + 1 + 3 * i;
            palette[i] = 0xFF000000 | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2];
        }
    }
}

// Encodes one level into out (replacing its content).
bool PcxEncode (const uint8_t * bits, const uint32_t * palette, int format, Coord2u dims, ImgFileData * out) {
    if (format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8 && format != GR_FORMAT_P_8)
        return false;
    if (dims.x > PCX_MAX_SIDE || dims.y > PCX_MAX_SIDE)
        return false;
    ASSERT(palette || format != GR_FORMAT_P_8);
    unsigned planes = format == GR_FORMAT_RGB_888 ? 3 : 1;
    bool eightBit = planes == 1;
    uint64_t worst = uint64_t(dims.x) * dims.y * planes * 2 + PCX_HEADER + (eightBit ? PCX_FOOTER : 0);
    if (worst > 0x7FFFFFFF)
        return false;
    out->SetCount(unsigned(worst));
    uint8_t * o = out->Ptr();
    std::memset(o, 0, PCX_HEADER);
    o[0] = PCX_MANUFACTURER;
    o[1] = 5;
    o[2] = 1;
    o[3] = 8;
    ImgPutLe16(o + 8, dims.x - 1);
    ImgPutLe16(o + 10, dims.y - 1);
    ImgPutLe16(o + 12, 72);
    ImgPutLe16(o + 14, 72);
    o[65] = uint8_t(planes);
    ImgPutLe16(o + 66, dims.x);
    ImgPutLe16(o + 68, format == GR_FORMAT_L_8 ? 2 : 1);

    size_t n = PCX_HEADER;
    for (unsigned y = 0; y < dims.y; ++y) {
        const uint8_t * row = bits + size_t(y) * dims.x * planes;
        for (unsigned k = 0; k < planes; ++k) {
            const uint8_t * in = row + (planes - 1 - k);
            for (unsigned x = 0; x < dims.x;) {
                uint8_t value = in[size_t(x) * planes];
                unsigned run = 1;
                while (x + run < dims.x && run < PCX_MAX_RUN && in[size_t(x + run) * planes] == value)
                    ++run;
                if (run >= 2 || value >= 0xC0)
                    o[n++] = uint8_t(0xC0 | run);
                o[n++] = value;
                x += run;
            }
        }
    }
    if (eightBit) {
        o[n++] = SIGNATURE2;
        uint8_t * footer = o + n;
        for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            uint32_t c = format == GR_FORMAT_P_8 ? palette[i] : i * 0x010101u;
            footer[3 * i]     = uint8_t(c >> 16);
            footer[3 * i + 1] = uint8_t(c >> 8);
            footer[3 * i + 2] = uint8_t(c);
        }
        std::memcpy(o + 16, footer + 3 * 240, 48);
        n += 3 * IMG_PALETTE_ENTRIES;
    }
    out->SetCount(unsigned(n));
    return true;
}

} // namespace

bool PcxProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    if (!PcxParse(static_cast<const uint8_t *>(data), bytes, format, dims))
        return false;
    *levels = 1;
    return true;
}

bool PcxLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    IMG_ASSERT_TEXT(levels == 1, "levels == 1");
    const uint8_t * p = static_cast<const uint8_t *>(data);
    int fileFormat;
    Coord2u fileDims;
    if (!PcxParse(p, bytes, &fileFormat, &fileDims) || fileFormat != format || fileDims.x != dims.x
        || fileDims.y != dims.y) {
        LogPrintf(LOG_ERROR, "PCX file: not the file that was probed");
        return false;
    }
    PcxDecode(p, bytes, format, dims, ImgLevels(chain)[0], palette);
    return true;
}

bool PcxSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    if (levels != 1)
        return false;
    return PcxEncode(ImgLevels(chain)[0], palette, format, dims, fileData);
}

// ---------------------------------------------------------------------------
// DCX
// ---------------------------------------------------------------------------

namespace {

struct DcxPage {
    uint32_t offset;
    uint32_t end;
};

// The pages of a DCX file, each a PCX file that the probe accepts, of one
// format, every page half the size of the one before.
bool DcxParse (const uint8_t * p, unsigned bytes, int * format, Coord2u * dims, unsigned * pageCount,
               DcxPage pages[DCX_MAX_PAGES]) {
    if (bytes <= 11 || ImgLe32(p) != DCX_MAGIC)
        return false;
    unsigned count = 0;
    for (; count < DCX_MAX_PAGES; ++count) {
        // The table must lie inside the data, its terminator included.
        if (4 + 4 * uint64_t(count) + 4 > bytes)
            return false;
        uint32_t offset = ImgLe32(p + 4 + 4 * count);
        if (!offset)
            break;
        if (count && offset <= pages[count - 1].offset)
            return false;
        pages[count].offset = offset;
    }
    if (!count)
        return false;
    Coord2u expected = {};
    for (unsigned k = 0; k < count; ++k) {
        pages[k].end = k + 1 < count ? pages[k + 1].offset : bytes;
        if (pages[k].offset < 4 + 4 * uint64_t(count) || pages[k].end > bytes || pages[k].offset >= pages[k].end)
            return false;
        int pageFormat;
        Coord2u pageDims;
        if (!PcxParse(p + pages[k].offset, pages[k].end - pages[k].offset, &pageFormat, &pageDims))
            return false;
        if (k == 0) {
            *format = pageFormat;
            *dims = pageDims;
        }
        else if (pageFormat != *format || pageDims.x != expected.x || pageDims.y != expected.y)
            return false;
        expected = { pageDims.x / 2 ? pageDims.x / 2 : 1, pageDims.y / 2 ? pageDims.y / 2 : 1 };
    }
    // A chain holds no more levels than halving gives.
    if (count > ImgCalcLevelCount(*dims) || !ImgFileChainFits("DCX", *format, *dims, count))
        return false;
    *pageCount = count;
    return true;
}

} // namespace

bool DcxProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    DcxPage pages[DCX_MAX_PAGES];
    return DcxParse(static_cast<const uint8_t *>(data), bytes, format, dims, levels, pages);
}

bool DcxLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    const uint8_t * p = static_cast<const uint8_t *>(data);
    DcxPage pages[DCX_MAX_PAGES];
    int fileFormat;
    Coord2u fileDims;
    unsigned count;
    if (!DcxParse(p, bytes, &fileFormat, &fileDims, &count, pages) || fileFormat != format || fileDims.x != dims.x
        || fileDims.y != dims.y || levels > count) {
        LogPrintf(LOG_ERROR, "DCX file: not the file that was probed");
        return false;
    }
    for (unsigned k = 0; k < levels; ++k)
        PcxDecode(p + pages[k].offset, pages[k].end - pages[k].offset, format, ImgLevelDims(dims, k),
                  ImgLevels(chain)[k], palette);
    return true;
}

bool DcxSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    if (levels < 1 || levels > DCX_MAX_PAGES)
        return false;
    unsigned tableBytes = 4 + 4 * levels + (levels < DCX_MAX_PAGES ? 4 : 0);
    fileData->SetCount(tableBytes);
    std::memset(fileData->Ptr(), 0, tableBytes);
    ImgPutLe32(fileData->Ptr(), DCX_MAGIC);
    ImgFileData page(256);
    for (unsigned level = 0; level < levels; ++level) {
        ImgPutLe32(fileData->Ptr() + 4 + 4 * level, fileData->Count());
        if (!PcxEncode(ImgLevels(chain)[level], palette, format, ImgLevelDims(dims, level), &page))
            return false;
        unsigned at = fileData->Count();
        fileData->SetCount(at + page.Count());
        std::memcpy(fileData->Ptr() + at, page.Ptr(), page.Count());
    }
    return true;
}
