#include "engine/terrain/trnchunk.h"

#include <cstring>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"

namespace {

constexpr unsigned SPLIT_BLOCK_NODES = 32;
constexpr unsigned PEAK_BLOCK_BYTES  = TRN_SPLITTABLE_BOXES * 3;

struct SplitBlock {
    SplitBlock * next;
    TrnSplitNode nodes[SPLIT_BLOCK_NODES];
};

// Shared by the split lists of every terrain; used on the map's thread only.
SplitBlock *   s_splitBlocks;
TrnSplitNode * s_splitFree;
unsigned       s_splitUsers = TRN_OLD_SPLIT_LISTS;

void SplitPoolFree () {
    while (s_splitBlocks) {
        SplitBlock * next = s_splitBlocks->next;
        delete s_splitBlocks;
        s_splitBlocks = next;
    }
    s_splitFree = nullptr;
}

const int STEP[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };

TrnChunk * Neighbor (const TrnChunkMgr * mgr, TrnCoord coord, unsigned dir) {
    return TrnChunkGet(mgr, { coord.x + (uint32_t) STEP[dir][0], coord.y + (uint32_t) STEP[dir][1] });
}

}  // namespace

void TrnSplitListPush (TrnSplitList * list, uint32_t box) {
    if (!s_splitFree) {
        SplitBlock * block = new SplitBlock;
        block->next        = s_splitBlocks;
        s_splitBlocks      = block;
        for (TrnSplitNode & node : block->nodes) {
            node.next   = s_splitFree;
            s_splitFree = &node;
        }
    }
    TrnSplitNode * node = s_splitFree;
    s_splitFree         = node->next;
    node->box           = box;
    node->next          = list->first;
    list->first         = node;
    ++list->count;
}

void TrnSplitListClear (TrnSplitList * list) {
    while (list->first) {
        TrnSplitNode * next = list->first->next;
        list->first->next   = s_splitFree;
        s_splitFree         = list->first;
        list->first         = next;
    }
    list->count = 0;
}

unsigned TrnSplitPoolUsers () { return s_splitUsers; }

unsigned TrnSplitPoolBlocks () {
    unsigned blocks = 0;
    for (const SplitBlock * block = s_splitBlocks; block; block = block->next)
        ++blocks;
    return blocks;
}

void TrnSplitPoolFreeUnused () {
    if (s_splitUsers == TRN_OLD_SPLIT_LISTS)
        SplitPoolFree();
}

void TrnSplitNodeFreeList (TrnSplitList * list) {
    TrnSplitListClear(list);
    ASSERT(s_splitUsers);
    if (!--s_splitUsers)
        SplitPoolFree();
}

void TrnChunkReset (TrnChunk * chunk, TrnChunkMgr * mgr) {
    chunk->coord   = { 0, 0 };
    chunk->cornerX = chunk->cornerY = 0;
    for (TrnChunk *& n : chunk->neighbors)
        n = nullptr;
    chunk->scaledDistance = 0;
    for (float & h : chunk->cornerHeights)
        h = 0;
    chunk->newIndices = {};
    if (!chunk->m_peakField) {
        ASSERT(!chunk->m_errorField);
        uint8_t * block     = new uint8_t[PEAK_BLOCK_BYTES]();
        chunk->m_peakField  = (uint16_t *) block;
        chunk->m_errorField = block + 2 * TRN_SPLITTABLE_BOXES;
    }
    chunk->lowest = chunk->highest = 0;
    for (TrnBoxMap & map : chunk->boxMaps)
        map.Reset(&mgr->nodes);
    chunk->current      = &chunk->boxMaps[0];
    chunk->flags        = CHUNK_FLAG_VERTS_STALE | CHUNK_FLAG_FRESH;
    chunk->detailClass  = -1;
    chunk->textureClass = -1;
    chunk->triCount     = 0;
    for (TrnSplitList & list : chunk->splits)
        TrnSplitListClear(&list);
    chunk->edgeBits = chunk->m_splitsToBeSent = 0;
    chunk->geoset = chunk->pendingGeoset = nullptr;
    chunk->material = chunk->pendingMaterial = nullptr;
    chunk->model = chunk->debugModel = nullptr;
    chunk->lightTexture = nullptr;
}

void TrnChunkFreeData (TrnChunk * chunk) {
    HandleCloseSafe(chunk->geoset);
    HandleCloseSafe(chunk->pendingGeoset);
    HandleCloseSafe(chunk->material);
    HandleCloseSafe(chunk->pendingMaterial);
    HandleCloseSafe(chunk->model);
    HandleCloseSafe(chunk->lightTexture);
    HandleCloseSafe(chunk->debugModel);
    chunk->geoset = chunk->pendingGeoset = nullptr;
    chunk->material = chunk->pendingMaterial = nullptr;
    chunk->model = chunk->debugModel = nullptr;
    chunk->lightTexture = nullptr;
    delete[] chunk->newIndices.indices;
    chunk->newIndices = {};
    for (TrnBoxMap & map : chunk->boxMaps)
        map.m_leaves.Clear();
    chunk->flags |= CHUNK_FLAG_DESTROYED;
}

void TrnChunkDelete (TrnChunk * chunk) {
    TrnChunkFreeData(chunk);
    ASSERT(chunk->m_peakField);
    delete[] (uint8_t *) chunk->m_peakField;
    for (TrnSplitList & list : chunk->splits)
        TrnSplitNodeFreeList(&list);
    delete chunk;
}

void TrnChunkMgrInit (TrnChunkMgr * mgr, TrnCoord chunkDims) {
    mgr->dims     = chunkDims;
    mgr->grid     = new TrnChunk *[(size_t) chunkDims.x * chunkDims.y]();
    mgr->freeHead = nullptr;
}

void TrnChunkMgrFree (TrnChunkMgr * mgr) {
    for (size_t i = 0, n = (size_t) mgr->dims.x * mgr->dims.y; i < n; ++i)
        if (mgr->grid[i])
            TrnChunkDelete(mgr->grid[i]);
    while (mgr->freeHead) {
        TrnChunk * next = mgr->freeHead->freeNext;
        TrnChunkDelete(mgr->freeHead);
        mgr->freeHead = next;
    }
    delete[] mgr->grid;
    mgr->grid = nullptr;
    mgr->dims = { 0, 0 };
}

TrnChunk * TrnChunkGet (const TrnChunkMgr * mgr, TrnCoord coord) {
    if (coord.x >= mgr->dims.x || coord.y >= mgr->dims.y)
        return nullptr;
    return mgr->grid[(size_t) coord.y * mgr->dims.x + coord.x];
}

TrnChunk * TrnChunkGetOrCreate (TrnChunkMgr * mgr, TrnCoord coord) {
    ASSERT(coord.x < mgr->dims.x && coord.y < mgr->dims.y);
    TrnChunk *& slot = mgr->grid[(size_t) coord.y * mgr->dims.x + coord.x];
    if (slot)
        return slot;
    TrnChunk * chunk = mgr->freeHead;
    if (chunk) {
        ASSERT(chunk->FlagTest(CHUNK_FLAG_DESTROYED));
        mgr->freeHead = chunk->freeNext;
    } else {
        chunk = new TrnChunk();
        s_splitUsers += 4;
    }
    chunk->freeNext = nullptr;
    TrnChunkReset(chunk, mgr);
    chunk->coord = coord;  // queued work names the chunk before it is built
    slot = chunk;
    return chunk;
}

static void TrnChunkUnlinkNeighbors (TrnChunkMgr * mgr, TrnCoord coord) {
    for (unsigned d = 0; d < 4; ++d) {
        TrnChunk * n = Neighbor(mgr, coord, d);
        if (n && ChunkIsBuilt(n)) {
            n->neighbors[d ^ 1] = nullptr;
            n->edgeBits &= (uint8_t) ~(1u << (d ^ 1));
        }
    }
}

void TrnChunkRelease (TrnChunkMgr * mgr, TrnCoord coord) {
    TrnChunk * chunk = TrnChunkGet(mgr, coord);
    ASSERT(chunk);
    TrnChunkUnlinkNeighbors(mgr, coord);
    TrnChunkFreeData(chunk);
    for (TrnSplitList & list : chunk->splits)
        TrnSplitListClear(&list);
    // Appended, so the longest-released object comes back first.
    TrnChunk ** tail = &mgr->freeHead;
    while (*tail)
        tail = &(*tail)->freeNext;
    *tail                                              = chunk;
    chunk->freeNext                                    = nullptr;
    mgr->grid[(size_t) coord.y * mgr->dims.x + coord.x] = nullptr;
}

void TrnChunkSetPos (TrnChunk * chunk, TrnCoord coord, float rectX0, float rectY1) {
    ASSERT(!chunk->FlagTest(CHUNK_FLAG_DESTROYED));
    chunk->coord   = coord;
    chunk->cornerX = rectX0 + TRN_CHUNK_UNITS * (float) coord.x;
    chunk->cornerY = rectY1 - TRN_CHUNK_UNITS * (float) coord.y;
}

void TrnChunkSetCorners (TrnChunk * chunk, float nw, float ne, float sw, float se) {
    chunk->cornerHeights[0] = nw;
    chunk->cornerHeights[1] = ne;
    chunk->cornerHeights[2] = sw;
    chunk->cornerHeights[3] = se;
}

template <class H>
static void ReplaceHandle (TrnChunk * chunk, H * slot, H handle) {
    ASSERT(!chunk->FlagTest(CHUNK_FLAG_DESTROYED));
    HandleCloseSafe(*slot);
    *slot = handle ? (H) HandleDuplicate(handle) : nullptr;
}

static void SetHiresFlag (TrnChunk * chunk, uint32_t flag) {
    if (chunk->FlagTest(CHUNK_FLAG_HIRES))
        chunk->flags |= flag;
    else
        chunk->flags &= ~flag;
}

void TrnChunkSetGeoset (TrnChunk * chunk, HGrGeoset geoset) {
    ReplaceHandle(chunk, &chunk->pendingGeoset, geoset);
    SetHiresFlag(chunk, CHUNK_FLAG_GEOSET_HIRES);
}

void TrnChunkSetMaterial (TrnChunk * chunk, HGrMaterial material) {
    ReplaceHandle(chunk, &chunk->pendingMaterial, material);
    SetHiresFlag(chunk, CHUNK_FLAG_MATERIAL_HIRES);
}

void TrnChunkSetLightTexture (TrnChunk * chunk, HGrTexture texture) {
    ReplaceHandle(chunk, &chunk->lightTexture, texture);
}

void TrnChunkLinkNeighbors (TrnChunkMgr * mgr, TrnCoord coord) {
    TrnChunk * chunk = TrnChunkGet(mgr, coord);
    ASSERT(chunk);
    for (unsigned d = 0; d < 4; ++d) {
        TrnChunk * n = Neighbor(mgr, coord, d);
        if (!n || !ChunkIsBuilt(n)) {
            chunk->neighbors[d] = nullptr;
            continue;
        }
        chunk->neighbors[d]  = n;
        n->neighbors[d ^ 1] = chunk;
        if (chunk->splits[d].count)
            n->edgeBits |= (uint8_t) (1u << (d ^ 1));
        if (n->splits[d ^ 1].count)
            chunk->edgeBits |= (uint8_t) (1u << d);
    }
}
