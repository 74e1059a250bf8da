#include "engine/gr/grlocal.h"
#include "engine/gr/grmatlocal.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/map.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexlight.h"

#include <memory>

namespace {

constexpr int CAPS_PROGRAMS = 0x200 | 0x8000 | 0x400000;

unsigned Count (const std::string & text, const std::string & word) {
    unsigned n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class TrnTexMaterials : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        m_terrain = TrnCreateEmpty({ 0, 0, 6144, 6144 }, 0);
        ASSERT_TRUE(m_terrain);
    }
    void TearDown () override {
        TrnDestroy(m_terrain);
        GrTest::TearDown();
    }
    // A device whose capability bits are caps and whose validations answer by
    // reject (one call per validation, true to reject it).
    void Device (int caps, std::function<bool()> reject = nullptr) {
        DdiRecSetMetric(GR_METRIC_CAPS, caps);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        ASSERT_EQ(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS), caps);
        DdiRecSetHook(DDI_CMD_VALIDATE_SHADER, [reject](unsigned, const DdiCommand *) {
            DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, reject && reject() ? DDI_ERR_FAILED : DDI_OK);
        });
    }
    // The material the step gives the chunk, and the validations it asked for.
    CGrMaterial * Step (TrnCoord coord, bool hires, unsigned * validations) {
        TrnChunk *                     chunk = TrnChunkGetOrCreate(&m_terrain->chunkMgr, coord);
        chunk->lowest                        = 100;  // the chunk's lowest ground
        std::unique_ptr<TrnLightState> light(new TrnLightState);
        const unsigned                 level = hires ? 0 : 2;
        memset(light->work, 0, sizeof(light->work));
        light->m_lightMap = TrnLightCompress(level, light->work, 0);
        TrnLightTask task = { coord, level, hires, 5, 0 };
        unsigned     budget = 1000;
        DdiRecClearTrace();
        if (hires) {
            EXPECT_TRUE(TrnMaterialStepHi(m_terrain, light.get(), &task, &budget));
        } else {
            task.phase = 3;
            for (unsigned b = 4000; task.phase != 5; b = 4000)
                EXPECT_TRUE(task.phase == 3 ? TrnBlendLoStep(m_terrain, &task, &b) : TrnBlendLoMips(m_terrain, &task, &b));
            EXPECT_TRUE(TrnMaterialStepLo(m_terrain, light.get(), &task, &budget));
        }
        *validations = Count(DdiRecTrace(), "VALIDATE_SHADER");
        EXPECT_FALSE(light->m_lightMap) << "the light map is handed over";
        EXPECT_TRUE(chunk->lightTexture);
        return chunk->pendingMaterial ? GrMaterialFromHandle(chunk->pendingMaterial) : nullptr;
    }
    static bool Programs (CGrMaterial * material) {
        GrMaterialDrawInfo info;
        material->GetDrawInfo(&info);
        return (info.shaderFlags & GR_SHADER_PROGRAMS) != 0;
    }

    TerrainRecord * m_terrain = nullptr;
};

} // namespace

TEST_F(TrnTexMaterials, WithoutPixelProgramsTheBuiltInDescriptionIsUsed) {
    Device(0x80 | 0x8000 | 0x400000);
    unsigned      validations = 0;
    CGrMaterial * hi          = Step({ 0, 0 }, true, &validations);
    ASSERT_TRUE(hi);
    EXPECT_FALSE(Programs(hi));
    EXPECT_EQ(hi->m_textureSet->Count(), 4u) << "the atlas three times and the light map";
    EXPECT_EQ(validations, 0u);
    CGrMaterial * lo = Step({ 1, 1 }, false, &validations);
    ASSERT_TRUE(lo);
    EXPECT_FALSE(Programs(lo));
    EXPECT_EQ(lo->m_textureSet->Count(), 2u);
}

TEST_F(TrnTexMaterials, ProgramMaterialsAreValidatedOnce) {
    Device(CAPS_PROGRAMS);
    unsigned      validations = 0;
    CGrMaterial * first       = Step({ 0, 0 }, true, &validations);
    EXPECT_TRUE(Programs(first));
    EXPECT_EQ(validations, 1u);
    EXPECT_TRUE(Programs(Step({ 1, 0 }, true, &validations)));
    EXPECT_EQ(validations, 0u);
    EXPECT_TRUE(Programs(Step({ 1, 1 }, false, &validations)));
    EXPECT_EQ(validations, 1u) << "the far program is a kind of its own";
}

TEST_F(TrnTexMaterials, RejectedProgramsAreNeverTriedAgain) {
    unsigned calls = 0;
    Device(CAPS_PROGRAMS, [&calls] { return ++calls == 1; });
    unsigned      validations = 0;
    CGrMaterial * hi          = Step({ 0, 0 }, true, &validations);
    EXPECT_FALSE(Programs(hi));
    EXPECT_EQ(validations, 2u) << "the program, then the passes";
    EXPECT_EQ(hi->m_textureSet->Count(), 4u) << "the passes material";
    hi = Step({ 1, 0 }, true, &validations);
    EXPECT_EQ(validations, 0u);
    EXPECT_FALSE(Programs(hi));
    EXPECT_EQ(hi->m_textureSet->Count(), 4u);
}

TEST_F(TrnTexMaterials, EveryKindRejectedLeavesTheLayers) {
    Device(CAPS_PROGRAMS, [] { return true; });
    unsigned      validations = 0;
    CGrMaterial * hi          = Step({ 0, 0 }, true, &validations);
    EXPECT_EQ(validations, 2u);
    EXPECT_EQ(hi->m_textureSet->Count(), 3u) << "the atlas three times";
    CGrMaterial * lo = Step({ 1, 1 }, false, &validations);
    EXPECT_EQ(validations, 1u);
    EXPECT_EQ(lo->m_textureSet->Count(), 1u) << "the blended texture alone";
    Step({ 1, 0 }, true, &validations);
    EXPECT_EQ(validations, 0u);
}

TEST_F(TrnTexMaterials, ShinySettingsBecomeDeviceConstants) {
    Device(CAPS_PROGRAMS | 0x808000);
    TrnSetShiny(m_terrain, nullptr, 0.5f, 4.0f, 2.0f, 10.0f);
    auto constant = [](const char name[]) {
        const GrVector4 & v = GrDeviceFromHandle(nullptr)->m_constants[GrMatConstRegisterSingle(name)];
        return std::vector<float>{ v.v[0], v.v[1], v.v[2], v.v[3] };
    };
    EXPECT_EQ(constant("trnShinyScale"), (std::vector<float>{ 0.25f, 0.25f, 0.25f, 0.25f }));
    EXPECT_EQ(constant("trnShinyStrength"), (std::vector<float>{ 0.5f, 0.5f, 0.5f, 0.5f }));
    EXPECT_EQ(constant("trnShinyHeight"), (std::vector<float>{ -0.05f, 0, 0, 0 }));
    EXPECT_EQ(constant("trnNScale"), (std::vector<float>{ 2, 0, 0, 0 }));
    EXPECT_EQ(constant("trnConst0"), (std::vector<float>{ 1, 0, 0, 0 }));
    EXPECT_EQ(constant("trnShinyStep"), (std::vector<float>{ -0.472f, 17.857141f, -2, 3 }));
    TrnSetShiny(m_terrain, nullptr, 0, 0, 1, 0);
    EXPECT_EQ(constant("trnShinyScale"), (std::vector<float>{ 0, 0, 0, 0 }));

    const uint8_t sun[3] = { 0, 128, 255 }, ambient[3] = { 51, 102, 255 };
    TrnSetLight(m_terrain, sun, 2.0f, ambient, 0.5f, { 0, 0, 0.5f });
    // Bytes blue, green, red; the red sum is capped at 1.
    const std::vector<float> wantAmbient = { 0.5f, 0.2f, 0.1f, 1 }, wantSum = { 1, 0.2f + 128.0f / 255, 0.1f, 1 };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(constant("lightAmbient")[i], wantAmbient[i], 1e-6) << i;
        EXPECT_NEAR(constant("lightDiffusePlusAmbient")[i], wantSum[i], 1e-6) << i;
    }

}

TEST_F(TrnTexMaterials, ShinyGroundNeedsStrengthHeightAndTheDevice) {
    Device(CAPS_PROGRAMS | 0x808000);
    // The default map's cube texture is the shiny ground's reflection.
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    TrnTexturingSetQuality(&m_terrain->texturing, 4);
    struct Case {
        const char * name;
        float        strength, height;
        unsigned     quality;
        unsigned     textures;  // of a near chunk: 4 the plain ground, 5 with the cube, 6 with both
    };
    const Case cases[] = {
        { "strength 0", 0, 1e6f, 4, 4 },
        { "shiny", 0.5f, 1e6f, 4, 6 },
        { "the ground above the shiny height", 0.5f, -1e6f, 4, 4 },
        { "quality 2: the cube alone", 0.5f, 1e6f, 2, 5 },
    };
    unsigned validations = 0, x = 0;
    for (const Case & c : cases) {
        TrnTexturingSetQuality(&m_terrain->texturing, c.quality);
        TrnSetShiny(m_terrain, nullptr, c.strength, 1, 1, c.height);
        EXPECT_EQ(Step({ x++ % 2, 0 }, true, &validations)->m_textureSet->Count(), c.textures) << c.name;
    }
    MapClose();
}
