// The explored ground the world sends each player: a square of cells around
// the local map's game rect on the first world (map pixels 536..664 across
// and 636..764 down), well past it on every side.

#include "testing/world/worldexplored.h"

#include "client/const/constmission.h"
#include "testing/world/worldput.h"

#include <algorithm>

namespace {

enum : unsigned {
    WORLD_EXPLORED_REPLY_OPEN  = 138,
    WORLD_EXPLORED_REPLY_PIECE = 137,
};

constexpr unsigned WORLD_EXPLORED_WORLD      = 0;
constexpr uint32_t WORLD_EXPLORED_CHUNK_SIDE = 512;  // map pixels
constexpr uint32_t WORLD_EXPLORED_CELL_SIDE  = 32;   // map pixels
constexpr uint32_t WORLD_EXPLORED_BAND_ROWS  = 16;
constexpr uint32_t WORLD_EXPLORED_RUN_MORE   = 255;
// Cells 8 to 39 each way: map pixels 256 to 1280.
constexpr uint32_t WORLD_EXPLORED_FIRST = 8;
constexpr uint32_t WORLD_EXPLORED_END   = 40;
// Words a piece carries at most.
constexpr unsigned WORLD_EXPLORED_PIECE_WORDS = 64;

void WorldExploredRun (std::vector<uint8_t> * out, uint64_t value) {
    for (; value >= WORLD_EXPLORED_RUN_MORE; value -= WORLD_EXPLORED_RUN_MORE)
        out->push_back((uint8_t) WORLD_EXPLORED_RUN_MORE);
    out->push_back((uint8_t) value);
}

} // namespace

std::vector<uint8_t> WorldExploredBands (uint32_t width, uint32_t height, uint32_t x0, uint32_t y0, uint32_t x1,
                                         uint32_t y1) {
    std::vector<uint8_t> image;
    for (uint32_t top = 0; top + WORLD_EXPLORED_BAND_ROWS <= height; top += WORLD_EXPLORED_BAND_ROWS) {
        std::vector<uint8_t> runs;
        bool                 explored = false, first = true;
        uint64_t             run      = 0;
        for (uint32_t y = top; y < top + WORLD_EXPLORED_BAND_ROWS; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const bool cell = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (cell == explored) {
                    ++run;
                    continue;
                }
                WorldExploredRun(&runs, first ? run : run - 1);
                first    = false;
                explored = cell;
                run      = 1;
            }
        // The last run too, unexplored or not: the client stores a band's
        // cells a word at a time, and leaves a word the runs do not fill
        // clear.
        WorldExploredRun(&runs, first ? run : run - 1);
        image.push_back((uint8_t) runs.size());
        image.push_back((uint8_t) (runs.size() >> 8));
        image.insert(image.end(), runs.begin(), runs.end());
    }
    return image;
}

void WorldExploredOut (std::deque<WorldRoomOut> * out) {
    const ConstWorldData & world  = ConstWorldGetData(WORLD_EXPLORED_WORLD);
    const uint32_t         width  = world.chunkCX * WORLD_EXPLORED_CHUNK_SIDE / WORLD_EXPLORED_CELL_SIDE;
    const uint32_t         height = world.chunkCY * WORLD_EXPLORED_CHUNK_SIDE / WORLD_EXPLORED_CELL_SIDE;
    const std::vector<uint8_t> image = WorldExploredBands(width, height, WORLD_EXPLORED_FIRST, WORLD_EXPLORED_FIRST,
                                                          WORLD_EXPLORED_END, WORLD_EXPLORED_END);
    out->push_back({ { WORLD_EXPLORED_REPLY_OPEN, width, height, image.size() }, {}, {} });
    const size_t pieceBytes = WORLD_EXPLORED_PIECE_WORDS * sizeof(uint32_t);
    for (size_t at = 0; at < image.size(); at += pieceBytes) {
        const size_t bytes = std::min(pieceBytes, image.size() - at);
        WorldRoomOut piece;
        WorldPutU32(&piece.packed, WORLD_EXPLORED_REPLY_PIECE);
        WorldPutU32(&piece.packed, (uint32_t) ((bytes + sizeof(uint32_t) - 1) / sizeof(uint32_t)));
        piece.packed.insert(piece.packed.end(), image.begin() + (ptrdiff_t) at, image.begin() + (ptrdiff_t) (at + bytes));
        // The record's array has room for every word it may carry.
        piece.packed.resize(2 * sizeof(uint32_t) + pieceBytes);
        out->push_back(std::move(piece));
    }
}
