#pragma once
// Records of the path data. They are built field by field from the path
// chunk and never copied to or from bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/pool.h"
#include "base/rtl/priq.h"
#include "base/services/idcache.h"
#include "engine/gr/grmodel.h"
#include "engine/path/path.h"

namespace IPath {

constexpr uint32_t PATH_SIGNATURE        = 0xEEFE704C;
constexpr uint32_t PATH_VERSION          = 12;
constexpr uint32_t NONE_INDEX            = 0xFFFFFFFF;
constexpr uint16_t NO_PORTAL             = 0xFFFF;
constexpr uint32_t FIRST_X_NODE_INDEX    = 0;
constexpr uint32_t FIRST_Y_NODE_INDEX    = 0x40000000;
constexpr uint32_t FIRST_SINK_NODE_INDEX = 0x80000000;
constexpr unsigned MAP_FLAG_DISABLED     = 1;
constexpr float    OBSTACLE_CELL_SIZE    = 1024.0f;

enum : uint32_t { X_NODE = 0, Y_NODE = 1, SINK_NODE = 2 };

// Upper edge at y0 from xL0 to xR0, lower edge at y1 (<= y0) from xL1 to xR1.
struct Trapezoid {
    uint32_t    id;
    Trapezoid * upperLeft;
    Trapezoid * upperRight;
    Trapezoid * lowerLeft;
    Trapezoid * lowerRight;
    uint16_t    portalLeft;
    uint16_t    portalRight;
    float       xL0;
    float       xR0;
    float       y0;
    float       xL1;
    float       xR1;
    float       y1;
};

struct QueryNode {
    uint32_t kind;
    uint32_t id;
};

// A directed line; left and right are seen along (dx, dy).
struct XNode : QueryNode {
    float       x, y, dx, dy;
    QueryNode * right;
    QueryNode * left;
};

struct YNode : QueryNode {
    float       x, y;
    QueryNode * above;
    QueryNode * below;
};

struct SinkNode : QueryNode {
    Trapezoid * trapezoid;
};

struct Portal {
    uint16_t     map;
    uint16_t     otherMap;
    uint8_t      flags;
    Portal *     pair;
    unsigned     trapezoidCount;
    Trapezoid ** trapezoids;  // from the upper end of the passage down
};

struct PathMap {
    int32_t                    propIndex = 0;
    int32_t                    propLayer = 0;
    std::unique_ptr<uint8_t[]> block;  // every array below but the vertices
    unsigned                   seedCount = 0;
    MathVec2 *                 seeds = nullptr;
    unsigned                   trapezoidCount = 0;
    Trapezoid *                trapezoids = nullptr;
    unsigned                   sinkNodeCount = 0;
    SinkNode *                 sinkNodes = nullptr;
    unsigned                   xNodeCount = 0;
    XNode *                    xNodes = nullptr;
    unsigned                   yNodeCount = 0;
    YNode *                    yNodes = nullptr;
    unsigned                   trapezoidRefCount = 0;
    Trapezoid **               trapezoidRefs = nullptr;
    unsigned                   portalCount = 0;
    Portal *                   portals = nullptr;
    QueryNode *                root = nullptr;
    std::vector<MathVec2>      vertices;  // only while importing
};

struct ObstacleCircle {
    float x, y, radius;
};

struct ObstacleCell {
    unsigned               count;
    const ObstacleCircle * first;
};

// Cells of 1024 units over the map rect, row 0 along its upper edge.
struct ObstacleGrid {
    unsigned               width = 0;
    unsigned               height = 0;
    TArray<ObstacleCell>   cells{ 64 };
    TArray<ObstacleCircle> entries{ 64 };
};

// Key (prop index << 16 | layer), hashed as itself.
class PropMapKey {
public:
    PropMapKey () = default;
    explicit PropMapKey (uint32_t key) : m_key(key) {}
    uint32_t GetHash () const { return m_key; }
    bool     operator== (const PropMapKey & other) const { return m_key == other.m_key; }

protected:
    uint32_t m_key = 0;
};

struct PropMapEntry : PropMapKey {
    explicit PropMapEntry (uint32_t key) : PropMapKey(key) {}
    THashLink link;
    uint32_t  plane = 0;
};

struct StaticData {
    uint32_t                       guid[4] = {};
    TArray<PathMap>                map{ 4 };
    ObstacleGrid                   obstacles;
    std::vector<std::unique_ptr<PropMapEntry>> propEntries;
    THash<PropMapEntry, PropMapKey> propHash{ &PropMapEntry::link };
    TArray<MathVec2>               startPoints{ 4 };
    unsigned                       trapezoidTotal = 0;
    uint8_t                        error = 0;
};

// One trapezoid reached by the current route search.
struct PathNode {
    uint32_t   closed;
    float      g;
    TPriQLink  link;
    float      priority;  // -(g + h): the greatest leaves first
    MapPoint   entry;
    PathNode * parent;    // toward the start; toward the goal once a route is built
};

// A portal crossed between the funnel's apex and the next route point.
struct PortalWindow {
    MathVec2          start;
    MathVec2          vector;
    uint32_t          plane;
    const Trapezoid * trapezoid;
};

inline bool PathNodeBefore (const PathNode & a, const PathNode & b) {
    return a.priority > b.priority;
}

struct PathState {
    PathState () { PoolInit(&nodePool); }
    PathState (const PathState &) = delete;
    PathState & operator= (const PathState &) = delete;

    std::unique_ptr<StaticData> staticData;
    TArray<uint32_t>            mapFlags{ 4 };
    TArray<PathNode *>          openNodes{ 64 };  // by trapezoid id
    ObjectPool                  nodePool;
    TPriQ<PathNode>             openQueue{ &PathNodeBefore, &PathNode::link };
    TArray<PathNode *>          nodeList{ 64 };
    TArray<PortalWindow>        windows{ 16 };
    IdCache                     nodeCache;
    unsigned                    perturbCounter = 0;
    TArray<const QueryNode *>   nodeStack{ 64 };
    TArray<uint8_t>             trapezoidBytes{ 64 };
    HGrModel                    debugModel = nullptr;

    ~PathState ();
};

// Little-endian fields of the chunks the path module writes.
inline void PathPutU16 (TArray<uint8_t> * out, unsigned value) {
    out->Add((uint8_t)value);
    out->Add((uint8_t)(value >> 8));
}

inline void PathPutU32 (TArray<uint8_t> * out, uint32_t value) {
    PathPutU16(out, value & 0xFFFF);
    PathPutU16(out, value >> 16);
}

inline void PathPutF32 (TArray<uint8_t> * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    PathPutU32(out, bits);
}

// For log lines that must show a float exactly.
inline uint32_t FloatBits (float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float Cross (MathVec2 a, MathVec2 b) {
    return a.x * b.y - a.y * b.x;
}

inline float Dot (MathVec2 a, MathVec2 b) {
    return a.x * b.x + a.y * b.y;
}

inline float LengthSq (MathVec2 a) {
    return Dot(a, a);
}

inline MathVec2 Sub (MathVec2 a, MathVec2 b) {
    return { a.x - b.x, a.y - b.y };
}

// Point location (on side lines inside, on the upper or lower edge outside).
bool  TrapezoidContains (const Trapezoid & trapezoid, float x, float y);
float TrapezoidDistanceSq (const Trapezoid & trapezoid, float x, float y);
const Trapezoid * FindTrapezoid (PathState * path, const MapPoint & point);
const Trapezoid * FindBufferTrapezoid (PathState * path, const MapPoint & point);

// The route search behind PathQueryFind, with its fall-back on the straight
// trace toward the goal when no route is found.
void PathFindRoute (PathState * path, const MathRect & mapRect, const MapPoint & start, const MapPoint & goal,
                    float maxDist, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]);

// A zone's model placement with its collision radius.
struct ObstaclePlacement {
    float x, y, radius;
};

bool ObstacleGridContains (const ObstacleGrid & grid, const MathRect & mapRect, float x, float y);
// Files every placement of non-zero radius in each cell its circle, grown by
// 100 units, reaches; false (logged) for a map rect the grid cannot cover.
bool ObstacleGridBuild (const MathRect & mapRect, unsigned count, const ObstaclePlacement placements[],
                        ObstacleGrid * grid);
// The grid's tag 13 body; false (logged) when it holds more than a cell's
// 255 or the form's 65,535 entries.
bool ObstacleGridWrite (const ObstacleGrid & grid, TArray<uint8_t> * out);

}  // namespace IPath
