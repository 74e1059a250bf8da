#include "base/rtl/random.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/env/envfireworks.h"
#include "engine/map/tests/maptest.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <cmath>

namespace {

const MathVec3 FW_VIEW = { 0.0f, 1.0f, 0.0f };

const uint32_t FW_PALETTE_A[] = { 0xff10f7ff, 0xff0096e9, 0xff00d3ff, 0xffee4500, 0xffc82900, 0xfff79e00 };
const uint32_t FW_PALETTE_B[] = { 0xff21875a, 0xff07ffe6, 0xff4cc83f, 0xff298906, 0xff2cb983, 0xffa36990 };

float FwLength (const MathVec3 & v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class FireworksTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        Create();
        RandomSeed(17, 29);
    }
    void TearDown () override {
        EnvFireworksDestroy(m_show);
        EXPECT_EQ(0u, EnvFireworksLiveEvents());
        GrTest::TearDown();
    }
    void Start (int32_t palette) {
        static const wchar_t * const textures[ENV_FIREWORK_KINDS] = { L"fw0.dds", L"fw1.dds", L"fw2.dds",
                                                                      L"fw3.dds" };
        m_show = EnvFireworksCreate(textures, nullptr, palette);
    }
    // Holds back every launch but those in launches.
    void Step (float seconds, std::initializer_list<unsigned> launches = {}) {
        for (float & timer : m_show->launchTimers)
            timer = 1e9f;
        for (unsigned launch : launches)
            m_show->launchTimers[launch] = 0.0f;
        EnvFireworksUpdate(m_show, seconds, FW_VIEW);
    }
    unsigned Carriers () const {
        unsigned carriers = 0;
        for (const TArray<EnvParticle> & particles : m_show->particles)
            for (const EnvParticle & p : particles)
                carriers += p.carriesLight ? 1 : 0;
        return carriers;
    }
    bool LightIsBlack () const {
        GrLightState state;
        GrLightGetState(m_show->light, &state);
        return state.color[0] == 0.0f && state.color[1] == 0.0f && state.color[2] == 0.0f;
    }

    EnvFireworks * m_show = nullptr;
};

}  // namespace

TEST_F(FireworksTest, ALaunchBeyondNineteenLiveEventsIsDeletedAtOnce) {
    Start(0);
    // Shells rise for a second, so they pile up.
    for (unsigned frame = 0; frame < 12; ++frame) {
        Step(0.01f, { 1, 2 });
        EXPECT_EQ(std::min(2u * (frame + 1), 19u), m_show->events.Count()) << frame;
        EXPECT_EQ(m_show->events.Count(), EnvFireworksLiveEvents()) << frame;
    }
    // A flash would be the twentieth: dropped before it shows.
    Step(0.01f, { 0 });
    EXPECT_EQ(0u, m_show->particles[0].Count());
    EXPECT_EQ(19u, EnvFireworksLiveEvents());

    // Once the shells burst, there is room again.
    Step(1.0f);
    EXPECT_EQ(0u, m_show->events.Count());
    const unsigned before = m_show->particles[0].Count();
    Step(0.01f, { 0 });
    EXPECT_EQ(before + 1, m_show->particles[0].Count());
}

TEST_F(FireworksTest, ShellsTrailWhileRisingAndBurstIntoARingOrASphere) {
    Start(0);
    Step(0.0f, { 1 });  // a ring shell
    ASSERT_EQ(1u, m_show->events.Count());
    for (unsigned frame = 0; frame < 19; ++frame)
        Step(0.05f);
    EXPECT_EQ(19u, m_show->particles[2].Count());  // a trail a frame at this rate
    EXPECT_EQ(0u, m_show->particles[0].Count());
    Step(0.1f);  // past the rise time: burst
    EXPECT_EQ(0u, m_show->events.Count());
    ASSERT_EQ(61u, m_show->particles[0].Count());  // the flash and 60 sparks
    const unsigned trails = m_show->particles[2].Count();
    Step(0.1f);
    EXPECT_EQ(trails, m_show->particles[2].Count()) << "the trail ends with the shell";

    // The sparks fly in one plane at one speed; the last one stays and
    // carries the light.
    const TArray<EnvParticle> & ring = m_show->particles[0];
    const EnvParticle &         last = ring[60];
    EXPECT_EQ(0.0f, FwLength(last.velocity));
    EXPECT_EQ(0.0f, last.startSize);
    EXPECT_EQ(1, last.carriesLight);
    const MathVec3 & a     = ring[1].velocity;
    const MathVec3 & b     = ring[2].velocity;
    MathVec3         axis  = { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
    const float      speed = FwLength(a);
    MathNormalize3(&axis);
    EXPECT_GE(speed, 1200.0f);
    EXPECT_LT(speed, 2500.0f);
    for (unsigned i = 1; i < 60; ++i) {
        const MathVec3 & v = ring[i].velocity;
        EXPECT_NEAR(speed, FwLength(v), 0.01f * speed) << i;
        EXPECT_NEAR(0.0f, (v.x * axis.x + v.y * axis.y + v.z * axis.z) / speed, 1e-3f) << i;
        EXPECT_EQ(ring[1].color, ring[i].color) << i;
    }

    Step(0.0f, { 2 });  // a sphere shell
    for (unsigned frame = 0; frame < 21; ++frame)
        Step(0.05f);
    const TArray<EnvParticle> & sphere = m_show->particles[1];
    ASSERT_EQ(100u, sphere.Count());
    for (unsigned i = 0; i < 99; ++i)
        EXPECT_NEAR(2000.0f, FwLength(sphere[i].velocity), 0.1f) << i;
    EXPECT_EQ(0, sphere[99].carriesLight) << "the ring's last spark still has the light";
}

TEST_F(FireworksTest, OneParticleCarriesTheLightAndItIsBlackWithoutOne) {
    Start(0);
    bool lit = false, dark = false;
    for (unsigned frame = 0; frame < 400; ++frame) {
        Step(0.05f, frame % 10 ? std::initializer_list<unsigned>{} : std::initializer_list<unsigned>{ 0 });
        const unsigned carriers = Carriers();
        ASSERT_LE(carriers, 1u) << frame;
        EXPECT_EQ((int32_t) carriers, m_show->lightInUse) << frame;
        if (!carriers) {
            EXPECT_TRUE(LightIsBlack()) << frame;
            dark |= lit;
        } else {
            lit |= !LightIsBlack();
        }
    }
    EXPECT_TRUE(lit && dark) << "the light was taken and given up";
}

TEST_F(FireworksTest, PaletteZeroIsPaletteAAndAnyOtherPaletteB) {
    for (int32_t palette : { 0, 1, 7 }) {
        EnvFireworksDestroy(m_show);
        Start(palette);
        Step(0.0f, { 2 });
        for (unsigned frame = 0; frame < 21; ++frame)
            Step(0.05f);
        ASSERT_EQ(100u, m_show->particles[1].Count());
        const uint32_t   color = m_show->particles[1][0].color;
        const uint32_t * list  = palette ? FW_PALETTE_B : FW_PALETTE_A;
        EXPECT_NE(list + 6, std::find(list, list + 6, color)) << palette << std::hex << " " << color;
        for (uint32_t n = 0; n < 12; ++n)
            EXPECT_EQ(list[n % 6], EnvFireworksPaletteColor(palette, n)) << palette << " " << n;
    }
}
