// The satellite picture of the whole world: block-compressed tiles whose
// alpha is the explored mask, one 4 x 4 block an explored cell, rewritten
// only where the cells changed, in the smallest power-of-two pieces.

#include "client/ui/game/map/gmmapview_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/ui/game/map/gmmapexplored.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t TILE_TEXTURE_FLAGS  = 368;
constexpr uint32_t FILE_TEXTURE_FLAGS  = GR_TEXTURE_BLIT_SOURCE;
constexpr uint32_t PIECE_TEXTURE_FLAGS = 50;
constexpr unsigned TILE_TEXTURE_OP     = 7;
constexpr uint32_t TILE_LAYER_FLAGS    = 410;
constexpr unsigned COPY_ALPHA_ONLY     = GR_BLT_PRESERVE_DEST_RGB;  // copy mode 4
constexpr unsigned DXT3_BLOCK_BYTES    = 16;
constexpr int64_t  CHANGE_MARGIN       = 16;  // texels around an explored change
constexpr float    BLOCK_STEPS[4]      = { 0, 0.25f, 0.5f, 0.75f };

unsigned PieceSide (unsigned length, unsigned tileSize) {
    unsigned side = GM_MAP_DXT_BLOCK_SIZE;
    while (side < length && side < tileSize)
        side *= 2;
    return std::min(side, tileSize);
}

// The alpha half of the block of the cell: 4 bits a texel, low nibble first,
// row by row, interpolated from the cell's corner coverage.
void WriteAlphaBlock (uint8_t block[8], uint32_t mask) {
    memset(block, 0, 8);
    if (!mask)
        return;
    const GmMapCoverage c = GmMapExploredCoverage(mask);
    for (unsigned i = 0; i < 4; ++i) {
        const float left  = c.topLeft + (c.bottomLeft - c.topLeft) * BLOCK_STEPS[i];
        const float right = c.topRight + (c.bottomRight - c.topRight) * BLOCK_STEPS[i];
        for (unsigned j = 0; j < 4; ++j) {
            const float    value  = left + (right - left) * BLOCK_STEPS[j];
            const unsigned nibble = std::min(15u, (unsigned) std::floor(value * 15));
            block[i * 2 + j / 2] |= (uint8_t) (nibble << (j % 2 * 4));
        }
    }
}

void WritePiece (HGrTexture tile, Coord2u tileOrigin, Coord2u piecePos, Coord2u pieceDims) {
    ImgLevelChain bits   = GrImageAlloc(GR_FORMAT_DXT3, pieceDims, 1, nullptr);
    uint8_t *     blocks = ImgLevels(bits)[0];
    const unsigned columns = pieceDims.x / GM_MAP_DXT_BLOCK_SIZE, rows = pieceDims.y / GM_MAP_DXT_BLOCK_SIZE;
    const int64_t firstColumn = (tileOrigin.x + piecePos.x) / GM_MAP_DXT_BLOCK_SIZE;
    const int64_t firstRow    = (tileOrigin.y + piecePos.y) / GM_MAP_DXT_BLOCK_SIZE;
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            uint8_t * block = blocks + (row * columns + column) * DXT3_BLOCK_BYTES;
            WriteAlphaBlock(block, GmMapExploredMask(firstColumn + column, firstRow + row));
            memset(block + 8, 0, 8);
        }
    }
    HGrTexture piece = GrTextureCreate(bits, GR_FORMAT_DXT3, pieceDims, 1, PIECE_TEXTURE_FLAGS);
    GrImageFree(bits);
    GrTextureBlt(tile, piecePos, piece, { 0, 0, pieceDims.x, pieceDims.y }, 0, COPY_ALPHA_ONLY);
    HandleClose(piece);
}

} // namespace

GmMapTexelRect GmMapSatellitePiece (const GmMapTexelRect & part, unsigned tileSize) {
    const Coord2u dims = { PieceSide(part.x1 - part.x0, tileSize), PieceSide(part.y1 - part.y0, tileSize) };
    const Coord2u pos  = { std::min(part.x0, tileSize - dims.x), std::min(part.y0, tileSize - dims.y) };
    return { pos.x, pos.y, pos.x + dims.x, pos.y + dims.y };
}

void GmMapViewUpdateSatelliteAlpha (GmMapView * view, const GmMapTexelRect & updateRect) {
    ASSERT(view);
    if (updateRect.x0 % GM_MAP_DXT_BLOCK_SIZE)
        ErrorAssert("updateRect.x0 % DXT_BLOCK_SIZE == 0", __FILE__, __LINE__);
    if (updateRect.y0 % GM_MAP_DXT_BLOCK_SIZE)
        ErrorAssert("updateRect.y0 % DXT_BLOCK_SIZE == 0", __FILE__, __LINE__);
    const unsigned tileSize = view->satelliteTileSize;
    if (view->satelliteTextures.Count() != view->satelliteCX * view->satelliteCY || !tileSize)
        return;
    // The explored grid's width is the server's: one that does not match the
    // picture leaves its alpha as it is.
    const CharCliMapDims * explored = CharCliGetExploredMapDims();
    const uint64_t         width    = (uint64_t) view->satelliteCX * tileSize;
    if ((uint64_t) explored->x * GM_MAP_DXT_BLOCK_SIZE != width) {
        LogPrintf(LOG_ERROR, "World map: explored grid %u cells wide for a satellite picture of %u texels",
                  explored->x, (unsigned) width);
        return;
    }
    for (uint32_t ty = 0; ty < view->satelliteCY; ++ty) {
        for (uint32_t tx = 0; tx < view->satelliteCX; ++tx) {
            const Coord2u origin = { tx * tileSize, ty * tileSize };
            const uint32_t x0 = std::max(updateRect.x0, origin.x), x1 = std::min(updateRect.x1, origin.x + tileSize);
            const uint32_t y0 = std::max(updateRect.y0, origin.y), y1 = std::min(updateRect.y1, origin.y + tileSize);
            if (x0 >= x1 || y0 >= y1)
                continue;
            const GmMapTexelRect piece =
                GmMapSatellitePiece({ x0 - origin.x, y0 - origin.y, x1 - origin.x, y1 - origin.y }, tileSize);
            WritePiece(view->satelliteTextures[ty * view->satelliteCX + tx], origin, { piece.x0, piece.y0 },
                       { piece.x1 - piece.x0, piece.y1 - piece.y0 });
        }
    }
}

void GmMapViewBuildSatellite (GmMapView * view) {
    ASSERT(view);
    const unsigned tileSize = view->satelliteTileSize;
    const unsigned count    = view->satelliteCX * view->satelliteCY;
    TArray<HGrMaterial> materials;
    view->satelliteTextures.SetCount(0);
    for (uint32_t y = 0; y < view->satelliteCY; ++y) {
        for (uint32_t x = 0; x < view->satelliteCX; ++x) {
            HGrTexture tile = GrTextureCreateEmpty(GR_FORMAT_DXT3, { tileSize, tileSize }, 1, TILE_TEXTURE_FLAGS);
            const ConstFileRef * ref = ConstWorldMapGetSatelliteFile(view->world, { x, y });
            if (ref && ref->fileId) {
                wchar_t path[FILE_ID_MAX_PATH];
                MakeArchiveFilePath(path, ref->fileId);
                HGrTexture picture = GrTextureLoad(path, FILE_TEXTURE_FLAGS);
                GrTextureBltAll(tile, { 0, 0 }, picture, 0);
                HandleClose(picture);
            }
            const unsigned op    = TILE_TEXTURE_OP;
            const uint32_t flags = TILE_LAYER_FLAGS;
            materials.Add(GrMaterialCreate(1, &tile, &op, &flags, nullptr, nullptr, 0, 0));
            view->satelliteTextures.Add(tile);
        }
    }
    GmMapViewUpdateSatelliteAlpha(view, { 0, 0, view->satelliteCX * tileSize, view->satelliteCY * tileSize });
    if (count) {
        const MathRect world = { 0, -(float) (view->chunkCY * GM_MAP_CHUNK_PIXELS),
                                 (float) (view->chunkCX * GM_MAP_CHUNK_PIXELS), 0 };
        view->satelliteModel = GmMapCreateTiledModel(world, { view->satelliteCX, view->satelliteCY },
                                                      { tileSize, tileSize }, false, materials.Ptr());
    }
    for (HGrMaterial material : materials)
        HandleClose(material);
}

void GmMapViewExploredChanged (GmMapView * view, const MathRect & rect) {
    ASSERT(view);
    GmMapViewRebuildChunkGeometry(view, rect);

    const int64_t width  = (int64_t) view->satelliteCX * view->satelliteTileSize;
    const int64_t height = (int64_t) view->satelliteCY * view->satelliteTileSize;
    const auto    lower  = [](float edge) {
        const float texel = std::floor(edge / GM_MAP_SATELLITE_TEXEL_PIXELS) - CHANGE_MARGIN;
        return texel > 0 ? (int64_t) texel / GM_MAP_DXT_BLOCK_SIZE * GM_MAP_DXT_BLOCK_SIZE : 0;
    };
    const auto upper = [](float edge, int64_t limit) {
        const float texel = std::ceil(edge / GM_MAP_SATELLITE_TEXEL_PIXELS) + CHANGE_MARGIN;
        return texel > 0 ? std::min((int64_t) std::min(texel, (float) limit), limit) : 0;
    };
    const int64_t x0 = lower(rect.x0), y0 = lower(rect.y0);
    const int64_t x1 = upper(rect.x1, width), y1 = upper(rect.y1, height);
    if (x0 < x1 && y0 < y1)
        GmMapViewUpdateSatelliteAlpha(view, { (uint32_t) x0, (uint32_t) y0, (uint32_t) x1, (uint32_t) y1 });
}
