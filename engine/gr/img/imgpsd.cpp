// PSD files: the composite image of grey, indexed and RGB documents of 8-bit
// channels, raw or PackBits-compressed, and simple raw-channel files written.
// Also the raw dump of level 0.
//
// A grey document is read from its first channel alone, whatever its channel
// count: its pixels hold one byte.

#include "engine/gr/img/imgfilelocal.h"

#include <cstring>

namespace {

constexpr unsigned PSD_HEADER     = 26;
constexpr unsigned PSD_PALETTE    = 768;
constexpr unsigned PSD_MAX_READ   = 4;

enum : unsigned {
    PSD_MODE_GRAYSCALE = 1,
    PSD_MODE_INDEXED   = 2,
    PSD_MODE_RGB       = 3,
};

enum : unsigned {
    PSD_COMP_RAW = 0,
    PSD_COMP_RLE = 1,
};

struct PsdInfo {
    int      format;
    Coord2u  dims;
    unsigned channels;       // stored
    unsigned channelsRead;   // spread into the pixels
    uint32_t colorModeStart; // after its length field
    uint32_t colorModeLength;
    unsigned compression;
    uint32_t imageStart;     // after the compression field
};

bool PsdParse (const uint8_t * p, unsigned bytes, PsdInfo * info) {
    if (bytes < PSD_HEADER || std::memcmp(p, "8BPS", 4) || ImgBe16(p + 4) != 1 || ImgBe16(p + 22) != 8)
        return false;
    unsigned channels = ImgBe16(p + 12);
    unsigned mode = ImgBe16(p + 24);
    int format;
    if (!channels)
        return false;
    if (mode == PSD_MODE_GRAYSCALE)
        format = GR_FORMAT_L_8;
    else if (mode == PSD_MODE_INDEXED && channels == 1)
        format = GR_FORMAT_P_8;
    else if (mode == PSD_MODE_RGB && channels >= 3)
        format = channels == 3 ? GR_FORMAT_RGB_888 : GR_FORMAT_ARGB_8888;
    else
        return false;
    Coord2u dims = { ImgBe32(p + 18), ImgBe32(p + 14) };
    if (!dims.x || !dims.y)
        return false;

    // Colour mode data, image resources, layer and mask section: each a u32
    // length and that many bytes, all inside the data.
    uint64_t offset = PSD_HEADER;
    uint32_t lengths[3];
    uint64_t colorModeStart = 0;
    for (unsigned section = 0; section < 3; ++section) {
        if (offset + 4 > bytes)
            return false;
        lengths[section] = ImgBe32(p + offset);
        offset += 4;
        if (section == 0)
            colorModeStart = offset;
        offset += lengths[section];
    }
    if (format == GR_FORMAT_P_8 && lengths[0] != PSD_PALETTE)
        return false;
    if (offset + 2 > bytes)
        return false;
    unsigned compression = ImgBe16(p + offset);
    offset += 2;
    unsigned channelsRead = format == GR_FORMAT_L_8 || format == GR_FORMAT_P_8 ? 1
                          : channels < PSD_MAX_READ ? channels : PSD_MAX_READ;
    uint64_t plane = uint64_t(dims.x) * dims.y;
    if (compression == PSD_COMP_RAW) {
        if (offset + plane * channelsRead > bytes)
            return false;
    }
    else if (compression == PSD_COMP_RLE) {
        if (offset + uint64_t(channels) * dims.y * 2 > bytes)
            return false;
    }
    else
        return false;
    if (!ImgFileChainFits("PSD", format, dims, 1))
        return false;
    info->format          = format;
    info->dims            = dims;
    info->channels        = channels;
    info->channelsRead    = channelsRead;
    info->colorModeStart  = uint32_t(colorModeStart);
    info->colorModeLength = lengths[0];
    info->compression     = compression;
    info->imageStart      = uint32_t(offset);
    return true;
}

// The memory byte of channel k.
inline unsigned ChannelByte (unsigned k, unsigned channelsRead) {
    return channelsRead == 1 ? 0 : k < 3 ? 2 - k : 3;
}

// One PackBits row of exactly width bytes from exactly its stored bytes.
bool PsdUnpackRow (const uint8_t * source, const uint8_t * end, uint8_t * out, unsigned stride, unsigned width) {
    unsigned x = 0;
    while (source < end) {
        int n = int8_t(*source++);
        if (n >= 0) {
            unsigned count = unsigned(n) + 1;
            if (count > unsigned(end - source) || count > width - x)
                return false;
            for (unsigned i = 0; i < count; ++i)
                out[size_t(x++) * stride] = *source++;
        }
        else if (n != -128) {
            unsigned count = unsigned(1 - n);
            if (source >= end || count > width - x)
                return false;
            uint8_t value = *source++;
            for (unsigned i = 0; i < count; ++i)
                out[size_t(x++) * stride] = value;
        }
    }
    return x == width;
}

} // namespace

bool PsdProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels) {
    PsdInfo info;
    if (!PsdParse(static_cast<const uint8_t *>(data), bytes, &info))
        return false;
    *format = info.format;
    *dims = info.dims;
    *levels = 1;
    return true;
}

bool PsdLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    IMG_ASSERT_TEXT(levels == 1, "levels == 1");
    const uint8_t * p = static_cast<const uint8_t *>(data);
    PsdInfo info;
    if (!PsdParse(p, bytes, &info) || info.format != format || info.dims.x != dims.x || info.dims.y != dims.y) {
        LogPrintf(LOG_ERROR, "PSD file: not the file that was probed");
        return false;
    }
    if (palette) {
        IMG_ASSERT_TEXT(info.colorModeLength == PSD_PALETTE, "colorModeLength == 0x300");
        const uint8_t * map = p + info.colorModeStart;
        for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i)
            palette[i] = 0xFF000000 | uint32_t(map[i]) << 16 | uint32_t(map[256 + i]) << 8 | map[512 + i];
    }
    uint8_t * dest = ImgLevels(chain)[0];
    unsigned stride = ImgBytesPerPixel(format);
    size_t plane = size_t(dims.x) * dims.y;
    if (info.compression == PSD_COMP_RAW) {
        const uint8_t * source = p + info.imageStart;
        for (unsigned k = 0; k < info.channelsRead; ++k, source += plane) {
            uint8_t * out = dest + ChannelByte(k, info.channelsRead);
            for (size_t i = 0; i < plane; ++i)
                out[i * stride] = source[i];
        }
        return true;
    }
    const uint8_t * counts = p + info.imageStart;
    const uint8_t * source = counts + size_t(info.channels) * dims.y * 2;
    const uint8_t * end = p + bytes;
    for (unsigned k = 0; k < info.channelsRead; ++k) {
        uint8_t * out = dest + ChannelByte(k, info.channelsRead);
        for (unsigned y = 0; y < dims.y; ++y, counts += 2) {
            unsigned rowBytes = ImgBe16(counts);
            if (rowBytes > size_t(end - source)
                || !PsdUnpackRow(source, source + rowBytes, out + size_t(y) * dims.x * stride, stride, dims.x)) {
                LogPrintf(LOG_ERROR, "PSD file: channel %u row %u does not decode to %u pixels", k, y, dims.x);
                return false;
            }
            source += rowBytes;
        }
    }
    return true;
}

bool PsdSave (ImgLevelChain chain, const uint32_t * palette, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    if (levels != 1 || (format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8
                        && format != GR_FORMAT_P_8))
        return false;
    ASSERT(palette || format != GR_FORMAT_P_8);
    unsigned bpp = ImgBytesPerPixel(format);
    uint64_t plane = uint64_t(dims.x) * dims.y;
    uint64_t total = 40 + plane * bpp + (format == GR_FORMAT_P_8 ? PSD_PALETTE : 0);
    if (total > 0x7FFFFFFF)
        return false;
    fileData->SetCount(unsigned(total));
    uint8_t * o = fileData->Ptr();
    std::memset(o, 0, PSD_HEADER);
    std::memcpy(o, "8BPS", 4);
    ImgPutBe16(o + 4, 1);
    ImgPutBe16(o + 12, bpp);
    ImgPutBe32(o + 14, dims.y);
    ImgPutBe32(o + 18, dims.x);
    ImgPutBe16(o + 22, 8);
    ImgPutBe16(o + 24, format == GR_FORMAT_L_8 ? PSD_MODE_GRAYSCALE
                       : format == GR_FORMAT_P_8 ? PSD_MODE_INDEXED : PSD_MODE_RGB);
    size_t n = PSD_HEADER;
    if (format == GR_FORMAT_P_8) {
        ImgPutBe32(o + n, PSD_PALETTE);
        n += 4;
        for (unsigned shift = 16;; shift -= 8) {
            for (unsigned i = 0; i < IMG_PALETTE_ENTRIES; ++i)
                o[n++] = uint8_t(palette[i] >> shift);
            if (!shift)
                break;
        }
    }
    else {
        ImgPutBe32(o + n, 0);
        n += 4;
    }
    ImgPutBe32(o + n, 0);
    ImgPutBe32(o + n + 4, 0);
    ImgPutBe16(o + n + 8, PSD_COMP_RAW);
    n += 10;
    const uint8_t * source = ImgLevels(chain)[0];
    unsigned channels = bpp;
    for (unsigned k = 0; k < channels; ++k) {
        unsigned byte = ChannelByte(k, channels);
        for (size_t i = 0; i < plane; ++i)
            o[n++] = source[i * bpp + byte];
    }
    return true;
}

bool RawSave (ImgLevelChain chain, const uint32_t *, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    if (levels != 1 || (ImgFmtClassify(format) & IMG_FMT_PALETTED))
        return false;
    uint64_t bytes = uint64_t(dims.x) * dims.y * ImgFmtGetBitCount(format) / 8;
    if (bytes > 0x7FFFFFFF)
        return false;
    fileData->SetCount(unsigned(bytes));
    std::memcpy(fileData->Ptr(), ImgLevels(chain)[0], size_t(bytes));
    return true;
}
