// Welding and side adjacency.

#include "engine/services/meshreduce/meshreduce.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/rtl/error.h"
#include "base/rtl/math.h"

namespace {

MathVec3 ReadPosition (const void * vertices, unsigned vertexSize, unsigned index) {
    MathVec3 pos;
    memcpy(&pos, (const uint8_t *)vertices + (size_t)index * vertexSize, sizeof(pos));
    return pos;
}

// Vertices whose positions lie within the tolerance of a group's founder join
// that group. Groups are filed under a coarse key of x + y + z, so a vertex
// probes its own key and the two beside it.
void MeshReduceWeldVertices (unsigned vertexSize, unsigned vertexCount, const void * vertices, float tolerance,
                             std::vector<unsigned> * indexMap, std::vector<std::vector<uint16_t>> * groups) {
    ASSERT(indexMap->size() == vertexCount);
    std::unordered_map<int64_t, std::vector<unsigned>> table;
    std::vector<MathVec3> founders;
    const float tolerance2 = tolerance * tolerance;
    for (unsigned v = 0; v < vertexCount; ++v) {
        MathVec3 p   = ReadPosition(vertices, vertexSize, v);
        float    sum = (p.x + p.y + p.z) / (10 * tolerance);
        // Out-of-range positions all land in one key; they still weld by distance.
        int64_t key   = sum > -1e15f && sum < 1e15f ? (int64_t)sum : 0;
        int     found = -1;
        for (int64_t probe = key - 1; probe <= key + 1 && found < 0; ++probe) {
            auto it = table.find(probe);
            if (it == table.end())
                continue;
            for (unsigned group : it->second) {
                const MathVec3 & f  = founders[group];
                float            dx = p.x - f.x, dy = p.y - f.y, dz = p.z - f.z;
                if (dx * dx + dy * dy + dz * dz <= tolerance2) {
                    found = (int)group;
                    break;
                }
            }
        }
        if (found < 0) {
            found = (int)groups->size();
            groups->emplace_back();
            founders.push_back(p);
            table[key].push_back((unsigned)found);
        }
        (*groups)[(unsigned)found].push_back((uint16_t)v);
        (*indexMap)[v] = (unsigned)found;
    }
}

}  // namespace

unsigned MeshReduceBuildAdjacency (unsigned vertexSize, unsigned vertexCount, const void * vertices,
                                   unsigned indexCount, const uint16_t indices[], float weldTolerance,
                                   MeshAdjacency * result) {
    ASSERT(vertexSize >= sizeof(MathVec3));
    ASSERT(indexCount % 3 == 0);
    ASSERT(vertexCount && vertices);
    ASSERT(indexCount && indices);
    ASSERT(result);
    ASSERT(vertexCount <= 0x10000);
    for (unsigned i = 0; i < indexCount; ++i)
        ASSERT(indices[i] < vertexCount);

    std::vector<unsigned>              indexMap(vertexCount);
    std::vector<std::vector<uint16_t>> groups;
    MeshReduceWeldVertices(vertexSize, vertexCount, vertices, weldTolerance, &indexMap, &groups);

    // Directed sides, keyed (start << 16) | end, with the triangle that holds them.
    std::unordered_map<uint32_t, int32_t> byPosition, byIndex;
    byPosition.reserve(indexCount);
    byIndex.reserve(indexCount);
    unsigned clash = 0;
    for (unsigned i = 0; i < indexCount; ++i) {
        unsigned a = indices[i], b = indices[i - i % 3 + (i + 1) % 3];
        int32_t  t = (int32_t)(i / 3);
        if (!byPosition.emplace(indexMap[a] << 16 | indexMap[b], t).second)
            clash = 1;
        byIndex.emplace(a << 16 | b, t);
    }

    result->indexAdj.SetCount(indexCount);
    result->positionAdj.SetCount(indexCount);
    for (unsigned i = 0; i < indexCount; ++i) {
        unsigned a = indices[i], b = indices[i - i % 3 + (i + 1) % 3];
        auto     p = byPosition.find(indexMap[b] << 16 | indexMap[a]);
        auto     x = byIndex.find(b << 16 | a);
        result->positionAdj[i] = p == byPosition.end() ? -1 : p->second;
        result->indexAdj[i]    = x == byIndex.end() ? -1 : x->second;
    }

    result->sharedGroups.SetCount(0);
    for (const std::vector<uint16_t> & members : groups) {
        if (members.size() < 2)
            continue;
        result->sharedGroups.Add((uint16_t)members.size());
        for (size_t m = members.size(); m-- > 0;)
            result->sharedGroups.Add(members[m]);
    }
    return clash;
}
