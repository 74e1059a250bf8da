// Tile codes and the layers of a cell.

#include "engine/terrain/trntex.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexfile.h"

namespace {

// The plain ground of each variant: O0, O1, O2, O3.
constexpr uint16_t PLAIN_CELL[4] = { 12, 2, 5, 8 };

struct Corner {
    unsigned type;
    unsigned corner;
};

uint16_t QuadCode (uint8_t quad) {
    return quad >= TRN_QUAD_R0 ? (uint16_t) ((quad - TRN_QUAD_R0) | TRN_QUAD_TURNED) : quad;
}

bool Push (TrnLayer out[TRN_TEX_LAYERS], unsigned * count, uint8_t tile, uint16_t cell) {
    if (*count == TRN_TEX_LAYERS)
        return false;
    out[(*count)++] = { tile, cell };
    return true;
}

} // namespace

uint8_t TrnTileCode (const uint8_t types[4]) {
    const Corner a = { types[0], 0 }, b = { types[1], 1 }, c = { types[2], 2 }, d = { types[3], 3 };
    const Corner lo1 = a.type <= b.type ? a : b, hi1 = a.type <= b.type ? b : a;
    const Corner lo2 = c.type < lo1.type ? c : lo1, mid = c.type < lo1.type ? lo1 : c;
    const Corner first = d.type < lo2.type ? d : lo2, x = d.type < lo2.type ? lo2 : d;
    const Corner p = hi1.type > mid.type ? mid : hi1, q = hi1.type > mid.type ? hi1 : mid;
    const Corner second = p.type > x.type ? x : p, r = p.type > x.type ? p : x;
    const Corner third = q.type > r.type ? r : q, fourth = q.type > r.type ? q : r;
    return (uint8_t) (first.corner | second.corner << 2 | third.corner << 4 | fourth.corner << 6);
}

void TrnTileCodes (TerrainRecord * terrain, TrnCoord chunk) {
    ASSERT(chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y);
    const TrnMapMgr & map   = terrain->mapMgr;
    const uint8_t *   types = map.tileTypes.Ptr();
    ASSERT(types);
    TrnTexturing & tex = terrain->texturing;
    const unsigned x0 = chunk.x * TRN_CHUNK_SIZE, y0 = chunk.y * TRN_CHUNK_SIZE;
    for (unsigned y = 0; y < TRN_CHUNK_SIZE; ++y)
        for (unsigned x = 0; x < TRN_CHUNK_SIZE; ++x) {
            const uint8_t cornerTypes[4] = {
                types[map.tileIds.Cell(x0 + x, y0 + y)], types[map.tileIds.Cell(x0 + x + 1, y0 + y)],
                types[map.tileIds.Cell(x0 + x, y0 + y + 1)], types[map.tileIds.Cell(x0 + x + 1, y0 + y + 1)],
            };
            tex.codes[y * TRN_CHUNK_SIZE + x] = TrnTileCode(cornerTypes);
        }
    tex.codesChunk = chunk;
}

unsigned TrnCellVariant (const TerrainRecord * terrain, unsigned x, unsigned y) {
    const TrnVariants & v = terrain->mapMgr.variants;
    if (x >= v.x || y >= v.y)
        return 0;
    return v.bytes.Ptr()[y * (v.x / 4) + x / 4] >> (2 * (x % 4)) & 3;
}

void TrnSeedChunk (TrnTexturing * texturing, TrnCoord chunk) {
    RandParkMillerSeed(&texturing->rand, chunk.x << 16 ^ chunk.y);
}

unsigned TrnCellLayers (TrnTexturing * texturing, const uint8_t tiles[4], const uint8_t types[4], uint8_t code,
                        unsigned variantValue, bool hires, TrnLayer out[TRN_TEX_LAYERS]) {
    const uint32_t next    = RandParkMillerNext(&texturing->rand);
    const unsigned variant = variantValue ? variantValue & 3 : next & 3;
    unsigned       corner[4];
    for (unsigned k = 0; k < 4; ++k)
        corner[k] = code >> (2 * k) & 3;
    unsigned count = 0;
    Push(out, &count, tiles[corner[0]], hires ? (uint16_t) variant : PLAIN_CELL[variant]);
    unsigned k = 1;
    while (k < 4 && types[corner[k]] == types[corner[0]])
        ++k;
    bool fits = true;
    while (k < 4 && fits) {
        const unsigned type = types[corner[k]];
        const uint8_t  tile = tiles[corner[k]];
        unsigned       mask = 0;
        for (; k < 4 && types[corner[k]] == type; ++k)
            mask |= 1u << corner[k];
        if (!hires) {
            fits = Push(out, &count, tile, (uint16_t) mask);
            continue;
        }
        const TrnCellQuads & quads = g_trnCellQuads[mask];
        fits = Push(out, &count, tile, QuadCode(quads.first));
        if (fits && quads.second != TRN_QUAD_NONE)
            fits = Push(out, &count, tile, QuadCode(quads.second));
    }
    // Tile types come with the map: a cell that needs more layers than a
    // vertex carries keeps its lowest three.
    if (!fits)
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Terrain: a cell needs more than %u texture layers.",
                            TRN_TEX_LAYERS);
    return count;
}

const TrnTileTexture * TrnTileAt (const TrnTexturing & texturing, uint8_t id) {
    // Without tile textures the one solid tile stands for every tile.
    const unsigned count = texturing.tiles.tiles.Count();
    ASSERT(id < count || count == 1);
    return texturing.tiles.tiles.Ptr()[id < count ? id : 0];
}
