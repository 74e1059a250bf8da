#pragma once
// The path map build: the walkable-area flood of the ground, the segment BSP,
// the trapezoidal map with its point-location graph, its clean-up, portals
// and writing. The server compares a CRC of what this writes, so every order
// and every double operation below is part of the data; the folder is built
// without contraction of multiplies and adds.

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/props/props.h"

struct MapProgress;
struct TerrainRecord;
struct Collision;

namespace IPath {

struct DVec2 {
    double x, y;
};

inline bool operator== (DVec2 a, DVec2 b) {
    return a.x == b.x && a.y == b.y;
}

constexpr double   BUILD_TOLERANCE = 0.01;
constexpr int16_t  NO_SEGMENT_PORTAL = -1;

inline bool PathNearlyEqual (double a, double b) {
    return a - b <= BUILD_TOLERANCE && b - a <= BUILD_TOLERANCE;
}

// A boundary segment; start above end (greater y, on equal y greater x).
struct Segment {
    DVec2    start;
    DVec2    end;
    DVec2    vector;  // end - start
    uint16_t map;
    int16_t  portal;  // counted from the path map's first portal record; -1 a wall
};

struct PortalRecord {
    uint16_t map;
    uint16_t otherMap;
    uint16_t pairId;
    uint8_t  flags;  // 1, 2: one-way marks
};

struct Seed {
    double   x, y;
    uint16_t map;
};

// ---------------------------------------------------------------------------
// Walkable-area flood
// ---------------------------------------------------------------------------

constexpr uint32_t FLOOD_CLASS_MASK     = 0x03;
constexpr uint32_t FLOOD_WALKABLE       = 0;
constexpr uint32_t FLOOD_BLOCKED        = 1;
constexpr uint32_t FLOOD_STEEP          = 2;
constexpr uint32_t FLOOD_REACHED        = 0x04;
constexpr uint32_t FLOOD_LINE           = 0x10;
constexpr uint32_t FLOOD_NEAR_LINE      = 0x20;
constexpr float    FLOOD_TILE           = 96.0f;

struct FloodTriangle {
    float    angle;
    uint32_t flags;
};

struct FloodInput {
    unsigned                slopeProfile;
    unsigned                width;   // height samples across
    unsigned                height;  // and down, row 0 along the map's upper edge
    const float *           heights;
    MathVec2                corner;  // the map rect's (x0, y1)
    uint32_t                mapFlags;
    unsigned                startCount;
    const MathVec2 *        starts;
    unsigned                lineCount;  // points; each pair a collision line
    const PropPortalPoint * lines;
};

// The tiles, two triangles each (upper-left, lower-right), row 0 at the top.
struct FloodGrid {
    unsigned                   cols = 0;
    unsigned                   rows = 0;
    MathRect                   rect = {};
    std::vector<FloodTriangle> triangles;
};

// Appends the ground's boundary segments, shuffled; false (logged) when an
// outline cannot be traced or gives a degenerate segment. grid, when given,
// keeps the classified and flooded tiles.
bool PathFlood (const FloodInput & input, TArray<Segment> * out, FloodGrid * grid = nullptr);

// A path vertex and the next one's point make a segment of the vertex's path
// map, and a portal record when the vertex starts a portal; a zero-length
// segment is logged and left out.
void PathAddVertexSegment (const PropCollisionPoint & vertex, const PropCollisionPoint & next, unsigned portalBase,
                           TArray<Segment> * segments, TArray<PortalRecord> * portals);

// ---------------------------------------------------------------------------
// Segment BSP
// ---------------------------------------------------------------------------

struct SplitEntry {
    double t;
    bool   isNew;
};

struct BspNode {
    DVec2     start, end, vector;
    BspNode * child[2];  // where (p - start) x vector is < 0, > 0
};

// Where new segments of one path map meet the segments stored before them;
// stored segments are never cut.
struct Bsp {
    struct Range {
        double lo, hi;
    };
    unsigned                mapIndex = 0;
    std::deque<BspNode>     nodes;
    BspNode *               root = nullptr;
    std::vector<BspNode **> slots;
    std::vector<BspNode *>  stack;
    std::vector<Range>      ranges;
    std::vector<SplitEntry> entries;
};

Bsp * PathBspNew (unsigned mapIndex);
// The ascending positions to cut the segment at, and the segment stored;
// empty when stored collinear segments cover it wholly (then it is not
// stored).
void  PathBspSplit (Bsp * bsp, const Segment & segment, Segment * trimmed, std::vector<SplitEntry> * splits);
void  PathBspFree (Bsp * bsp);

// ---------------------------------------------------------------------------
// Trapezoidal map
// ---------------------------------------------------------------------------

struct BuildNode;

struct BuildTrapezoid {
    BuildTrapezoid * above[2];  // [0] the western
    BuildTrapezoid * below[2];
    const Segment *  left;      // null: unbounded on that side
    const Segment *  right;
    bool             portalCut[2];  // the side's portal was taken away
    uint16_t         portalLeft;
    uint16_t         portalRight;
    double           xL0, xR0;
    DVec2            top;
    double           xL1, xR1;
    DVec2            bottom;
    BuildNode *      sink;
    BuildTrapezoid * prev;
    BuildTrapezoid * next;
    uint32_t         outIndex;
};

constexpr uint8_t BUILD_X_NODE    = 0;
constexpr uint8_t BUILD_Y_NODE    = 1;
constexpr uint8_t BUILD_SINK_NODE = 2;

constexpr uint8_t NODE_REACHED      = 0x01;
constexpr uint8_t NODE_DEAD         = 0x02;
constexpr uint8_t NODE_SLIVER_SEEN  = 0x04;
constexpr uint8_t NODE_WRITTEN      = 0x08;
constexpr uint8_t NODE_DELETE_SEEN  = 0x10;
constexpr uint8_t NODE_DEAD_KNOWN   = 0x20;

struct BuildNode {
    uint8_t          kind;
    uint8_t          flags;
    uint32_t         outIndex;
    BuildTrapezoid * trapezoid;  // a sink's
    DVec2            point;      // a Y node's
    Segment          segment;    // an X node's
    BuildNode *      child[2];   // Y: above, below; X: right of the segment (and on it), left of it
};

struct SpanRecord {
    DVec2 upper;
    DVec2 lower;
};
// Keyed by (pair id | path map << 16); the first record of a key stays.
using PortalSpanTable = std::map<uint32_t, SpanRecord>;

constexpr unsigned SIDE_LEFT  = 0;  // trapezoids west of the portal
constexpr unsigned SIDE_RIGHT = 1;

struct PortalSide {
    std::vector<BuildTrapezoid *> collected;  // front first
    unsigned                      count = 0;
    unsigned                      first = 0;
};

struct PortalEntry {
    uint16_t   otherMap;
    uint16_t   pairId;
    uint8_t    flags;
    PortalSide side[2];
};

// The build of one path map.
class MapBuilder {
public:
    MapBuilder (unsigned mapIndex, PortalSpanTable * spans) : m_mapIndex(mapIndex), m_spans(spans) {}
    MapBuilder (const MapBuilder &) = delete;
    MapBuilder & operator= (const MapBuilder &) = delete;

    // Fails the path map (logged) should the map's links break.
    void                   Decompose (unsigned count, const Segment segments[]);
    BuildTrapezoid *       PathLocatePointBuild (DVec2 point) const;
    // Splits at the point; the upper piece and the lower piece.
    void                   PathTrapezoidSplitY (DVec2 point, BuildTrapezoid * trapezoid, BuildTrapezoid ** upper,
                                                BuildTrapezoid ** lower);
    void                   PathVertexSetAdd (DVec2 point);
    // The vertex's output index; false when the point is none of them.
    bool                   VertexIndex (DVec2 point, uint32_t * index) const;

    // Runs the sliver pass until nothing is removed, then keeps what the
    // seeds reach; false (logged) when no seed reaches any trapezoid.
    bool                   CleanUp (unsigned seedCount, const Seed seeds[]);
    void                   BuildPortals (unsigned count, const PortalRecord records[]);
    // Appends the path map's ten sub-chunks; false (logged) when it is not
    // closed or its portals do not fit the form.
    bool                   Write (unsigned seedCount, const Seed seeds[], TArray<uint8_t> * out);

    BuildNode *            Root () const { return m_root; }
    const BuildTrapezoid * FirstTrapezoid () const { return m_head; }
    unsigned               TrapezoidCount () const { return m_trapezoidCount; }
    bool                   Failed () const { return m_error; }
    const std::vector<PortalEntry> & Portals () const { return m_portals; }
    const std::vector<BuildTrapezoid *> & References () const { return m_refs; }

private:
    struct Crossing {
        BuildTrapezoid * orig;
        BuildTrapezoid * left;
        BuildTrapezoid * right;
    };

    BuildTrapezoid * NewTrapezoid ();
    void             FreeTrapezoid (BuildTrapezoid * trapezoid);
    BuildNode *      NewNode (uint8_t kind);
    BuildNode *      NewSink (BuildTrapezoid * trapezoid);
    void             InsertSegment (const Segment & segment);
    void             ThreadSubsegment (const Segment * sub, const Segment & trimmed);
    BuildTrapezoid * FindStart (const Segment & sub);
    BuildTrapezoid * FindEnd (const Segment & sub);
    void             Broken (const char what[]);
    bool             FillChain (const Segment * sub);
    bool             FixAboveLinks (const Crossing & c);
    bool             FixBelowLinks (const Crossing & c);
    void             FinishChain (const Segment & trimmed);
    void             Merge (BuildTrapezoid * lower, BuildTrapezoid * upper);

    bool             RemoveSlivers ();
    void             FloodFromSeeds (unsigned seedCount, const Seed seeds[]);
    void             MarkDeadNodes ();
    void             DeleteDeadNodes ();

    BuildTrapezoid * PortalTrim (BuildTrapezoid * trapezoid, unsigned side);
    void             FinishPortalSide (PortalEntry * entry, unsigned side);

    void             NumberNodes ();

    unsigned                      m_mapIndex;
    PortalSpanTable *             m_spans;
    bool                          m_error = false;
    std::deque<BuildTrapezoid>    m_trapezoidStore;
    std::deque<BuildNode>         m_nodeStore;
    std::deque<Segment>           m_subsegments;  // grows without moving: trapezoids point into it
    BuildNode *                   m_root = nullptr;
    BuildTrapezoid *              m_head = nullptr;
    BuildTrapezoid *              m_tail = nullptr;
    unsigned                      m_trapezoidCount = 0;
    Bsp *                         m_bsp = nullptr;
    std::vector<SplitEntry>       m_splits;
    std::vector<DVec2>            m_splitPoints;
    std::vector<Crossing>         m_crossings;
    std::unordered_map<uint64_t, uint32_t> m_vertexIndex;  // snapped point -> list position
    std::vector<DVec2>            m_vertices;               // snapped, in order of registration
    std::vector<PortalEntry>      m_portals;
    std::vector<BuildTrapezoid *> m_refs;
    std::vector<BuildNode *>      m_xNodes, m_yNodes, m_sinks;
};

// Points the links of a pair that led to from at to, a lone second link
// moving to the first slot and two equal links collapsing to one.
void   PathRelink (BuildTrapezoid * links[2], const BuildTrapezoid * from, BuildTrapezoid * to);
double PathSegmentXAtY (const Segment & segment, double y);
bool   PathCrossesBottom (const Segment & s, const BuildTrapezoid & t);
bool   PathCrossesTop (const Segment & s, const BuildTrapezoid & t);
bool   PathSegmentStartsIn (const Segment & s, const BuildTrapezoid & t);

// ---------------------------------------------------------------------------
// The whole map
// ---------------------------------------------------------------------------

struct BuildInputs {
    TArray<Segment>      segments{ 64 };
    TArray<PortalRecord> portals{ 16 };
    TArray<Seed>         seeds{ 16 };
    TArray<uint16_t>     planeProps{ 16 };
};

// Prepares a map's inputs: the ground's boundary from the flood, seeds from
// the start points, segments, portal records and seeds from the collision's
// and the props' path vertices; false (logged) when they cannot be made.
bool PathBuildMaps (unsigned slopeProfile, const MathRect & rect, uint32_t flags, unsigned startCount,
                    const MathVec2 starts[], TerrainRecord * terrain, const Props * props, const Collision * collision,
                    BuildInputs * inputs);

// Builds every path map from the inputs and appends the tag 8 body (count,
// then each path map's sub-chunks); 0 (logged) on failure.
int PathWriteMaps (unsigned planeCount, BuildInputs * inputs, MapProgress * progress, TArray<uint8_t> * out);

// Pushes a progress step when there is a progress object.
void PathProgressPush (MapProgress * progress, float cost);
void PathProgressPop (MapProgress * progress);

}  // namespace IPath
