#include "engine/gr/tests/grtest.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/grgeolocal.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Position and a group field per vertex: runs of counts[g] vertices of group
// g, at x = the vertex number.
struct GroupedVertex {
    float    position[3];
    uint32_t group;
};

std::vector<GroupedVertex> GroupRuns (std::initializer_list<unsigned> counts) {
    std::vector<GroupedVertex> vertices;
    uint32_t                   group = 0;
    for (unsigned count : counts) {
        for (unsigned i = 0; i < count; ++i)
            vertices.push_back({ { (float) vertices.size(), (float) group, 0 }, group });
        ++group;
    }
    return vertices;
}

const uint16_t TRIANGLES[] = { 0, 1, 2, 2, 1, 3 };

constexpr uint32_t GROUP_MATRICES[3] = { 2, 7, 1 };

// Dynamic geometry of one group count 0 and three matrix indices.
class CGroups : public GrGeometry {
public:
    CGroups () : GrGeometry(0, nullptr, 3, GROUP_MATRICES) {}
    uint32_t GetFvf () const override { return GR_FVF_POSITION; }
    void     OutputVertices (unsigned, void *, uint32_t, unsigned, uint16_t *, const GrMatrix *,
                             const GrViewProjection *, bool *, unsigned) override {}
    unsigned GetVertexCount () const override { return 0; }
};

class GrGeo : public GrTest {
protected:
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
    std::vector<void *> m_handles;
};

} // namespace

TEST(GrGeoSlots, TheCoreAnswersTheGeometryAndFrustumSlots) {
    const DdiCallbacks * table = GrDdiGetCallbacks();
    EXPECT_EQ(&DdiGeometryGetFvf, table->DdiGeometryGetFvf);
    EXPECT_EQ(&DdiGeometryGetIndexCount, table->DdiGeometryGetIndexCount);
    EXPECT_EQ(&DdiGeometryGetVertexCount, table->DdiGeometryGetVertexCount);
    EXPECT_EQ(&DdiGeometryOutputVertices, table->DdiGeometryOutputVertices);
    EXPECT_EQ(&GrFvfPlaneDistances, table->GrFvfPlaneDistances);
    EXPECT_EQ(&GrFvfConvertVertices, table->GrFvfConvertVertices);
    EXPECT_EQ(&DdiGeosetGetIndices, table->DdiGeosetGetIndices);
    EXPECT_EQ(&DdiGeosetGetVertices, table->DdiGeosetGetVertices);
    EXPECT_EQ(&DdiTransformGetFrustum, table->DdiTransformGetFrustum);
}

// ---------------------------------------------------------------------------
// Geosets
// ---------------------------------------------------------------------------

TEST_F(GrGeo, AGeosetWithoutGroupsHasOneGroupOfAllItsVertices) {
    Create();
    const float positions[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 2 } };
    HGrGeoset   geoset = Keep(GrGeosetCreateGrouped(4, GR_FVF_POSITION, positions, 6, TRIANGLES, 0, nullptr, 0,
                                                    nullptr, 0));
    CGrGeoset * ptr    = GrGeosetFromHandle(geoset);
    EXPECT_EQ(DDI_ID_GEOSET, ptr->GetType());
    EXPECT_EQ(1u, IGrGeosetGetGroupCount(ptr));
    EXPECT_EQ(4u, ptr->m_data->groupVertexCounts[0]);
    EXPECT_EQ(1u, IGrGeosetGetMatrixRange(ptr));
    EXPECT_EQ(6u, IGrGeosetGetIndexCount(ptr));
    EXPECT_EQ(4u, IGrGeosetGetVertexCount(ptr));

    // The back end reads copies of the caller's arrays.
    unsigned        count, drawCount, fvf;
    const uint16_t * indices;
    const void *     vertices;
    DdiRecCallbacks()->DdiGeosetGetIndices(ptr->GetId(), &count, &indices, &drawCount);
    EXPECT_EQ(6u, count);
    EXPECT_EQ(4u, drawCount);
    EXPECT_NE(TRIANGLES, indices);
    EXPECT_EQ(0, memcmp(TRIANGLES, indices, sizeof(TRIANGLES)));
    DdiRecCallbacks()->DdiGeosetGetVertices(ptr->GetId(), &count, &vertices, &fvf);
    EXPECT_EQ(4u, count);
    EXPECT_EQ(GR_FVF_POSITION, fvf);
    EXPECT_EQ(0, memcmp(positions, vertices, sizeof(positions)));

    GrBound bound;
    GrGeosetGetGroupBounds(ptr, &bound);
    ExpectVecNear({ 0.5f, 0.5f, 1 }, bound.m_center, 1e-6f);

    EXPECT_ASSERT(GrGeosetCreateGrouped(4, GR_FVF_POSITION, positions, 0, nullptr, 2, nullptr, 0, nullptr, 0),
                  "(groupCount <= 1) || (vertexFvf & GR_FVF_GROUP)");
    EXPECT_ASSERT(GrGeosetCreate(4, GR_FVF_NORMAL, positions, 0, nullptr, 0), "vertexFvf & GR_FVF_POSITION");
}

TEST_F(GrGeo, GroupsCountTheirVerticesAndTheirMatrices) {
    std::vector<GroupedVertex> vertices = GroupRuns({ 3, 5 });
    const uint32_t             transformCounts[] = { 1, 2 };
    const uint32_t             matrixIndices[]   = { 4, 1, 2 };
    HGrGeoset geoset = Keep(GrGeosetCreateGrouped(8, GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), 0, nullptr, 2,
                                                  transformCounts, 3, matrixIndices, 0));
    CGrGeoset * ptr  = GrGeosetFromHandle(geoset);
    EXPECT_EQ(2u, IGrGeosetGetGroupCount(ptr));
    EXPECT_EQ(3u, ptr->m_data->groupVertexCounts[0]);
    EXPECT_EQ(5u, ptr->m_data->groupVertexCounts[1]);
    EXPECT_EQ(5u, IGrGeosetGetMatrixRange(ptr));
    const uint32_t * counts;
    const uint32_t * indices;
    IGrGeosetGetGroups(ptr, &counts, &indices);
    EXPECT_EQ(2u, counts[1]);
    EXPECT_EQ(2u, indices[2]);

    // Each group's bound covers its own run.
    GrBound bounds[2];
    GrGeosetGetGroupBounds(ptr, bounds);
    ExpectVecNear({ 1, 0, 0 }, bounds[0].m_center, 1e-6f);
    ExpectVecNear({ 5, 1, 0 }, bounds[1].m_center, 1e-6f);

    const uint32_t zero[] = { 1, 0 };
    EXPECT_ASSERT(GrGeosetCreateGrouped(8, GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), 0, nullptr, 2, zero, 0,
                                        nullptr, 0),
                  "geo->groupTransformCount[group]");
    EXPECT_ASSERT(GrGeosetCreateGrouped(8, GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), 0, nullptr, 1, nullptr, 0,
                                        nullptr, 0),
                  "group < groupCount");
}

TEST_F(GrGeo, ReplacingIndicesCountsTheGroupsTheDrawReachesAndRebuildsTheDevices) {
    HGrDevice                  device   = Create();
    std::vector<GroupedVertex> vertices = GroupRuns({ 10, 10 });
    HGrGeoset geoset = Keep(GrGeosetCreateGrouped(20, GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), 6, TRIANGLES,
                                                  2, nullptr, 0, nullptr, 0));
    CGrGeoset *          ptr  = GrGeosetFromHandle(geoset);
    const GrGeosetData * old  = ptr->m_data;
    DdiRecUseId(DeviceId(device), DDI_ID_GEOSET, ptr->GetId());

    const uint16_t fewer[] = { 5, 6, 7 };
    GrGeosetReplaceIndices(geoset, 3, fewer, 10, 0);
    EXPECT_NE(old, ptr->m_data) << "a new record";
    EXPECT_EQ(2u, IGrGeosetGetGroupCount(ptr)) << "the second run starts exactly at the draw count";
    EXPECT_EQ(3u, IGrGeosetGetIndexCount(ptr));
    EXPECT_EQ(10u, IGrGeosetGetVertexCount(ptr));
    EXPECT_TRUE(GrDeviceSendCommands(device));
    EXPECT_EQ("DESTROY_ID 4 " + std::to_string(ptr->GetId()) + "\n", DdiRecTrace());

    GrGeosetReplaceIndices(geoset, 3, fewer, 9, 0);
    EXPECT_EQ(1u, IGrGeosetGetGroupCount(ptr));
    GrGeosetReplaceIndices(geoset, 3, fewer, 20, 0);
    EXPECT_EQ(2u, IGrGeosetGetGroupCount(ptr));

    // A derived geoset copies everything but the index list.
    GrGeosetReplaceIndices(geoset, 3, fewer, 9, 0);
    HGrGeoset   derived    = Keep(GrGeosetCreateDerived(geoset, 6, TRIANGLES, 0));
    CGrGeoset * derivedPtr = GrGeosetFromHandle(derived);
    EXPECT_NE(ptr->GetId(), derivedPtr->GetId());
    EXPECT_EQ(1u, IGrGeosetGetGroupCount(derivedPtr));
    EXPECT_EQ(9u, IGrGeosetGetVertexCount(derivedPtr));
    EXPECT_EQ(6u, IGrGeosetGetIndexCount(derivedPtr));
    EXPECT_EQ(0, memcmp(ptr->m_data->vertices.Ptr(), derivedPtr->m_data->vertices.Ptr(), 20 * 16));
    EXPECT_ASSERT(GrGeosetCreateDerived(nullptr, 0, nullptr, 0), "sourcePtr");
}

TEST_F(GrGeo, AdoptedBlocksAreTakenOverAndMustHoldTheirData) {
    const float positions[3][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
    auto *      block           = (float *) MEM_ALLOC(sizeof(positions));
    auto *      indices         = (uint16_t *) MEM_ALLOC(3 * sizeof(uint16_t));
    memcpy(block, positions, sizeof(positions));
    indices[0] = 0, indices[1] = 1, indices[2] = 2;
    CGrGeoset * geoset = GrGeosetCreateObject(3, GR_FVF_POSITION, block, 3, indices,
                                              GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
    EXPECT_EQ((void *) block, (void *) geoset->m_data->vertices.Ptr());
    EXPECT_EQ(indices, geoset->m_data->indices.Ptr());
    EXPECT_EQ(1, geoset->RefCount());
    geoset->Release();  // frees both blocks

    EXPECT_ASSERT(
        {
            void * small = MEM_ALLOC(4);
            GrGeosetCreate(3, GR_FVF_POSITION, small, 0, nullptr, GR_GEOSET_ADOPT_VERTICES);
        },
        "m_alloc >= m_count");
}

TEST_F(GrGeo, CombinedModelsAppendConvertedVerticesAndMovedIndices) {
    // P N T1 into P N T2 at vertex 2, through a translation, texture set 0 scaled.
    const float source[4][8] = { { 0, 0, 0, 0, 0, 1, 0.25f, 0.5f },
                                 { 1, 0, 0, 0, 0, 1, 0.5f, 0.5f },
                                 { 0, 1, 0, 0, 0, 1, 0.25f, 1 },
                                 { 1, 1, 0, 0, 0, 1, 0.5f, 1 } };
    CGrGeoset * geoset = GrGeosetCreateObject(4, 0x0105, source, 6, TRIANGLES, 0);
    std::vector<float>    dest(6 * 10, -1);
    std::vector<uint16_t> indices(8, 0xffff);
    unsigned              vertexOffset = 2, indexOffset = 2;
    GrMatrix              world, texture;
    GrMatrixIdentity(&world);
    world.m[2][3] = 5;
    const float r0[3] = { 2, 0, 0 }, r1[3] = { 0, 2, 0 };
    GrMatrixFromRows2d(&texture, r0, r1);
    GrGeosetAppendCombined(geoset, dest.data(), 0x0305, indices.data(), &vertexOffset, &indexOffset, &world, texture);
    EXPECT_EQ(6u, vertexOffset);
    EXPECT_EQ(8u, indexOffset);
    EXPECT_EQ(-1.0f, dest[0]) << "vertices before the offset untouched";
    const float * v3 = &dest[3 * 10];
    EXPECT_EQ(1.0f, v3[0]);
    EXPECT_EQ(5.0f, v3[2]);
    EXPECT_EQ(1.0f, v3[5]) << "normal";
    EXPECT_EQ(1.0f, v3[6]) << "u scaled";
    EXPECT_EQ(1.0f, v3[7]) << "v scaled";
    EXPECT_EQ(0.0f, v3[8]) << "set 1 zero from the conversion";
    const std::vector<uint16_t> moved = { 0xffff, 0xffff, 2, 3, 4, 4, 3, 5 };
    EXPECT_EQ(moved, indices);

    // Set 1 filled with a constant; set 0 is the geoset's own and left alone.
    const float uv[2] = { 0.75f, 0.125f };
    GrGeosetFillTexCoords(geoset, &dest[2 * 10], 0x0305, 40, uv, 1);
    EXPECT_EQ(0.75f, dest[5 * 10 + 8]);
    EXPECT_EQ(0.125f, dest[5 * 10 + 9]);
    GrGeosetZeroTexCoords(geoset, &dest[2 * 10], 0x0305, 40, 0);
    EXPECT_EQ(1.0f, v3[6]);
    GrGeosetZeroTexCoords(geoset, &dest[2 * 10], 0x0305, 40, 1);
    EXPECT_EQ(0.0f, dest[5 * 10 + 8]);
    EXPECT_ASSERT(GrGeosetFillTexCoords(geoset, dest.data(), 0x0305, 40, uv, 2), "texCoord < texCount");
    geoset->Release();
}

// ---------------------------------------------------------------------------
// Dynamic geometry and dynasets
// ---------------------------------------------------------------------------

TEST_F(GrGeo, BoundsBeyondAMillionBecomeTheZeroBound) {
    HGrDynaset dynaset = Keep(GrDynasetCreate(GR_FVF_POSITION, 3));
    auto *     ptr     = GrIdDerefHandleAs<CGrDynaset>(dynaset, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    EXPECT_EQ(4u, ptr->m_matrixRange);
    EXPECT_EQ(0.0f, ptr->m_bound.m_sphereRadius);
    GrGeometrySetBounds(ptr, { 0, 0, 0 }, { 999999, 2, 2 });
    EXPECT_EQ(499999.5f, ptr->m_bound.m_center.x);
    GrGeometrySetBounds(ptr, { 0, 0, 0 }, { 1000001, 2, 2 });
    EXPECT_EQ(0.0f, ptr->m_bound.m_center.x);
    EXPECT_EQ(0.0f, ptr->m_bound.m_boxExtent.x);
    GrGeometrySetBounds(ptr, { 0, -1000001, 0 }, { 1, 1, 1 });
    EXPECT_EQ(0.0f, ptr->m_bound.m_sphereRadius);
    GrDynasetLockVertices(dynaset, 0);
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 2e6f, 0, 0 });
    EXPECT_EQ(0.0f, ptr->m_bound.m_boxExtent.x);

    // Several groups: counts default to 1, indices to 0.
    auto * groups = new CGroups;
    groups->AddRef();
    EXPECT_EQ(1u, groups->m_groupCount);
    EXPECT_EQ(3u, groups->m_matrixIndices.Count());
    EXPECT_EQ(8u, groups->m_matrixRange);
    EXPECT_EQ(0u, groups->GetTag());
    EXPECT_EQ(0u, groups->GetIndexCount());
    groups->Release();
}

TEST_F(GrGeo, ADynasetAnswersTheBackEndWithWhatItHolds) {
    Create();
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    const DdiCallbacks * table   = DdiRecCallbacks();
    HGrDynaset           dynaset = Keep(GrDynasetCreate(GR_FVF_POSITION | GR_FVF_DIFFUSE, 0));
    auto *               ptr     = GrIdDerefHandleAs<CGrDynaset>(dynaset, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    unsigned             id      = ptr->GetId();
    struct Vertex {
        float    position[3];
        uint32_t color;
    };
    auto * vertices = (Vertex *) GrDynasetLockVertices(dynaset, 6);
    for (unsigned i = 0; i < 6; ++i)
        vertices[i] = { { (float) i, 0, 0 }, 0xff000000 | i };
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 5, 0, 0 });
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_DIFFUSE, table->DdiGeometryGetFvf(id));
    EXPECT_EQ(0u, table->DdiGeometryGetIndexCount(id));
    EXPECT_EQ(6u, table->DdiGeometryGetVertexCount(id));
    ExpectVecNear({ 2.5f, 0, 0 }, ptr->m_bound.m_center, 1e-6f);

    unsigned viewId = GrTransformGetViewProjection()->GetId();
    Vertex   out[6] = {};
    bool     transformed = true;
    table->DdiGeometryOutputVertices(6, out, GR_FVF_POSITION | GR_FVF_DIFFUSE, 0, nullptr, id, viewId, nullptr,
                                     &transformed, 0);
    EXPECT_FALSE(transformed);
    EXPECT_EQ(0xff000005u, out[5].color);
    EXPECT_EQ(3.0f, out[3].position[0]);

    uint16_t * indices = GrDynasetLockIndices(dynaset, 30);
    for (unsigned i = 0; i < 30; ++i)
        indices[i] = (uint16_t) (i % 6);
    GrDynasetUnlockIndices(dynaset);
    EXPECT_EQ(30u, table->DdiGeometryGetIndexCount(id));
    uint16_t outIndices[30];
    table->DdiGeometryOutputVertices(6, out, GR_FVF_POSITION | GR_FVF_DIFFUSE, 30, outIndices, id, viewId, nullptr,
                                     &transformed, 0);
    EXPECT_EQ(5u, outIndices[29]);
    GrDynasetSetIndices(dynaset, 0, nullptr);
    EXPECT_EQ(0u, table->DdiGeometryGetIndexCount(id));

    EXPECT_ASSERT(table->DdiGeometryOutputVertices(5, out, GR_FVF_POSITION | GR_FVF_DIFFUSE, 0, nullptr, id, viewId,
                                                   nullptr, &transformed, 0),
                  "vertexCount == m_vertexCount");
    EXPECT_ASSERT(table->DdiGeometryOutputVertices(6, out, GR_FVF_POSITION, 0, nullptr, id, viewId, nullptr,
                                                   &transformed, 0),
                  "vertexFvf == m_vertexFvf");
    EXPECT_ASSERT(table->DdiGeometryOutputVertices(6, out, GR_FVF_POSITION | GR_FVF_DIFFUSE, 3, outIndices, id,
                                                   viewId, nullptr, &transformed, 0),
                  "indexCount == m_index.Count()");
}

TEST_F(GrGeo, DynasetArraysKeepTheirAllocationAndLocksPair) {
    HGrDynaset dynaset = Keep(GrDynasetCreate(GR_FVF_POSITION, 0));
    auto *     ptr     = GrIdDerefHandleAs<CGrDynaset>(dynaset, GR_GEOMETRY_KEY, DDI_ID_GEOMETRY);
    GrDynasetLockVertices(dynaset, 100);
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 1, 1, 1 });
    unsigned alloc = ptr->m_vertices.Alloc();
    EXPECT_GE(alloc, 1200u);
    void * block = GrDynasetLockVertices(dynaset, 10);
    EXPECT_EQ(alloc, ptr->m_vertices.Alloc());
    EXPECT_EQ((void *) ptr->m_vertices.Ptr(), block);
    EXPECT_EQ(10u, ptr->GetVertexCount());
    EXPECT_ASSERT(GrDynasetLockVertices(dynaset, 1), "!m_verticesLocked");
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 1, 1, 1 });
    EXPECT_ASSERT(GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 1, 1, 1 }), "m_verticesLocked");
    EXPECT_ASSERT(GrDynasetUnlockIndices(dynaset), "m_indicesLocked");

    // A geoset behind the same key is another kind of object.
    const float position[3] = {};
    auto *      geoset      = (HGrDynaset) Keep(GrGeosetCreate(1, GR_FVF_POSITION, position, 0, nullptr, 0));
    EXPECT_ASSERT(GrDynasetLockVertices(geoset, 1), "ptr->m_type == type");
}
