// The Zones block: its bloat and import, the coverage of a polygon, the
// checks on a downloaded block, and the zone BSP against Shapely.

#include "engine/map/zones/tests/zonestest.h"
#include "engine/map/tests/maptest.h"

#include <cstdio>

namespace {

constexpr char DEF_TREES[] = "zonedef id=1 name=Trees\n"
                             "zonelayer size=40 radius=60 density=1 pattern=4 files=@0x5500:1:1\n";

// A square from (96, 96) to (672, 672), clockwise: four whole 192-unit
// cells inside, twelve on its border.
constexpr char SQUARE[] = "zone def=1 seed=7 altitude=0 points=96,96,96,672,672,672,672,96\n";

std::string Polygon (unsigned def, unsigned count, float x, float y, float radius) {
    std::string text = "zone def=" + std::to_string(def) + " seed=1 altitude=0 points=";
    for (unsigned i = 0; i < count; ++i) {
        const float a = -6.2831853f * (float) i / (float) count;
        text += (i ? "," : "") + std::to_string(x + radius * std::cos(a)) + "," + std::to_string(y + radius * std::sin(a));
    }
    return text + "\n";
}

} // namespace

using ZonesData = ZonesTest;

TEST_F(ZonesData, LevelsFollowTheRangeScale) {
    struct Case {
        unsigned scale;
        unsigned radius[ZONE_LEVEL_COUNT];
        float    cull[ZONE_LEVEL_COUNT];
    };
    const Case cases[] = {
        { 1, { 24, 24, 20, 17, 11 }, { 2208, 4416, 7296, 12288, 15360 } },
        { 2, { 84, 47, 39, 33, 21 }, { 7968, 8832, 14592, 24576, 30720 } },  // level 0 doubled twice
    };
    for (const Case & c : cases) {
        ZonesSetRangeScale(c.scale);
        Zones * zones = ZonesCreate(m_rect, 0);
        for (unsigned level = 0; level < ZONE_LEVEL_COUNT; ++level) {
            EXPECT_EQ(2 * c.radius[level], zones->map.levels[level].sideX) << c.scale << " " << level;
            EXPECT_EQ(c.cull[level], ZoneCullDistance(zones->map, level)) << c.scale << " " << level;
        }
        ZonesDestroy(zones);
    }
    ZonesSetRangeScale(0);
    EXPECT_EQ(1u, ZonesGetRangeScale());
    const float sizes[]  = { 9.59f, 9.6f, 76.79f, 76.8f, 153.59f, 153.6f, 1000 };
    const unsigned levels[] = { 0, 1, 3, 4, 4, 4, 4 };
    for (unsigned i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(levels[i], ZoneLevelOfSize(sizes[i])) << sizes[i];
}

TEST_F(ZonesData, BloatAddsCoverageAndImportReadsIt) {
    Zones * zones = Load(std::string(DEF_TREES) + SQUARE
                         + "zone def=1 seed=2 altitude=-25000 points=1000,1000,1000,1100,1100,1100\n"
                         + "zone def=1 seed=3 altitude=24999.237 points=2000,2000,2000,2100,2100,2100\n");
    ASSERT_TRUE(zones);
    ASSERT_EQ(3u, zones->zones.Count());
    const IZones::Zone & square = *zones->zones[0];
    EXPECT_EQ(7u, square.seed);
    EXPECT_EQ(0.0f, square.altitude);
    EXPECT_EQ(-25000.0f, zones->zones[1]->altitude);
    EXPECT_EQ(24999.0f, zones->zones[2]->altitude) << "24999.237, rounded by the import";
    EXPECT_EQ(zones->m_defArray[1], square.def);
    EXPECT_EQ(3u, square.def->refCount);
    const ZoneCoverageRect & r = square.coverageRect;
    EXPECT_EQ(0, r.cx0);
    EXPECT_EQ(0, r.cy0);
    EXPECT_EQ(4, r.cx1);
    EXPECT_EQ(4, r.cy1);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(inner ? 3u : 1u, ZoneCoverageValue(zones, &square, x, y)) << x << "," << y;
        }
    }
    // A triangle inside one cell: no cell edge meets it, the corner is outside.
    const IZones::Zone & small = *zones->zones[1];
    EXPECT_EQ(5, small.coverageRect.cx0);
    EXPECT_EQ(9, small.coverageRect.cx1) << "rows are whole bytes";
    EXPECT_EQ(6, small.coverageRect.cy1);
    EXPECT_EQ(0u, ZoneCoverageValue(zones, &small, 5, 5));
    EXPECT_TRUE(Populate(zones, 3, 1, 1).empty()) << "a zone inside one cell places nothing";
    EXPECT_FALSE(Populate(zones, 3, 0, 0).empty()) << "the square does";
}

TEST_F(ZonesData, FullBlockKeepsTheDefinitionsWithoutNames) {
    const ZonesText text = Stripped(std::string(DEF_TREES) + SQUARE);
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(text, &full));
    const uint8_t * p = full.Ptr();
    EXPECT_EQ(ZONES_SIGNATURE, MapReadU32(p));
    EXPECT_EQ(ZONES_VERSION, MapReadU32(p + 4));
    EXPECT_EQ(ZONES_TAG_DEFS, p[8]);
    // count, id, u, C, one layer's 25 bytes, one file's 8.
    const unsigned defBytes = MapReadU32(p + 9);
    EXPECT_EQ(4u + 12 + 25 + 8, defBytes);
    // The stripped record: count at 6, id at 10, "Trees" and its end, then u.
    const uint8_t * stripped = text.block.data();
    EXPECT_EQ(0, memcmp(stripped + 6, p + 13, 8)) << "count and id";
    EXPECT_EQ(0, memcmp(stripped + 26, p + 21, defBytes - 8)) << "u, C and the arrays";
}

// Named definitions are found by name, any case; every creation and
// deletion counts as a change.
TEST_F(ZonesData, DefinitionsByNameAndTheirChanges) {
    Zones * zones = ZonesCreate(m_rect, 0);
    ASSERT_TRUE(zones);
    const uint32_t before = zones->defChanges;
    ASSERT_TRUE(ZoneDefCreate(zones, { 0, L"Trees", 0, nullptr, 0, nullptr }));
    ASSERT_TRUE(ZoneDefCreate(zones, { 0, nullptr, 0, nullptr, 0, nullptr }));
    EXPECT_FALSE(ZoneDefCreate(zones, { 1, L"Again", 0, nullptr, 0, nullptr })) << "id 1 is taken";
    EXPECT_EQ(before + 2, zones->defChanges);
    EXPECT_EQ(zones->m_defArray[1], ZoneDefFind(zones, L"tREES"));
    EXPECT_EQ(nullptr, ZoneDefFind(zones, L"Again"));
    ZoneDefAddRef(zones->m_defArray[2]);
    ZoneDefFreeUnused(zones);
    EXPECT_EQ(before + 3, zones->defChanges);
    EXPECT_EQ(nullptr, ZoneDefFind(zones, L"Trees"));
    ZoneDefRelease(zones->m_defArray[2]);
    ZonesDestroy(zones);
}

TEST_F(ZonesData, VertexCountsAndUnknownDefinitions) {
    const std::string def = DEF_TREES;
    MapTestLog        log;
    Zones *           zones = Load(def + Polygon(1, 100, 0, 0, 500) + Polygon(1, 101, 0, 0, 500)
                                   + "zone def=1 seed=1 altitude=0 points=0,0,0,100\n"  // two vertices
                                   + Polygon(9, 3, 0, 0, 500) + Polygon(0, 3, 0, 0, 500) + Polygon(1, 3, 0, 0, 500));
    ASSERT_TRUE(zones);
    ASSERT_EQ(3u, zones->zones.Count()) << "100 vertices, definition 0 and the last triangle";
    EXPECT_EQ(100u, zones->zones[0]->vertexCount);
    EXPECT_EQ(nullptr, zones->zones[1]->def);
    EXPECT_EQ(3u, zones->zones[2]->vertexCount);
    EXPECT_EQ(zones->m_defArray[1], zones->zones[2]->def);
    unsigned exceeded = 0;
    for (const std::wstring & line : log.Take())
        exceeded += line.find(L"Zone vertex count exceeded 100") != std::wstring::npos;
    EXPECT_EQ(1u, exceeded);
}

TEST_F(ZonesData, BrokenBlocksFailTheImport) {
    const char * const broken[] = {
        "zonedef id=1\nzonedef id=1\n",                                                     // an id twice
        "zonedef id=1\nzonelayer size=40 scale=0.51 files=@0x5500:1:0\n",                  // scale variation
        "zonedef id=1\nzonelayer size=40 scale=-0.01 files=@0x5500:1:0\n",
        "zonedef id=1\nzonelayer size=40 pattern=5 files=@0x5500:1:0\n",                  // pattern
        "zonedef id=70000\n",                                                              // id past the table's limit
    };
    for (const char * text : broken)
        EXPECT_FALSE(Load(text)) << text;
    std::string many = "zonedef id=1\nzonelayer size=40 files=";
    for (unsigned i = 0; i < 257; ++i)
        many += (i ? "," : "") + std::string("@0x5500:1:0");
    EXPECT_FALSE(Load(many + "\n")) << "257 files in a layer";
    EXPECT_TRUE(Load("zonedef id=1\nzonelayer size=40 scale=0.5 pattern=4 files=@0x5500:1:0\n"));

    // Every cut of a full block fails, and so does a coverage grid past the bytes.
    const ZonesText text = Stripped(std::string(DEF_TREES) + SQUARE);
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(text, &full));
    for (unsigned cut = 0; cut < full.Count(); ++cut) {
        TArray<uint8_t> part;
        part.SetCount(cut);
        memcpy(part.Ptr(), full.Ptr(), cut);
        EXPECT_FALSE(ZonesImport(m_rect, 0, cut, part.Ptr(), text.names.c_str())) << cut;
        TArray<uint8_t> out;
        EXPECT_FALSE(cut < text.block.size()
                     && ZonesBloat(m_rect, 0, cut, text.block.data(), &out)) << cut;
    }
    // header, definitions, the models chunk of one byte, the zones chunk's
    // header and count, then the zone's id, seed, altitude, count and vertices.
    const unsigned offsetAt = 8 + 5 + MapReadU32(full.Ptr() + 9) + 6 + 5 + 4 + 13 + 4 * 8;
    full[offsetAt] = 200;
    EXPECT_FALSE(Import(full, text)) << "a coverage grid past the bytes";
    // Map rects from the parameters that the zones cannot hold.
    for (const MathRect & rect : { MathRect{ -200000, 0, 200000, 3072 }, MathRect{ 1e30f, 0, 1e30f, 3072 },
                                   MathRect{ 0, 0, -3072, 3072 } }) {
        EXPECT_FALSE(ZonesCreate(rect, 0)) << rect.x0;
        TArray<uint8_t> out;
        EXPECT_FALSE(ZonesBloat(rect, 0, (unsigned) text.block.size(), text.block.data(), &out)) << rect.x0;
    }
}

TEST_F(ZonesData, GroundcoverSizeCodes) {
    std::string text = "zonedef id=1\nzonelayer size=2 files=";
    for (unsigned i = 0; i < 7; ++i)
        text += (i ? "," : "") + std::string("g") + std::to_string(i) + ":1:0";
    text += "\nzonemodels names=g0,g1,g2,g3,g4,g5,g6 sizes=0,1,2,9,13,14,15\n";
    ZonesText stripped = Stripped(text);
    // Seven codes in four bytes (before the empty zones chunk and the end);
    // the last high nibble is not read.
    uint8_t * codes = stripped.block.data() + stripped.block.size() - 5 - 5 - 4;
    EXPECT_EQ(0x10, codes[0]);
    EXPECT_EQ(0x0F, codes[3]);
    codes[3] |= 0xA0;
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(stripped, &full));
    Zones * zones = Import(full, stripped);
    ASSERT_TRUE(zones);
    const struct {
        const wchar_t * name;
        uint32_t        id, width, height;
    } expected[] = { { L"g0", 1, 8, 8 },         { L"g1", 2, 16, 8 },       { L"g2", 3, 16, 16 },
                     { L"g3", 4, 256, 128 },     { L"g4", 5, 1024, 512 },   { L"g5", 6, 1024, 1024 },
                     { L"G6", 7, 2048, 1024 } };
    for (const auto & e : expected) {
        const ZoneGroundcoverModel * model = ZoneGroundcoverFind(zones, e.name);
        ASSERT_TRUE(model) << e.name;
        EXPECT_EQ(e.id, model->id);
        EXPECT_EQ(e.width, model->width);
        EXPECT_EQ(e.height, model->height);
    }
}

// Random polygons against Shapely (tests/zonebspref.py writes them at build
// time): every point agrees; discs agree on convex polygons, and elsewhere
// the BSP never takes an outside disc for an inside one.
TEST_F(ZonesData, BspAgreesWithShapely) {
    FILE * file = fopen((std::string("Z:") + QV_ZONE_BSP_SHAPELY).c_str(), "rb");
    ASSERT_TRUE(file) << QV_ZONE_BSP_SHAPELY;
    Zones *  zones    = ZonesCreate({ -32768, -32768, 32768, 32768 }, 0);
    uint32_t polygons = 0, discsIn = 0, discsInFound = 0;
    EXPECT_EQ(1u, fread(&polygons, 4, 1, file));
    for (uint32_t p = 0; p < polygons; ++p) {
        uint32_t head[2] = {}, count = 0;
        ASSERT_EQ(2u, fread(head, 4, 2, file));
        std::vector<MathVec2> polygon(head[1]);
        ASSERT_EQ(head[1], fread(polygon.data(), sizeof(MathVec2), head[1], file));
        const IZones::Zone * zone = ZoneAdd(zones, 0, head[1], polygon.data(), 0, 0, nullptr, nullptr);
        ASSERT_EQ(1u, fread(&count, 4, 1, file));
        for (uint32_t i = 0; i < count; ++i) {
            struct { MathVec2 point; uint32_t inside; } t;
            ASSERT_EQ(1u, fread(&t, sizeof(t), 1, file));
            EXPECT_EQ((int) t.inside, ZoneBspPointInside(zones, zone, t.point)) << p << ": " << t.point.x << "," << t.point.y;
        }
        ASSERT_EQ(1u, fread(&count, 4, 1, file));
        for (uint32_t i = 0; i < count; ++i) {
            struct { MathVec2 centre; float radius; uint32_t inside; } d;
            ASSERT_EQ(1u, fread(&d, sizeof(d), 1, file));
            const int found = ZoneDiscInZone(zones, zone, d.centre, d.radius);
            if (head[0] || !d.inside)
                EXPECT_EQ((int) d.inside, found) << p << ": " << d.centre.x << "," << d.centre.y << " r " << d.radius;
            discsIn += d.inside;
            discsInFound += d.inside && found;
        }
    }
    fclose(file);
    ZonesDestroy(zones);
    EXPECT_EQ(150u, polygons);
    EXPECT_GT(discsInFound, discsIn / 2) << "inside discs mostly found";
}
