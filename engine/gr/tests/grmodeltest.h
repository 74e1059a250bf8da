#pragma once
// What the model, combiner and render-queue tests share: a device on the
// recording back end, a camera at (0, -50, 0) looking at the origin along +y
// (far plane 1000), materials of chosen sort groups, box and grouped
// geosets, and the draw batches of the trace.

#include "engine/gr/grbuild.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grtest.h"

#include <sstream>

namespace modeltest {

// One DDI line of a batch, split into its words.
struct BatchLine {
    std::string              op;  // DRAW_BATCH, BATCH_SHADER, BATCH_MATERIAL, BATCH_DRAW_GEOSET ...
    std::vector<std::string> words;

    uint32_t Word (unsigned i) const { return (uint32_t) std::stoul(words.at(i), nullptr, 0); }
    // Draw fields: model, submodel, geometry, transform, flags, tint, sequence, light mask.
    uint32_t Model () const { return Word(0); }
    uint32_t Tint () const { return Word(5); }
    uint32_t Sequence () const { return Word(6); }
    uint32_t LightMask () const { return Word(7); }
};

class GrModelTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        for (unsigned transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransformLoadIdentity(transform);
        m_device   = Create();
        m_deviceId = DeviceId(m_device);
        GrLightResetSlots();
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.1f, 1000, 1, GR_PERSPECTIVE_VERTICAL);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -50, 0 }, { 0, 0, 0 }, { 0, 0, 1 });
        for (HGrTexture & texture : m_textures)
            texture = TestTextureCreate();
    }
    void TearDown () override {
        GrDeviceSendCommands(m_device);
        for (HGrModel model : m_models)
            HandleClose(model);
        for (HGrLight light : m_lights)
            HandleClose(light);
        for (HGrLightZone zone : m_zones)
            HandleClose(zone);
        for (HGrGeoset geoset : m_geosets)
            HandleClose(geoset);
        for (HGrMaterial material : m_materials)
            HandleClose(material);
        for (HGrTexture texture : m_textures)
            HandleClose(texture);
        GrTest::TearDown();
    }

    // Opaque for groups 1-3 and 12-14, translucent otherwise. Texture picks
    // the material's texture set; the shader follows the sort group and flags.
    HGrMaterial Material (unsigned sortGroup, unsigned texture = 0, uint32_t flags = 0) {
        bool     translucent = !((sortGroup >= 1 && sortGroup <= 3) || (sortGroup >= 12 && sortGroup <= 14));
        unsigned op          = translucent ? 3 : 0;
        m_materials.push_back(
            GrMaterialCreate(1, &m_textures[texture], &op, nullptr, nullptr, nullptr, flags, sortGroup));
        EXPECT_TRUE(m_materials.back());
        return m_materials.back();
    }
    HGrGeoset Box (float half = 1) {
        m_geosets.push_back(GrBuildBoxGeoset({ -half, -half, -half }, { half, half, half }));
        return m_geosets.back();
    }
    // Positions with group indices; groups[g] transforms blended from matrixIndices.
    HGrGeoset Grouped (const std::vector<uint32_t> & transformCounts, const std::vector<uint32_t> & matrixIndices) {
        struct Vertex {
            MathVec3 position;
            uint32_t group;
        };
        std::vector<Vertex>   vertices;
        std::vector<uint16_t> indices;
        for (uint32_t g = 0; g < transformCounts.size(); ++g) {
            float x = (float) g;
            for (const MathVec3 & p : { MathVec3{ x, 0, 0 }, MathVec3{ x + 1, 0, 0 }, MathVec3{ x, 0, 1 } }) {
                indices.push_back((uint16_t) vertices.size());
                vertices.push_back({ p, g });
            }
        }
        m_geosets.push_back(GrGeosetCreateGrouped(
            (unsigned) vertices.size(), GR_FVF_POSITION | GR_FVF_GROUP, vertices.data(), (unsigned) indices.size(),
            indices.data(), (unsigned) transformCounts.size(), transformCounts.data(),
            (unsigned) matrixIndices.size(), matrixIndices.data(), 0));
        return m_geosets.back();
    }
    HGrModel Keep (HGrModel model) {
        EXPECT_TRUE(model);
        m_models.push_back(model);
        return model;
    }
    HGrModel Model (std::vector<HGrGeoset> geosets, std::vector<HGrMaterial> materials) {
        std::vector<HGrGeometry> geometries;
        for (HGrGeoset geoset : geosets)
            geometries.push_back(GrGeometryHandle(geoset));
        return Keep(GrModelCreate((unsigned) geometries.size(), geometries.data(), materials.data(), nullptr, nullptr));
    }
    // A box model in one material at a place, with this view.
    HGrModel Placed (HGrMaterial material, const MathVec3 & at, float half = 1) {
        HGrModel model = Model({ Box(half) }, { material });
        Place(model, at);
        return model;
    }
    void Place (HGrModel model, const MathVec3 & at) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, at);
        GrModelSetWorldTransform(model, 0);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetFrustum(model);
    }
    HGrLight Light (HGrLightZone zone) {
        const uint8_t white[3] = { 255, 255, 255 };
        m_lights.push_back(zone ? GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, white, 1)
                                : GrLightCreate(GR_LIGHT_DIRECTIONAL, white, 1));
        return m_lights.back();
    }
    HGrLightZone Zone () {
        m_zones.push_back(GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE));
        return m_zones.back();
    }

    void Render (std::vector<HGrModel> models, unsigned flags = 0) {
        GrDeviceRenderModels(m_device, (unsigned) models.size(), models.data(), flags);
    }
    // Sends, and returns the batch lines of the trace.
    std::vector<BatchLine> Batches () {
        GrDeviceSendCommands(m_device);
        std::vector<BatchLine> lines;
        m_lastTrace = DdiRecTrace();
        std::istringstream     trace(m_lastTrace);
        std::string            text;
        while (std::getline(trace, text)) {
            if (text.rfind("DRAW_BATCH", 0) != 0 && text.rfind("  ", 0) != 0)
                continue;
            std::istringstream words(text);
            BatchLine          line;
            words >> line.op;
            for (std::string word; words >> word;)
                line.words.push_back(word);
            lines.push_back(line);
        }
        DdiRecClearTrace();
        return lines;
    }
    static std::vector<BatchLine> Draws (const std::vector<BatchLine> & lines) {
        std::vector<BatchLine> draws;
        for (const BatchLine & line : lines)
            if (line.op.rfind("BATCH_DRAW", 0) == 0)
                draws.push_back(line);
        return draws;
    }
    // The op names in order, for the packet structure.
    static std::string Ops (const std::vector<BatchLine> & lines) {
        std::string ops;
        for (const BatchLine & line : lines)
            ops += (ops.empty() ? "" : " ") + line.op;
        return ops;
    }
    static unsigned ModelId (HGrModel model) { return GrModelFromHandle(model)->GetId(); }

    HGrDevice                 m_device = nullptr;
    unsigned                  m_deviceId = 0;
    HGrTexture                m_textures[4] = {};
    std::vector<HGrModel>     m_models;
    std::vector<HGrGeoset>    m_geosets;
    std::vector<HGrMaterial>  m_materials;
    std::vector<HGrLight>     m_lights;
    std::vector<HGrLightZone> m_zones;
    std::string               m_lastTrace;
};

} // namespace modeltest
