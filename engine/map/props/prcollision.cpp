// The props' collision build, run by the bloat: every prop's model outlines
// become world points of the ground or of global path layers, with the
// table of which prop owns each layer and the portal segments. Each model
// file's container is read once per bloat, however many props use it.

#include "engine/map/props/prdata.h"

#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "engine/map/services/msprogress.h"
#include "engine/map/services/msread.h"
#include "engine/model/mdlcollide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t OUTLINE_NO_MERGE    = 0x3;
constexpr uint8_t OUTLINE_END         = 0x2;
constexpr float   OUTLINE_MERGE_DIST  = 2.0f;
// MathRoundInt's range: a point beyond it is corrupt data.
constexpr float   PROP_COORD_LIMIT    = (float) 0x1FFFFF;

struct PropOutlineRecord {
    uint8_t layer;
    uint8_t flags;
    uint8_t portal;
    uint8_t portalLayer;
    float   x, y, z;
};

struct ModelCacheEntry : THashKeyStrCopyI {
    explicit ModelCacheEntry (const wchar_t name[]) : THashKeyStrCopyI(name) {}

    unsigned  first = 0;
    unsigned  count = 0;
    float     range = 0;
    THashLink link;
};

PropOutlineRecord ReadOutline (const ModelRecord16 & record) {
    const uint8_t * b = record.bytes;
    return { b[0], b[1], b[2], b[3], MapReadF32(b + 4), MapReadF32(b + 8), MapReadF32(b + 12) };
}

// The radius of the first cylinder of level 0, else of the last one.
float CylinderRange (const TArray<ModelRecord16> & cylinders) {
    for (const ModelRecord16 & cylinder : cylinders) {
        if (!MapReadU32(cylinder.bytes))
            return MapReadF32(cylinder.bytes + 4);
    }
    return cylinders.Count() ? MapReadF32(cylinders[cylinders.Count() - 1].bytes + 4) : 0;
}

// The 2-D distance of m from the line through a and n is below the merge
// distance; coincident a and n make no line.
bool NearLine (const PropOutlineRecord & a, const PropOutlineRecord & m, const PropOutlineRecord & n) {
    const float dx = n.x - a.x, dy = n.y - a.y;
    float       inv = dx * dx + dy * dy;
    if (!(inv > 0))
        return false;
    MathInvSqrt(&inv);
    return std::fabs((m.x - a.x) * dy - (m.y - a.y) * dx) * inv < OUTLINE_MERGE_DIST;
}

bool Mergeable (const PropOutlineRecord & a, const PropOutlineRecord & m) {
    return !(m.flags & OUTLINE_END) && m.flags == a.flags && m.layer == a.layer && m.portal == a.portal;
}

class CollisionBuild {
public:
    explicit CollisionBuild (PropCollisionTables * tables) : m_tables(tables) {}
    ~CollisionBuild () {
        while (ModelCacheEntry * entry = m_cache.Head()) {
            m_cache.Remove(entry);
            delete entry;
        }
    }

    bool Run (TArray<uint8_t> * out, const TArray<unsigned> & offsets, const TArray<const wchar_t *> & names,
              MapProgress * progress) {
        const unsigned count = offsets.Count();
        for (unsigned i = 0; i < count; ++i) {
            uint8_t *      record    = out->Ptr() + offsets[i];
            const unsigned nameIndex = MapReadU16(record);
            if (nameIndex >= names.Count())
                return false;
            const ModelCacheEntry * entry = Entry(names[nameIndex]);
            if (!entry)
                return false;
            AddFootprint(record);
            const float scale = MapReadF32(record + 38);
            const float range = scale * entry->range;
            memcpy(record + PROP_RECORD_RANGE, &range, sizeof(range));
            if (entry->count && !(record[PROP_RECORD_FLAGS] & PROP_FLAG_NO_COLLISION) && !AddOutline(i, record, *entry))
                return false;
            Report(progress, i, count);
        }
        for (const PropCollisionPoint & point : m_layered)
            m_tables->points.Add(point);
        for (unsigned i = 0; i + 1 < m_groundCount; ++i) {
            const PropCollisionPoint & point = m_tables->points[i];
            if (point.flags & PROP_POINT_PORTAL) {
                m_tables->portals.Add({ point.x, point.y });
                m_tables->portals.Add({ m_tables->points[i + 1].x, m_tables->points[i + 1].y });
            }
        }
        return true;
    }

private:
    // The model's outlines and range, read once; null when the model file is
    // not in the archive.
    const ModelCacheEntry * Entry (const wchar_t name[]) {
        if (ModelCacheEntry * entry = m_cache.Find(THashKeyStrI(name)))
            return entry;
        if (uint32_t fileId = ExtractArchiveFileId(name, nullptr); fileId && !ArchiveFileExists(nullptr, fileId, 0)) {
            LogPrintf(LOG_ERROR, "Prop FileExists: %08x", fileId);
            return nullptr;
        }
        ModelCacheEntry * entry = new ModelCacheEntry(name);
        m_cache.Add(entry);
        entry->first = m_outlines.Count();
        if (HFile file = ModelOpenCollision(name, nullptr)) {
            TArray<ModelRecord16> outlines, cylinders;
            ModelReadInfo(file, nullptr, nullptr, &outlines, &cylinders);
            HandleClose(file);
            for (const ModelRecord16 & outline : outlines)
                m_outlines.Add(ReadOutline(outline));
            entry->range = CylinderRange(cylinders);
        }
        entry->count = m_outlines.Count() - entry->first;
        return entry;
    }

    void AddFootprint (const uint8_t record[]) {
        const unsigned vertices = record[PROP_RECORD_VERTS];
        for (unsigned v = 0; v < vertices; ++v) {
            const uint8_t * p = record + PROP_RECORD_BYTES + v * PROP_VERTEX_BYTES;
            AddGround({ MapReadF32(p), MapReadF32(p + 4), 0, 0, v + 1 == vertices ? PROP_POINT_END_OF_CHAIN : 0, 0,
                        0 });
        }
    }

    void AddGround (const PropCollisionPoint & point) {
        m_tables->points.Add(point);
        ++m_groundCount;
    }

    // Drops the middle points of runs of records on one line.
    void Simplify (const ModelCacheEntry & entry) {
        const PropOutlineRecord * records = m_outlines.Ptr() + entry.first;
        for (unsigned i = 0; i < entry.count;) {
            const PropOutlineRecord & a = records[i++];
            m_tmp.Add(a);
            if (a.flags & OUTLINE_NO_MERGE)
                continue;
            while (i + 1 < entry.count && Mergeable(a, records[i]) && NearLine(a, records[i], records[i + 1]))
                ++i;
        }
    }

    bool AddOutline (unsigned propIndex, const uint8_t record[], const ModelCacheEntry & entry) {
        ASSERT(!m_tmp.Count());
        Simplify(entry);
        const MathVec3 pos = { MapReadF32(record + 2), MapReadF32(record + 6), MapReadF32(record + 10) };
        const float    fx = MapReadF32(record + 26), fy = MapReadF32(record + 30);
        const float    s  = MapReadF32(record + 38);
        bool           has = false;
        PropCollisionPoint last = {};
        unsigned maxPortal = 0, maxLayer = 0;
        bool     read      = true;
        for (const PropOutlineRecord & e : m_tmp) {
            const float x = pos.x + s * (fx * e.y + fy * e.x);
            const float y = pos.y + s * (fy * e.y - fx * e.x);
            if (!(std::fabs(x) <= PROP_COORD_LIMIT && std::fabs(y) <= PROP_COORD_LIMIT)) {
                read = false;
                break;
            }
            PropCollisionPoint point = { (float) MathRoundInt(x), (float) MathRoundInt(y), pos.z + s * e.z, 0,
                                         e.flags, 0, 0 };
            point.layer = e.layer ? e.layer + m_layerBase : 0;
            if (e.portal) {
                point.portal      = (uint16_t) (e.portal + m_portalBase);
                point.portalLayer = (uint16_t) (e.portalLayer ? e.portalLayer + m_layerBase : 0);
                point.flags |= PROP_POINT_PORTAL;
            }
            maxPortal = std::max<unsigned>(maxPortal, e.portal);
            maxLayer  = std::max<unsigned>(maxLayer, e.layer);
            if (has && point.x == last.x && point.y == last.y && point.z == last.z && point.layer == last.layer
                && !(last.flags & OUTLINE_END))
                continue;
            if (e.layer)
                m_layered.Add(point);
            else
                AddGround(point);
            last = point;
            has  = true;
        }
        m_tmp.SetCount(0);
        if (!read)
            return false;
        m_portalBase += maxPortal;
        if (maxLayer) {
            const unsigned first = m_tables->pathLayers.Count();
            m_tables->pathLayers.SetCount(m_layerBase + maxLayer + 1);
            for (unsigned g = first; g <= m_layerBase; ++g)
                m_tables->pathLayers[g] = 0;
            for (unsigned g = m_layerBase + 1; g <= m_layerBase + maxLayer; ++g)
                m_tables->pathLayers[g] = (uint16_t) propIndex;
            m_layerBase += maxLayer;
        }
        return true;
    }

    static void Report (MapProgress * progress, unsigned i, unsigned count) {
        if (!progress)
            return;
        const MapProgressTask & top = *progress->m_tasks.Top();
        const float value = top.start + (top.end - top.start) * (float) (i + 1) / (float) count;
        progress->current  = value;
        progress->reported = value;
        if (progress->callback)
            progress->callback(0, progress->userData, value);
    }

    PropCollisionTables *                     m_tables;
    THash<ModelCacheEntry, THashKeyStrI>      m_cache{ &ModelCacheEntry::link };
    TArray<PropOutlineRecord>                 m_outlines{ 256 };
    TArray<PropOutlineRecord>                 m_tmp{ 64 };
    TArray<PropCollisionPoint>                m_layered{ 65536 };
    unsigned                                  m_groundCount = 0;
    unsigned                                  m_layerBase   = 0;
    unsigned                                  m_portalBase  = 0;
};

} // namespace

bool PropCollisionBuild (TArray<uint8_t> * out, const TArray<unsigned> & recordOffsets,
                         const TArray<const wchar_t *> & names, MapProgress * progress, PropCollisionTables * tables) {
    ASSERT(out && tables);
    CollisionBuild build(tables);
    return build.Run(out, recordOffsets, names, progress);
}
