// The full sight block's import. Queries read the node and model tables in
// place, so every offset and index inside them is checked here first: a
// model offset must lead to a model record whose solids lie inside the
// model table, each with planes; a node's placement indexes must name
// placements; a child must be a node record after its parent, listed by no
// other node, both children or none, no deeper than the descent allows.

#include "engine/map/sight/stlocal.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/mscursor.h"

#include <algorithm>
#include <cstring>

namespace {

bool FitsAt (unsigned size, uint32_t offset, uint64_t bytes) {
    return offset <= size && bytes <= size - offset;
}

bool ModelRecordFits (const TArray<uint8_t> & models, uint32_t offset) {
    const unsigned  size = models.Count();
    const uint8_t * base = models.Ptr();
    if (!FitsAt(size, offset, 4))
        return false;
    const uint32_t solids = MapReadU32(base + offset);
    if (!solids || !FitsAt(size, offset, 4 + 4 * (uint64_t) solids))
        return false;
    for (uint32_t s = 0; s < solids; ++s) {
        const uint32_t solid = MapReadU32(base + offset + 4 + 4 * s);
        if (!FitsAt(size, solid, SIGHT_SOLID_BYTES))
            return false;
        const uint32_t planes = MapReadU32(base + solid + 4);
        if (!planes || !FitsAt(size, solid, SIGHT_SOLID_BYTES + SIGHT_PLANE_BYTES * (uint64_t) planes))
            return false;
    }
    return true;
}

struct NodeRecord {
    uint32_t offset;
    uint32_t depth;
    bool     listed;
};

// The node table is the node records end to end, the root first.
bool NodesFit (const TArray<uint8_t> & nodes, unsigned placementCount) {
    const unsigned  size = nodes.Count();
    const uint8_t * base = nodes.Ptr();
    TArray<NodeRecord> records;
    for (uint32_t at = 0; at < size;) {
        if (!FitsAt(size, at, SIGHT_NODE_BYTES))
            return false;
        const uint32_t count = MapReadU32(base + at + 12);
        if (!FitsAt(size, at, SIGHT_NODE_BYTES + 4 * (uint64_t) count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            if (MapReadU32(base + at + SIGHT_NODE_BYTES + 4 * i) >= placementCount)
                return false;
        }
        records.Add({ at, 0, false });
        at += SIGHT_NODE_BYTES + 4 * count;
    }
    for (unsigned i = 0; i < records.Count(); ++i) {
        const uint32_t children[2] = { MapReadU32(base + records[i].offset), MapReadU32(base + records[i].offset + 4) };
        if (!children[0] != !children[1])
            return false;
        for (const uint32_t child : children) {
            if (!child)
                continue;
            const NodeRecord * found = std::lower_bound(records.begin(), records.end(), child,
                                                        [](const NodeRecord & r, uint32_t o) { return r.offset < o; });
            if (found == records.end() || found->offset != child || found->offset <= records[i].offset
                || found->listed || records[i].depth + 1 > SIGHT_MAX_DEPTH)
                return false;
            NodeRecord & record = records[(unsigned) (found - records.begin())];
            record.listed       = true;
            record.depth        = records[i].depth + 1;
        }
    }
    return true;
}

void ReadPlacement (const uint8_t * p, StPlacement * placement) {
    placement->model = MapReadU32(p);
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            placement->rows[r][c] = MapReadF32(p + 4 + 16 * r + 4 * c);
    }
    placement->key = (int32_t) MapReadU32(p + 52);
}

bool ReadBody (MapCursor * cursor, unsigned tag, TArray<uint8_t> * body) {
    unsigned bytes = 0;
    if (!MapChunkReadExpect(MAP_STAGE_BLOAT, &cursor->pos, cursor->end, tag, &bytes))
        return false;
    body->SetCount(bytes);
    if (bytes)
        memcpy(body->Ptr(), cursor->pos, bytes);
    cursor->pos += bytes;
    return true;
}

bool ReadTables (MapCursor * cursor, SightData * data) {
    TArray<uint8_t> placements;
    if (!ReadBody(cursor, SIGHT_TAG_NODES, &data->nodes) || !ReadBody(cursor, SIGHT_TAG_PLACEMENTS, &placements)
        || placements.Count() % SIGHT_PLACEMENT_BYTES || !ReadBody(cursor, SIGHT_TAG_MODELS, &data->models))
        return false;
    data->placements.SetCount(placements.Count() / SIGHT_PLACEMENT_BYTES);
    for (unsigned i = 0; i < data->placements.Count(); ++i) {
        ReadPlacement(placements.Ptr() + i * SIGHT_PLACEMENT_BYTES, &data->placements[i]);
        if (!ModelRecordFits(data->models, data->placements[i].model))
            return false;
    }
    return NodesFit(data->nodes, data->placements.Count());
}

void AddKeys (Sight * sight) {
    SightData * data = sight->data;
    unsigned    keys = 0;
    for (const StPlacement & placement : data->placements)
        keys += placement.key != -1;
    // Sized once: the hash links into the records.
    data->keyRecords.SetCount(keys);
    unsigned next = 0;
    for (unsigned i = 0; i < data->placements.Count(); ++i) {
        if (data->placements[i].key == -1)
            continue;
        SightKey & record = data->keyRecords[next++];
        record.SetValue((uint32_t) data->placements[i].key);
        record.placement = i;
        data->keys.Add(&record);
    }
    sight->stamps.SetCount(data->placements.Count());
    sight->states.SetCount(data->placements.Count());
    sight->stamps.ZeroRange(0, sight->stamps.Count());
    sight->states.ZeroRange(0, sight->states.Count());
}

} // namespace

Sight * SightImport (const MathRect & rect, const MathRect & rect2, unsigned bloatDataLength, const void * bloatData) {
    ASSERT(bloatData || !bloatDataLength);
    Sight *   sight = SightCreate(rect, rect2);
    MapCursor cursor(bloatDataLength, bloatData);
    uint32_t  signature = 0, version = 0;
    unsigned  endBytes  = 0;
    if (cursor.U32(&signature) && signature == SIGHT_SIGNATURE && cursor.U32(&version) && version == SIGHT_VERSION
        && ReadTables(&cursor, sight->data)
        && MapChunkReadExpect(MAP_STAGE_BLOAT, &cursor.pos, cursor.end, MAP_CHUNK_TAG_END, &endBytes)) {
        AddKeys(sight);
        return sight;
    }
    SightDestroy(sight);
    return nullptr;
}
