// The performance overlay on the real device: the core's graphs reach it
// through commands 14, 30 and 28, its plot lines follow the samples, and the
// read-back frame shows it. Keys go through the device window's procedure.

#include "engine/gr/dx9/tests/dx9test.h"

#include "engine/gr/dx9/dx9perf.h"
#include "engine/gr/grint.h"

#include <string>

namespace {

constexpr int      PERFTEST_WIDTH  = 256;
constexpr int      PERFTEST_HEIGHT = 100;
constexpr uint32_t PERFTEST_CLEAR  = 0xFF000000;

class Dx9Perf : public Dx9CoreDeviceTest {
protected:
    void SetUp () override {
        OpenDevice(PERFTEST_WIDTH, PERFTEST_HEIGHT);
        if (m_device)
            GrDeviceSetDefault(m_device);
    }
    void TearDown () override {
        for (HGrPerfGraph graph : m_graphs)
            HandleClose(graph);
        if (m_device)
            GrDeviceSendCommands(m_device);
        Dx9CoreDeviceTest::TearDown();
    }
    // Two series over 0 to 100 and two toggles.
    unsigned Graph () {
        static const wchar_t * const names[2]   = { L"frame", L"draw" };
        static const uint32_t        colors[2]  = { 0xFFFF0000, 0xFF00FF00 };
        static const wchar_t * const toggles[2] = { L"one", L"two" };
        const float                  range[2]   = { 0, 100 };
        m_graphs.push_back(GrPerfGraphCreate(L"Timing", 2, names, colors, range, 2, toggles));
        return GrIdDerefHandleAs<CGrPerfGraph>(m_graphs.back(), GR_PERF_GRAPH_KEY, DDI_ID_PERF_GRAPH)->GetId();
    }
    void Overlay (bool on) {
        GrDeviceSendCommands(m_device);
        PacketBlock block;
        block.Add<DdiCmdValue>(DDI_CMD_PERF_HUD)->value = on;
        ASSERT_EQ((unsigned) DDI_OK, block.Send(DeviceId()));
    }
    void Sample (unsigned index, const float values[]) {
        GrPerfGraphAddSample(m_graphs[index], values);
        GrDeviceSendCommands(m_device);
    }
    std::vector<uint32_t> Frame () {
        GrDeviceClear(m_device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &PERFTEST_CLEAR);
        std::vector<uint32_t> pixels(PERFTEST_WIDTH * PERFTEST_HEIGHT, 0);
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB_8888, { PERFTEST_WIDTH, PERFTEST_HEIGHT },
                              (uint8_t *) pixels.data());
        GrDeviceEndFrame(m_device);
        GrDeviceSendCommands(m_device);
        return pixels;
    }
    IDx9::DxPerfHud * Hud () const { return (IDx9::DxPerfHud *) m_context->perfHud; }
    IDx9::DxPerfGraph * HudGraph (unsigned id) const {
        return Hud() && id < Hud()->graphs.Count() ? Hud()->graphs[id] : nullptr;
    }
    static uint32_t At (const std::vector<uint32_t> & pixels, int x, int y) {
        return pixels[y * PERFTEST_WIDTH + x] & 0xFFFFFF;
    }
    // Lines on pixel edges may land on either neighbour.
    static bool LineNear (const std::vector<uint32_t> & pixels, int x, int y, bool vertical, uint32_t color) {
        for (int d = -1; d <= 1; ++d) {
            if (At(pixels, vertical ? x + d : x, vertical ? y : y + d) == color)
                return true;
        }
        return false;
    }

    std::vector<HGrPerfGraph> m_graphs;
};

} // namespace

TEST_F(Dx9Perf, SamplesPlotAfterTheFirstLayoutAndTheFrameShowsThem) {
    unsigned id = Graph();
    const float early[2] = { 50, 50 };
    Sample(0, early);
    EXPECT_EQ(nullptr, Hud()) << "no overlay before command 14";

    Overlay(true);
    ASSERT_TRUE(Hud());
    Sample(0, early);
    IDx9::DxPerfGraph * graph = HudGraph(id);
    ASSERT_TRUE(graph);
    EXPECT_EQ(0u, graph->series[0]->Count()) << "dropped before the first layout";

    std::vector<uint32_t> pixels = Frame();
    EXPECT_EQ((unsigned) PERFTEST_WIDTH, graph->width);
    // Plot 60 of 100 rows from row 20; 32 points from x = 4.
    EXPECT_FLOAT_EQ(20.0f, graph->top);
    EXPECT_FLOAT_EQ(80.0f, graph->bottom);
    EXPECT_FLOAT_EQ(68.0f, graph->right);
    ASSERT_EQ(32u, graph->series[1]->Count());
    EXPECT_FLOAT_EQ(66.0f, (*graph->series[1])[31].x);
    EXPECT_FLOAT_EQ(80.0f, (*graph->series[1])[31].y);
    EXPECT_TRUE(LineNear(pixels, 4, 50, true, 0xFFFFFF)) << "the plot's frame";
    EXPECT_TRUE(LineNear(pixels, 30, 26, false, 0x7F7F7F)) << "the first grid line";
    EXPECT_EQ(0u, At(pixels, 30, 28));

    const float values[2] = { 25, 150 };
    Sample(0, values);
    EXPECT_FLOAT_EQ(65.0f, (*graph->series[0])[0].y);
    EXPECT_FLOAT_EQ(20.0f, (*graph->series[1])[0].y) << "clamped at the top";
    EXPECT_EQ(1u, graph->ring);

    // Off and on again keeps the plot; off draws nothing.
    Overlay(false);
    EXPECT_FALSE(LineNear(Frame(), 4, 50, true, 0xFFFFFF));
    Overlay(true);
    EXPECT_EQ(graph, HudGraph(id));
    EXPECT_EQ(1u, graph->ring);
    EXPECT_TRUE(LineNear(Frame(), 4, 50, true, 0xFFFFFF));
}

TEST_F(Dx9Perf, LabelsKeysCyclingAndDestruction) {
    wchar_t text[16];
    struct Case {
        float          minimum, maximum;
        unsigned       j;
        const wchar_t * expected;
    };
    const Case cases[] = { { 0, 100, 1, L"10" }, { 0, 100, 10, L"100" }, { 0, 1, 1, L"0.10" }, { 0, 1, 10, L"1.00" } };
    for (const Case & test : cases) {
        Dx9PerfHudLabel(test.minimum, test.maximum, test.j, text);
        EXPECT_EQ(std::wstring(test.expected), text);
    }

    Overlay(true);
    unsigned first = Graph(), second = Graph();
    const float values[2] = { 1, 2 };
    Sample(0, values);
    Sample(1, values);
    Frame();
    IDx9::DxPerfHud * hud = Hud();
    ASSERT_TRUE(HudGraph(first) && HudGraph(second));
    ASSERT_LT(first, second);
    EXPECT_TRUE(HudGraph(hud->current)) << "the first frame takes a graph";
    // The core's own frame graph may be there too: go to the test's first.
    while (hud->current != first)
        Dx9PerfHudCycle(hud, false);

    // Alt+w reaches the window as WM_SYSCHAR and flips toggle 0.
    SendMessageW(m_context->devWindow, WM_SYSCHAR, 'w', 0);
    EXPECT_EQ(1u, HudGraph(first)->toggles);
    EXPECT_TRUE(HudGraph(first)->relayout);
    EXPECT_EQ(1u, GrIdDerefHandleAs<CGrPerfGraph>(m_graphs[0], GR_PERF_GRAPH_KEY, DDI_ID_PERF_GRAPH)->m_toggleStates);
    Dx9PerfHudKey(hud, '1');
    Dx9PerfHudKey(hud, '!');
    EXPECT_EQ(3u, HudGraph(first)->toggles);
    EXPECT_EQ(0u, HudGraph(second)->toggles);

    // Tab goes to the next graph; backwards returns.
    SendMessageW(m_context->devWindow, WM_CHAR, VK_TAB, 0);
    EXPECT_EQ(second, hud->current);
    Dx9PerfHudCycle(hud, true);
    EXPECT_EQ(first, hud->current);

    // Destroying the current graph makes another one current.
    Dx9PerfHudCycle(hud, false);
    ASSERT_EQ(second, hud->current);
    HandleClose(m_graphs[1]);
    m_graphs.erase(m_graphs.begin() + 1);
    GrDeviceSendCommands(m_device);
    EXPECT_EQ(nullptr, HudGraph(second));
    EXPECT_NE(second, hud->current);
    EXPECT_TRUE(HudGraph(hud->current));
}

TEST_F(Dx9Perf, GraphsThreeAndSevenCycleBothWays) {
    Overlay(true);
    IDx9::DxPerfHud * hud = Hud();
    ASSERT_TRUE(hud);
    hud->graphs.SetCount(8);
    hud->graphs.ZeroRange(0, 8);
    IDx9::DxPerfGraph three, seven;
    hud->graphs[3] = &three;
    hud->graphs[7] = &seven;
    hud->current   = 7;
    Dx9PerfHudCycle(hud, false);
    EXPECT_EQ(3u, hud->current);
    Dx9PerfHudCycle(hud, true);
    EXPECT_EQ(7u, hud->current);
    hud->graphs.SetCount(1);
    hud->current = 0;
}

TEST_F(Dx9Perf, NarrowBackBufferDrawsNoOverlay) {
    GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 128);
    ASSERT_EQ(1u, GrDeviceValidate(m_device));
    Overlay(true);
    unsigned    id        = Graph();
    const float values[2] = { 1, 2 };
    Sample(0, values);
    GrDeviceEndFrame(m_device);
    GrDeviceSendCommands(m_device);
    ASSERT_TRUE(HudGraph(id));
    EXPECT_EQ(0u, HudGraph(id)->width) << "never laid out";
    EXPECT_EQ(0u, HudGraph(id)->series[0]->Count());
}
