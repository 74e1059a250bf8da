// Expansion of compressed cloths.

#include "engine/model/cloth/mdlcloth.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "base/rtl/log.h"
#include "engine/gr/grddi.h"
#include "engine/services/meshreduce/meshreduce.h"

namespace {

constexpr float    CLOTH_WELD_TOLERANCE = 0.1f;
constexpr float    CLOTH_REDUCE_WEIGHT  = 100.0f;
constexpr float    CLOTH_MIN_EDGE       = 1e-3f;
constexpr unsigned CLOTH_MAX_TEX_SETS   = 8;
constexpr unsigned CLOTH_MAX_COUNT16    = 0xFFFF;
// The reduction takes about 200 bytes of records per index: a downloaded count
// is held to what a cloth of 65535 vertices can sensibly use.
constexpr unsigned CLOTH_MAX_INDICES    = 1u << 20;

uint16_t GetU16 (const uint8_t * p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t GetU32 (const uint8_t * p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void PutBytes (TArray<uint8_t> * out, const void * data, size_t bytes) {
    const uint8_t * p = (const uint8_t *)data;
    for (size_t i = 0; i < bytes; ++i)
        out->Add(p[i]);
}
void PutU8 (TArray<uint8_t> * out, unsigned value) { out->Add((uint8_t)value); }
void PutU16 (TArray<uint8_t> * out, unsigned value) {
    out->Add((uint8_t)value);
    out->Add((uint8_t)(value >> 8));
}
void PutU32 (TArray<uint8_t> * out, uint32_t value) {
    for (unsigned shift = 0; shift < 32; shift += 8)
        out->Add((uint8_t)(value >> shift));
}
void PutF32 (TArray<uint8_t> * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}
void PutU16s (TArray<uint8_t> * out, const TArray<uint16_t> & values) {
    for (uint16_t value : values)
        PutU16(out, value);
}
void PutF32s (TArray<uint8_t> * out, const TArray<float> & values) {
    for (float value : values)
        PutF32(out, value);
}

struct Vec3 {
    float x, y, z;
};

Vec3 Position (const uint8_t * vertices, unsigned vertexSize, unsigned index) {
    Vec3 p;
    memcpy(&p, vertices + (size_t)index * vertexSize, sizeof(p));
    return p;
}
Vec3  Sub (const Vec3 & a, const Vec3 & b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
float Length (const Vec3 & a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Area (const Vec3 & p, const Vec3 & b, const Vec3 & c) {
    Vec3 u = Sub(b, p), v = Sub(c, p);
    return 0.5f * Length({ u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x });
}

// One compressed cloth, located inside its block.
struct PackedCloth {
    const uint8_t * header;
    uint32_t        firstWords, secondWords;
    uint8_t         flags, bend, texSets;
    unsigned        vertexCount, indexCount, lockCount, colliderCount, softCount;
    unsigned        vertexSize, vertexWordCount;
    const uint8_t * words;  // first, second and vertex words
    const uint8_t * vertices;
    const uint8_t * indexBytes;
    const uint8_t * colliders;
    const uint8_t * softWeights;
    uint64_t        bytes;  // header and arrays
};

bool ClothFail (unsigned cloth, const char reason[]) {
    LogPrintf(LOG_ERROR, "Cloth %u: %s.", cloth, reason);
    return false;
}

bool ParseCloth (const uint8_t * c, uint64_t left, unsigned index, PackedCloth * out) {
    if (left < MODEL_CLOTH_PACKED_HDR_BYTES)
        return ClothFail(index, "header past the end of the block");
    PackedCloth & p = *out;
    p.header        = c;
    p.firstWords    = GetU32(c);
    p.secondWords   = GetU32(c + 4);
    p.flags         = c[12];
    p.bend          = c[18];
    p.texSets       = c[19];
    p.vertexCount   = GetU16(c + 20);
    p.indexCount    = GetU32(c + 22);
    p.lockCount     = GetU16(c + 26);
    p.colliderCount = c[28];
    p.softCount     = GetU16(c + 29);
    if (p.texSets > CLOTH_MAX_TEX_SETS)
        return ClothFail(index, "too many texture sets");
    if (!p.vertexCount || p.lockCount > p.vertexCount)
        return ClothFail(index, "lock count above the vertex count");
    if (!p.indexCount || p.indexCount % 3)
        return ClothFail(index, "index count not a positive multiple of 3");
    if (p.indexCount > CLOTH_MAX_INDICES)
        return ClothFail(index, "more indices than a cloth may hold");
    if (!p.lockCount)
        return ClothFail(index, "no locked vertex");
    p.vertexSize      = 12 + 8 * p.texSets;
    p.vertexWordCount = (p.flags & MODEL_CLOTH_FLAG_ALL_WORDS) ? p.vertexCount : p.lockCount;
    uint64_t at       = MODEL_CLOTH_PACKED_HDR_BYTES;
    p.words           = c + at;
    at += 4ull * p.firstWords + 4ull * p.secondWords + 4ull * p.vertexWordCount;
    if (at > left)
        return ClothFail(index, "words past the end of the block");
    p.vertices = c + at;
    at += (uint64_t)p.vertexCount * p.vertexSize;
    if (at > left)
        return ClothFail(index, "vertices past the end of the block");
    p.indexBytes = c + at;
    at += 2ull * p.indexCount;
    if (at > left)
        return ClothFail(index, "indices past the end of the block");
    p.colliders = c + at;
    at += (uint64_t)MODEL_CLOTH_COLLIDER_BYTES * p.colliderCount;
    p.softWeights = c + at;
    at += (uint64_t)MODEL_CLOTH_SOFT_WEIGHT_BYTES * p.softCount;
    if (at > left)
        return ClothFail(index, "colliders or soft weights past the end of the block");
    p.bytes = at;
    return true;
}

bool ExpandCloth (const PackedCloth & p, unsigned index, TArray<uint8_t> * output) {
    const unsigned vc = p.vertexCount, lc = p.lockCount, ic = p.indexCount, vs = p.vertexSize;
    TArray<uint16_t> indices;
    indices.SetCount(ic);
    for (unsigned i = 0; i < ic; ++i) {
        indices[i] = GetU16(p.indexBytes + 2 * i);
        if (indices[i] >= vc)
            return ClothFail(index, "index past the vertices");
    }
    TArray<uint8_t> vertices;
    vertices.SetCount(vc * vs);
    memcpy(vertices.Ptr(), p.vertices, (size_t)vc * vs);
    for (unsigned v = 0; v < vc; ++v) {
        Vec3 pos = Position(vertices.Ptr(), vs, v);
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
            return ClothFail(index, "a vertex position that is not finite");
    }

    uint8_t flags = p.flags;
    if (lc == vc)
        flags |= MODEL_CLOTH_FLAG_NO_REDUCED;

    MeshAdjacency adjacency;
    MeshReduceBuildAdjacency(vs, vc, vertices.Ptr(), ic, indices.Ptr(), CLOTH_WELD_TOLERANCE, &adjacency);

    unsigned         reducedCount = 0;
    TArray<uint16_t> reducedIndices, vertexMap, transitionVertices;
    TArray<float>    transitionWeights;
    if (!(flags & MODEL_CLOTH_FLAG_NO_REDUCED)) {
        TArray<uint8_t>  newVertices;
        TArray<uint16_t> newIndices;
        if (!ModelClothReduce(vc, vs, vertices.Ptr(), ic, indices.Ptr(), lc, adjacency, &reducedCount, &newVertices,
                              &newIndices, &reducedIndices, &vertexMap, &transitionWeights, &transitionVertices))
            return ClothFail(index, "vertices that no triangle uses or no triangle to place them on");
        memcpy(vertices.Ptr(), newVertices.Ptr(), vertices.Count());
        memcpy(indices.Ptr(), newIndices.Ptr(), indices.Bytes());
        MeshReduceBuildAdjacency(vs, vc, vertices.Ptr(), ic, indices.Ptr(), CLOTH_WELD_TOLERANCE, &adjacency);
    }
    auto newIndex = [&](unsigned v) { return vertexMap.Count() ? vertexMap[v] : v; };

    TArray<float> softWeights;
    if (p.softCount) {
        softWeights.SetCount(vc - lc);
        softWeights.ZeroRange(0, vc - lc);
        for (unsigned i = 0; i < p.softCount; ++i) {
            const uint8_t * w = p.softWeights + MODEL_CLOTH_SOFT_WEIGHT_BYTES * i;
            unsigned        v = GetU16(w);
            if (v < lc || v >= vc)
                return ClothFail(index, "soft weight of a locked or missing vertex");
            softWeights[newIndex(v) - lc] = w[2] / 255.0f;
        }
    }

    TArray<uint16_t> edges, reducedEdges;
    TArray<float>    lengths, reducedLengths;
    if (!ModelClothEdgesBuild(vc, vs, vertices.Ptr(), ic, indices.Ptr(), lc, adjacency, p.bend != 0, &edges, &lengths))
        return ClothFail(index, "an edge shorter than 0.001 or not finite");
    if (!(flags & MODEL_CLOTH_FLAG_NO_REDUCED) && reducedIndices.Count()) {
        MeshAdjacency reducedAdjacency;
        MeshReduceBuildAdjacency(vs, reducedCount, vertices.Ptr(), reducedIndices.Count(), reducedIndices.Ptr(),
                                 CLOTH_WELD_TOLERANCE, &reducedAdjacency);
        if (!ModelClothEdgesBuild(reducedCount, vs, vertices.Ptr(), reducedIndices.Count(), reducedIndices.Ptr(), lc,
                                  reducedAdjacency, p.bend != 0, &reducedEdges, &reducedLengths))
            return ClothFail(index, "a reduced edge shorter than 0.001 or not finite");
    }
    if (!(flags & MODEL_CLOTH_FLAG_NO_REDUCED)) {
        if (!ModelClothValidate(reducedCount, reducedIndices.Count(), reducedIndices.Ptr(), lc)) {
            flags |= MODEL_CLOTH_FLAG_NO_REDUCED;
            reducedCount = 0;
            reducedIndices.SetCount(0);
            reducedEdges.SetCount(0);
            reducedLengths.SetCount(0);
            transitionWeights.SetCount(0);
            transitionVertices.SetCount(0);
        }
    }
    if (edges.Count() / 2 > CLOTH_MAX_COUNT16 || reducedEdges.Count() / 2 > CLOTH_MAX_COUNT16)
        return ClothFail(index, "more edges than the format counts");
    const unsigned transitions = (flags & MODEL_CLOTH_FLAG_NO_REDUCED) ? 0 : vc - reducedCount;
    if (transitionWeights.Count() != 3 * transitions || transitionVertices.Count() != 3 * transitions)
        return ClothFail(index, "transitions that do not match the reduced mesh");

    const uint8_t * h = p.header;
    PutBytes(output, h, 12);  // word counts and the cloth value
    PutU8(output, flags);
    PutBytes(output, h + 13, 7);  // mass, rigidness, bend flag, texture sets
    PutU16(output, vc);
    PutU32(output, ic);
    PutU32(output, lc);
    PutU32(output, p.colliderCount);
    PutU16(output, softWeights.Count());
    PutU16(output, edges.Count() / 2);
    PutU16(output, reducedEdges.Count() / 2);
    PutU16(output, reducedCount);
    PutU32(output, reducedIndices.Count());

    const uint8_t * vertexWords = p.words + 4ull * p.firstWords + 4ull * p.secondWords;
    PutBytes(output, p.words, 4ull * p.firstWords + 4ull * p.secondWords);
    std::vector<uint32_t> words(p.vertexWordCount);
    for (unsigned i = 0; i < p.vertexWordCount; ++i)
        words[newIndex(i)] = GetU32(vertexWords + 4 * i);
    for (uint32_t word : words)
        PutU32(output, word);
    PutBytes(output, vertices.Ptr(), vertices.Count());
    PutU16s(output, indices);
    PutBytes(output, p.colliders, (size_t)MODEL_CLOTH_COLLIDER_BYTES * p.colliderCount);
    PutF32s(output, softWeights);
    PutU16s(output, edges);
    PutF32s(output, lengths);
    PutU16s(output, reducedEdges);
    PutF32s(output, reducedLengths);
    PutU16s(output, reducedIndices);
    PutF32s(output, transitionWeights);
    PutU16s(output, transitionVertices);
    return true;
}

}  // namespace

bool ModelClothsExpand (unsigned blockBytes, unsigned clothCount, const void * data, TArray<uint8_t> * output) {
    const uint8_t * at   = (const uint8_t *)data;
    uint64_t        left = blockBytes;
    for (unsigned i = 0; i < clothCount; ++i) {
        PackedCloth cloth;
        if (!ParseCloth(at, left, i, &cloth) || !ExpandCloth(cloth, i, output))
            return false;
        at += cloth.bytes;
        left -= cloth.bytes;
    }
    return true;
}

bool ModelClothEdgesBuild (unsigned vertexCount, unsigned vertexSize, const void * vertices, unsigned indexCount,
                           const uint16_t indices[], unsigned lockCount, const MeshAdjacency & adjacency, bool bend,
                           TArray<uint16_t> * edges, TArray<float> * restLengths) {
    std::vector<uint32_t>        order;
    std::unordered_set<uint32_t> seen;
    auto add = [&](unsigned a, unsigned b) {
        uint32_t key = a < b ? a << 16 | b : b << 16 | a;
        if (seen.insert(key).second)
            order.push_back(key);
    };
    for (unsigned i = 0; i < indexCount; ++i)
        add(indices[i], indices[i - i % 3 + (i + 1) % 3]);
    if (bend) {
        for (unsigned i = 0; i < indexCount; ++i) {
            int32_t across = adjacency.indexAdj[i];
            if (across < 0)
                continue;
            unsigned a = indices[i], b = indices[i - i % 3 + (i + 1) % 3];
            unsigned mine = indices[i - i % 3 + (i + 2) % 3];
            for (unsigned k = 0; k < 3; ++k) {
                unsigned theirs = indices[3 * across + k];
                if (theirs != a && theirs != b) {
                    if (theirs != mine)
                        add(mine, theirs);
                    break;
                }
            }
        }
    }
    const uint8_t * data = (const uint8_t *)vertices;
    for (uint32_t key : order) {
        unsigned a = key >> 16, b = key & 0xFFFF;
        if (a < lockCount && b < lockCount)
            continue;
        ASSERT(a < vertexCount && b < vertexCount);
        float dist = Length(Sub(Position(data, vertexSize, a), Position(data, vertexSize, b)));
        if (!(dist > CLOTH_MIN_EDGE && dist < std::numeric_limits<float>::infinity()))
            return false;
        edges->Add((uint16_t)a);
        edges->Add((uint16_t)b);
        restLengths->Add(dist);
    }
    return true;
}

bool ModelClothRenumber (TArray<uint8_t> * vertices, TArray<uint16_t> * fullIndices, TArray<uint16_t> * reducedIndices,
                         TArray<uint16_t> * vertexMap, unsigned vertexSize, unsigned lockCount) {
    const unsigned vertexCount = vertices->Count() / vertexSize;
    constexpr unsigned NONE    = ~0u;
    std::vector<unsigned> map(vertexCount, NONE);
    unsigned next = 0;
    for (; next < lockCount && next < vertexCount; ++next)
        map[next] = next;
    for (TArray<uint16_t> * list : { reducedIndices, fullIndices }) {
        for (uint16_t v : *list) {
            if (v < vertexCount && map[v] == NONE)
                map[v] = next++;
        }
    }
    if (next != vertexCount)
        return false;
    TArray<uint8_t> reordered;
    reordered.SetCount(vertices->Count());
    vertexMap->SetCount(vertexCount);
    for (unsigned v = 0; v < vertexCount; ++v) {
        (*vertexMap)[v] = (uint16_t)map[v];
        memcpy(reordered.Ptr() + (size_t)map[v] * vertexSize, vertices->Ptr() + (size_t)v * vertexSize, vertexSize);
    }
    memcpy(vertices->Ptr(), reordered.Ptr(), reordered.Count());
    for (TArray<uint16_t> * list : { fullIndices, reducedIndices }) {
        for (uint16_t & v : *list)
            v = (uint16_t)map[v];
    }
    return true;
}

bool ModelClothTransitions (const TArray<uint8_t> & vertices, const TArray<uint16_t> & reducedIndices,
                            unsigned vertexSize, unsigned fullMaxIndex, unsigned reducedMaxIndex,
                            TArray<float> * weights, TArray<uint16_t> * transitionVertices) {
    if (fullMaxIndex < reducedMaxIndex)
        return false;
    const uint8_t * data = vertices.Ptr();
    for (unsigned p = reducedMaxIndex + 1; p <= fullMaxIndex; ++p) {
        const Vec3 pos  = Position(data, vertexSize, p);
        float      best = std::numeric_limits<float>::infinity();
        float      bestWeights[3];
        unsigned   bestTri = ~0u;
        for (unsigned t = 0; t + 2 < reducedIndices.Count(); t += 3) {
            Vec3  a = Position(data, vertexSize, reducedIndices[t]);
            Vec3  b = Position(data, vertexSize, reducedIndices[t + 1]);
            Vec3  c = Position(data, vertexSize, reducedIndices[t + 2]);
            float areaA = Area(pos, b, c), areaB = Area(pos, c, a), areaC = Area(pos, a, b);
            float sum   = areaA + areaB + areaC;
            float wa = areaA / sum, wb = areaB / sum, wc = areaC / sum;
            Vec3  candidate = { wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y,
                                wa * a.z + wb * b.z + wc * c.z };
            Vec3  d         = Sub(candidate, pos);
            float distance  = d.x * d.x + d.y * d.y + d.z * d.z;
            if (distance < best) {
                best           = distance;
                bestTri        = t;
                bestWeights[0] = wa;
                bestWeights[1] = wb;
                bestWeights[2] = wc;
            }
        }
        if (bestTri == ~0u)
            return false;
        for (unsigned k = 0; k < 3; ++k) {
            weights->Add(bestWeights[k]);
            transitionVertices->Add(reducedIndices[bestTri + k]);
        }
    }
    return true;
}

bool ModelClothReduce (unsigned vertexCount, unsigned vertexSize, const void * vertices, unsigned indexCount,
                       const uint16_t indices[], unsigned lockCount, const MeshAdjacency & adjacency,
                       unsigned * reducedVertexCount, TArray<uint8_t> * outVertices, TArray<uint16_t> * fullIndices,
                       TArray<uint16_t> * reducedIndices, TArray<uint16_t> * vertexMap, TArray<float> * weights,
                       TArray<uint16_t> * transitionVertices) {
    ASSERT(vertexSize >= 12 && (vertexSize - 12) % 8 == 0 && (vertexSize - 12) / 8 <= CLOTH_MAX_TEX_SETS);
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS((vertexSize - 12) / 8);
    std::vector<uint16_t> locks(lockCount);
    for (unsigned i = 0; i < lockCount; ++i)
        locks[i] = (uint16_t)i;
    MeshReduceToCount(fvf, vertexCount, vertices, indexCount, indices, lockCount, locks.data(), adjacency,
                      indexCount / 6, CLOTH_REDUCE_WEIGHT, CLOTH_REDUCE_WEIGHT, reducedIndices);

    outVertices->SetCount(vertexCount * vertexSize);
    memcpy(outVertices->Ptr(), vertices, outVertices->Count());
    fullIndices->SetCount(indexCount);
    memcpy(fullIndices->Ptr(), indices, fullIndices->Bytes());
    if (!ModelClothRenumber(outVertices, fullIndices, reducedIndices, vertexMap, vertexSize, lockCount))
        return false;

    unsigned reducedMax = 0;
    for (uint16_t v : *reducedIndices)
        reducedMax = v > reducedMax ? v : reducedMax;
    *reducedVertexCount = reducedMax + 1;
    return ModelClothTransitions(*outVertices, *reducedIndices, vertexSize, vertexCount - 1, reducedMax, weights,
                                 transitionVertices);
}
