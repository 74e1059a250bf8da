// The model transform combiner: slot assignment, the averaging program, a
// corrupt program rebuilt, and world bounds.

#include "engine/gr/grgeolocal.h"
#include "engine/gr/grmodelbound.h"
#include "engine/gr/tests/grmodeltest.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/fnt/tests/fnttest.h"

using namespace modeltest;
using fnttest::LogCapture;

namespace {

constexpr uint32_t GRCOMBINER_END = 0xffffffff;

class GrCombiner : public GrModelTest {
protected:
    CGrModel * Grouped1 (const std::vector<uint32_t> & transformCounts, const std::vector<uint32_t> & indices) {
        m_model = Model({ Grouped(transformCounts, indices) }, { Material(2) });
        return GrModelFromHandle(m_model);
    }
    void SetWorld (unsigned index, const MathVec3 & offset) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, offset);
        GrModelSetWorldTransform(m_model, index);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    }
    static std::vector<uint32_t> Program (const CGrModel * model) {
        return std::vector<uint32_t>(model->m_xf.m_instructions.begin(), model->m_xf.m_instructions.end());
    }
    static std::vector<uint32_t> Slots (const CGrModel * model) {
        return std::vector<uint32_t>(model->m_xf.m_worldToCombined.begin(), model->m_xf.m_worldToCombined.end());
    }
    static MathVec3 Offset (CGrModel * model, unsigned slot) {
        unsigned         count;
        const GrMatrix * matrices;
        GrModelGetSubmodelTransforms(model, 0, &count, &matrices);
        EXPECT_LT(slot, count);
        return { matrices[slot].m[0][3], matrices[slot].m[1][3], matrices[slot].m[2][3] };
    }

    HGrModel m_model = nullptr;
};

} // namespace

TEST_F(GrCombiner, TwoDirectPlacementsAndOneBlend) {
    CGrModel * model = Grouped1({ 1, 1, 2 }, { 0, 1, 0, 1 });
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), Slots(model));
    EXPECT_EQ(3u, model->m_xf.m_combined.Count());
    EXPECT_EQ((std::vector<uint32_t>{ GRCOMBINER_END, GRCOMBINER_END, 2, 0, 1, GRCOMBINER_END, GRCOMBINER_END }), Program(model));

    SetWorld(0, { 2, 0, 0 });
    SetWorld(1, { 4, 6, 0 });
    ExpectVecNear({ 2, 0, 0 }, Offset(model, 0), 0);
    ExpectVecNear({ 4, 6, 0 }, Offset(model, 1), 0);
    ExpectVecNear({ 3, 3, 0 }, Offset(model, 2), 0);
}

// World index 0 stays in the group's slot, which the average then overwrites:
// setting only index 1 again averages the old average with it.
TEST_F(GrCombiner, OneGroupBlendingTwoAveragesIntoItsOwnSlot) {
    CGrModel * model = Grouped1({ 2 }, { 0, 1 });
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1 }), Slots(model));
    EXPECT_EQ(2u, model->m_xf.m_combined.Count());
    EXPECT_EQ((std::vector<uint32_t>{ GRCOMBINER_END, GRCOMBINER_END, 0, 0, 1, GRCOMBINER_END, GRCOMBINER_END }), Program(model));
    SetWorld(0, { 2, 0, 0 });
    SetWorld(1, { 6, 0, 0 });
    ExpectVecNear({ 4, 0, 0 }, Offset(model, 0), 0);
    SetWorld(1, { 10, 0, 0 });
    ExpectVecNear({ 7, 0, 0 }, Offset(model, 0), 0);
}

TEST_F(GrCombiner, TwoGroupsOnOneIndexCopyFromTheHigher) {
    CGrModel * model = Grouped1({ 1, 1 }, { 0, 0 });
    EXPECT_EQ((std::vector<uint32_t>{ 1 }), Slots(model));
    EXPECT_EQ((std::vector<uint32_t>{ GRCOMBINER_END, GRCOMBINER_END, GRCOMBINER_END, 0, 1, GRCOMBINER_END }), Program(model));
    SetWorld(0, { 5, 0, 0 });
    ExpectVecNear({ 5, 0, 0 }, Offset(model, 0), 0);
    ExpectVecNear({ 5, 0, 0 }, Offset(model, 1), 0);
}

TEST_F(GrCombiner, FourAndThreeWayAveragesRunBeforeTheirSourcesAreOverwritten) {
    // Group 0 blends 0-3, group 1 blends 1-3, group 2 is index 3 alone.
    CGrModel * model = Grouped1({ 4, 3, 1 }, { 0, 1, 2, 3, 1, 2, 3, 3 });
    // Index 3 is placed directly; index 2 shares group 1's preference with
    // the lower index 1, so it takes an extra slot.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 1, 3, 2 }), Slots(model));
    SetWorld(0, { 4, 0, 0 });
    SetWorld(1, { 8, 0, 0 });
    SetWorld(2, { 12, 0, 0 });
    SetWorld(3, { 16, 0, 0 });
    ExpectVecNear({ 10, 0, 0 }, Offset(model, 0), 1e-5f);
    ExpectVecNear({ 12, 0, 0 }, Offset(model, 1), 1e-5f);
    ExpectVecNear({ 16, 0, 0 }, Offset(model, 2), 0);
}

TEST_F(GrCombiner, AnUnusedWorldIndexGetsASlotOfItsOwn) {
    CGrModel * model = Grouped1({ 1 }, { 1 });
    EXPECT_EQ((std::vector<uint32_t>{ 1, 0 }), Slots(model));
    EXPECT_EQ(2u, model->m_xf.m_combined.Count());
    SetWorld(1, { 3, 0, 0 });
    SetWorld(0, { 9, 9, 9 });
    ExpectVecNear({ 3, 0, 0 }, Offset(model, 0), 0, "setting it changes nothing drawn");
}

TEST_F(GrCombiner, ABadInstructionIsLoggedAndTheBlockRebuilt) {
    CGrModel * model = Grouped1({ 1, 1, 2 }, { 0, 1, 0, 1 });
    GrModelSetTag(m_model, 0xe0000007);
    std::vector<uint32_t> good = Program(model);
    model->m_xf.m_instructions[3] = 77;
    SetWorld(0, { 2, 0, 0 });
    LogCapture log;
    GrModelUpdateCombined(&model->m_xf, 1, model->m_submodel, model->m_tag);
    EXPECT_EQ((std::vector<std::wstring>{
                  L"2 GrCombiner: Invalid combine instruction at 2 of 7 for model 0xe0000007",
                  L"2 GrCombiner: All instructions: ffffffff ffffffff 00000002 0000004d 00000001 ffffffff ffffffff " }),
              log.Lines());
    EXPECT_EQ(good, Program(model));
    EXPECT_TRUE(model->m_xf.m_combinedDirty);

    // A long program lists the 8 words from the failing one.
    CGrModel * big = Grouped1({ 2, 2, 2 }, { 0, 1, 1, 2, 2, 3 });
    std::vector<uint32_t> program = Program(big);
    ASSERT_EQ(13u, program.size());
    big->m_xf.m_instructions[5] = 99;
    GrModelUpdateCombined(&big->m_xf, 1, big->m_submodel, 0);
    std::vector<std::wstring> lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(L"2 GrCombiner: Invalid combine instruction at 5 of 13 for model 0x0", lines[0]);
    EXPECT_EQ(L"2 GrCombiner: Instructions: 00000063 00000001 00000002 00000002 00000002 00000003 ffffffff ffffffff ",
              lines[1]);
    EXPECT_EQ(program, Program(big));
}

TEST_F(GrCombiner, BoundsFollowTranslationAndBecomeSpheresUnderRotation) {
    HGrModel   handle = Placed(Material(2), { 10, 0, 0 }, 2);
    CGrModel * model  = GrModelFromHandle(handle);
    GrModelUpdateIfNeeded(model);
    const GrBound & bound = model->m_submodel[0].bound;
    ExpectVecNear({ 10, 0, 0 }, bound.m_center, 1e-5f);
    ExpectVecNear({ 2, 2, 2 }, bound.m_boxExtent, 1e-5f, "a translation keeps the box");

    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 5, 0 });
    GrTransformRotate(GR_TRANSFORM_WORLD, 0.7f, { 0, 0, 1 });
    GrTransformScale(GR_TRANSFORM_WORLD, 3);
    GrModelSetWorldTransform(handle, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    unsigned         count;
    const GrSphere * spheres;
    GrModelGetTransformedBounds(model, &count, &spheres);
    ASSERT_EQ(1u, count);
    ExpectVecNear({ 0, 5, 0 }, spheres[0].center, 1e-4f);
    float radius = model->m_xf.m_combinedBound[0].m_sphereRadius;
    EXPECT_NEAR(3 * radius, spheres[0].radius, 0.05f * radius);
    ExpectVecNear({ 0, 5, 0 }, bound.m_center, 1e-3f);
    EXPECT_GE(bound.m_boxExtent.x, spheres[0].radius * 0.99f) << "the box encloses the sphere";
}

TEST_F(GrCombiner, CylinderAroundModelsReachesEverySphere) {
    // Boxes of half size h have bound spheres of radius h * sqrt(3).
    const HGrModel models[] = { Placed(Material(2), { 10, 0, 0 }, 2), Placed(Material(2), { 0, 3, -5 }, 1) };
    const float    centre[2] = { 0, 3 };
    float          radius    = 0;
    float          zRange[2] = {};
    GrBoundFromModels(2, models, centre, &radius, zRange);
    const float big   = 2 * std::sqrt(3.0f);
    const float small = std::sqrt(3.0f);
    EXPECT_NEAR(std::sqrt(100.0f + 9.0f) + big, radius, 0.05f);
    EXPECT_NEAR(-5 - small, zRange[0], 0.01f);
    EXPECT_NEAR(big, zRange[1], 0.01f);

    GrBoundFromModels(1, models + 1, centre, &radius, zRange);
    EXPECT_NEAR(small, radius, 0.01f);
    GrBoundFromModels(0, nullptr, centre, &radius, zRange);
    EXPECT_EQ(0, radius);
    EXPECT_EQ(INFINITY, zRange[0]);
    EXPECT_EQ(-INFINITY, zRange[1]);
}

TEST_F(GrCombiner, DynamicGeometryBoundsAreFollowedAtEveryUpdate) {
    HGrDynaset  dynaset  = GrDynasetCreate(GR_FVF_POSITION, 0);
    HGrGeometry geometry = GrGeometryHandle(dynaset);
    HGrMaterial material = Material(2);
    HGrModel    handle   = Keep(GrModelCreate(1, &geometry, &material, nullptr, nullptr));
    HandleClose(dynaset);
    CGrModel * model = GrModelFromHandle(handle);
    GrModelUpdateIfNeeded(model);
    EXPECT_EQ(1u, model->m_xf.m_dynasetToBound.Count());
    auto * ptr = static_cast<CGrDynaset *>(model->m_submodel[0].geometry);
    ptr->LockVertices(1);
    ptr->UnlockVertices({ 4, 4, 4 }, { 6, 6, 6 });
    GrModelUpdateIfNeeded(model);
    ExpectVecNear({ 5, 5, 5 }, model->m_submodel[0].bound.m_center, 1e-5f);
}
