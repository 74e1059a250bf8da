// The embedded pictures and their DXT1 decoder.
#include "client/download/win32/dndlg.h"

#include <cstring>

#include "base/compress/cmp.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/log.h"

// The pictures' blocks, made by tools/dnimagegen.py.
#include "dnimage_data.inc"

namespace {

constexpr unsigned CODE_PAGE_TRADITIONAL_CHINESE = 3;
constexpr unsigned LANGUAGE_TRADITIONAL_CHINESE  = 6;

uint32_t Expand565 (unsigned colour) {
    unsigned r = (colour >> 11) & 0x1F;
    unsigned g = (colour >> 5) & 0x3F;
    unsigned b = colour & 0x1F;
    r          = r << 3 | r >> 2;
    g          = g << 2 | g >> 4;
    b          = b << 3 | b >> 2;
    return 0xFF000000 | r << 16 | g << 8 | b;
}

uint32_t Mix (uint32_t a, unsigned weightA, uint32_t b, unsigned weightB) {
    unsigned total  = weightA + weightB;
    uint32_t result = 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        unsigned channel = (((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * weightB + total / 2) / total;
        result |= channel << shift;
    }
    return result;
}

} // namespace

void DnDecodeDxt1Block (const uint8_t block[8], uint32_t texels[16]) {
    unsigned c0 = block[0] | block[1] << 8;
    unsigned c1 = block[2] | block[3] << 8;
    uint32_t palette[4];
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    if (c0 > c1) {
        palette[2] = Mix(palette[0], 2, palette[1], 1);
        palette[3] = Mix(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = Mix(palette[0], 1, palette[1], 1);
        palette[3] = 0;
    }
    uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | (uint32_t) block[7] << 24;
    for (unsigned i = 0; i < 16; ++i)
        texels[i] = palette[(indices >> (2 * i)) & 3];
}

bool DnDecodeImage (const DnImage & image, uint32_t * texels) {
    size_t texelCount = (size_t) image.width * image.height;
    memset(texels, 0, texelCount * sizeof(uint32_t));
    if (image.decodedBytes != texelCount / 2 || image.width % 4 || image.height % 4)
        return false;
    uint8_t * blocks = new uint8_t[image.decodedBytes];
    bool      ok     = CmpDecompress(blocks, image.decodedBytes, image.compressed, image.compressedBytes, nullptr, 0);
    if (!ok) {
        LogPrintf(2, "Embedded picture %ux%u is corrupt", image.width, image.height);
    } else {
        const uint8_t * block = blocks;
        for (unsigned by = 0; by < image.height; by += 4) {
            for (unsigned bx = 0; bx < image.width; bx += 4, block += 8) {
                uint32_t decoded[16];
                DnDecodeDxt1Block(block, decoded);
                for (unsigned row = 0; row < 4; ++row)
                    memcpy(texels + (size_t) (by + row) * image.width + bx, decoded + row * 4, 4 * sizeof(uint32_t));
            }
        }
    }
    delete[] blocks;
    return ok;
}

const DnImage & DnImageHeader () {
    static const DnImage s_header      = { 460, 136, sizeof(s_headerBlocks), s_headerBlocks, 460 * 136 / 2 };
    static const DnImage s_headerLarge = { 512, 360, sizeof(s_headerLargeBlocks), s_headerLargeBlocks, 512 * 360 / 2 };
    bool traditionalChinese = OsGetCodePageClass() == CODE_PAGE_TRADITIONAL_CHINESE &&
                              OsGetUserLanguage() == LANGUAGE_TRADITIONAL_CHINESE;
    return traditionalChinese ? s_headerLarge : s_header;
}

const DnImage & DnImageShade () {
    static const DnImage s_image = { 512, 84, sizeof(s_shadeBlocks), s_shadeBlocks, 512 * 84 / 2 };
    return s_image;
}

const DnImage & DnImageFolder () {
    static const DnImage s_image = { 16, 16, sizeof(s_folderBlocks), s_folderBlocks, 16 * 16 / 2 };
    return s_image;
}

const DnImage & DnImageCorner () {
    static const DnImage s_image = { 80, 64, sizeof(s_cornerBlocks), s_cornerBlocks, 80 * 64 / 2 };
    return s_image;
}
