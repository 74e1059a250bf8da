// The tile atlas of near chunks and the atlas coordinates of their cells.

#include "engine/terrain/trntex.h"

#include "base/rtl/error.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trngeo.h"

namespace {

constexpr unsigned ATLAS_BLOCK_BYTES  = 16;
constexpr float    QUAD_INSET   = 8.5f;  // texels kept clear of a quadrant's borders
constexpr float    QUAD_TEXELS  = 128.0f;
constexpr uint32_t TILE_FLAGS   = GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_BLIT_SOURCE
                               | GR_TEXTURE_ENABLE_MODIFICATION;

unsigned Log2 (unsigned n) {
    unsigned m = 0;
    while ((1u << m) < n)
        ++m;
    return m;
}

// Transparent mid grey: alpha 0, both colours 0x8410, indices 0.
ImgLevelChain BlankChain () {
    const Coord2u dims = { TRN_ATLAS_TILE_SIDE, TRN_ATLAS_TILE_SIDE };
    uint8_t       block[ATLAS_BLOCK_BYTES] = {};
    TrnPutLe32(block + 8, TRN_BLANK_COLOR);
    return TrnDxt3ChainFill(dims, GrImageCalcLevelCount(dims), block);
}

void Advance (TrnTileAtlas * atlas) {
    ASSERT(atlas->m_advTilePos.x < atlas->m_tileDims.x);
    ASSERT(atlas->m_advTilePos.y < atlas->m_tileDims.y);
    if (++atlas->m_advTilePos.x == atlas->m_tileDims.x) {
        atlas->m_advTilePos.x = 0;
        ++atlas->m_advTilePos.y;
    }
    atlas->advU = atlas->tileU * (float) atlas->m_advTilePos.x;
    atlas->advV = atlas->tileV * (float) atlas->m_advTilePos.y;
}

// A blit source that takes the chain.
HGrTexture TileTexture (ImgLevelChain chain) {
    const Coord2u dims = { TRN_ATLAS_TILE_SIDE, TRN_ATLAS_TILE_SIDE };
    return GrTextureCreate(chain, GR_FORMAT_DXT3, dims, GrImageCalcLevelCount(dims), TILE_FLAGS);
}

void AddTexture (TrnTileAtlas * atlas, HGrTexture texture) {
    const Coord2u at = { atlas->m_advTilePos.x * TRN_ATLAS_TILE_SIDE, atlas->m_advTilePos.y * TRN_ATLAS_TILE_SIDE };
    GrTextureBltAll(atlas->atlas, at, texture, 0);
    Advance(atlas);
}

} // namespace

void TrnAtlasCreate (TrnTileAtlas * atlas, unsigned count) {
    ASSERT(count <= MAP_TILE_MAX_COUNT);
    HandleCloseSafe(atlas->atlas);
    const unsigned m = Log2(count + 1);
    atlas->m_tileDims   = { 1u << (m - m / 2), 1u << (m / 2) };
    atlas->m_advTilePos = { 0, 0 };
    atlas->advU = atlas->advV = 0;
    const float x = (float) atlas->m_tileDims.x, y = (float) atlas->m_tileDims.y;
    atlas->tileU  = 1.0f / x;
    atlas->tileV  = 1.0f / y;
    atlas->texelU = 1.0f / (TRN_ATLAS_TILE_SIDE * x);
    atlas->texelV = 1.0f / (TRN_ATLAS_TILE_SIDE * y);
    for (unsigned q = 0; q < 4; ++q) {
        atlas->quadU[q] = (QUAD_INSET + QUAD_TEXELS * (float) (q & 1)) * atlas->texelU;
        atlas->quadV[q] = (QUAD_INSET + QUAD_TEXELS * (float) (q >> 1)) * atlas->texelV;
    }
    atlas->quadExtentU = 1.0f / (2 * x) - 17.0f / (TRN_ATLAS_TILE_SIDE * x);
    atlas->quadExtentV = 1.0f / (2 * y) - 17.0f / (TRN_ATLAS_TILE_SIDE * y);
    const Coord2u dims = { atlas->m_tileDims.x * TRN_ATLAS_TILE_SIDE, atlas->m_tileDims.y * TRN_ATLAS_TILE_SIDE };
    atlas->atlas = GrTextureCreateEmpty(GR_FORMAT_DXT3, dims, TRN_ATLAS_LEVELS, GR_TEXTURE_FORCE_MIP_LEVELS);
    atlas->blankU       = 0;
    atlas->blankV       = 0;
    atlas->blankCentreU = atlas->tileU / 2;
    atlas->blankCentreV = atlas->tileV / 2;
    HGrTexture blank = TileTexture(BlankChain());
    AddTexture(atlas, blank);
    HandleClose(blank);
}

void TrnAtlasAddTile (TrnTileAtlas * atlas, TrnTileTexture * tile) {
    ASSERT(atlas->atlas && tile && (tile->fullRes || tile->fullTexture));
    tile->atlasU = atlas->advU;
    tile->atlasV = atlas->advV;
    if (tile->fullRes) {
        tile->fullTexture = TileTexture(tile->fullRes);
        tile->fullRes     = nullptr;
    }
    AddTexture(atlas, tile->fullTexture);
}

void TrnBlendHiCell (TerrainRecord * terrain, const uint8_t tiles[4], uint8_t code, unsigned variantValue,
                     TrnHiVert verts[4]) {
    TrnTexturing &       tex   = terrain->texturing;
    const TrnTileAtlas & atlas = tex.tiles;
    const uint8_t *      table = terrain->mapMgr.tileTypes.Ptr();
    const uint8_t        types[4] = { table[tiles[0]], table[tiles[1]], table[tiles[2]], table[tiles[3]] };
    TrnLayer             layers[TRN_TEX_LAYERS];
    const unsigned       count = TrnCellLayers(&tex, tiles, types, code, variantValue, true, layers);
    for (unsigned l = 0; l < TRN_TEX_LAYERS; ++l) {
        if (l >= count) {
            const float u = atlas.blankCentreU + atlas.texelU, v = atlas.blankCentreV + atlas.texelV;
            for (unsigned k = 0; k < 4; ++k)
                verts[k].blend[l][0] = u, verts[k].blend[l][1] = v;
            continue;
        }
        const TrnTileTexture * tile     = TrnTileAt(tex, layers[l].tile);
        const unsigned         quad     = layers[l].cell & 3;
        const float            u0       = tile->atlasU + atlas.quadU[quad], v0 = tile->atlasV + atlas.quadV[quad];
        const float            corner[4][2] = { { u0, v0 }, { u0 + atlas.quadExtentU, v0 },
                                                { u0, v0 + atlas.quadExtentV },
                                                { u0 + atlas.quadExtentU, v0 + atlas.quadExtentV } };
        const bool turned = (layers[l].cell & TRN_QUAD_TURNED) != 0;
        for (unsigned k = 0; k < 4; ++k) {
            verts[k].blend[l][0] = corner[turned ? 3 - k : k][0];
            verts[k].blend[l][1] = corner[turned ? 3 - k : k][1];
        }
    }
}
