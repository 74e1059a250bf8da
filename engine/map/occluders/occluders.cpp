// The occluder set of a map: import of its block, the centre tree and the
// query near the eye.

#include "engine/map/occluders/occluders.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msread.h"


namespace {

constexpr unsigned OCCLUDERS_TAG         = 0;
constexpr unsigned OCCLUDER_HEAD_BYTES   = 5;
constexpr unsigned OCCLUDER_VERTEX_BYTES = 12;

float DistanceSquared (const MathVec3 & a, const MathVec3 & b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

void FreeChildren (OccluderNode * node) {
    for (OccluderNode *& child : node->children) {
        if (child) {
            FreeChildren(child);
            delete child;
            child = nullptr;
        }
    }
}

void Insert (OccluderNode * node, Occluder * occluder) {
    for (;;) {
        if (!node->m_planes[0]) {
            node->m_planes[0] = occluder;
            return;
        }
        if (!node->m_planes[1]) {
            node->m_planes[1] = occluder;
            return;
        }
        const float d[2] = { DistanceSquared(occluder->centre, node->m_planes[0]->centre),
                             DistanceSquared(occluder->centre, node->m_planes[1]->centre) };
        const unsigned side = d[1] <= d[0] ? 1 : 0;
        if (!node->children[side])
            node->children[side] = new OccluderNode{};
        if (node->radius[side] * node->radius[side] < d[side]) {
            float radius = d[side];
            MathSqrt(&radius);
            node->radius[side] = radius;
        }
        node = node->children[side];
    }
}

void Rebuild (Occluders * set) {
    set->rebuild = 0;
    FreeChildren(&set->root);
    set->root = {};
    for (Occluder * occluder : set->occluders)
        Insert(&set->root, occluder);
}

void Query (const OccluderNode * node, const MathVec3 & eye, TArray<const Occluder *> * found) {
    ASSERT(node->m_planes[0] || !node->m_planes[1]);
    for (unsigned i = 0; i < 2; ++i) {
        const Occluder * occluder = node->m_planes[i];
        if (!occluder)
            continue;
        float d = DistanceSquared(occluder->centre, eye);
        if (d <= OCCLUDERS_RANGE * OCCLUDERS_RANGE)
            found->Add(occluder);
        MathSqrt(&d);
        if (node->children[i] && d <= node->radius[i] + OCCLUDERS_RANGE)
            Query(node->children[i], eye, found);
    }
}

bool ReadOccluders (Occluders * set, const uint8_t ** cursor, const uint8_t * end) {
    if (!MapChunkReadExpect(MAP_STAGE_STRIP, cursor, end, OCCLUDERS_TAG, nullptr) || end - *cursor < 2)
        return false;
    const unsigned count = MapReadU16(*cursor);
    *cursor += 2;
    set->occluders.Reserve(set->occluders.Count() + count);
    for (unsigned i = 0; i < count; ++i) {
        if (end - *cursor < (ptrdiff_t) OCCLUDER_HEAD_BYTES)
            return false;
        const unsigned vertexCount = (*cursor)[0];
        const uint32_t id          = MapReadU32(*cursor + 1);
        *cursor += OCCLUDER_HEAD_BYTES;
        if (end - *cursor < (ptrdiff_t) (vertexCount * OCCLUDER_VERTEX_BYTES))
            return false;
        const uint8_t * vertices = *cursor;
        *cursor += vertexCount * OCCLUDER_VERTEX_BYTES;
        if (vertexCount != OCCLUDER_POINTS) {
            LogPrintf(LOG_ERROR, "Occluder %u has %u vertices, not %u; skipped", id, vertexCount, OCCLUDER_POINTS);
            continue;
        }
        Occluder * occluder = new Occluder;
        occluder->id        = id;
        occluder->centre    = {};
        for (unsigned v = 0; v < vertexCount; ++v) {
            const uint8_t * p     = vertices + v * OCCLUDER_VERTEX_BYTES;
            const MathVec3  point = { MapReadF32(p), MapReadF32(p + 4), MapReadF32(p + 8) };
            occluder->vertices.Add(point);
            occluder->centre.x += point.x;
            occluder->centre.y += point.y;
            occluder->centre.z += point.z;
        }
        occluder->centre.x /= (float) vertexCount;
        occluder->centre.y /= (float) vertexCount;
        occluder->centre.z /= (float) vertexCount;
        occluder->debugModel = nullptr;
        set->occluders.Add(occluder);
        set->rebuild = 1;
    }
    return true;
}

} // namespace

Occluders * OccludersCreate () {
    Occluders * set = new Occluders;
    set->root       = {};
    set->rebuild    = 1;
    set->debug      = 0;
    return set;
}

Occluders * OccludersImport (unsigned bytes, const void * data) {
    Occluders *     set    = OccludersCreate();
    const uint8_t * cursor = (const uint8_t *) data;
    const uint8_t * end    = cursor ? cursor + bytes : cursor;
    bool read = cursor && bytes >= 8 && MapReadU32(cursor) == OCCLUDERS_SIGNATURE
             && MapReadU32(cursor + 4) == OCCLUDERS_VERSION;
    if (read) {
        cursor += 8;
        read = ReadOccluders(set, &cursor, end)
            && MapChunkReadExpect(MAP_STAGE_STRIP, &cursor, end, MAP_CHUNK_TAG_END, nullptr);
    }
    if (!read) {
        OccludersDestroy(set);
        return nullptr;
    }
    return set;
}

void OccludersDestroy (Occluders * set) {
    if (!set)
        return;
    for (Occluder * occluder : set->occluders) {
        HandleCloseSafe(occluder->debugModel);
        delete occluder;
    }
    FreeChildren(&set->root);
    delete set;
}

void OccludersGetCullData (Occluders * set, const MathVec3 & eye, TArray<MathVec3> * points, unsigned * count) {
    ASSERT(set && points && count);
    if (set->rebuild)
        Rebuild(set);
    TArray<const Occluder *> found(64);
    Query(&set->root, eye, &found);
    *count = found.Count();
    for (const Occluder * occluder : found)
        for (const MathVec3 & vertex : occluder->vertices)
            points->Add(vertex);
}

void OccludersDraw (Occluders * set, TArray<HGrModel> * models) {
    ASSERT(set && models);
    if (!set->debug)
        return;
    for (Occluder * occluder : set->occluders)
        if (occluder->debugModel)
            models->Add(occluder->debugModel);
}

void OccludersToggleDebug () {
    LogPrintf(LOG_DEBUG, "Occlusion plane rendering is only enabled for Dev. build versions.");
}
