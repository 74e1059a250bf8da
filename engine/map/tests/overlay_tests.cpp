#include "engine/gr/grmodellocal.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"
#include "engine/map/overlay/ovlocal.h"
#include "engine/terrain/terrain.h"
#include "testing/qvtest.h"

#include <vector>

namespace {

// The default map (-3072 to 3072, flat) as the current map over the
// recording back end, the camera looking down on the origin.
class MapOverlayTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, { 30, -400, -900 }, { 0, 0, 0 }, { 0, 0, -1 });
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        m_map     = MapGetCurrent();
        m_texture = TestTextureCreate();
        // The ground under overlays comes from the chunks around the camera.
        MathVec3 dir;
        MapUpdate(0, { 30, -400, -900 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    }
    void TearDown () override {
        for (HMapOverlay overlay : m_overlays)
            HandleClose(overlay);
        HandleClose(m_texture);
        MapClose();
        GrTest::TearDown();
    }
    HMapOverlay Circle (float radius, std::vector<uint32_t> layerFlags = { 0 }) {
        std::vector<HGrTexture> textures(layerFlags.size(), m_texture);
        m_overlays.push_back(
            MapOverlayCreateCircle(radius, (unsigned) layerFlags.size(), textures.data(), layerFlags.data()));
        return m_overlays.back();
    }
    HMapOverlay Rect (const MathRect & rect) {
        m_overlays.push_back(MapOverlayCreateRect(rect, 1, &m_texture, nullptr));
        return m_overlays.back();
    }
    std::vector<HGrModel> Draw (float seconds = 0.1f) {
        TArray<HGrModel> models(8);
        MapOverlaysDraw(m_map, seconds, &models);
        return std::vector<HGrModel>(models.begin(), models.end());
    }
    // The checksum of the terrain's triangles under the corners.
    uint32_t GroundUnder (const MathVec2 (&corners)[4]) {
        HGrGeoset geoset   = nullptr;
        uint32_t  checksum = 0, changed = 0;
        TrnGetQuadGeoset(m_map->terrain, corners, &geoset, &checksum, &changed);
        HandleCloseSafe(geoset);
        return checksum;
    }

    Map *                    m_map     = nullptr;
    HGrTexture               m_texture = nullptr;
    std::vector<HMapOverlay> m_overlays;
};

TEST_F(MapOverlayTest, ShapesTakeTheirRadiusRectAndTextureFactors) {
    CMapOverlay * circle = MapOverlayFromHandle(Circle(0.25f));
    EXPECT_EQ(1.0f, circle->radius) << "raised on creation";
    EXPECT_EQ(0.5f, circle->sx);
    EXPECT_EQ(0xFFFFFFFFu, circle->color);
    MapOverlaySetRadius(m_overlays.back(), 0.25f);
    EXPECT_EQ(0.25f, circle->radius) << "stored as set";
    EXPECT_EQ(-0.25f, circle->localRect.x0);
    EXPECT_EQ(2.0f, circle->sy);

    CMapOverlay * rect = MapOverlayFromHandle(Rect({ 10, 20, 10.5f, 60 }));
    EXPECT_EQ(0u, rect->flags & MAP_OVERLAY_CIRCLE);
    EXPECT_EQ(11.0f, rect->localRect.x1) << "at least one unit wide";
    EXPECT_FLOAT_EQ(0.5f * std::sqrt(1.0f + 1600), rect->radius);
    EXPECT_EQ(1.0f, rect->sx);
    EXPECT_EQ(-1.0f / 40, rect->sy);
    MapOverlaySetRadius(m_overlays.back(), 3);
    EXPECT_NE(0u, rect->flags & MAP_OVERLAY_CIRCLE);

    HGrTexture texture = MapOverlayGetLayerTexture(m_overlays.back(), 0);
    EXPECT_NE(m_texture, texture) << "a reference of the caller's own";
    HandleClose(texture);
    EXPECT_ASSERT(MapOverlayGetLayerTexture(m_overlays.back(), 1), "index < m_count");
    EXPECT_ASSERT(Rect({ 10, 20, 10, 60 }), "!MathRectIsEmpty(rect)");
    EXPECT_ASSERT(MapOverlaySetScale(m_overlays.back(), 1.5f), "scale <= 1.0f");
}

TEST_F(MapOverlayTest, PulsingLayersAreValidated) {
    const uint32_t ALPHA = MAP_OVERLAY_LAYER_PULSE_ALPHA, SCALE = MAP_OVERLAY_LAYER_PULSE_SCALE;
    struct {
        uint32_t        flags[2];
        MapOverlayParam param;
        bool            valid;
    } cases[] = {
        { { ALPHA, ALPHA }, { 1, MAP_OVERLAY_ALPHA_FREQ, 1.0f }, false },  // frequencies differ
        { { ALPHA, ALPHA }, { 1, MAP_OVERLAY_ALPHA_FREQ, 0.5f }, true },
        { { ALPHA, 0 }, { 1, MAP_OVERLAY_ALPHA_FREQ, 1.0f }, true },       // the second does not pulse
        { { ALPHA, 0 }, { 0, MAP_OVERLAY_ALPHA_DEPTH, 0.0f }, false },
        { { ALPHA, 0 }, { 0, MAP_OVERLAY_ALPHA_DEPTH, 1.0f }, true },
        { { ALPHA, 0 }, { 0, MAP_OVERLAY_ALPHA_FREQ, -1.0f }, false },
        { { SCALE, 0 }, { 0, MAP_OVERLAY_SCALE_DEPTH, 1.5f }, false },
        { { SCALE, SCALE }, { 1, MAP_OVERLAY_SCALE_FREQ, 7.0f }, true },
        { { 0, 0 }, { 0, MAP_OVERLAY_SCALE_DEPTH, 9.0f }, true },
    };
    for (const auto & c : cases) {
        HMapOverlay overlay = Circle(5, { c.flags[0], c.flags[1] });
        if (c.valid)
            MapOverlaySetLayerParams(overlay, 1, &c.param);
        else
            EXPECT_ASSERT(MapOverlaySetLayerParams(overlay, 1, &c.param), "validated");
    }
    const MapOverlayParam badLayer = { 2, 0, 0.5f }, badParam = { 0, MAP_OVERLAY_PARAMS, 0.5f };
    EXPECT_ASSERT(MapOverlaySetLayerParams(m_overlays.back(), 1, &badLayer), "ptr->layerIndex < m_layerArray.Count()");
    EXPECT_ASSERT(MapOverlaySetLayerParams(m_overlays.back(), 1, &badParam), "ptr->param < MAP_OVERLAY_PARAMS");
}

TEST_F(MapOverlayTest, HiddenOrClearOverlaysAreNeitherRebuiltNorDrawn) {
    HMapOverlay   handle  = Circle(50);
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    MapOverlaySetPosition(handle, { 100, 100, 0, nullptr }, 0, 1);
    MapOverlayHide(handle);
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(nullptr, overlay->model);
    EXPECT_NE(0u, overlay->flags & MAP_OVERLAY_DIRTY) << "still marked";
    MapOverlayShow(handle);
    const std::vector<HGrModel> drawn = Draw();
    ASSERT_TRUE(overlay->model);
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(GrModelFromHandle(overlay->model), GrModelFromHandle(drawn[0]));

    // Not marked and the camera still: the ground is not asked again.
    const uint32_t checksum = overlay->checksum;
    overlay->checksum       = 0xdead;
    EXPECT_EQ(1u, Draw().size());
    EXPECT_EQ(0xdeadu, overlay->checksum);
    MapOverlaySetAlpha(handle, 0);
    m_map->overlays.cameraMoved = true;
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(0xdeadu, overlay->checksum);
    EXPECT_FALSE(m_map->overlays.cameraMoved);
    MapOverlaySetAlpha(handle, 255);
    MathVec3 dir;
    MapUpdate(0, { 0, -100, -500 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    MapUpdate(0, { 0, -100, -500 }, { 0, 0, 0 }, { 0, 0, -1 }, &dir);
    EXPECT_TRUE(m_map->overlays.cameraMoved) << "a camera that moved once";
    EXPECT_EQ(1u, Draw().size());
    EXPECT_EQ(checksum, overlay->checksum);
}

// A shadow may close its overlay after the map's draw and before its frame
// renders: the frame's list keeps a live model until the next draw.
TEST_F(MapOverlayTest, AnOverlayClosedAfterTheDrawLeavesTheFrameItsModel) {
    HMapOverlay handle = Circle(50);
    MapOverlaySetPosition(handle, { 100, 100, 0, nullptr }, 0, 1);
    const std::vector<HGrModel> drawn = Draw();
    ASSERT_EQ(1u, drawn.size());
    const CGrModel * model = GrModelFromHandle(drawn[0]);
    HandleClose(handle);
    m_overlays.clear();
    EXPECT_EQ(model, GrModelFromHandle(drawn[0])) << "the frame's handle outlives the overlay";
    EXPECT_EQ(1, model->RefCount()) << "held by the frame's handle alone";
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(0u, m_map->overlays.drawn.Count()) << "released at the next draw";
}

TEST_F(MapOverlayTest, ARotatedRectTurnsAboutItsPosition) {
    HMapOverlay   handle  = Rect({ 0, 0, 960, 96 });
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    MapOverlaySetPosition(handle, { 192, 0, 0, nullptr }, 0, 1);
    Draw();
    EXPECT_EQ(GroundUnder({ { 192, 0 }, { 192, 96 }, { 1152, 96 }, { 1152, 0 } }), overlay->checksum);
    MapOverlaySetPosition(handle, { 192, 0, 0, nullptr }, 1, 0);
    Draw();
    EXPECT_EQ(GroundUnder({ { 192, 0 }, { 96, 0 }, { 96, 960 }, { 192, 960 } }), overlay->checksum);
    EXPECT_NE(GroundUnder({ { 192, 0 }, { 192, 96 }, { 1152, 96 }, { 1152, 0 } }), overlay->checksum);
}

TEST_F(MapOverlayTest, ANewGeosetGetsAModelHalfAUnitUp) {
    HMapOverlay   handle  = Circle(40);
    CMapOverlay * overlay = MapOverlayFromHandle(handle);
    MapOverlaySetColor(handle, 0x80102030);
    MapOverlaySetPosition(handle, { -500, 300, 0, nullptr }, 0, 1);
    Draw();
    ASSERT_TRUE(overlay->geoset && overlay->model);
    unsigned         count    = 0;
    const GrMatrix * matrices = nullptr;
    GrModelGetSubmodelTransforms(GrModelFromHandle(overlay->model), 0, &count, &matrices);
    ASSERT_EQ(1u, count);
    const float expected[3][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, -0.5f } };
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_EQ(expected[r][c], matrices[0].m[r][c]) << r << c;
    EXPECT_EQ(0x80102030u, GrModelFromHandle(overlay->model)->m_submodel[0].color);

    // Off the map there is no ground: no geoset, no model.
    MapOverlaySetPosition(handle, { 9000, 300, 0, nullptr }, 0, 1);
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(nullptr, overlay->geoset);
    EXPECT_EQ(nullptr, overlay->model);
    EXPECT_EQ(0u, overlay->checksum);
}

// Each layer's texture coordinates, from the view space the device hands
// them in, put the overlay's centre at (0.5, 0.5), whatever its spin and
// pulse, and the circle's edge at the texture's.
TEST_F(MapOverlayTest, LayerTextureTransformsCentreTheTexture) {
    const uint32_t flags[] = { 0, MAP_OVERLAY_LAYER_SPIN, MAP_OVERLAY_LAYER_PULSE_SCALE,
                               MAP_OVERLAY_LAYER_PULSE_ALPHA };
    HMapOverlay    handle  = Circle(10, { flags[0], flags[1], flags[2], flags[3] });
    CMapOverlay *  overlay = MapOverlayFromHandle(handle);
    const MapOverlayParam alpha[] = { { 3, MAP_OVERLAY_ALPHA_DEPTH, 1 }, { 3, MAP_OVERLAY_ALPHA_FREQ, 0.25f } };
    MapOverlaySetLayerParams(handle, 2, alpha);
    MapOverlaySetPosition(handle, { 100, 200, 0, nullptr }, 0, 1);
    Draw(1.0f);
    ASSERT_TRUE(overlay->model);
    EXPECT_DOUBLE_EQ(1.0, m_map->overlays.time);
    unsigned         count    = 0;
    const GrMatrix * matrices = nullptr;
    GrModelGetTextureTransforms(GrModelFromHandle(overlay->model), &count, &matrices);
    ASSERT_EQ(4u, count);
    MathVec3 points[2] = { { 100, 200, 0 }, { 110, 200, 0 } };
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 2, points);
    auto apply = [](const GrMatrix & m, const MathVec3 & p, unsigned row) {
        return m.m[row][0] * p.x + m.m[row][1] * p.y + m.m[row][2] * p.z + m.m[row][3];
    };
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_NEAR(0.5f, apply(matrices[i], points[0], 0), 1e-4) << i;
        EXPECT_NEAR(0.5f, apply(matrices[i], points[0], 1), 1e-4) << i;
    }
    EXPECT_NEAR(1.0f, apply(matrices[0], points[1], 0), 1e-4);
    EXPECT_NEAR(0.5f, apply(matrices[0], points[1], 1), 1e-4);
    // At one second the alpha pulse (0.25 Hz, full depth) is at its deepest.
    EXPECT_EQ(0x00FFFFFFu, GrModelFromHandle(overlay->model)->m_submodel[0].color);
}

TEST_F(MapOverlayTest, TheAnimationClockRestartsWhenNoOverlayIsLeft) {
    Circle(10);
    Draw(2.0f);
    Draw(0.5f);
    EXPECT_DOUBLE_EQ(2.5, m_map->overlays.time);
    HandleClose(m_overlays.back());
    m_overlays.clear();
    Draw(0.5f);
    EXPECT_EQ(0.0, m_map->overlays.time);
    Circle(10);
    Draw(0.25f);
    EXPECT_DOUBLE_EQ(0.25, m_map->overlays.time);
    // A map that ends with an overlay left is the game's fault.
    EXPECT_ASSERT(MapClose(), "!m_list.Head()");
}

}  // namespace
