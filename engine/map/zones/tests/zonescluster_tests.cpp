// Groundcover clusters: the atlas packing, the groundcover table with its
// placeholder, the blocks' combined models, their fade, the device's
// material paths with the light transform, and the wind.

#include "engine/map/zones/tests/zonestest.h"
#include "engine/gr/gr.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grmatrix.h"
#include "engine/gr/grmodellocal.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/terrain/trnchunk.h"
#include "testing/testlog.h"

#include <cmath>
#include <cstring>

namespace {

// A cluster model: one geoset of three vertices and one texture.
constexpr uint32_t ZONE_TUFT = 0x5600;
constexpr char     TUFT_MODEL[] = "texture @0x5601\ngeometry\nlayered flags=1\nlayer op=4 name=0\n"
                                  "geoset fvf=0x15 vertices=3 lod1=0,1,2 positions=0,0,0,4,0,-8,-4,0,-8\n"
                                  "skeleton\nbone\n";
// The same, swaying in the wind (class flag 0x1000).
constexpr uint32_t ZONE_SWAY = 0x5602;
// The same with 4000 vertices.
constexpr uint32_t ZONE_BIG_TUFT = 0x5603;
// The tuft (32 × 16, code 3) and "grass", which has no model file (512 × 256, code 11),
// over the square (0, 0) to (768, 768).
constexpr char GRASS[] = "zonedef id=1\n"
                         "zonelayer size=4 density=1 pattern=4 files=@0x5600:0.5:1,grass:1:1\n"
                         "zonemodels names=@0x5600,grass sizes=3,11\n"
                         "zone def=1 seed=3 altitude=0 points=0,0,0,768,768,768,768,0\n";

constexpr uint32_t CAPS_PIXEL_11  = 0x8000;
constexpr uint32_t CAPS_VERTEX_11 = 0x800000;

struct Pack {
    std::vector<Coord2u> sizes;
    Coord2u              atlas;
    std::vector<Coord2u> places;
};

} // namespace

class ZonesCluster : public ZonesTest {
protected:
    void SetUp () override {
        ZonesTest::SetUp();
        ArchiveModel(ZONE_TUFT, TUFT_MODEL);
        std::string sway = TUFT_MODEL;
        sway.replace(sway.find("geometry"), 8, "geometry class=0x1000");
        ArchiveModel(ZONE_SWAY, sway);
    }
    // A light texture on the terrain chunk that holds cell (0, 0): map rect
    // -12288..12288, so chunk column 4 spans x 0 to 3072, row 3 y 0 to 3072.
    void Light () {
        TrnChunk * chunk = TrnChunkGetOrCreate(&m_terrain->chunkMgr, { 4, 3 });
        HGrTexture light = GrTextureCreateEmpty(GR_FORMAT_DXT5, { 64, 64 }, 0, GR_TEXTURE_ENABLE_MODIFICATION);
        TrnChunkSetLightTexture(chunk, light);
        HandleClose(light);
    }
    // The default device on the recording back end with this capability word.
    void Device (uint32_t caps) {
        DdiRecSetMetric(GR_METRIC_CAPS, (int) caps);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
    }
    // The grass zones with their table and level 0 filled over the cells.
    Zones * Grass (const ZoneCellRect & cells) {
        Zones * zones = Load(GRASS);
        if (zones) {
            ZoneClusterInit(zones);
            ZoneLevelSetRect(zones, 0, cells);
        }
        return zones;
    }
    static const GrGeosetData & Data (HGrGeoset geoset) { return *GrGeosetFromHandle(geoset)->m_data; }
    static const float * Vertex (const GrGeosetData & data, unsigned i) {
        return (const float *) (data.vertices.Ptr() + i * data.vertexSize);
    }
};

TEST(ZonesAtlas, PacksByClassLargestFirst) {
    const Pack cases[] = {
        { { { 512, 256 } }, { 512, 256 }, { { 0, 0 } } },
        { { { 512, 256 }, { 512, 256 } }, { 512, 512 }, { { 0, 256 }, { 0, 0 } } },
        // Taller than wide, or past 512: packed as 8 × 8.
        { { { 8, 32 } }, { 16, 8 }, { { 0, 0 } } },
        { { { 1024, 1024 } }, { 16, 8 }, { { 0, 0 } } },
        // A 16 × 16 and two 8 × 8 in a 32 × 16: odd classes split in x, even in y.
        { { { 16, 16 }, { 8, 8 }, { 8, 8 } }, { 32, 16 }, { { 16, 0 }, { 8, 0 }, { 0, 0 } } },
        { { { 32, 16 }, { 512, 256 } }, { 512, 512 }, { { 0, 0 }, { 0, 256 } } },
    };
    for (const Pack & c : cases) {
        std::vector<Coord2u> places(c.sizes.size(), Coord2u{ 99, 99 });
        Coord2u              atlas = {};
        EXPECT_TRUE(ZoneAtlasPack((unsigned) c.sizes.size(), c.sizes.data(), places.data(), &atlas));
        EXPECT_EQ(c.atlas.x, atlas.x) << c.sizes.size() << " from " << c.sizes[0].x;
        EXPECT_EQ(c.atlas.y, atlas.y) << c.sizes.size() << " from " << c.sizes[0].x;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(c.places[i].x, places[i].x) << i;
            EXPECT_EQ(c.places[i].y, places[i].y) << i;
        }
    }
}

// Seventeen 512 × 512 carry 2 into class 16: more than one 2048 × 2048 holds.
TEST(ZonesAtlas, OverBudgetStacksEverythingAtTheOrigin) {
    CTestLogLines              log;
    const std::vector<Coord2u> fits(16, Coord2u{ 512, 512 });
    std::vector<Coord2u>       places(17, Coord2u{ 9, 9 });
    Coord2u                    atlas = {};
    ASSERT_TRUE(ZoneAtlasPack(16, fits.data(), places.data(), &atlas));
    EXPECT_EQ(2048u, atlas.x);
    EXPECT_EQ(0u, log.Count(L"Maximum groundcover texture budget exceeded"));
    const std::vector<Coord2u> over(17, Coord2u{ 512, 512 });
    EXPECT_FALSE(ZoneAtlasPack(17, over.data(), places.data(), &atlas));
    EXPECT_EQ(1u, log.Count(L"Maximum groundcover texture budget exceeded"));
    EXPECT_EQ(2048u, atlas.x);
    EXPECT_EQ(2048u, atlas.y);
    for (const Coord2u & place : places)
        EXPECT_TRUE(place.x == 0 && place.y == 0);
}

// Entry k + 1 holds the k-th name: the tuft's own geoset at (0, 0), the
// placeholder quad for "grass" at (0, 256) of a 512 × 512 atlas.
TEST_F(ZonesCluster, TableRowsAndThePlaceholder) {
    Zones * zones = Grass({});
    ASSERT_TRUE(zones);
    const TArray<ZoneGroundcoverEntry> & table = zones->map.groundcoverTable;
    ASSERT_EQ(3u, table.Count());
    EXPECT_FALSE(table[0].geoset);
    EXPECT_TRUE(zones->map.atlas);
    const float rows[2][2][3] = { { { 32 / 512.0f, 0, 0 }, { 0, 16 / 512.0f, 0 } },
                                  { { 1, 0, 0 }, { 0, 0.5f, 0.5f } } };
    for (unsigned k = 0; k < 2; ++k) {
        for (unsigned r = 0; r < 2; ++r)
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(rows[k][r][i], table[k + 1].texRows[r][i]) << k << r << i;
    }
    EXPECT_EQ(3u, Data(table[1].geoset).vertexCount) << "the tuft's own geoset";
    const GrGeosetData & quad = Data(table[2].geoset);
    ASSERT_EQ(4u, quad.vertexCount);
    EXPECT_EQ(0u, table[2].flags);
    const float corners[4][8] = { { -16, 0, 0, 0, 0, -1, 0, 1 }, { -16, 0, -32, 0, 0, -1, 0, 0 },
                                  { 16, 0, 0, 0, 0, -1, 1, 1 }, { 16, 0, -32, 0, 0, -1, 1, 0 } };
    ASSERT_EQ(32u, quad.vertexSize);
    for (unsigned v = 0; v < 4; ++v)
        EXPECT_EQ(0, memcmp(corners[v], Vertex(quad, v), sizeof(corners[v]))) << v;
    const uint16_t indices[6] = { 0, 1, 2, 2, 1, 3 };
    ASSERT_EQ(6u, quad.indices.Count());
    EXPECT_EQ(0, memcmp(indices, quad.indices.Ptr(), sizeof(indices)));
}

// A groundcover name the models chunk does not size fails the import.
TEST_F(ZonesCluster, UnsizedGroundcoverFailsTheImport) {
    std::string text = GRASS;
    text.replace(text.find("zonemodels names=@0x5600,grass sizes=3,11"), 41, "zonemodels names=@0x5600 sizes=3");
    const ZonesText stripped = Stripped(text);
    TArray<uint8_t> full;
    ASSERT_TRUE(Bloat(stripped, &full));
    EXPECT_FALSE(Import(full, stripped));
}

// Each prop of a block becomes one instance: its geoset's vertices through
// the rows made of its forward and up vectors, in cell and group order.
TEST_F(ZonesCluster, BlockModelPlacesEveryProp) {
    Zones * zones = Grass({ 0, 0, 4, 4 });
    ASSERT_TRUE(zones);
    ZoneCluster * cluster = ZoneClusterAt(&zones->map, 0, 0);
    ASSERT_TRUE(cluster->model);
    EXPECT_EQ(192.0f, cluster->centreX);
    EXPECT_EQ(192.0f, cluster->centreY);
    EXPECT_EQ(255, cluster->alpha);
    std::vector<const ZoneProp *> props;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const uint32_t word = ZoneCellWord(zones->map, 0, x, y);
            for (unsigned i = 0; i < (word >> ZONE_CELL_COUNT_SHIFT); ++i)
                props.push_back(ZoneCellProps(&zones->map, word) + i);
        }
    ASSERT_GT(props.size(), 4u);
    const CGrModel * model = GrModelFromHandle(cluster->model);
    ASSERT_EQ(1u, model->m_submodelCount);
    EXPECT_EQ(8u, model->m_layer);
    EXPECT_EQ(0xffffffffu, model->m_submodel[0].color);
    const GrGeosetData & combined = *model->m_submodel[0].geoset->m_data;
    unsigned             at = 0;
    float                altitude = 0;
    for (const ZoneProp * prop : props) {
        const GrGeosetData & part = Data(zones->map.groundcoverTable[(unsigned) prop->word].geoset);
        const MathVec3 f = prop->forward, u = prop->up, p = prop->position;
        const MathVec3 s = { f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x };
        for (unsigned v = 0; v < part.vertexCount; ++v, ++at) {
            const float * in = Vertex(part, v), * out = Vertex(combined, at);
            EXPECT_NEAR(-s.x * in[0] + s.y * in[1] - s.z * in[2] + p.x, out[0], 1e-3f) << at;
            EXPECT_NEAR(-f.x * in[0] + f.y * in[1] - f.z * in[2] + p.y, out[1], 1e-3f) << at;
            EXPECT_NEAR(-u.x * in[0] + u.y * in[1] - u.z * in[2] + p.z, out[2], 1e-3f) << at;
        }
        altitude += p.z;
    }
    EXPECT_EQ(at, combined.vertexCount) << "one instance per prop";
    EXPECT_FLOAT_EQ(altitude / (float) props.size(), cluster->altitude);

    // Clearing the window closes the model; a block of id-0 props gets none.
    ZoneLevelSetRect(zones, 0, {});
    EXPECT_FALSE(cluster->model);
    ZoneLevelSetRect(zones, 0, { 40, 40, 44, 44 });
    ZoneProp blank = *props[0];
    blank.word     = 0;
    ZoneCellStore(&zones->map, 0, 40, 40, 1, 1, &blank);
    ZoneClusterBuild(zones, 40, 40, ZoneClusterAt(&zones->map, 40, 40));
    EXPECT_FALSE(ZoneClusterAt(&zones->map, 40, 40)->model);
}

// The combined model's indices are 16-bit: props whose vertices would pass
// 65535 in all are left out of the block, the others still drawn.
TEST_F(ZonesCluster, BlockStaysWithinSixteenBitIndices) {
    std::string big = TUFT_MODEL;
    big.replace(big.find("vertices=3"), 10, "vertices=4000");
    ArchiveModel(ZONE_BIG_TUFT, big);
    std::string text = GRASS;
    text.replace(text.find("files=@0x5600:0.5:1,grass:1:1"), 29, "files=@0x5603:1:1");
    text.replace(text.find("names=@0x5600,grass sizes=3,11"), 30, "names=@0x5603 sizes=3");
    Zones * zones = Load(text);
    ASSERT_TRUE(zones);
    ZoneClusterInit(zones);
    ZoneLevelSetRect(zones, 0, { 0, 0, 4, 4 });
    unsigned props = 0;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            props += ZoneCellWord(zones->map, 0, x, y) >> ZONE_CELL_COUNT_SHIFT;
    ASSERT_GT(props, 16u) << "more vertices than 16-bit indices reach";
    const ZoneCluster * cluster = ZoneClusterAt(&zones->map, 0, 0);
    ASSERT_TRUE(cluster->model);
    EXPECT_EQ(16u * 4000u, GrModelFromHandle(cluster->model)->m_submodel[0].geoset->m_data->vertexCount);
}

// A slide of level 0 rebuilds only the blocks at its edges; the visible pass
// takes only blocks with a model.
TEST_F(ZonesCluster, SlidesTouchOnlyEdgeBlocks) {
    Zones * zones = Grass({ 0, 0, 8, 8 });
    ASSERT_TRUE(zones);
    const HGrModel kept = ZoneClusterAt(&zones->map, 4, 4)->model;
    ASSERT_TRUE(kept);
    ZoneLevelSetRect(zones, 0, { 4, 0, 12, 8 });
    EXPECT_EQ(kept, ZoneClusterAt(&zones->map, 4, 4)->model) << "a block inside both windows stays";
    EXPECT_EQ(8, ZoneClusterAt(&zones->map, 8, 0)->x0);

    ModelViewSet({ 0, 0, 0 }, { 0, 1, 0 });
    ZonesUpdate(zones, { 300, 300, -300 }, { 300, 400, 0 });
    EXPECT_GT(zones->map.normalClusters.Count(), 0u);
    for (const ZoneCluster * cluster : zones->map.normalClusters)
        EXPECT_TRUE(cluster->model);
}

// At scale 1: D = 2208, F = 1440; the colour follows the alpha only when it changes.
TEST_F(ZonesCluster, FadeByDistance) {
    float end = 0, start = 0;
    ZoneClusterFadeRange(1, &end, &start);
    EXPECT_EQ(2208.0f, end);
    EXPECT_EQ(1440.0f, start);
    Zones * zones = Grass({ 0, 0, 4, 4 });
    ASSERT_TRUE(zones);
    ZoneCluster * cluster = ZoneClusterAt(&zones->map, 0, 0);
    ASSERT_TRUE(cluster->model);
    const struct {
        float   distance;
        uint8_t alpha;
    } cases[] = { { 0, 255 }, { 1440, 255 }, { 1824, 128 }, { 2016, 64 }, { 2208, 0 }, { 3000, 0 }, { 100, 255 } };
    for (const auto & c : cases) {
        const Argb mark = 0x12345678;
        GrModelSetSubmodelColor(cluster->model, 0, &mark);
        const uint8_t before = cluster->alpha;
        zones->map.eye = { 192 + c.distance, 192, 0 };
        ZoneClusterFade(zones->map, cluster);
        EXPECT_EQ(c.alpha, cluster->alpha) << c.distance;
        const Argb expected = c.alpha == before ? mark : (Argb) c.alpha << 24 | 0xffffff;
        EXPECT_EQ(expected, GrModelFromHandle(cluster->model)->m_submodel[0].color) << c.distance;
    }

    // A cluster faded out is not drawn.
    TArray<HGrModel> models;
    zones->map.m_propsInvalid = 0;  // no props: the pass lists the cluster alone
    for (float distance : { 3000.0f, 0.0f }) {
        zones->map.eye = { 192 + distance, 192, 0 };
        zones->map.normalClusters.SetCount(0);
        zones->map.normalClusters.Add(cluster);
        models.SetCount(0);
        ZonesDraw(zones, ZONES_PASS_NORMAL, 0, 0, 1, &models);
        EXPECT_EQ(distance == 0 ? 1u : 0u, models.Count());
    }
}

// Without pixel and vertex shaders 1.1 (or with bit 9) the atlas alone;
// with them and a light texture the blob, and texture transform 0 maps
// world positions onto the chunk's light texture, u east and v south.
TEST_F(ZonesCluster, DevicePathsAndTheLightTransform) {
    Light();
    const struct {
        uint32_t caps;
        bool     multi;
    } cases[] = { { 0, false }, { CAPS_PIXEL_11, false }, { CAPS_PIXEL_11 | CAPS_VERTEX_11 | 0x200, false },
                  { CAPS_PIXEL_11 | CAPS_VERTEX_11, true } };
    for (const auto & c : cases) {
        Device(c.caps);
        Zones * zones = Grass({ 0, 0, 4, 4 });
        ASSERT_TRUE(zones);
        ZoneCluster * cluster = ZoneClusterAt(&zones->map, 0, 0);
        ASSERT_TRUE(cluster->model);
        EXPECT_EQ(c.multi, (cluster->flags & CLUSTER_FLAG_MULTITEXTURED) != 0) << c.caps;
        EXPECT_EQ(0.0f, cluster->lightOffsetX);
        EXPECT_EQ(0.0f, cluster->lightOffsetY);
        const CGrModel * model = GrModelFromHandle(cluster->model);
        if (!c.multi) {
            const GrSubmodel & sub = model->m_submodel[0];
            EXPECT_EQ(10u, sub.sortOrder) << c.caps;
            continue;
        }
        GrTransformPush(GR_TRANSFORM_VIEW);
        GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
        ZoneClusterLightTransform(cluster);
        GrTransformPop(GR_TRANSFORM_VIEW, 1);
        ASSERT_GE(model->m_texture.Count(), 1u);
        const GrMatrix & m = model->m_texture[0];
        const struct {
            float x, y, u, v;
        } points[] = { { 0, 3072, 0, 0 }, { 3072, 0, 1, 1 }, { 768, 3072, 0.25f, 0 }, { 0, 1536, 0, 0.5f } };
        for (const auto & p : points) {
            MathVec3 uv = { p.x, p.y, 0 };
            uv = GrMatrixTransformPoint(m, uv);
            EXPECT_NEAR(p.u, uv.x, 1e-5f) << p.x << "," << p.y;
            EXPECT_NEAR(p.v, uv.y, 1e-5f) << p.x << "," << p.y;
        }
    }
}

// A swaying model gets the wind blob: its parts carry texture set 2, their
// place, for the program; a still one only the atlas's set.
TEST_F(ZonesCluster, WindClustersCarryThePartsPlace) {
    Light();
    Device(CAPS_PIXEL_11 | CAPS_VERTEX_11);
    std::string text = GRASS;
    for (size_t at; (at = text.find("@0x5600")) != std::string::npos;)
        text.replace(at, 7, "@0x5602");
    Zones * swaying = Load(text);
    Zones * still   = Load(GRASS);
    ASSERT_TRUE(swaying && still);
    for (Zones * zones : { swaying, still }) {
        ZoneClusterInit(zones);
        ZoneLevelSetRect(zones, 0, { 0, 0, 4, 4 });
        const ZoneCluster * cluster = ZoneClusterAt(&zones->map, 0, 0);
        ASSERT_TRUE(cluster->model);
        const bool wind = zones == swaying;
        EXPECT_EQ(wind, (cluster->flags & CLUSTER_FLAG_WIND) != 0);
        EXPECT_TRUE(cluster->flags & CLUSTER_FLAG_MULTITEXTURED);
        const GrGeosetData & combined = *GrModelFromHandle(cluster->model)->m_submodel[0].geoset->m_data;
        ASSERT_EQ(wind ? 3u : 1u, GR_FVF_TEXCOORD_COUNT(combined.fvf));
        if (!wind)
            continue;
        const ZoneProp * first = nullptr;
        for (int32_t y = 0; y < 4 && !first; ++y)
            for (int32_t x = 0; x < 4 && !first; ++x)
                first = ZoneCellProps(&zones->map, ZoneCellWord(zones->map, 0, x, y));
        ASSERT_TRUE(first);
        const float * set2 = Vertex(combined, 0) + combined.vertexSize / 4 - 2;
        EXPECT_EQ(first->position.x, set2[0]);
        EXPECT_EQ(first->position.y, set2[1]);
    }
}

// Shaders without the blobs (bit 9): the program variant is tried once per
// zone map, and its constants are set only when the device validates it.
TEST_F(ZonesCluster, ProgramProbeSetsItsConstantsWhenValid) {
    Light();
    Device(CAPS_PIXEL_11 | CAPS_VERTEX_11 | 0x200);
    const unsigned id = GrMatConstRegisterSingle("znConst1");
    for (bool valid : { false, true }) {
        DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, valid ? DDI_OK : DDI_ERR_FAILED);
        Zones * zones = Grass({ 0, 0, 8, 4 });
        ASSERT_TRUE(zones);
        EXPECT_TRUE(zones->map.programProbed);
        EXPECT_FALSE(ZoneClusterAt(&zones->map, 0, 0)->flags & CLUSTER_FLAG_MULTITEXTURED);
        const TArray<GrVector4> & constants = GrDeviceFromHandle(nullptr)->m_constants;
        const float               value     = id < constants.Count() ? constants[id].v[0] : 0.0f;
        EXPECT_EQ(valid ? 6.2831855f : 0.0f, value) << valid;
    }
}

// The wind phase advances by elapsed × rate modulo 2π into "znAfs".
TEST_F(ZonesCluster, WindPhase) {
    Device(0);
    Zones * zones = Grass({});
    ASSERT_TRUE(zones);
    ZoneWindUpdate(&zones->map, 1.0f, 2.0f);
    const int32_t id = zones->map.windConstant;
    ASSERT_EQ((int32_t) GrMatConstRegisterSingle("znAfs"), id);
    ZoneWindUpdate(&zones->map, 3.0f, 2.0f);
    EXPECT_EQ(id, zones->map.windConstant);
    const float phase = std::fmod(std::fmod(2.0f, 6.2831855f) + 6.0f, 6.2831855f);
    EXPECT_FLOAT_EQ(phase, zones->map.windPhase);
    const GrVector4 & value = GrDeviceFromHandle(nullptr)->m_constants[(unsigned) id];
    EXPECT_EQ(16.0f, value.v[0]);
    EXPECT_FLOAT_EQ(0.2f, value.v[1]);
    EXPECT_EQ(0.0f, value.v[2]);
    EXPECT_FLOAT_EQ(phase, value.v[3]);
}
