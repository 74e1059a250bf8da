#include "client/present/tests/avtest.h"

#include "client/present/avcharhost.h"
#include "client/present/avshadow.h"
#include "client/present/avshadowdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/tests/grddirec.h"
#include "engine/model/tests/mdlseqtest.h"

#include <vector>

namespace {

constexpr int AV_TEST_TARGET_CAPS = 0x80000;

class AvShadowTest : public AvTest {
protected:
    void SetUp () override {
        AvTest::SetUp();
        DdiRecSetMetric(GR_METRIC_CAPS, AV_TEST_TARGET_CAPS);
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        AvShadowShutdown();
        AvShadowInit();
    }
    void TearDown () override {
        for (HShadow s : m_shadows)
            HandleClose(s);
        AvSetShadowPref(0, 0);
        AvTest::TearDown();
    }
    HShadow Add (float x, bool pinned = false) {
        m_places.push_back(x);
        return m_shadows.emplace_back(AvShadowCreate(nullptr, { x, 0, 0 }, pinned));
    }
    // Frames of the given length at a close camera, each ending in a step.
    void Run (float seconds, unsigned frames) {
        bool rendered;
        for (unsigned i = 0; i < frames; ++i) {
            for (size_t k = 0; k < m_shadows.size(); ++k)
                AvShadowUpdate(m_shadows[k], nullptr, { m_places[k], 0, 0 }, 0, seconds, 1, 100, &rendered);
            AvShadowStep();
        }
    }
    std::vector<int> Groups () const {
        std::vector<int> groups;
        for (HShadow s : m_shadows)
            groups.push_back(AvShadowGetState(s).group);
        return groups;
    }
    std::vector<HShadow> m_shadows;
    std::vector<float>   m_places;  // x of each shadow
};

TEST_F(AvShadowTest, TheNineNearestHoldTexturesAndACloserBlobSwapsThroughQuarterSecondFades) {
    AvSetShadowPref(0, 3);
    for (unsigned i = 0; i < 12; ++i)
        Add(100.0f * (i + 1));
    AvShadowPrepare({ 0, 0, 0 });
    EXPECT_EQ(0u, AvShadowTransitionCount()) << "the first nine took textures at creation";
    const std::vector<int> nine = { 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1 };
    EXPECT_EQ(nine, Groups());

    // The eleventh walks closer than the ninth.
    m_places[10] = 850;
    Run(0, 1);
    AvShadowPrepare({ 0, 0, 0 });
    ASSERT_EQ(2u, AvShadowTransitionCount());
    const AvShadowState out = AvShadowGetState(m_shadows[8]);
    EXPECT_TRUE(out.inTransition);
    EXPECT_EQ(-1, out.targetGroup);
    EXPECT_EQ(4.0f, out.fadeRate);
    EXPECT_EQ(0, AvShadowGetState(m_shadows[10]).targetGroup);

    AvShadowPrepare({ 0, 0, 0 });
    EXPECT_EQ(2u, AvShadowTransitionCount()) << "no new hand-over while one fades";
    Run(0.125f, 1);
    EXPECT_EQ(0, AvShadowGetState(m_shadows[8]).group) << "still fading out";
    EXPECT_NEAR(0.5f, AvShadowGetState(m_shadows[8]).fade, 1e-6f);
    Run(0.125f, 1);
    EXPECT_EQ(0u, AvShadowTransitionCount());
    EXPECT_EQ(-1, AvShadowGetState(m_shadows[8]).group);
    const AvShadowState in = AvShadowGetState(m_shadows[10]);
    EXPECT_EQ(0, in.group);
    EXPECT_EQ(0.0f, in.fade);
    EXPECT_EQ(-4.0f, in.fadeRate) << "fading in";
    Run(0.25f, 1);
    EXPECT_EQ(1.0f, AvShadowGetState(m_shadows[10]).fade);
    EXPECT_EQ(0.0f, AvShadowGetState(m_shadows[10]).fadeRate);
}

TEST_F(AvShadowTest, APinnedShadowTakesATextureAtOnceAndPreferenceOneMakesEveryShadowABlob) {
    AvSetShadowPref(0, 2);
    Add(100);
    Add(5000, true);
    EXPECT_EQ((std::vector<int>{ -1, 0 }), Groups()) << "pinned sorts first, swapped without fades";
    EXPECT_EQ(0u, AvShadowTransitionCount());
    EXPECT_TRUE(AvShadowTargetExists()) << "real shadows are drawn through the shared target";

    AvSetShadowPref(0, 4);
    EXPECT_EQ((std::vector<int>{ -1, -1 }), Groups()) << "new groups: every shadow gives its texture back";
    AvShadowPrepare({ 0, 0, 0 });
    Run(0.25f, 2);
    EXPECT_EQ((std::vector<int>{ 0, 0 }), Groups());
    AvSetShadowPref(0, 1);
    EXPECT_EQ((std::vector<int>{ -1, -1 }), Groups()) << "all blobs at once";
    AvShadowPrepare({ 0, 0, 0 });
    EXPECT_EQ(0u, AvShadowTransitionCount());
    EXPECT_FALSE(AvShadowTargetExists());
}

TEST_F(AvShadowTest, ModelsTooLargeForATextureStayBlobs) {
    AvSetShadowPref(0, 4);
    struct Case {
        const char * cylinder;
        bool         textured;
    };
    const Case cases[] = {
        { "cylinder level=0 radius=149 top=-199 bottom=0\n", true },
        { "cylinder level=0 radius=150 top=-10 bottom=0\n", false },
        { "cylinder level=0 radius=20 top=-200 bottom=0\n", false },
    };
    unsigned n = 0;
    for (const Case & c : cases) {
        const std::string name = "shadowsize" + std::to_string(n++);
        HModel model = ModelCreate(MdlTestSequenceFile(name.c_str(), { { 1, 1000 } }, c.cylinder).c_str(), { 0, 0, 0 }, 0,
                                   nullptr);
        HShadow shadow = m_shadows.emplace_back(AvShadowCreate(model, { 0, 0, 0 }, false));
        HandleClose(model);
        const AvShadowState state = AvShadowGetState(shadow);
        EXPECT_EQ(c.textured, state.group == 0) << c.cylinder;
        EXPECT_EQ(c.textured, state.inList) << c.cylinder;
    }
}

TEST_F(AvShadowTest, WithoutRenderTargetsEveryShadowIsABlob) {
    AvShadowShutdown();
    DdiRecSetMetric(GR_METRIC_CAPS, 0);
    HGrDevice device = Create();
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetDefault(device);
    AvShadowInit();
    AvSetShadowPref(0, 4);
    Add(10, true);
    AvShadowPrepare({ 0, 0, 0 });
    EXPECT_EQ((std::vector<int>{ -1 }), Groups());
    EXPECT_FALSE(AvShadowTargetExists());
}

TEST_F(AvShadowTest, ShadowsFadeBetweenOneThousandAndFifteenHundredFromTheCamera) {
    HShadow s = Add(0);
    bool    rendered;
    AvShadowUpdate(s, nullptr, { 0, 0, 0 }, 0, 0.1f, 1, 1000, &rendered);
    const Argb full = AvShadowGetColor(s);
    ASSERT_NE(0u, full & 0xFFFFFF) << "the default light leaves a visible shade";
    struct Case {
        float distance;
        float fade;
    };
    for (const Case & c : { Case{ 900, 1 }, Case{ 1250, 0.5f }, Case{ 1500, 0 }, Case{ 3000, 0 } }) {
        AvShadowUpdate(s, nullptr, { 0, 0, 0 }, 0, 0.1f, 1, c.distance, &rendered);
        for (unsigned shift : { 0u, 8u, 16u })
            EXPECT_NEAR(((full >> shift) & 0xFF) * c.fade, (AvShadowGetColor(s) >> shift) & 0xFF, 1.0f) << c.distance;
        EXPECT_EQ(0xFFu, AvShadowGetColor(s) >> 24);
    }
    // The far choice of enum preference 4 stretches the fade to 2500.
    AvCharHost host  = AvCharGetHost();
    host.getEnumPref = [] (unsigned id) { return id == AV_SHADOW_ENUM_PREF ? AV_SHADOW_FAR_CHOICE : 0; };
    AvCharSetHost(&host);
    AvShadowUpdate(s, nullptr, { 0, 0, 0 }, 0, 0.1f, 1, 2000, &rendered);
    AvCharSetHost(nullptr);
    EXPECT_NEAR(((full >> 16) & 0xFF) / 3.0f, (AvShadowGetColor(s) >> 16) & 0xFF, 1.0f);

    AvShadowFadeOut(s, 0.5f);
    AvShadowUpdate(s, nullptr, { 0, 0, 0 }, 0, 0.25f, 1, 100, &rendered);
    EXPECT_NEAR(0.5f, AvShadowGetState(s).fade, 1e-6f);
    EXPECT_EQ(2.0f, AvShadowGetState(s).fadeRate);
}

} // namespace
