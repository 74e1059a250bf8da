#pragma once
// Vertex-format helpers of expanded model geosets: the format a geoset's
// components give, interleaving separate component arrays into one buffer,
// and comparing the texture coordinates of two vertices.

#include <cstdint>

// The file-encoded format (position, normal, texture sets, tangent,
// bitangent, group when forced or above one group) and its vertex size.
void ModelFvfFromParts (bool normals, bool tangents, bool bitangents, bool forceGroups, unsigned texSetCount,
                        unsigned groupCount, uint32_t * fileFvf, unsigned * vertexSize);

// The component arrays of ModelFvfCopyComponents: null for one not written.
// Vectors are three floats a vertex, texture sets two.
struct ModelFvfComponents {
    const float *    positions  = nullptr;
    const float *    normals    = nullptr;
    const float *    tangents   = nullptr;
    const float *    bitangents = nullptr;
    const float *    texSets[8] = {};
    unsigned         groupCount = 0;
    const unsigned * groupVertexCounts = nullptr;  // consecutive vertices per group
};
// Writes each component of the graphics format fvf that has an array into
// its place in every vertex of stride bytes.
void ModelFvfCopyComponents (void * vertices, uint32_t fvf, unsigned stride, unsigned vertexCount,
                             const ModelFvfComponents & components);

// True when every texture coordinate of the two vertices (graphics format)
// differs by at most 1/256.
bool ModelVertexTexCoordsMatch (uint32_t fvf, unsigned vertexSize, const void * a, const void * b);
