#include "engine/gr/tests/grtest.h"

#include <cstdio>

using GrPerf = GrTest;

namespace {

const wchar_t * const SERIES[]  = { L"a", L"b", L"c" };
const uint32_t        COLORS[]  = { 1, 2, 3 };
const float           RANGE[]   = { -1, 1 };
const wchar_t * const TOGGLES[] = {
    L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16",
    L"17", L"18", L"19", L"20", L"21", L"22", L"23", L"24", L"25", L"26", L"27", L"28", L"29", L"30", L"31", L"32",
};

} // namespace

TEST_F(GrPerf, BeforeTheFirstFrameEndOnlyTheRunningTotalsMove) {
    EXPECT_AT_PROGRAM_START([] {
        GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, 5);
        return GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME) == 0 &&
               GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE) == 0 &&
               GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL) == 0 &&
               GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT) == 5;
    }());
}

TEST_F(GrPerf, PeriodsCompareTheSnapshotsOfTheLastSecond) {
    HGrDevice device = Create();
    // Frames 200 ms apart, each with 3 more draw calls than the one before.
    for (unsigned frame = 1; frame <= 10; ++frame) {
        TimeRealAdvance(200);
        GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, 3 * frame);
        GrDeviceEndFrame(device);
    }
    GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, 7);
    // The window keeps the frames ended 800 to 0 ms ago and the one before:
    // its second-oldest snapshot is less than a second old.
    EXPECT_EQ(5u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW));
    EXPECT_EQ(3u * (6 + 7 + 8 + 9 + 10), GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_WINDOW));
    EXPECT_EQ(24u, GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_AVERAGE));
    EXPECT_EQ(30u, GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_LAST_FRAME));
    EXPECT_EQ(7u, GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_CURRENT));
    EXPECT_EQ(1u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_AVERAGE));
    unsigned total = GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL);
    GrDeviceEndFrame(device);
    EXPECT_EQ(total + 7, GrPerfGetCounter(GR_COUNTER_DRAW_CALLS, GR_PERIOD_TOTAL));
    // A stall empties the window down to the frame before it.
    TimeRealAdvance(5000);
    GrDeviceEndFrame(device);
    EXPECT_EQ(1u, GrPerfGetCounter(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW));
}

TEST_F(GrPerf, OnlyTheBackEndsCountersTakeItsAdditions) {
    for (unsigned counter : { 2, 6, 7, 14, 15, 16, 17 })
        GrPerfAddCounter(counter, 1);
    EXPECT_ASSERT(GrPerfAddCounter(0, 1),
                  "(counter == GR_COUNTER_DRAW_CALLS) || (counter == GR_COUNTER_MATERIALS) || "
                  "(counter == GR_COUNTER_MATERIAL_PASSES) || (counter == GR_COUNTER_VERTICES_HARDWARE_TRANSFORM) || "
                  "(counter == GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM) || (counter == GR_COUNTER_VIDMEM_RESOURCES) || "
                  "(counter == GR_COUNTER_VIDMEM_TOTAL)");
    EXPECT_ASSERT(GrPerfGetCounter(GR_COUNTERS, 0), "counter < GR_COUNTERS");
    EXPECT_ASSERT(GrPerfGetCounter(0, GR_PERIODS), "period < GR_PERIODS");
}

TEST_F(GrPerf, GraphsRefuseMissingArgumentsAndMoreThan32Toggles) {
    EXPECT_EQ(nullptr, GrPerfGraphCreate(L"t", 1, SERIES, COLORS, RANGE, 33, TOGGLES));
    EXPECT_EQ(nullptr, GrPerfGraphCreate(nullptr, 1, SERIES, COLORS, RANGE, 0, nullptr));
    EXPECT_EQ(nullptr, GrPerfGraphCreate(L"t", 0, SERIES, COLORS, RANGE, 0, nullptr));
    EXPECT_EQ(nullptr, GrPerfGraphCreate(L"t", 1, nullptr, COLORS, RANGE, 0, nullptr));
    EXPECT_EQ(nullptr, GrPerfGraphCreate(L"t", 1, SERIES, nullptr, RANGE, 0, nullptr));
    HGrPerfGraph graph = GrPerfGraphCreate(L"t", 1, SERIES, COLORS, RANGE, 32, TOGGLES);
    EXPECT_TRUE(graph);
    HandleClose(graph);
}

TEST_F(GrPerf, TheBackEndReadsAGraphOnItsFirstSampleAndDropsItWithItsId) {
    HGrDevice    device = Create();
    HGrPerfGraph graph  = GrPerfGraphCreate(L"Graph", 3, SERIES, COLORS, RANGE, 2, TOGGLES);
    unsigned     id     = GrIdDerefHandle(graph, GR_PERF_GRAPH_KEY, DDI_ID_PERF_GRAPH)->GetId();
    const float  values[3] = { 1, 2.5f, -3 };
    GrPerfGraphAddSample(graph, values);
    GrDeviceSendCommands(device);

    const DdiCallbacks *    table = DdiRecCallbacks();
    const wchar_t *         title;
    unsigned                seriesCount, toggleCount;
    const wchar_t * const * names;
    const wchar_t * const * toggleNames;
    const uint32_t *        colors;
    float                   range[2];
    uint32_t                toggles;
    table->DdiPerfGraphSetToggle(id, 0x2);
    table->DdiPerfGraphGetData(id, &title, &seriesCount, &names, &colors, range, &toggleCount, &toggleNames, &toggles);
    EXPECT_STREQ(L"Graph", title);
    ASSERT_EQ(3u, seriesCount);
    EXPECT_STREQ(L"c", names[2]);
    EXPECT_EQ(3u, colors[2]);
    EXPECT_EQ(-1, range[0]);
    ASSERT_EQ(2u, toggleCount);
    EXPECT_STREQ(L"1", toggleNames[1]);
    EXPECT_EQ(0x2u, toggles);
    // The program sets the same states the overlay's user flips.
    GrPerfGraphSetToggles(graph, 0x1);
    table->DdiPerfGraphGetData(id, &title, &seriesCount, &names, &colors, range, &toggleCount, &toggleNames, &toggles);
    EXPECT_EQ(0x1u, toggles);

    HandleClose(graph);
    GrDeviceSendCommands(device);
    char expected[96];
    snprintf(expected, sizeof(expected), "PERF_GRAPH_SAMPLE %u [1 2.5 -3]\nDESTROY_ID 6 %u\n", id, id);
    EXPECT_EQ(expected, DdiRecTrace());
    seriesCount = toggleCount = 9;
    table->DdiPerfGraphGetData(id, &title, &seriesCount, &names, &colors, range, &toggleCount, &toggleNames, &toggles);
    EXPECT_EQ(0u, seriesCount);
    EXPECT_EQ(0u, toggleCount);
}
