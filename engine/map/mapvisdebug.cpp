// The visibility debug picture: what the grids let through, painted cell by
// cell, greyed where the grids hide it. Rebuilt each frame while shown.

#include "engine/map/mapvis.h"

#include "base/rtl/error.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"
#include "engine/gr/img/img.h"
#include "engine/map/mapdata.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trngrid.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

constexpr unsigned DEBUG_CX         = MAP_VIS_DEBUG_CX;
constexpr unsigned DEBUG_HALF       = DEBUG_CX / 2;
constexpr uint16_t WATER_COLOR      = 0x3391;
constexpr int      NEAR_CELLS       = 16;
constexpr float    LINE_WIDTH       = 8.0f;
constexpr float    LINE_LIFT        = 2.0f;  // above the ground, so the ground does not hide it
constexpr uint32_t VISIBLE_LINES    = 0xff00ff00;
constexpr uint32_t HIDDEN_LINES     = 0xffff0000;
constexpr MathRect SCREEN_RECT      = { 0.6f, 0.05f, 0.95f, 0.4f };
constexpr float    DEBUG_CELL_DIMS  = MAP_TILE_DIMS * MAP_VIS_TILES_PER_BIT_XY;
constexpr unsigned COARSE_LEVEL     = MAP_VIS_MIP_LEVELS - 1;

struct DebugView {
    HGrTexture texture = nullptr;
    HGrModel   quad    = nullptr;
    HGrModel   lines[2] = {};  // hidden, visible
} s_debug;

// Every RGB565 value to a darker grey of its brightness.
const uint16_t * GreyTable () {
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> out(65536);
        for (unsigned v = 0; v < 65536; ++v) {
            const unsigned r    = (v >> 11) << 3;
            const unsigned g    = ((v >> 5) & 63) << 2;
            const unsigned b    = (v & 31) << 3;
            const unsigned luma = (r * 77 + g * 150 + b * 29) >> 8;
            const unsigned grey = luma * 3 / 4;
            out[v] = (uint16_t) ((grey >> 3) << 11 | (grey >> 2) << 5 | (grey >> 3));
        }
        return out;
    }();
    return table.data();
}

uint16_t TileColor (uint8_t tileId) {
    const unsigned r = (tileId * 7u + 4) & 31;
    const unsigned g = (tileId * 13u + 20) & 63;
    const unsigned b = (tileId * 23u + 9) & 31;
    return (uint16_t) (r << 11 | g << 5 | b);
}

bool Bit (unsigned level, unsigned x, unsigned y) {
    const uint32_t * bits  = MapVisGetLevel(0, level, nullptr);
    const unsigned   words = ((MAP_CX >> level) + 31) / 32;
    return bits[y * words + (x >> 5)] >> (x & 31) & 1;
}

// The tile ids of the window's even vertices (one a cell), by window cell.
void PaintTiles (TerrainRecord * terrain, const MapVisWindow & window, unsigned cellX0, unsigned cellY0,
                 uint16_t * pixels) {
    const int32_t x0 = std::max(window.originX + (int32_t) cellX0 * 2, 0);
    const int32_t y0 = std::max(window.originY + (int32_t) cellY0 * 2, 0);
    const int32_t x1 = std::min(window.originX + (int32_t) (cellX0 + DEBUG_CX) * 2, (int32_t) terrain->dims.x + 1);
    const int32_t y1 = std::min(window.originY + (int32_t) (cellY0 + DEBUG_CX) * 2, (int32_t) terrain->dims.y + 1);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (auto it = TrnTileIdIterInit(terrain, { (uint32_t) x0, (uint32_t) y0, (uint32_t) x1, (uint32_t) y1 });
         !it.Done(); it.Next()) {
        const int32_t tx = (int32_t) it.X() - window.originX;
        const int32_t ty = (int32_t) it.Y() - window.originY;
        if (tx % 2 || ty % 2)
            continue;
        const unsigned xImage = (unsigned) tx / 2 - cellX0;
        const unsigned yImage = (unsigned) ty / 2 - cellY0;
        ASSERT(xImage < DEBUG_CX);
        ASSERT(yImage < DEBUG_CX);
        pixels[yImage * DEBUG_CX + xImage] = TileColor(*it);
    }
}

HGrTexture BuildTexture (Map * map, const MapVisWindow & window) {
    const unsigned cellX0 = window.cameraX - DEBUG_HALF;
    const unsigned cellY0 = window.cameraY - DEBUG_HALF;
    ImgLevelChain  bits   = ImgAlloc(GR_FORMAT_RGB_565, { DEBUG_CX, DEBUG_CX }, 1, nullptr);
    auto *         pixels = reinterpret_cast<uint16_t *>(ImgLevels(bits)[0]);
    std::fill(pixels, pixels + DEBUG_CX * DEBUG_CX, (uint16_t) 0);
    if (map->terrain)
        PaintTiles(map->terrain, window, cellX0, cellY0, pixels);

    const uint16_t * grey  = GreyTable();
    const float      water = MapVisWaterPlane();
    for (unsigned yImage = 0; yImage < DEBUG_CX; ++yImage) {
        for (unsigned xImage = 0; xImage < DEBUG_CX; ++xImage) {
            const unsigned x     = cellX0 + xImage;
            const unsigned y     = cellY0 + yImage;
            uint16_t &     pixel = pixels[yImage * DEBUG_CX + xImage];
            const float    ground = MapVisCellGround(x, y);
            if (ground > -FLT_MAX && ground > water)
                pixel = WATER_COLOR;
            if (!Bit(0, x, y))
                pixel = grey[pixel];
            if (!Bit(COARSE_LEVEL, x >> COARSE_LEVEL, y >> COARSE_LEVEL))
                pixel = grey[pixel];
        }
    }
    return GrTextureCreate(bits, GR_FORMAT_RGB_565, { DEBUG_CX, DEBUG_CX }, 1,
                           GR_TEXTURE_SINGLE_LEVEL | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

// A quad over the screen in its own fixed projection, with the material of
// the post-processing's own screen quad.
HGrModel BuildQuad (HGrTexture texture) {
    const unsigned op         = 14;
    const uint32_t layerFlags = 26;
    HGrMaterial    material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, 0x3e0, 15);
    HGrModel       quad       = GrBuildQuadModel(SCREEN_RECT, 0, 1, material);
    HandleClose(material);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformPush(GR_TRANSFORM_PROJECTION);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, 1, 1 }, 1);
    GrModelSetFrustum(quad);
    GrModelSetWorldTransform(quad, 0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    return quad;
}

struct LineMesh {
    std::vector<GrBuildVertex> vertices;
    std::vector<uint16_t>      indices;

    void AddStrip (float x0, float y0, float x1, float y1, float z) {
        const uint16_t base = (uint16_t) vertices.size();
        for (const MathVec2 & p : { MathVec2{ x0, y0 }, MathVec2{ x0, y1 }, MathVec2{ x1, y0 }, MathVec2{ x1, y1 } })
            vertices.push_back({ { p.x, p.y, z }, { 0, 0, -1 }, { 0, 0 } });
        for (uint16_t i : { 0, 1, 2, 2, 1, 3 })
            indices.push_back((uint16_t) (base + i));
    }
    HGrModel Build (uint32_t color) const {
        if (vertices.empty())
            return nullptr;
        HGrGeoset   geoset   = GrGeosetCreate((unsigned) vertices.size(), GR_FVF_BUILD, vertices.data(),
                                              (unsigned) indices.size(), indices.data(), 0);
        HGrGeometry geometry = GrGeometryHandle(geoset);
        HGrMaterial material = GrMaterialCreateSolidDefault(color);
        HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        HandleClose(material);
        HandleClose(geoset);
        return model;
    }
};

// The outlines of the cells near the camera on their lowest ground, split by
// whether the rays reached them.
void BuildLines (const Map & map, const MapVisWindow & window) {
    const MapRect & rect = map.params.rect;
    const uint32_t * rays = MapVisGetRays(0);
    LineMesh         mesh[2];
    for (int dy = -NEAR_CELLS; dy <= NEAR_CELLS; ++dy) {
        for (int dx = -NEAR_CELLS; dx <= NEAR_CELLS; ++dx) {
            const unsigned x      = (unsigned) ((int) window.cameraX + dx);
            const unsigned y      = (unsigned) ((int) window.cameraY + dy);
            const float    ground = MapVisCellGround(x, y);
            if (!(ground > -FLT_MAX))
                continue;
            const bool  seen = rays[y * MAP_CX_DWORDS + (x >> 5)] >> (x & 31) & 1;
            const float x0   = (float) (window.originX + (int32_t) x * 2) * MAP_TILE_DIMS + rect.x0;
            const float y1   = rect.y1 - (float) (window.originY + (int32_t) y * 2) * MAP_TILE_DIMS;
            const float x1   = x0 + DEBUG_CELL_DIMS;
            const float y0   = y1 - DEBUG_CELL_DIMS;
            const float z    = ground - LINE_LIFT;
            LineMesh &  out  = mesh[seen];
            out.AddStrip(x0, y0, x1, y0 + LINE_WIDTH, z);
            out.AddStrip(x0, y1 - LINE_WIDTH, x1, y1, z);
            out.AddStrip(x0, y0, x0 + LINE_WIDTH, y1, z);
            out.AddStrip(x1 - LINE_WIDTH, y0, x1, y1, z);
        }
    }
    s_debug.lines[0] = mesh[0].Build(HIDDEN_LINES);
    s_debug.lines[1] = mesh[1].Build(VISIBLE_LINES);
}

} // namespace

void MapVisDebugBuild (Map * map) {
    ASSERT(map);
    MapVisDebugRelease();
    const MapVisWindow & window = MapVisGetWindow();
    s_debug.texture = BuildTexture(map, window);
    s_debug.quad    = BuildQuad(s_debug.texture);
    BuildLines(*map, window);
}

void MapVisDebugDraw (TArray<HGrModel> * models) {
    ASSERT(models);
    for (HGrModel lines : s_debug.lines)
        if (lines)
            models->Add(lines);
}

HGrModel MapVisDebugQuad () {
    return s_debug.quad;
}

void MapVisDebugRelease () {
    HandleCloseSafe(s_debug.quad);
    HandleCloseSafe(s_debug.texture);
    for (HGrModel lines : s_debug.lines)
        HandleCloseSafe(lines);
    s_debug = {};
}

HGrTexture MapVisDebugTexture () {
    return s_debug.texture;
}
