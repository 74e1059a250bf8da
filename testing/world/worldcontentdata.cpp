// The content files made from their sources.

#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"

#include "base/rtl/mem.h"
#include "engine/gr/img/imgktex.h"
#include "engine/text/tests/textrecordbuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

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

// The id or the range of ids before the equals sign: "id" or "first-last".
bool ContentParseIds (const std::wstring & key, unsigned * first, unsigned * last) {
    const size_t dash   = key.find(L'-');
    auto         number = [] (const std::wstring & digits, unsigned * out) {
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
            return false;
        *out = (unsigned) std::stoul(digits);
        return true;
    };
    if (!number(key.substr(0, dash), first))
        return false;
    if (dash == std::wstring::npos)
        *last = *first;
    else if (!number(key.substr(dash + 1), last))
        return false;
    return *first <= *last && *last < WORLD_STRING_FILES * WORLD_STRINGS_PER_FILE;
}

// "\n" is a line feed; any other backslash stays for the text's own
// escapes, which the decoder reads.
std::wstring ContentUnescape (const std::wstring & text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
            out += L'\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One DXT1 block: its two colours (RGB 565) and sixteen 2-bit indices.
struct ContentDxt1Block {
    uint16_t colors[2];
    uint32_t indices;
};

// A DXT1 texture of the dims with its full mip chain, each block as the
// function gives it (level, block column, block row).
WorldBytes ContentDxt1 (Coord2u dims, const std::function<ContentDxt1Block (unsigned, unsigned, unsigned)> & blockAt) {
    const unsigned levels = ImgCalcLevelCount(dims);
    ImgLevelChain  chain  = ImgAlloc(GR_FORMAT_DXT1, dims, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level) {
        const unsigned blocksX = (dims.x >> level) < 4 ? 1 : (dims.x >> level) / 4;
        const unsigned blocksY = (dims.y >> level) < 4 ? 1 : (dims.y >> level) / 4;
        uint8_t *      out     = ImgLevels(chain)[level];
        for (unsigned by = 0; by < blocksY; ++by)
            for (unsigned bx = 0; bx < blocksX; ++bx, out += 8) {
                const ContentDxt1Block block = blockAt(level, bx, by);
                for (unsigned b = 0; b < 2; ++b) {
                    out[2 * b]     = (uint8_t) block.colors[b];
                    out[2 * b + 1] = (uint8_t) (block.colors[b] >> 8);
                }
                for (unsigned b = 0; b < 4; ++b)
                    out[4 + b] = (uint8_t) (block.indices >> (8 * b));
            }
    }
    ImgFileData file;
    const bool  saved = KtexSave(chain, nullptr, GR_FORMAT_DXT1, dims, levels, &file, KTEX_TAG);
    MemFree(chain);
    return saved ? WorldBytes(file.Ptr(), file.Ptr() + file.Count()) : WorldBytes();
}

// a + (b - a) * f for each channel of two RGB 565 colours.
uint16_t Content565Mix (uint16_t a, uint16_t b, float f) {
    uint16_t mixed = 0;
    for (const unsigned shift : { 11u, 5u, 0u }) {
        const unsigned mask = shift == 5 ? 0x3F : 0x1F;
        const float    from = (float) (a >> shift & mask), to = (float) (b >> shift & mask);
        mixed |= (uint16_t) (std::lround(from + (to - from) * f) << shift);
    }
    return mixed;
}

} // namespace

bool WorldContentStrings (const WorldBytes & utf8, std::vector<WorldBytes> * files) {
    std::map<unsigned, std::wstring> texts;
    const uint8_t *                  p   = utf8.data();
    const uint8_t *                  end = p + utf8.size();
    for (unsigned lineNumber = 1; p < end; ++lineNumber) {
        const uint8_t * line = p;
        while (p < end && *p != '\n')
            ++p;
        const uint8_t *    lineEnd = p > line && p[-1] == '\r' ? p - 1 : p;
        const std::wstring text    = ContentDecodeLine(line, lineEnd);
        if (p < end)
            ++p;
        if (text.empty() || text[0] == L';')
            continue;
        const size_t equals = text.find(L'=');
        unsigned     first = 0, last = 0;
        bool         good  = equals != std::wstring::npos && ContentParseIds(text.substr(0, equals), &first, &last);
        for (unsigned id = first; good && id <= last; ++id)
            good = texts.emplace(id, ContentUnescape(text.substr(equals + 1))).second;
        if (!good) {
            fprintf(stderr, "QvContent: strings line %u is not \"id=text\" with a new id below %u\n", lineNumber,
                    WORLD_STRING_FILES * WORLD_STRINGS_PER_FILE);
            return false;
        }
    }
    // A file holds a record for each of its strings, an empty one where the
    // source has none, so that the records after it are read.
    files->assign(WORLD_STRING_FILES, {});
    for (unsigned file = 0; file < WORLD_STRING_FILES; ++file) {
        const unsigned first = file * WORLD_STRINGS_PER_FILE;
        auto           from  = texts.lower_bound(first);
        if (from == texts.end() || from->first >= first + WORLD_STRINGS_PER_FILE)
            continue;
        std::vector<TextBytes> records;
        for (unsigned id = first; id < first + WORLD_STRINGS_PER_FILE; ++id) {
            auto at = texts.find(id);
            records.push_back(TextRecordRaw(at == texts.end() ? std::wstring() : at->second));
        }
        (*files)[file] = TextFileBuild(records);
    }
    return true;
}

WorldBytes WorldContentTexture (uint16_t colorA, uint16_t colorB, unsigned cell) {
    return WorldContentTexturePattern({ CONTENT_TEXTURE_DIM, CONTENT_TEXTURE_DIM }, colorA, colorB,
                                      [cell](unsigned x, unsigned y) { return ((x / cell + y / cell) & 1) != 0; });
}

WorldBytes WorldContentTexturePattern (Coord2u dims, uint16_t colorA, uint16_t colorB,
                                       const std::function<bool (unsigned x, unsigned y)> & isB) {
    const uint16_t high = colorA > colorB ? colorA : colorB;
    return ContentDxt1(dims, [&](unsigned level, unsigned bx, unsigned by) {
        // Four-colour mode needs colour 0 above colour 1: texels of the
        // higher colour take index 0, the others index 1.
        ContentDxt1Block block = { high, (uint16_t) (colorA ^ colorB ^ high), 0 };
        for (unsigned t = 0; t < 16; ++t) {
            const unsigned x = (bx * 4 + t % 4) << level;
            const unsigned y = (by * 4 + t / 4) << level;
            if ((isB(x, y) ? colorB : colorA) != high)
                block.indices |= 1u << (2 * t);
        }
        return block;
    });
}

WorldBytes WorldContentTextureGradient (Coord2u dims, uint16_t top, uint16_t bottom) {
    return ContentDxt1(dims, [&](unsigned level, unsigned, unsigned by) {
        const unsigned height = std::max(1u, dims.y >> level);
        const auto     row    = [&](unsigned r) {
            const unsigned y = std::min(by * 4 + r, height - 1);
            return Content565Mix(top, bottom, (y + 0.5f) / height);
        };
        // A block's rows lie evenly between its first and last row's colours:
        // the two ends and the two thirds between them, the higher colour
        // first for four-colour mode.
        const uint16_t first = row(0), last = row(3);
        const bool     down  = first >= last;
        const uint32_t order = down ? 0x1320 : 0x0231;  // row r's index in nibble r
        ContentDxt1Block block = { down ? first : last, down ? last : first, 0 };
        for (unsigned t = 0; first != last && t < 16; ++t)
            block.indices |= (order >> (4 * (t / 4)) & 3) << (2 * t);
        return block;
    });
}
