// A whole synthetic map from the content tool's text: every component chunk
// the client reads but the terrain and the path, with props whose models
// carry outlines and collision solids. It bloats, loads, answers sight
// queries, updates and draws on the recording back end, and bloats again to
// the same bytes.

#include "engine/map/sight/tests/sighttest.h"

#include "engine/gr/grxformlocal.h"
#include "engine/map/map.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "testing/world/worldmap.h"

namespace {

constexpr uint32_t SIGHT_MAP_ID  = 0x1650;
constexpr uint32_t SIGHT_GATE    = 0x5520;  // blocks in key state 2
constexpr uint32_t SIGHT_WALL    = 0x5521;
constexpr uint32_t SIGHT_TREE    = 0x5522;

const char SIGHT_MAP[] = R"(header
params rect=0,0,3072,3072 flags=0x3000000 guid=1,2,3,4 fileid=0x1650
prop model=@0x5521 pos=1000,1000,0
prop model=@0x5520 pos=1500,1000,0
propkey key=9 prop=1
prop model=@0x5521 pos=2000,1000,0 flags=0x80
zonedef id=1 name=Trees
zonelayer size=40 radius=60 density=1 pattern=4 files=@0x5522:1:1
zone def=1 seed=7 altitude=0 points=96,96,96,672,672,672,672,96
envrow table=fog color=0x604080 start=100 end=9000
envrow table=wind azimuth=64 elevation=192 speed=4
water quality=1
shorechain loop=1 level=-40 opacity=0.75 frequency=0.5 points=100,100,200,100,200,200 texture=@0x5530
mission eye=1000,900,-500 target=1000,1000,0
start type=0 x=1000 y=800 angle=0 value=0
light pos=1000,1000,-200 near=10 far=400 color=0xffc080 intensity=200
location list=0 x=1200 y=1200 angle=0 value=1
collision points=100,100,0,400,100,2
sound ambient=@0x5531 music=@0x5532
soundsource ambient=@0x5533 x=1000 y=1000 inner=100 middle=200 outer=400
chunk kind=19 bytes=4355424502000000000000ff
chunk kind=21 bytes=4243554601000000000000ff
sight
)";

class SightMap : public SightTest {
protected:
    void SetUp () override {
        SightTest::SetUp();
        const std::string outline = "outline layer=0 flags=0 point=-50,-50,0\noutline layer=0 flags=0 point=50,-50,0\n"
                                    "outline layer=0 flags=2 point=50,50,0\n";
        ArchiveModel(SIGHT_GATE, PropWallModel(outline + SightBox(2, 50, 50, 50)));
        ArchiveModel(SIGHT_WALL, PropWallModel(outline + SightBox(0, 50, 50, 50)));
        ArchiveModel(SIGHT_TREE, PropWallModel(SightBox(4, 20, 20, 60)));
        Create();
        GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
        MakeArchiveFilePath(m_path, SIGHT_MAP_ID);
    }
    void TearDown () override {
        MapClose();
        SightTest::TearDown();
    }
    static float Query (const MathVec3 & a, const MathVec3 & b, int expected) {
        float fraction = 2;
        EXPECT_EQ(expected, MapQuerySight(a, b, 0, &fraction, 0));
        return fraction;
    }

    static std::string Lines (const std::vector<std::wstring> & lines) {
        std::string text;
        for (const std::wstring & line : lines)
            text += std::string(line.begin(), line.end()) + "\n";
        return text;
    }

    wchar_t m_path[FILE_ID_MAX_PATH];
};

TEST_F(SightMap, TheSyntheticMapBloatsLoadsAndDraws) {
    std::vector<uint8_t> stripped;
    std::string          error;
    ASSERT_TRUE(WorldMapWrite(SIGHT_MAP, &stripped, &error)) << error;
    TArray<uint8_t> first, second;
    MapTestLog      log;
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &first, nullptr, 0))
        << Lines(log.Take());
    ASSERT_TRUE(MapBloatFile(SIGHT_MAP_ID, (unsigned) stripped.size(), stripped.data(), &second, nullptr, 0));
    EXPECT_EQ(Bytes(first.begin(), first.end()), Bytes(second.begin(), second.end())) << "a second bloat";

    log.Take();
    ASSERT_EQ(1, MapLoad(m_path, 0, nullptr, 0));
    const std::vector<std::wstring> lines = log.Take();
    for (const std::wstring & line : lines)
        EXPECT_EQ(std::wstring::npos, line.find(L"default map")) << Lines(lines);
    Map * map = MapGetCurrent();
    ASSERT_TRUE(map);
    EXPECT_EQ(3072.0f, map->params.rect.x1) << "our map, not the default one";
    ASSERT_TRUE(map->sight);
    EXPECT_EQ(2u, map->sight->data->placements.Count()) << "the wall and the gate; the prop without sight is left out";

    // The wall blocks; the gate only in state 2; the prop without sight never.
    EXPECT_NEAR((500 - 50 * 0.996f) / 1000, Query({ 500, 1000, 0 }, { 1500, 1000, 0 }, 1), 2e-3f);
    Query({ 1300, 1000, 0 }, { 1700, 1000, 0 }, 0);
    MapSightSetKeyState(9, 2);
    EXPECT_NEAR((200 - 50 * 0.996f) / 400, Query({ 1300, 1000, 0 }, { 1700, 1000, 0 }, 1), 2e-3f);
    Query({ 1800, 1000, 0 }, { 2200, 1000, 0 }, 0);
    Query({ 1000, 1000, 0 }, { 1000, 1000, 0 }, 0);

    for (unsigned frame = 0; frame < 3; ++frame) {
        const MathVec3 eye = { 1000, 600 + 50.0f * frame, -400 }, target = { 1000, 1000, 0 };
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, { 0, 0, -1 });
        MathVec3 view;
        MapUpdate(0.05f, eye, target, { 0, 0, -1 }, &view);
        ModelViewSet(eye, { target.x - eye.x, target.y - eye.y, target.z - eye.z });
        ModelViewPush();
        MapDrawReflection(0.05f, 0, nullptr);
        ModelViewPop();
        TArray<HGrModel> models;
        int              clear = 0;
        Argb             color = 0;
        MapDraw(0.05f, &models, nullptr, &clear, &color);
        EXPECT_GT(models.Count(), 0u) << frame;
    }
}

} // namespace
