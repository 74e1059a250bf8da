// The map markers on the radar: opacity by distance, the rim, exploration,
// the pointer's marker and its tooltip, and the icon pages.

#include "client/ui/game/compass/tests/compasstest.h"
#include "client/char/charquest_local.h"
#include "client/char/chcliui.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmodellocal.h"

namespace {

constexpr uint32_t SHOWN        = 2;
constexpr uint32_t ALWAYS_SHOWN = 3;

class CompassMarkerTest : public CompassTest {
protected:
    CompassMarkers & Markers () { return *CompassGet(m_frame)->markers; }
    // The quad of the marker, in the order the layer drew its page.
    const CompassColorVertex * Quad (const std::vector<CompassColorVertex> & vertices, unsigned quad) {
        return vertices.size() >= 4 * (quad + 1) ? &vertices[4 * quad] : nullptr;
    }
    void Explore (const CharCliMapDims & dims, std::initializer_list<unsigned> bits) {
        CharCliContextGet()->quest.mapDims = dims;
        CharCliContextGet()->quest.mapBits.SetCount(0);
        for (unsigned bit : bits)
            BitArraySetBit(&CharCliContextGet()->quest.mapBits, bit);
    }
    std::vector<uint32_t> VisibleIds () {
        std::vector<uint32_t> ids;
        for (const CompassMarkerSlot & slot : Markers().slots) {
            if (slot.visible)
                ids.push_back(slot.markerId);
        }
        return ids;
    }
    void DragOver (const MathVec2 & point) {
        uint32_t     accepted = 0;
        FrameDragMsg drag     = {};
        drag.x = point.x, drag.y = point.y;
        drag.result = (uintptr_t) &accepted;
        Send(FRAME_MSG_DRAG_OVER, &drag);
    }
};

TEST(CompassMarkerAlpha, FadesInFromTheCentreRestsAndBrightensTowardsTheRim) {
    const struct {
        float   world;
        bool    hovered;
        uint8_t alpha;
    } cases[] = {
        { 0, false, 0 },       { 1000, false, 140 }, { 2000, false, 158 }, { 3600, false, 158 },
        { 4000, false, 172 },  { 4500, false, 191 }, { 4600, false, 191 }, { 9000, false, 191 },
        { 1000, true, 255 },   { 9000, true, 255 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.alpha, CompassMarkerAlpha(c.world * COMPASS_DISC_RADIUS / COMPASS_RIM_WORLD, c.hovered))
            << c.world << (c.hovered ? " hovered" : "");
}

TEST_F(CompassMarkerTest, MarkersAreDrawnAtTheirPlaceFadedAndPulledOntoTheRim) {
    NorthUp();
    Marker(1, { 1000, 0 }, SHOWN);
    Marker(2, { 0, 4000 }, SHOWN);
    Marker(3, { 9000, 0 }, SHOWN);
    Open();
    Step(0);
    ASSERT_EQ(1u, Markers().pages.Count());
    // The quads are in the frame's units: the page is drawn untransformed.
    const CGrModel * page = GrModelFromHandle(Markers().pages[0].model);
    ASSERT_EQ(1u, page->m_xf.m_worldToCombined.Count());
    const GrMatrix & world = *GrModelGetWorldMatrix(GrModelFromHandle(Markers().pages[0].model), 0);
    EXPECT_EQ(1.0f, world.m[0][0]);
    EXPECT_EQ(1.0f, world.m[1][1]);
    EXPECT_EQ(0.0f, world.m[0][3]);
    EXPECT_EQ(0.0f, world.m[1][3]);
    const std::vector<CompassColorVertex> vertices = CompassTestVertices(Markers().pages[0].dynaset);
    ASSERT_EQ(12u, vertices.size());
    const struct {
        float    x, y;
        uint32_t alpha;
    } want[] = {
        { (1000 / 4500.0f * 0.40625f + 0.5f) * 256, 128 + 25.6f, 140 },
        { 128, (4000 / 4500.0f * 0.40625f + 0.5f) * 256 + 25.6f, 172 },
        { (0.40625f + 0.5f) * 256, 128 + 25.6f, 191 },
    };
    const float half = 16;  // 16 / 256 of the side
    for (unsigned k = 0; k < 3; ++k) {
        const CompassColorVertex * quad = Quad(vertices, k);
        EXPECT_NEAR(want[k].x - half, quad[0].x, 1e-3f) << k;
        EXPECT_NEAR(want[k].y + half, quad[0].y, 1e-3f) << k;
        EXPECT_NEAR(want[k].x + half, quad[3].x, 1e-3f) << k;
        EXPECT_NEAR(want[k].y - half, quad[3].y, 1e-3f) << k;
        EXPECT_EQ(want[k].alpha << 24 | 0xFFFFFF, quad[0].color) << k;
        // Cells 0, 1, 2 of the page.
        EXPECT_FLOAT_EQ(k * 0.25f, quad[0].u) << k;
        EXPECT_FLOAT_EQ(0, quad[0].v) << k;
        EXPECT_FLOAT_EQ(k * 0.25f + 0.25f, quad[3].u) << k;
        EXPECT_FLOAT_EQ(0.25f, quad[3].v) << k;
    }
}

TEST_F(CompassMarkerTest, UnexploredGroundHidesMarkersUntilExploredOrInWholeMapMode) {
    // Map 387's game rect starts at texel {1000, 1200} and the map's world
    // rect at (-3072, 3072): the world's origin lies in block (32, 38).
    Explore({ 64, 64 }, {});
    Marker(1, { 0, 0 }, SHOWN);
    Marker(2, { 0, 0 }, ALWAYS_SHOWN);
    Marker(3, { 0, 0 }, 0);                     // never shown
    Marker(4, { -3072 - 96 * 1100.0f, 0 }, SHOWN);  // block left of the grid
    Marker(5, { 0, 3072 + 96 * 900.0f }, SHOWN);    // block above the grid
    Open();
    EXPECT_EQ((std::vector<uint32_t>{ 2 }), VisibleIds());

    Explore({ 64, 64 }, { 38 * 64 + 32 });
    Send(UI_MSG_EXPLORED_MAP_CHANGED);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2 }), VisibleIds());

    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    Send(UI_MSG_EXPLORED_MAP_CHANGED);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 4, 5 }), VisibleIds());
}

TEST_F(CompassMarkerTest, ThePointerPicksTheNearerMarkerAndShowsItsTextOpaque) {
    NorthUp();
    // 200 world units apart: 4.6 pixels on the radar; the pick radius is
    // 0.046875 of the radar's height, 12 pixels.
    Marker(7, { 0, 0 }, SHOWN, L"Near");
    Marker(5, { 200, 0 }, SHOWN, L"Far");
    Open();
    Step(0);
    const MathVec2 centre = { 128, 128 + 25.6f };
    EXPECT_EQ(7u, CompassMarkersFindAt(Markers(), centre).markerId);
    EXPECT_EQ(5u, CompassMarkersFindAt(Markers(), { centre.x + 4, centre.y }).markerId);
    EXPECT_EQ(0u, CompassMarkersFindAt(Markers(), { centre.x - 12.5f, centre.y }).markerId);
    // Within 519 world units of a world point; the last in id order on ties.
    EXPECT_EQ(7u, CompassMarkersFindNear(Markers(), { 100, 0 }));
    EXPECT_EQ(7u, CompassMarkersFindNear(Markers(), { -400, 0 }));
    EXPECT_EQ(5u, CompassMarkersFindNear(Markers(), { 650, 0 }));
    EXPECT_EQ(0u, CompassMarkersFindNear(Markers(), { 0, 600 }));

    DragOver({ centre.x + 1, centre.y });
    EXPECT_EQ(7u, CompassGet(m_frame)->hoverMarkerId);
    EXPECT_TRUE(FrameHasTooltip(m_frame));
    Step(0);
    const std::vector<CompassColorVertex> vertices = CompassTestVertices(Markers().pages[0].dynaset);
    ASSERT_EQ(8u, vertices.size());
    EXPECT_EQ(0xFFu, vertices[4].color >> 24);  // marker 7 is drawn after 5

    DragOver({ 40, 60 });
    EXPECT_EQ(0u, CompassGet(m_frame)->hoverMarkerId);
    EXPECT_EQ(0u, Markers().hoveredMarker);
    EXPECT_FALSE(FrameHasTooltip(m_frame));
}

TEST_F(CompassMarkerTest, SeventeenIconsFillASecondPageAndServerIdsSizeNothing) {
    for (uint32_t id = 1; id <= 16; ++id)
        Marker(id, { 100.0f * id, 0 }, SHOWN);
    Marker(4000, { 0, 100 }, SHOWN);
    Open();
    Step(0);
    EXPECT_EQ(17u, Markers().slots.Count());
    ASSERT_EQ(2u, Markers().pages.Count());
    EXPECT_EQ(64u, CompassTestVertices(Markers().pages[0].dynaset).size());
    const std::vector<CompassColorVertex> second = CompassTestVertices(Markers().pages[1].dynaset);
    ASSERT_EQ(4u, second.size());
    EXPECT_FLOAT_EQ(0, second[0].u);  // cell 16: the first of page 1
    EXPECT_FLOAT_EQ(0, second[0].v);
    // A refreshed marker keeps its cell.
    Marker(4000, { 0, 200 }, SHOWN);
    EXPECT_EQ(2u, Markers().pages.Count());
    EXPECT_EQ(16u, Markers().slots[16].cell);
}

} // namespace
