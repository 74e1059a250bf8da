#pragma once
// The dynaset object, for the geometry files and their tests.

#include "engine/gr/grgeo.h"

class CGrDynaset final : public GrGeometry {
public:
    CGrDynaset (uint32_t vertexFvf, unsigned matrixIndex);

    uint32_t GetFvf () const override { return m_vertexFvf; }
    void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                             uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                             bool * transformed, unsigned drawFlags) override;
    unsigned GetIndexCount () const override { return m_index.Count(); }
    unsigned GetVertexCount () const override { return m_vertexCount; }

    void *     LockVertices (unsigned vertexCount);
    void       UnlockVertices (const MathVec3 & min, const MathVec3 & max);
    uint16_t * LockIndices (unsigned indexCount);
    void       UnlockIndices ();
    void       SetIndices (unsigned indexCount, const uint16_t * indices);

    uint32_t         m_indicesLocked = 0;
    uint32_t         m_verticesLocked = 0;
    TArray<uint16_t> m_index { 128 };
    TArray<uint8_t>  m_vertices { 256 };
    unsigned         m_vertexCount = 0;
    uint32_t         m_vertexFvf;
    unsigned         m_vertexSize;
};
