// The zone map: windows that jump or slide with the eye, the draw passes and
// the occlusion fade, the placements against a model and their digest, and
// the zones of a map file.

#include "engine/map/zones/tests/zonestest.h"
#include "engine/map/tests/maptest.h"
#include "engine/model/mdlintern.h"
#include "testing/world/worldmap.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace {

// Trees of level 3 at the five slots of each cell around the origin.
constexpr char TREES[] = "zonedef id=1\n"
                         "zonelayer size=40 radius=50 density=1 pattern=4 files=@0x5500:1:1\n"
                         "zone def=1 seed=5 altitude=0 points=-200,-200,-200,1000,1000,1000,1000,-200\n";

constexpr float FADE_STEP = 0.0625f;  // exact in binary

MathVec3 CellEye (int32_t x, int32_t y) {
    return { 96.0f * (float) x + 10, 96.0f * (float) y + 10, -300 };
}

} // namespace

class ZonesMap : public ZonesTest {
protected:
    void SetUp () override {
        ZonesTest::SetUp();
        ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
    }
    // One frame: the update, then the normal pass.
    void Frame (Zones * zones, const MathVec3 & eye, const MathVec3 & target, float elapsed) {
        ++m_frame;
        ZonesUpdate(zones, eye, target);
        m_models.SetCount(0);
        ZonesDraw(zones, ZONES_PASS_NORMAL, elapsed, 0, m_frame, &m_models);
    }
    // The visible prop nearest the point.
    static ZoneProp * Near (Zones * zones, float x, float y) {
        ZoneProp * best = nullptr;
        for (ZoneProp * prop : zones->map.normalList) {
            const float d = std::fabs(prop->position.x - x) + std::fabs(prop->position.y - y);
            if (!best || d < std::fabs(best->position.x - x) + std::fabs(best->position.y - y))
                best = prop;
        }
        return best;
    }

    uint32_t         m_frame = 0;
    TArray<HGrModel> m_models;
};

// Moves of exactly 32 cells slide the windows, longer ones jump: level 0
// centres on a multiple of 4 toward zero when it slides, rounded down when
// it jumps.
TEST_F(ZonesMap, WindowsSlideOrJumpWithTheEye) {
    Zones * zones = Load(TREES);
    ASSERT_TRUE(zones);
    struct Case {
        int32_t from, to;
        int32_t level0x0;
    };
    const Case cases[] = { { 1, -31, -28 - 24 }, { 2, -31, -32 - 24 }, { -1, -5, -4 - 24 }, { -40, -5, -8 - 24 } };
    for (const Case & c : cases) {
        ZonesUpdate(zones, CellEye(c.from, 3), { 0, 0, 0 });
        ZonesUpdate(zones, CellEye(c.to, 3), { 0, 0, 0 });
        EXPECT_EQ(c.level0x0, zones->map.levels[0].active.x0) << c.from << " to " << c.to;
        for (unsigned level = 1; level < ZONE_LEVEL_COUNT; ++level) {
            const int32_t radius = (int32_t) zones->map.levels[level].sideX / 2;
            EXPECT_EQ(std::max((c.to >> level) - radius, zones->map.levels[level].bounds.x0),
                      zones->map.levels[level].active.x0) << c.from << " to " << c.to << " level " << level;
        }
    }
    // A cell in both windows keeps its models; windows stay within the bounds.
    ZonesUpdate(zones, CellEye(0, 0), { 0, 0, 0 });
    const HModel kept = ZoneCellProps(&zones->map, ZoneCellWord(zones->map, 3, 0, 0))->model;
    ZonesUpdate(zones, CellEye(9, 0), { 0, 0, 0 });
    EXPECT_EQ(kept, ZoneCellProps(&zones->map, ZoneCellWord(zones->map, 3, 0, 0))->model);
    ZonesUpdate(zones, { m_rect.x1 - 10, m_rect.y0 + 10, -300 }, { 0, 0, 0 });
    for (const ZoneLevel & level : zones->map.levels) {
        EXPECT_EQ(level.bounds.x1, level.active.x1);
        EXPECT_EQ(level.bounds.y0, level.active.y0);
        EXPECT_LE((uint32_t) (level.active.x1 - level.active.x0), level.sideX);
    }
}

// The normal pass stops short of the cull distance, the reflection pass
// draws every visible prop, and a prop drawn in both steps once.
TEST_F(ZonesMap, PassesCullAndStepOnce) {
    Zones * zones = Load(TREES);
    ASSERT_TRUE(zones);
    ZonesUpdate(zones, { 0, 0, -300 }, { 500, 500, 0 });
    ZoneProp * far = Near(zones, 574.4f, 574.4f);
    ASSERT_TRUE(far);
    far->position = { 12288, 0, far->position.z };  // exactly at level 3's cull distance
    ZonesDraw(zones, ZONES_PASS_NORMAL, 0.1f, 0, 1, &m_models);
    EXPECT_EQ(-1, far->frameStamp) << "skipped";
    TArray<HGrModel> reflected;
    ZonesDraw(zones, ZONES_PASS_REFLECTION, 0.1f, 0, 2, &reflected);
    EXPECT_EQ(2, far->frameStamp) << "drawn in the reflection";
    EXPECT_GE(reflected.Count(), zones->map.reflectList.Count());

    ZoneProp * prop = Near(zones, 0, 0);
    ModelPlaySequence(prop->model, 1, 0);
    const ModelTime before = Inst(prop->model)->m_seq.m_mainSeq.time;
    ZonesDraw(zones, ZONES_PASS_REFLECTION, 0.1f, 0, 3, &reflected);
    ZonesDraw(zones, ZONES_PASS_NORMAL, 0.1f, 0, 3, &m_models);
    const double step = (double) (Inst(prop->model)->m_seq.m_mainSeq.time - before);
    EXPECT_NEAR(0.1 * 100000, step, 0.1 * 100000 * 0.011) << "one step, jittered";
}

// A tree between the eye and its target waits 1.5 s, fades to 0.2 within
// 0.4 s, and comes back 0.5 s after it stops hiding it, within 0.2 s; not
// in cinematic mode.
TEST_F(ZonesMap, TreesThatHideTheTargetFade) {
    Zones * zones = Load(TREES);
    ASSERT_TRUE(zones);
    const MathVec3 at  = { 574.4f, 574.4f, -100 };
    const MathVec3 eye = { at.x - 1600, at.y - 1200, -130 };
    auto Run = [&](unsigned frames, bool hidden) {
        const MathVec3 target = hidden ? MathVec3{ at.x + 400, at.y + 300, -130 }
                                       : MathVec3{ at.x - 1200, at.y - 900, -130 };
        for (unsigned i = 0; i < frames; ++i)
            Frame(zones, eye, target, FADE_STEP);
    };
    Run(1, true);
    ZoneProp * tree = Near(zones, at.x, at.y);
    ASSERT_TRUE(tree);
    ASSERT_EQ(at.x, tree->position.x);
    Run(23, true);
    EXPECT_EQ(1.0f, tree->opacity) << "1.5 s of waiting";
    Run(1, true);
    EXPECT_EQ(0.875f, tree->opacity);
    Run(6, true);
    EXPECT_EQ(0.2f, tree->opacity);
    EXPECT_EQ(51u, Inst(tree->model)->m_opacity);
    Run(8, false);
    EXPECT_EQ(0.2f, tree->opacity) << "0.5 s of waiting";
    Run(3, false);
    EXPECT_NEAR(0.95f, tree->opacity, 1e-6f);
    Run(1, false);
    EXPECT_EQ(1.0f, tree->opacity);

    Run(40, true);
    EXPECT_EQ(0.2f, tree->opacity);
    ZonesSetOcclusionFade(zones, false);
    Run(12, true);
    EXPECT_EQ(1.0f, tree->opacity) << "back while still in the way";

    // A model whose file says so never fades.
    std::string flagged = PropWallModel("cylinder level=1 radius=30 top=200 bottom=0\n");
    flagged.replace(flagged.find("geometry\n"), 9, "geometry class=0x40\n");
    ArchiveModel(0x5510, flagged);
    std::string text = TREES;
    text.replace(text.find("@0x5500"), 7, "@0x5510");
    zones = Load(text);
    ASSERT_TRUE(zones);
    Run(40, true);
    tree = Near(zones, at.x, at.y);
    ASSERT_TRUE(tree);
    EXPECT_EQ(1.0f, tree->opacity);
}

// A fixed zone set's placements over uneven ground, as both builds must
// reproduce them: the path and sight builds of every client read them. The
// figures are the population's own output: they catch an unnoticed change or
// a difference between the builds, not a wrong result, which
// PlacementsMatchTheModel checks (its model knows flat ground only).
TEST_F(ZonesMap, PlacementsDigest) {
    const TrnCoord dims = m_terrain->dims;
    for (unsigned y = 0; y <= dims.y; ++y)
        for (unsigned x = 0; x <= dims.x; ++x)
            m_terrain->mapMgr.heights.Cell(x, y) = -100.0f - 7.5f * (float) (x % 17) - 3.25f * (float) (y % 11);
    Zones * zones = Load("zonedef id=1\n"
                         "zonelayer size=12 radius=20 density=0.9 pattern=0 scale=0.3 files=@0x5500:0.4:0x4,@0x5501:1:0x20\n"
                         "zonelayer size=30 radius=60 density=0.7 pattern=1 scale=0.5 files=@0x5500:1:0x801\n"
                         "zonedef id=2\n"
                         "zonelayer size=60 radius=100 density=0.8 pattern=2 files=@0x5500:0.5:0x9,@0x5501:1:0x11\n"
                         "zonelayer size=200 radius=300 density=0.9 pattern=3 scale=0.2 files=@0x5500:1:1\n"
                         "zonelayer size=100 radius=100 density=0.6 pattern=4 files=@0x5501:1:0x41\n"
                         "zone def=1 seed=11 altitude=0 points=-9000,-8000,-7000,3000,2000,6000,4000,-2000\n"
                         "zone def=2 seed=200 altitude=0 points=-3000,-9000,-5000,1000,8000,9000,9000,-6000\n");
    ASSERT_TRUE(zones);
    TArray<ZonePlacement> placements;
    ZonesGetPlacements(zones, 1, false, &placements);
    // Positions, radii and scales use no library function; orientations take
    // the runtime's sine and cosine of the yaw, so they have a digest of their own.
    uint64_t hash[2] = { 0xcbf29ce484222325ull, 0xcbf29ce484222325ull };
    auto mix = [&](unsigned which, const void * data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            hash[which] = (hash[which] ^ ((const uint8_t *) data)[i]) * 0x100000001b3ull;
    };
    for (const ZonePlacement & p : placements) {
        mix(0, p.fileName, wcslen(p.fileName) * sizeof(wchar_t));
        mix(0, &p.position, sizeof(p.position));
        mix(0, &p.radius, sizeof(p.radius));
        mix(0, &p.scale, sizeof(p.scale));
        mix(1, &p.forward, sizeof(p.forward));
        mix(1, &p.up, sizeof(p.up));
    }
    EXPECT_EQ(7062u, placements.Count());
    EXPECT_EQ(0xce198f68f235110aull, hash[0]) << "placements 0x" << std::hex << hash[0];
    EXPECT_EQ(0x3fd24ee0216256d9ull, hash[1]) << "orientations 0x" << std::hex << hash[1];
}

namespace {

struct RefPlacement {
    std::string name;
    float       v[11];  // position, forward, up, radius, scale

    bool operator< (const RefPlacement & o) const {
        return name != o.name ? name < o.name : std::lexicographical_compare(v, v + 3, o.v, o.v + 3);
    }
    bool SamePlace (const RefPlacement & o) const {
        return name == o.name && !std::memcmp(v, o.v, 3 * sizeof(float));
    }
};

std::ostream & operator<< (std::ostream & out, const RefPlacement & p) {
    return out << p.name << " at " << p.v[0] << "," << p.v[1] << "," << p.v[2] << " radius " << p.v[9]
               << " scale " << p.v[10];
}

std::string RefText (FILE * file) {
    uint32_t length = 0;
    if (fread(&length, 4, 1, file) != 1 || length > (1u << 20))
        return {};
    std::string text(length, 0);
    return fread(text.data(), 1, length, file) == length ? text : std::string();
}

} // namespace

// Every placement of small zone sets over flat ground, against the Python
// model of the placement rules (tests/zoneplaceref.py, run at build time):
// the same files at the same positions (bit for bit), radii and scales.
// Orientations come from the runtime's sine and cosine, so they are compared
// within 1e-5.
TEST_F(ZonesMap, PlacementsMatchTheModel) {
    FILE * file = fopen((std::string("Z:") + QV_ZONE_PLACE_MODEL).c_str(), "rb");
    ASSERT_TRUE(file) << QV_ZONE_PLACE_MODEL;
    wchar_t tree[FILE_ID_MAX_PATH], stone[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(tree, ZONE_TREE);
    MakeArchiveFilePath(stone, ZONE_STONE);
    uint32_t fixtures = 0;
    ASSERT_EQ(1u, fread(&fixtures, 4, 1, file));
    for (uint32_t f = 0; f < fixtures; ++f) {
        const std::string name    = RefText(file);
        const std::string records = RefText(file);
        float             height  = 0;
        uint32_t          head[2] = {};  // minimum level, placement count
        ASSERT_EQ(1u, fread(&height, 4, 1, file));
        ASSERT_EQ(2u, fread(head, 4, 2, file));
        std::vector<RefPlacement> expected(head[1]);
        for (RefPlacement & p : expected) {
            p.name = RefText(file);
            ASSERT_EQ(11u, fread(p.v, 4, 11, file));
        }
        SCOPED_TRACE(name);
        SetHeights(height);
        Zones * zones = Load(records);
        ASSERT_TRUE(zones);
        TArray<ZonePlacement> placements;
        ZonesGetPlacements(zones, head[0], false, &placements);
        std::vector<RefPlacement> found;
        for (const ZonePlacement & z : placements) {
            RefPlacement p;
            p.name = !wcscmp(z.fileName, tree) ? "@0x5500" : !wcscmp(z.fileName, stone) ? "@0x5501" : "another file";
            const float v[11] = { z.position.x, z.position.y, z.position.z, z.forward.x, z.forward.y, z.forward.z,
                                  z.up.x,       z.up.y,       z.up.z,       z.radius,    z.scale };
            std::memcpy(p.v, v, sizeof(v));
            found.push_back(p);
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(expected.size(), found.size());
        unsigned reported = 0;
        auto     Report   = [&](const char * what, const RefPlacement & p) {
            if (++reported <= 8)
                ADD_FAILURE() << what << p;
        };
        auto e = expected.begin(), r = found.begin();
        while (e != expected.end() || r != found.end()) {
            if (r == found.end() || (e != expected.end() && *e < *r)) {
                Report("missing: ", *e++);
            } else if (e == expected.end() || *r < *e) {
                Report("not in the model: ", *r++);
            } else {
                EXPECT_TRUE(e->SamePlace(*r));
                EXPECT_EQ(e->v[9], r->v[9]) << *e;
                EXPECT_EQ(e->v[10], r->v[10]) << *e;
                for (unsigned i = 3; i < 9; ++i)
                    EXPECT_NEAR(e->v[i], r->v[i], 1e-5f) << *e << " orientation " << i - 3;
                ++e, ++r;
            }
        }
    }
    fclose(file);
    EXPECT_EQ(10u, fixtures);
}

// A downloaded map's zones bloat and load with the map; the terrain reaches them.
TEST_F(ZonesMap, MapsBloatAndLoadTheirZones) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 0x7101);
    Bytes       stripped;
    std::string error;
    ASSERT_TRUE(WorldMapWrite(std::string("header\nparams rect=-3072,-3072,3072,3072\n") + TREES, &stripped, &error))
        << error;
    MapProgress     progress(nullptr, 0);
    TArray<uint8_t> bloated;
    ASSERT_TRUE(MapDataBloat(path, (unsigned) stripped.size(), stripped.data(), MAP_TYPE_CLIENT, MAP_STAGE_BLOAT,
                             &progress, &bloated));
    Map * map = MapDataLoad(MAP_TYPE_CLIENT, path, 0, bloated.Count(), bloated.Ptr(), &progress);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->zones);
    EXPECT_EQ(1u, map->zones->zones.Count());
    EXPECT_EQ(map->terrain, map->zones->terrain);
    ASSERT_TRUE(map->terrain);
    MapDataDestroy(map);
}
