// The UI art: the flat test archive, where each line of the art source
// becomes a texture of its own colour with a mark in the inverse colour over
// the top-left quarter side, and the drawn art of the played content, read
// from the pack that tools/uiartdraw.py makes. Both are stored under the art's
// archive file id.

#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent_local.h"

#include "base/rtl/mem.h"
#include "engine/gr/img/imgblt.h"
#include "engine/gr/img/imgktex.h"
#include "engine/gr/img/imgmip.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

constexpr unsigned CONTENT_ART_MAX_DIM = 1024;

struct ContentArt {
    uint32_t fileId;
    Coord2u  dims;
    uint32_t color;  // ARGB
};

bool ContentArtIsPow2 (unsigned value) {
    return value && !(value & (value - 1));
}

uint16_t ContentArtTo565 (uint32_t argb) {
    return (uint16_t) ((argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F));
}

// Comments start with '#'; a bad line names itself on standard error.
bool ContentArtParse (const WorldBytes & source, std::vector<ContentArt> * arts) {
    std::istringstream in(std::string(source.begin(), source.end()));
    std::string        line;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        ContentArt art = {};
        unsigned   x = 0, y = 0;
        if (sscanf(line.c_str(), "%u %u %u %x", &art.fileId, &x, &y, &art.color) != 4 || !art.fileId
            || !ContentArtIsPow2(x) || !ContentArtIsPow2(y) || x > CONTENT_ART_MAX_DIM || y > CONTENT_ART_MAX_DIM) {
            fprintf(stderr, "QvContent: art line %u is not {file id, width, height, colour}\n", number);
            return false;
        }
        art.dims = { x, y };
        arts->push_back(art);
    }
    return true;
}

// The file format keeps a level's most frequent solid colour in a canonical
// block, which may be another colour when read back, so a file can change
// when the client's download expands it; a few expansions settle it.
constexpr unsigned CONTENT_ART_SETTLE_ROUNDS = 4;

WorldBytes ContentArtSettle (WorldBytes file) {
    for (unsigned round = 0; round < CONTENT_ART_SETTLE_ROUNDS; ++round) {
        ImgFileData expanded;
        if (KtexExpand((unsigned) file.size(), file.data(), &expanded, nullptr) != 1)
            break;
        WorldBytes next(expanded.Ptr(), expanded.Ptr() + expanded.Count());
        if (next == file)
            break;
        file = std::move(next);
    }
    return file;
}

// Level 0 in ARGB 8888, row 0 at the top, as a DXT5 texture file with its
// full mip chain, as the client keeps it.
WorldBytes ContentArtDrawnTexture (Coord2u dims, const uint8_t * texels) {
    unsigned      levels = ImgCalcLevelCount(dims);
    ImgLevelChain argb   = ImgAlloc(GR_FORMAT_ARGB_8888, dims, levels, nullptr);
    ImgLevelChain dxt    = ImgAlloc(GR_FORMAT_DXT5, dims, levels, nullptr);
    memcpy(ImgLevels(argb)[0], texels, (size_t) dims.x * dims.y * 4);
    ImgMipGenerate(ImgLevels(argb), GR_FORMAT_ARGB_8888, dims, nullptr, 1, levels);
    ImgBltLevels(ImgLevels(dxt), nullptr, GR_FORMAT_DXT5, nullptr, ImgLevels(argb), nullptr, GR_FORMAT_ARGB_8888,
                 nullptr, dims, levels, 0, nullptr);
    ImgFileData file;
    bool        saved = KtexSave(dxt, nullptr, GR_FORMAT_DXT5, dims, levels, &file, KTEX_TAG);
    MemFree(dxt);
    MemFree(argb);
    return saved ? ContentArtSettle(WorldBytes(file.Ptr(), file.Ptr() + file.Count())) : WorldBytes();
}

} // namespace

bool WorldContentPutDrawnArt (HArchive archive, const WorldBytes & pack, std::vector<uint32_t> * fileIds) {
    for (size_t at = 0; at < pack.size();) {
        if (pack.size() - at < 12)
            return false;
        uint32_t fileId = WorldArchiveWord(pack, at);
        Coord2u  dims   = { WorldArchiveWord(pack, at + 4), WorldArchiveWord(pack, at + 8) };
        at += 12;
        if (!fileId || !ContentArtIsPow2(dims.x) || !ContentArtIsPow2(dims.y) || dims.x > CONTENT_ART_MAX_DIM
            || dims.y > CONTENT_ART_MAX_DIM || pack.size() - at < (size_t) dims.x * dims.y * 4)
            return false;
        WorldBytes texture = ContentArtDrawnTexture(dims, pack.data() + at);
        at += (size_t) dims.x * dims.y * 4;
        if (texture.empty() || !WorldContentPut(archive, fileId, fileId, texture))
            return false;
        fileIds->push_back(fileId);
    }
    return true;
}

bool WorldContentUiArt (const std::wstring & out, const std::wstring & source) {
    WorldBytes              text;
    std::vector<ContentArt> arts;
    if (!WorldContentReadDisk(source, &text)) {
        fprintf(stderr, "QvContent: the art source cannot be read\n");
        return false;
    }
    if (!ContentArtParse(text, &arts))
        return false;
    HArchive archive = WorldContentCreate(out);
    if (!archive) {
        fprintf(stderr, "QvContent: the art archive cannot be created\n");
        return false;
    }
    bool good = true;
    for (const ContentArt & art : arts) {
        unsigned   mark  = (art.dims.x < art.dims.y ? art.dims.x : art.dims.y) / 4;
        WorldBytes bytes = WorldContentTexturePattern(art.dims, ContentArtTo565(art.color),
                                                      ContentArtTo565(~art.color),
                                                      [mark](unsigned x, unsigned y) { return x < mark && y < mark; });
        good = good && !bytes.empty() && WorldContentPut(archive, art.fileId, 0, bytes);
    }
    WorldContentClose(archive);
    if (!good)
        fprintf(stderr, "QvContent: the art archive cannot be written\n");
    return good;
}
