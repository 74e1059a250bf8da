#pragma once
// Occluders: flat quadrilaterals inside large opaque structures. Each frame
// the map hands those near the eye to the graphics core, which culls the
// models wholly behind them. A two-way tree of the occluders' centres,
// rebuilt on the first query after occluders were added, finds them.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"

constexpr uint32_t OCCLUDERS_SIGNATURE = 0x46554342;  // "BCUF"
constexpr uint32_t OCCLUDERS_VERSION   = 1;
constexpr float    OCCLUDERS_RANGE     = 20000.0f;
constexpr unsigned OCCLUDER_POINTS     = 4;

struct Occluder {
    uint32_t         id;
    TArray<MathVec3> vertices{ 21 };
    MathVec3         centre;
    HGrModel         debugModel;
};

struct OccluderNode {
    Occluder *     m_planes[2];
    float          radius[2];
    OccluderNode * children[2];
};

struct Occluders {
    TArray<Occluder *> occluders{ 64 };
    OccluderNode       root;
    uint32_t           rebuild;
    uint32_t           debug;
};

Occluders * OccludersCreate ();
// Null when the block does not read. Only occluders of four vertices are
// kept: the graphics core reads four points each.
Occluders * OccludersImport (unsigned bytes, const void * data);
void        OccludersDestroy (Occluders * set);
// Appends the vertices of every occluder whose centre lies within 20000
// units of the eye, occluder after occluder; count receives how many.
void        OccludersGetCullData (Occluders * set, const MathVec3 & eye, TArray<MathVec3> * points,
                                  unsigned * count);
void        OccludersDraw (Occluders * set, TArray<HGrModel> * models);
void        OccludersToggleDebug ();
