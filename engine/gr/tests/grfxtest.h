#pragma once
// What the effect tests share: a device with identity transforms, handles
// closed at the end, the back end's calls for counts and vertices, and a
// digest of the output for golden comparisons.

#include "engine/gr/grfxlocal.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/tests/grtest.h"

#include <vector>

struct FxOutput {
    std::vector<GrFxVertex> vertices;
    std::vector<uint16_t>   indices;
    bool                    transformed = false;
};

class GrFxTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        GrFxRandSeed(1);
        GrMatrixIdentity(&m_identity);
    }
    void TearDown () override {
        for (void * handle : m_handles)
            HandleClose(handle);
        GrTest::TearDown();
    }
    template <class H>
    H Keep (H handle) {
        m_handles.push_back(handle);
        return handle;
    }
    // Asks as the back end does: the format and counts of slots 10 to 12, then slot 13.
    FxOutput Output (const void * handle, unsigned drawFlags = 0, const GrMatrix * groups = nullptr) {
        GrGeometry *         geometry = GrFxFromHandle(handle);
        const DdiCallbacks * table    = DdiRecCallbacks();
        unsigned             id       = geometry->GetId();
        FxOutput             out;
        EXPECT_EQ(GR_FX_VERTEX_FVF, table->DdiGeometryGetFvf(id));
        out.vertices.resize(table->DdiGeometryGetVertexCount(id));
        out.indices.resize(table->DdiGeometryGetIndexCount(id));
        table->DdiGeometryOutputVertices((unsigned) out.vertices.size(), out.vertices.data(), GR_FX_VERTEX_FVF,
                                         (unsigned) out.indices.size(), out.indices.data(), id,
                                         GrTransformGetViewProjection()->GetId(),
                                         (const float *) (groups ? groups : &m_identity), &out.transformed,
                                         drawFlags);
        return out;
    }

    GrMatrix            m_identity;
    std::vector<void *> m_handles;
};

// FNV-1a over the bytes.
inline uint32_t FxDigest (const void * data, size_t bytes, uint32_t hash = 2166136261u) {
    for (size_t i = 0; i < bytes; ++i)
        hash = (hash ^ ((const uint8_t *) data)[i]) * 16777619u;
    return hash;
}

inline uint32_t FxDigest (const FxOutput & out) {
    uint32_t hash = FxDigest(out.vertices.data(), out.vertices.size() * sizeof(GrFxVertex));
    return FxDigest(out.indices.data(), out.indices.size() * sizeof(uint16_t), hash);
}
