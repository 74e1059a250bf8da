// The Collision block and its export to the path build.

#include "engine/map/collision/collapi.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/services/mscursor.h"

#include <new>

namespace {

constexpr uint32_t COLLISION_SIGNATURE    = 0xFA9A8550;
constexpr uint8_t  COLLISION_VERSION      = 0;
constexpr size_t   COLLISION_POINT_BYTES  = 9;
constexpr uint32_t COLLISION_PORTAL_FLAGS = 3;

// Export flags beside the props' end-of-chain and portal bits: which of the
// point's own portal flags marked it.
constexpr uint32_t EXPORT_FLAG_MARK0 = 8;
constexpr uint32_t EXPORT_FLAG_MARK1 = 16;
constexpr uint16_t EXPORT_PORTAL_BASE = 0x8000;

bool CollisionReadPolyline (MapCursor * cursor, unsigned index, unsigned total, Collision * collision) {
    uint8_t count;
    if (!cursor->U8(&count) || !cursor->Fits(count * COLLISION_POINT_BYTES)
        || collision->points.Count() + count > total)
        return false;
    collision->polylines.Add({ index, count, collision->points.Count() });
    for (unsigned i = 0; i < count; ++i) {
        int32_t x = 0, y = 0;
        uint8_t flags = 0;
        cursor->I32(&x);
        cursor->I32(&y);
        cursor->U8(&flags);
        collision->points.Add({ (float) x, (float) y, flags });
    }
    return true;
}

}  // namespace

Collision * CollisionCreate () {
    return new (MEM_ALLOC(sizeof(Collision))) Collision;
}

void CollisionDestroy (Collision * collision) {
    if (!collision)
        return;
    collision->~Collision();
    MemFree(collision);
}

Collision * CollisionRead (unsigned bytes, const void * data) {
    MapCursor cursor(bytes, data);
    uint32_t  signature;
    uint8_t   version;
    uint16_t  polylines, total;
    if (!cursor.U32(&signature) || signature != COLLISION_SIGNATURE || !cursor.U8(&version)
        || version != COLLISION_VERSION || !cursor.U16(&polylines) || !cursor.U16(&total))
        return nullptr;
    Collision * collision = CollisionCreate();
    collision->polylines.Reserve(polylines);
    collision->points.Reserve(total);
    for (unsigned i = 0; i < polylines; ++i) {
        if (!CollisionReadPolyline(&cursor, i, total, collision)) {
            CollisionDestroy(collision);
            return nullptr;
        }
    }
    return collision;
}

void CollisionGetSegments (const Collision * collision, TArray<PropCollisionPoint> * points,
                           TArray<PropPortalPoint> * portals) {
    ASSERT(points && portals);
    if (!collision)
        return;
    // A portal point pairs with the point after it, across polylines too.
    bool     afterPortal = false;
    unsigned portalCount = 0;
    for (const CollisionPolyline & line : collision->polylines) {
        for (unsigned i = 0; i < line.count; ++i) {
            const CollisionPoint & source = collision->points[line.first + i];
            PropCollisionPoint     point;
            point.x           = source.x;
            point.y           = source.y;
            point.z           = 0;
            point.layer       = 0;
            point.flags       = 0;
            point.portal      = 0;
            point.portalLayer = 0;
            if (afterPortal) {
                portals->Add({ source.x, source.y });
                afterPortal = false;
            }
            if (source.flags & COLLISION_PORTAL_FLAGS) {
                point.flags |= PROP_POINT_PORTAL;
                if (source.flags & 1)
                    point.flags |= EXPORT_FLAG_MARK0;
                if (source.flags & 2)
                    point.flags |= EXPORT_FLAG_MARK1;
                point.portal = (uint16_t) (EXPORT_PORTAL_BASE + portalCount++);
                portals->Add({ source.x, source.y });
                afterPortal = true;
            }
            points->Add(point);
        }
        if (line.count)
            points->Top()->flags |= PROP_POINT_END_OF_CHAIN;
    }
}
