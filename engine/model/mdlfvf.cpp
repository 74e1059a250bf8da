// Vertex-format helpers of expanded model geosets.

#include "engine/model/mdlfvf.h"

#include <cmath>
#include <cstring>

#include "base/rtl/error.h"
#include "engine/gr/grvert.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr float TEX_COORD_TOLERANCE = 1.0f / 256;

// Components sit in ascending bit order: one starts after every lower bit's.
unsigned ComponentOffset (uint32_t fvf, uint32_t bit) {
    return GrFvfGetVertexSize(fvf & (bit - 1));
}

void CopyComponent (uint8_t * vertices, uint32_t fvf, uint32_t bit, unsigned stride, unsigned vertexCount,
                    const float * source, unsigned sourceSize) {
    if (!(fvf & bit) || !source)
        return;
    const unsigned destOffset = ComponentOffset(fvf, bit);
    if (destOffset + sourceSize > stride)
        ErrorAssert("destOffset + sourceSize <= destStride", __FILE__, __LINE__);
    const uint8_t * from = (const uint8_t *) source;
    for (unsigned i = 0; i < vertexCount; ++i)
        memcpy(vertices + (size_t) i * stride + destOffset, from + (size_t) i * sourceSize, sourceSize);
}

} // namespace

void ModelFvfFromParts (bool normals, bool tangents, bool bitangents, bool forceGroups, unsigned texSetCount,
                        unsigned groupCount, uint32_t * fileFvf, unsigned * vertexSize) {
    ASSERT(texSetCount <= GR_FVF_TEXCOORD_SETS);
    uint32_t fvf = FILE_FVF_POSITION | ((1u << texSetCount) - 1) * FILE_FVF_TEXSET0;
    if (normals)
        fvf |= FILE_FVF_NORMAL;
    if (tangents)
        fvf |= FILE_FVF_TANGENT;
    if (bitangents)
        fvf |= FILE_FVF_BITANGENT;
    if (forceGroups || groupCount > 1)
        fvf |= FILE_FVF_GROUP;
    *fileFvf    = fvf;
    *vertexSize = GrFvfGetVertexSize(MdlConvertFvf(fvf));
}

void ModelFvfCopyComponents (void * vertices, uint32_t fvf, unsigned stride, unsigned vertexCount,
                             const ModelFvfComponents & components) {
    auto * dest = (uint8_t *) vertices;
    CopyComponent(dest, fvf, GR_FVF_POSITION, stride, vertexCount, components.positions, 12);
    CopyComponent(dest, fvf, GR_FVF_NORMAL, stride, vertexCount, components.normals, 12);
    CopyComponent(dest, fvf, GR_FVF_TANGENT, stride, vertexCount, components.tangents, 12);
    CopyComponent(dest, fvf, GR_FVF_BITANGENT, stride, vertexCount, components.bitangents, 12);
    for (unsigned set = 0; set < GR_FVF_TEXCOORD_SETS; ++set)
        CopyComponent(dest, fvf, GR_FVF_TEXCOORD0 << set, stride, vertexCount, components.texSets[set], 8);
    if (!(fvf & GR_FVF_GROUP) || !components.groupVertexCounts)
        return;
    const unsigned offset = ComponentOffset(fvf, GR_FVF_GROUP);
    if (offset + 4 > stride)
        ErrorAssert("destOffset + sourceSize <= destStride", __FILE__, __LINE__);
    unsigned index = 0;
    for (uint32_t group = 0; group < components.groupCount; ++group) {
        for (unsigned n = 0; n < components.groupVertexCounts[group] && index < vertexCount; ++n, ++index)
            memcpy(dest + (size_t) index * stride + offset, &group, 4);
    }
}

bool ModelVertexTexCoordsMatch (uint32_t fvf, unsigned vertexSize, const void * a, const void * b) {
    const unsigned first = GrFvfGetVertexSize(fvf & ~(uint32_t) GR_FVF_TEXCOORD_MASK);
    for (unsigned at = first; at + 4 <= vertexSize; at += 4) {
        float u, v;
        memcpy(&u, (const uint8_t *) a + at, 4);
        memcpy(&v, (const uint8_t *) b + at, 4);
        if (!(std::fabs(u - v) <= TEX_COORD_TOLERANCE))
            return false;
    }
    return true;
}
