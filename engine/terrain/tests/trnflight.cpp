#include "engine/terrain/tests/trnflight.h"

#include "base/rtl/prop.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/tests/grddirec.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// A chunk's border toward a direction: the positions (0..32) of the vertices
// it uses there and the edges it draws along it.
struct Border {
    std::set<unsigned>                       used;
    std::vector<std::pair<unsigned, unsigned>> edges;
};

Border ChunkBorder (const TrnChunk * chunk, unsigned dir) {
    Border border;
    if (chunk->FlagTest(CHUNK_FLAG_MODEL_HIRES)) {
        // Every cell has its own quad.
        for (unsigned i = 0; i <= TRN_CHUNK_SIZE; ++i)
            border.used.insert(i);
        for (unsigned i = 0; i < TRN_CHUNK_SIZE; ++i)
            border.edges.push_back({ i, i + 1 });
        return border;
    }
    const TArray<uint16_t> & indices = GrGeosetFromHandle(chunk->geoset)->m_data->indices;
    const bool     vertical = dir == TRN_DIR_WEST || dir == TRN_DIR_EAST;
    const unsigned side     = dir == TRN_DIR_WEST || dir == TRN_DIR_NORTH ? 0 : TRN_CHUNK_SIZE;
    auto on = [&](TrnVertPos p) { return (vertical ? p.x : p.y) == side; };
    auto at = [&](TrnVertPos p) { return (unsigned) (vertical ? p.y : p.x); };
    for (unsigned i = 0; i + 2 < indices.Count(); i += 3)
        for (unsigned k = 0; k < 3; ++k) {
            const TrnVertPos a = g_trnVertPos[indices[i + k]], b = g_trnVertPos[indices[i + (k + 1) % 3]];
            if (on(a))
                border.used.insert(at(a));
            if (on(a) && on(b))
                border.edges.push_back({ std::min(at(a), at(b)), std::max(at(a), at(b)) });
        }
    return border;
}

unsigned Inside (const Border & edges, const Border & vertices) {
    unsigned faults = 0;
    for (const auto & e : edges.edges)
        for (unsigned v : vertices.used)
            faults += v > e.first && v < e.second;
    return faults;
}

bool Installed (const TrnChunk * chunk) {
    return chunk && chunk->model && chunk->geoset;
}

}  // namespace

HGrDevice TrnFlightDevice (PropContext ** context) {
    *context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(*context);
    DdiRecReset();
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    GrDeviceValidate(device);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetDefault(device);
    return device;
}

TerrainRecord * TrnFlightTerrain (unsigned chunks) {
    const float     side    = TRN_CHUNK_UNITS * (float) chunks;
    TerrainRecord * terrain = TrnCreateEmpty({ 0, 0, side, side }, 0);
    const TrnCoord  d       = terrain->dims;
    for (unsigned y = 0; y <= d.y; ++y) {
        MapBlockGridIter<float> it = TrnHeightIterInit(terrain, { 0, y, d.x + 1, y + 1 });
        for (unsigned x = 0; !it.Done(); it.Next(), ++x)
            *it = -300.0f * std::sin((float) x / 23.0f) * std::cos((float) y / 31.0f) - 40.0f * std::sin((float) (x + 2 * y) / 5.0f);
    }
    TrnComputeHeightRanges(terrain, { 0, 0, terrain->chunkDims.x, terrain->chunkDims.y });
    TrnSetRange(terrain, 8 * TRN_CHUNK_UNITS);
    return terrain;
}

MathVec3 TrnChunkEye (const TerrainRecord * terrain, float chunkX, float chunkY) {
    return { terrain->rect.x0 + TRN_CHUNK_UNITS * (chunkX + 0.5f), terrain->rect.y1 - TRN_CHUNK_UNITS * (chunkY + 0.5f),
             -2000.0f };
}

MathVec3 TrnFlightEye (const TerrainRecord * terrain, unsigned f, unsigned frames) {
    const float t = (float) f / (float) frames, last = (float) terrain->chunkDims.x - 1;
    return TrnChunkEye(terrain, t * last, t * last * 0.75f);
}

unsigned TrnChunkObjects (const TerrainRecord * terrain) {
    const TrnChunkMgr & mgr   = terrain->chunkMgr;
    unsigned            count = 0;
    for (size_t i = 0, n = (size_t) mgr.dims.x * mgr.dims.y; i < n; ++i)
        count += mgr.grid[i] != nullptr;
    for (const TrnChunk * c = mgr.freeHead; c; c = c->freeNext)
        ++count;
    return count;
}

unsigned TrnTJunctions (const TerrainRecord * terrain) {
    unsigned faults = 0;
    for (uint32_t y = 0; y < terrain->chunkDims.y; ++y)
        for (uint32_t x = 0; x < terrain->chunkDims.x; ++x) {
            const TrnChunk * a = TrnChunkGet(&terrain->chunkMgr, { x, y });
            if (!Installed(a))
                continue;
            const TrnChunk * east  = TrnChunkGet(&terrain->chunkMgr, { x + 1, y });
            const TrnChunk * south = TrnChunkGet(&terrain->chunkMgr, { x, y + 1 });
            if (Installed(east)) {
                const Border mine = ChunkBorder(a, TRN_DIR_EAST), theirs = ChunkBorder(east, TRN_DIR_WEST);
                faults += Inside(mine, theirs) + Inside(theirs, mine);
            }
            if (Installed(south)) {
                const Border mine = ChunkBorder(a, TRN_DIR_SOUTH), theirs = ChunkBorder(south, TRN_DIR_NORTH);
                faults += Inside(mine, theirs) + Inside(theirs, mine);
            }
        }
    return faults;
}
