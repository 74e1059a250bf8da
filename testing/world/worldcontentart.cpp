// The UI art archive: each line of the art source becomes a texture of its
// own colour with a mark in the inverse colour over the top-left quarter
// side, stored under its archive file id.

#include "testing/world/worldcontent_local.h"

#include "base/rtl/handle.h"

#include <cstdio>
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

} // namespace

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
    HandleClose(archive);
    if (!good)
        fprintf(stderr, "QvContent: the art archive cannot be written\n");
    return good;
}
