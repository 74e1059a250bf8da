#include "client/ui/game/map/tests/gmmaptest.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/tests/uiarttest.h"
#include "engine/map/map.h"

#include <cmath>
#include <string>

namespace {

// Chapter ports of the rule tables: chapter 0 in world 0, 1 in world 1, 2 in
// world 2 (the extra port's world), 3 in world 3; chapters 4 and 5 have none.
constexpr uint32_t PORT_0 = 248, PORT_1 = 55, PORT_2 = 194, PORT_3 = 449;
constexpr uint32_t ALL_CHAPTERS = 0x3e;

using GmMapHelpers = GmMapTest;

TEST_F(GmMapHelpers, PortListFollowsObserverFlagMaskAndUnlocks) {
    struct Case {
        const char *          name;
        bool                  observer;
        bool                  flag800;
        unsigned              world;
        uint32_t              mask;
        std::vector<uint32_t> unlocked;
        std::vector<uint32_t> ports;
    };
    const Case cases[] = {
        { "observer", true, true, 0, ALL_CHAPTERS, { PORT_1, PORT_2 }, {} },
        { "flag 0x800", false, true, 0, 0, {}, { PORT_0 } },
        { "flag 0x800 in world 3", false, true, 3, ALL_CHAPTERS, { PORT_1 }, {} },
        { "flag 0x800, extra port of another world", false, true, 0, 0, { 857 }, { PORT_0 } },
        { "mask of bit 0 only", false, false, 0, 0x1, { PORT_0, PORT_1, PORT_2, PORT_3 }, {} },
        { "no chapter port unlocked", false, false, 0, ALL_CHAPTERS, { PORT_0, 857 }, {} },
        { "chapters 5 to 1, then 0", false, false, 0, ALL_CHAPTERS, { PORT_1, PORT_2, PORT_3 },
          { PORT_3, PORT_2, PORT_1, PORT_0 } },
        { "extra port behind its world's port", false, false, 0, ALL_CHAPTERS, { PORT_1, PORT_2, 857 },
          { PORT_2, PORT_1, PORT_0, 857 } },
        { "extra port without its unlock", false, false, 0, ALL_CHAPTERS, { PORT_2 }, { PORT_2, PORT_0 } },
        { "extra port without a port of its world", false, false, 0, ALL_CHAPTERS, { PORT_1, PORT_3, 857 },
          { PORT_3, PORT_1, PORT_0 } },
        { "chapter outside the mask", false, false, 0, 0x2, { PORT_1, PORT_2, 857 }, { PORT_1, PORT_0 } },
    };
    for (const Case & c : cases) {
        MissionCliGetContext()->playerFlags = c.observer ? PLAYER_FLAG_OBSERVER : 0;
        SetOwnFlag800(c.flag800);
        SetChapterMask(c.mask);
        Unlock(c.unlocked);
        TArray<uint32_t> list;
        list.Add(1);  // earlier contents are dropped
        GmMapGetPortList(c.world, &list);
        EXPECT_EQ(c.ports, std::vector<uint32_t>(list.begin(), list.end())) << c.name;
    }
    TArray<uint32_t> list;
    EXPECT_ASSERT(GmMapGetPortList(WORLDS, &list), "sourceWorld < WORLDS");
    EXPECT_ASSERT(GmMapGetPortList(0, nullptr), "portList");
}

TEST_F(GmMapHelpers, LocationFlagsFollowTypeUnlockAnchorAndChallenge) {
    constexpr GmMapLocationFlags T = GM_MAP_LOCATION_TRAVEL, I = GM_MAP_LOCATION_ICON, L = GM_MAP_LOCATION_LABEL,
                                 X = GM_MAP_LOCATION_LOCKED;
    struct Case {
        const char *       name;
        uint32_t           mission;
        bool               unlocked;
        uint32_t           challenge;
        GmMapLocationFlags flags;
    };
    const Case cases[] = {
        { "type 2", 390, false, MISSIONS, L },
        { "type 14", 391, false, MISSIONS, 0 },
        { "type 17", 392, false, MISSIONS, I },
        { "type 18", 393, false, MISSIONS, I },
        { "other type", 394, false, MISSIONS, T | I | L },
        { "type 17 without an anchor", 395, false, MISSIONS, 0 },
        { "never shown", 396, false, MISSIONS, 0 },
        { "locked type 2", 397, false, MISSIONS, X },
        { "locked type 2 of the challenge", 397, false, 397, L | X },
        { "unlocked type 2", 397, true, MISSIONS, L },
        { "locked", 399, false, MISSIONS, X },
        { "locked, of the challenge", 399, false, 399, L | X },
        { "unlocked", 399, true, MISSIONS, T | I | L },
        { "stands for its successor", 398, false, MISSIONS, T | I | L },
    };
    for (const Case & c : cases) {
        Unlock(c.unlocked ? std::vector<uint32_t>{ c.mission } : std::vector<uint32_t>{});
        if (c.challenge != MISSIONS)
            SetChallenge(c.challenge);
        else
            CharCliClearActiveChallenge();
        EXPECT_EQ(c.challenge, GmMapGetChallengeMission()) << c.name;
        EXPECT_EQ(c.flags, GmMapGetLocationFlags(c.mission)) << c.name;
    }
    EXPECT_ASSERT(GmMapGetLocationFlags(400), "MISSIONS != testMissionData.successor");
}

TEST_F(GmMapHelpers, FactionsFollowWorldFixedFactionAndFrontierPosition) {
    struct Case {
        uint32_t mission;
        uint32_t position;
        uint32_t faction;
    };
    // 380 holds faction 0, 381 faction 1; 382 is contested at 50, 383
    // contested without a threshold; 55 lies in world 1.
    const Case cases[] = {
        { 380, 0, GM_MAP_FACTION_0 },  { 381, 200, GM_MAP_FACTION_1 }, { 382, 50, GM_MAP_FACTION_0 },
        { 382, 49, GM_MAP_FACTION_1 }, { 382, 0, GM_MAP_FACTION_1 },   { 382, 255, GM_MAP_FACTION_0 },
        { 383, 0, GM_MAP_FACTION_NONE }, { 55, 0, GM_MAP_FACTION_NONE },
    };
    for (const Case & c : cases) {
        ASSERT_TRUE(Receive({ 282, 0, c.position }));
        EXPECT_EQ(c.faction, GmMapGetMissionFaction(c.mission)) << c.mission << " at " << c.position;
    }
    EXPECT_EQ(1u, GmMapFactionToTeamColor(GM_MAP_FACTION_0));
    EXPECT_EQ(2u, GmMapFactionToTeamColor(GM_MAP_FACTION_1));
    EXPECT_EQ(5u, GmMapFactionToTeamColor(GM_MAP_FACTION_NONE));
    EXPECT_EQ(5u, GmMapFactionToTeamColor(3));
}

void ExpectPoint (float x, float y, const MathVec2 & point, const char * what) {
    EXPECT_EQ(x, point.x) << what;
    EXPECT_EQ(y, point.y) << what;
}

TEST_F(GmMapHelpers, MissionRectAndLocationFollowTheMapKind) {
    const float        inf   = std::numeric_limits<float>::infinity();
    const MapPixelRect valid = { 0, 0, 10, 10 };
    MapPixelRect       rect;
    MathVec2           point;

    // 387 has both rects and no anchor, 388 only a game rect.
    SetCurrentMission(380, MISSION_MAP_OUTPOST);
    GmMapGetMissionRect(&rect, 387);
    EXPECT_EQ((std::vector<uint32_t>{ 100, 200, 300, 400 }), std::vector<uint32_t>(&rect.x0, &rect.x0 + 4));
    GmMapGetMissionRect(&rect, 388);
    EXPECT_EQ((std::vector<uint32_t>{ 10, 20, 30, 40 }), std::vector<uint32_t>(&rect.x0, &rect.x0 + 4));
    GmMapGetMissionLocation(&point, valid, 387);
    ExpectPoint(200, 300, point, "outpost rect's centre");
    GmMapGetMissionLocation(&point, valid, 380);
    ExpectPoint(2000, 2000 - 35, point, "anchor");

    SetCurrentMission(380, MISSION_MAP_GAME);
    GmMapGetMissionRect(&rect, 387);
    EXPECT_EQ((std::vector<uint32_t>{ 1000, 1200, 1400, 1600 }), std::vector<uint32_t>(&rect.x0, &rect.x0 + 4));
    GmMapGetMissionLocation(&point, valid, 387);
    ExpectPoint(1200, 1400, point, "game rect's centre");

    // No point: another world (even with an anchor), no mission, no valid
    // rect of the current mission, neither anchor nor rect.
    GmMapGetMissionLocation(&point, valid, PORT_1);
    ExpectPoint(inf, inf, point, "another world");
    GmMapGetMissionLocation(&point, valid, MISSIONS);
    ExpectPoint(inf, inf, point, "no mission");
    GmMapGetMissionLocation(&point, { 5, 0, 5, 10 }, 380);
    ExpectPoint(inf, inf, point, "current rect not valid");
    SetCurrentMission(0, MISSION_MAP_GAME);
    GmMapGetMissionLocation(&point, valid, 0);
    ExpectPoint(inf, inf, point, "nothing to stand on");
}

TEST_F(GmMapHelpers, WorldPointsBecomeMapPixelsOfTheMissionRect) {
    // The default map spans {-3072, -3072} to {3072, 3072}.
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    MapRect world;
    MapGetRect(&world);
    ASSERT_EQ((std::vector<float>{ -3072, -3072, 3072, 3072 }), std::vector<float>(&world.x0, &world.x0 + 4));

    MathVec2 point;
    GmMapWorldToMap(&point, { 100, 200, 300, 400 }, { -3072 + 96, 3072 - 96 });
    ExpectPoint(101, 201, point, "one map pixel in from the corner");
    GmMapWorldToMap(&point, { 100, 200, 300, 400 }, { 3072, -3072 });
    ExpectPoint(164, 264, point, "far corner");
    GmMapWorldToMap(&point, { 5, 6, 5, 9 }, { 1000, 1000 });
    ExpectPoint(5, 6, point, "rect not valid");
    MapClose();
}

TEST_F(GmMapHelpers, TrailShowsOffOutpostsUnlessTheMissionForbidsIt) {
    EXPECT_FALSE(GmMapShowsTrail(MISSION_MAP_OUTPOST, 0));
    EXPECT_TRUE(GmMapShowsTrail(MISSION_MAP_GAME, 0));
    EXPECT_TRUE(GmMapShowsTrail(MISSION_MAP_GAME, ~GM_MAP_MISSION_NO_TRAIL));
    EXPECT_FALSE(GmMapShowsTrail(MISSION_MAP_GAME, GM_MAP_MISSION_NO_TRAIL));
}

float Area (const std::vector<GmMapTestVertex> & v, const uint16_t * t) {
    return std::fabs((v[t[1]].x - v[t[0]].x) * (v[t[2]].y - v[t[0]].y) -
                     (v[t[2]].x - v[t[0]].x) * (v[t[1]].y - v[t[0]].y)) / 2;
}

TEST_F(GmMapHelpers, EdgeFadeRampsOverTheBandAndCoversOutside) {
    const MathRect outer = { 0, -1000, 2000, 0 }, cover = { -500, -1500, 2500, 500 };
    HGrModel       model = GmMapCreateEdgeFade(outer, 100, cover);
    ASSERT_TRUE(model);

    const GrGeosetData &               data     = GmMapTestGeoset(model, 0);
    const std::vector<GmMapTestVertex> vertices = GmMapTestVertices<GmMapTestVertex>(data);
    const float                        d = 0.5f / 32, e = 31.5f / 32;
    const std::vector<GmMapTestVertex> expected = {
        { 0, 0, 0, d, d },       { 100, 0, 0, e, e },     { 0, -1000, 0, d, d },    { 100, -1000, 0, e, e },
        { 1900, 0, 0, e, e },    { 2000, 0, 0, d, d },    { 1900, -1000, 0, e, e }, { 2000, -1000, 0, d, d },
        { 0, -100, 0, e, e },    { 2000, -100, 0, e, e }, { 0, -900, 0, e, e },     { 2000, -900, 0, e, e },
        { -500, 500, 0, d, d },  { 2500, 500, 0, d, d },  { -500, -1500, 0, d, d }, { 2500, -1500, 0, d, d },
    };
    ASSERT_EQ(expected.size(), vertices.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0, memcmp(&expected[i], &vertices[i], sizeof(GmMapTestVertex))) << "vertex " << i;
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 5, 9, 0, 9, 8,
                                      10, 11, 7, 10, 7, 2, 12, 0, 2, 12, 2, 14, 13, 15, 5, 5, 15, 7,
                                      12, 13, 5, 12, 5, 0, 14, 2, 15, 2, 7, 15 }),
              GmMapTestIndices(data));

    // The ramp: row r holds 255 - floor(r / 31 * 255) in every texel.
    const CGrModel * object  = GrModelFromHandle(model);
    IGrTexture *     texture = object->m_submodel[0].material->m_textureSet->m_textures[0];
    Coord2u          dims;
    int              format;
    const std::vector<uint32_t> texels = UiTestTexels(texture, &dims, &format);
    ASSERT_EQ(32u, dims.x);
    ASSERT_EQ(32u, dims.y);
    EXPECT_EQ(GR_FORMAT_L_8, format);
    for (unsigned r = 0; r < 32; ++r) {
        const uint32_t grey = 255 - (uint32_t) std::floor(r / 31.0 * 255);
        for (unsigned c = 0; c < 32; ++c)
            ASSERT_EQ(grey, texels[r * 32 + c] & 0xff) << r << ", " << c;
    }

    // A cover rect equal to the outer rect leaves the strips without area;
    // the rebuild happens in place.
    GmMapUpdateEdgeFade(model, outer, 100, outer);
    const GrGeosetData &               again   = GmMapTestGeoset(model, 0);
    const std::vector<GmMapTestVertex> rebuilt = GmMapTestVertices<GmMapTestVertex>(again);
    const std::vector<uint16_t>        indices = GmMapTestIndices(again);
    for (unsigned t = 0; t < 16; ++t) {
        const float area = Area(rebuilt, &indices[t * 3]);
        if (t < 8)
            EXPECT_GT(area, 0) << "band triangle " << t;
        else
            EXPECT_EQ(0, area) << "strip triangle " << t;
    }
    HandleClose(model);
}

TEST_F(GmMapHelpers, TiledModelPlacesTilesRowByRowHalfATexelIn) {
    HGrMaterial materials[6];
    for (HGrMaterial & material : materials)
        material = GrMaterialCreateSolid(0xff808080, 992, 0);

    struct Case {
        bool  overlap;
        float step;  // scene units per tile
    };
    // 3 x 2 tiles of 8 x 8 texels over 48 scene units: two units a texel,
    // and one texel less a tile with overlap.
    for (const Case c : { Case{ false, 16 }, Case{ true, 14 } }) {
        HGrModel model = GmMapCreateTiledModel({ 10, -20, 58, 12 }, { 3, 2 }, { 8, 8 }, c.overlap, materials);
        ASSERT_TRUE(model);
        const CGrModel * object = GrModelFromHandle(model);
        ASSERT_EQ(6u, object->m_submodelCount);
        const float lo = 0.5f / 8, hi = 1 - lo;
        for (unsigned r = 0; r < 2; ++r) {
            for (unsigned col = 0; col < 3; ++col) {
                const unsigned     tile = r * 3 + col;
                const GrGeosetData & data = GmMapTestGeoset(model, tile);
                const float        x = 10 + col * c.step, y = 12 - r * c.step;
                const std::vector<GmMapTestVertex> expected = { { x, y, 0, lo, lo },
                                                                { x + c.step, y, 0, hi, lo },
                                                                { x, y - c.step, 0, lo, hi },
                                                                { x + c.step, y - c.step, 0, hi, hi } };
                const std::vector<GmMapTestVertex> vertices = GmMapTestVertices<GmMapTestVertex>(data);
                ASSERT_EQ(4u, vertices.size());
                for (unsigned i = 0; i < 4; ++i)
                    EXPECT_EQ(0, memcmp(&expected[i], &vertices[i], sizeof(GmMapTestVertex)))
                        << "tile " << tile << " vertex " << i << " overlap " << c.overlap;
                EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3 }), GmMapTestIndices(data));
                EXPECT_EQ(GrMaterialFromHandle(materials[tile]), object->m_submodel[tile].material) << tile;
            }
        }
        HandleClose(model);
    }
    for (HGrMaterial material : materials)
        HandleClose(material);
}

} // namespace
