// The UI art archive: each line of the art source becomes a texture of its
// own colour with a mark in the inverse colour over the top-left quarter
// side, stored under its archive file id. A sheet of cells instead gives
// each cell a colour of its own and its index's last digit, in the inverse
// colour, near its top-left corner.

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
    Coord2u  cell;   // {0, 0}: one picture
    unsigned rings;  // the first cells are frames, clear inside
};

// 3 x 5 digits, rows top down, the leftmost column in bit 2.
constexpr uint8_t CONTENT_ART_DIGITS[10][5] = {
    { 7, 5, 5, 5, 7 }, { 2, 6, 2, 2, 7 }, { 7, 1, 7, 4, 7 }, { 7, 1, 7, 1, 7 }, { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 }, { 7, 4, 7, 5, 7 }, { 7, 1, 1, 1, 1 }, { 7, 5, 7, 5, 7 }, { 7, 5, 7, 1, 7 },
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
        unsigned   x = 0, y = 0, cx = 0, cy = 0;
        const int  fields = sscanf(line.c_str(), "%u %u %u %x %ux%u:%u", &art.fileId, &x, &y, &art.color, &cx, &cy,
                                   &art.rings);
        const bool cells  = fields == 6 || fields == 7;
        if ((fields != 4 && !cells) || !art.fileId || !ContentArtIsPow2(x) || !ContentArtIsPow2(y)
            || x > CONTENT_ART_MAX_DIM || y > CONTENT_ART_MAX_DIM
            || (cells && (cx < 8 || cy < 8 || cx % 4 || cy % 4 || x % cx || y % cy))) {
            fprintf(stderr, "QvContent: art line %u is not {file id, width, height, colour[, cells WxH[:rings]]}\n", number);
            return false;
        }
        art.dims = { x, y };
        art.cell = cells ? Coord2u{ cx, cy } : Coord2u{ 0, 0 };
        arts->push_back(art);
    }
    return true;
}

// Neighbouring cells differ in every channel; cell 0 has the line's colour.
uint32_t ContentArtCellColor (uint32_t color, unsigned cell) {
    return color ^ (cell * 0x00254d7au & 0x00ffffffu);
}

// Digit texels are squares of a side of an eighth of the cell, whole blocks
// of the compressed texture when the cell is 32 wide. A ring cell keeps a
// border of that side and its digit, and is clear elsewhere.
WorldBytes ContentArtCells (const ContentArt & art) {
    const unsigned columns = art.dims.x / art.cell.x;
    const unsigned unit    = (art.cell.x < art.cell.y ? art.cell.x : art.cell.y) / 8;
    return WorldContentTextureColors(art.dims, [&](unsigned x, unsigned y) {
        const unsigned cell  = (y / art.cell.y) * columns + x / art.cell.x;
        const uint32_t color = ContentArtCellColor(art.color, cell);
        const unsigned dx    = (x % art.cell.x) / unit;
        const unsigned dy    = (y % art.cell.y) / unit;
        const bool     mark  = dx >= 1 && dx < 4 && dy >= 1 && dy < 6 &&
                          (CONTENT_ART_DIGITS[cell % 10][dy - 1] >> (3 - dx) & 1);
        const bool     inner = dx && dy && dx < art.cell.x / unit - 1 && dy < art.cell.y / unit - 1;
        if (cell < art.rings && inner && !mark)
            return -1;
        return (int) ContentArtTo565(mark ? ~color : color);
    });
}

WorldBytes ContentArtPicture (const ContentArt & art) {
    if (art.cell.x)
        return ContentArtCells(art);
    const unsigned mark = (art.dims.x < art.dims.y ? art.dims.x : art.dims.y) / 4;
    return WorldContentTexturePattern(art.dims, ContentArtTo565(art.color), ContentArtTo565(~art.color),
                                      [mark](unsigned x, unsigned y) { return x < mark && y < mark; });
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
        WorldBytes bytes = ContentArtPicture(art);
        good = good && !bytes.empty() && WorldContentPut(archive, art.fileId, 0, bytes);
    }
    HandleClose(archive);
    if (!good)
        fprintf(stderr, "QvContent: the art archive cannot be written\n");
    return good;
}
