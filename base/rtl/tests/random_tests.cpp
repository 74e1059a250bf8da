#include "testing/qvtest.h"
#include "base/rtl/prop.h"
#include "base/rtl/random.h"

namespace {

// Park-Miller vectors computed from the generator's own step
// x = 48271 x - (x / 44488) * 0x7FFFFFFF (32-bit), top bit folded, 0 -> default.
TEST(RandParkMiller, FollowsItsOwnStep) {
    struct Case { uint32_t seed; uint32_t values[6]; };
    const Case cases[] = {
        { 1, { 0x0000BC8F, 0x0AE257E2, 0x4CF91F46, 0x7220517D, 0x7BE5F8F2, 0x18487DB2 } },
        { 0, { 0x0FC4C5F3, 0x50491DF7, 0x0AD9973E, 0x5A9D139D, 0x7825C62E, 0x5AA42CAF } },
        { 0x7FFFFFFE, { 0x7FFF4371, 0x751E64AC, 0x3DE9389B, 0x5AD8CDC8, 0x763A588B, 0x639E37CE } },
        { 44488, { 0x7FFFF2B9, 0x76392DE6, 0x07A639A2, 0x582D34C2, 0x73FF7242, 0x6399F5BE } },
    };
    for (const Case & c : cases) {
        RandParkMiller rand;
        RandParkMillerSeed(&rand, c.seed);
        for (uint32_t expected : c.values)
            EXPECT_EQ(RandParkMillerNext(&rand), expected) << "seed " << c.seed;
    }
}

TEST(RandParkMiller, StepDiffersFromTheTextbookRemainderWhereItFoldsTheTopBit) {
    RandParkMiller rand;
    RandParkMillerSeed(&rand, 0x5D976D91);
    // 48271 * x mod (2^31 - 1) would give 0x7C0D39DD.
    EXPECT_EQ(RandParkMillerNext(&rand), 0x7C0D39DEu);
}

TEST(RandParkMiller, RangesAndFloats) {
    RandParkMiller a, b;
    RandParkMillerSeed(&a, 77);
    RandParkMillerSeed(&b, 77);
    for (int i = 0; i < 1000; ++i) {
        uint32_t next = RandParkMillerNext(&b);
        EXPECT_EQ(RandParkMillerRange(&a, 10, 20), 10 + next % 11);
    }
    // The whole 32-bit range has no room for a + 1: the value itself.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(RandParkMillerRange(&a, 0, 0xFFFFFFFF), RandParkMillerNext(&b));
    EXPECT_EQ(RandParkMillerRange(&a, 5, 5), 5u);
    for (int i = 0; i < 1000; ++i) {
        float f = RandParkMillerNextFloat(&a);
        EXPECT_GT(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

// Each test runs in a context of its own, so the default context's sequence
// is left alone.
class ContextRandom : public ::testing::Test {
protected:
    void SetUp () override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
    }
    void TearDown () override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext * m_context = nullptr;
};

// Values computed from the multiply-with-carry pair by an independent script.
TEST_F(ContextRandom, FreshStateGivesTheDefaultSequence) {
    const uint32_t expected[] = { 0x30ED45A2, 0x8AF31F06, 0xF0696900, 0xBCF1D885, 0x995A2466 };
    for (uint32_t value : expected)
        EXPECT_EQ(RandomNext(), value);
}

TEST_F(ContextRandom, SeedRestartsTheSequence) {
    RandomSeed(12345, 67890);
    const uint32_t expected[] = { 0xF2C1A7D0, 0x06015E3E, 0xCA539577, 0x91325912, 0x032BEAAD };
    for (uint32_t value : expected)
        EXPECT_EQ(RandomNext(), value);
    // Zero seeds stand for the defaults.
    RandomSeed(0, 0);
    EXPECT_EQ(RandomNext(), 0x30ED45A2u);
}

TEST_F(ContextRandom, RangesStayInBounds) {
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(RandomRange(5, 6), 5u);
        uint32_t value = RandomRange(100, 110);
        EXPECT_GE(value, 100u);
        EXPECT_LT(value, 110u);
        float f = RandomFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        float g = RandomFloatRange(-2.0f, 2.0f);
        EXPECT_GE(g, -2.0f);
        EXPECT_LT(g, 2.0f);
    }
    EXPECT_EQ(RandomRange(7, 7), 7u);
}

TEST_F(ContextRandom, ContextsHaveTheirOwnState) {
    RandomNext();
    RandomNext();
    PropContext * other = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(other);
    EXPECT_EQ(RandomNext(), 0x30ED45A2u);
    PropContextSet(m_context);
    EXPECT_EQ(RandomNext(), 0xF0696900u);
    PropContextDestroy(other);
}

} // namespace
