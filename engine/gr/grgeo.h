#pragma once
// Geometry: everything a model draws, behind handles with the access key
// 'grgm'. Two families stand behind such handles, told apart by DDI id type:
//
// - Geosets (type 4): static triangle lists, one interleaved vertex buffer
//   and a 16-bit index list. The back end builds its own buffers from them
//   once (callback slots 16 and 17) and keeps them until the geoset's id is
//   destroyed. Their data is never changed in place: a change builds a new
//   record, swaps it in and tells the devices to rebuild.
// - Dynamic geometry (type 2): subclasses of GrGeometry, asked for their
//   format and counts (slots 10 to 12) and for their vertices (slot 13) at
//   every draw. The dynaset is the simplest: a vertex buffer and an optional
//   index list that its owner rewrites whenever it likes.
//
// Geometry is made only on an interactive context and used on the thread
// that drives the device. Misuse is an assertion.

#include <atomic>
#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "engine/gr/grint.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

HANDLE_DECLARE(HGrGeoset);
HANDLE_DECLARE(HGrDynaset);

constexpr uint32_t GR_GEOMETRY_KEY = HandleKey("grgm");

// Creation flags: the caller's heap block (MemAlloc) is taken over instead of
// copied; its allocated size must hold the data.
enum : unsigned {
    GR_GEOSET_ADOPT_INDICES  = 0x1,
    GR_GEOSET_ADOPT_VERTICES = 0x2,
};

// ---------------------------------------------------------------------------
// Geosets
// ---------------------------------------------------------------------------

// Shared and reference-counted; immutable once made. With several groups the
// vertices are stored group by group, group g's run following those of
// groups 0 .. g-1.
struct GrGeosetData {
    std::atomic<int32_t> m_refCount { 0 };
    TArray<uint16_t>     indices;               // a triangle list
    unsigned             groupCount = 0;        // groups the draw covers, at least 1
    unsigned             drawVertexCount = 0;   // vertices drawn from the start of the buffer
    TArray<uint8_t>      vertices;
    TArray<uint32_t>     groupVertexCounts;     // per group: its run of vertices
    TArray<uint32_t>     groupTransformCount;   // per group: world transforms blended, 1 to 4
    TArray<uint32_t>     matrixIndices;         // consumed in group order, groupTransformCount[g] each
    uint32_t             fvf = 0;
    unsigned             vertexCount = 0;
    unsigned             vertexSize = 0;
    unsigned             matrixRange = 0;       // 1 + the largest matrix index

    GrGeosetData () = default;
    ~GrGeosetData ();
    GrGeosetData (const GrGeosetData &) = delete;
    GrGeosetData & operator= (const GrGeosetData &) = delete;

    void AddRef () { m_refCount.fetch_add(1); }
    void Release ();

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

class CGrGeoset : public GrIdObject {
public:
    explicit CGrGeoset (GrGeosetData * data);
    ~CGrGeoset () override;

    GrGeosetData * m_data;  // one reference
};

// One group.
HGrGeoset GrGeosetCreate (unsigned vertexCount, uint32_t vertexFvf, const void * vertices, unsigned indexCount,
                          const uint16_t * indices, unsigned flags);
// groupCount 0 counts as 1; several groups need GR_FVF_GROUP. Null transform
// counts are all 1; null matrix indices are all 0.
HGrGeoset GrGeosetCreateGrouped (unsigned vertexCount, uint32_t vertexFvf, const void * vertices, unsigned indexCount,
                                 const uint16_t * indices, unsigned groupCount, const uint32_t * groupTransformCounts,
                                 unsigned matrixCount, const uint32_t * matrixIndices, unsigned flags);
// A new geoset with a copy of the source's data and this index list.
HGrGeoset GrGeosetCreateDerived (HGrGeoset source, unsigned indexCount, const uint16_t * indices, unsigned flags);
// Swaps in a copy with this index list and draw vertex count; the devices
// rebuild the geoset on next use. The group count becomes the number of
// groups whose run starts at or below the draw vertex count.
void      GrGeosetReplaceIndices (HGrGeoset geoset, unsigned indexCount, const uint16_t * indices,
                                  unsigned drawVertexCount, unsigned flags);
// As GrGeosetCreate, with one reference held by the caller and no handle.
CGrGeoset * GrGeosetCreateObject (unsigned vertexCount, uint32_t vertexFvf, const void * vertices,
                                  unsigned indexCount, const uint16_t * indices, unsigned flags);
// Asserts that the handle resolves.
CGrGeoset * GrGeosetFromHandle (HGrGeoset geoset);

unsigned IGrGeosetGetGroupCount (const CGrGeoset * geoset);
unsigned IGrGeosetGetIndexCount (const CGrGeoset * geoset);
// The draw vertex count.
unsigned IGrGeosetGetVertexCount (const CGrGeoset * geoset);
unsigned IGrGeosetGetMatrixRange (const CGrGeoset * geoset);
void     IGrGeosetGetGroups (const CGrGeoset * geoset, const uint32_t ** groupTransformCounts,
                             const uint32_t ** matrixIndices);
// One bound per group from the positions of its run of vertices.
void     GrGeosetGetGroupBounds (const CGrGeoset * geoset, GrBound bounds[]);

// Hit queries along a line from start in the unit direction, against the
// triangles facing the start. A query returns 1 when it found a hit nearer
// than *dist and stored its distance there, else 0. Radius 0 is the line
// itself; above 0, Segment widens it into a cone (radius per unit of
// distance, tip at the start) and Cylinder into a cylinder of that radius.
// Groups places group g by groupMatrices[g], the others every group by the
// current world matrix.
int  GrGeosetIntersectSegment (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                               float * dist);
// As Segment, answering on the first hit found rather than the nearest.
int  GrGeosetIntersectSegmentAny (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                                  float * dist);
int  GrGeosetIntersectCylinder (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                                float * dist);
int  GrGeosetIntersectGroups (HGrGeoset geoset, const GrMatrix groupMatrices[], const MathVec3 & start,
                              const MathVec3 & direction, float radius, float * dist);
int  GrGeosetIntersectGroupsObject (const CGrGeoset * geoset, const GrMatrix groupMatrices[], const MathVec3 & start,
                                    const MathVec3 & direction, float radius, float * dist);
// Appends the three corners (in the geoset's own space, index order) of every
// triangle the line (radius 0) or cylinder meets in front of the start.
void GrGeosetCollectTriangles (HGrGeoset geoset, const MathVec3 & start, const MathVec3 & direction, float radius,
                               TArray<MathVec3> * points);

// Building blocks of combined models. Converts the geoset's vertices into
// dest at *vertexOffset (through world when given), transforms texture set 0
// by texture, appends its indices moved by the vertex offset, and advances
// both offsets.
void GrGeosetAppendCombined (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, uint16_t * destIndices,
                             unsigned * vertexOffset, unsigned * indexOffset, const GrMatrix * world,
                             const GrMatrix & texture);
// Writes uv into set texCoord of the geoset's vertices at dest, unless its
// own format has that set (the conversion filled it).
void GrGeosetFillTexCoords (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, unsigned destVertexSize,
                            const float uv[2], unsigned texCoord);
void GrGeosetZeroTexCoords (const CGrGeoset * geoset, void * destVertices, uint32_t destFvf, unsigned destVertexSize,
                            unsigned texCoord);

// Callback slots 16 and 17.
void DdiGeosetGetIndices (unsigned geosetId, unsigned * indexCount, const uint16_t ** indices,
                          unsigned * drawVertexCount);
void DdiGeosetGetVertices (unsigned geosetId, unsigned * vertexCount, const void ** vertices, unsigned * fvf);

// ---------------------------------------------------------------------------
// Dynamic geometry
// ---------------------------------------------------------------------------

class GrGeometry : public GrIdObject {
public:
    // One group using world transform matrixIndex.
    explicit GrGeometry (unsigned matrixIndex);
    // As geosets: groupCount 0 counts as 1; null arrays default.
    GrGeometry (unsigned groupCount, const uint32_t * groupTransformCounts, unsigned matrixCount,
                const uint32_t * matrixIndices);
    ~GrGeometry () override;

    virtual uint32_t GetTag () const { return 0; }
    virtual uint32_t GetFvf () const = 0;
    // Writes exactly vertexCount vertices of fvf and indexCount indices, the
    // counts and format the back end just read; *transformed = the vertices
    // are already in world space.
    virtual void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                                     uint16_t * indices, const GrMatrix * groupMatrices,
                                     const GrViewProjection * view, bool * transformed, unsigned drawFlags) = 0;
    // 0: the vertices are a triangle list by themselves.
    virtual unsigned GetIndexCount () const { return 0; }
    virtual unsigned GetVertexCount () const = 0;

    GrBound          m_bound;  // in the geometry's own space
    TArray<uint32_t> m_groupTransformCount;
    TArray<uint32_t> m_matrixIndices;
    unsigned         m_matrixRange = 0;
    unsigned         m_groupCount = 0;
};

// A box reaching beyond +-1e6 on any axis gives the zero bound.
void GrGeometrySetBounds (GrGeometry * geometry, const MathVec3 & min, const MathVec3 & max);
void GrGeometryClearBounds (GrGeometry * geometry);
void GrGeometryGetGroups (const GrGeometry * geometry, const uint32_t ** groupTransformCounts,
                          const uint32_t ** matrixIndices);
// The geometry's bound into each group's slot.
void GrGeometryCopyBounds (const GrGeometry * geometry, GrBound bounds[]);

// Callback slots 10 to 13.
unsigned DdiGeometryGetFvf (unsigned geometryId);
unsigned DdiGeometryGetIndexCount (unsigned geometryId);
unsigned DdiGeometryGetVertexCount (unsigned geometryId);
void     DdiGeometryOutputVertices (unsigned vertexCount, void * vertices, unsigned fvf, unsigned indexCount,
                                    uint16_t * indices, unsigned geometryId, unsigned transformId,
                                    const float * groupMatrices, bool * transformed, unsigned drawFlags);

// ---------------------------------------------------------------------------
// Dynasets
// ---------------------------------------------------------------------------

// No vertices, no indices, the zero bound.
HGrDynaset GrDynasetCreate (uint32_t vertexFvf, unsigned matrixIndex);
// vertexCount x vertex size bytes to write, valid until the next lock.
void *     GrDynasetLockVertices (HGrDynaset dynaset, unsigned vertexCount);
// Sets the bound from the box.
void       GrDynasetUnlockVertices (HGrDynaset dynaset, const MathVec3 & min, const MathVec3 & max);
uint16_t * GrDynasetLockIndices (HGrDynaset dynaset, unsigned indexCount);
void       GrDynasetUnlockIndices (HGrDynaset dynaset);
// Copies the indices; 0 frees the list.
void       GrDynasetSetIndices (HGrDynaset dynaset, unsigned indexCount, const uint16_t * indices);
