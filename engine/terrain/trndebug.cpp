#include "engine/terrain/trndebug.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "engine/gr/grbuild.h"

namespace {

constexpr float FENCE_HALF_WIDTH = 12.0f;
constexpr float FENCE_HEIGHT     = 50.0f;  // z grows downward

struct FenceBuilder {
    TArray<MathVec3> verts{ 384 };
    TArray<uint16_t> indices{ 768 };

    // One segment per cell from vertex (x, y) along (dx, dy), world positions.
    void Line (const TerrainRecord * terrain, const TrnChunk * chunk, unsigned x, unsigned y, unsigned dx,
               unsigned dy) {
        unsigned vx = chunk->coord.x * TRN_CHUNK_SIZE, vy = chunk->coord.y * TRN_CHUNK_SIZE;
        // Sideways offset: across the line, in world units.
        float sideX = dy ? FENCE_HALF_WIDTH : 0, sideY = dx ? FENCE_HALF_WIDTH : 0;
        for (unsigned s = 0; s < TRN_CHUNK_SIZE; ++s) {
            MathVec3 ends[2];
            for (unsigned e = 0; e < 2; ++e) {
                unsigned i = x + dx * (s + e), j = y + dy * (s + e);
                ends[e]    = { chunk->cornerX + TRN_XY_DIST * (float) i, chunk->cornerY - TRN_XY_DIST * (float) j,
                               terrain->mapMgr.heights.Cell(vx + i, vy + j) };
            }
            uint16_t base = (uint16_t) verts.Count();
            verts.Add(ends[0]);
            verts.Add(ends[1]);
            for (float side : { -1.0f, 1.0f })
                for (const MathVec3 & end : ends)
                    verts.Add({ end.x + side * sideX, end.y + side * sideY, end.z - FENCE_HEIGHT });
            const uint16_t quad[12] = { 0, 1, 2, 2, 1, 3, 0, 1, 4, 4, 1, 5 };
            for (uint16_t q : quad)
                indices.Add((uint16_t) (base + q));
        }
    }
    HGrGeoset Take () {
        HGrGeoset geoset = GrGeosetCreate(verts.Count(), GR_FVF_POSITION, verts.Ptr(), indices.Count(), indices.Ptr(), 0);
        verts.SetCount(0);
        indices.SetCount(0);
        return geoset;
    }
};

HGrModel MakeDebugModel (const TrnChunk * chunk, const TerrainRecord * terrain) {
    FenceBuilder fences;
    HGrGeoset    geosets[3];
    HGrMaterial  materials[3];
    unsigned     count = 0;
    fences.Line(terrain, chunk, 0, 0, 1, 0);
    fences.Line(terrain, chunk, 0, 0, 0, 1);
    geosets[count]     = fences.Take();
    materials[count++] = GrMaterialCreateSolidDefault(TRN_FENCE_BORDER_COLOR);
    TrnCoord c = chunk->coord, dims = terrain->chunkDims;
    bool innerX = c.x != 0 && c.x + 1 != dims.x, innerY = c.y != 0 && c.y + 1 != dims.y;
    if ((c.y == 1 || c.y + 2 == dims.y) && innerX) {
        fences.Line(terrain, chunk, 0, TRN_CHUNK_SIZE / 2, 1, 0);
        geosets[count]     = fences.Take();
        materials[count++] = GrMaterialCreateSolidDefault(TRN_FENCE_MIDDLE_COLOR);
    }
    if ((c.x == 1 || c.x + 2 == dims.x) && innerY) {
        fences.Line(terrain, chunk, TRN_CHUNK_SIZE / 2, 0, 0, 1);
        geosets[count]     = fences.Take();
        materials[count++] = GrMaterialCreateSolidDefault(TRN_FENCE_MIDDLE_COLOR);
    }
    HGrGeometry geometries[3];
    for (unsigned i = 0; i < count; ++i)
        geometries[i] = GrGeometryHandle(geosets[i]);
    HGrModel model = GrModelCreate(count, geometries, materials, nullptr, nullptr);
    for (unsigned i = 0; i < count; ++i) {
        HandleCloseSafe(geosets[i]);
        HandleCloseSafe(materials[i]);
    }
    return model;
}

}  // namespace

void TrnChunkUpdateDebug (TrnChunk * chunk, const TerrainRecord * terrain) {
    if (!terrain->mapMgr.debugDisplay) {
        HandleCloseSafe(chunk->debugModel);
        chunk->debugModel = nullptr;
    } else if (!chunk->debugModel) {
        chunk->debugModel = MakeDebugModel(chunk, terrain);
    }
}
