// BMP files: 8-bit paletted, 16-, 24- and 32-bit, bit fields, and BI_RLE8.
// Rows are stored bottom-up and padded to RGB_ALIGNMENT bytes. Top-down
// files (a negative height) and files whose pixel data holds fewer rows than
// the header claims are rejected.

#include "engine/gr/img/imgfilelocal.h"

#include <cstring>

namespace {

constexpr unsigned RGB_ALIGNMENT   = 4;
constexpr unsigned BMP_FILE_HEADER = 14;
constexpr unsigned BMP_INFO_HEADER = 40;
constexpr uint32_t BMP_MAGIC       = 0x4D42;
constexpr unsigned BMP_MASK_BYTES  = 12;
constexpr uint8_t  RLE_FILL        = 255;

enum : uint32_t {
    BI_RGB       = 0,
    BI_RLE8      = 1,
    BI_BITFIELDS = 3,
};

uint64_t RowBytes (unsigned bitCount, unsigned width) {
    return (uint64_t(bitCount) * width / 8 + RGB_ALIGNMENT - 1) & ~uint64_t(RGB_ALIGNMENT - 1);
}

// What the probe learns and the loader uses again.
struct BmpInfo {
    int      format;
    Coord2u  dims;
    uint32_t headerSize;
    uint32_t pixelOffset;
    uint32_t compression;
    unsigned bitCount;
    unsigned maskBytes;
};

bool BmpParse (const uint8_t * p, unsigned bytes, BmpInfo * info) {
    if (bytes < 30)
        return false;
    uint32_t headerSize = ImgLe32(p + 14);
    if (headerSize < 16 || uint64_t(headerSize) + BMP_FILE_HEADER > bytes)
        return false;
    if (ImgLe16(p) != BMP_MAGIC || ImgLe32(p + 2) != bytes || ImgLe32(p + 6) != 0)
        return false;
    uint32_t pixelOffset = ImgLe32(p + 10);
    if (pixelOffset < uint64_t(headerSize) + BMP_FILE_HEADER || ImgLe16(p + 26) != 1)
        return false;
    unsigned bitCount = ImgLe16(p + 28);
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;

    uint32_t compression = BI_RGB;
    uint32_t imageSize = 0, colorsUsed = 0;
    if (headerSize >= BMP_INFO_HEADER) {
        compression = ImgLe32(p + 30);
        if (compression != BI_RGB && compression != BI_BITFIELDS && !(compression == BI_RLE8 && bitCount == 8))
            return false;
        imageSize = ImgLe32(p + 34);
        colorsUsed = ImgLe32(p + 46);
    }

    int format;
    unsigned maskBytes = 0;
    if (headerSize >= BMP_INFO_HEADER && compression == BI_BITFIELDS && bytes >= 66) {
        ImgChannelMasks masks;
        masks.mask[2] = ImgLe32(p + 54);
        masks.mask[1] = ImgLe32(p + 58);
        masks.mask[0] = ImgLe32(p + 62);
        masks.mask[3] = headerSize >= 56 ? ImgLe32(p + 66) : 0;
        if (bitCount == 8 && colorsUsed && !(masks.mask[0] | masks.mask[1] | masks.mask[2] | masks.mask[3]))
            format = GR_FORMAT_P_8;
        else {
            format = ImgFmtFindByMasks(masks, false);
            if (format == GR_FORMATS || ImgFmtGetBitCount(format) > bitCount)
                return false;
        }
        if (headerSize == BMP_INFO_HEADER)
            maskBytes = BMP_MASK_BYTES;
    }
    else
        format = bitCount == 8 ? GR_FORMAT_P_8 : bitCount == 16 ? GR_FORMAT_RGB_555 : GR_FORMAT_RGB_888;

    uint64_t paletteStart = uint64_t(BMP_FILE_HEADER) + headerSize + maskBytes;
    if (format == GR_FORMAT_P_8) {
        if (headerSize < BMP_INFO_HEADER || paletteStart > pixelOffset
            || uint64_t(colorsUsed) * 4 > pixelOffset - paletteStart)
            return false;
    }
    if (uint64_t(pixelOffset) + imageSize > bytes)
        return false;

    // A negative height (top-down rows) reads as a huge unsigned number.
    int32_t width = int32_t(ImgLe32(p + 18)), height = int32_t(ImgLe32(p + 22));
    if (width <= 0 || height <= 0)
        return false;
    if (compression != BI_RLE8) {
        uint64_t rows = RowBytes(bitCount, unsigned(width)) * unsigned(height);
        if (imageSize && imageSize < rows)
            return false;
        if (rows > bytes - pixelOffset)
            return false;
    }
    if (!ImgFileChainFits("BMP", format, { unsigned(width), unsigned(height) }, 1))
        return false;
    info->format      = format;
    info->dims        = { unsigned(width), unsigned(height) };
    info->headerSize  = headerSize;
    info->pixelOffset = pixelOffset;
    info->compression = compression;
    info->bitCount    = bitCount;
    info->maskBytes   = maskBytes;
    return true;
}

// The decoder's position: x along the row, y rows up from the bottom.
struct RlePos {
    unsigned x;
    unsigned y;
    bool     wrapped;  // at a row start because a run or literal block filled the row before
};

inline uint8_t * RleRow (uint8_t * dest, Coord2u dims, unsigned y) {
    return dest + size_t(dims.y - 1 - y) * dims.x;
}

// Sets count pixels from the position on to value; true when the image is complete.
bool BmpRleAdvance (uint8_t * dest, Coord2u dims, RlePos * pos, uint64_t count, uint8_t value) {
    while (count && pos->y < dims.y) {
        unsigned take = unsigned(count < dims.x - pos->x ? count : dims.x - pos->x);
        std::memset(RleRow(dest, dims, pos->y) + pos->x, value, take);
        pos->x += take;
        count -= take;
        if (pos->x == dims.x) {
            pos->x = 0;
            ++pos->y;
        }
    }
    return pos->y >= dims.y;
}

// Flushes pending literals as (1, index) pairs or one (0, count) block.
class CRleWriter {
public:
    CRleWriter (uint8_t * dest, const uint8_t * destEnd) : m_dest(dest), m_end(destEnd) {}
    void Put (uint8_t byte) {
        if (m_dest + m_count < m_end)
            m_dest[m_count] = byte;
        ++m_count;
    }
    void Literals (const uint8_t * p, unsigned n) {
        if (!n)
            return;
        if (n < 3) {
            for (unsigned i = 0; i < n; ++i) {
                Put(1);
                Put(p[i]);
            }
            return;
        }
        Put(0);
        Put(uint8_t(n));
        for (unsigned i = 0; i < n; ++i)
            Put(p[i]);
        if (n & 1)
            Put(0);
    }
    unsigned Count () const { return m_count; }

private:
    uint8_t *       m_dest;
    const uint8_t * m_end;
    unsigned        m_count = 0;
};

} // namespace

void BmpDecodeRle8 (uint8_t * dest, const uint8_t * source, const uint8_t * sourceEnd, Coord2u dims) {
    auto next = [&]() -> unsigned { return source < sourceEnd ? *source++ : (++source, 0u); };
    RlePos pos = { 0, 0, false };
    while (pos.y < dims.y) {
        unsigned count = next(), value = next();
        if (count) {
            // Encoders pad a row they filled with a run up to the end of line
            // that follows; like a literal block there, it writes nothing.
            if (pos.wrapped)
                continue;
            unsigned take = count < dims.x - pos.x ? count : dims.x - pos.x;
            if (BmpRleAdvance(dest, dims, &pos, take, uint8_t(value)))
                return;
            pos.wrapped = pos.x == 0;
            continue;
        }
        switch (value) {
            case 0:
                if (!pos.wrapped && BmpRleAdvance(dest, dims, &pos, dims.x - pos.x, RLE_FILL))
                    return;
                pos.wrapped = false;
                break;
            case 1:
                BmpRleAdvance(dest, dims, &pos, uint64_t(dims.x) * dims.y, RLE_FILL);
                return;
            case 2: {
                unsigned dx = next(), dy = next();
                if (BmpRleAdvance(dest, dims, &pos, uint64_t(dy) * dims.x + dx, 0))
                    return;
                pos.wrapped = false;
                break;
            }
            default: {
                unsigned room = pos.wrapped ? 0 : dims.x - pos.x;
                unsigned take = value < room ? value : room;
                uint8_t * row = RleRow(dest, dims, pos.y) + pos.x;
                for (unsigned i = 0; i < value; ++i) {
                    unsigned index = next();
                    if (i < take)
                        row[i] = uint8_t(index);
                }
                if (value & 1)
                    next();
                if (take) {
                    pos.x += take;
                    if (pos.x == dims.x) {
                        pos.x = 0;
                        ++pos.y;
                    }
                    pos.wrapped = pos.x == 0;
                }
                break;
            }
        }
    }
}

unsigned BmpEncodeRle8 (uint8_t * dest, const uint8_t * destEnd, const uint8_t * source, Coord2u dims) {
    CRleWriter out(dest, destEnd);
    for (unsigned y = dims.y; y-- > 0;) {
        const uint8_t * row = source + size_t(y) * dims.x;
        unsigned literalStart = 0, literals = 0;
        for (unsigned x = 0; x < dims.x;) {
            unsigned run = 1;
            while (x + run < dims.x && run < 255 && row[x + run] == row[x])
                ++run;
            if (run >= 4) {
                out.Literals(row + literalStart, literals);
                literals = 0;
                out.Put(uint8_t(run));
                out.Put(row[x]);
                x += run;
                continue;
            }
            if (!literals)
                literalStart = x;
            ++literals;
            ++x;
            if (literals == 254 || x == dims.x) {
                out.Literals(row + literalStart, literals);
                literals = 0;
            }
        }
        out.Put(0);
        out.Put(0);
    }
    out.Put(0);
    out.Put(1);
    return out.Count();
}

bool BmpProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    BmpInfo info;
    if (!BmpParse(static_cast<const uint8_t *>(data), bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool BmpLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    IMG_ASSERT_TEXT(levels == 1, "levels == 1");
    const uint8_t * p = static_cast<const uint8_t *>(data);
    BmpInfo info;
    if (!BmpParse(p, bytes, &info) || info.format != format || info.dims.x != dims.x || info.dims.y != dims.y) {
        LogPrintf(LOG_ERROR, "BMP file: not the file that was probed");
        return false;
    }
    if (palette) {
        uint64_t start = uint64_t(BMP_FILE_HEADER) + info.headerSize + info.maskBytes;
        uint64_t entries = info.pixelOffset > start ? (info.pixelOffset - start) / 4 : 0;
        entries = entries < IMG_PALETTE_ENTRIES ? entries : IMG_PALETTE_ENTRIES;
        for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i) {
            palette[i] = 0xFF000000;
            if (i < entries) {
                const uint8_t * e = p + start + 4 * i;
                palette[i] |= uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            }
        }
    }
    uint8_t * dest = ImgLevels(chain)[0];
    unsigned destBpp = ImgBytesPerPixel(format);
    unsigned sourceBpp = info.bitCount / 8;
    if (info.compression == BI_RLE8 && info.headerSize >= BMP_INFO_HEADER) {
        IMG_ASSERT_TEXT(sourceBpp == 1, "sourceBpp == 1");
        IMG_ASSERT_TEXT(destBpp == 1, "destBpp == 1");
        BmpDecodeRle8(dest, p + info.pixelOffset, p + bytes, dims);
        return true;
    }
    size_t rowBytes = size_t(RowBytes(info.bitCount, dims.x));
    for (unsigned y = 0; y < dims.y; ++y) {
        const uint8_t * row = p + info.pixelOffset + size_t(y) * rowBytes;
        uint8_t * out = dest + size_t(dims.y - 1 - y) * dims.x * destBpp;
        if (destBpp == sourceBpp)
            std::memcpy(out, row, size_t(dims.x) * destBpp);
        else {
            for (unsigned x = 0; x < dims.x; ++x)
                std::memcpy(out + size_t(x) * destBpp, row + size_t(x) * sourceBpp, destBpp);
        }
    }
    return true;
}

bool BmpSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData, bool compress) {
    unsigned flags = ImgFmtClassify(format);
    bool accepted = (flags & IMG_FMT_PALETTED) || ((flags & IMG_FMT_PACKED_COLOR) && !(flags & IMG_FMT_ALPHA));
    if (levels != 1 || !accepted || dims.x > 0x7FFFFFFF || dims.y > 0x7FFFFFFF)
        return false;
    bool paletted = (flags & IMG_FMT_PALETTED) != 0;
    ASSERT(palette || !paletted);
    bool bitFields = format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_RGB_565;
    unsigned bitCount = ImgFmtGetBitCount(format);
    unsigned bpp = bitCount / 8;
    uint64_t rowBytes = RowBytes(bitCount, dims.x);
    uint64_t pixelBytes = rowBytes * dims.y;
    unsigned headerEnd = BMP_FILE_HEADER + BMP_INFO_HEADER + (bitFields ? BMP_MASK_BYTES : 0)
                       + (paletted ? IMG_PALETTE_BYTES : 0);
    unsigned imageOffset = (headerEnd + 3) & ~3u;
    uint64_t uncompressed = imageOffset + pixelBytes;
    if (uncompressed > 0x7FFFFFFF)
        return false;
    fileData->SetCount(unsigned(uncompressed));
    uint8_t * out = fileData->Ptr();
    std::memset(out, 0, imageOffset);

    ImgPutLe16(out, BMP_MAGIC);
    ImgPutLe32(out + 14, BMP_INFO_HEADER);
    ImgPutLe32(out + 18, dims.x);
    ImgPutLe32(out + 22, dims.y);
    ImgPutLe16(out + 26, 1);
    ImgPutLe16(out + 28, bitCount);
    if (paletted) {
        ImgPutLe32(out + 46, IMG_PALETTE_ENTRIES);
        ImgPutLe32(out + 50, IMG_PALETTE_ENTRIES);
    }
    if (bitFields) {
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        ImgPutLe32(out + 54, masks.mask[2]);
        ImgPutLe32(out + 58, masks.mask[1]);
        ImgPutLe32(out + 62, masks.mask[0]);
    }
    if (paletted) {
        uint8_t * entry = out + BMP_FILE_HEADER + BMP_INFO_HEADER;
        for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i, entry += 4) {
            entry[0] = uint8_t(palette[i]);
            entry[1] = uint8_t(palette[i] >> 8);
            entry[2] = uint8_t(palette[i] >> 16);
            entry[3] = 0;
        }
    }

    const uint8_t * source = ImgLevels(chain)[0];
    uint32_t compression = bitFields ? BI_BITFIELDS : BI_RGB;
    size_t written = 0;
    if (compress && bitCount == 8 && !bitFields) {
        unsigned imageOffsetCompressed = BMP_FILE_HEADER + BMP_INFO_HEADER + IMG_PALETTE_BYTES;
        IMG_ASSERT_TEXT(headerEnd == imageOffsetCompressed, "offset == imageOffsetCompressed");
        unsigned encoded = BmpEncodeRle8(out + imageOffsetCompressed, out + uncompressed, source, dims);
        if (encoded < pixelBytes) {
            compression = BI_RLE8;
            imageOffset = imageOffsetCompressed;
            written = imageOffsetCompressed + encoded;
        }
        else
            std::memset(out + headerEnd, 0, imageOffset - headerEnd);
    }
    if (compression != BI_RLE8) {
        for (unsigned y = 0; y < dims.y; ++y) {
            uint8_t * row = out + imageOffset + size_t(y) * rowBytes;
            size_t used = size_t(dims.x) * bpp;
            std::memcpy(row, source + size_t(dims.y - 1 - y) * used, used);
            std::memset(row + used, 0, size_t(rowBytes) - used);
        }
        written = size_t(uncompressed);
    }
    ImgPutLe32(out + 2, uint32_t(written));
    ImgPutLe32(out + 10, imageOffset);
    ImgPutLe32(out + 30, compression);
    ImgPutLe32(out + 34, uint32_t(written - imageOffset));
    fileData->SetCount(unsigned(written));
    return true;
}
