// The content files made from their sources.

#include "testing/world/worldcontent.h"
#include "testing/world/worldcontent_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/gr/img/imgktex.h"
#include "engine/text/tests/textrecordbuild.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr unsigned CONTENT_FLAT_TEXTURE_DIM    = 64;
constexpr unsigned CONTENT_TERRAIN_TEXTURE_DIM = 256;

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

WorldBytes WorldContentFlatTexture (uint16_t color) {
    return WorldContentTexturePattern(GR_FORMAT_DXT1, { CONTENT_FLAT_TEXTURE_DIM, CONTENT_FLAT_TEXTURE_DIM }, color,
                                      color, [] (unsigned, unsigned) { return false; });
}

WorldBytes WorldContentTerrainTexture (const WorldTerrainLook & look) {
    return WorldContentTexturePattern(GR_FORMAT_DXT3, { CONTENT_TERRAIN_TEXTURE_DIM, CONTENT_TERRAIN_TEXTURE_DIM },
                                      look.colorA, look.colorB, [cell = look.cell] (unsigned x, unsigned y) {
                                          return ((x / cell + y / cell) & 1) != 0;
                                      });
}

WorldBytes WorldContentTexturePattern (int format, Coord2u dims, uint16_t colorA, uint16_t colorB,
                                       const std::function<bool (unsigned x, unsigned y)> & isB) {
    ASSERT(format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT3);
    unsigned      levels = ImgCalcLevelCount(dims);
    ImgLevelChain chain  = ImgAlloc(format, dims, levels, nullptr);
    uint16_t      high   = colorA > colorB ? colorA : colorB;
    for (unsigned level = 0; level < levels; ++level) {
        unsigned  blocksX = (dims.x >> level) < 4 ? 1 : (dims.x >> level) / 4;
        unsigned  blocksY = (dims.y >> level) < 4 ? 1 : (dims.y >> level) / 4;
        uint8_t * out     = ImgLevels(chain)[level];
        for (unsigned by = 0; by < blocksY; ++by)
            for (unsigned bx = 0; bx < blocksX; ++bx) {
                // A DXT3 block's explicit alpha comes first: every texel opaque.
                if (format == GR_FORMAT_DXT3) {
                    memset(out, 0xff, 8);
                    out += 8;
                }
                // Four-colour mode needs colour 0 above colour 1: texels of
                // the higher colour take index 0, the others index 1.
                uint32_t indices = 0;
                for (unsigned t = 0; t < 16; ++t) {
                    unsigned x = (bx * 4 + t % 4) << level;
                    unsigned y = (by * 4 + t / 4) << level;
                    uint16_t c = isB(x, y) ? colorB : colorA;
                    if (c != high)
                        indices |= 1u << (2 * t);
                }
                uint16_t words[2] = { high, (uint16_t) (colorA ^ colorB ^ high) };
                for (unsigned b = 0; b < 2; ++b) {
                    out[2 * b]     = (uint8_t) words[b];
                    out[2 * b + 1] = (uint8_t) (words[b] >> 8);
                }
                for (unsigned b = 0; b < 4; ++b)
                    out[4 + b] = (uint8_t) (indices >> (8 * b));
                out += 8;
            }
    }
    ImgFileData file;
    bool        saved = KtexSave(chain, nullptr, format, dims, levels, &file, KTEX_TAG);
    MemFree(chain);
    return saved ? WorldBytes(file.Ptr(), file.Ptr() + file.Count()) : WorldBytes();
}
