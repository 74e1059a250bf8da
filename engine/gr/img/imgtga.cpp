// TGA files: colour-mapped, true-colour and grey images, raw or run-length
// encoded, with the optional footer. A stored pixel has the byte layout of
// its format, so pixels are copied as they are. Pixel data that ends early
// reads as 0.

#include "engine/gr/img/imgfilelocal.h"
#include "engine/gr/img/imgpal.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

constexpr unsigned TGA_HEADER     = 18;
constexpr unsigned TGA_FOOTER     = 26;
constexpr unsigned TGA_SIGNATURE_BYTES = 18;
constexpr char     TGA_SIGNATURE[] = "TRUEVISION-XFILE.";
constexpr unsigned TGA_MAX_PACKET = 128;

enum : unsigned {
    TGA_TYPE_MAPPED = 1,
    TGA_TYPE_TRUE   = 2,
    TGA_TYPE_GREY   = 3,
    TGA_TYPE_RLE    = 8,
};

enum : unsigned {
    TGA_DESC_RIGHT_TO_LEFT = 0x10,
    TGA_DESC_TOP_FIRST     = 0x20,
};

struct TgaInfo {
    int      format;
    Coord2u  dims;
    bool     rle;
    unsigned descriptor;
    unsigned mapFirst;
    unsigned mapLength;
    unsigned mapEntryBits;
    uint32_t mapStart;
    uint32_t pixelStart;
    uint32_t pixelEnd;
};

bool HasFooter (const uint8_t * p, unsigned bytes) {
    return bytes > TGA_FOOTER
        && !StrCmpIA(reinterpret_cast<const char *>(p + bytes - TGA_SIGNATURE_BYTES), TGA_SIGNATURE, 19);
}

bool TgaParse (const uint8_t * p, unsigned bytes, TgaInfo * info) {
    if (bytes < TGA_HEADER)
        return false;
    unsigned idLength = p[0], mapType = p[1], type = p[2], depth = p[16], descriptor = p[17];
    unsigned kind = type & 7;
    if (type & ~0xFu)
        return false;
    if (kind == TGA_TYPE_MAPPED) {
        if (!(mapType & 1) || depth != 8)
            return false;
    }
    else if (kind == TGA_TYPE_TRUE) {
        if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return false;
    }
    else if (kind != TGA_TYPE_GREY || depth != 8)
        return false;
    unsigned alphaBits = descriptor & 15;
    if (alphaBits > depth || alphaBits > 8 || ((depth == 15 || depth == 16 || depth == 24) && alphaBits > 1))
        return false;

    unsigned mapFirst = ImgLe16(p + 3), mapLength = ImgLe16(p + 5), mapEntryBits = p[7];
    uint64_t mapBytes = 0;
    if (mapType & 1) {
        if (!mapLength || mapFirst + mapLength > IMG_PALETTE_ENTRIES)
            return false;
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
            return false;
        mapBytes = uint64_t(mapLength) * ((mapEntryBits + 7) / 8);
    }
    Coord2u dims = { ImgLe16(p + 12), ImgLe16(p + 14) };
    if (!dims.x || !dims.y)
        return false;
    bool rle = (type & TGA_TYPE_RLE) != 0;
    uint64_t pixelStart = TGA_HEADER + idLength + mapBytes;
    uint64_t counted = pixelStart + (rle ? 0 : uint64_t(dims.x) * dims.y * ((depth + 7) / 8));
    if (counted > bytes)
        return false;
    uint64_t pixelEnd = bytes;
    if (HasFooter(p, bytes)) {
        uint64_t footer = bytes - TGA_FOOTER;
        if (footer < counted)
            return false;
        pixelEnd = footer;
        for (unsigned area = 0; area < 2; ++area) {
            uint32_t offset = ImgLe32(p + footer + 4 * area);
            if (offset >= bytes || (offset && offset < counted))
                return false;
            if (offset && offset < pixelEnd)
                pixelEnd = offset;
        }
    }
    if (!rle && pixelStart + uint64_t(dims.x) * dims.y * ((depth + 7) / 8) > pixelEnd)
        return false;

    int format;
    if (kind == TGA_TYPE_MAPPED)
        format = GR_FORMAT_P_8;
    else if (depth == 8)
        format = alphaBits == 8 ? GR_FORMAT_A_8 : GR_FORMAT_L_8;
    else if (depth == 16 && alphaBits)
        format = GR_FORMAT_ARGB_1555;
    else if (depth == 15 || depth == 16)
        format = GR_FORMAT_RGB_555;
    else
        format = depth == 24 ? GR_FORMAT_RGB_888 : GR_FORMAT_ARGB_8888;
    if (!ImgFileChainFits("TGA", format, dims, 1))
        return false;

    info->format       = format;
    info->dims         = dims;
    info->rle          = rle;
    info->descriptor   = descriptor;
    info->mapFirst     = mapFirst;
    info->mapLength    = (mapType & 1) ? mapLength : 0;
    info->mapEntryBits = mapEntryBits;
    info->mapStart     = TGA_HEADER + idLength;
    info->pixelStart   = uint32_t(pixelStart);
    info->pixelEnd     = uint32_t(pixelEnd);
    return true;
}

// Writes within the room and counts what the whole stream needs.
class CTgaWriter {
public:
    CTgaWriter (uint8_t * dest, const uint8_t * destEnd) : m_dest(dest), m_end(destEnd) {}
    size_t Put (uint8_t byte) {
        if (m_dest + m_count < m_end)
            m_dest[m_count] = byte;
        return m_count++;
    }
    void Raise (size_t at) {
        if (m_dest + at < m_end)
            ++m_dest[at];
    }
    size_t Count () const { return m_count; }

private:
    uint8_t *       m_dest;
    const uint8_t * m_end;
    size_t          m_count = 0;
};

inline unsigned Widen5 (unsigned v) { return v << 3 | v >> 2; }

} // namespace

void TgaReadColorMap (uint32_t palette[256], const uint8_t * map, unsigned first, unsigned length, unsigned depth) {
    for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i)
        palette[i] = 0xFF000000;
    unsigned entryBytes = (depth + 7) / 8;
    for (unsigned i = 0; i < length; ++i, map += entryBytes) {
        uint32_t c;
        switch (depth) {
            case 15:
            case 16: {
                unsigned v = ImgLe16(map);
                uint32_t alpha = depth == 15 || (v & 0x8000) ? 0xFF000000 : 0;
                c = alpha | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
                break;
            }
            case 24: c = 0xFF000000 | uint32_t(map[2]) << 16 | uint32_t(map[1]) << 8 | map[0]; break;
            case 32: c = ImgLe32(map); break;
            default: ASSERT_SWITCH(depth);
        }
        palette[first + i] = c;
    }
}

// Pixels bottom image row first. Packets end with their row: readers that
// follow the published rule refuse packets that cross rows.
size_t TgaEncodeRle (uint8_t * dest, const uint8_t * destEnd, const uint8_t * source, unsigned bpp, Coord2u dims) {
    CTgaWriter out(dest, destEnd);
    size_t total = size_t(dims.x) * dims.y;
    auto pixel = [&](size_t i) {
        size_t row = dims.y - 1 - i / dims.x, col = i % dims.x;
        return source + (row * dims.x + col) * bpp;
    };
    bool rawOpen = false;
    size_t rawHeader = 0;
    unsigned rawCount = 0;
    for (size_t i = 0; i < total;) {
        const uint8_t * p = pixel(i);
        size_t rowEnd = (i / dims.x + 1) * dims.x;
        if (i % dims.x == 0)
            rawOpen = false;
        unsigned followers = 0;
        while (followers < TGA_MAX_PACKET - 1 && i + followers + 1 < rowEnd
               && !std::memcmp(pixel(i + followers + 1), p, bpp))
            ++followers;
        if (followers) {
            out.Put(uint8_t(0x80 | followers));
            for (unsigned b = 0; b < bpp; ++b)
                out.Put(p[b]);
            rawOpen = false;
            i += followers + 1;
            continue;
        }
        if (!rawOpen || rawCount == TGA_MAX_PACKET) {
            rawHeader = out.Put(0);
            rawOpen = true;
            rawCount = 1;
        }
        else {
            out.Raise(rawHeader);
            ++rawCount;
        }
        for (unsigned b = 0; b < bpp; ++b)
            out.Put(p[b]);
        ++i;
    }
    return out.Count();
}

bool TgaProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    TgaInfo info;
    if (!TgaParse(static_cast<const uint8_t *>(data), bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool TgaLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    IMG_ASSERT_TEXT(levels == 1, "levels == 1");
    const uint8_t * p = static_cast<const uint8_t *>(data);
    TgaInfo info;
    if (!TgaParse(p, bytes, &info) || info.format != format || info.dims.x != dims.x || info.dims.y != dims.y) {
        LogPrintf(LOG_ERROR, "TGA file: not the file that was probed");
        return false;
    }
    if (palette)
        TgaReadColorMap(palette, p + info.mapStart, info.mapFirst, info.mapLength, info.mapEntryBits);

    uint8_t * dest = ImgLevels(chain)[0];
    unsigned bpp = ImgBytesPerPixel(format);
    bool topFirst = info.descriptor & TGA_DESC_TOP_FIRST;
    bool rightToLeft = info.descriptor & TGA_DESC_RIGHT_TO_LEFT;
    auto target = [&](size_t i) {
        size_t row = i / dims.x, col = i % dims.x;
        if (!topFirst)
            row = dims.y - 1 - row;
        if (rightToLeft)
            col = dims.x - 1 - col;
        return dest + (row * dims.x + col) * bpp;
    };
    const uint8_t * source = p + info.pixelStart;
    const uint8_t * end = p + info.pixelEnd;
    size_t total = size_t(dims.x) * dims.y;
    if (!info.rle) {
        for (size_t i = 0; i < total; ++i, source += bpp)
            std::memcpy(target(i), source, bpp);
        return true;
    }
    auto read = [&](uint8_t * out, unsigned count) {
        for (unsigned b = 0; b < count; ++b)
            out[b] = source < end ? *source++ : (++source, 0);
    };
    for (size_t i = 0; i < total;) {
        uint8_t header;
        read(&header, 1);
        unsigned count = (header & 0x7F) + 1u;
        if (header & 0x80) {
            uint8_t value[4];
            read(value, bpp);
            for (; count && i < total; --count, ++i)
                std::memcpy(target(i), value, bpp);
        }
        else {
            for (; count && i < total; --count, ++i)
                read(target(i), bpp);
        }
    }
    return true;
}

bool TgaSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    if (levels != 1)
        return false;
    switch (format) {
        case GR_FORMAT_ARGB_8888: case GR_FORMAT_ARGB_1555: case GR_FORMAT_RGB_888: case GR_FORMAT_RGB_555:
        case GR_FORMAT_L_8: case GR_FORMAT_A_8: case GR_FORMAT_P_8:
            break;
        default:
            return false;
    }
    if (dims.x > 0xFFFF || dims.y > 0xFFFF)
        return false;
    bool paletted = format == GR_FORMAT_P_8;
    ASSERT(palette || !paletted);
    unsigned bitCount = ImgFmtGetBitCount(format), bpp = bitCount / 8;
    unsigned mapEntryBits = paletted ? (ImgPaletteHasAlpha(palette) ? 32 : 24) : 0;
    unsigned mapBytes = paletted ? IMG_PALETTE_ENTRIES * mapEntryBits / 8 : 0;
    uint64_t pixelBytes = uint64_t(dims.x) * dims.y * bpp;
    uint64_t total = TGA_HEADER + mapBytes + pixelBytes + TGA_FOOTER;
    if (total > 0x7FFFFFFF)
        return false;
    fileData->SetCount(unsigned(total));
    uint8_t * o = fileData->Ptr();
    std::memset(o, 0, TGA_HEADER);
    if (paletted) {
        o[1] = 1;
        o[2] = TGA_TYPE_MAPPED;
        ImgPutLe16(o + 5, IMG_PALETTE_ENTRIES);
        o[7] = uint8_t(mapEntryBits);
        o[17] = 8;
    }
    else {
        o[2] = bitCount <= 8 ? TGA_TYPE_GREY : TGA_TYPE_TRUE;
        o[17] = uint8_t(ImgFmtGetAlphaBits(format));
    }
    ImgPutLe16(o + 12, dims.x);
    ImgPutLe16(o + 14, dims.y);
    o[16] = uint8_t(bitCount);
    size_t n = TGA_HEADER;
    for (unsigned i = 0; i < (paletted ? IMG_PALETTE_ENTRIES : 0); ++i) {
        o[n++] = uint8_t(palette[i]);
        o[n++] = uint8_t(palette[i] >> 8);
        o[n++] = uint8_t(palette[i] >> 16);
        if (mapEntryBits == 32)
            o[n++] = uint8_t(palette[i] >> 24);
    }
    const uint8_t * source = ImgLevels(chain)[0];
    size_t encoded = TgaEncodeRle(o + n, o + n + pixelBytes, source, bpp, dims);
    if (encoded < pixelBytes) {
        o[2] |= TGA_TYPE_RLE;
        n += encoded;
    }
    else {
        size_t rowBytes = size_t(dims.x) * bpp;
        for (unsigned y = dims.y; y-- > 0; n += rowBytes)
            std::memcpy(o + n, source + y * rowBytes, rowBytes);
    }
    std::memset(o + n, 0, 8);
    std::memcpy(o + n + 8, TGA_SIGNATURE, TGA_SIGNATURE_BYTES);
    n += TGA_FOOTER;
    fileData->SetCount(unsigned(n));
    return true;
}
