#include "testing/qvtest.h"

#include "base/services/color.h"
#include "base/services/convert.h"

#include <cstring>
#include <string>

namespace {

bool Upper (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    for (unsigned i = 0; i < bytes; ++i)
        output->Add((uint8_t) toupper(((const uint8_t *) data)[i]));
    return true;
}

bool Double (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    for (unsigned i = 0; i < bytes; ++i) {
        output->Add(((const uint8_t *) data)[i]);
        output->Add(((const uint8_t *) data)[i]);
    }
    return true;
}

bool Fail (unsigned, const void *, void * param, TArray<uint8_t> * output) {
    output->Add('!');
    ++*(unsigned *) param;
    return false;
}

std::string RunChain (const FConvertStage stages[], unsigned first, unsigned end, unsigned * stopped) {
    TArray<uint8_t> output(64);
    unsigned calls = 0;
    *stopped = ConvertRunStages(3, "abc", first, end, stages, &calls, &output);
    return std::string((const char *) output.Ptr(), output.Count());
}

} // namespace

TEST(Convert, StagesRunInTurnOnEachOthersOutput) {
    const FConvertStage stages[] = {Upper, Double, Double};
    unsigned stopped;
    EXPECT_EQ(RunChain(stages, 0, 3, &stopped), "AAAABBBBCCCC");
    EXPECT_EQ(stopped, 3u);
    EXPECT_EQ(RunChain(stages, 1, 2, &stopped), "aabbcc");
    EXPECT_EQ(stopped, 2u);
}

TEST(Convert, ChainStopsAtAFailingOrMissingStage) {
    const FConvertStage failFirst[] = {Fail, Upper};
    unsigned stopped;
    EXPECT_EQ(RunChain(failFirst, 0, 2, &stopped), "abc");
    EXPECT_EQ(stopped, 0u);

    const FConvertStage failSecond[] = {Upper, Fail, Double};
    EXPECT_EQ(RunChain(failSecond, 0, 3, &stopped), "ABC");
    EXPECT_EQ(stopped, 1u);

    const FConvertStage failThird[] = {Upper, Double, Fail};
    EXPECT_EQ(RunChain(failThird, 0, 3, &stopped), "AABBCC");
    EXPECT_EQ(stopped, 2u);

    const FConvertStage missing[] = {Upper, nullptr, Double};
    EXPECT_EQ(RunChain(missing, 0, 3, &stopped), "ABC");
    EXPECT_EQ(stopped, 1u);
}

TEST(Color, AverageRoundsUp) {
    const uint8_t pixels[] = {1, 10, 255, 2, 10, 254};
    uint8_t out[3];
    ColorAverage(2, pixels, out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[2], 255);
}

TEST(Color, HslAndRgbConvertBothWays) {
    struct Case {
        float r, g, b, h, s, l;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f},
        {0.0f, 1.0f, 0.0f, 1.0f / 3.0f, 1.0f, 0.5f},
        {0.0f, 0.0f, 1.0f, 2.0f / 3.0f, 1.0f, 0.5f},
        {1.0f, 0.0f, 1.0f, 5.0f / 6.0f, 1.0f, 0.5f},
        {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f},
        {0.75f, 0.5f, 0.25f, 1.0f / 12.0f, 0.5f, 0.5f},
        {0.2f, 0.4f, 0.2f, 1.0f / 3.0f, 1.0f / 3.0f, 0.3f},
    };
    for (const Case & c : cases) {
        float h, s, l;
        ColorRgbToHsl(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(l, c.l, 1e-5f);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);

        float r, g, b;
        ColorHslToRgb(c.h, c.s, c.l, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1e-5f);
        EXPECT_NEAR(g, c.g, 1e-5f);
        EXPECT_NEAR(b, c.b, 1e-5f);
    }
}
