#include "engine/terrain/trntri.h"

#include <cstring>

#include "base/rtl/error.h"

namespace {

struct WorkItem {
    uint16_t box;
    uint16_t edge;
};

// Scratch of one step, on the map's thread only.
TArray<WorkItem> s_work;
TArray<uint16_t> s_indices{ 1024 };

// A chunk's split lists from before its triangulation. They count as users
// of the split pool until the process ends.
struct OldSplitLists {
    TrnSplitList lists[TRN_OLD_SPLIT_LISTS];
    ~OldSplitLists () {
        for (TrnSplitList & list : lists)
            TrnSplitNodeFreeList(&list);
    }
} s_old;

// The side of a box at child position p on which the base neighbour of a
// triangle t of its level appears when that neighbour's parent is split.
const uint8_t PROPAGATE_SIDE[8] = { EDGE_LEFT, EDGE_TOP, EDGE_TOP, EDGE_RIGHT, EDGE_BOTTOM, EDGE_LEFT, EDGE_RIGHT, EDGE_BOTTOM };

unsigned EdgeDir (unsigned edge) {
    switch (edge) {
        case EDGE_LEFT: return TRN_DIR_WEST;
        case EDGE_RIGHT: return TRN_DIR_EAST;
        case EDGE_TOP: return TRN_DIR_NORTH;
        case EDGE_BOTTOM: return TRN_DIR_SOUTH;
    }
    ErrorAssert("Unknown edge type.", __FILE__, __LINE__);
    return 0;
}

const unsigned DIR_EDGE[4] = { EDGE_LEFT, EDGE_RIGHT, EDGE_TOP, EDGE_BOTTOM };

unsigned Opposite (unsigned edge) { return DIR_EDGE[EdgeDir(edge) ^ 1]; }

unsigned TriLevelOf (unsigned t) { return TrnTriLevel(t); }

// The triangle tree of one leaf box within a box map's triangle map.
struct Region {
    uint8_t * bits;
    unsigned  offset;
    unsigned  nodes;

    Region (TrnBoxMap * map, unsigned box)
        : bits(map->m_triMap), offset(g_trnBoxes[box].triMapOffset),
          nodes(4u * g_trnBoxes[box].size * g_trnBoxes[box].size - 2) {}

    bool Has (unsigned t) const { return bits[(offset + t) / 8] & (1u << (offset + t) % 8); }
    void Set (unsigned t) { bits[(offset + t) / 8] |= (uint8_t) (1u << (offset + t) % 8); }
    bool CanSplit (unsigned t) const { return t < nodes / 2 - 1; }
    bool IsSplit (unsigned t) const { return CanSplit(t) && Has(2 * t + 2) && Has(2 * t + 3); }
    void Clear () {
        for (unsigned t = 0; t < nodes; ++t)
            bits[(offset + t) / 8] &= (uint8_t) ~(1u << (offset + t) % 8);
    }
};

// Whether a triangle of the chunk tree has its hypotenuse on its box's border.
bool OnEdge (unsigned t) { return g_trnTris[t].onEdge != 0; }

// Splits t, first splitting its nearest present ancestor when t is missing.
// Returns how many children lie on the box border; *edgeChild the first one.
unsigned TriSplit (Region & r, unsigned t, unsigned * edgeChild, bool * ancestorSplit) {
    if (r.CanSplit(t))
        ASSERT(!r.IsSplit(t));
    *ancestorSplit = false;
    if (!r.Has(t)) {
        unsigned path[16], depth = 0, a = t;
        while (!r.Has(a)) {
            ASSERT(a > 1);
            path[depth++] = a;
            a             = a / 2 - 1;
        }
        while (depth) {
            unsigned child = path[--depth];
            unsigned parent = child / 2 - 1;
            r.Set(2 * parent + 2);
            r.Set(2 * parent + 3);
        }
        *ancestorSplit = true;
    }
    r.Set(2 * t + 2);
    r.Set(2 * t + 3);
    unsigned count = 0;
    *edgeChild     = 2 * t + 2;
    for (unsigned c = 2 * t + 2; c <= 2 * t + 3; ++c)
        if (OnEdge(c) && count++ == 0)
            *edgeChild = c;
    return count;
}

void SetSplitFlagAndSend (TrnChunk * chunk, unsigned dir, TArray<TrnSplitSend> * sends) {
    if (chunk->m_splitsToBeSent & (1u << dir))
        return;
    chunk->m_splitsToBeSent |= (uint8_t) (1u << dir);
    sends->Add({ chunk->coord, dir });
}

void PropagateSplit (TrnChunk * chunk, unsigned x, unsigned t, TArray<TrnSplitSend> * sends) {
    ASSERT(x > 0);
    unsigned side = PROPAGATE_SIDE[2 * ((x - 1) % 4) + (t & 1)], dir = EdgeDir(side);
    const TrnBoxInfo & box = g_trnBoxes[x];
    unsigned f = box.neighbor[dir];
    if (!(box.outside & (1u << dir))) {
        if (!chunk->boxMaps[0].IsSplit(f))
            s_work.Add({ (uint16_t) f, (uint16_t) Opposite(side) });
        return;
    }
    TrnChunk * n = chunk->neighbors[dir];
    if (!n)
        return;  // the terrain's border
    TrnSplitListPush(&chunk->splits[dir], f);
    if (ChunkIsBuilt(n)) {
        n->edgeBits |= (uint8_t) (1u << (dir ^ 1));
        SetSplitFlagAndSend(chunk, dir, sends);
    }
}

// Makes the chunk's triangles along side e of box f as fine as f.
void ForceSplit (TrnChunk * chunk, unsigned f, unsigned e, TArray<TrnSplitSend> * sends) {
    TrnBoxMap & map  = chunk->boxMaps[0];
    unsigned    leaf = map.FindLeaf(f);
    if (map.IsSplit(leaf) || leaf == f)
        return;
    ASSERT(leaf < f);
    unsigned parent = (f - 1) / 4, steps[8], count = 0;
    for (unsigned b = parent; b != leaf; b = (b - 1) / 4) {
        ASSERT(count < TRN_CHUNK_SIZE_LOG2);
        steps[count++] = (b - 1) % 4 + 1;
    }
    unsigned rel = 0;
    while (count)
        rel = 4 * rel + steps[--count];
    // The leaf's own square and boxes at the NE and SW positions are cut from
    // north-east to south-west, the others from north-west to south-east.
    bool     neCut = rel == 0 || (rel - 1) % 4 == 1 || (rel - 1) % 4 == 2;
    unsigned dir   = EdgeDir(e);
    bool     first = neCut ? (dir == TRN_DIR_WEST || dir == TRN_DIR_NORTH) : (dir == TRN_DIR_WEST || dir == TRN_DIR_SOUTH);
    unsigned g     = g_trnBoxes[rel].triPair[first ? 0 : 1];
    Region   r(&map, leaf);
    if (TriLevelOf(g) >= 2) {
        unsigned grand = (g / 2 - 1) / 2 - 1;
        if (!r.IsSplit(grand))
            ForceSplit(chunk, parent, e, sends);
    }
    if (!r.IsSplit(g)) {
        unsigned edgeChild;
        bool     ancestor;
        TriSplit(r, g, &edgeChild, &ancestor);
        unsigned n = g_trnTris[g].baseNeighbor;
        if (!r.IsSplit(n)) {
            TriSplit(r, n, &edgeChild, &ancestor);
            if (ancestor)
                PropagateSplit(chunk, parent, g, sends);
        }
    }
    bool     vertical = (e & EDGE_VERTICAL) != 0;
    unsigned child    = (vertical == neCut) ? 2 * g + 2 : 2 * g + 3;
    if (!r.IsSplit(child)) {
        unsigned edgeChild;
        bool     ancestor;
        TriSplit(r, child, &edgeChild, &ancestor);
    }
}

void DrainWork (TrnChunk * chunk, TArray<TrnSplitSend> * sends) {
    for (unsigned i = 0; i < s_work.Count(); ++i) {
        WorkItem item = s_work[i];
        ForceSplit(chunk, item.box, item.edge, sends);
    }
    s_work.SetCount(0);
}

struct Entry {
    uint16_t tri, box;
    uint8_t  edge;
};

void BoxTriangulate (TrnChunk * chunk, unsigned b, TArray<TrnSplitSend> * sends) {
    TrnBoxMap & map = chunk->boxMaps[0];
    Region      r(&map, b);
    r.Clear();
    r.Set(0);
    r.Set(1);
    if (r.nodes == 2)
        return;
    Entry    stack[256];
    unsigned depth = 0;
    stack[depth++] = { 1, (uint16_t) b, EDGE_BOTTOM };
    stack[depth++] = { 1, (uint16_t) b, EDGE_RIGHT };
    stack[depth++] = { 0, (uint16_t) b, EDGE_TOP };
    stack[depth++] = { 0, (uint16_t) b, EDGE_LEFT };
    while (depth) {
        Entry              en  = stack[--depth];
        unsigned           dir = EdgeDir(en.edge);
        const TrnBoxInfo & box = g_trnBoxes[en.box];
        unsigned           f   = box.neighbor[dir];
        const TrnChunk *   owner = chunk;
        if (box.outside & (1u << dir)) {
            owner = chunk->neighbors[dir];
            if (!owner)
                continue;
        }
        if (!owner->boxMaps[0].IsSplit(f))
            continue;
        unsigned taken, t = en.tri;
        if (r.IsSplit(t)) {
            bool two = OnEdge(2 * t + 2) && OnEdge(2 * t + 3);
            taken    = two ? ((en.edge & EDGE_VERTICAL) ? 2 * t + 2 : 2 * t + 3) : (OnEdge(2 * t + 2) ? 2 * t + 2 : 2 * t + 3);
        } else {
            bool     ancestor;
            unsigned edgeChild;
            unsigned count = TriSplit(r, t, &edgeChild, &ancestor);
            unsigned n     = g_trnTris[t].baseNeighbor;
            if (!r.IsSplit(n)) {
                unsigned unused;
                TriSplit(r, n, &unused, &ancestor);
                if (ancestor)
                    PropagateSplit(chunk, en.box, t, sends);
            }
            taken = count == 2 ? ((en.edge & EDGE_VERTICAL) ? 2 * t + 2 : 2 * t + 3) : edgeChild;
        }
        if (!r.IsSplit(taken)) {
            unsigned unused;
            bool     ancestor;
            TriSplit(r, taken, &unused, &ancestor);
        }
        if (box.size == 2)
            continue;
        unsigned x = en.box, first, second;
        switch (en.edge) {
            case EDGE_LEFT: first = 4 * x + 3, second = 4 * x + 1; break;
            case EDGE_RIGHT: first = 4 * x + 2, second = 4 * x + 4; break;
            case EDGE_TOP: first = 4 * x + 1, second = 4 * x + 2; break;
            default: first = 4 * x + 4, second = 4 * x + 3; break;
        }
        ASSERT(depth + 2 <= 256);
        stack[depth++] = { (uint16_t) (2 * taken + 2), (uint16_t) first, en.edge };
        stack[depth++] = { (uint16_t) (2 * taken + 3), (uint16_t) second, en.edge };
    }
}

}  // namespace

void TrnChunkTriangulate (TrnChunk * chunk, TArray<TrnCoord> * triangulation, TArray<TrnSplitSend> * sends) {
    ASSERT(chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    TrnBoxMap & map = chunk->boxMaps[0];
    map.BuildLeaves();
    TrnSplitList * old = s_old.lists;
    for (unsigned d = 0; d < 4; ++d) {
        ASSERT(!old[d].count);
        old[d]            = chunk->splits[d];
        chunk->splits[d]  = {};
        if (chunk->neighbors[d])
            chunk->neighbors[d]->edgeBits &= (uint8_t) ~(1u << (d ^ 1));
    }
    if (!chunk->FlagTest(CHUNK_FLAG_NEAR)) {
        s_work.SetCount(0);
        map.m_leaves.Rewind();
        for (unsigned i = 0, n = map.m_leaves.Count(); i < n; ++i)
            BoxTriangulate(chunk, map.m_leaves.Next(), sends);
        DrainWork(chunk, sends);
    }
    // A neighbour that received splits it no longer needs starts afresh.
    for (unsigned d = 0; d < 4; ++d) {
        TrnChunk * n = chunk->neighbors[d];
        if (n && ChunkIsBuilt(n) && !n->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION)) {
            bool lost = old[d].count > chunk->splits[d].count;
            for (TrnSplitNode * o = old[d].first; o && !lost; o = o->next) {
                bool found = false;
                for (TrnSplitNode * k = chunk->splits[d].first; k && !found; k = k->next)
                    found = k->box == o->box;
                lost = !found;
            }
            if (lost) {
                n->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION;
                triangulation->Add(n->coord);
            }
        }
        TrnSplitListClear(&old[d]);
    }
    chunk->flags &= ~(CHUNK_FLAG_FRESH | CHUNK_FLAG_AWAITING_TRIANGULATION);
    chunk->current = &map;
    chunk->boxMaps[1].m_leaves.Clear();
}

void TrnChunkRequestResend (TrnChunk * chunk, TArray<TrnSplitSend> * sends) {
    for (unsigned d = 0; d < 4; ++d) {
        TrnChunk * n = chunk->neighbors[d];
        if ((chunk->edgeBits & (1u << d)) && n && ChunkIsBuilt(n))
            SetSplitFlagAndSend(n, d ^ 1, sends);
    }
}

void TrnChunkSendSplits (TrnChunk * chunk, TrnChunk * neighbor, unsigned dir, TArray<TrnSplitSend> * sends) {
    ASSERT(dir < 4);
    chunk->m_splitsToBeSent &= (uint8_t) ~(1u << dir);
    s_work.SetCount(0);
    unsigned facing = DIR_EDGE[dir ^ 1];
    for (TrnSplitNode * node = chunk->splits[dir].first; node; node = node->next)
        ForceSplit(neighbor, node->box, facing, sends);
    DrainWork(neighbor, sends);
}

void TrnChunkModel (TrnChunk * chunk) {
    ASSERT(chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING));
    ASSERT(!chunk->newIndices.indices);
    chunk->flags &= ~CHUNK_FLAG_AWAITING_MODELING;
    if (chunk->FlagTest(CHUNK_FLAG_HIRES)) {
        chunk->newIndices.indexCount = 4096;
        return;
    }
    s_indices.SetCount(0);
    TrnBoxMap & map = *chunk->current;
    map.m_leaves.Rewind();
    for (unsigned i = 0, n = map.m_leaves.Count(); i < n; ++i) {
        unsigned           b   = map.m_leaves.Next();
        const TrnBoxInfo & box = g_trnBoxes[b];
        Region             r(&map, b);
        unsigned           k = TRN_CHUNK_SIZE_LOG2 - (unsigned) __builtin_ctz(box.size);
        uint16_t           stack[64];
        unsigned           depth = 0;
        stack[depth++] = 1;
        stack[depth++] = 0;
        while (depth) {
            unsigned t = stack[--depth];
            if (!r.IsSplit(t)) {
                for (uint16_t v : g_trnTris[t].vert) {
                    TrnVertPos p = g_trnVertPos[v];
                    s_indices.Add(g_trnVertIndex[box.y + (p.y >> k)][box.x + (p.x >> k)]);
                }
                continue;
            }
            ASSERT(depth + 2 <= 64);
            stack[depth++] = (uint16_t) (2 * t + 3);
            stack[depth++] = (uint16_t) (2 * t + 2);
        }
    }
    unsigned count = s_indices.Count(), highest = 0;
    uint16_t * block = new uint16_t[count ? count : 1];
    for (unsigned i = 0; i < count; ++i) {
        block[i] = s_indices[i];
        highest  = block[i] > highest ? block[i] : highest;
    }
    chunk->newIndices = { count, count ? highest + 1 : 1, block };
}

void TrnLodShutdown () {
    for (TrnSplitList & list : s_old.lists)
        TrnSplitListClear(&list);
    TrnSplitPoolFreeUnused();
    s_work.Destroy();
}
