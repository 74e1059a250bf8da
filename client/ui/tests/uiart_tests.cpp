// The art helpers: the highlight frame, the bottom bar's pieces, the icon
// quad, the anchor choice and the panel and marker looks.

#include "client/ui/uiart.h"

#include "client/ui/tests/uitest.h"
#include "engine/gr/grgeolocal.h"

#include <cstring>

namespace {

using UiArt = UiFixture;

struct UiArtVertex {
    float x, y, z, u, v;
};

std::vector<UiArtVertex> UiArtVertices (HGrModel model) {
    const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
    EXPECT_EQ(0x101u, data->fvf);
    std::vector<UiArtVertex> vertices(data->vertexCount);
    memcpy(vertices.data(), data->vertices.Ptr(), vertices.size() * sizeof(UiArtVertex));
    return vertices;
}

TEST_F(UiArt, HighlightPicksItsArtByFlagsAndGrowsByTwo) {
    struct Case {
        bool     pressed;
        bool     highlighted;
        uint32_t art;  // 0: nothing drawn
    };
    const Case cases[] = {
        { false, false, 0 },
        { false, true, UI_ART_HIGHLIGHT },
        { true, false, UI_ART_HIGHLIGHT_PRESSED },
        { true, true, UI_ART_HIGHLIGHT_PRESSED_HOVERED },
    };
    FrameId frame = Control("F", FrameTestProc, 0, { 10, 10 }, { 100, 60 });
    for (const Case & c : cases) {
        bool     drew  = !c.art;
        HGrModel model = nullptr;
        Paint(frame, [&] { drew = UiArtDrawHighlight(frame, { 10, 10, 50, 30 }, 4, c.pressed, c.highlighted, &model); });
        EXPECT_EQ(c.art != 0, drew) << c.art;
        ASSERT_EQ(c.art ? 1u : 0u, Layer(frame, 4).Count()) << c.art;
        if (!c.art)
            continue;
        EXPECT_EQ(c.art, UiTestArtId(model));
        EXPECT_EQ("8 8 52 32", Text(Bounds(model)));
        HandleClose(model);
    }
}

TEST_F(UiArt, BottomBarSplitsItsArtIntoSidesAndAStretchedMiddle) {
    struct Case {
        float width;
        float left;   // end of the left piece
        float right;  // start of the right piece
        float u;
    };
    const Case cases[] = { { 600, 300, 300, 0.78125f }, { 1000, 384, 616, 0.75f }, { 768, 384, 384, 0.75f } };
    FrameId frame = Control("F", FrameTestProc, 0, { 0, 0 }, { 1000, 300 });
    for (const Case & c : cases) {
        Paint(frame, [&] { UiArtAddBottomBar(frame, { c.width, 300 }, 2); });
        ASSERT_EQ(1u, Layer(frame, 2).Count()) << c.width;
        HGrModel model = Layer(frame, 2)[0];
        EXPECT_EQ(UI_ART_BOTTOM_BAR, UiTestArtId(model));
        std::vector<UiArtVertex> v = UiArtVertices(model);
        ASSERT_EQ(8u, v.size());
        const float xs[4] = { 0, c.left, c.right, c.width };
        const float us[4] = { 1.0f / 1024, c.u, c.u, 0 };
        for (unsigned column = 0; column < 4; ++column)
            for (unsigned edge = 0; edge < 2; ++edge) {
                const UiArtVertex & vertex = v[column * 2 + edge];
                EXPECT_NEAR(FrameSnapValue(xs[column]), vertex.x, 1e-4) << c.width << " column " << column;
                EXPECT_NEAR(us[column], vertex.u, 1e-6) << c.width << " column " << column;
                EXPECT_NEAR(FrameSnapValue(edge ? 128.0f : 0.0f), vertex.y, 1e-4);
                EXPECT_NEAR(edge ? 255.0f / 256 : 1.0f / 256, vertex.v, 1e-6);
            }
    }
}

TEST_F(UiArt, IconQuadCarriesEveryTextureSetToItsCorners) {
    const MathVec2 origins[2] = { { 0.25f, 0.5f }, { 0, 0 } };
    const MathVec2 extents[2] = { { 0.25f, 0.5f }, { 1, 1 } };
    HGrGeoset      geoset     = UiArtCreateIconQuad({ 32, 16 }, 2, origins, extents);
    ASSERT_TRUE(geoset);
    const GrGeosetData * data = GrGeosetFromHandle(geoset)->m_data;
    ASSERT_EQ(0x301u, data->fvf);
    ASSERT_EQ(4u, data->vertexCount);
    const float * v = (const float *) data->vertices.Ptr();
    const float expected[4][7] = {
        { 0, 16, 0, 0.25f, 0.5f, 0, 0 },
        { 32, 16, 0, 0.5f, 0.5f, 1, 0 },
        { 0, 0, 0, 0.25f, 1, 0, 1 },
        { 32, 0, 0, 0.5f, 1, 1, 1 },
    };
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned f = 0; f < 7; ++f)
            EXPECT_FLOAT_EQ(expected[i][f], v[i * 7 + f]) << "vertex " << i << " field " << f;
    HandleClose(geoset);
}

TEST_F(UiArt, AnchorsTakeTheCentreOrTheStrictlyCloserEdge) {
    struct Case {
        MathVec2 position;
        MathVec2 size;
        bool     noCentre;
        uint32_t anchor;
    };
    const MathVec2 container = { 800, 600 };
    const Case     cases[]   = {
        { { 300, 250 }, { 200, 100 }, false, UI_ANCHOR_CENTRE },
        { { 300, 250 }, { 200, 100 }, true, UI_ANCHOR_X_NEAR | UI_ANCHOR_Y_NEAR },
        { { 10, 20 }, { 200, 100 }, false, UI_ANCHOR_X_NEAR | UI_ANCHOR_Y_NEAR },
        { { 590, 480 }, { 200, 100 }, false, UI_ANCHOR_X_FAR | UI_ANCHOR_Y_FAR },
        { { 590, 20 }, { 200, 100 }, true, UI_ANCHOR_X_FAR | UI_ANCHOR_Y_NEAR },
        // Equally far from both edges: the near edge.
        { { 100, 100 }, { 600, 400 }, true, UI_ANCHOR_X_NEAR | UI_ANCHOR_Y_NEAR },
    };
    for (const Case & c : cases)
        EXPECT_EQ(c.anchor, UiPlacementChooseAnchor(c.position, c.size, container, c.noCentre))
            << c.position.x << " " << c.position.y << " " << c.noCentre;
}

TEST_F(UiArt, PanelLookDrawsItsArtAndAnswersItsInsets) {
    FrameId panel = Control("P", FrameTestProc, 0, { 10, 10 }, { 100, 60 });
    FrameSubclass(panel, UiPanelProc, 0);
    FrameInvalidate(panel);
    Step();
    ASSERT_EQ((std::vector<uint32_t>{ UI_ART_PANEL }), UiTestLayerArt(panel, 0));
    EXPECT_EQ("0 0 100 60", Text(Bounds(Layer(panel, 0)[0])));
    EXPECT_EQ("8 10 16 14", Text(FrameGetInsets(panel)));
}

TEST_F(UiArt, MarkerSitsLeftOfTheFrameAcrossItsBottomEdge) {
    FrameId marker = Control("M", FrameTestProc, 0, { 40, 10 }, { 100, 60 });
    FrameSubclass(marker, UiMarkerProc, 0);
    FrameInvalidate(marker);
    Step();
    ASSERT_EQ((std::vector<uint32_t>{ UI_ART_MARKER }), UiTestLayerArt(marker, 4));
    EXPECT_EQ("-16 -12 0 4", Text(Bounds(Layer(marker, 4)[0])));
}

} // namespace
