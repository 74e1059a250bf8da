#pragma once
// The reducer's records. Every record lies in a ring of its siblings under
// its owner: a vertex's vertex-uses, an edge's edge-uses, a face's face-uses.
// All records live in arrays sized for the worst case before the build, so
// they never move; edges and faces that die are recycled.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/rtl/hash.h"
#include "base/rtl/math.h"
#include "base/rtl/priq.h"
#include "engine/services/meshreduce/meshreduce.h"

namespace meshreduce {

constexpr unsigned EDGE_BORDER = 2;
constexpr unsigned EDGE_SEAM   = 4;

struct Vertex;
struct Edge;
struct Face;
struct EdgeUse;
struct FaceUse;

// A ring link: the record is in a circular list whose head its owner keeps.
template <class T>
struct RingLink {
    T * prev = nullptr;
    T * next = nullptr;
};

struct VertexUse {
    Vertex *            vPtr  = nullptr;
    EdgeUse *           euPtr = nullptr;
    RingLink<VertexUse> ring;
};

struct EdgeUse {
    Edge *            edge = nullptr;
    VertexUse *       vuPtr[2] = {};  // start and end corner of the side
    FaceUse *         faceUse = nullptr;
    RingLink<EdgeUse> ring;
};

struct FaceUse {
    Face *            face = nullptr;
    EdgeUse *         eu[3] = {};
    RingLink<FaceUse> ring;
    bool              alive = false;
};

struct Vertex {
    float            texQuadric[4] = {};  // W, W u, W v, W (u^2 + v^2)
    unsigned         index         = 0;
    uint32_t         locked        = 0;
    MathVec3         pos           = {};
    float            quadric[11]   = {};
    const uint16_t * shared        = nullptr;  // member count, then members
    VertexUse *      ring          = nullptr;
    unsigned         stamp         = 0;
};

struct Edge : THashKeyVal<uint32_t> {
    THashLink  tableLink;
    TPriQLink  queueLink;
    float      cost           = 0;
    EdgeUse *  euPtr          = nullptr;
    unsigned   flags          = 0;
    Vertex *   collapseVertex = nullptr;
    unsigned   stamp          = 0;
    bool       penalized      = false;  // its cost carries the flip penalty
    Edge *     nextFree       = nullptr;
};

class FaceKey {
public:
    FaceKey () = default;
    FaceKey (uint32_t a, uint32_t b) : m_key0(a), m_key1(b) {}
    uint32_t GetHash () const { return m_key0 ^ m_key1; }
    bool     operator== (const FaceKey & key) const { return m_key0 == key.m_key0 && m_key1 == key.m_key1; }

protected:
    uint32_t m_key0 = 0;  // (largest << 16) | smallest
    uint32_t m_key1 = 0;  // middle << 8
};

struct Face : FaceKey {
    THashLink tableLink;
    FaceUse * ring     = nullptr;
    unsigned  stamp    = 0;
    Face *    nextFree = nullptr;
};

// A seam copy to collapse: found again by key, since an earlier copy's
// collapse may recycle its record.
struct SeamCopy {
    uint32_t key;
    unsigned collapseIndex;
};

class MeshReducer {
public:
    MeshReducer (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                 const uint16_t indices[], const MeshAdjacency & adjacency, float borderWeight, float seamWeight);
    ~MeshReducer ();
    MeshReducer (const MeshReducer &) = delete;
    MeshReducer & operator= (const MeshReducer &) = delete;

    void Lock (unsigned lockCount, const uint16_t lockList[]);
    // Collapses while the cheapest cost is below maxCost, at most maxCollapses times.
    void Reduce (float maxCost, unsigned maxCollapses);
    void Output (TArray<uint16_t> * output) const;

    // For tests: the records, the cost and validity of a collapse, and how
    // the loop went.
    Edge *   FindEdge (unsigned a, unsigned b) const;
    Vertex * GetVertex (unsigned index) { return &m_verts[index]; }
    void     EdgeCost (Edge * edge);
    bool     CollapseIsValid (Vertex * removed, Vertex * kept);
    const Face * TriangleFace (unsigned t) const { return m_faceUses[t].alive ? m_faceUses[t].face : nullptr; }
    unsigned Collapses () const { return m_collapses; }
    unsigned Requeues () const { return m_requeues; }
    unsigned PenalizedCollapses () const { return m_penalized; }

private:
    static bool EdgeBefore (const Edge & a, const Edge & b) { return a.cost < b.cost; }

    void AttachGroups (const MeshAdjacency & adjacency);
    void BuildTriangle (unsigned t, const uint16_t corners[3], const MeshAdjacency & adjacency);
    void AddBorderPlanes (float borderWeight, float seamWeight);
    void SumGroups ();

    Edge * FindOrCreateEdge (unsigned a, unsigned b);
    void   KillEdge (Edge * edge);
    Face * FindOrCreateFace (unsigned a, unsigned b, unsigned c);
    void   KillFace (Face * face);

    unsigned        GroupCount (const Vertex * v) const { return v->shared ? v->shared[0] : 1; }
    Vertex *        GroupMember (Vertex * v, unsigned i) { return v->shared ? &m_verts[v->shared[1 + i]] : v; }
    bool            Pinned (Vertex * v);
    MathVec2        TexCoords (const Vertex * v) const;
    float           TexArea (Vertex * const corners[3]) const;
    float           TexCost (const float t[4], const Vertex * kept) const;
    Vertex *        EdgeVertex (const Edge * edge, unsigned side) {
        return &m_verts[side ? edge->GetValue() & 0xFFFF : edge->GetValue() >> 16];
    }
    static Vertex * Corner (const FaceUse * fu, unsigned k) { return fu->eu[k]->vuPtr[0]->vPtr; }

    void SeamEdges (Edge * edge);
    void RemoveFaceUse (FaceUse * fu);
    void CollapseEdge (Edge * edge, Vertex * removed);
    void MergeVertex (Vertex * removed, Vertex * kept);

    const uint8_t * m_vertexData;
    unsigned        m_stride;
    unsigned        m_texOffset;
    bool            m_hasTex;
    unsigned        m_vertexCount;
    unsigned        m_triCount;
    unsigned        m_stamp      = 0;
    unsigned        m_collapses  = 0;
    unsigned        m_requeues   = 0;
    unsigned        m_penalized  = 0;

    std::unique_ptr<Vertex[]>    m_verts;
    std::unique_ptr<VertexUse[]> m_vertexUses;
    std::unique_ptr<EdgeUse[]>   m_edgeUses;
    std::unique_ptr<FaceUse[]>   m_faceUses;
    std::unique_ptr<Edge[]>      m_edges;
    std::unique_ptr<Face[]>      m_faces;
    unsigned                     m_edgeCapacity;
    unsigned                     m_edgesUsed = 0;
    unsigned                     m_faceCapacity;
    unsigned                     m_facesUsed = 0;
    Edge *                       m_freeEdges = nullptr;
    Face *                       m_freeFaces = nullptr;
    std::vector<Edge *>          m_scratch;
    std::vector<SeamCopy>        m_copies;

    THash<Edge, THashKeyVal<uint32_t>> m_edgeTable{ &Edge::tableLink };
    THash<Face, FaceKey>               m_faceTable{ &Face::tableLink };
    TPriQ<Edge>                        m_queue{ EdgeBefore, &Edge::queueLink };
};

}  // namespace meshreduce
