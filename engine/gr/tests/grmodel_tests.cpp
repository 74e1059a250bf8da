// Models: creation defaults, colours and constants, world, texture and
// perturbation matrices, clones, combined models, changes while queued,
// picking and the back end's callbacks.

#include "engine/gr/tests/grmodeltest.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/fnt/tests/fnttest.h"

using namespace modeltest;
using fnttest::LogCapture;

namespace {

using GrModels = GrModelTest;

unsigned ModelCountLines (const std::vector<std::wstring> & lines, const wchar_t text[]) {
    unsigned count = 0;
    for (const std::wstring & line : lines)
        count += line.find(text) != std::wstring::npos;
    return count;
}

} // namespace

TEST_F(GrModels, CreationDefaultsAndRecordFields) {
    HGrMaterial material = Material(2);
    HGrGeoset   box      = Box();
    HGrDynaset  dynaset  = GrDynasetCreate(GR_FVF_POSITION, 0);
    HGrGeometry geometries[2] = { GrGeometryHandle(box), GrGeometryHandle(dynaset) };
    HGrMaterial materials[2]  = { material, material };
    HGrModel    model         = Keep(GrModelCreate(2, geometries, materials, nullptr, nullptr));
    HandleClose(dynaset);

    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_EQ(DDI_ID_MODEL, ptr->GetType());
    EXPECT_EQ(0u, GrModelGetTag(model));
    EXPECT_EQ(0u, ptr->m_layer);
    ASSERT_EQ(2u, ptr->m_submodelCount);
    for (unsigned i = 0; i < 2; ++i) {
        const GrSubmodel & record = ptr->m_submodel[i];
        EXPECT_EQ(ptr->GetId(), record.modelId);
        EXPECT_EQ(i, record.index);
        EXPECT_EQ(1u, record.visible);
        EXPECT_EQ(0xffffffffu, record.color);
        EXPECT_EQ(DDI_INVALID_ID, record.transformId);
        EXPECT_EQ(2u, record.sortOrder);
    }
    EXPECT_EQ(GrGeosetFromHandle(box)->GetId(), ptr->m_submodel[0].geosetId);
    EXPECT_EQ(DDI_INVALID_ID, ptr->m_submodel[0].geometryId);
    EXPECT_EQ(ptr->m_submodel[0].geoset, ptr->m_submodel[0].pickGeoset);
    EXPECT_EQ(DDI_INVALID_ID, ptr->m_submodel[1].geosetId);
    EXPECT_NE(DDI_INVALID_ID, ptr->m_submodel[1].geometryId);
    EXPECT_EQ(nullptr, ptr->m_submodel[1].pickGeoset);

    const unsigned visible[1] = { 0 };
    const Argb     colors[1]  = { 0x11223344 };
    HGrGeometry    one        = GrGeometryHandle(box);
    HGrModel       given      = Keep(GrModelCreate(1, &one, &material, visible, colors));
    EXPECT_EQ(0u, GrModelFromHandle(given)->m_submodel[0].visible);
    EXPECT_EQ(0x11223344u, GrModelFromHandle(given)->m_submodel[0].color);
}

TEST_F(GrModels, ColoursVisibilityAndConstants) {
    HGrMaterial material = Material(2);
    HGrModel    model    = Model({ Box(), Box() }, { material, material });
    CGrModel *  ptr      = GrModelFromHandle(model);
    Argb        color    = 0x11223344;
    GrModelSetColor(model, &color);
    GrModelSetAlpha(model, 0x80);
    EXPECT_EQ(0x80223344u, ptr->m_submodel[0].color);
    EXPECT_EQ(0x80223344u, ptr->m_submodel[1].color);
    color = 0xff000000;
    GrModelSetSubmodelColor(model, 1, &color);
    EXPECT_EQ(0x80223344u, ptr->m_submodel[0].color);
    EXPECT_EQ(0xff000000u, ptr->m_submodel[1].color);

    GrModelSetVisible(model, false);
    GrModelSetSubmodelVisible(model, 1, true);
    EXPECT_EQ(0u, ptr->m_submodel[0].visible);
    EXPECT_EQ(1u, ptr->m_submodel[1].visible);

    const float a[4] = { 1, 2, 3, 4 }, b[4] = { 5, 6, 7, 8 }, c[4] = { 9, 9, 9, 9 };
    GrModelSetSubmodelConstant(model, 0, 7, a);
    GrModelSetSubmodelConstant(model, 0, 3, b);
    GrModelSetSubmodelConstant(model, 0, 7, c);
    const TArray<DdiConstant> & constants = ptr->m_submodel[0].constants;
    ASSERT_EQ(2u, constants.Count()) << "a constant set again keeps the length";
    EXPECT_EQ(3u, constants[0].index);
    EXPECT_EQ(5.0f, constants[0].value[0]);
    EXPECT_EQ(7u, constants[1].index);
    EXPECT_EQ(9.0f, constants[1].value[3]);
    EXPECT_EQ(0u, ptr->m_submodel[1].constants.Count());

    EXPECT_ASSERT(GrModelSetSubmodelVisible(model, 2, true), "index < m_submodel.Count()");
    EXPECT_ASSERT(GrModelSetLayer(model, 9), "layer < GR_MODEL_LAYERS");
}

// The log limit is the process's: the lines are counted in a fresh one.
TEST_F(GrModels, BadWorldTransformsBecomeIdentityAndTheFirstEightAreLogged) {
    HGrModel   model  = Model({ Box() }, { Material(2) });
    const auto setBad = [model] (unsigned times) {
        GrTransformTranslate(GR_TRANSFORM_WORLD, { 1e6f, 0, 0 });
        for (unsigned i = 0; i < times; ++i)
            GrModelSetWorldTransform(model, 0);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    };
    GrModelSetTag(model, 0xc0000005);
    EXPECT_AT_PROGRAM_START(([setBad] {
        LogCapture log;
        setBad(9);
        const std::vector<std::wstring> lines = log.Lines();
        return ModelCountLines(lines, L"Bad transform (index 0) set on model 0xc0000005. (1.000000, 1.000000, 1.000000)") == 8
            && ModelCountLines(lines, L"(1.000000, 0.000000, 0.000000, 1000000.000000)") == 8;
    })());

    setBad(1);
    const GrMatrix * stored = GrModelGetWorldMatrix(GrModelFromHandle(model), 0);
    GrMatrix         identity;
    GrMatrixIdentity(&identity);
    EXPECT_EQ(0, memcmp(identity.m, stored->m, sizeof(identity.m)));

    // Just below the limit is kept.
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, -999999, 0 });
    GrModelSetWorldTransform(model, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    EXPECT_EQ(-999999.0f, GrModelGetWorldMatrix(GrModelFromHandle(model), 0)->m[1][3]);
    EXPECT_ASSERT(GrModelSetWorldTransform(model, 1), "index < m_worldToCombined.Count()");
}

TEST_F(GrModels, WorldTransformsLoadBackAndMatrixArraysGrowWithZeros) {
    HGrModel model = Model({ Box() }, { Material(2) });
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 2, 3 });
    GrModelSetWorldTransform(model, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelLoadWorldToCombined(model, 0);
    EXPECT_EQ(3.0f, GrTransformGetMatrix(GR_TRANSFORM_WORLD)->m[2][3]);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);

    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_EQ(0u, ptr->m_texture.Count());
    GrTransformScale(GR_TRANSFORM_TEXTURE, 2);
    GrModelSetTextureTransform(model, 3);
    ASSERT_EQ(4u, ptr->m_texture.Count());
    GrMatrix zero = {};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(0, memcmp(&zero, &ptr->m_texture[i], sizeof(GrMatrix))) << i;
    EXPECT_EQ(2.0f, ptr->m_texture[3].m[0][0]);
    GrModelSetPerturbTransform(model, 0);
    ASSERT_EQ(1u, ptr->m_perturb.Count());
    EXPECT_EQ(0.0f, ptr->m_perturb[0].m[0][1]);
}

TEST_F(GrModels, CloneHasANewIdTagZeroAndLayerZero) {
    HGrMaterial material = Material(2);
    HGrModel    model    = Model({ Box(), Box() }, { material, material });
    HGrLightZone extra   = Zone();
    Light(extra);
    const float value[4] = { 1, 2, 3, 4 };
    GrModelSetSubmodelConstant(model, 1, 5, value);
    GrModelSetTag(model, HandleKey("frme"));
    GrModelSetLayer(model, 4);
    Place(model, { 0, 0, 7 });
    CGrModel * source = GrModelFromHandle(model);
    source->m_extraLightZone = GrLightZoneFromHandle(extra);
    GrLightZoneAddRef(source->m_extraLightZone);

    HGrModel   clone = Keep(GrModelClone(model));
    CGrModel * ptr   = GrModelFromHandle(clone);
    EXPECT_NE(source->GetId(), ptr->GetId());
    EXPECT_EQ(0u, GrModelGetTag(clone));
    EXPECT_EQ(0u, ptr->m_layer);
    EXPECT_EQ(source->m_frustum, ptr->m_frustum);
    EXPECT_NE(source->m_extraLightZone, ptr->m_extraLightZone) << "its own copy";
    EXPECT_EQ(1u, GrLightZoneGetLightCount(ptr->m_extraLightZone));
    ASSERT_EQ(2u, ptr->m_submodelCount);
    EXPECT_EQ(ptr->GetId(), ptr->m_submodel[1].modelId);
    EXPECT_EQ(source->m_submodel[1].geoset, ptr->m_submodel[1].geoset);
    ASSERT_EQ(1u, ptr->m_submodel[1].constants.Count());
    EXPECT_EQ(4.0f, ptr->m_submodel[1].constants[0].value[3]);
    EXPECT_EQ(7.0f, GrModelGetWorldMatrix(ptr, 0)->m[2][3]);

    // The clone outlives its source: it holds its own references.
    m_models.erase(m_models.begin());
    HandleClose(model);
    EXPECT_EQ(7.0f, GrModelGetWorldMatrix(ptr, 0)->m[2][3]);
    EXPECT_TRUE(GrMaterialIsReady(ptr->m_submodel[0].material));
}

TEST_F(GrModels, ChangesWhileQueuedAssertAndAreAllowedAfterTheSend) {
    HGrMaterial material = Material(2);
    HGrModel    model    = Placed(material, {});
    GrModelSetTag(model, 0xabc);
    Render({ model });
    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_EQ(1u, ptr->m_renderRefCount);
    HGrGeometry box = GrGeometryHandle(Box(2));
    EXPECT_ASSERT(GrModelSetGeometry(model, 0, box), "m_renderRefCount == 0");
    EXPECT_ASSERT(GrModelArraySetLightZone(1, &model, nullptr), "m_renderRefCount == 0");
    EXPECT_ASSERT(HandleClose(model), "Model closed while in render queue");
    // Colours and world transforms may change.
    GrModelSetAlpha(model, 0);
    GrModelSetWorldTransform(model, 0);

    GrDeviceFlush(m_device);
    EXPECT_EQ(0u, ptr->m_renderRefCount);
    GrModelSetGeometry(model, 0, box);
    EXPECT_EQ(GrGeosetFromHandle((HGrGeoset) box)->GetId(), ptr->m_submodel[0].geosetId);
}

TEST_F(GrModels, CacheReferences) {
    HGrModel model = Model({ Box() }, { Material(2) });
    EXPECT_ASSERT(GrModelArrayCacheRelease(1, &model), "m_cachedCount");
    GrModelArrayCacheAddRef(1, &model);
    EXPECT_ASSERT(HandleClose(model), "Model closed while cached");
    GrModelArrayCacheRelease(1, &model);
    EXPECT_EQ(0u, GrModelFromHandle(model)->m_cachedCount);
}

TEST_F(GrModels, ChangingGeometryKeepsWorldTransformsAndRebuildsGroups) {
    HGrModel model = Model({ Box() }, { Material(2) });
    Place(model, { 4, 0, 0 });
    HGrGeometry grouped = GrGeometryHandle(Grouped({ 1, 1 }, { 0, 1 }));
    GrModelSetGeosets(model, 1, &grouped);
    CGrModel * ptr = GrModelFromHandle(model);
    EXPECT_EQ(2u, ptr->m_xf.m_worldToCombined.Count());
    EXPECT_EQ(4.0f, GrModelGetWorldMatrix(ptr, 0)->m[0][3]) << "world transform 0 survives";
    unsigned         count;
    const GrMatrix * matrices;
    GrModelGetSubmodelTransforms(ptr, 0, &count, &matrices);
    EXPECT_EQ(2u, count);
    EXPECT_ASSERT(GrModelSetGeosets(model, 2, &grouped), "count <= m_submodel.Count()");
}

// ---------------------------------------------------------------------------
// Picking
// ---------------------------------------------------------------------------

TEST_F(GrModels, RaysHitTheNearestVisibleSubmodel) {
    HGrMaterial opaque      = Material(2);
    HGrMaterial translucent = Material(11);
    HGrModel    model       = Model({ Box(), Box() }, { opaque, translucent });
    // Submodel 0 is a unit box at the origin; submodel 1 shares the transform.
    Place(model, { 0, 0, 0 });

    float dist = INFINITY;
    EXPECT_TRUE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0));
    EXPECT_NEAR(9.0f, dist, 1e-4f);
    dist = 5;
    EXPECT_FALSE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0)) << "nothing nearer than 5";
    EXPECT_EQ(5.0f, dist);
    dist = INFINITY;
    EXPECT_FALSE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, 1 }, 0, &dist, 0)) << "pointing away";
    dist = INFINITY;
    EXPECT_TRUE(GrModelIntersectRay(model, { 3, 0, 10 }, { 0, 0, -1 }, 0.5f, &dist, 0)) << "the cone widens";

    GrModelSetSubmodelVisible(model, 0, false);
    dist = INFINITY;
    EXPECT_TRUE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0)) << "the translucent one";
    dist = INFINITY;
    EXPECT_FALSE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, GR_PICK_SKIP_TRANSLUCENT));
    GrModelSetVisible(model, false);
    dist = INFINITY;
    EXPECT_FALSE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0));

    EXPECT_ASSERT(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -2 }, 0, &dist, 0), "Invalid unit vector");
}

TEST_F(GrModels, RaysFollowTheWorldTransform) {
    HGrModel model = Model({ Box() }, { Material(2) });
    Place(model, { 20, 0, 0 });
    float dist = INFINITY;
    EXPECT_FALSE(GrModelIntersectRay(model, { 0, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0));
    EXPECT_TRUE(GrModelIntersectRay(model, { 20, 0, 10 }, { 0, 0, -1 }, 0, &dist, 0));
    EXPECT_NEAR(9.0f, dist, 1e-4f);
}

// ---------------------------------------------------------------------------
// Combined models
// ---------------------------------------------------------------------------

TEST_F(GrModels, CombinedModelMergesPartsThroughTheirTransforms) {
    HGrGeoset   quad     = GrBuildQuadGeoset({ 0, 0, 1, 1 }, 0, 1);
    HGrGeoset   parts[2] = { quad, quad };
    m_geosets.push_back(quad);
    const float x[2][4]  = { { 1, 0, 0, 10 }, { 2, 0, 0, 20 } };
    const float y[2][4]  = { { 0, 1, 0, 0 }, { 0, 1, 0, 30 } };
    const float z[2][4]  = { { 0, 0, 1, 0 }, { 0, 0, 1, 0 } };
    const float u[2][3]  = { { 1, 0, 0 }, { 1, 0, 0.5f } };
    const float v[2][3]  = { { 0, 1, 0 }, { 0, 1, 0 } };
    // Set 1 takes each part's translation, which the quad itself lacks.
    HGrModel model = Keep(GrModelCreateCombined(2, parts, Material(2), x, y, z, u, v, 0x10));

    CGrModel * ptr = GrModelFromHandle(model);
    ASSERT_EQ(1u, ptr->m_submodelCount);
    const GrGeosetData & data = *ptr->m_submodel[0].geoset->m_data;
    EXPECT_EQ(8u, data.vertexCount);
    ASSERT_EQ(12u, data.indices.Count());
    EXPECT_EQ(4u, data.indices[6]) << "the second part's indices move by 4";
    EXPECT_EQ(7u, data.indices[11]);
    EXPECT_EQ(GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2), data.fvf);
    // position, normal, set 0, set 1: 10 floats.
    ASSERT_EQ(40u, data.vertexSize);
    auto vertex = [&](unsigned i) { return (const float *) (data.vertices.Ptr() + i * data.vertexSize); };
    EXPECT_EQ(10.0f, vertex(0)[0]);
    EXPECT_EQ(20.0f, vertex(4)[0]);
    EXPECT_EQ(30.0f, vertex(4)[1]);
    EXPECT_EQ(vertex(0)[6] + 0.5f, vertex(4)[6]) << "the texture rows move u";
    EXPECT_EQ(10.0f, vertex(0)[8]);
    EXPECT_EQ(0.0f, vertex(0)[9]);
    EXPECT_EQ(20.0f, vertex(5)[8]);
    EXPECT_EQ(30.0f, vertex(5)[9]);
}

// Obvious fault: the merged indices are 16-bit, so 65536 vertices or more
// would wrap them; the build refuses before writing any.
TEST_F(GrModels, CombinedModelOf65536VerticesAsserts) {
    std::vector<MathVec3> positions(32768);
    for (unsigned i = 0; i < positions.size(); ++i)
        positions[i] = { (float) i, 0, 0 };
    const uint16_t indices[3] = { 0, 1, 2 };
    HGrGeoset half = GrGeosetCreate((unsigned) positions.size(), GR_FVF_POSITION, positions.data(), 3, indices, 0);
    m_geosets.push_back(half);
    const float x[3][4] = { { 1, 0, 0, 0 }, { 1, 0, 0, 0 }, { 1, 0, 0, 0 } };
    const float y[3][4] = { { 0, 1, 0, 0 }, { 0, 1, 0, 0 }, { 0, 1, 0, 0 } };
    const float z[3][4] = { { 0, 0, 1, 0 }, { 0, 0, 1, 0 }, { 0, 0, 1, 0 } };
    const float u[3][3] = { { 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 } };
    const float v[3][3] = { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 1, 0 } };
    HGrMaterial material = Material(2);
    HGrGeoset   parts[3] = { half, half, half };
    EXPECT_ASSERT(GrModelCreateCombined(2, parts, material, x, y, z, u, v, 0), "vertexCount < 0x10000");

    // One vertex fewer fits.
    HGrGeoset less = GrGeosetCreate(32767, GR_FVF_POSITION, positions.data(), 3, indices, 0);
    m_geosets.push_back(less);
    HGrGeoset fits[2] = { half, less };
    HGrModel  model   = Keep(GrModelCreateCombined(2, fits, material, x, y, z, u, v, 0));
    EXPECT_EQ(65535u, GrModelFromHandle(model)->m_submodel[0].geoset->m_data->vertexCount);
    EXPECT_EQ(32768u, GrModelFromHandle(model)->m_submodel[0].geoset->m_data->indices[3]);
}

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

TEST_F(GrModels, CallbacksHandOverMatricesInTheBackEndsLayout) {
    HGrModel model = Model({ Box() }, { Material(2) });
    GrModelSetTag(model, 0xd0000042);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 2, 3 });
    GrTransformScale(GR_TRANSFORM_WORLD, 2);
    GrModelSetWorldTransform(model, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    unsigned id = ModelId(model);

    const DdiCallbacks * callbacks = GrDdiGetCallbacks();
    EXPECT_EQ(0xd0000042u, callbacks->DdiModelGetTag(id));
    unsigned      count    = 0;
    const float * matrices = nullptr;
    callbacks->DdiModelGetSubmodelTransforms(id, 0, &count, &matrices);
    ASSERT_EQ(1u, count);
    const float expected[16] = { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1 };
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], matrices[i]) << i;
    const GrMatrix * first = nullptr;
    callbacks->DdiModelGetSubmodelTransform(id, 0, &first);
    EXPECT_EQ(3.0f, first->m[2][3]);
    DdiModelGetSubmodelMatrices(id, 0, &count, &matrices);
    EXPECT_EQ(1u, count);
    EXPECT_EQ(2.0f, matrices[5]);
    EXPECT_EQ(2.0f, matrices[7]);

    // Texture rows {a, b, tx} {c, d, ty}: the 2-D form, or the full matrix.
    const float row0[3] = { 1, 2, 5 }, row1[3] = { 3, 4, 6 };
    GrMatrix    texture;
    GrMatrixFromRows2d(&texture, row0, row1);
    GrTransformSetMatrix(GR_TRANSFORM_TEXTURE, texture);
    GrTransformSetMatrix(GR_TRANSFORM_PERTURB, texture);
    GrModelSetTextureTransform(model, 1);
    GrModelSetPerturbTransform(model, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_PERTURB);
    const int      stages[2]    = { -1, 0x101 };
    const unsigned projected[2] = { 0, 0 };
    callbacks->DdiModelGetTextureTransforms(id, 2, stages, projected, &matrices);
    const float flat[16] = { 1, 3, 0, 0, 2, 4, 0, 0, 5, 6, 1, 0, 0, 0, 0, 1 };
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(flat[i], matrices[16 + i]) << i;
    const int perturbStages[1] = { 0 };
    callbacks->DdiModelGetPerturbMatrices(id, 1, perturbStages, &matrices);
    EXPECT_EQ((std::vector<float>{ 1, 3, 2, 4 }), std::vector<float>(matrices, matrices + 4));
    const int outside[1] = { 1 };
    EXPECT_ASSERT(callbacks->DdiModelGetPerturbMatrices(id, 1, outside, &matrices), "index < transformCount");
}

TEST_F(GrModels, DepthPlanesMoveIntoEachWorldMatrix) {
    HGrModel model = Placed(Material(2), { 0, 10, 0 });
    Render({ model });
    CGrModel * ptr = GrModelFromHandle(model);
    const float * planes = nullptr;
    GrDdiGetCallbacks()->DdiTransformGetPlanes(ptr->m_submodel[0].transformId, ptr->GetId(), 0, &planes);
    // The camera looks along +y from y = -50: depth grows with y, and the
    // model's origin is 60 in front of the eye.
    const GrMatrix & projection = ptr->m_frustum->m_projection;
    float scale = planes[1];
    EXPECT_GT(scale, 0);
    EXPECT_NEAR(0, planes[0], 1e-5f);
    EXPECT_NEAR(0, planes[2], 1e-5f);
    EXPECT_NEAR(60 * projection.m[2][2] + projection.m[2][3], planes[3], 1e-3f);
}
