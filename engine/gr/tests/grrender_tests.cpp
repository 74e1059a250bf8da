// The render queue: which submodels are drawn, the packets of a batch, the
// sort types, sequence numbers, nearest-depth tables and light slots.

#include "engine/gr/grdebug.h"
#include "engine/gr/tests/grmodeltest.h"

#include <bit>
#include <map>
#include <set>

using namespace modeltest;

namespace {

constexpr uint32_t RENDERTEST_SHADER_LIGHTS = 0x80000;

class GrRender : public GrModelTest {
protected:
    void TearDown () override {
        GrDeviceSendCommands(m_device);
        for (GrMaterialShader * shader : m_litShaders)
            shader->m_flags &= ~RENDERTEST_SHADER_LIGHTS;
        GrDeviceSetDebugMode(m_device, 0);
        GrModelTest::TearDown();
    }
    // No creation flag asks for per-draw lights (material files do): the
    // test's own shader, made with flag 0x8000 that no other test uses, gets
    // the bit, and loses it again before the pool sees it released.
    HGrMaterial LitMaterial (unsigned texture = 0) {
        HGrMaterial material = Material(2, texture, 0x8000);
        GrMaterialShader * shader = GrMaterialFromHandle(material)->m_shader;
        if (!(shader->m_flags & RENDERTEST_SHADER_LIGHTS)) {
            shader->m_flags |= RENDERTEST_SHADER_LIGHTS;
            m_litShaders.push_back(shader);
        }
        return material;
    }
    // Draw lines' model ids in order.
    static std::vector<unsigned> DrawnModels (const std::vector<BatchLine> & lines) {
        std::vector<unsigned> models;
        for (const BatchLine & draw : Draws(lines))
            models.push_back(draw.Model());
        return models;
    }
    // In the trace of the latest Batches().
    unsigned SetLightCount () const {
        unsigned count = 0;
        for (size_t at = m_lastTrace.find("SET_LIGHT"); at != std::string::npos;
             at = m_lastTrace.find("SET_LIGHT", at + 1))
            ++count;
        return count;
    }

    std::vector<GrMaterialShader *> m_litShaders;
};

} // namespace

TEST_F(GrRender, NothingVisibleWritesNoBatch) {
    Render({});
    EXPECT_TRUE(Batches().empty());

    HGrMaterial material = Material(2);
    HGrModel    hidden   = Placed(material, {});
    HGrModel    behind   = Placed(material, { 0, -80, 0 });
    GrModelSetVisible(hidden, false);
    Render({ hidden, behind });
    EXPECT_TRUE(Batches().empty());
    EXPECT_EQ(0u, GrModelFromHandle(hidden)->m_renderRefCount) << "released by the send";

    GrModelSetVisible(hidden, true);
    Render({ hidden, behind });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(hidden) }), DrawnModels(Batches()));
}

TEST_F(GrRender, RunsOfEqualShaderAndMaterialShareTheirPackets) {
    HGrMaterial first  = Material(2, 0);
    HGrMaterial second = Material(2, 1);  // the same shader, another texture set
    HGrModel    a      = Placed(first, { -3, 0, 0 });
    HGrModel    b      = Placed(first, { 3, 0, 0 });
    HGrModel    c      = Placed(second, { 0, 40, 0 });
    Render({ c, a, b });
    std::vector<BatchLine> lines = Batches();
    EXPECT_EQ("DRAW_BATCH BATCH_SHADER BATCH_MATERIAL BATCH_DRAW_GEOSET BATCH_DRAW_GEOSET BATCH_MATERIAL "
              "BATCH_DRAW_GEOSET",
              Ops(lines));
    std::vector<unsigned> drawn = DrawnModels(lines);
    ASSERT_EQ(3u, drawn.size());
    EXPECT_EQ((std::set<unsigned>{ ModelId(a), ModelId(b) }), (std::set<unsigned>{ drawn[0], drawn[1] }));
    EXPECT_EQ(ModelId(c), drawn[2]) << "the nearer material first";
    for (const BatchLine & draw : Draws(lines))
        EXPECT_EQ(1u, draw.Sequence()) << "one run in a nearest-first group";

    // The draw's fields.
    CGrModel *         ptr    = GrModelFromHandle(c);
    const GrSubmodel & record = ptr->m_submodel[0];
    EXPECT_EQ(Draws(lines)[2].words[1], "0");
    EXPECT_EQ(record.geosetId, Draws(lines)[2].Word(2));
    EXPECT_EQ(ptr->m_frustum->GetId(), Draws(lines)[2].Word(3));
    EXPECT_EQ(record.transformId, Draws(lines)[2].Word(3));
    EXPECT_EQ(0xffffffffu, Draws(lines)[2].Tint());
    EXPECT_EQ(record.shaderId, lines[1].Word(0));
    EXPECT_EQ(record.materialId, lines[5].Word(0));
    EXPECT_NEAR(record.depth, std::stof(lines[5].words[1]), 1e-4f) << "the material's nearest depth";
}

TEST_F(GrRender, FarthestFirstGroupsNumberEveryDraw) {
    // Per sort group: the models, and whether each draw gets its own number.
    struct Case {
        unsigned group;
        bool     ownNumber;
    };
    const Case cases[] = { { 2, false }, { 5, true }, { 11, true }, { 12, false }, { 15, true } };
    std::map<unsigned, unsigned> groupOf;
    std::vector<HGrModel>        models;
    for (const Case & item : cases) {
        HGrMaterial material = Material(item.group);
        for (float y : { 0.0f, 10.0f, 20.0f }) {
            models.push_back(Placed(material, { 3.0f * item.group - 20, y, 0 }));
            groupOf[ModelId(models.back())] = item.group;
        }
    }
    Render(models);
    std::map<unsigned, std::vector<unsigned>> sequences;
    unsigned                                  lastGroup = 0;
    for (const BatchLine & draw : Draws(Batches())) {
        unsigned group = groupOf.at(draw.Model());
        EXPECT_GE(group, lastGroup) << "groups draw in increasing number";
        lastGroup = group;
        sequences[group].push_back(draw.Sequence());
    }
    std::set<unsigned> everyNumber;
    for (const Case & item : cases) {
        const std::vector<unsigned> & numbers = sequences[item.group];
        ASSERT_EQ(3u, numbers.size()) << item.group;
        std::set<unsigned> distinct(numbers.begin(), numbers.end());
        EXPECT_EQ(item.ownNumber ? 3u : 1u, distinct.size()) << "group " << item.group;
        for (unsigned number : distinct)
            EXPECT_TRUE(everyNumber.insert(number).second) << "groups never share a number";
    }
}

TEST_F(GrRender, GroupSixteenIsDrawnOnlyOnItsOwn) {
    HGrMaterial material = Material(16);
    HGrModel    last     = Placed(material, {});
    HGrModel    farther  = Placed(material, { 0, 30, 0 });
    HGrModel    opaque   = Placed(Material(2), { 4, 0, 0 });
    Render({ last, opaque, farther });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(opaque) }), DrawnModels(Batches()));
    Render({ last, opaque, farther }, GR_RENDER_GROUP_16);
    std::vector<BatchLine> lines = Batches();
    EXPECT_EQ((std::vector<unsigned>{ ModelId(farther), ModelId(last) }), DrawnModels(lines));
    EXPECT_NE(Draws(lines)[0].Sequence(), Draws(lines)[1].Sequence()) << "farthest first: a number each";
}

TEST_F(GrRender, SortTypesOrderByDepth) {
    // Nearest first, by shader: two shaders in group 2.
    HGrModel farShader  = Placed(Material(2, 0, 0x20), { 0, 60, 0 });
    HGrModel nearShader = Placed(Material(2, 0, 0x40), { 0, 0, 0 });
    Render({ farShader, nearShader });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(nearShader), ModelId(farShader) }), DrawnModels(Batches()));
    Render({ nearShader, farShader });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(nearShader), ModelId(farShader) }), DrawnModels(Batches()));

    // Farthest first in a translucent group, whatever the shader.
    HGrModel nearer  = Placed(Material(11, 0), { 0, 0, 0 });
    HGrModel farther = Placed(Material(11, 1), { 0, 60, 0 });
    HGrModel middle  = Placed(Material(11, 0), { 0, 30, 0 });
    Render({ nearer, farther, middle });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(farther), ModelId(middle), ModelId(nearer) }), DrawnModels(Batches()));
}

TEST_F(GrRender, ASecondCallCanKeepTheFirstCallsDepths) {
    HGrModel x = Placed(Material(2, 0, 0x20), { 0, 0, 0 });
    HGrModel y = Placed(Material(2, 1, 0x40), { 0, 60, 0 });
    Render({ x, y });
    std::vector<BatchLine> first = Batches();
    EXPECT_EQ((std::vector<unsigned>{ ModelId(x), ModelId(y) }), DrawnModels(first));
    std::string xDepth = first[2].words.at(1);

    Place(x, { 0, 60, 0 });
    Place(y, { 0, 0, 0 });
    Render({ x, y }, GR_RENDER_KEEP_DEPTHS);
    std::vector<BatchLine> kept = Batches();
    EXPECT_EQ((std::vector<unsigned>{ ModelId(x), ModelId(y) }), DrawnModels(kept));
    EXPECT_EQ(xDepth, kept[2].words.at(1)) << "the material's depth of the first call";

    Render({ x, y });
    EXPECT_EQ((std::vector<unsigned>{ ModelId(y), ModelId(x) }), DrawnModels(Batches()));
}

TEST_F(GrRender, ASharedLightIsSentOnceAndUnlitDrawsGetNoMask) {
    HGrLightZone zone = Zone();
    HGrLight     light = Light(zone);
    HGrMaterial  lit   = LitMaterial();
    HGrModel     a     = Placed(lit, { -3, 0, 0 });
    HGrModel     b     = Placed(lit, { 3, 0, 0 });
    HGrModel     plain = Placed(Material(2), { 0, 10, 0 });
    HGrModel     models[3] = { a, b, plain };
    GrModelArraySetLightZone(3, models, zone);

    // Dynamic geometry without normals takes no lights.
    HGrDynaset dynaset = GrDynasetCreate(GR_FVF_POSITION, 0);
    auto *     corners = (MathVec3 *) GrDynasetLockVertices(dynaset, 3);
    corners[0] = { 0, 0, 0 };
    corners[1] = { 1, 0, 0 };
    corners[2] = { 0, 0, 1 };
    GrDynasetUnlockVertices(dynaset, { 0, 0, 0 }, { 1, 0, 1 });
    HGrGeometry geometry = GrGeometryHandle(dynaset);
    HGrModel    noNormal = Keep(GrModelCreate(1, &geometry, &lit, nullptr, nullptr));
    HandleClose(dynaset);
    Place(noNormal, { 0, 20, 0 });
    GrModelArraySetLightZone(1, &noNormal, zone);

    Render({ a, b, plain, noNormal });
    std::vector<BatchLine> lines = Batches();
    EXPECT_EQ(1u, SetLightCount());
    GrLightState state;
    GrLightGetState(light, &state);
    std::map<unsigned, uint32_t> masks;
    for (const BatchLine & draw : Draws(lines))
        masks[draw.Model()] = draw.LightMask();
    EXPECT_EQ(1u << state.slot, masks.at(ModelId(a)));
    EXPECT_EQ(1u << state.slot, masks.at(ModelId(b)));
    EXPECT_EQ(0u, masks.at(ModelId(plain)));
    EXPECT_EQ(0u, masks.at(ModelId(noNormal)));
    EXPECT_EQ(1u, std::count_if(lines.begin(), lines.end(), [](const BatchLine & l) { return l.op == "DRAW_BATCH"; }));
}

TEST_F(GrRender, ModelsWhoseLightsDoNotFitStartANewBatch) {
    HGrMaterial lit = LitMaterial();
    HGrModel    a   = Placed(lit, { -3, 0, 0 });
    HGrModel    b   = Placed(lit, { 3, 0, 0 });
    HGrLightZone zones[2] = { Zone(), Zone() };
    for (HGrLightZone zone : zones)
        for (unsigned i = 0; i < 20; ++i)
            Light(zone);
    GrModelArraySetLightZone(1, &a, zones[0]);
    GrModelArraySetLightZone(1, &b, zones[1]);

    Render({ a, b });
    std::vector<BatchLine> lines = Batches();
    EXPECT_EQ("DRAW_BATCH BATCH_SHADER BATCH_MATERIAL BATCH_DRAW_GEOSET "
              "DRAW_BATCH BATCH_SHADER BATCH_MATERIAL BATCH_DRAW_GEOSET",
              Ops(lines));
    EXPECT_EQ(40u, SetLightCount());
    std::vector<BatchLine> draws = Draws(lines);
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ((std::set<unsigned>{ ModelId(a), ModelId(b) }), (std::set<unsigned>{ draws[0].Model(), draws[1].Model() }));
    EXPECT_EQ(20, std::popcount(draws[0].LightMask()));
    EXPECT_EQ(20, std::popcount(draws[1].LightMask()));
}

TEST_F(GrRender, DrawsCarryTintsConstantsAndLayerTallies) {
    HGrModel model = Placed(Material(2, 0, 0x2000), {});
    Argb     color = 0xff804020;
    GrModelSetColor(model, &color);
    GrModelSetLayer(model, 3);
    const float value[4] = { 1, 2, 3, 4 };
    GrModelSetSubmodelConstant(model, 0, 5, value);
    float before = GrDeviceFromHandle(m_device)->m_layerTriangles[3];
    Render({ model });
    EXPECT_EQ(1u, GrModelFromHandle(model)->m_renderRefCount);
    EXPECT_EQ(before + 16, GrDeviceFromHandle(m_device)->m_layerTriangles[3]) << "the box's 16 triangles";
    std::string trace;
    GrDeviceSendCommands(m_device);
    trace = DdiRecTrace();
    EXPECT_NE(std::string::npos, trace.find(" 0x2000 0x7f402010 1 0x0 c5=[1 2 3 4]")) << trace;
}

TEST_F(GrRender, TheDebugOverlaySubstitutesShadersAndLightsEveryDraw) {
    HGrLightZone zone  = Zone();
    Light(zone);
    HGrModel model = Placed(Material(2), {});
    GrModelArraySetLightZone(1, &model, zone);
    GrDeviceSetDebugMode(m_device, 5);
    const GrSubmodel & item = GrModelFromHandle(model)->m_submodel[0];
    GrMaterialDrawInfo overlay = { item.shaderId, item.shaderFlags, item.materialId, item.materialFlags, 0 };
    GrDebugSubstitute(GrDeviceFromHandle(m_device)->m_debug, &overlay);
    ASSERT_NE(item.shaderId, overlay.shaderId);
    Render({ model });
    std::vector<BatchLine> lines = Batches();
    ASSERT_EQ("DRAW_BATCH BATCH_SHADER BATCH_MATERIAL BATCH_DRAW_GEOSET", Ops(lines));
    EXPECT_EQ(overlay.shaderId, lines[1].Word(0));
    EXPECT_EQ(overlay.textureSetId, lines[2].Word(0));
    EXPECT_EQ(overlay.materialFlags, lines[3].Word(4));
    EXPECT_NE(0u, lines[3].LightMask()) << "an overlay lights every draw with normals";
}
