// The props block: the bloat of the downloaded form with its collision
// build from the models' outlines, and the import of the full form.

#include "engine/map/tests/propstest.h"
#include "engine/map/tests/maptest.h"
#include "testing/world/worldmap.h"

#include <sstream>

namespace {

constexpr uint32_t DATA_WALL = 0x5100;

// Outline points of a walkable layer and the ground, in model space.
std::string Outline (unsigned layer, unsigned flags, std::initializer_list<MathVec2> points, unsigned portal = 0,
                     unsigned portalLayer = 0) {
    std::ostringstream out;
    for (const MathVec2 & p : points)
        out << "outline layer=" << layer << " flags=" << flags << " portal=" << portal
            << " portallayer=" << portalLayer << " point=" << p.x << "," << p.y << ",-10\n";
    return out.str();
}

class PropsData : public PropsTest {
protected:
    FullBlock BloatRead (const std::string & records, bool * bloated = nullptr) {
        TArray<uint8_t> full;
        FullBlock       block;
        const bool      ok = Bloat(Stripped(records), &full);
        if (bloated) {
            *bloated = ok;
        } else {
            EXPECT_TRUE(ok);
        }
        if (ok) {
            EXPECT_TRUE(PropsReadFull(full, &block));
        }
        return block;
    }
};

TEST_F(PropsData, VersionEighteenBloatsToSeventeenAndNoPropsKeepsTheOtherTags) {
    const FullBlock block = BloatRead("props version=18\npropkey key=7 prop=0\nproptexture prop=0 name=skin.dds\n");
    EXPECT_EQ(17u, block.version);
    EXPECT_TRUE(block.props.empty() && block.points.empty() && block.pathLayers.empty() && block.portals.empty());
    EXPECT_EQ((std::vector<uint8_t>{ 1, 0, 7, 0, 0, 0 }), block.keys) << "tag 4 copied";
    EXPECT_EQ((std::vector<uint8_t>{ 0, 1, 0, 0, 0, 0, 0 }), block.textures) << "tag 6 copied";
}

TEST_F(PropsData, AnglesAndScaleCodesBecomeVectorsAndScales) {
    ArchiveModel(DATA_WALL, PropWallModel());
    const FullBlock block = BloatRead("prop model=@0x5100 pos=10,20,30 angles=64,0,0 scale=0\n"
                                      "prop model=@0x5100 pos=0,0,0 angles=0,0,0 scale=255\n"
                                      "prop model=@0x5100 pos=0,0,0 angles=0,0,64 scale=127\n");
    ASSERT_EQ(3u, block.props.size());
    struct Case {
        MathVec3 up, forward;
        float    scale;
    };
    const Case cases[] = {
        { { 0, -1, 0 }, { 0, 0, -1 }, 0.0078125f },
        { { 0, 0, -1 }, { 0, 1, 0 }, 1.9922180f },
        { { 0, 0, -1 }, { 1, 0, 0 }, 127 * 0.007781982421875f + 0.0078125f },
    };
    for (unsigned i = 0; i < 3; ++i) {
        const FullProp & prop = block.props[i];
        EXPECT_NEAR(cases[i].up.x, prop.up.x, 1e-6f) << i;
        EXPECT_NEAR(cases[i].up.y, prop.up.y, 1e-6f) << i;
        EXPECT_NEAR(cases[i].up.z, prop.up.z, 1e-6f) << i;
        EXPECT_NEAR(cases[i].forward.x, prop.forward.x, 1e-6f) << i;
        EXPECT_NEAR(cases[i].forward.y, prop.forward.y, 1e-6f) << i;
        EXPECT_NEAR(cases[i].forward.z, prop.forward.z, 1e-6f) << i;
        EXPECT_NEAR(cases[i].scale, prop.scale, 1e-6f) << i;
        EXPECT_NEAR(100 * cases[i].scale, prop.range, 1e-4f) << "scale times the cylinder's radius";
    }
    EXPECT_EQ(10.0f, block.props[0].position.x);
    EXPECT_EQ(30.0f, block.props[0].position.z);
}

// Footprints become world vertices and ground points that end a chain; a
// prop without collision keeps them and its range, but not its outline.
TEST_F(PropsData, FootprintsAndRangesStayWithoutCollision) {
    ArchiveModel(DATA_WALL, PropWallModel(Outline(1, 0, { { 0, 0 }, { 50, 0 } })));
    const FullBlock block = BloatRead("prop model=@0x5100 pos=100,200,0 flags=1 scale=127 footprint=-5,-6,7,8\n");
    ASSERT_EQ(1u, block.props.size());
    ASSERT_EQ(2u, block.props[0].footprint.size());
    EXPECT_EQ(95.0f, block.props[0].footprint[0].x);
    EXPECT_EQ(194.0f, block.props[0].footprint[0].y);
    EXPECT_EQ(107.0f, block.props[0].footprint[1].x);
    EXPECT_EQ(208.0f, block.props[0].footprint[1].y);
    EXPECT_NEAR(100 * block.props[0].scale, block.props[0].range, 1e-4f);
    ASSERT_EQ(2u, block.points.size()) << "the footprint only";
    EXPECT_EQ(0u, block.points[0].flags);
    EXPECT_EQ(PROP_POINT_END_OF_CHAIN, block.points[1].flags);
    EXPECT_EQ(0u, block.points[1].layer);
    EXPECT_TRUE(block.pathLayers.empty());
}

TEST_F(PropsData, CollinearOutlinePointsMergeAndWholeNumbersAreKept) {
    // The middle point lies 1 unit off the line of its neighbours.
    ArchiveModel(DATA_WALL, PropWallModel(Outline(1, 0, { { 0, 0 }, { 50, 1 }, { 100, 0 } })));
    const FullBlock block = BloatRead("prop model=@0x5100 pos=1000.4,2000,0 angles=0,0,0 scale=127\n");
    ASSERT_EQ(2u, block.points.size());
    const float s = block.props[0].scale;
    // Forward (0, 1) keeps the model's axes: x and y scaled and rounded.
    EXPECT_EQ(1000.0f, block.points[0].x);
    EXPECT_EQ((float) MathRoundInt(1000.4f + s * 100), block.points[1].x);
    EXPECT_EQ(2000.0f, block.points[1].y);
    EXPECT_EQ(1u, block.points[0].layer);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0 }), block.pathLayers) << "layer 1 belongs to prop 0";
}

// Two props of one model: its container is read once, and the second
// prop's layers follow the first's. A model whose container does not open
// is tried once and contributes nothing.
TEST_F(PropsData, PropsOfOneModelShareItsOutlinesAndTakeTheNextLayers) {
    ArchiveModel(DATA_WALL, PropWallModel(Outline(1, 0, { { 0, 0 }, { 10, 0 } }) + Outline(2, 2, { { 0, 5 } })));
    Archive(0x5200, 0, { 1, 2, 3 });
    Log();
    const FullBlock block = BloatRead("prop model=@0x5100 pos=0,0,0\nprop model=@0x5200 pos=0,0,0\n"
                                      "prop model=@0x5100 pos=500,0,0\nprop model=@0x5200 pos=0,0,0\n");
    EXPECT_EQ((std::vector<uint16_t>{ 0, 0, 0, 2, 2 }), block.pathLayers);
    std::vector<unsigned> layers;
    for (const PropCollisionPoint & point : block.points)
        layers.push_back(point.layer);
    EXPECT_EQ((std::vector<unsigned>{ 1, 1, 2, 3, 3, 4 }), layers);
    unsigned tries = 0;
    for (const std::wstring & line : Log())
        tries += line.find(L"collision data for model file") != std::wstring::npos;
    EXPECT_EQ(1u, tries);
    EXPECT_EQ(0.0f, block.props[1].range) << "no cylinder read";
}

TEST_F(PropsData, PortalGroundPointsPairWithTheNextPoint) {
    ArchiveModel(DATA_WALL, PropWallModel(Outline(0, 0, { { 0, 0 } }, 3, 1) + Outline(0, 2, { { 0, 40 } })
                                     + Outline(1, 2, { { 0, 80 } })));
    const FullBlock block = BloatRead("prop model=@0x5100 pos=0,0,0\nprop model=@0x5100 pos=1000,0,0\n");
    ASSERT_EQ(6u, block.points.size());
    EXPECT_EQ(PROP_POINT_PORTAL, block.points[0].flags & PROP_POINT_PORTAL);
    EXPECT_EQ(3u, block.points[0].portal);
    EXPECT_EQ(1u, block.points[0].portalLayer);
    EXPECT_EQ(6u, block.points[2].portal) << "the second prop's portals follow the first's";
    EXPECT_EQ(2u, block.points[2].portalLayer);
    ASSERT_EQ(4u, block.portals.size());
    EXPECT_EQ(block.points[1].y, block.portals[1].y);
    EXPECT_EQ(block.points[3].x, block.portals[3].x);
}

TEST_F(PropsData, AMissingArchiveModelFailsTheBloat) {
    Log();
    bool bloated = true;
    BloatRead("prop model=@0x5300 pos=0,0,0\n", &bloated);
    EXPECT_FALSE(bloated);
    const std::vector<std::wstring> lines = Log();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), L"Prop FileExists: 00005300"));
}

TEST_F(PropsData, BlocksThatDoNotReadFail) {
    ArchiveModel(DATA_WALL, PropWallModel());
    const PropsText good = Stripped("prop model=@0x5100 pos=0,0,0 footprint=1,1\npropkey key=1 prop=0\n"
                                    "proptexture prop=0 name=x.dds\n");
    struct Case {
        const char * what;
        size_t       at;
        int          value;  // -1: cut the block there
    };
    const size_t record = 5 + 1 + 2;
    const Case   cases[] = {
        { "signature", 0, 0 },
        { "version 16", 4, 16 },
        { "tag", 5, 1 },
        { "name index", record, 9 },
        { "inside a record", record + 10, -1 },
        { "inside the footprint", record + 21, -1 },
        { "texture version 1", good.block.size() - 8, 1 },
        { "no end tag", good.block.size() - 1, -1 },
        { "empty", 0, -1 },
    };
    ASSERT_EQ(6u, good.block[good.block.size() - 9]) << "tag 6";
    for (const Case & c : cases) {
        PropsText text = good;
        if (c.value < 0)
            text.block.resize(c.at);
        else
            text.block[c.at] = (uint8_t) c.value;
        TArray<uint8_t> full;
        EXPECT_FALSE(Bloat(text, &full)) << c.what;
    }
    // A point beyond the range of whole numbers the build rounds.
    ArchiveModel(0x5101, PropWallModel(Outline(1, 0, { { 0, 3e7f } })));
    TArray<uint8_t> full;
    EXPECT_FALSE(Bloat(Stripped("prop model=@0x5101 pos=0,0,0\n"), &full));
}

TEST_F(PropsData, ProgressRisesWithEachProp) {
    ArchiveModel(DATA_WALL, PropWallModel());
    std::vector<float> values;
    MapProgress progress([](unsigned, uintptr_t user, float value) { ((std::vector<float> *) user)->push_back(value); },
                         (uintptr_t) &values);
    MapProgressPush(&progress, 0.5f);
    TArray<uint8_t> full;
    EXPECT_TRUE(Bloat(Stripped("prop model=@0x5100 pos=0,0,0\nprop model=@0x5100 pos=1,0,0\n"), &full, &progress));
    EXPECT_EQ((std::vector<float>{ 0.25f, 0.5f }), values);
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

TEST_F(PropsData, ImportKeepsTheCollisionTablesOnlyWhenAsked) {
    ArchiveModel(DATA_WALL, PropWallModel(Outline(0, 0, { { 0, 0 } }, 1) + Outline(0, 2, { { 0, 20 } })
                                     + Outline(1, 2, { { 0, 40 } })));
    const PropsText text = Stripped("prop model=@0x5100 pos=0,0,0 footprint=1,1\n");
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(text, &full));
    for (bool keep : { false, true }) {
        Props * props = Import(full, text, keep);
        ASSERT_TRUE(props);
        TArray<PropCollisionPoint> points;
        TArray<PropPortalPoint>    portals;
        PropsGetCollisionPoints(props, &points, &portals);
        unsigned layers = 0;
        PropsGetPathData(props, &layers);
        EXPECT_EQ(keep ? 4u : 0u, points.Count());
        EXPECT_EQ(keep ? 2u : 0u, portals.Count());
        EXPECT_EQ(keep ? 2u : 0u, layers);
        EXPECT_EQ(1u, PropsGetCount(props));
        EXPECT_EQ(1u, Prop(props, 0).footprintCount);
        EXPECT_EQ(1.0f, props->footprints[Prop(props, 0).footprintStart].x);
    }
}

TEST_F(PropsData, KeysTexturesAndRangesOfTheImport) {
    ArchiveModel(DATA_WALL, PropWallModel());
    Props * props = Load("prop model=@0x5100 pos=0,0,0\nprop model=@0x5100 pos=0,0,0 flags=4\n"
                         "prop model=@0x5100 pos=0,0,0\npropkey key=11 prop=0\npropkey key=12 prop=1\n"
                         "proptexture prop=2 name=own.dds\n");
    ASSERT_TRUE(props);
    EXPECT_EQ(PROP_FLAG_KEYED, Prop(props, 0).flags);
    EXPECT_EQ(PROP_FLAG_NO_KEY_MARK, Prop(props, 1).flags);
    EXPECT_EQ(0, PropsFindByKey(props, 11));
    EXPECT_EQ(1, PropsFindByKey(props, 12));
    EXPECT_EQ(-1, PropsFindByKey(props, 13));
    EXPECT_STREQ(L"own.dds", Prop(props, 2).textureName);
    EXPECT_EQ(nullptr, Prop(props, 0).textureName);
    TArray<PropPlacement> placements;
    PropsGetPlacements(props, &placements);
    ASSERT_EQ(3u, placements.Count());
    EXPECT_EQ(11u, placements[0].key);
    EXPECT_EQ(UINT32_MAX, placements[2].key);
    EXPECT_EQ(2u, placements[2].propIndex);

    // The bloat wrote a range of 0 for a model without cylinders: the
    // import takes 200 while no model of the file has been made.
    ArchiveModel(0x5102, "geometry\nskeleton\n");
    Props * bare = Load("prop model=@0x5102 pos=0,0,0\n");
    ASSERT_TRUE(bare);
    const PartitionCellRect cells = PartitionGetCellRect(bare->partition, { -200, -200, 200, 200 });
    const uint8_t * rect = Prop(bare, 0).entry.cellRect;
    EXPECT_EQ((std::vector<unsigned>{ cells.x0, cells.y0, cells.x1, cells.y1 }),
              (std::vector<unsigned>{ rect[0], rect[1], rect[2], rect[3] }));
}

TEST_F(PropsData, ImportsThatDoNotReadGiveNoStore) {
    ArchiveModel(DATA_WALL, PropWallModel());
    const char * const texts[] = {
        "prop model=@0x5100 pos=0,0,0\npropkey key=1 prop=1\n",             // a key of no prop
        "prop model=@0x5100 pos=0,0,0\nproptexture prop=3 name=a.dds\n",    // a texture of no prop
    };
    for (const char * text : texts) {
        const PropsText stripped = Stripped(text);
        TArray<uint8_t> full;
        ASSERT_TRUE(Bloat(stripped, &full)) << text;
        EXPECT_EQ(nullptr, Import(full, stripped, false)) << text;
    }
    // Tag 6 of version 1, and a texture name index past the names.
    const PropsText stripped = Stripped("prop model=@0x5100 pos=0,0,0\nproptexture prop=0 name=a.dds\n");
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(stripped, &full));
    FullBlock block;
    ASSERT_TRUE(PropsReadFull(full, &block));
    const unsigned tag6 = full.Count() - 5 - 7 - 5;
    ASSERT_EQ(6u, full[tag6]);
    full[tag6 + 5] = 1;
    EXPECT_EQ(nullptr, Import(full, stripped, false)) << "version 1";
    full[tag6 + 5] = 0;
    full[tag6 + 5 + 5] = 9;
    EXPECT_EQ(nullptr, Import(full, stripped, false)) << "name index 9";
    full[tag6 + 5 + 5] = 1;
    EXPECT_TRUE(Import(full, stripped, false));
    // Without tag 6 the block imports.
    const PropsText plain = Stripped("prop model=@0x5100 pos=0,0,0\n");
    TArray<uint8_t> plainFull;
    ASSERT_TRUE(Bloat(plain, &plainFull));
    EXPECT_TRUE(Import(plainFull, plain, false));
    // Cut anywhere, the full block does not import.
    for (unsigned cut = 0; cut < plainFull.Count(); ++cut)
        EXPECT_EQ(nullptr, PropsImport(m_rect, cut ? cut : 1, plainFull.Ptr(), plain.names.c_str(), true)) << cut;
}

// ---------------------------------------------------------------------------
// In the map
// ---------------------------------------------------------------------------

// A downloaded map's props bloat, keep their collision store for the path
// build until the bloat ends, and load; a missing model fails the chunk.
TEST_F(PropsData, MapsBloatAndLoadTheirProps) {
    ArchiveModel(DATA_WALL, PropWallModel(Outline(1, 2, { { 0, 0 } })));
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, 0x7001);
    for (bool missing : { false, true }) {
        const std::string text = std::string("header\nparams rect=-3072,-3072,3072,3072\n")
                               + (missing ? "prop model=@0x5999 pos=0,0,0\n" : "prop model=@0x5100 pos=0,0,0\n");
        Bytes       stripped;
        std::string error;
        ASSERT_TRUE(WorldMapWrite(text, &stripped, &error)) << error;
        MapProgress     progress(nullptr, 0);
        TArray<uint8_t> bloated;
        Log();
        const bool done = MapDataBloat(path, (unsigned) stripped.size(), stripped.data(), MAP_TYPE_CLIENT,
                                       MAP_STAGE_BLOAT, &progress, &bloated);
        const std::vector<std::wstring> lines = Log();
        EXPECT_EQ(!missing, done);
        const bool reported = std::find(lines.begin(), lines.end(),
                                        L"Map '0x007001' corrupt chunk 'Props Stripped Data'") != lines.end();
        EXPECT_EQ(missing, reported);
        if (missing)
            continue;
        Map * map = MapDataLoad(MAP_TYPE_CLIENT, path, 0, bloated.Count(), bloated.Ptr(), &progress);
        ASSERT_TRUE(map);
        ASSERT_TRUE(map->props);
        EXPECT_EQ(1u, PropsGetCount(map->props));
        unsigned layers = 9;
        PropsGetPathData(map->props, &layers);
        EXPECT_EQ(0u, layers) << "a load skips the collision tables";
        MapDataDestroy(map);
    }
}

} // namespace
