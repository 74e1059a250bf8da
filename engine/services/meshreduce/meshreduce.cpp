// Half-edge collapse by quadric error.
//
// Each vertex carries the quadric of the planes of its triangles (weighted by
// area), plus planes that stand on open borders and seams so that those stay
// in place, and a quadric of its texture coordinates. An edge costs the error
// of moving its cheaper end onto the other; a move that would flip or flatten
// a triangle, or shrink the texture area too much, costs four times as much
// instead of being refused. Welded copies of a seam collapse together, at the
// cost of the dearest copy.
//
// Costs that cannot be computed (a zero weight from triangles without area)
// count as infinite: a NaN would break the order of the queue.

#include "engine/services/meshreduce/meshreducelocal.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "base/rtl/error.h"
#include "engine/gr/grvert.h"

namespace meshreduce {
namespace {

constexpr float COST_INFINITE   = std::numeric_limits<float>::infinity();
constexpr float FLIP_PENALTY    = 4.0f;
constexpr float MIN_CROSS       = 0.001f;
constexpr float MIN_TEX_AREA    = 0.6f;
constexpr unsigned HASH_SLOTS   = 0x10000;

template <class T>
void RingAdd (T ** head, T * record) {
    if (!*head) {
        record->ring.prev = record->ring.next = record;
        *head = record;
        return;
    }
    T * first = *head;
    record->ring.next = first;
    record->ring.prev = first->ring.prev;
    first->ring.prev->ring.next = record;
    first->ring.prev = record;
}

template <class T>
void RingRemove (T ** head, T * record) {
    if (record->ring.next == record) {
        *head = nullptr;
    } else {
        record->ring.prev->ring.next = record->ring.next;
        record->ring.next->ring.prev = record->ring.prev;
        if (*head == record)
            *head = record->ring.next;
    }
    record->ring.prev = record->ring.next = nullptr;
}

MathVec3 Sub (const MathVec3 & a, const MathVec3 & b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
float    Dot (const MathVec3 & a, const MathVec3 & b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float    Length (const MathVec3 & a) { return std::sqrt(Dot(a, a)); }
MathVec3 Cross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
MathVec3 Scale (const MathVec3 & a, float s) { return { a.x * s, a.y * s, a.z * s }; }

// The plane quadric {w a^2, w a b, w a c, w a d, w b^2, w b c, w b d, w c^2, w c d, w d^2, w}.
void PlaneQuadric (const MathVec3 & n, float d, float w, float q[11]) {
    q[0]  = w * n.x * n.x;
    q[1]  = w * n.x * n.y;
    q[2]  = w * n.x * n.z;
    q[3]  = w * n.x * d;
    q[4]  = w * n.y * n.y;
    q[5]  = w * n.y * n.z;
    q[6]  = w * n.y * d;
    q[7]  = w * n.z * n.z;
    q[8]  = w * n.z * d;
    q[9]  = w * d * d;
    q[10] = w;
}

void AddQuadric (float dest[11], const float q[11]) {
    for (unsigned i = 0; i < 11; ++i)
        dest[i] += q[i];
}

float EvalQuadric (const float q[11], const MathVec3 & p) {
    const float x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
           2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

// The fast square root, infinite for what it cannot take; a rounding residue
// below zero counts as zero.
float CostSqrt (float value) {
    if (!(value < COST_INFINITE))
        return COST_INFINITE;
    if (value < 0)
        value = 0;
    MathSqrt(&value);
    return value;
}

// A recycled record, else the next of the pool, which was sized for the
// worst case so that records never move.
template <class T>
T * TakeRecord (T ** freeList, T * pool, unsigned * used, unsigned capacity) {
    if (T * record = *freeList) {
        *freeList = record->nextFree;
        return record;
    }
    ASSERT(*used < capacity);
    return &pool[(*used)++];
}

// A unit normal, zero for a zero vector.
MathVec3 Normalized (const MathVec3 & v) {
    float length = Length(v);
    return length > 0 ? Scale(v, 1 / length) : MathVec3{ 0, 0, 0 };
}

}  // namespace

MeshReducer::MeshReducer (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                          const uint16_t indices[], const MeshAdjacency & adjacency, float borderWeight,
                          float seamWeight)
: m_vertexData((const uint8_t *)vertices)
, m_stride(GrFvfGetVertexSize(fvf))
, m_texOffset(GrFvfGetVertexSize(fvf & 0xFF))
, m_hasTex((fvf & GR_FVF_TEXCOORD0) != 0)
, m_vertexCount(vertexCount)
, m_triCount(indexCount / 3)
, m_verts(new Vertex[vertexCount])
, m_vertexUses(new VertexUse[2 * (size_t)indexCount])
, m_edgeUses(new EdgeUse[indexCount])
, m_faceUses(new FaceUse[indexCount / 3])
// A new edge or face is made before the one it replaces dies: one spare each.
, m_edges(new Edge[indexCount + 1])
, m_faces(new Face[indexCount / 3 + 1])
, m_edgeCapacity(indexCount + 1)
, m_faceCapacity(indexCount / 3 + 1) {
    ASSERT(m_stride >= sizeof(MathVec3));
    ASSERT(indexCount % 3 == 0);
    ASSERT(vertexCount && vertices);
    ASSERT(indexCount && indices);
    ASSERT(vertexCount <= 0x10000);
    ASSERT(adjacency.indexAdj.Count() == indexCount && adjacency.positionAdj.Count() == indexCount);
    for (unsigned i = 0; i < indexCount; ++i)
        ASSERT(indices[i] < vertexCount);

    // Tables sized for every record at once and never grown: a collapse
    // allocates nothing.
    unsigned edgeSlots = 8, faceSlots = 8;
    while (edgeSlots < HASH_SLOTS && edgeSlots < indexCount)
        edgeSlots *= 2;
    while (faceSlots < HASH_SLOTS && faceSlots < m_triCount)
        faceSlots *= 2;
    m_edgeTable.SetSlotCount(edgeSlots);
    m_edgeTable.SetSlotLimit(edgeSlots);
    m_faceTable.SetSlotCount(faceSlots);
    m_faceTable.SetSlotLimit(faceSlots);
    m_scratch.reserve(m_edgeCapacity);

    for (unsigned v = 0; v < vertexCount; ++v) {
        m_verts[v].index = v;
        memcpy(&m_verts[v].pos, m_vertexData + (size_t)v * m_stride, sizeof(MathVec3));
    }
    AttachGroups(adjacency);
    // Seam copies are distinct edges between two weld groups.
    size_t largestGroup = 1;
    for (unsigned v = 0; v < vertexCount; ++v)
        largestGroup = std::max<size_t>(largestGroup, GroupCount(&m_verts[v]));
    m_copies.reserve(std::min<size_t>(largestGroup * largestGroup, m_edgeCapacity));
    for (unsigned t = 0; t < m_triCount; ++t)
        BuildTriangle(t, indices + 3 * t, adjacency);
    if (m_hasTex) {
        for (unsigned v = 0; v < vertexCount; ++v) {
            Vertex &      vert = m_verts[v];
            const MathVec2 uv   = TexCoords(&vert);
            float         w    = vert.quadric[10];
            vert.texQuadric[0] = w;
            vert.texQuadric[1] = w * uv.x;
            vert.texQuadric[2] = w * uv.y;
            vert.texQuadric[3] = w * (uv.x * uv.x + uv.y * uv.y);
        }
    }
    AddBorderPlanes(borderWeight, seamWeight);
    SumGroups();
}

MeshReducer::~MeshReducer () {
    m_queue.Clear();
    m_edgeTable.Destroy();
    m_faceTable.Destroy();
}

void MeshReducer::AttachGroups (const MeshAdjacency & adjacency) {
    const TArray<uint16_t> & groups = adjacency.sharedGroups;
    for (unsigned at = 0; at < groups.Count(); at += 1 + groups[at]) {
        unsigned count = groups[at];
        ASSERT(count >= 2 && at + count < groups.Count());
        for (unsigned m = 1; m <= count; ++m) {
            ASSERT(groups[at + m] < m_vertexCount);
            Vertex * v0 = &m_verts[groups[at + m]];
            ASSERT(v0->shared == NULL);
            v0->shared = &groups[at];
        }
    }
}

void MeshReducer::BuildTriangle (unsigned t, const uint16_t corners[3], const MeshAdjacency & adjacency) {
    FaceUse * fu = &m_faceUses[t];
    Face *    face = FindOrCreateFace(corners[0], corners[1], corners[2]);
    fu->face  = face;
    fu->alive = true;
    RingAdd(&face->ring, fu);
    for (unsigned k = 0; k < 3; ++k) {
        unsigned a = corners[k], b = corners[(k + 1) % 3];
        Edge *   edge = FindOrCreateEdge(a, b);
        if (adjacency.positionAdj[3 * t + k] < 0)
            edge->flags |= EDGE_BORDER;
        if (adjacency.indexAdj[3 * t + k] != adjacency.positionAdj[3 * t + k])
            edge->flags |= EDGE_SEAM;
        EdgeUse * eu = &m_edgeUses[3 * t + k];
        eu->edge     = edge;
        eu->faceUse  = fu;
        fu->eu[k]    = eu;
        RingAdd(&edge->euPtr, eu);
        for (unsigned end = 0; end < 2; ++end) {
            VertexUse * vu = &m_vertexUses[6 * t + 2 * k + end];
            vu->vPtr       = &m_verts[end ? b : a];
            vu->euPtr      = eu;
            eu->vuPtr[end] = vu;
            RingAdd(&vu->vPtr->ring, vu);
        }
    }
    const MathVec3 & p0 = m_verts[corners[0]].pos;
    MathVec3         n  = Cross(Sub(m_verts[corners[1]].pos, p0), Sub(m_verts[corners[2]].pos, p0));
    float            length = Length(n);
    MathVec3         unit   = Normalized(n);
    float            q[11];
    PlaneQuadric(unit, -Dot(unit, p0), length * 0.5f, q);
    for (unsigned k = 0; k < 3; ++k)
        AddQuadric(m_verts[corners[k]].quadric, q);
}

// Planes that contain a border or seam edge and stand perpendicular to each
// triangle on it, so that moving along the surface still costs.
void MeshReducer::AddBorderPlanes (float borderWeight, float seamWeight) {
    for (Edge * edge = m_edgeTable.Head(); edge; edge = m_edgeTable.Next(edge)) {
        if (!(edge->flags & (EDGE_BORDER | EDGE_SEAM)))
            continue;
        float factor = ((edge->flags & EDGE_BORDER) ? borderWeight : 0) + ((edge->flags & EDGE_SEAM) ? seamWeight : 0);
        Vertex *  a     = EdgeVertex(edge, 0);
        Vertex *  b     = EdgeVertex(edge, 1);
        EdgeUse * first = edge->euPtr;
        EdgeUse * eu    = first;
        do {
            const FaceUse * fu = eu->faceUse;
            const MathVec3 & p0 = Corner(fu, 0)->pos;
            MathVec3 n     = Cross(Sub(Corner(fu, 1)->pos, p0), Sub(Corner(fu, 2)->pos, p0));
            MathVec3 plane = Normalized(Cross(Normalized(n), Sub(b->pos, a->pos)));
            float    q[11];
            PlaneQuadric(plane, -Dot(plane, a->pos), Length(n) * 0.5f, q);
            for (unsigned i = 0; i < 10; ++i)
                q[i] *= factor;
            AddQuadric(a->quadric, q);
            AddQuadric(b->quadric, q);
            eu = eu->ring.next;
        } while (eu != first);
    }
}

void MeshReducer::SumGroups () {
    for (unsigned v = 0; v < m_vertexCount; ++v) {
        Vertex * vert = &m_verts[v];
        // Each group once, through its first member.
        if (!vert->shared || vert->shared[1] != v)
            continue;
        float q[11] = {}, t[4] = {};
        for (unsigned m = 0; m < GroupCount(vert); ++m) {
            Vertex * member = GroupMember(vert, m);
            AddQuadric(q, member->quadric);
            for (unsigned i = 0; i < 4; ++i)
                t[i] += member->texQuadric[i];
        }
        for (unsigned m = 0; m < GroupCount(vert); ++m) {
            Vertex * member = GroupMember(vert, m);
            memcpy(member->quadric, q, sizeof(q));
            memcpy(member->texQuadric, t, sizeof(t));
        }
    }
}

void MeshReducer::Lock (unsigned lockCount, const uint16_t lockList[]) {
    for (unsigned i = 0; i < lockCount; ++i) {
        ASSERT(lockList[i] < m_vertexCount);
        m_verts[lockList[i]].locked = 1;
    }
}

Edge * MeshReducer::FindEdge (unsigned a, unsigned b) const {
    uint32_t key = a < b ? a << 16 | b : b << 16 | a;
    return m_edgeTable.Find(THashKeyVal<uint32_t>(key));
}

Edge * MeshReducer::FindOrCreateEdge (unsigned a, unsigned b) {
    if (Edge * edge = FindEdge(a, b))
        return edge;
    Edge * edge = TakeRecord(&m_freeEdges, m_edges.get(), &m_edgesUsed, m_edgeCapacity);
    edge->SetValue(a < b ? a << 16 | b : b << 16 | a);
    edge->cost           = 0;
    edge->euPtr          = nullptr;
    edge->flags          = 0;
    edge->collapseVertex = nullptr;
    edge->nextFree       = nullptr;
    m_edgeTable.Add(edge);
    return edge;
}

void MeshReducer::KillEdge (Edge * edge) {
    m_edgeTable.Remove(edge);
    edge->queueLink.Unlink();
    edge->nextFree = m_freeEdges;
    m_freeEdges    = edge;
}

Face * MeshReducer::FindOrCreateFace (unsigned a, unsigned b, unsigned c) {
    if (a > b)
        std::swap(a, b);
    if (b > c)
        std::swap(b, c);
    if (a > b)
        std::swap(a, b);
    FaceKey key(c << 16 | a, b << 8);
    if (Face * face = m_faceTable.Find(key))
        return face;
    Face * face = TakeRecord(&m_freeFaces, m_faces.get(), &m_facesUsed, m_faceCapacity);
    static_cast<FaceKey &>(*face) = key;
    face->ring     = nullptr;
    face->nextFree = nullptr;
    m_faceTable.Add(face);
    return face;
}

void MeshReducer::KillFace (Face * face) {
    m_faceTable.Remove(face);
    face->nextFree = m_freeFaces;
    m_freeFaces    = face;
}

// A vertex may leave only when neither it nor a welded copy is locked: its
// copies leave with it.
bool MeshReducer::Pinned (Vertex * v) {
    for (unsigned m = 0; m < GroupCount(v); ++m) {
        if (GroupMember(v, m)->locked)
            return true;
    }
    return false;
}

MathVec2 MeshReducer::TexCoords (const Vertex * v) const {
    MathVec2 uv;
    memcpy(&uv, m_vertexData + (size_t)v->index * m_stride + m_texOffset, sizeof(uv));
    return uv;
}

float MeshReducer::TexArea (Vertex * const corners[3]) const {
    if (!m_hasTex)
        return 0;
    const MathVec2 t0 = TexCoords(corners[0]), t1 = TexCoords(corners[1]), t2 = TexCoords(corners[2]);
    return 0.5f * std::fabs((t1.x - t0.x) * (t2.y - t0.y) - (t2.x - t0.x) * (t1.y - t0.y));
}

float MeshReducer::TexCost (const float t[4], const Vertex * kept) const {
    if (!m_hasTex)
        return 0;
    const MathVec2 uv = TexCoords(kept);
    const float    u = uv.x, v = uv.y, tw = t[0];
    float          r = CostSqrt((tw * (u * u + v * v) - 2 * (u * t[1] + v * t[2]) + t[3]) / tw);
    return CostSqrt(tw * r * 1.4142135f / 6.2831855f) * tw;
}

void MeshReducer::EdgeCost (Edge * edge) {
    Vertex * a = edge->euPtr->vuPtr[0]->vPtr;
    Vertex * b = edge->euPtr->vuPtr[1]->vPtr;
    float    q[11], t[4];
    for (unsigned i = 0; i < 11; ++i)
        q[i] = a->quadric[i] + b->quadric[i];
    for (unsigned i = 0; i < 4; ++i)
        t[i] = a->texQuadric[i] + b->texQuadric[i];
    const float qw = q[10], tw = t[0];

    float costA = COST_INFINITE, costB = COST_INFINITE;
    if (qw > 0 && (!m_hasTex || tw > 0)) {
        float removeA = Pinned(a) ? COST_INFINITE : qw * CostSqrt(std::fabs(EvalQuadric(q, b->pos)) / qw);
        float removeB = Pinned(b) ? COST_INFINITE : qw * CostSqrt(std::fabs(EvalQuadric(q, a->pos)) / qw);
        costA = (TexCost(t, b) + removeA) / (tw + qw);
        costB = (TexCost(t, a) + removeB) / (tw + qw);
        if (std::isnan(costA))
            costA = COST_INFINITE;
        if (std::isnan(costB))
            costB = COST_INFINITE;
    }
    edge->penalized  = false;
    Vertex * removed = b;
    Vertex * kept    = a;
    float    cost    = costB;
    if (costB > costA) {
        removed = a;
        kept    = b;
        cost    = costA;
    }
    if (cost < COST_INFINITE && removed != kept) {
        bool valid = CollapseIsValid(removed, kept);
        for (unsigned m = 0; valid && m < GroupCount(removed); ++m) {
            Vertex * member = GroupMember(removed, m);
            if (member != removed && member != kept)
                valid = CollapseIsValid(member, kept);
        }
        if (!valid)
            cost *= FLIP_PENALTY;
        edge->penalized = !valid;
    }
    edge->cost           = cost;
    edge->collapseVertex = removed;
}

bool MeshReducer::CollapseIsValid (Vertex * removed, Vertex * kept) {
    const unsigned stamp = ++m_stamp;
    float sumOld = 0, texOld = 0, texNew = 0;
    VertexUse * first = removed->ring;
    if (!first)
        return true;
    VertexUse * vu = first;
    do {
        Face * face = vu->euPtr->faceUse->face;
        vu          = vu->ring.next;
        if (face->stamp == stamp)
            continue;
        face->stamp = stamp;
        const FaceUse * fu = face->ring;
        Vertex * c[3] = { Corner(fu, 0), Corner(fu, 1), Corner(fu, 2) };
        MathVec3 nOld = Cross(Sub(c[1]->pos, c[0]->pos), Sub(c[2]->pos, c[0]->pos));
        float    sumBefore = sumOld;
        sumOld += Length(nOld);
        texOld += TexArea(c);
        for (Vertex *& corner : c) {
            if (corner == removed)
                corner = kept;
        }
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            continue;
        MathVec3 nNew = Cross(Sub(c[1]->pos, c[0]->pos), Sub(c[2]->pos, c[0]->pos));
        if (Length(nNew) < MIN_CROSS && sumBefore >= MIN_CROSS)
            return false;
        if (Dot(nOld, nNew) < MIN_CROSS)
            return false;
        texNew += TexArea(c);
    } while (vu != first);
    return texNew >= MIN_TEX_AREA * texOld;
}

// The welded copies of an edge: every edge between a copy of its first vertex
// and a copy of its second, each removing the copy on the edge's own side.
void MeshReducer::SeamEdges (Edge * edge) {
    m_copies.clear();
    Vertex * v0 = EdgeVertex(edge, 0);
    Vertex * v1 = EdgeVertex(edge, 1);
    bool     firstSide = edge->collapseVertex == v0;
    if (!v0->shared && !v1->shared) {
        m_copies.push_back({ edge->GetValue(), edge->collapseVertex->index });
        return;
    }
    for (unsigned i = 0; i < GroupCount(v0); ++i) {
        Vertex * m0 = GroupMember(v0, i);
        for (unsigned j = 0; j < GroupCount(v1); ++j) {
            Vertex * m1 = GroupMember(v1, j);
            // A side from a vertex to itself is its own copy.
            if (m0 == m1 && v0 != v1)
                continue;
            if (Edge * copy = FindEdge(m0->index, m1->index))
                m_copies.push_back({ copy->GetValue(), (firstSide ? m0 : m1)->index });
        }
    }
}

void MeshReducer::RemoveFaceUse (FaceUse * fu) {
    for (EdgeUse * eu : fu->eu) {
        for (VertexUse * vu : eu->vuPtr)
            RingRemove(&vu->vPtr->ring, vu);
        Edge * edge = eu->edge;
        RingRemove(&edge->euPtr, eu);
        if (!edge->euPtr)
            KillEdge(edge);
    }
    Face * face = fu->face;
    RingRemove(&face->ring, fu);
    if (!face->ring)
        KillFace(face);
    fu->alive = false;
}

void MeshReducer::CollapseEdge (Edge * edge, Vertex * removed) {
    Vertex * v0 = removed;
    ASSERT(!v0->locked);
    Vertex * kept = EdgeVertex(edge, 0) == removed ? EdgeVertex(edge, 1) : EdgeVertex(edge, 0);
    ASSERT(EdgeVertex(edge, 0) == removed || EdgeVertex(edge, 1) == removed);
    MergeVertex(removed, kept);
}

void MeshReducer::MergeVertex (Vertex * removed, Vertex * kept) {
    // The triangles on the side between the two would fold to a line: they
    // go first, and the side dies with its last one. Besides a collapsed
    // edge, only welded copies that share a side (nearly coincident
    // vertices) or a side from a vertex to itself have any.
    if (Edge * between = FindEdge(removed->index, kept->index)) {
        while (between->euPtr)
            RemoveFaceUse(between->euPtr->faceUse);
    }
    if (removed == kept)
        return;
    while (VertexUse * vu = removed->ring) {
        RingRemove(&removed->ring, vu);
        RingAdd(&kept->ring, vu);
        vu->vPtr = kept;

        EdgeUse * eu    = vu->euPtr;
        Vertex *  other = (eu->vuPtr[0] == vu ? eu->vuPtr[1] : eu->vuPtr[0])->vPtr;
        Edge *    edge  = FindOrCreateEdge(kept->index, other->index);
        if (edge != eu->edge) {
            Edge * old = eu->edge;
            RingRemove(&old->euPtr, eu);
            RingAdd(&edge->euPtr, eu);
            eu->edge = edge;
            if (!old->euPtr)
                KillEdge(old);
        }
        FaceUse * fu   = eu->faceUse;
        Face *    face = FindOrCreateFace(Corner(fu, 0)->index, Corner(fu, 1)->index, Corner(fu, 2)->index);
        if (face != fu->face) {
            Face * old = fu->face;
            RingRemove(&old->ring, fu);
            RingAdd(&face->ring, fu);
            fu->face = face;
            if (!old->ring)
                KillFace(old);
        }
    }
    AddQuadric(kept->quadric, removed->quadric);
    for (unsigned i = 0; i < 4; ++i)
        kept->texQuadric[i] += removed->texQuadric[i];

    const unsigned stamp = ++m_stamp;
    m_scratch.clear();
    if (VertexUse * first = kept->ring) {
        VertexUse * vu = first;
        do {
            Edge * edge = vu->euPtr->edge;
            if (edge->stamp != stamp) {
                edge->stamp = stamp;
                m_scratch.push_back(edge);
            }
            vu = vu->ring.next;
        } while (vu != first);
    }
    for (Edge * edge : m_scratch) {
        EdgeCost(edge);
        edge->queueLink.Unlink();
        m_queue.Insert(edge);
    }
}

void MeshReducer::Reduce (float maxCost, unsigned maxCollapses) {
    for (Edge * edge = m_edgeTable.Head(); edge; edge = m_edgeTable.Next(edge)) {
        EdgeCost(edge);
        m_queue.Insert(edge);
    }
    while (Edge * edge = m_queue.Root()) {
        if (!(edge->cost < COST_INFINITE) || !(edge->cost < maxCost) || m_collapses >= maxCollapses)
            break;
        SeamEdges(edge);
        float highest = edge->cost;
        for (const SeamCopy & copy : m_copies) {
            Edge * copyEdge = m_edgeTable.Find(THashKeyVal<uint32_t>(copy.key));
            if (copyEdge && copyEdge->cost > highest)
                highest = copyEdge->cost;
        }
        if (highest > edge->cost) {
            edge->queueLink.Unlink();
            edge->cost = highest;
            m_queue.Insert(edge);
            ++m_requeues;
            continue;
        }
        m_penalized += edge->penalized;
        Vertex * removed = edge->collapseVertex;
        Vertex * kept    = EdgeVertex(edge, 0) == removed ? EdgeVertex(edge, 1) : EdgeVertex(edge, 0);
        for (const SeamCopy & copy : m_copies) {
            if (Edge * copyEdge = m_edgeTable.Find(THashKeyVal<uint32_t>(copy.key)))
                CollapseEdge(copyEdge, &m_verts[copy.collapseIndex]);
        }
        // Each copy of the removed vertex goes to the copy of the kept one
        // whose texture coordinates lie nearest.
        for (unsigned m = 0; m < GroupCount(removed); ++m) {
            Vertex * member = GroupMember(removed, m);
            Vertex * target = kept;
            if (m_hasTex && kept->shared) {
                const MathVec2 uv   = TexCoords(member);
                float         best = COST_INFINITE;
                for (unsigned k = 0; k <= GroupCount(kept); ++k) {
                    Vertex *      candidate = k ? GroupMember(kept, k - 1) : kept;
                    const MathVec2 cuv      = TexCoords(candidate);
                    float          du = uv.x - cuv.x, dv = uv.y - cuv.y;
                    float distance = du * du + dv * dv;
                    if (distance < best) {
                        best   = distance;
                        target = candidate;
                    }
                }
            }
            MergeVertex(member, target);
        }
        ++m_collapses;
    }
}

void MeshReducer::Output (TArray<uint16_t> * output) const {
    for (unsigned t = 0; t < m_triCount; ++t) {
        const FaceUse & fu = m_faceUses[t];
        if (!fu.alive)
            continue;
        for (unsigned k = 0; k < 3; ++k)
            output->Add((uint16_t)Corner(&fu, k)->index);
    }
}

namespace {

void Reduce (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount, const uint16_t indices[],
             unsigned lockCount, const uint16_t lockList[], const MeshAdjacency & adjacency, float maxCost,
             unsigned maxCollapses, float borderWeight, float seamWeight, TArray<uint16_t> * output) {
    MeshReducer reducer(fvf, vertexCount, vertices, indexCount, indices, adjacency, borderWeight, seamWeight);
    reducer.Lock(lockCount, lockList);
    reducer.Reduce(maxCost, maxCollapses);
    reducer.Output(output);
}

}  // namespace

}  // namespace meshreduce

void MeshReduceByError (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockCount, const uint16_t lockList[],
                        const MeshAdjacency & adjacency, float maxCost, float borderWeight, float seamWeight,
                        TArray<uint16_t> * output) {
    meshreduce::Reduce(fvf, vertexCount, vertices, indexCount, indices, lockCount, lockList, adjacency, maxCost,
                       ~0u, borderWeight, seamWeight, output);
}

void MeshReduceToCount (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockCount, const uint16_t lockList[],
                        const MeshAdjacency & adjacency, unsigned targetTriangles, float borderWeight,
                        float seamWeight, TArray<uint16_t> * output) {
    unsigned triangles    = indexCount / 3;
    unsigned maxCollapses = triangles > targetTriangles ? (triangles - targetTriangles) >> 1 : 0;
    meshreduce::Reduce(fvf, vertexCount, vertices, indexCount, indices, lockCount, lockList, adjacency,
                       meshreduce::COST_INFINITE, maxCollapses, borderWeight, seamWeight, output);
}
