// The content files made from their sources.

#include "testing/world/worldcontent_local.h"

#include "base/rtl/mem.h"
#include "engine/gr/img/imgktex.h"
#include "engine/text/tests/textrecordbuild.h"

#include <algorithm>

namespace {

constexpr unsigned CONTENT_TEXTURE_DIM = 64;

// The UTF-8 line as UTF-16; malformed bytes become U+FFFD.
std::wstring ContentDecodeLine (const uint8_t * p, const uint8_t * end) {
    std::wstring text;
    while (p < end) {
        unsigned lead  = *p++;
        unsigned extra = lead < 0x80 ? 0 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 3;
        unsigned code  = extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
        for (unsigned i = 0; extra != 3 && i < extra; ++i) {
            if (p == end || (*p & 0xC0) != 0x80) {
                extra = 3;
                break;
            }
            code = code << 6 | (*p++ & 0x3F);
        }
        text += extra == 3 ? (wchar_t) 0xFFFD : (wchar_t) code;
    }
    return text;
}

} // namespace

WorldBytes WorldContentStrings (const WorldBytes & utf8) {
    std::vector<TextBytes> records;
    const uint8_t *        p   = utf8.data();
    const uint8_t *        end = p + utf8.size();
    while (p < end) {
        const uint8_t * line = p;
        while (p < end && *p != '\n')
            ++p;
        const uint8_t * lineEnd = p > line && p[-1] == '\r' ? p - 1 : p;
        records.push_back(TextRecordRaw(ContentDecodeLine(line, lineEnd)));
        if (p < end)
            ++p;
    }
    return TextFileBuild(records);
}

WorldBytes WorldContentTexture (uint16_t colorA, uint16_t colorB, unsigned cell) {
    return WorldContentTexturePattern({ CONTENT_TEXTURE_DIM, CONTENT_TEXTURE_DIM }, colorA, colorB,
                                      [cell](unsigned x, unsigned y) { return ((x / cell + y / cell) & 1) != 0; });
}

WorldBytes WorldContentTexturePattern (Coord2u dims, uint16_t colorA, uint16_t colorB,
                                       const std::function<bool (unsigned x, unsigned y)> & isB) {
    return WorldContentTextureColors(dims, [&](unsigned x, unsigned y) { return (int) (isB(x, y) ? colorB : colorA); });
}

WorldBytes WorldContentTextureColors (Coord2u dims, const std::function<int (unsigned x, unsigned y)> & colorAt) {
    unsigned      levels = ImgCalcLevelCount(dims);
    ImgLevelChain chain  = ImgAlloc(GR_FORMAT_DXT1, dims, levels, nullptr);
    bool          fits   = true;
    for (unsigned level = 0; level < levels; ++level) {
        unsigned  blocksX = (dims.x >> level) < 4 ? 1 : (dims.x >> level) / 4;
        unsigned  blocksY = (dims.y >> level) < 4 ? 1 : (dims.y >> level) / 4;
        uint8_t * out     = ImgLevels(chain)[level];
        for (unsigned by = 0; by < blocksY; ++by)
            for (unsigned bx = 0; bx < blocksX; ++bx) {
                int texels[16];
                int high = -1, low = 0x10000;
                for (unsigned t = 0; t < 16; ++t) {
                    texels[t] = colorAt((bx * 4 + t % 4) << level, (by * 4 + t / 4) << level);
                    if (texels[t] >= 0) {
                        high = texels[t] > high ? texels[t] : high;
                        low  = texels[t] < low ? texels[t] : low;
                    }
                }
                const bool clear = std::count(texels, texels + 16, -1) > 0;
                high = high < 0 ? 0 : high;
                low  = low > 0xffff ? high : low;
                // Four-colour mode needs colour 0 above colour 1: texels of
                // the higher colour take index 0, the others index 1 (in the
                // smaller levels a block may cover more than two colours).
                // With transparent texels, three-colour mode: colour 0 the
                // lower, index 3 transparent.
                uint32_t indices = 0;
                for (unsigned t = 0; t < 16; ++t) {
                    fits = fits && (level || texels[t] < 0 || texels[t] == high || texels[t] == low);
                    unsigned index = texels[t] == high ? 0 : 1;
                    if (clear)
                        index = texels[t] < 0 ? 3 : texels[t] == low ? 0 : 1;
                    indices |= index << (2 * t);
                }
                uint16_t words[2] = { (uint16_t) high, (uint16_t) (high == low ? ~high : low) };
                if (clear)
                    words[0] = (uint16_t) low, words[1] = (uint16_t) high;
                for (unsigned b = 0; b < 2; ++b) {
                    out[2 * b]     = (uint8_t) words[b];
                    out[2 * b + 1] = (uint8_t) (words[b] >> 8);
                }
                for (unsigned b = 0; b < 4; ++b)
                    out[4 + b] = (uint8_t) (indices >> (8 * b));
                out += 8;
            }
    }
    if (!fits) {
        MemFree(chain);
        return WorldBytes();
    }
    ImgFileData file;
    bool        saved = KtexSave(chain, nullptr, GR_FORMAT_DXT1, dims, levels, &file, KTEX_TAG);
    MemFree(chain);
    return saved ? WorldBytes(file.Ptr(), file.Ptr() + file.Count()) : WorldBytes();
}
