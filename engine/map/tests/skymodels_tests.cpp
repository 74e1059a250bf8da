// The sky's and the cloud layers' models on the recording back end: what
// they choose, when they rebuild and what a frame draws.

#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/env/envdata.h"
#include "engine/map/env/envname.h"
#include "engine/map/sky/sky.h"
#include "testing/qvtest.h"

#include <vector>

namespace {

constexpr uint32_t SKYTEST_CAPS_SHADERS = 0x8000 | 0x800000 | 0x80000;

class SkyModels : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        DdiRecSetMetric(GR_METRIC_CAPS, (int) SKYTEST_CAPS_SHADERS);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        m_env = EnvDataCreate();
        Name(&m_env->envGlobal.settings.skyLayerTexture[0], L"base.dds");
        Name(&m_env->envGlobal.settings.cloudTexture, L"clouds.dds");
    }
    void TearDown () override {
        SkyDestroy(&m_sky);
        CloudLayersDestroy(&m_clouds);
        EnvDataDestroy(m_env);
        GrTest::TearDown();
    }
    static void Name (const wchar_t ** slot, const wchar_t name[]) {
        EnvNameRelease(*slot);
        *slot = EnvNameAcquire(name);
    }
    EnvEntry * Place (uint32_t mask) {
        auto * entry                  = new EnvEntry;
        entry->settings.overrideMask = mask;
        entry->index                  = (int32_t) m_env->envArray.Count();
        m_env->envArray.Add(entry);
        return entry;
    }
    void Select (std::vector<EnvSelection> items, EnvSelectionList * list) {
        list->items.SetCount(0);
        for (const EnvSelection & item : items)
            list->items.Add(item);
    }
    void SkyFrame (std::vector<EnvSelection> items) {
        Select(items, &m_env->skySelection);
        m_sky.m_farDist = 33941.0f;
        SkyUpdate(&m_sky, m_env, 0.1f, m_env->envGlobal.settings);
    }
    static const GrSubmodel & Submodel (HGrModel model) { return GrModelFromHandle(model)->m_submodel[0]; }
    static const float * Constant (HGrModel model, unsigned id) {
        for (const DdiConstant & c : Submodel(model).constants)
            if (c.index == id)
                return c.value;
        return nullptr;
    }

    Environment * m_env = nullptr;
    Sky           m_sky;
    CloudLayers   m_clouds;
};

} // namespace

TEST_F(SkyModels, BlendWeightsOnlyWithTwoEnvironmentsAndRebuildsOnlyOnNewChoice) {
    SkyFrame({ { -1, 1.0f } });
    ASSERT_TRUE(m_sky.m_useShaders);
    ASSERT_TRUE(m_sky.domes[0] && m_sky.domes[1]);
    EXPECT_EQ(nullptr, Constant(m_sky.domes[0], m_sky.blendConst[0])) << "one environment sets no weights";
    const CGrMaterial * first = Submodel(m_sky.domes[0]).material;

    // The same choice again keeps the material; a new one rebuilds it.
    SkyFrame({ { -1, 1.0f } });
    EXPECT_EQ(first, Submodel(m_sky.domes[0]).material);
    Place(ENV_OVERRIDE_SKY);
    SkyFrame({ { 0, 0.25f }, { -1, 0.75f } });
    EXPECT_NE(first, Submodel(m_sky.domes[0]).material);
    EXPECT_EQ(-1 << 8 | 0, m_sky.signature);
    const float * w0 = Constant(m_sky.domes[0], m_sky.blendConst[0]);
    ASSERT_TRUE(w0);
    EXPECT_FLOAT_EQ(0.75f, w0[3]);
    EXPECT_FLOAT_EQ(0.0f, w0[0]);

    // A fade marks the choice changed: the mark is taken and the same pair
    // is chosen again.
    m_env->skySelection.changed = true;
    SkyFrame({ { 0, 0.25f }, { -1, 0.75f } });
    EXPECT_FALSE(m_env->skySelection.changed);
    EXPECT_EQ(-1 << 8 | 0, m_sky.signature);
}

TEST_F(SkyModels, DrawSetsHazeScrollAndShowsTheSecondDomeOnlyWithItsLayer) {
    SkyFrame({ { -1, 1.0f } });
    TArray<HGrModel> models;
    EnvSettings current     = m_env->envGlobal.settings;
    current.skyHazeDensity  = 0.0f;
    current.skyHazeBase     = 3.0f;
    SkyDraw(&m_sky, current, &models);
    ASSERT_EQ(1u, models.Count()) << "no third layer: the first dome alone";
    const float * haze = Constant(m_sky.domes[0], m_sky.hazeConst);
    ASSERT_TRUE(haze);
    EXPECT_FLOAT_EQ(1e8f, haze[0]);
    EXPECT_FLOAT_EQ(-3.0f, haze[1]);

    Name(&m_env->envGlobal.settings.skyLayerTexture[2], L"high.dds");
    m_env->skySelection.changed = true;
    SkyFrame({ { -1, 1.0f } });
    models.SetCount(0);
    SkyDraw(&m_sky, current, &models);
    EXPECT_EQ(2u, models.Count());
}

TEST_F(SkyModels, CloudsWithoutTerrainUseTheTwoStageMaterial) {
    m_env->envGlobal.settings.cloudFadeDepth = 0.25f;
    CloudLayersSetup(&m_clouds, *m_env, nullptr, { -3072, -3072, 3072, 3072 });
    for (HGrTexture alpha : m_clouds.alpha)
        EXPECT_EQ(nullptr, alpha);
    Select({ { -1, 1.0f } }, &m_env->cloudSelection);
    CloudLayersAdvance(&m_clouds, m_env, 0.1f, { 1, 0, 0 });
    ASSERT_TRUE(m_clouds.models[0]);
    EXPECT_EQ(0, m_clouds.maskFlags[0]);
}

// A layer at the eye's altitude is invisible and ends the layers' drawing
// for the frame; from below it shows, as does the next one.
TEST_F(SkyModels, ALayerAtTheEyesAltitudeStopsTheLayersAfterIt) {
    EnvEntry * high = Place(ENV_OVERRIDE_CLOUD);
    Name(&high->settings.cloudTexture, L"high.dds");
    high->settings.cloudHeight = 5000.0f;
    m_env->envGlobal.settings.cloudHeight = 1600.0f;
    CloudLayersSetup(&m_clouds, *m_env, nullptr, { -3072, -3072, 3072, 3072 });
    Select({ { -1, 0.5f }, { 0, 0.5f } }, &m_env->cloudSelection);
    CloudLayersAdvance(&m_clouds, m_env, 0.1f, { 1, 0, 0 });
    ASSERT_TRUE(m_clouds.models[0] && m_clouds.models[1]);

    const struct {
        float    eyeAltitude;
        unsigned drawn;
    } cases[] = { { 1600.0f, 0 }, { 0.0f, 2 } };
    for (const auto & c : cases) {
        TArray<HGrModel> models;
        CloudLayersDraw(m_clouds, *m_env, { 0, 0, -c.eyeAltitude }, &models);
        EXPECT_EQ(c.drawn, models.Count()) << c.eyeAltitude;
    }
    TArray<HGrModel> models;
    CloudLayersDraw(m_clouds, *m_env, { 0, 0, 0 }, &models);
    EXPECT_EQ(0x7F, (int) (Submodel(m_clouds.models[0]).color >> 24)) << "opacity 1 at weight 0.5";
}
