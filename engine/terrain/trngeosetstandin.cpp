// Stand-in of the terrain's ground geosets under a shape, until its chunk
// builds are built: the triangles of every height-grid cell that the shape's
// bounds overlap, two a cell, split as the ground queries split them.

#include "engine/terrain/terrain.h"

#include "base/rtl/crc.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float    TRN_GEOSET_CELL         = 96.0f;
constexpr unsigned TRN_GEOSET_MAX_VERTICES = 65535;  // 16-bit indexes

// Cells [col0, col1] x [row0, row1], rows counted down from the rect's y1.
struct CellBox {
    int32_t col0, row0, col1, row1;
};

// False when the bounds miss the terrain or hold too many vertices.
bool CellsUnder (const TerrainRecord & terrain, float x0, float y0, float x1, float y1, CellBox * box) {
    const MapRect & rect = terrain.rect;
    if (!(x0 < rect.x1 && x1 > rect.x0 && y0 < rect.y1 && y1 > rect.y0))
        return false;
    const int32_t cols = (int32_t) terrain.dims.x;
    const int32_t rows = (int32_t) terrain.dims.y;
    box->col0 = std::clamp((int32_t) std::floor((x0 - rect.x0) / TRN_GEOSET_CELL), 0, cols - 1);
    box->col1 = std::clamp((int32_t) std::floor((x1 - rect.x0) / TRN_GEOSET_CELL), 0, cols - 1);
    box->row0 = std::clamp((int32_t) std::floor((rect.y1 - y1) / TRN_GEOSET_CELL), 0, rows - 1);
    box->row1 = std::clamp((int32_t) std::floor((rect.y1 - y0) / TRN_GEOSET_CELL), 0, rows - 1);
    const uint64_t vertices = (uint64_t) (box->col1 - box->col0 + 2) * (uint64_t) (box->row1 - box->row0 + 2);
    return vertices <= TRN_GEOSET_MAX_VERTICES;
}

HGrGeoset BuildCells (const TerrainRecord & terrain, const CellBox & box) {
    const unsigned width  = (unsigned) (box.col1 - box.col0 + 2);
    const unsigned height = (unsigned) (box.row1 - box.row0 + 2);
    std::vector<float>    vertices;
    std::vector<uint16_t> indexes;
    for (unsigned r = 0; r < height; ++r) {
        for (unsigned c = 0; c < width; ++c) {
            const unsigned col = (unsigned) box.col0 + c;
            const unsigned row = (unsigned) box.row0 + r;
            vertices.push_back(terrain.rect.x0 + TRN_GEOSET_CELL * (float) col);
            vertices.push_back(terrain.rect.y1 - TRN_GEOSET_CELL * (float) row);
            vertices.push_back(terrain.mapMgr.heights.Cell(col, row));
        }
    }
    for (unsigned r = 0; r + 1 < height; ++r) {
        for (unsigned c = 0; c + 1 < width; ++c) {
            const uint16_t v00 = (uint16_t) (r * width + c), v10 = (uint16_t) (v00 + 1);
            const uint16_t v01 = (uint16_t) (v00 + width), v11 = (uint16_t) (v01 + 1);
            indexes.insert(indexes.end(), { v00, v10, v01, v11, v01, v10 });
        }
    }
    return GrGeosetCreate(width * height, GR_FVF_POSITION, vertices.data(), (unsigned) indexes.size(),
                          indexes.data(), 0);
}

void GeosetUnder (TerrainRecord * terrain, float x0, float y0, float x1, float y1, HGrGeoset * geoset,
                  uint32_t * checksum, uint32_t * changed) {
    ASSERT(terrain && geoset && checksum && changed);
    CellBox        box;
    const bool     any = CellsUnder(*terrain, x0, y0, x1, y1, &box);
    const uint32_t sum = any ? Hash32Compute(&box, sizeof(box)) | 1 : 0;
    *changed           = sum != *checksum || (any && !*geoset) ? 1 : 0;
    if (!*changed)
        return;
    HandleCloseSafe(*geoset);
    *geoset   = any ? BuildCells(*terrain, box) : nullptr;
    *checksum = sum;
}

} // namespace

void TrnGetCircleGeoset (TerrainRecord * terrain, const MathCircle & circle, HGrGeoset * geoset, uint32_t * checksum,
                         uint32_t * changed) {
    GeosetUnder(terrain, circle.x - circle.radius, circle.y - circle.radius, circle.x + circle.radius,
                circle.y + circle.radius, geoset, checksum, changed);
}

void TrnGetQuadGeoset (TerrainRecord * terrain, const MathVec2 corners[4], HGrGeoset * geoset, uint32_t * checksum,
                       uint32_t * changed) {
    ASSERT(corners);
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (unsigned i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x);
        x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        y1 = std::max(y1, corners[i].y);
    }
    GeosetUnder(terrain, x0, y0, x1, y1, geoset, checksum, changed);
}
