#pragma once
// The map's hand-placed collision lines: polylines on the ground that agents
// may not cross, some of whose points are portal points. Only a bloat reads
// them, for the path build; a loaded map keeps an empty record.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/map/props/props.h"

struct CollisionPoint {
    float    x;
    float    y;
    uint32_t flags;  // bit 0 or bit 1: a portal point
};

struct CollisionPolyline {
    uint32_t index;  // its position in the block
    uint32_t count;
    uint32_t first;  // its first point in the record's points
};

struct Collision {
    TArray<CollisionPolyline> polylines{ 64 };
    TArray<CollisionPoint>    points{ 21 };  // every polyline's, one after another
};

Collision * CollisionCreate ();
// The Collision block's polylines; null when the block does not read.
Collision * CollisionRead (unsigned bytes, const void * data);
// Null is ignored.
void        CollisionDestroy (Collision * collision);

// Appends every polyline's points as the props' collision points, and the
// portal pairs' ends to portals, for the path build; nothing for null.
void CollisionGetSegments (const Collision * collision, TArray<PropCollisionPoint> * points,
                           TArray<PropPortalPoint> * portals);
