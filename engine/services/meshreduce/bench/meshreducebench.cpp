// Speed of mesh reduction on textured heightfield meshes of about 2,000 and
// 20,000 triangles with a texture seam: triangles removed per second when
// reducing to half (the cloth level) and to a quarter, next to the
// adjacency build that precedes every reduction.

#include "engine/services/meshreduce/meshreduce.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/gr/grvert.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t FVF_TEX = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);

struct BenchVertex {
    float x, y, z, u, v;
};

struct BenchMesh {
    std::vector<BenchVertex> verts;
    std::vector<uint16_t>    indices;
};

// n x n quads, split in two texture charts at the middle column.
BenchMesh Heightfield (unsigned n) {
    BenchMesh                             mesh;
    std::mt19937                          rng(n);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    const unsigned                        seam = n / 2;
    std::vector<uint16_t>                 left((n + 1) * (n + 1)), right((n + 1) * (n + 1));
    for (unsigned y = 0; y <= n; ++y) {
        for (unsigned x = 0; x <= n; ++x) {
            float px = x * 10.0f + jitter(rng), py = y * 10.0f + jitter(rng);
            float pz = 8 * std::sin(px * 0.05f) * std::cos(py * 0.07f);
            left[y * (n + 1) + x] = right[y * (n + 1) + x] = (uint16_t)mesh.verts.size();
            mesh.verts.push_back({ px, py, pz, (float)x / n, (float)y / n });
            if (x == seam) {
                right[y * (n + 1) + x] = (uint16_t)mesh.verts.size();
                mesh.verts.push_back({ px, py, pz, 1 + (float)x / n, (float)y / n });
            }
        }
    }
    for (unsigned y = 0; y < n; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            const std::vector<uint16_t> & ids = x >= seam ? right : left;
            uint16_t a = ids[y * (n + 1) + x], b = ids[y * (n + 1) + x + 1];
            uint16_t c = ids[(y + 1) * (n + 1) + x + 1], d = ids[(y + 1) * (n + 1) + x];
            mesh.indices.insert(mesh.indices.end(), { a, b, c, a, c, d });
        }
    }
    return mesh;
}

double Seconds (Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Run (unsigned n, unsigned repeats) {
    BenchMesh      mesh      = Heightfield(n);
    const unsigned triangles = (unsigned)mesh.indices.size() / 3;
    MeshAdjacency  adjacency;

    Clock::time_point start = Clock::now();
    for (unsigned r = 0; r < repeats; ++r) {
        MeshReduceBuildAdjacency(sizeof(BenchVertex), (unsigned)mesh.verts.size(), mesh.verts.data(),
                                 (unsigned)mesh.indices.size(), mesh.indices.data(), 0.1f, &adjacency);
    }
    double adjacencyRate = (double)triangles * repeats / Seconds(start);

    for (unsigned divisor : { 2u, 4u }) {
        unsigned removed = 0;
        start            = Clock::now();
        for (unsigned r = 0; r < repeats; ++r) {
            TArray<uint16_t> out;
            MeshReduceToCount(FVF_TEX, (unsigned)mesh.verts.size(), mesh.verts.data(), (unsigned)mesh.indices.size(),
                              mesh.indices.data(), 0, nullptr, adjacency, triangles / divisor, 100, 100, &out);
            removed += triangles - out.Count() / 3;
        }
        double seconds = Seconds(start);
        printf("%6u triangles to 1/%u: %9.0f triangles removed/s (%5.1f ms a mesh); adjacency %9.0f triangles/s\n",
               triangles, divisor, removed / seconds, 1000 * seconds / repeats, adjacencyRate);
    }
}

}  // namespace

int main () {
    Run(32, 40);   // 2,048 triangles
    Run(100, 4);   // 20,000 triangles
    return 0;
}
