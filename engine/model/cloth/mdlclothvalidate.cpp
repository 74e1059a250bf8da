// A cloth's mesh must hang from its locked vertices: an island of triangles
// that reaches none of them would fall away under the simulation.

#include "engine/model/cloth/mdlcloth.h"

#include <unordered_map>
#include <vector>

#include "base/rtl/log.h"

bool ModelClothValidate (unsigned vertexCount, unsigned indexCount, const uint16_t indices[], unsigned lockCount) {
    if (!indexCount || !indices || indexCount % 3 || !lockCount || lockCount > vertexCount)
        return false;
    for (unsigned i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount)
            return false;
    }
    std::vector<bool> used(vertexCount);
    for (unsigned i = 0; i < indexCount; ++i)
        used[indices[i]] = true;
    for (unsigned v = 0; v < lockCount; ++v) {
        if (!used[v])
            return false;
    }

    // Unique edges in order of first use, and each vertex's edges.
    struct Edge {
        uint16_t a, b;
        bool     marked;
    };
    std::vector<Edge>                   edges;
    std::unordered_map<uint32_t, unsigned> table;
    std::vector<std::vector<unsigned>>  vertexEdges(vertexCount);
    for (unsigned i = 0; i < indexCount; ++i) {
        uint16_t a = indices[i], b = indices[i - i % 3 + (i + 1) % 3];
        if (a > b)
            std::swap(a, b);
        if (!table.emplace((uint32_t)a << 16 | b, (unsigned)edges.size()).second)
            continue;
        vertexEdges[a].push_back((unsigned)edges.size());
        if (b != a)
            vertexEdges[b].push_back((unsigned)edges.size());
        edges.push_back({ a, b, false });
    }

    std::vector<uint16_t> stack;
    std::vector<bool>     visited(vertexCount);
    for (unsigned lock = 0; lock < lockCount; ++lock) {
        if (visited[lock])
            continue;
        visited[lock] = true;
        stack.push_back((uint16_t)lock);
        while (!stack.empty()) {
            uint16_t v = stack.back();
            stack.pop_back();
            for (unsigned e : vertexEdges[v]) {
                edges[e].marked = true;
                for (uint16_t next : { edges[e].a, edges[e].b }) {
                    if (!visited[next]) {
                        visited[next] = true;
                        stack.push_back(next);
                    }
                }
            }
        }
    }
    for (const Edge & edge : edges) {
        if (!edge.marked) {
            LogPrintf(LOG_ERROR, "Cloth edge (%u, %u) is not connected to a locked vertex.", edge.a, edge.b);
            return false;
        }
    }
    return true;
}
