// The lower levels of detail of downloaded geosets, by mesh reduction.

#include "engine/model/mdldecomp.h"

#include "engine/gr/grvert.h"
#include "engine/services/meshreduce/meshreduce.h"

#include <vector>

namespace {

constexpr uint32_t GEOSET_NO_LEVEL_2  = 0x2;
constexpr uint32_t GEOSET_NO_LEVEL_4  = 0x4;
constexpr float    WELD_TOLERANCE     = 0.1f;
constexpr float    BORDER_WEIGHT      = 100.0f;
constexpr float    SEAM_WEIGHT        = 100.0f;
constexpr double   KEEP_BELOW         = 0.9;
constexpr unsigned MAX_REDUCED_INDICES = 65534;

void Assign (TArray<uint16_t> * out, const uint16_t * indices, unsigned count) {
    out->SetCount(0);
    for (unsigned i = 0; i < count; ++i)
        out->Add(indices[i]);
}

} // namespace

bool ModelReduceLevels (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], uint32_t geosetFlags, float cost2, float cost4, unsigned seamCount,
                        const uint16_t seams[], TArray<uint16_t> * level2, TArray<uint16_t> * level4) {
    // The reducer asserts on what it is given: a download is checked first.
    if (indexCount % 3 || !GrFvfGetVertexSize(fvf))
        return false;
    for (unsigned i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return false;
    for (unsigned s = 0; s < seamCount; ++s)
        if (seams[s] >= vertexCount)
            return false;
    const float costs[2] = { geosetFlags & GEOSET_NO_LEVEL_2 ? 0 : cost2, geosetFlags & GEOSET_NO_LEVEL_4 ? 0 : cost4 };
    Assign(level2, indices, indexCount);
    if (!costs[0] && !costs[1]) {
        Assign(level4, indices, indexCount);
        return true;
    }
    // Triangles with a corner twice cover nothing: the reduction leaves
    // them out.
    std::vector<uint16_t> usable;
    for (unsigned t = 0; t < indexCount; t += 3) {
        const uint16_t * corner = indices + t;
        if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
            usable.insert(usable.end(), corner, corner + 3);
    }
    if (usable.empty()) {
        Assign(level4, indices, indexCount);
        return true;
    }
    MeshAdjacency adjacency;
    MeshReduceBuildAdjacency(GrFvfGetVertexSize(fvf), vertexCount, vertices, (unsigned) usable.size(), usable.data(),
                             WELD_TOLERANCE, &adjacency);
    TArray<uint16_t> * levels[2] = { level2, level4 };
    for (unsigned l = 0; l < 2; ++l) {
        if (l)
            Assign(level4, level2->Ptr(), level2->Count());
        if (!costs[l])
            continue;
        TArray<uint16_t> reduced;
        MeshReduceByError(fvf, vertexCount, vertices, (unsigned) usable.size(), usable.data(), seamCount, seams,
                          adjacency, costs[l], BORDER_WEIGHT, SEAM_WEIGHT, &reduced);
        if (reduced.Count() > MAX_REDUCED_INDICES)
            return false;
        if (reduced.Count() < KEEP_BELOW * indexCount)
            Assign(levels[l], reduced.Ptr(), reduced.Count());
    }
    return true;
}
