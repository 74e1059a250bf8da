// The water surface on the recording back end: the technique the device
// lets it draw, what a rejection costs later frames and when it is drawn.

#include "engine/gr/tests/grtest.h"
#include "engine/map/env/envsettings.h"
#include "engine/map/water/water.h"
#include "testing/qvtest.h"

#include <cstring>

namespace {

constexpr int WATERTEST_ALL_CAPS = 0x8000 | 0x800000 | 0x80000;

class WaterModel : public GrTest {
protected:
    // A device of these capability bits whose validations fail for the
    // techniques in rejected; validations are counted.
    void Device (int caps) {
        DdiRecSetMetric(GR_METRIC_CAPS, caps);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        DdiRecSetHook(DDI_CMD_VALIDATE_SHADER, [this](unsigned, const DdiCommand *) {
            ++m_validations;
            DdiRecSetResult(DDI_CMD_VALIDATE_SHADER, m_reject ? DDI_ERR_FAILED : DDI_OK);
        });
        m_water = WaterCreate();
        m_input.altitude   = g_envDefaultSettings.waterAltitude;
        m_input.discRadius = 33941.0f;
        memcpy(m_input.floats, g_envDefaultSettings.waterFloats, sizeof(m_input.floats));
        m_input.wind   = { 1, 0 };
        m_input.color1 = g_envDefaultSettings.waterColor1;
        m_input.color2 = g_envDefaultSettings.waterColor2;
    }
    void TearDown () override {
        WaterDestroy(m_water);
        GrTest::TearDown();
    }
    int32_t Frame () {
        const uint8_t sun[3] = { 255, 255, 255 };
        int32_t       reflective = -1;
        WaterUpdate(m_water, 0.1f, { 0, 0, 0 }, { 0, 0, 1 }, sun, m_input, &reflective);
        return reflective;
    }

    Water *       m_water       = nullptr;
    EnvWaterInput m_input       = {};
    unsigned      m_validations = 0;
    bool          m_reject      = false;
};

} // namespace

TEST_F(WaterModel, WithoutTheTechniqueBitTheSurfaceIsPlain) {
    Device(0x8000 | 0x800000);
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(0u, m_water->m_technique);
    EXPECT_TRUE(m_water->m_model);
    EXPECT_EQ(0u, m_validations) << "nothing to try";
}

// The default input asks for technique 3 (fresnel, no specular). Rejected,
// it falls to 2 and is never asked for again, even when the input changes
// back and forth.
TEST_F(WaterModel, ARejectedTechniqueIsNeverTriedAgain) {
    Device(WATERTEST_ALL_CAPS);
    m_reject = true;
    Frame();
    EXPECT_EQ(0u, m_water->m_technique) << "every technique rejected";
    EXPECT_EQ(3u, m_validations) << "3, 2 and 1";
    m_reject      = false;
    m_validations = 0;
    Frame();
    EXPECT_EQ(0u, m_validations);
    m_input.floats[WATER_SPECULAR] = 1.0f;  // asks for 4, never tried yet
    Frame();
    EXPECT_EQ(4u, m_water->m_technique);
    EXPECT_EQ(1u, m_validations);
}

TEST_F(WaterModel, ColourAlphasDecideDrawingAndReflection) {
    Device(WATERTEST_ALL_CAPS);
    const struct {
        uint32_t color1, color2;
        int32_t  reflective;
        unsigned drawn;
    } cases[] = {
        { 0xc080b0d0, 0x60808080, 1, 1 },
        { 0x00000000, 0x00000000, 0, 0 },
        { 0xc080b0d0, 0xff808080, 0, 1 },
    };
    for (const auto & c : cases) {
        m_input.color1 = c.color1;
        m_input.color2 = c.color2;
        EXPECT_EQ(c.reflective, Frame()) << std::hex << c.color1 << " " << c.color2;
        TArray<HGrModel> models;
        WaterDraw(*m_water, { 0, 0, -100 }, &models);
        EXPECT_EQ(c.drawn, models.Count()) << std::hex << c.color1 << " " << c.color2;
    }
    EXPECT_EQ(3u, m_water->m_technique);
}
