// Population of a cell: its random sequence, slots, levels and scales, the
// coverage and coarser-level lookups at negative cells, and the ground test.

#include "engine/map/zones/tests/zonestest.h"

#include <cmath>
#include <functional>
#include <set>

namespace {

// A square around level-3 cell (0, 0) and more: every slot of that cell lies
// wholly inside.
constexpr char BIG_SQUARE[] = "zone def=1 seed=5 altitude=0 points=-200,-200,-200,1000,1000,1000,1000,-200\n";

std::string Layer (const std::string & fields, const std::string & files) {
    return "zonelayer " + fields + " files=" + files + "\n";
}

} // namespace

using ZonesPopulate = ZonesTest;

TEST_F(ZonesPopulate, LayersDrawTheZonesSequenceInTheirOwnSlots) {
    const std::string trees  = Layer("size=40 radius=50 density=0.8 scale=0.4", "@0x5500:1:1");
    const std::string stones = Layer("size=40 radius=50 density=0.8 scale=0.4", "@0x5501:1:1");
    const std::string zone   = "zone def=1 seed=77 altitude=0 points=-200,-200,-200,1000,1000,1000,1000,-200\n";
    Zones * treesOnly  = Load("zonedef id=1\n" + trees + zone);
    Zones * stonesOnly = Load("zonedef id=1\n" + stones + zone);
    Zones * both       = Load("zonedef id=1\n" + trees + stones + zone);
    ASSERT_TRUE(treesOnly && stonesOnly && both);
    const std::vector<ZoneProp> a = Populate(treesOnly, 3, 0, 0);
    const std::vector<ZoneProp> b = Populate(stonesOnly, 3, 0, 0);
    const std::vector<ZoneProp> c = Populate(both, 3, 0, 0);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 0u);
    ASSERT_LT(a.size(), 5u) << "some slots left for the second layer";
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position.x, b[i].position.x) << "the seed ignores the layer";
        EXPECT_EQ(a[i].position.y, b[i].position.y);
        EXPECT_EQ(a[i].position.x, c[i].position.x) << "the first layer is the same alone";
        EXPECT_EQ(a[i].forward.x, c[i].forward.x);
    }
    const uint32_t aMask = ZoneCellWord(treesOnly->map, 3, 0, 0) >> ZONE_CELL_MASK_SHIFT & 31;
    const uint32_t cMask = ZoneCellWord(both->map, 3, 0, 0) >> ZONE_CELL_MASK_SHIFT & 31;
    EXPECT_EQ(aMask, cMask & aMask);
    EXPECT_EQ((unsigned) std::popcount(cMask), (unsigned) c.size());
    for (size_t i = a.size(); i < c.size(); ++i)
        EXPECT_EQ(&both->zones[0]->def->layers[1], c[i].layer) << "the second layer takes the rest";

    // The same cell again, after its neighbours, gives the same models.
    std::vector<float> scales;
    for (const ZoneProp & prop : c)
        scales.push_back(ModelInstTest::Inst(prop.model)->m_scale);
    ZoneLevelSetRect(both, 3, { -1, -1, 2, 2 });
    ZoneLevelSetRect(both, 3, {});
    const std::vector<ZoneProp> again = Populate(both, 3, 0, 0);
    ASSERT_EQ(c.size(), again.size());
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(0, memcmp(&c[i].position, &again[i].position, sizeof(MathVec3) * 3)) << i;
        EXPECT_EQ(c[i].fileIndex, again[i].fileIndex);
        EXPECT_EQ(scales[i], ModelInstTest::Inst(again[i].model)->m_scale);
    }
}

TEST_F(ZonesPopulate, PatternFourFillsEverySlotAtItsFarCorner) {
    Zones * zones = Load("zonedef id=1\n" + Layer("size=40 radius=50 density=1 pattern=4", "@0x5500:1:1") + BIG_SQUARE);
    ASSERT_TRUE(zones);
    const std::vector<ZoneProp> props = Populate(zones, 3, 0, 0);
    const float corners[5][2] = { { 0.6f, 0.8f }, { 0.8f, 0.2f }, { 0.4f, 0.4f }, { 0.0f, 0.6f }, { 0.2f, 0.0f } };
    ASSERT_EQ(5u, props.size());
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ((corners[i][0] + 0.4f) * 768 - 40, props[i].position.x) << i;
        EXPECT_FLOAT_EQ((corners[i][1] + 0.4f) * 768 - 40, props[i].position.y) << i;
        EXPECT_EQ(-100.0f, props[i].position.z) << "on the ground";
    }
}

TEST_F(ZonesPopulate, ScalesVaryInStepsWithinTheirRange) {
    Zones * zones = Load("zonedef id=1\n" + Layer("size=40 density=1 scale=0.5", "@0x5500:1:0x801")
                         + "zonedef id=2\n" + Layer("size=40 density=1 scale=0.5", "@0x5500:1:1")
                         + "zone def=1 seed=1 altitude=0 points=-6000,-6000,-6000,0,0,0,0,-6000\n"
                         + "zone def=2 seed=1 altitude=0 points=0,0,0,6000,6000,6000,6000,0\n");
    ASSERT_TRUE(zones);
    TArray<ZonePlacement> placements;
    ZonesGetPlacements(zones, 1, false, &placements);
    float low[2] = { 9, 9 }, high[2] = { 0, 0 };
    for (const ZonePlacement & p : placements) {
        const unsigned shrink = p.position.x < 0 ? 0 : 1;
        low[shrink]           = std::min(low[shrink], p.scale);
        high[shrink]          = std::max(high[shrink], p.scale);
        EXPECT_EQ((float) std::lround(p.scale * 250) * 0.004f, p.scale);
        EXPECT_EQ(p.scale * 30, p.radius);
    }
    ASSERT_GT(placements.Count(), 200u);
    EXPECT_GE(low[0], 0.5f);
    EXPECT_LE(high[0], 1.0f) << "0x800 only shrinks";
    EXPECT_GT(high[0], 0.95f);
    EXPECT_GE(low[1], 0.5f);
    EXPECT_LT(low[1], 0.55f);
    EXPECT_LE(high[1], 1.5f);
    EXPECT_GT(high[1], 1.45f);
}

// Negative cells: level 0 reads the coverage cell floor(x / 2), while the
// coarser check halves toward zero and so looks at level-1 cell -1 for
// level-0 cell -3.
TEST_F(ZonesPopulate, NegativeCellsRoundAsTheyShould) {
    Zones * zones = Load("zonedef id=1\n" + Layer("size=4 density=1 pattern=4", "grass:1:1")
                         + "zonemodels names=grass sizes=0\n"
                         + "zonedef id=2\n" + Layer("size=15 radius=500 density=1 pattern=4", "@0x5501:1:1")
                         + "zone def=1 seed=1 altitude=0 points=-380,10,-380,300,-200,300,-200,10\n"
                         + "zone def=2 seed=1 altitude=0 points=-190,2,-190,300,-2,300,-2,2\n");
    ASSERT_TRUE(zones);
    const std::vector<ZoneProp> grass = Populate(zones, 0, -3, 0);
    ASSERT_FALSE(grass.empty()) << "coverage cell -2 holds the zone";
    EXPECT_EQ(1u, grass[0].word) << "the groundcover model's id";
    ZoneLevelSetRect(zones, 0, {});
    ASSERT_FALSE(Populate(zones, 1, -1, 0).empty());
    EXPECT_TRUE(Populate(zones, 0, -3, 0).empty()) << "level-1 cell -1's model keeps the grass away";
}

TEST_F(ZonesPopulate, GroundTestByTilesHeightsAndSlopes) {
    struct Case {
        const char * flags;
        uint32_t     tileFlags;
        std::function<float(unsigned x, unsigned y)> height;
        bool         placed;
    };
    const float tan20 = 0.36397f, tan40 = 0.83910f, tan50 = 1.19175f, tan70 = 2.74748f;
    auto flat  = [](float z) { return [z](unsigned, unsigned) { return z; }; };
    auto slope = [](float t) { return [t](unsigned x, unsigned) { return 96.0f * t * (float) x; }; };
    const Case cases[] = {
        { "0x1", 0x2, flat(0), false },          // tile flag 0x2
        { "0x201", 0x2, flat(0), true },
        { "0x401", 0x0, flat(0), false },        // only on tiles with 0x40
        { "0x401", 0x40, flat(0), true },
        { "0x0", 0x0, flat(-16), true },         // heights at most the altitude - 16
        { "0x0", 0x0, flat(-15), false },
        { "0x80", 0x0, flat(-1), false },        // at or below the altitude
        { "0x80", 0x0, flat(0), true },
        { "0x40", 0x0, flat(-1), false },
        { "0x100", 0x0, flat(119), false },      // 120 below it
        { "0x100", 0x0, flat(120), true },
        { "0x11", 0x0, slope(tan20), true },     // flat ground only
        { "0x11", 0x0, slope(tan40), false },
        { "0x9", 0x0, slope(tan50), false },     // steep ground only
        { "0x9", 0x0, slope(tan70), true },
    };
    for (const Case & c : cases) {
        const uint32_t tile = c.tileFlags;
        TrnSetTileFlags(m_terrain, 1, &tile);
        const TrnCoord dims = m_terrain->dims;
        for (unsigned y = 0; y <= dims.y; ++y)
            for (unsigned x = 0; x <= dims.x; ++x)
                m_terrain->mapMgr.heights.Cell(x, y) = c.height(x, y);
        Zones * zones = Load("zonedef id=1\n" + Layer("size=40 density=1 pattern=4", std::string("@0x5500:1:") + c.flags)
                             + BIG_SQUARE);
        ASSERT_TRUE(zones);
        EXPECT_EQ(c.placed ? 5u : 0u, Populate(zones, 3, 0, 0).size()) << c.flags << " tile " << c.tileFlags;
    }
}

// Level 4's file carries 0x2: never listed, though its cells hold models.
TEST_F(ZonesPopulate, PlacementsListEachModelOnceAndRestoreTheWindows) {
    ArchiveModel(0x5502, PropWallModel());
    Zones * zones = Load("zonedef id=1\n" + Layer("size=40 density=0.6", "@0x5500:0.5:1,@0x5501:1:1")
                         + Layer("size=80 density=0.6", "@0x5502:1:3")
                         + "zone def=1 seed=3 altitude=0 points=-5000,-5000,-5000,5000,5000,5000,5000,-5000\n");
    ASSERT_TRUE(zones);
    ZonesUpdate(zones, { 100, 100, -500 }, { 0, 0, 0 });
    ZoneCellRect before[ZONE_LEVEL_COUNT];
    for (unsigned level = 0; level < ZONE_LEVEL_COUNT; ++level)
        before[level] = zones->map.levels[level].active;
    EXPECT_TRUE(ZoneCellWord(zones->map, 4, 0, 0)) << "level 4 holds models";
    const unsigned liveModels = ModelLiveInstances();
    TArray<ZonePlacement> all, skipped;
    ZonesGetPlacements(zones, 1, false, &all);
    ZonesGetPlacements(zones, 1, true, &skipped);
    EXPECT_EQ(1u, zones->map.m_propsInvalid);
    EXPECT_EQ(liveModels, ModelLiveInstances()) << "the windows are filled again";
    for (unsigned level = 0; level < ZONE_LEVEL_COUNT; ++level)
        EXPECT_EQ(0, memcmp(&before[level], &zones->map.levels[level].active, sizeof(ZoneCellRect))) << level;
    std::set<std::pair<float, float>> seen;
    wchar_t stoneName[FILE_ID_MAX_PATH], flaggedName[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(stoneName, ZONE_STONE);
    MakeArchiveFilePath(flaggedName, 0x5502);
    unsigned stones = 0;
    for (const ZonePlacement & p : all) {
        EXPECT_TRUE(seen.insert({ p.position.x, p.position.y }).second) << p.position.x << "," << p.position.y;
        EXPECT_NE(0, wcscmp(p.fileName, flaggedName)) << "flag 0x2";
        const bool stone = !wcscmp(p.fileName, stoneName);
        stones += stone;
        EXPECT_EQ(stone ? 0.0f : 30.0f, p.radius) << "the model's radius times the scale";
    }
    EXPECT_GT(all.Count(), 50u);
    EXPECT_GT(stones, 0u);
    EXPECT_EQ(all.Count() - stones, skipped.Count()) << "radius 0 left out";
}
