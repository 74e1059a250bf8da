#include "engine/gr/grlocal.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/env/envapi.h"
#include "engine/map/env/envdata.h"
#include "engine/map/env/envfireworks.h"
#include "engine/map/env/envname.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"
#include "engine/map/sky/sky.h"
#include "engine/map/tests/maptest.h"
#include "engine/model/mdlanim.h"
#include "engine/model/model.h"
#include "engine/services/postproc/postproc.h"
#include "testing/qvtest.h"
#include "testing/world/worldmap.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

const unsigned ENV_ROW_BYTES[8] = { 10, 6, 19, 8, 2, 15, 57, 4 };

Bytes EnvIndexRow (std::initializer_list<unsigned> indexes = {}) {
    Bytes out;
    for (unsigned index : indexes)
        WorldPutU16(&out, index);
    out.resize(16);
    return out;
}

// A block with one zeroed row per table (two for the fog and water tables),
// a zeroed global row and no placed environments.
struct EnvBlock {
    uint32_t           signature = 0x92991030;
    uint32_t           version   = 16;
    std::vector<Bytes> rows[8];
    Bytes              global    = EnvIndexRow();
    std::vector<Bytes> placed;
    std::vector<Bytes> tags;
    std::vector<Bytes> polygons;
    bool               withPolygons = false;
    bool               withEnd      = true;

    explicit EnvBlock (uint32_t version_ = 16) : version(version_) {
        for (unsigned t = 0; t < 8; ++t)
            rows[t].assign(t == 2 || t == 6 ? 2 : 1, Bytes(RowBytes(t), 0));
        global.push_back(0);
    }
    unsigned RowBytes (unsigned t) const { return t == 5 && (version >> 16) ? 16 : ENV_ROW_BYTES[t]; }

    Bytes Data () const {
        Bytes out;
        WorldPutU32(&out, signature);
        WorldPutU32(&out, version);
        auto list = [&out] (unsigned tag, const std::vector<Bytes> & items) {
            out.push_back((uint8_t) tag);
            WorldPutU16(&out, (uint32_t) items.size());
            for (const Bytes & item : items)
                out.insert(out.end(), item.begin(), item.end());
        };
        for (unsigned t = 0; t < 8; ++t)
            list(t, rows[t]);
        out.push_back(8);
        out.insert(out.end(), global.begin(), global.end());
        list(9, placed);
        list(11, tags);
        if (withPolygons)
            list(12, polygons);
        if (withEnd)
            out.push_back(255);
        return out;
    }
};

Bytes EnvPlacedRow (const Bytes & indexRow, int32_t x, int32_t y, uint32_t inner, uint32_t outer) {
    Bytes out = indexRow;
    WorldPutU32(&out, (uint32_t) x);
    WorldPutU32(&out, (uint32_t) y);
    WorldPutU32(&out, inner);
    WorldPutU32(&out, outer);
    return out;
}

Bytes EnvTagRow (unsigned value, unsigned index, unsigned flags = 0) {
    Bytes out;
    WorldPutU16(&out, value);
    WorldPutU16(&out, index);
    out.push_back((uint8_t) flags);
    return out;
}

Bytes EnvPolygonRow (unsigned index, std::initializer_list<MathVec2> points) {
    Bytes out{ (uint8_t) points.size() };
    WorldPutU16(&out, index);
    for (const MathVec2 & p : points) {
        WorldPutF32(&out, p.x);
        WorldPutF32(&out, p.y);
    }
    return out;
}

struct EnvDeps : MapDepList {
    EnvDeps (std::initializer_list<const wchar_t *> names) {
        for (const wchar_t * name : names) {
            for (const wchar_t * p = name; *p; ++p)
                Add(*p);
            Add(0);
        }
        Add(0);
    }
};

// Imports a block; the environment is destroyed with the holder, which then
// checks that every name was released.
struct EnvImported {
    Environment * env = EnvDataCreate();
    bool          ok  = false;

    EnvImported (const EnvBlock & block, const MapDepList & deps = EnvDeps({ L"sky.dds", L"Cloud.dds" })) {
        const Bytes data = block.Data();
        ok               = EnvDataImport(env, (unsigned) data.size(), data.data(), deps.Ptr());
    }
    ~EnvImported () {
        EnvDataDestroy(env);
        EXPECT_EQ(0u, EnvNameCount());
    }
};

}  // namespace

TEST(EnvData, VersionChoosesTheSkyRowAndHazeBase) {
    for (uint32_t version : { 0x00010010u, 0x00000010u }) {
        EnvBlock block(version);
        Bytes &  sky = block.rows[5][0];
        sky[9]       = 64;  // haze density
        sky[10] = 0x00, sky[11] = 0xc0;  // scroll speed 1: 0xc000 / 32768 - 1
        if (sky.size() == 16)
            sky[15] = 128;
        EnvImported in(block);
        ASSERT_TRUE(in.ok) << std::hex << version;
        const EnvSettings & s = in.env->envGlobal.settings;
        EXPECT_FLOAT_EQ(0.25f, s.skyHazeDensity);
        EXPECT_FLOAT_EQ(0.5f, s.skyScrollSpeed1);
        EXPECT_FLOAT_EQ(version >> 16 ? 0.5f : 0.0f, s.skyHazeBase) << std::hex << version;
    }
}

TEST(EnvData, GlobalRowConvertsEveryGroupAndInternsNames) {
    EnvBlock block;
    block.rows[0][0] = { 128, 64, 0x40, 0x06, 0, 0, 16, 255, 1, 0 };  // cloud texture: name 1
    block.rows[2][1] = { 1, 2, 3, 100, 0, 0, 0, 0xe8, 3, 0, 0, 0x9c, 0xff, 0xff, 0xff, 10, 0, 0, 0 };
    block.rows[3][0] = { 9, 8, 7, 64, 6, 5, 4, 192 };
    block.rows[4][0] = { 0xff, 0xff };
    Bytes & water    = block.rows[6][1];
    water.assign(45, 0);
    water[0] = 3, water[1] = 0xff;
    WorldPutU32(&water, 0xc080b0d0);
    WorldPutU32(&water, 0x60808080);
    WorldPutU16(&water, 0);      // "sky.dds"
    WorldPutU16(&water, 0xffff); // no name
    block.rows[7][0] = { 64, 192, 128, 2 };
    block.global     = EnvIndexRow({ 0, 0, 1, 0, 0, 0, 1, 0 });
    block.global.push_back(64);  // light angle

    EnvImported in(block, EnvDeps({ L"sky.dds", L"Cloud.dds" }));
    ASSERT_TRUE(in.ok);
    const EnvSettings & s = in.env->envGlobal.settings;
    EXPECT_EQ(ENV_OVERRIDE_ALL, s.overrideMask);
    EXPECT_FLOAT_EQ(0.5f, s.cloudOpacity);
    EXPECT_FLOAT_EQ(0.25f, s.cloudFadeDepth);
    EXPECT_FLOAT_EQ(1600.0f, s.cloudHeight);
    EXPECT_FLOAT_EQ(1.0f + 16 * 0.05859375f, s.cloudTextureScale);
    EXPECT_EQ(0, StrCmpI(L"CLOUD.DDS", s.cloudTexture));
    EXPECT_EQ(s.cloudTexture, EnvNameAcquire(L"cloud.dds"));  // one shared copy
    EnvNameRelease(s.cloudTexture);
    EXPECT_EQ(nullptr, s.auxTexture);

    EXPECT_EQ(1, s.fogColor[0]);
    EXPECT_EQ(3, s.fogColor[2]);
    EXPECT_FLOAT_EQ(100.0f, s.fogStart);
    EXPECT_FLOAT_EQ(1000.0f, s.fogEnd);
    EXPECT_FLOAT_EQ(-100.0f, s.hazeBottom);
    EXPECT_FLOAT_EQ(10.0f, s.hazeTop);

    EXPECT_EQ(7, s.lightColor1[2]);
    EXPECT_FLOAT_EQ(0.25f, s.lightIntensity1);
    EXPECT_EQ(6, s.lightColor2[0]);
    EXPECT_FLOAT_EQ(0.75f, s.lightIntensity2);
    EXPECT_NEAR(1.5707964f, s.lightAngle, 1e-6f);

    EXPECT_EQ(3u, s.waterKind);
    EXPECT_EQ(7u, s.reflectionMask);
    EXPECT_EQ(0xc080b0d0u, s.waterColor1);
    EXPECT_EQ(0x60808080u, s.waterColor2);
    EXPECT_EQ(0, StrCmpI(L"sky.dds", s.waterTexture[0]));
    EXPECT_EQ(nullptr, s.waterTexture[1]);
    EXPECT_EQ(2u, EnvNameCount());

    EXPECT_NEAR(1.5707964f, s.windAzimuth, 1e-6f);
    EXPECT_NEAR(-1.5707964f, s.windElevation, 1e-6f);
    EXPECT_FLOAT_EQ(0.5f, s.windGust);
    EXPECT_FLOAT_EQ(7.8125f, s.windSpeed);
}

TEST(EnvData, PlacedRowsSetTheirMaskPositionAndRadii) {
    EnvBlock block;
    block.placed = { EnvPlacedRow(EnvIndexRow(), -5, 7, 10, 20), EnvPlacedRow(EnvIndexRow({ 0, 0, 1, 0, 0, 0, 1, 0 }), 0, 0, 0, 3) };
    EnvImported in(block);
    ASSERT_TRUE(in.ok);
    ASSERT_EQ(2u, in.env->envArray.Count());
    const EnvSettings & a = in.env->envArray[0]->settings;
    EXPECT_EQ(0u, a.overrideMask);
    EXPECT_FLOAT_EQ(-5.0f, a.posX);
    EXPECT_FLOAT_EQ(7.0f, a.posY);
    EXPECT_FLOAT_EQ(100.0f, a.innerRadiusSq);
    EXPECT_FLOAT_EQ(400.0f, a.outerRadiusSq);
    EXPECT_EQ(ENV_OVERRIDE_FOG | ENV_OVERRIDE_WATER, in.env->envArray[1]->settings.overrideMask);
    EXPECT_EQ(nullptr, in.env->envArray[0]->tag);
}

TEST(EnvData, TagsPointAtTheirEnvironment) {
    EnvBlock block;
    block.placed = { EnvPlacedRow(EnvIndexRow(), 0, 0, 1, 2) };
    block.tags   = { EnvTagRow(7, 0, 1), EnvTagRow(9, 0xffff) };
    EnvImported in(block);
    ASSERT_TRUE(in.ok);
    EnvTag * seven = EnvFindTag(*in.env, 7);
    EnvTag * nine  = EnvFindTag(*in.env, 9);
    ASSERT_TRUE(seven && nine);
    EXPECT_EQ(0, seven->index);
    EXPECT_EQ(1u, seven->inactive);
    EXPECT_EQ(seven, in.env->envArray[0]->tag);
    EXPECT_EQ(-1, nine->index);
    EXPECT_EQ(0u, nine->inactive);
    EXPECT_EQ(nine, in.env->envGlobal.tag);
    EXPECT_EQ(nullptr, EnvFindTag(*in.env, 8));
}

TEST(EnvData, PolygonsReplaceTheCircle) {
    EnvBlock block;
    block.placed       = { EnvPlacedRow(EnvIndexRow(), 0, 0, 0, 5), EnvPlacedRow(EnvIndexRow(), 50, 60, 0, 5) };
    block.withPolygons = true;
    block.polygons     = { EnvPolygonRow(0, { { 0, 0 }, { 4000, 0 }, { 4000, 2000 }, { 0, 2000 } }),
                           EnvPolygonRow(1, { { 0, 0 }, { 10, 0 } }) };
    MapTestLog log;
    EnvImported   in(block);
    ASSERT_TRUE(in.ok);
    const EnvEntry & poly = *in.env->envArray[0];
    EXPECT_EQ(4u, poly.polygon.Count());
    EXPECT_FLOAT_EQ(2000.0f, poly.settings.posX);
    EXPECT_FLOAT_EQ(1000.0f, poly.settings.posY);
    EXPECT_FLOAT_EQ(2000.0f * 2000.0f + 1000.0f * 1000.0f, poly.settings.outerRadiusSq);
    // Two points are no polygon: logged, and the circle stays.
    const EnvEntry & line = *in.env->envArray[1];
    EXPECT_EQ(0u, line.polygon.Count());
    EXPECT_FLOAT_EQ(50.0f, line.settings.posX);
    EXPECT_FLOAT_EQ(25.0f, line.settings.outerRadiusSq);
    EXPECT_EQ(1u, log.Take().size());
}

TEST(EnvData, BrokenBlocksFail) {
    const struct {
        const char * name;
        void (*spoil)(EnvBlock *);
    } cases[] = {
        { "signature", [] (EnvBlock * b) { b->signature ^= 1; } },
        { "version", [] (EnvBlock * b) { b->version = 0x00010011; } },
        { "water kind 4", [] (EnvBlock * b) { b->rows[6][0][0] = 4; } },
        { "index beyond its table", [] (EnvBlock * b) { b->placed = { EnvPlacedRow(EnvIndexRow({ 1 }), 0, 0, 1, 2) }; } },
        { "global index beyond its table", [] (EnvBlock * b) { b->global[14] = 1; } },
        { "tag index beyond the environments", [] (EnvBlock * b) { b->tags = { EnvTagRow(1, 0) }; } },
        { "polygon index beyond the environments",
          [] (EnvBlock * b) {
              b->withPolygons = true;
              b->polygons     = { EnvPolygonRow(0, { { 0, 0 }, { 1, 0 }, { 0, 1 } }) };
          } },
        { "non-finite point",
          [] (EnvBlock * b) {
              b->placed       = { EnvPlacedRow(EnvIndexRow(), 0, 0, 1, 2) };
              b->withPolygons = true;
              b->polygons     = { EnvPolygonRow(0, { { 0, 0 }, { NAN, 0 }, { 0, 1 } }) };
          } },
        { "no end tag", [] (EnvBlock * b) { b->withEnd = false; } },
    };
    for (const auto & c : cases) {
        EnvBlock block;
        block.rows[0][0][8] = 1;  // a named cloud texture, so a failure has names to free
        c.spoil(&block);
        MapTestLog log;
        EnvImported   in(block);
        EXPECT_FALSE(in.ok) << c.name;
    }
}

TEST(EnvData, EveryShortenedBlockFails) {
    EnvBlock block;
    block.rows[0][0][8] = 1;
    block.placed        = { EnvPlacedRow(EnvIndexRow({ 0, 0, 1 }), 0, 0, 1, 2) };
    block.tags          = { EnvTagRow(3, 0) };
    block.withPolygons  = true;
    block.polygons      = { EnvPolygonRow(0, { { 0, 0 }, { 1000, 0 }, { 0, 1000 } }) };
    const Bytes      data = block.Data();
    const EnvDeps    deps({ L"a.dds", L"b.dds" });
    for (size_t bytes = 0; bytes <= data.size(); ++bytes) {
        Environment * env = EnvDataCreate();
        EXPECT_EQ(bytes == data.size(), EnvDataImport(env, (unsigned) bytes, data.data(), deps.Ptr())) << bytes;
        EnvDataDestroy(env);
        EXPECT_EQ(0u, EnvNameCount()) << bytes;
    }
}

TEST(EnvData, WeightsOfCirclesAndPolygons) {
    EnvEntry circle;
    circle.settings.posX          = 100;
    circle.settings.posY          = 0;
    circle.settings.innerRadiusSq = 100;
    circle.settings.outerRadiusSq = 400;
    EnvEntry polygon;
    for (MathVec2 p : { MathVec2{ 0, 0 }, MathVec2{ 1000, 0 }, MathVec2{ 1000, 1000 }, MathVec2{ 0, 1000 } })
        polygon.polygon.Add(p);
    polygon.settings.innerRadiusSq = 0;
    EnvEntry fading;
    for (const MathVec2 & p : polygon.polygon)
        fading.polygon.Add(p);
    fading.settings.innerRadiusSq = 100;

    const struct {
        const EnvEntry * entry;
        MathVec2         point;
        bool             covered;
        float            weight;
    } cases[] = {
        { &circle, { 105, 0 }, true, 1.0f },           // inside the inner radius
        { &circle, { 115, 0 }, true, 175.0f / 300.0f },
        { &circle, { 120, 0 }, true, 0.0f },           // on the outer radius
        { &circle, { 121, 0 }, false, 0.0f },
        { &polygon, { 1, 500 }, true, 1.0f },          // inner radius 0: full weight anywhere inside
        { &polygon, { 500, 500 }, true, 1.0f },
        { &polygon, { 1500, 500 }, false, 0.0f },
        { &fading, { 5, 500 }, true, 0.25f },          // fades in from the edge
        { &fading, { 500, 500 }, true, 1.0f },
    };
    for (const auto & c : cases) {
        float weight = -1.0f;
        EXPECT_EQ(c.covered, EnvEntryWeight(*c.entry, c.point, &weight)) << c.point.x << "," << c.point.y;
        if (c.covered)
            EXPECT_FLOAT_EQ(c.weight, weight) << c.point.x << "," << c.point.y;
    }
}

TEST(EnvData, NamesAreSharedWithoutCaseUntilTheLastRelease) {
    const wchar_t * a = EnvNameAcquire(L"Rain.DDS");
    const wchar_t * b = EnvNameAcquire(L"rain.dds");
    EXPECT_EQ(a, b);
    EXPECT_EQ(nullptr, EnvNameAcquire(nullptr));
    EXPECT_EQ(1u, EnvNameCount());
    EnvNameRelease(a);
    EXPECT_EQ(1u, EnvNameCount());
    EnvNameRelease(b);
    EXPECT_EQ(0u, EnvNameCount());
}

namespace {

const MathRect ENV_WORLD = { -3072, -3072, 3072, 3072 };
const MathVec3 ENV_VIEW  = { 0.0f, 1.0f, 0.0f };

Bytes EnvFogRow (uint32_t start) {
    Bytes out(19, 0);
    out[0] = (uint8_t) start;  // blue follows the start, to check colours blend too
    out[3] = (uint8_t) start, out[4] = (uint8_t) (start >> 8);
    out[7] = 0x10, out[8] = 0x27;  // end 10000
    return out;
}

// Fog rows starting at 0 (global), 100 and 250; two cloud rows; placed A at
// the origin (radii 100 and 400) and B at (300, 0) (radii 50 and 350, so
// weighing 0.5 at a distance of 250).
EnvBlock EnvBlendBlock () {
    EnvBlock block;
    block.rows[2]  = { EnvFogRow(0), EnvFogRow(100), EnvFogRow(250) };
    block.rows[0]  = { Bytes(10, 0), Bytes(10, 0) };
    block.rows[7]  = { { 0, 0, 0, 2 } };
    block.global   = EnvIndexRow();
    block.global.push_back(0);
    block.placed = { EnvPlacedRow(EnvIndexRow({ 0, 0, 1 }), 0, 0, 100, 400),
                     EnvPlacedRow(EnvIndexRow({ 1, 0, 2 }), 300, 0, 50, 350) };
    block.tags   = { EnvTagRow(1, 0), EnvTagRow(2, 1), EnvTagRow(3, 0xffff) };
    return block;
}

class EnvTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
    }
    void TearDown () override {
        EnvDestroy(m_env);
        EXPECT_EQ(0u, EnvNameCount());
        EnvSetFogScale(1.0f);
        GrTest::TearDown();
    }
    void Load (const EnvBlock & block) {
        const Bytes   data = block.Data();
        const EnvDeps deps{ L"a.dds" };
        m_env = EnvLoad(ENV_WORLD, (unsigned) data.size(), data.data(), deps.Ptr());
        ASSERT_TRUE(m_env);
    }
    void Update (float x, float y) { EnvUpdate(m_env, 0.1f, { x, y, 0.0f }, ENV_VIEW); }
    // "index:weight" with two decimals.
    static std::string Selection (const EnvSelectionList & list) {
        std::string out;
        for (const EnvSelection & item : list.items) {
            char text[32];
            snprintf(text, sizeof(text), "%s%d:%.2f", out.empty() ? "" : " ", item.index, item.weight);
            out += text;
        }
        return out;
    }

    Environment * m_env = nullptr;
};

}  // namespace

TEST_F(EnvTest, BlendingWeighsTheCoveringEnvironments) {
    EnvBlock block = EnvBlendBlock();
    Load(block);
    EXPECT_FLOAT_EQ(1.0f, EnvGetSunDirection(*m_env).x);

    // Nothing covers the target: exactly the global settings.
    Update(-2000, -2000);
    EXPECT_FLOAT_EQ(0.0f, m_env->current.fogStart);
    EXPECT_EQ(0, m_env->current.fogColor[0]);
    EXPECT_EQ("-1:1.00", Selection(m_env->cloudSelection));
    EXPECT_EQ("-1:1.00", Selection(m_env->skySelection));

    // A weighs 1 at (50, 0), B (at distance 250) weighs 0.5: divided by 1.5.
    Update(50, 0);
    EXPECT_FLOAT_EQ((100.0f + 0.5f * 250.0f) / 1.5f, m_env->current.fogStart);
    EXPECT_EQ(150, m_env->current.fogColor[0]);
    EXPECT_EQ("-1:0.67 1:0.33", Selection(m_env->cloudSelection));
    EXPECT_EQ("-1:1.00", Selection(m_env->skySelection));
    // A alone under 1 is topped up by the global environment.
    Update(-250, 0);
    EXPECT_FLOAT_EQ(65.0f, m_env->current.fogStart);
    EXPECT_EQ("-1:1.00", Selection(m_env->cloudSelection));
}

TEST_F(EnvTest, AnInactiveTagNeverCounts) {
    EnvBlock block = EnvBlendBlock();
    block.tags[1]  = EnvTagRow(2, 1, 1);
    Load(block);
    for (float x : { 50.0f, 300.0f }) {
        Update(x, 0);
        EXPECT_FLOAT_EQ(x == 50.0f ? 100.0f : 100.0f * 7.0f / 15.0f, m_env->current.fogStart) << x;
    }
}

TEST_F(EnvTest, FadesCopyTaggedSettings) {
    EnvBlock block = EnvBlendBlock();
    Load(block);
    MapTestLog log;

    // A missing to-tag: one line, nothing changes.
    EnvFade(m_env, 1, 9, 2.0f);
    EXPECT_EQ(std::vector<std::wstring>{ L"EnvFade() could not find tagged environment 9" }, log.Take());
    EXPECT_FALSE(m_env->cloudSelection.changed || m_env->skySelection.changed);
    EXPECT_FLOAT_EQ(100.0f, m_env->envArray[0]->settings.fogStart);

    // A missing from-tag: the global environment takes B's settings, but
    // keeps its own mask.
    EnvFade(m_env, 7, 2, 0.0f);
    EXPECT_FLOAT_EQ(250.0f, m_env->envGlobal.settings.fogStart);
    EXPECT_EQ(ENV_OVERRIDE_ALL, m_env->envGlobal.settings.overrideMask);
    EXPECT_TRUE(m_env->cloudSelection.changed && m_env->skySelection.changed);
    Update(-2000, -2000);
    EXPECT_FLOAT_EQ(250.0f, m_env->current.fogStart);
    log.Take();  // the update's sky rebuild: its texture file does not exist

    // A to-tag on the global environment: A takes the global settings, in
    // place but for its circle.
    EnvFade(m_env, 1, 3, 0.0f);
    EXPECT_FLOAT_EQ(250.0f, m_env->envArray[0]->settings.fogStart);
    EXPECT_FLOAT_EQ(0.0f, m_env->envArray[0]->settings.posX);
    EXPECT_FLOAT_EQ(10000.0f, m_env->envArray[0]->settings.innerRadiusSq);
    EXPECT_EQ(std::vector<std::wstring>{}, log.Take());
}

TEST_F(EnvTest, FogScalePropRangeWindAndSun) {
    EnvBlock block = EnvBlendBlock();
    block.global.back() = 64;  // a quarter turn
    Load(block);
    EXPECT_NEAR(0.0f, EnvGetSunDirection(*m_env).x, 1e-6f);
    EXPECT_NEAR(1.0f, EnvGetSunDirection(*m_env).z, 1e-6f);
    EnvSetFogScale(0.05f);
    EXPECT_FLOAT_EQ(0.1f, EnvGetFogScale());

    const struct {
        float scale;
        float range;
    } cases[] = { { 0.05f, 1000.0f }, { 1.0f, 10000.0f }, { 1.55f, 20500.0f } };
    for (const auto & c : cases) {
        EnvSetFogScale(c.scale);
        Update(-2000, -2000);
        EXPECT_FLOAT_EQ(c.range, EnvGetPropRange(*m_env)) << c.scale;
    }
    EXPECT_FLOAT_EQ(7.8125f / 800.0f, EnvGetWindFactor(*m_env));
}

namespace {

std::vector<std::string> EnvFogTrace (HGrDevice device) {
    GrDeviceFlush(device);
    std::vector<std::string> lines;
    std::string              trace = DdiRecTrace(), line;
    for (char c : trace) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.rfind("SET_F", 0) == 0)
            lines.push_back(line.substr(0, line.rfind(' ')));  // without the in-frame flag
        line.clear();
    }
    DdiRecClearTrace();
    return lines;
}

}  // namespace

TEST_F(EnvTest, FogAndFadeRangeAreSentWhenTheyChange) {
    EnvBlock block = EnvBlendBlock();
    block.rows[2][0][11] = 0x9c, block.rows[2][0][12] = 0xff, block.rows[2][0][13] = 0xff, block.rows[2][0][14] = 0xff;
    Load(block);
    using Lines = std::vector<std::string>;
    EXPECT_EQ((Lines{ "SET_FOG 0xff000000 0 10000", "SET_FADE_RANGE 100 -0" }), EnvFogTrace(m_devices[0]));

    Update(-2000, -2000);
    Update(-2000, -2000);
    EXPECT_EQ(Lines{}, EnvFogTrace(m_devices[0]));
    EnvSetFogScale(1.5f);
    Update(-2000, -2000);
    EXPECT_EQ(Lines{ "SET_FOG 0xff000000 0 15000" }, EnvFogTrace(m_devices[0]));
    // Entry A's fog row has no haze.
    Update(-60, 0);
    EXPECT_EQ((Lines{ "SET_FOG 0xff000064 100 15000", "SET_FADE_RANGE -0 -0" }), EnvFogTrace(m_devices[0]));
    Update(-60, 0);
    EXPECT_EQ(Lines{}, EnvFogTrace(m_devices[0]));

    EnvDestroy(m_env);
    m_env = nullptr;
    EXPECT_EQ((Lines{ "SET_FOG 0x00000000 0 0", "SET_FADE_RANGE 0 0" }), EnvFogTrace(m_devices[0]));
}

TEST_F(EnvTest, PostProcessingIsSentEveryFrame) {
    EnvBlock block    = EnvBlendBlock();
    block.rows[1][0]  = { 64, 128, 32, 1, 2, 3 };  // blur, ramp A, ramp B, colour
    Load(block);
    for (int frame = 0; frame < 2; ++frame) {
        const uint8_t grey[3] = { 9, 9, 9 };
        PostProcSetBlurLevel(0.9f, 1);  // someone else's values, in between
        PostProcSetColorRamp(0.7f, grey, 0.1f);
        Update(-2000, -2000);
        PostProcValues values;
        PostProcGetValues(&values);
        EXPECT_FLOAT_EQ(0.25f, values.bloom) << frame;
        EXPECT_FLOAT_EQ(0.125f, values.grade[0]) << frame;
        EXPECT_FLOAT_EQ(0.5f, values.grade[1]) << frame;
    }
}

TEST_F(EnvTest, ASunIntensityChangeAloneRecoloursAllThreeLights) {
    EnvLight    light;
    EnvSettings prev = g_envDefaultSettings;
    EnvLightSetup(&light, ENV_WORLD, prev);
    EnvSettings next     = prev;
    next.lightIntensity2 = 0.4f;
    EnvLightUpdate(&light, ENV_VIEW, prev, next);

    GrLightState state;
    for (HGrLight sun : { light.sun, light.zone2Light }) {
        GrLightGetState(sun, &state);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(next.lightColor2[i] * 0.4f / 255.0f, state.color[i]) << i;
            EXPECT_FLOAT_EQ(next.lightColor1[i] * 0.7f / 255.0f, state.color2[i]) << i;
        }
    }
    GrLightGetState(light.camera, &state);
    EXPECT_FLOAT_EQ(0.4f * 0.35f, state.color[0]);
    // The camera light looks back along the view, tilted by a third of pi,
    // and turns with the view when nothing else changes.
    EXPECT_NEAR(-0.5f, state.vector.y, 1e-5f);
    EXPECT_NEAR(0.8660254f, std::fabs(state.vector.z), 1e-5f);
    EnvLightUpdate(&light, { 1.0f, 0.0f, 0.0f }, next, next);
    GrLightGetState(light.camera, &state);
    EXPECT_NEAR(-0.5f, state.vector.x, 1e-5f);
    EXPECT_NEAR(0.0f, state.vector.y, 1e-5f);
    EnvLightDestroy(&light);
}

TEST_F(EnvTest, OnlyThreeLightZones) {
    Load(EnvBlendBlock());
    EnvSelectLightZone(m_env, 2);
    EnvSelectLightZone(m_env, 0);
    EXPECT_ASSERT(EnvSelectLightZone(m_env, 3), "No valid case for switch variable 'zone'");
}

TEST_F(EnvTest, WindBlendsDirectionAndGustAtTheWindSpeed) {
    EnvBlock block = EnvBlendBlock();
    block.rows[7]  = { { 0, 0, 0, 2 }, { 64, 0, 0, 4 }, { 64, 0, 128, 4 } };
    block.placed[0][14] = 1;  // A: a quarter turn, no gust
    block.placed[1][14] = 2;  // B: the same with half gust
    Load(block);
    ModelSetWind({ 0, 0, 0 });
    Update(-2000, -2000);
    EXPECT_EQ(0.0f, ModelWind().y) << "an unchanged calm wind is not sent";

    Update(-60, 0);
    EXPECT_NEAR(0.0f, ModelWind().x, 1e-5f);
    EXPECT_NEAR(15.625f, ModelWind().y, 1e-5f);
    EXPECT_FLOAT_EQ(15.625f / 800.0f, EnvGetWindFactor(*m_env));
    EXPECT_NEAR(1.0f, m_env->waterInput.wind.y, 1e-6f);

    // A gust bends the wind but keeps its speed, and is sent every frame.
    for (int frame = 0; frame < 2; ++frame) {
        const MathVec3 before = ModelWind();
        Update(300, 0);
        const MathVec3 & wind = ModelWind();
        EXPECT_NEAR(15.625f, std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z), 1e-4f);
        EXPECT_NE(before.x, wind.x) << frame;
    }
}

TEST_F(EnvTest, TheMapUpdatesItsEnvironmentAndForwardsToIt) {
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    Environment * env = MapGetCurrent()->environment;
    ASSERT_TRUE(env);
    EXPECT_FLOAT_EQ(15000.0f, env->current.fogEnd);

    MathVec3 view;
    MapUpdate(0.1f, { 0, -100, 100 }, { 0, 0, 0 }, { 0, 0, 1 }, &view);
    EXPECT_EQ("-1:1.00", Selection(env->cloudSelection));
    // The terrain is lit by the environment: its first light is the ambient one.
    ASSERT_TRUE(MapGetCurrent()->terrain);
    const EnvLightParams light   = EnvGetLightParams(*env);
    const GrVector4 &    ambient = GrDeviceFromHandle(nullptr)->m_constants[GrMatConstRegisterSingle("lightAmbient")];
    ASSERT_GT(light.intensity1 * (light.color1[0] + light.color1[1] + light.color1[2]), 0.0f);
    for (unsigned ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(ambient.v[ch], light.intensity1 * light.color1[2 - ch] / 255.0f, 1e-6) << ch;

    MapTestLog log;
    MapEnvFade(1, 2, 1.0f);
    EXPECT_EQ(std::vector<std::wstring>{ L"EnvFade() could not find tagged environment 2" }, log.Take());
    MapSetLightZone(2);
    MapSetLightZone(0);
    EXPECT_ASSERT(MapSetLightZone(3), "No valid case for switch variable 'zone'");
    MapClose();
}

namespace {

const wchar_t * const ENV_SHOW_TEXTURES[4] = { L"fw0.dds", L"fw1.dds", L"fw2.dds", L"fw3.dds" };

// Sky layers named, so that the show has names to release and restore.
EnvBlock EnvNamedSkyBlock () {
    EnvBlock block = EnvBlendBlock();
    Bytes &  sky   = block.rows[5][0];
    sky[1] = 0, sky[2] = 0;  // layer 1: "a.dds"
    sky[3] = 1, sky[4] = 0;  // layer 2: "b.dds"
    sky[5] = 1, sky[6] = 0;  // layer 3: "b.dds"
    sky[7] = 0xff, sky[8] = 0xff;
    return block;
}

// What a show overrides, names compared as the interned pointers they are.
bool EnvSameGlobal (const EnvSettings & a, const EnvSettings & b) {
    return a.blurLevel == b.blurLevel && !memcmp(a.fogColor, b.fogColor, 3) && !memcmp(a.lightColor1, b.lightColor1, 3) &&
           a.lightIntensity1 == b.lightIntensity1 && !memcmp(a.lightColor2, b.lightColor2, 3) &&
           a.lightIntensity2 == b.lightIntensity2 && a.skyHazeDensity == b.skyHazeDensity &&
           a.skySunSize == b.skySunSize && !memcmp(a.skyLayerTexture, b.skyLayerTexture, sizeof(a.skyLayerTexture)) &&
           a.cloudTexture == b.cloudTexture && a.fogEnd == b.fogEnd;
}

}  // namespace

TEST_F(EnvTest, AShowTurnsTheGlobalSettingsToNightUntilItStops) {
    const Bytes   data = EnvNamedSkyBlock().Data();
    const EnvDeps deps{ L"a.dds", L"b.dds" };
    m_env = EnvLoad(ENV_WORLD, (unsigned) data.size(), data.data(), deps.Ptr());
    ASSERT_TRUE(m_env);
    const EnvSettings before = m_env->envGlobal.settings;
    ASSERT_TRUE(before.skyLayerTexture[1]);

    EnvFireworksStart(m_env, ENV_SHOW_TEXTURES, nullptr, L"night.dds", 0);
    ASSERT_TRUE(m_env->fireworks);
    const TArray<SkyTexture> & skyTextures = m_env->sky->textures;
    EXPECT_TRUE(std::any_of(skyTextures.begin(), skyTextures.end(),
                            [] (const SkyTexture & t) { return !wcscmp(t.name, L"night.dds"); }))
        << "the show's sky joins the sky's textures";
    const EnvSettings & s = m_env->envGlobal.settings;
    EXPECT_FLOAT_EQ(0.6f, s.blurLevel);
    EXPECT_EQ(0, s.fogColor[0] | s.fogColor[1] | s.fogColor[2]);
    EXPECT_EQ(0x69, s.lightColor1[2]);
    EXPECT_FLOAT_EQ(0.2f, s.lightIntensity1);
    EXPECT_EQ(0x76, s.lightColor2[2]);
    EXPECT_FLOAT_EQ(0.896094f, s.lightIntensity2);
    EXPECT_FLOAT_EQ(1.0f, s.skyHazeDensity);
    EXPECT_EQ(before.skyLayerTexture[0], s.skyLayerTexture[0]);
    EXPECT_EQ(nullptr, s.skyLayerTexture[1]);
    EXPECT_EQ(nullptr, s.skyLayerTexture[2]);
    EXPECT_TRUE(m_env->skySelection.changed);

    // The blend shows the night, and the show is drawn.
    Update(-2000, -2000);
    EXPECT_EQ(0, m_env->current.fogColor[2]);
    TArray<HGrModel> models;
    EnvDraw(*m_env, { 0, 0, -100 }, &models);
    ASSERT_EQ(2u, models.Count()) << "the sky's dome, then the show";
    EXPECT_EQ(m_env->fireworks->model, models[1]);

    // A second start changes nothing.
    EnvFireworks * show = m_env->fireworks;
    EnvFireworksStart(m_env, ENV_SHOW_TEXTURES, nullptr, L"night.dds", 1);
    EXPECT_EQ(show, m_env->fireworks);
    EXPECT_EQ(0, show->palette);
    EXPECT_FLOAT_EQ(0.6f, s.blurLevel);

    EnvFireworksStop(m_env);
    EXPECT_EQ(nullptr, m_env->fireworks);
    EXPECT_TRUE(EnvSameGlobal(before, s));
    EXPECT_EQ(0u, EnvFireworksLiveEvents());
    models.SetCount(0);
    EnvDraw(*m_env, { 0, 0, -100 }, &models);
    EXPECT_EQ(1u, models.Count()) << "the sky's dome alone";

    // A stop without a show only has the sky rebuilt.
    m_env->skySelection.changed = false;
    EnvFireworksStop(m_env);
    EXPECT_TRUE(m_env->skySelection.changed);
    EXPECT_TRUE(EnvSameGlobal(before, s));
}

TEST_F(EnvTest, DestroyingDuringAShowReleasesEveryName) {
    const Bytes   data = EnvNamedSkyBlock().Data();
    const EnvDeps deps{ L"a.dds", L"b.dds" };
    m_env = EnvLoad(ENV_WORLD, (unsigned) data.size(), data.data(), deps.Ptr());
    ASSERT_TRUE(m_env);
    EnvFireworksStart(m_env, ENV_SHOW_TEXTURES, nullptr, L"night.dds", 0);
    for (int frame = 0; frame < 40; ++frame)
        Update(0, 0);
    EnvDestroy(m_env);
    m_env = nullptr;
    EXPECT_EQ(0u, EnvNameCount());
    EXPECT_EQ(0u, EnvFireworksLiveEvents());
}

TEST_F(EnvTest, TheMapAnswersWithItsEnvironmentAndDrawsItsShow) {
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    Environment * env = MapGetCurrent()->environment;
    ASSERT_TRUE(env);
    env->envGlobal.settings.waterKind     = 3;
    env->envGlobal.settings.waterAltitude = 40.0f;
    env->envGlobal.settings.lightAngle    = 0.5f;
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { -2544, 2544, -1000 }, { -2000, 2000, 0 }, { 0, 0, -1 });
    MathVec3 view;
    MapUpdate(0.1f, { -2544, 2544, -1000 }, { -2000, 2000, 0 }, { 0, 0, -1 }, &view);
    EXPECT_EQ(3u, MapGetEnvKind());
    EXPECT_FLOAT_EQ(-40.0f, MapGetWaterLevel());
    EXPECT_FLOAT_EQ(0.5f, MapGetEnvLightParams(0).angle);
    env->envGlobal.settings.lightAngle = 0.25f;  // the global one's own, before a blend
    EXPECT_FLOAT_EQ(0.5f, MapGetEnvLightParams(0).angle);
    EXPECT_FLOAT_EQ(0.25f, MapGetEnvLightParams(1).angle);
    EXPECT_ASSERT(MapGetEnvLightParams(2), "No valid case for switch variable 'type'");

    // The mission client's six files: textures, sound, sky.
    const wchar_t * const files[6] = { L"fw0.dds", L"fw1.dds", L"fw2.dds", L"fw3.dds", L"fw.wav", L"sky.dds" };
    MapEnvFireworksStart(6, files, 1);
    ASSERT_TRUE(env->fireworks);
    EXPECT_EQ(1, env->fireworks->palette);
    MapUpdate(0.1f, { -2544, 2544, -1000 }, { -2000, 2000, 0 }, { 0, 0, -1 }, &view);

    // Water lies in view at altitude 40 under an eye at 1000: the picture is
    // cleared to the fog's colour, black during the show.
    TArray<HGrModel> models;
    int              clear = 0;
    Argb             color = 0x12345678;
    MapDraw(0.1f, &models, nullptr, &clear, &color);
    EXPECT_EQ(1, clear);
    EXPECT_EQ(0xff000000u, color);
    EXPECT_EQ(env->fireworks->model, models[models.Count() - 1]);

    MapEnvFireworksStop();
    EXPECT_EQ(nullptr, env->fireworks);
    MapUpdate(0.1f, { -2544, 2544, -1000 }, { -2000, 2000, 0 }, { 0, 0, -1 }, &view);
    models.SetCount(0);
    MapDraw(0.1f, &models, nullptr, &clear, &color);
    const uint8_t * fog = EnvGetFogColor(*env);
    EXPECT_EQ(0xff000000u | fog[2] << 16 | fog[1] << 8 | fog[0], color);
    EXPECT_NE(0xff000000u, color);
    MapClose();

    // Without a map the show's messages change nothing.
    MapEnvFireworksStart(6, files, 0);
    MapEnvFireworksStop();
}

TEST_F(EnvTest, TheMapWriterWritesTheBlockAndItsTextureNames) {
    const std::string text = "header\nparams rect=0,0,3072,3072\n"
                             "envrow table=cloud opacity=128 height=1600 texture=Cloud.dds\n"
                             "envrow table=fog color=0x604080 start=100 end=9000 hazebottom=-200\n"
                             "envrow table=fog color=0x202020 start=50 end=4000\n"
                             "envrow table=sky layers=sky.dds,,night.dds haze=64 hazebase=32\n"
                             "envrow table=water kind=2 mask=5 altitude=-5 floats=1,2 textures=,water.dds\n"
                             "envrow table=wind azimuth=64 elevation=192 speed=4\n"
                             "envglobal angle=64\n"
                             "envplace rows=0,0,1,0,0,0,0,0 x=-100 y=50 inner=200 outer=800\n"
                             "envplace x=0 y=0 inner=0 outer=10\n"
                             "envtag value=7 env=1 inactive=1\nenvtag value=3 env=65535\n"
                             "envpolygon env=1 points=0,0,400,0,400,200,0,200\n";
    Bytes       map;
    std::string error;
    ASSERT_TRUE(WorldMapWrite(text, &map, &error)) << error;
    HRiff riff = RiffOpenMemory(0, (unsigned) map.size(), map.data());
    ASSERT_TRUE(riff);
    unsigned     bytes = 0, depBytes = 0;
    const void * data  = RiffChunkReadLock(riff, MapChunkId(MAP_CHUNK_ENVIRONMENT, false, MAP_STAGE_STRIP), &bytes);
    const void * deps  = RiffChunkReadLock(riff, MapChunkId(MAP_CHUNK_ENVIRONMENT, true, MAP_STAGE_STRIP), &depBytes);
    ASSERT_TRUE(data && deps);
    MapDepList names;
    ASSERT_TRUE(MapDepListRead(depBytes, deps, &names));
    m_env = EnvLoad(ENV_WORLD, bytes, data, names.Ptr());
    RiffChunkReadUnlock(riff, MapChunkId(MAP_CHUNK_ENVIRONMENT, true, MAP_STAGE_STRIP));
    RiffChunkReadUnlock(riff, MapChunkId(MAP_CHUNK_ENVIRONMENT, false, MAP_STAGE_STRIP));
    HandleClose(riff);
    ASSERT_TRUE(m_env);

    const EnvSettings & global = m_env->envGlobal.settings;
    EXPECT_EQ(0, StrCmpI(L"cloud.dds", global.cloudTexture));
    EXPECT_FLOAT_EQ(1600.0f, global.cloudHeight);
    EXPECT_EQ(0x80, global.fogColor[0]);
    EXPECT_EQ(0x60, global.fogColor[2]);
    EXPECT_FLOAT_EQ(9000.0f, global.fogEnd);
    EXPECT_FLOAT_EQ(-200.0f, global.hazeBottom);
    EXPECT_EQ(0, StrCmpI(L"sky.dds", global.skyLayerTexture[0]));
    EXPECT_EQ(nullptr, global.skyLayerTexture[1]);
    EXPECT_EQ(0, StrCmpI(L"night.dds", global.skyLayerTexture[2]));
    EXPECT_FLOAT_EQ(0.125f, global.skyHazeBase);
    EXPECT_EQ(2u, global.waterKind);
    EXPECT_EQ(5u, global.reflectionMask);
    EXPECT_FLOAT_EQ(-5.0f, global.waterAltitude);
    EXPECT_FLOAT_EQ(2.0f, global.waterFloats[1]);
    EXPECT_EQ(nullptr, global.waterTexture[0]);
    EXPECT_EQ(0, StrCmpI(L"water.dds", global.waterTexture[1]));
    EXPECT_NEAR(-1.5707964f, global.windElevation, 1e-6f);
    EXPECT_NEAR(1.5707964f, global.lightAngle, 1e-6f);

    ASSERT_EQ(2u, m_env->envArray.Count());
    const EnvEntry & fog = *m_env->envArray[0];
    EXPECT_EQ(ENV_OVERRIDE_FOG, fog.settings.overrideMask);
    EXPECT_FLOAT_EQ(50.0f, fog.settings.fogStart);
    EXPECT_FLOAT_EQ(-100.0f, fog.settings.posX);
    EXPECT_FLOAT_EQ(640000.0f, fog.settings.outerRadiusSq);
    const EnvEntry & poly = *m_env->envArray[1];
    EXPECT_EQ(4u, poly.polygon.Count());
    EXPECT_FLOAT_EQ(200.0f, poly.settings.posX);
    EXPECT_EQ(1u, EnvFindTag(*m_env, 7)->inactive);
    EXPECT_EQ(m_env->envGlobal.tag, EnvFindTag(*m_env, 3));
}
