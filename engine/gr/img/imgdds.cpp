// DDS files. Level data is the library's own level layout: levels back to
// back, rows unpadded; a cube map stores its six faces one after the other,
// each with all its levels.

#include "engine/gr/img/imgfilelocal.h"

#include <cstring>

namespace {

constexpr unsigned DDS_FILE_HEADER = 128;

enum : uint32_t {
    DDSD_CAPS        = 0x1,
    DDSD_HEIGHT      = 0x2,
    DDSD_WIDTH       = 0x4,
    DDSD_PITCH       = 0x8,
    DDSD_PIXELFORMAT = 0x1000,
    DDSD_MIPMAPCOUNT = 0x20000,
    DDSD_LINEARSIZE  = 0x80000,

    DDPF_ALPHAPIXELS = 0x1,
    DDPF_ALPHA       = 0x2,
    DDPF_FOURCC      = 0x4,
    DDPF_RGB         = 0x40,
    DDPF_LUMINANCE   = 0x20000,
    DDPF_BUMPDUDV    = 0x80000,

    DDSCAPS_COMPLEX  = 0x8,
    DDSCAPS_TEXTURE  = 0x1000,
    DDSCAPS_MIPMAP   = 0x400000,

    DDSCAPS2_CUBEMAP        = 0x200,
    DDSCAPS2_CUBEMAP_FACES  = 0xFC00,
    DDSCAPS2_VOLUME         = 0x200000,
};

const char s_fourCc[GR_FORMAT_DXTN - GR_FORMAT_DXT1 + 1][5] = {
    "DXT1", "DXT2", "DXT3", "DXT4", "DXT5", "DXTA", "DXTL", "DXTN",
};

// The format whose channel masks and pixel size are the file's. Masks alone
// would read 24-bit RGB as XRGB 8888, whose masks are the same.
int FindByMasksAndBits (const ImgChannelMasks & masks, bool luminance, unsigned bitCount) {
    unsigned packing = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (int format = 0; format < GR_FORMATS; ++format) {
        if (!(ImgFmtClassify(format) & packing) || ImgFmtGetBitCount(format) != bitCount)
            continue;
        ImgChannelMasks candidate;
        ImgFmtGetMasks(&candidate, format);
        if (!std::memcmp(candidate.mask, masks.mask, sizeof(masks.mask)))
            return format;
    }
    return GR_FORMATS;
}

uint64_t LevelBytes (int format, Coord2u dims, unsigned level) {
    Coord2u blockDims;
    ImgFmtGetBlockDims(&blockDims, format);
    return DdsCalcChainSize(ImgFmtGetBitCount(format), blockDims, dims, level + 1)
         - DdsCalcChainSize(ImgFmtGetBitCount(format), blockDims, dims, level);
}

uint64_t FaceBytes (int format, Coord2u dims, unsigned levels) {
    Coord2u blockDims;
    ImgFmtGetBlockDims(&blockDims, format);
    return DdsCalcChainSize(ImgFmtGetBitCount(format), blockDims, dims, levels);
}

unsigned DataOffset (const uint8_t * p) { return ImgLe32(p + 4) + 4; }

bool CopyLevels (const uint8_t * p, unsigned bytes, uint64_t * offset, int format, Coord2u dims, unsigned levels,
                 ImgLevelChain chain) {
    for (unsigned level = 0; level < levels; ++level) {
        uint64_t size = LevelBytes(format, dims, level);
        if (*offset + size > bytes) {
            LogPrintf(LOG_ERROR, "DDS file: level %u ends beyond the %u bytes of data", level, bytes);
            return false;
        }
        std::memcpy(ImgLevels(chain)[level], p + *offset, size_t(size));
        *offset += size;
    }
    return true;
}

} // namespace

uint64_t DdsCalcChainSize (unsigned bitCount, Coord2u blockDims, Coord2u dims, unsigned levels) {
    // Dims near 2^32 make a level's bits overflow 64 bits: such a chain
    // fits nowhere, and a wrapped size would pass every check.
    uint64_t total = 0;
    for (unsigned level = levels; level-- > 0;) {
        Coord2u d = ImgLevelDims(dims, level);
        uint64_t w = (uint64_t(d.x) + blockDims.x - 1) / blockDims.x * blockDims.x;
        uint64_t h = (uint64_t(d.y) + blockDims.y - 1) / blockDims.y * blockDims.y;
        uint64_t rowBits = w * bitCount;
        if (rowBits > UINT64_MAX / h)
            return UINT64_MAX;
        uint64_t bytes = rowBits * h / 8;
        if (bytes > UINT64_MAX - total)
            return UINT64_MAX;
        total += bytes;
    }
    return total;
}

bool ImgFileChainFits (const char kind[], int format, Coord2u dims, unsigned levels) {
    Coord2u blockDims;
    ImgFmtGetBlockDims(&blockDims, format);
    unsigned full = ImgCalcLevelCount(dims);
    uint64_t bytes = DdsCalcChainSize(ImgFmtGetBitCount(format), blockDims, dims,
                                      levels && levels < full ? levels : full);
    if (bytes <= IMG_FILE_MAX_CHAIN_BYTES)
        return true;
    LogPrintf(LOG_ERROR, "%s file: %u x %u image refused, its levels exceed %llu bytes", kind, dims.x, dims.y,
              (unsigned long long)IMG_FILE_MAX_CHAIN_BYTES);
    return false;
}

bool DdsProbe (const void * data, unsigned bytes, int * format, Coord2u * dims, unsigned * levels, unsigned * kind) {
    const uint8_t * p = static_cast<const uint8_t *>(data);
    if (bytes < DDS_FILE_HEADER || std::memcmp(p, "DDS ", 4))
        return false;
    uint32_t headerSize = ImgLe32(p + 4);
    if (headerSize < 124 && headerSize != 120)
        return false;
    uint32_t flags = ImgLe32(p + 8);
    if ((flags & (DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT)) != (DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT))
        return false;
    uint32_t mipCount = ImgLe32(p + 28);
    if ((flags & DDSD_MIPMAPCOUNT) && !mipCount)
        return false;
    if (ImgLe32(p + 76) != 32)
        return false;
    uint32_t pfFlags = ImgLe32(p + 80);
    uint32_t fourCc = ImgLe32(p + 84);
    if (!(pfFlags & DDPF_FOURCC) != !fourCc)
        return false;

    uint32_t caps2 = ImgLe32(p + 112);
    unsigned k = DDS_KIND_2D;
    if (caps2 & DDSCAPS2_CUBEMAP) {
        if ((caps2 & DDSCAPS2_CUBEMAP_FACES) != DDSCAPS2_CUBEMAP_FACES)
            return false;
        k = DDS_KIND_CUBE;
    }
    else if (caps2 & DDSCAPS2_VOLUME)
        k = DDS_KIND_VOLUME;

    int fmt = GR_FORMATS;
    uint32_t bitCount = ImgLe32(p + 88);
    if (pfFlags & DDPF_FOURCC) {
        for (int i = 0; i <= GR_FORMAT_DXTN - GR_FORMAT_DXT1; ++i) {
            if (!std::memcmp(p + 84, s_fourCc[i], 4))
                fmt = GR_FORMAT_DXT1 + i;
        }
    }
    else if (pfFlags & DDPF_BUMPDUDV) {
        if (bitCount == 16 && ImgLe32(p + 92) == 0xFF && ImgLe32(p + 96) == 0xFF00)
            fmt = GR_FORMAT_VU_88;
    }
    else {
        bool luminance = (pfFlags & DDPF_LUMINANCE) != 0;
        ImgChannelMasks masks;
        if (pfFlags & (DDPF_ALPHA | DDPF_LUMINANCE)) {
            masks.mask[0] = 0;
            masks.mask[1] = 0;
            masks.mask[2] = (pfFlags & DDPF_ALPHA) ? 0 : ImgLe32(p + 92);
        }
        else {
            masks.mask[0] = ImgLe32(p + 100);
            masks.mask[1] = ImgLe32(p + 96);
            masks.mask[2] = ImgLe32(p + 92);
        }
        masks.mask[3] = (pfFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? ImgLe32(p + 104) : 0;
        fmt = FindByMasksAndBits(masks, luminance, bitCount);
    }
    if (fmt == GR_FORMATS)
        return false;

    Coord2u d = { ImgLe32(p + 16), ImgLe32(p + 12) };
    if (!d.x || !d.y)
        return false;
    unsigned count = (flags & DDSD_MIPMAPCOUNT) ? mipCount : 1;
    unsigned full = ImgCalcLevelCount(d);
    count = count < full ? count : full;
    if (!ImgFileChainFits("DDS", fmt, d, count))
        return false;
    uint64_t start = uint64_t(headerSize) + 4;
    if (start > bytes)
        return false;
    uint64_t room = bytes - start;
    while (count && FaceBytes(fmt, d, count) > room)
        --count;
    if (!count)
        return false;
    // The faces lie one after the other with every level the header declares,
    // so dropping levels would move the later faces: a cube map whose six
    // faces do not all fit is refused instead.
    if (k == DDS_KIND_CUBE && FaceBytes(fmt, d, count) > room / IMG_CUBE_FACES)
        return false;
    *format = fmt;
    *dims = d;
    *levels = count;
    *kind = k;
    return true;
}

bool DdsLoad (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels, ImgLevelChain chain,
              uint32_t * palette) {
    IMG_ASSERT_TEXT(!palette, "!palette");
    const uint8_t * p = static_cast<const uint8_t *>(data);
    uint64_t offset = DataOffset(p);
    return CopyLevels(p, bytes, &offset, format, dims, levels, chain);
}

bool DdsLoadFaces (const void * data, unsigned bytes, int format, Coord2u dims, unsigned levels,
                   ImgLevelChain faces[IMG_CUBE_FACES]) {
    const uint8_t * p = static_cast<const uint8_t *>(data);
    uint64_t offset = DataOffset(p);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        if (!CopyLevels(p, bytes, &offset, format, dims, levels, faces[face]))
            return false;
    }
    return true;
}

bool DdsSave (ImgLevelChain chain, const uint32_t *, int format, Coord2u dims, unsigned levels,
              ImgFileData * fileData) {
    unsigned fmtFlags = ImgFmtClassify(format);
    if ((fmtFlags & IMG_FMT_PALETTED) || !levels)
        return false;
    uint64_t face = FaceBytes(format, dims, levels);
    if (face > 0xFFFFFFFF - DDS_FILE_HEADER)
        return false;
    uint64_t total = DDS_FILE_HEADER + face;
    fileData->SetCount(unsigned(total));
    uint8_t * out = fileData->Ptr();
    std::memset(out, 0, DDS_FILE_HEADER);
    std::memcpy(out, "DDS ", 4);
    ImgPutLe32(out + 4, 124);
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    uint32_t caps = DDSCAPS_TEXTURE;
    ImgPutLe32(out + 12, dims.y);
    ImgPutLe32(out + 16, dims.x);
    ImgPutLe32(out + 76, 32);

    uint32_t pfFlags = 0;
    if (fmtFlags & IMG_FMT_COMPRESSED) {
        switch (format) {
            case GR_FORMAT_DXT1: case GR_FORMAT_DXT2: case GR_FORMAT_DXT3: case GR_FORMAT_DXT4:
            case GR_FORMAT_DXT5: case GR_FORMAT_DXTA: case GR_FORMAT_DXTL: case GR_FORMAT_DXTN:
                break;
            default:
                ASSERT_SWITCH(format);
        }
        flags |= DDSD_LINEARSIZE;
        ImgPutLe32(out + 20, uint32_t(LevelBytes(format, dims, 0)));
        pfFlags = DDPF_FOURCC;
        std::memcpy(out + 84, s_fourCc[format - GR_FORMAT_DXT1], 4);
    }
    else {
        unsigned bitCount = ImgFmtGetBitCount(format);
        flags |= DDSD_PITCH;
        ImgPutLe32(out + 20, uint32_t(uint64_t(dims.x) * bitCount / 8));
        ImgPutLe32(out + 88, bitCount);
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        ImgPutLe32(out + 92, masks.mask[2]);
        ImgPutLe32(out + 96, masks.mask[1]);
        ImgPutLe32(out + 100, masks.mask[0]);
        ImgPutLe32(out + 104, masks.mask[3]);
        if (fmtFlags & IMG_FMT_DUDV)
            pfFlags = DDPF_BUMPDUDV;
        else if ((fmtFlags & IMG_FMT_ALPHA) && !(fmtFlags & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)))
            pfFlags = DDPF_ALPHA;
        else {
            if (fmtFlags & IMG_FMT_COLOR)
                pfFlags |= DDPF_RGB;
            if (fmtFlags & IMG_FMT_ALPHA)
                pfFlags |= DDPF_ALPHAPIXELS;
            if (fmtFlags & IMG_FMT_LUMINANCE)
                pfFlags |= DDPF_LUMINANCE;
        }
    }
    ImgPutLe32(out + 80, pfFlags);
    if (levels > 1) {
        flags |= DDSD_MIPMAPCOUNT;
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
        ImgPutLe32(out + 28, levels);
    }
    ImgPutLe32(out + 8, flags);
    ImgPutLe32(out + 108, caps);

    size_t offset = DDS_FILE_HEADER;
    for (unsigned level = 0; level < levels; ++level) {
        size_t size = size_t(LevelBytes(format, dims, level));
        std::memcpy(out + offset, ImgLevels(chain)[level], size);
        offset += size;
    }
    return true;
}
