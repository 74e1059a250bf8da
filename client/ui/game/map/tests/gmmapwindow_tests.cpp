#include "client/ui/game/map/tests/gmmaparchive.h"
#include "client/char/charcli.h"
#include "client/char/chclihero_local.h"
#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmview.h"
#include "client/ui/game/map/gmmaplayer_local.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/text/text.h"
#include "testing/agenttest.h"

#include <cstdio>
#include <limits>

namespace {

// Maps of the rule tables: 387's game rect {1000, 1200, 1400, 1600} lies
// in world 2's declared area {0, 0, 6144, 4608}; 726's {7000, 5000, 7100,
// 5100} beyond it; 380 has only an anchor {2000, 2000}; 727 and 728 are
// maps with minimaps of their own (a DXT1 and a DXT3 picture).
constexpr unsigned MAP_INSIDE = 387, MAP_OUTSIDE = 726, MAP_ANCHOR = 380, MAP_MINIMAP = 727, MAP_MINIMAP_DXT3 = 728;
constexpr uint32_t MINIMAP_FILE = 726001, MINIMAP_DXT3_FILE = 726002;
constexpr unsigned PLAYER = 50;
constexpr float    WIN_INF = std::numeric_limits<float>::infinity();
constexpr MapRect  WIN_AGENT_WORLD = { -65536, -65536, 65536, 65536 };

// The default map spans {-3072, -3072} to {3072, 3072}: a world point of it
// in map pixels of map 387's game rect.
MathVec2 WinWorld (float mapX, float mapY) {
    return { (mapX - 1000) * 96 - 3072, 3072 - (mapY - 1200) * 96 };
}

HArchive WinOpenArchive () {
    return GmMapTestOpenArchive("gmmapwindow", { { MINIMAP_FILE, GmMapTestPictureText("dxt1", 600, 300, 5) },
                                                 { MINIMAP_DXT3_FILE, GmMapTestPictureText("dxt3", 256, 256, 6) } });
}

// The player's agent: a definition no module owns in these tests.
constexpr unsigned GM_TEST_AGENT_DEF = 8;

class GmMapWindowTest : public GmMapArchiveTest<WinOpenArchive> {
protected:
    void SetUp () override {
        GmMapArchiveTest::SetUp();
        // Titles wait for strings that never arrive.
        TextSetDownloadFunc(nullptr, 1u << 20);
        GmContextCreate();
        ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
        ASSERT_TRUE(Receive({ 138, 256, 192, 0 }));
        AvDestroyAll();
        AvSetControlledAgent(0);
    }
    void TearDown () override {
        Close();
        MissionCliGetContext()->playerFlags = 0;
        CharCliContextGet()->hero.active.SetCount(0);
        AvDestroyAll();
        AgentTestReset();
        MapClose();
        GmContextDestroy();
        TextReleaseBuffers();
        GmMapArchiveTest::TearDown();
    }

    GmMapWindow * Open (unsigned mission, unsigned mapKind = MISSION_MAP_GAME, MathVec2 size = { 400, 300 }) {
        Close();
        SetCurrentMission(mission, mapKind);
        m_frame = FrameCreate(m_root, 0, 41, MapWindowProc, nullptr, nullptr);
        EXPECT_TRUE(m_frame);
        FrameMsgRectChanged rect = { size, { 0, 0, size.x, size.y } };
        Send(FRAME_MSG_RECT_CHANGED, &rect, nullptr);
        return GmMapWindowGet(m_frame);
    }
    void Close () {
        if (m_frame)
            FrameDestroy(m_frame);
        m_frame = 0;
        GrDeviceSendCommands(m_device);
    }
    GmMapWindow * Window () { return GmMapWindowGet(m_frame); }
    // Any message, the frame system's own among them.
    void Send (unsigned msgId, void * msg, void *) { FrameMsgSend(FrameGet(m_frame), msgId, msg, nullptr); }
    template <class L> L * Layer () {
        for (GmMapLayer * layer : Window()->layers) {
            if (auto * found = dynamic_cast<L *>(layer))
                return found;
        }
        return nullptr;
    }
    void Frame (float seconds) {
        FrameMsgPreRender pre = { seconds };
        Send(FRAME_MSG_PRE_RENDER, &pre, nullptr);
        GrDeviceSendCommands(m_device);
    }
    void Mouse (unsigned msgId, MathVec2 point, uint32_t buttons = 0, uint32_t button = 1, uint32_t doubleClick = 0) {
        FrameMouseMsg mouse = {};
        mouse.button        = button;
        mouse.doubleClick   = doubleClick;
        mouse.x = point.x, mouse.y = point.y;
        mouse.buttonState = buttons;
        Send(msgId, &mouse, nullptr);
    }
    void Wheel (int delta) { Mouse(FRAME_MSG_MOUSE_WHEEL, {}, 0, (uint32_t) delta); }
    // The camera follows the player's agent, standing at the map point.
    void Player (float mapX, float mapY) {
        const MathVec2 world = WinWorld(mapX, mapY);
        // A new view takes the agent's place; the camera keeps following it.
        if (AgentIsValid(PLAYER)) {
            AgentTestPlace(PLAYER, { world.x, world.y, 0, nullptr }, { 1, 0 });
            AvCreateCharView(PLAYER, 0);
            return;
        }
        // The agents' world holds every point the views take, beyond the default map.
        AgentSetWorldRect(WIN_AGENT_WORLD);
        AgentTestCreate(PLAYER, GM_TEST_AGENT_DEF, 0, 0, { world.x, world.y, 0, nullptr });
        AvCreateCharView(PLAYER, 0);
        AvSetControlledAgent(PLAYER);
    }
    // Frame units of a map point in the window's view.
    MathVec2 At (const MathVec2 & point) {
        const GmMapWindowView & view    = *Window()->view;
        const MathVec2          visible = view.VisibleSize();
        return { (point.x - view.centre.value.x) / (visible.x / 2), -(point.y - view.centre.value.y) / (visible.y / 2) };
    }
    // A marker of the character module at a map point of map 387.
    void Marker (uint32_t id, float mapX, float mapY, uint32_t flags, const wchar_t label[] = L"") {
        const MathVec2 world = WinWorld(mapX, mapY);
        ASSERT_EQ(1, CharCliRecv140(id, { world.x, world.y, 0, nullptr }, 0, flags, 0, label));
    }
    void Heroes (std::vector<uint32_t> agents) {
        for (uint32_t agent : agents)
            CharCliContextGet()->hero.active.Add({ agent, agent, 0, 0, { WIN_INF, WIN_INF, 0, nullptr }, 0 });
    }

    FrameId m_frame = 0;
};

void ExpectXy (float x, float y, const MathVec2 & point, const char what[]) {
    EXPECT_FLOAT_EQ(x, point.x) << what;
    EXPECT_FLOAT_EQ(y, point.y) << what;
}

TEST_F(GmMapWindowTest, WheelZoomsByHalfANotchWithinItsRangeAndKeepsItAcrossOpenings) {
    GmMapWindow * window = Open(MAP_INSIDE);
    ASSERT_TRUE(window && window->view);
    EXPECT_EQ(1.0f, window->view->GetZoom());
    Wheel(120);
    EXPECT_EQ(1.5f, window->view->GetZoom());
    for (int notch = 0; notch < 5; ++notch)
        Wheel(120);
    EXPECT_EQ(3.5f, window->view->GetZoom());
    // At 3.5 the centre may stand at 57.14 from the bounds' edge; zooming
    // out re-clamps it at once.
    window->view->SetCenter({ 0, 0 }, true);
    ExpectXy(400 / 3.5f / 2, 300 / 3.5f / 2, window->view->centre.value, "zoomed in");
    Wheel(-2400);
    EXPECT_EQ(1.0f, window->view->GetZoom());
    ExpectXy(200, 150, window->view->centre.value, "zoomed out");
    Wheel(240);
    window = Open(MAP_INSIDE);
    EXPECT_EQ(2.0f, window->view->GetZoom());
    // Whole-map mode starts at 2.5.
    window = Open(MAP_MINIMAP);
    EXPECT_EQ(2.5f, window->view->GetZoom());
}

TEST_F(GmMapWindowTest, BoundsAreTheWorldsAreaUnlessTheMapLiesOutsideIt) {
    GmMapWindowView * view = Open(MAP_INSIDE)->view;
    EXPECT_EQ((std::vector<uint32_t>{ 1000, 1200, 1400, 1600 }),
              (std::vector<uint32_t>{ view->mapRect.x0, view->mapRect.y0, view->mapRect.x1, view->mapRect.y1 }));
    EXPECT_EQ((std::vector<uint32_t>{ 0, 0, 6144, 4608 }),
              (std::vector<uint32_t>{ view->bounds.x0, view->bounds.y0, view->bounds.x1, view->bounds.y1 }));
    view->SetCenter({ 10000, 10000 }, true);
    ExpectXy(6144 - 200, 4608 - 150, view->centre.value, "far corner");

    // Beyond the world's area the map is the bounds; narrower than the
    // visible size, the centre is pinned to its middle.
    view = Open(MAP_OUTSIDE)->view;
    EXPECT_EQ((std::vector<uint32_t>{ 7000, 5000, 7100, 5100 }),
              (std::vector<uint32_t>{ view->bounds.x0, view->bounds.y0, view->bounds.x1, view->bounds.y1 }));
    for (const MathVec2 & point : { MathVec2{ 0, 0 }, MathVec2{ 7000, 5000 }, MathVec2{ 9000, 9000 } }) {
        view->SetCenter(point, true);
        ExpectXy(7050, 5050, view->centre.value, "pinned");
    }
    // A map with an anchor only is a point: no arrow.
    view = Open(MAP_ANCHOR)->view;
    EXPECT_EQ((std::vector<uint32_t>{ 2000, 2000, 2000, 2000 }),
              (std::vector<uint32_t>{ view->mapRect.x0, view->mapRect.y0, view->mapRect.x1, view->mapRect.y1 }));
    EXPECT_FALSE(MapPixelRectIsValid(view->mapRect));
}

TEST_F(GmMapWindowTest, AfterADragTheViewFollowsAgainAtThePlayersNextMoveNotBeforeOneSecond) {
    Player(1100, 1300);
    GmMapWindow * window = Open(MAP_INSIDE);
    ExpectXy(1100, 1300, window->view->centre.value, "opened on the player");
    Frame(0.1f);

    // Dragged half a frame to the right: the view pans 100 map pixels left.
    Mouse(FRAME_MSG_MOUSE_DOWN, { 0, 0 });
    ASSERT_TRUE(window->dragging);
    Mouse(FRAME_MSG_MOUSE_MOVE, { 0.5f, 0 }, FRAME_MOUSE_LEFT);
    ExpectXy(1000, 1300, window->view->centre.value, "panned");
    Player(1110, 1300);
    Frame(0.1f);
    EXPECT_EQ(1.0f, window->followPause);
    Mouse(FRAME_MSG_MOUSE_UP, { 0.5f, 0 });
    EXPECT_FALSE(window->dragging);
    Player(1120, 1300);
    Frame(0.5f);
    ExpectXy(1000, 1300, window->view->centre.target, "paused");
    Player(1130, 1300);
    Frame(0.5f);
    ExpectXy(1130, 1300, window->view->centre.target, "following");

    // A drag while the player stands still: the next move is followed.
    Frame(1);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 0, 0 });
    Mouse(FRAME_MSG_MOUSE_MOVE, { -0.5f, 0 }, FRAME_MOUSE_LEFT);
    Frame(0.1f);
    Mouse(FRAME_MSG_MOUSE_UP, { -0.5f, 0 });
    const MathVec2 dragged = window->view->centre.target;
    Frame(0.1f);
    ExpectXy(dragged.x, dragged.y, window->view->centre.target, "standing");
    Player(1131, 1300);
    Frame(0.1f);
    ExpectXy(1131, 1300, window->view->centre.target, "moved");

    // Dragging with the second button zooms by a quarter of the move.
    Mouse(FRAME_MSG_MOUSE_DOWN, { 0, 0 });
    Mouse(FRAME_MSG_MOUSE_MOVE, { 0, 1 }, 0x2);
    EXPECT_FLOAT_EQ(1.25f, window->view->GetZoom());
    Mouse(FRAME_MSG_MOUSE_UP, { 0, 1 });
}

TEST_F(GmMapWindowTest, ObservingTheViewRecentresOnlyOutsideTheInnerRectAndSixSecondsAfterADrag) {
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    // Whole-map mode over the 64 x 64 map pixels of the default map; at zoom
    // 2.5 the 100 x 100 window shows 40 x 40, with a margin of 5.
    Player(1032, 1232);  // map pixel (32, 32) of the whole map
    GmMapWindow * window = Open(MAP_INSIDE, MISSION_MAP_GAME, { 100, 100 });
    ASSERT_TRUE(Layer<GmMapObserverLayer>() && Layer<GmMapImageLayer>());
    ExpectXy(32, 32, window->view->centre.value, "opened");
    Player(1046, 1232);  // inside {17 .. 47}
    Frame(0.1f);
    ExpectXy(32, 32, window->view->centre.target, "inside");
    Player(1048, 1232);
    Frame(0.1f);
    ExpectXy(44, 32, window->view->centre.target, "outside, clamped");

    window->view->SetCenter({ 30, 30 }, true);
    Mouse(FRAME_MSG_MOUSE_DOWN, { 0, 0 });
    Frame(0.1f);
    EXPECT_EQ(6.0f, window->followPause);
    Mouse(FRAME_MSG_MOUSE_UP, { 0, 0 });
    Frame(5.9f);
    ExpectXy(30, 30, window->view->centre.target, "5.9 s after the drag");
    Frame(0.2f);
    ExpectXy(44, 32, window->view->centre.target, "6 s after the drag");
}

// The level-0 blocks of a DXT1 picture of the content tool's.
std::vector<uint8_t> WinDxt1Blocks (const std::string & text, Coord2u * dims) {
    const std::vector<uint8_t> file = GmMapTestPicture(text);
    ImgLevelChain bits;
    int           format;
    unsigned      levels;
    EXPECT_TRUE(GrImageDecode((unsigned) file.size(), file.data(), &bits, nullptr, &format, dims, &levels));
    EXPECT_EQ(GR_FORMAT_DXT1, format);
    const size_t         bytes = ImgCalcFormatLevelSize(GR_FORMAT_DXT1, *dims, 0);
    std::vector<uint8_t> blocks(ImgLevels(bits)[0], ImgLevels(bits)[0] + bytes);
    GrImageFree(bits);
    return blocks;
}

TEST_F(GmMapWindowTest, MinimapIsCutIntoDxt1TilesWhoseBlocksPastTheEdgesAreZero) {
    Coord2u                    dims;
    const std::vector<uint8_t> source = WinDxt1Blocks(GmMapTestPictureText("dxt1", 600, 300, 5), &dims);
    ASSERT_EQ(150u * 75 * 8, source.size());
    std::vector<uint8_t> tile(GM_MAP_MINIMAP_TILE_BYTES);
    std::string          files = QV_GMMAP_MINIMAP_DIR;
    std::filesystem::create_directories(files);
    for (unsigned row = 0; row < 2; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            GmMapCutMinimapTile(source.data(), source.size(), 600, 300, column, row, tile.data());
            for (unsigned by = 0; by < 64; ++by) {
                for (unsigned bx = 0; bx < 64; ++bx) {
                    const unsigned sx = column * 64 + bx, sy = row * 64 + by;
                    const uint8_t * got = &tile[(by * 64 + bx) * 8];
                    const std::vector<uint8_t> expected =
                        sx < 150 && sy < 75 ? std::vector<uint8_t>(&source[(sy * 150 + sx) * 8], &source[(sy * 150 + sx) * 8] + 8)
                                            : std::vector<uint8_t>(8, 0);
                    ASSERT_EQ(expected, std::vector<uint8_t>(got, got + 8)) << column << "," << row << " " << bx << "," << by;
                }
            }
            FILE * out = fopen((files + "/tile" + std::to_string(row * 3 + column) + ".dxt1").c_str(), "wb");
            ASSERT_TRUE(out);
            fwrite(tile.data(), 1, tile.size(), out);
            fclose(out);
        }
    }
    FILE * out = fopen((files + "/source.dxt1").c_str(), "wb");
    ASSERT_TRUE(out);
    fwrite(source.data(), 1, source.size(), out);
    fclose(out);

    // Short data: the blocks beyond it are zero, as if past the edge.
    GmMapCutMinimapTile(source.data(), 8 * 152, 600, 300, 0, 0, tile.data());
    EXPECT_EQ(std::vector<uint8_t>(&source[8 * 151], &source[8 * 151] + 8), std::vector<uint8_t>(&tile[8 * 65], &tile[8 * 65] + 8));
    EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(&tile[8 * 66], &tile[8 * 66] + 8));

    // The window's whole-map layer: 3 x 2 tiles and the edge fade.
    Open(MAP_MINIMAP);
    GmMapImageLayer * layer = Layer<GmMapImageLayer>();
    ASSERT_TRUE(layer && layer->m_image && layer->m_edgeFade);
    EXPECT_EQ(6u, GrModelFromHandle(layer->m_image)->m_submodelCount);
    // A DXT3 picture, or none (an observed map without one), draws nothing
    // and still fades the edges.
    Open(MAP_MINIMAP_DXT3);
    ASSERT_TRUE(Layer<GmMapImageLayer>());
    EXPECT_FALSE(Layer<GmMapImageLayer>()->m_image);
    EXPECT_TRUE(Layer<GmMapImageLayer>()->m_edgeFade);
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    Open(MAP_INSIDE);
    ASSERT_TRUE(Layer<GmMapImageLayer>());
    EXPECT_FALSE(Layer<GmMapImageLayer>()->m_image);
    EXPECT_TRUE(Layer<GmMapImageLayer>()->m_edgeFade);
}

// The v of a flag's top-left corner: 0 upper row, 0.5 lower row.
float WinFlagRow (const GmMapFlagLayer & layer, unsigned flag) {
    struct Vertex {
        float    x, y, z;
        uint32_t color;
        float    u, v;
    };
    return GmMapTestVertices<Vertex>(GmMapTestGeoset(layer.m_flags[flag].model, 0))[0].v;
}

TEST_F(GmMapWindowTest, FlagsFollowThePartyAndTheFirstThreeHeroesAndDropARowNearVisibleMarkers) {
    Heroes({ 11, 12, 13, 14 });
    Open(MAP_INSIDE);
    GmMapFlagLayer * layer = Layer<GmMapFlagLayer>();
    ASSERT_TRUE(layer);
    for (const GmMapFlagLayer::Flag & flag : layer->m_flags)
        EXPECT_EQ(WIN_INF, flag.x);

    CharCliMarkerPos party = { 100, 200, 0, 0 };
    Send(UI_MSG_COMPASS_MARKER, &party, nullptr);
    ExpectXy(100, 200, { layer->m_flags[0].x, layer->m_flags[0].y }, "party flag");
    UiMsgHeroMovePoint move = { 14, { 300, 400, 0, nullptr } };
    Send(UI_MSG_HERO_MOVE_POINT, &move, nullptr);
    for (unsigned i = 1; i < GM_MAP_FLAGS; ++i)
        EXPECT_EQ(WIN_INF, layer->m_flags[i].x) << "fourth hero";
    move.agent = 12;
    Send(UI_MSG_HERO_MOVE_POINT, &move, nullptr);
    ExpectXy(300, 400, { layer->m_flags[2].x, layer->m_flags[2].y }, "second hero");

    // Markers near (d^2 < 147456) a flag: one always visible, one on
    // unexplored ground that does not count.
    const MathVec2 world = WinWorld(1100, 1300);
    struct Case {
        float    dx;
        uint32_t markerFlags;
        float    row;
    };
    const Case cases[] = { { 383, 1, 0.5f }, { 384, 1, 0 }, { 100, 0, 0 } };
    for (const Case & c : cases) {
        ASSERT_EQ(1, CharCliRecv140(1, { world.x + c.dx, world.y, 0, nullptr }, 0, c.markerFlags, 0, L""));
        party = { world.x, world.y, 0, 0 };
        Send(UI_MSG_COMPASS_MARKER, &party, nullptr);
        EXPECT_EQ(c.row, WinFlagRow(*layer, 0)) << c.dx << " " << c.markerFlags;
    }
}

// The geosets one pass of the layer draws.
unsigned WinDraws (GmMapLayer & layer, HGrDevice device) {
    GrDeviceSendCommands(device);
    DdiRecClearTrace();
    layer.Render();
    GrDeviceSendCommands(device);
    const std::string trace = DdiRecTrace();
    unsigned          draws = 0;
    for (size_t at = trace.find("BATCH_DRAW_GEOSET"); at != std::string::npos; at = trace.find("BATCH_DRAW_GEOSET", at + 1))
        ++draws;
    return draws;
}

TEST_F(GmMapWindowTest, OnlyFlagsWithAPointAreDrawn) {
    Heroes({ 11, 12 });
    Open(MAP_INSIDE);
    GmMapFlagLayer * layer = Layer<GmMapFlagLayer>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(0u, WinDraws(*layer, m_device));
    CharCliMarkerPos party = { 100, 200, 0, 0 };
    Send(UI_MSG_COMPASS_MARKER, &party, nullptr);
    EXPECT_EQ(1u, WinDraws(*layer, m_device));
    UiMsgHeroMovePoint move = { 12, { 300, 400, 0, nullptr } };
    Send(UI_MSG_HERO_MOVE_POINT, &move, nullptr);
    EXPECT_EQ(2u, WinDraws(*layer, m_device)) << "the second hero's";
    // The party's flag taken back: its model keeps the last quad, unshown.
    party = { WIN_INF, WIN_INF, 0, 0 };
    Send(UI_MSG_COMPASS_MARKER, &party, nullptr);
    EXPECT_EQ(1u, WinDraws(*layer, m_device));
}

struct WinMarkerVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};

TEST_F(GmMapWindowTest, MarkersShareSixteenCellPagesAndHideOnUnexploredGround) {
    // Markers 1 to 22 on explored or always-visible ground, 17 onwards on
    // the second page; marker 23 on unexplored ground.
    for (uint32_t id = 1; id <= 22; ++id)
        Marker(id, 1000 + (float) id * 10, 1300, 1, L"Marker");
    Marker(23, 1300, 1500, 0, L"Hidden");
    MissionCliGetContext()->playerFlags = 0;
    GmMapWindow * window = Open(MAP_INSIDE);
    GmMapMarkerLayer * layer = Layer<GmMapMarkerLayer>();
    ASSERT_TRUE(layer);
    Frame(0);
    ASSERT_EQ(2u, layer->m_pages.Count());
    ASSERT_EQ(24u, layer->m_entries.Count());
    EXPECT_EQ(16u, layer->m_entries[17].slot);
    EXPECT_EQ(21u, layer->m_entries[22].slot);
    std::vector<WinMarkerVertex> page1 =
        GmMapTestVertices<WinMarkerVertex>(GmMapTestGeoset(layer->m_pagesModel, 1));
    ASSERT_EQ(28u, page1.size());  // slots 16 to 21, and 22 of marker 23
    EXPECT_EQ(0, page1[0].u);
    EXPECT_EQ(0, page1[0].v);
    EXPECT_EQ(0.25f, page1[5 * 4].u);  // slot 21 at texels (32, 32)
    EXPECT_EQ(0.25f, page1[5 * 4].v);
    EXPECT_EQ(0.5f, page1[5 * 4 + 3].u);
    EXPECT_EQ(0xFFFFFFFFu, page1[0].color);
    EXPECT_EQ(0x00FFFFFFu, page1[6 * 4].color);
    EXPECT_FLOAT_EQ(32.0f, page1[1].x - page1[0].x);

    // A zoom rebuilds the pages with half size 16 / z.
    Wheel(240);
    Frame(0);
    page1 = GmMapTestVertices<WinMarkerVertex>(GmMapTestGeoset(layer->m_pagesModel, 1));
    EXPECT_FLOAT_EQ(16.0f, page1[1].x - page1[0].x);

    // A press within 13 / z of a visible marker takes it; the hidden one
    // cannot be picked, and the press starts a drag.
    const float z = window->view->GetZoom();
    window->view->SetCenter({ 1050, 1300 }, true);
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 1050 + 12.9f / z, 1300 }));
    EXPECT_FALSE(window->dragging);
    EXPECT_TRUE(TakeSent().empty());  // not observing: nothing sent
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 1050, 1300 + 13.1f / z }));
    EXPECT_TRUE(window->dragging);
    Mouse(FRAME_MSG_MOUSE_UP, {});
    window->view->SetCenter({ 1300, 1500 }, true);
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 1300, 1500 }));
    EXPECT_TRUE(window->dragging);
    Mouse(FRAME_MSG_MOUSE_UP, {});
}

TEST_F(GmMapWindowTest, ObservingAPressOnAMarkerFollowsItThroughTheServer) {
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    Marker(4, 1032, 1232, 1, L"Flag stand");  // map pixel (32, 32) of the whole map
    GmMapWindow * window = Open(MAP_INSIDE);
    Frame(0);
    window->view->SetCenter({ 32, 32 }, true);
    TakeSent();
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 32, 32 }));
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(65u, sent[0].id);
    EXPECT_EQ(4u, sent[0].Word(1));
}

TEST_F(GmMapWindowTest, ObserverDotPressSelectsTheAgentWithoutRecentringOnTheChangeItCaused) {
    MissionCliGetContext()->playerFlags = PLAYER_FLAG_OBSERVER;
    AgentTestReset();
    // A living neutral (61) at map pixel (30, 20) of the whole map, made
    // before a dead foe (60) at (20, 20).
    Character(61, { 30 * 96 - 3072.0f, 3072 - 20 * 96.0f, 0, nullptr }, Side::NEUTRAL, false);
    Character(60, { 20 * 96 - 3072.0f, 3072 - 20 * 96.0f, 0, nullptr }, Side::FOE, true);
    Player(1040, 1240);  // (40, 40)
    GmMapWindow * window = Open(MAP_INSIDE, MISSION_MAP_GAME, { 100, 100 });
    GmMapObserverLayer * layer = Layer<GmMapObserverLayer>();
    ASSERT_TRUE(layer);
    Frame(0);
    // The dead foes' category comes first, the living neutrals' before the
    // living allies' (the player).
    ASSERT_EQ((std::vector<unsigned>{ 60, 61, PLAYER }),
              std::vector<unsigned>(layer->m_agentIds.begin(), layer->m_agentIds.end()));
    ExpectXy(20, -20, layer->m_positions[0], "dot");
    ExpectXy(30, -20, layer->m_positions[1], "dot");

    Watch(UI_MSG_GAME_SELECT, { GsField::WORD, GsField::WORD });
    const float z = window->view->GetZoom();
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 20 + 6.9f / z, 20 }), 0, 1, 1);
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 20, 20 }));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_GAME_SELECT, 3, 60 }, { UI_MSG_GAME_SELECT, 6, 60 } }),
              TakeBroadcastWords());
    EXPECT_FALSE(window->dragging);
    Mouse(FRAME_MSG_MOUSE_DOWN, At({ 20 + 7.1f / z, 20 }));
    EXPECT_TRUE(window->dragging);
    EXPECT_TRUE(TakeBroadcastWords().empty());
    Mouse(FRAME_MSG_MOUSE_UP, {});

    window->view->SetCenter({ 25, 25 }, true);
    Send(0x10000022, nullptr, nullptr);
    ExpectXy(25, 25, window->view->centre.target, "the click's own change");
    Send(0x10000022, nullptr, nullptr);
    ExpectXy(40, 40, window->view->centre.target, "an independent change");
    AgentTestReset();
}

TEST(GmMapCallout, PointsAtTheSpotFromTheNearCornerUnlessTheSpotIsInside) {
    // The rect {0, 0, 100, 80} narrows to {5, 4, 96, 83}.
    struct Case {
        MathVec2              point;
        std::vector<uint16_t> indices;
        MathVec2              nearCorner;
    };
    const Case cases[] = {
        { { 50, 40 }, {}, { 96, 83 } },                       // inside
        { { 20, -30 }, { 0, 2, 1 }, { 5, 4 } },               // below the top edge
        { { 150, 60 }, { 0, 1, 3 }, { 96, 83 } },             // beside the right edge
        { { -10, 200 }, { 0, 2, 1, 0, 1, 3 }, { 5, 83 } },    // beyond a corner: both
    };
    for (const Case & c : cases) {
        float          vertices[4][3];
        uint16_t       indices[6];
        const unsigned count = GmMapCalloutTriangles({ 0, 0, 100, 80 }, c.point, vertices, indices);
        EXPECT_EQ(c.indices, std::vector<uint16_t>(indices, indices + count)) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(c.point.x, vertices[0][0]);
        EXPECT_EQ(c.nearCorner.x, vertices[1][0]) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(c.nearCorner.y, vertices[1][1]) << c.point.x << ", " << c.point.y;
    }
}

} // namespace
