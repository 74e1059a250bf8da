// Footprint chunks: one per map cell, a bounded vertex ring each, at most
// FOOTPRINT_CHUNKS_MAX of them with the least recently drawn going first.

#include "client/present/avfootprint.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "client/present/av.h"
#include "engine/gr/gr.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t FOOTPRINT_DETAIL_CAPS   = 0x808200;
constexpr uint32_t FOOTPRINT_DETAIL_NEEDS  = 0x808000;
constexpr uint32_t FOOTPRINT_TEXTURE       = 87548;
constexpr uint32_t FOOTPRINT_DETAIL_TEXTURE = 191423;
constexpr uint32_t FOOTPRINT_TEX_FLAGS     = 16;
constexpr unsigned FOOTPRINT_TEX_OP        = 14;
constexpr uint32_t FOOTPRINT_LAYER_FLAGS   = 384;
constexpr uint32_t FOOTPRINT_MAT_FLAGS     = 64;
constexpr unsigned FOOTPRINT_SORT          = 4;
constexpr unsigned FOOTPRINT_LAYER         = 2;
constexpr uint32_t FOOTPRINT_FVF           = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
constexpr uint32_t FOOTPRINT_DETAIL_FVF    = FOOTPRINT_FVF | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
constexpr float    FOOTPRINT_REACH         = 7;   // x size: the print's half length
constexpr float    FOOTPRINT_SPACING_SQ    = 9;
constexpr float    FOOTPRINT_Z_MARGIN      = 7;
constexpr unsigned FOOTPRINT_SURFACE_ROWS  = 13;  // surfaces up to 51, by surface / 4

struct SurfaceLook {
    float    factor;
    unsigned style;
};
constexpr SurfaceLook FOOTPRINT_DETAIL_LOOKS[FOOTPRINT_SURFACE_ROWS] = {
    { 0, 0 }, { 1, 0 }, { 1, 0 }, { 4, 0 }, { 4, 0 }, { 1, 0 }, { 0.1f, 0 },
    { 4, 0 }, { 1, 0 }, { 1, 0 }, { 2, 0 }, { 0.15f, 0 }, { 4, 1 },
};

struct Stamp {
    unsigned indexCount;
    unsigned vertexCount;
};

struct Chunk {
    int                         cellX = 0, cellY = 0;
    HGrDynaset                  dynaset = nullptr;
    HGrModel                    model   = nullptr;
    std::deque<Stamp>           stamps;
    unsigned                    freedVertices = 0;
    float                       lowZ = 0, highZ = 0;
    unsigned                    vertexCount = 0;
    unsigned                    nextSlot    = 0;
    bool                        ring        = false;  // full once: slots are only reused
    std::vector<float>          vertices;  // vertexCount x the layout's floats
    TArray<uint16_t>            indices;
    std::list<Chunk *>::iterator age;
};

struct Footprints {
    HGrMaterial                                       material = nullptr;
    bool                                              detail   = false;
    MapRect                                           rect{};
    std::map<std::pair<int, int>, std::unique_ptr<Chunk>> chunks;
    std::list<Chunk *>                                ages;  // least recently drawn first
    MathVec3                                          last{};
    AvFootprintPrint                                  print;
};

Footprints s_fp;

unsigned VertexFloats () {
    return s_fp.detail ? 14 : 5;
}

int Cell (float v) {
    return (int) floorf(v / FOOTPRINT_CHUNK_SIZE);
}

void DestroyChunk (Chunk * chunk) {
    HandleCloseSafe(chunk->model);
    HandleCloseSafe(chunk->dynaset);
    s_fp.ages.erase(chunk->age);
    s_fp.chunks.erase({ chunk->cellX, chunk->cellY });
}

Chunk * FindChunk (int x, int y) {
    const auto found = s_fp.chunks.find({ x, y });
    return found == s_fp.chunks.end() ? nullptr : found->second.get();
}

Chunk * GetChunk (int x, int y) {
    if (Chunk * chunk = FindChunk(x, y))
        return chunk;
    if (s_fp.chunks.size() == FOOTPRINT_CHUNKS_MAX)
        DestroyChunk(s_fp.ages.front());
    auto chunk     = std::make_unique<Chunk>();
    chunk->cellX   = x;
    chunk->cellY   = y;
    chunk->dynaset = GrDynasetCreate(s_fp.detail ? FOOTPRINT_DETAIL_FVF : FOOTPRINT_FVF, 0);
    const HGrGeometry geometry = GrGeometryHandle(chunk->dynaset);
    chunk->model   = GrModelCreate(1, &geometry, &s_fp.material, nullptr, nullptr);
    GrModelSetLayer(chunk->model, FOOTPRINT_LAYER);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(chunk->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    chunk->age     = s_fp.ages.insert(s_fp.ages.end(), chunk.get());
    Chunk * made   = chunk.get();
    s_fp.chunks[{ x, y }] = std::move(chunk);
    return made;
}

void WriteVertex (Chunk * chunk, unsigned slot, const AvFootprintVertex & v, const MathVec3 & n) {
    float * out = chunk->vertices.data() + slot * VertexFloats();
    *out++      = v.position.x, *out++ = v.position.y, *out++ = v.position.z;
    if (s_fp.detail) {
        for (const MathVec3 & w : { n, s_fp.print.tangent, s_fp.print.binormal })
            *out++ = w.x, *out++ = w.y, *out++ = w.z;
    }
    *out++ = v.u, *out = v.v;
}

// The chunk's full ring is rewritten: the dynaset gives a fresh buffer per lock.
void Upload (Chunk * chunk) {
    void * out = GrDynasetLockVertices(chunk->dynaset, chunk->vertexCount);
    memcpy(out, chunk->vertices.data(), chunk->vertexCount * VertexFloats() * sizeof(float));
    const float x0 = (float) chunk->cellX * FOOTPRINT_CHUNK_SIZE, y0 = (float) chunk->cellY * FOOTPRINT_CHUNK_SIZE;
    GrDynasetUnlockVertices(chunk->dynaset, { x0, y0, chunk->lowZ },
                            { x0 + FOOTPRINT_CHUNK_SIZE, y0 + FOOTPRINT_CHUNK_SIZE, chunk->highZ });
    GrDynasetSetIndices(chunk->dynaset, chunk->indices.Count(), chunk->indices.Ptr());
}

void Store (Chunk * chunk, const MathVec3 & n) {
    const AvFootprintPrint & print = s_fp.print;
    const unsigned V = print.vertices.Count(), I = print.indices.Count(), N = chunk->vertexCount;
    // Once reused, the slots run in age order: a print appended past them
    // would be overwritten before older ones.
    if (!chunk->ring && N + V <= FOOTPRINT_CHUNK_MAX_VERTICES) {
        chunk->vertexCount = N + V;
        chunk->vertices.resize(chunk->vertexCount * VertexFloats());
        for (unsigned i = 0; i < V; ++i)
            WriteVertex(chunk, N + i, print.vertices[i], n);
        for (uint16_t index : print.indices)
            chunk->indices.Add(index);
    } else {
        // A print that the ring cannot hold at once is left out.
        if (V >= N) {
            LogPrintf(LOG_ERROR, "Footprint of %u vertices dropped", V);
            return;
        }
        ASSERT(chunk->nextSlot < N);
        chunk->ring = true;
        unsigned freed = chunk->freedVertices, k = 0;
        while (freed < V) {
            ASSERT(!chunk->stamps.empty());
            k     += chunk->stamps.front().indexCount;
            freed += chunk->stamps.front().vertexCount;
            chunk->stamps.pop_front();
        }
        uint16_t slots[FOOTPRINT_CHUNK_MAX_VERTICES];
        for (unsigned i = 0; i < V; ++i) {
            slots[i] = (uint16_t) chunk->nextSlot;
            WriteVertex(chunk, chunk->nextSlot, print.vertices[i], n);
            chunk->nextSlot = (chunk->nextSlot + 1) % N;
        }
        const unsigned kept = chunk->indices.Count() - k;
        memmove(chunk->indices.Ptr(), chunk->indices.Ptr() + k, kept * sizeof(uint16_t));
        chunk->indices.SetCount(kept);
        for (uint16_t index : print.indices)
            chunk->indices.Add(slots[index - N]);
        chunk->freedVertices = freed - V;
    }
    chunk->stamps.push_back({ I, V });
    Upload(chunk);
}

} // namespace

void AvFootprintInit () {
    s_fp.detail = GrDeviceGetDefaultId() != DDI_INVALID_ID &&
                  ((uint32_t) GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & FOOTPRINT_DETAIL_CAPS) == FOOTPRINT_DETAIL_NEEDS;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, s_fp.detail ? FOOTPRINT_DETAIL_TEXTURE : FOOTPRINT_TEXTURE);
    HGrTexture texture = GrTextureLoad(path, FOOTPRINT_TEX_FLAGS);
    // Detail mode draws the same layer over its wider vertices.
    s_fp.material      = GrMaterialCreate(1, &texture, &FOOTPRINT_TEX_OP, &FOOTPRINT_LAYER_FLAGS, nullptr, nullptr,
                                          FOOTPRINT_MAT_FLAGS, FOOTPRINT_SORT);
    HandleCloseSafe(texture);
    s_fp.last = {};
    // Views made without a loaded map (the clients' own tests) leave no prints.
    s_fp.rect = {};
    if (!MapIsCreated())
        return;
    MapGetRect(&s_fp.rect);
    AvFootprintGridInit(s_fp.rect);
}

void AvFootprintDestroyAll () {
    AvFootprintGridDestroy();
    while (!s_fp.ages.empty())
        DestroyChunk(s_fp.ages.front());
    HandleCloseSafe(s_fp.material);
    s_fp.material = nullptr;
}

void AvFootprintAdd (const MapPoint & point, const MathVec3 & p, const MathVec2 & facing, float size, unsigned kind) {
    const float r = FOOTPRINT_REACH * size;
    const MapRect & rect = s_fp.rect;
    if (!s_fp.material || p.x - r < rect.x0 || p.x + r > rect.x1 || p.y - r < rect.y0 || p.y + r > rect.y1)
        return;
    const float dx = p.x - s_fp.last.x, dy = p.y - s_fp.last.y, dz = p.z - s_fp.last.z;
    if (dx * dx + dy * dy + dz * dz < FOOTPRINT_SPACING_SQ)
        return;
    s_fp.last = p;
    if (point.plane)
        return;
    const unsigned surface = MapQuerySurface(point);
    if (surface == 8 || surface == 12 || surface == 28 || surface == 40)
        return;
    SurfaceLook look = { 1, 1 };
    if (s_fp.detail)
        look = surface / 4 < FOOTPRINT_SURFACE_ROWS ? FOOTPRINT_DETAIL_LOOKS[surface / 4] : SurfaceLook{ 1, 0 };
    else if (surface == 24 || surface == 44 || surface == 48)
        look.style = 0;

    Chunk *  chunk = GetChunk(Cell(p.x), Cell(p.y));
    MathVec3 n;
    MapQueryTerrainNormal(point, 0, &n);
    if (n.x == 0 && n.y == 0 && n.z == 0)
        n = { 0, 0, -1 };
    const MathVec3 f0   = { facing.x, facing.y, 0 };
    const MathVec3 side = { f0.y * n.z - f0.z * n.y, f0.z * n.x - f0.x * n.z, f0.x * n.y - f0.y * n.x };
    MathVec3       f    = { n.y * side.z - n.z * side.y, n.z * side.x - n.x * side.z, n.x * side.y - n.y * side.x };
    MathNormalize3(&f);
    AvFootprintProject(p, f, n, size, kind, look.style, chunk->vertexCount, &s_fp.print);
    if (!s_fp.print.vertices.Count())
        return;
    if (s_fp.detail) {
        for (MathVec3 * w : { &s_fp.print.tangent, &s_fp.print.binormal })
            w->x *= look.factor, w->y *= look.factor, w->z *= look.factor;
    }
    chunk->lowZ  = std::min(chunk->lowZ, p.z - FOOTPRINT_Z_MARGIN);
    chunk->highZ = std::max(chunk->highZ, p.z + FOOTPRINT_Z_MARGIN);
    Store(chunk, n);
}

void AvFootprintCollectModels (TArray<HGrModel> * models) {
    const MathVec3 eye   = AvGetCameraEye();
    const int      cx    = Cell(eye.x), cy = Cell(eye.y);
    const unsigned first = models->Count();
    for (int y = cy - 1; y <= cy + 1; ++y) {
        for (int x = cx - 1; x <= cx + 1; ++x) {
            Chunk * chunk = FindChunk(x, y);
            if (!chunk)
                continue;
            models->Add(chunk->model);
            s_fp.ages.splice(s_fp.ages.end(), s_fp.ages, chunk->age);
        }
    }
    if (models->Count() > first)
        GrModelArraySetFrustum(models->Count() - first, models->Ptr() + first);
}

void AvPointOnSurface (MathVec3 * out, const MathVec2 & point, unsigned plane) {
    ASSERT(out);
    *out = { point.x, point.y, MapGetAltitude({ point.x, point.y, plane, nullptr }) };
}

bool AvFootprintGetChunk (int cellX, int cellY, AvFootprintChunkState * state) {
    const Chunk * chunk = FindChunk(cellX, cellY);
    if (chunk)
        *state = { chunk->vertexCount, &chunk->indices, (unsigned) chunk->stamps.size() };
    return chunk != nullptr;
}

unsigned AvFootprintChunkCount () {
    return (unsigned) s_fp.chunks.size();
}
