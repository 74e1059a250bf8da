#include "engine/gr/tests/grtest.h"

#include <cstdio>

using GrDevice = GrTest;

// ---------------------------------------------------------------------------
// Creation and interfaces
// ---------------------------------------------------------------------------

TEST_F(GrDevice, CreationHandsOverTheTableAndTheFirstSubFrameAppliesEveryChange) {
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    ASSERT_TRUE(device);
    m_devices.push_back(device);
    EXPECT_EQ("CREATE_DEVICE 0\n", DdiRecTrace());
    ASSERT_TRUE(DdiRecCallbacks());
    EXPECT_EQ(GrDdiGetCallbacks()->DdiDeviceGetMetric, DdiRecCallbacks()->DdiDeviceGetMetric);
    EXPECT_TRUE(GrDeviceIsCreated());
    EXPECT_EQ(DeviceId(device), GrDeviceGetDefaultId());
    EXPECT_EQ(DDI_INTERFACE_DX9, GrDeviceGetInterface(nullptr));

    DdiRecClearTrace();
    const uint32_t black = 0xff000000;
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &black);
    GrDeviceEndFrame(device);
    EXPECT_EQ("APPLY_CHANGES | CLEAR PERF_GRAPH_SAMPLE PRESENT", DdiRecOps());
    EXPECT_EQ("APPLY_CHANGES 0xfff7ffff", DdiRecCalls()[0].packets[0]);
    EXPECT_EQ("CLEAR 3 0xff000000", DdiRecCalls()[1].packets[0]);
}

TEST_F(GrDevice, PendingBitsClearOnlyWhenTheApplySucceeds) {
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    m_devices.push_back(device);
    DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_ERR_FAILED);
    EXPECT_EQ(0u, GrDeviceValidate(device));
    EXPECT_TRUE(GrDeviceFlush(device));
    DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_OK);
    EXPECT_TRUE(GrDeviceFlush(device));
    EXPECT_TRUE(GrDeviceFlush(device));
    EXPECT_EQ("CREATE_DEVICE 0\nAPPLY_CHANGES 0xfff7ffff\nAPPLY_CHANGES 0xfff7ffff\nAPPLY_CHANGES 0xfff7ffff\n",
              DdiRecTrace());
    EXPECT_EQ(1u, GrDeviceValidate(device));
}

TEST_F(GrDevice, TheNullInterfaceFailsEverythingSoNoDeviceIsMadeOnIt) {
    EXPECT_EQ(nullptr, GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr));
    uint32_t caps = 1;
    EXPECT_FALSE(GrDeviceQueryAdapter(DDI_INTERFACE_NULL, 0, 0, nullptr, &caps, nullptr));
    EXPECT_EQ(0u, caps);
    EXPECT_EQ(DDI_INTERFACE_DX9, GrDeviceSelectInterface());
    EXPECT_FALSE(GrDeviceIsCreated());
    EXPECT_EQ(GR_MODES, GrDeviceGetInterface(nullptr));
}

TEST_F(GrDevice, ARefusedDeviceIsDestroyedAgain) {
    EXPECT_EQ(nullptr, GrDeviceCreate(DDI_INTERFACE_DX9, 1, nullptr));
    EXPECT_EQ("CREATE_DEVICE 1\nDESTROY_DEVICE\n", DdiRecTrace());
    EXPECT_EQ(DDI_INVALID_ID, GrDeviceGetDefaultId());
}

TEST_F(GrDevice, AdapterAndModeQueriesGoStraightToTheEntry) {
    // The interface is chosen once a process, by the first call that names
    // none: whichever test runs first.
    GrDeviceSelectInterface();
    DdiRecClearTrace();
    wchar_t  desc[8];
    uint32_t caps = 7, vidMem = 7;
    EXPECT_TRUE(GrDeviceQueryAdapter(DDI_INTERFACE_DX9, 0, 8, desc, &caps, &vidMem));
    EXPECT_STREQ(L"Recordi", desc);
    EXPECT_EQ(0u, caps);
    EXPECT_EQ(DDI_REC_VIDMEM, vidMem);
    EXPECT_FALSE(GrDeviceQueryAdapter(DDI_INTERFACE_DX9, 1, 8, desc, &caps, &vidMem));
    EXPECT_EQ(0, desc[0]);
    EXPECT_EQ(0u, vidMem);

    unsigned modes = 0, width, height, bits, refresh;
    while (GrDeviceEnumDisplayMode(0, 0, modes, &width, &height, &bits, &refresh)) {
        EXPECT_EQ(DDI_REC_MODES[modes][0], width);
        EXPECT_EQ(DDI_REC_MODES[modes][3], refresh);
        ++modes;
    }
    EXPECT_EQ(std::size(DDI_REC_MODES), modes);
    EXPECT_EQ(0u, width);
    EXPECT_EQ("QUERY_ADAPTER 0 8\nQUERY_ADAPTER 1 8\nENUM_MODE 0 0\nENUM_MODE 0 1\nENUM_MODE 0 2\nENUM_MODE 0 3\n",
              DdiRecTrace());
}

TEST_F(GrDevice, TheFirstDeviceIsTheDefaultAndACopyTakesItsSettings) {
    HGrDevice first = Create();
    GrDeviceSetMode(first, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(first, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 800);
    GrDeviceSetTitle(first, L"Qv");
    HGrDevice second = GrDeviceCreate(DDI_INTERFACE_DX9, 0, first);
    ASSERT_TRUE(second);
    m_devices.push_back(second);
    EXPECT_EQ(DeviceId(first), GrDeviceGetDefaultId());
    EXPECT_EQ(GR_MODE_WINDOWED, GrDeviceGetMode(second));
    EXPECT_EQ(800, GrDeviceGetMetric(second, GR_METRIC_SCREEN_CX));
    EXPECT_STREQ("Qv", DdiDeviceGetTitle(DeviceId(second)));
    GrDeviceSetDefault(second);
    EXPECT_EQ(DeviceId(second), GrDeviceGetDefaultId());
}

// ---------------------------------------------------------------------------
// Modes and metrics
// ---------------------------------------------------------------------------

TEST_F(GrDevice, EachMetricOfTheCurrentModeRaisesItsChangeBits) {
    const uint32_t bits[17] = { 0x1, 0x4, 0x8, 0x10, 0x20, 0x100, 0x400, 0x400, 0x800,
                                0x1000, 0x2000, 0x2000, 0x4000, 0x8000, 0x20000, 0x800, 0x82400 };
    HGrDevice device = Create();
    GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
    GrDeviceValidate(device);
    for (unsigned metric = 0; metric < 17; ++metric) {
        DdiRecClearTrace();
        GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, metric, 1);
        EXPECT_EQ(1u, GrDeviceValidate(device));
        char expected[40];
        snprintf(expected, sizeof(expected), "APPLY_CHANGES 0x%x\n", bits[metric]);
        EXPECT_EQ(expected, DdiRecTrace()) << "metric " << metric;
    }
}

TEST_F(GrDevice, MetricsOfAnotherModeWaitForTheSwitchWhichMarksEverything) {
    HGrDevice device = Create();
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceValidate(device);
    DdiRecClearTrace();
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_BORDERLESS, 1);
    EXPECT_EQ(1u, GrDeviceValidate(device));
    EXPECT_EQ("", DdiRecTrace());
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    EXPECT_EQ(1u, GrDeviceValidate(device));
    EXPECT_EQ("", DdiRecTrace());
    GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
    EXPECT_EQ(1, GrDeviceGetMetric(device, GR_METRIC_BORDERLESS));
    EXPECT_EQ("APPLY_CHANGES 0xfff7ffff\n", DdiRecTrace());
}

TEST_F(GrDevice, UnsetMetricsReadZeroButShaderQualityStartsAtThreeInEveryMode) {
    HGrDevice device = Create();
    EXPECT_EQ(0, GrDeviceGetMetric(device, GR_METRIC_SHADER_QUALITY));  // no mode yet
    EXPECT_EQ(3u, GrDeviceGetShaderQuality(DeviceId(device)));
    for (unsigned mode = 0; mode < GR_MODES; ++mode) {
        EXPECT_EQ(0, GrDeviceGetModeMetric(device, mode, GR_METRIC_SCREEN_CX));
        EXPECT_EQ(3, GrDeviceGetModeMetric(device, mode, GR_METRIC_SHADER_QUALITY));
        // The back end's own figures, written through slot 7.
        EXPECT_EQ(2048, GrDeviceGetModeMetric(device, mode, GR_METRIC_TEXTURE_MAX_CX));
        EXPECT_EQ((int) DDI_REC_VIDMEM, GrDeviceGetModeMetric(device, mode, GR_METRIC_VIDMEM));
    }
    GrDeviceSetMode(device, GR_MODE_HIDDEN);
    GrDeviceSetModeMetric(device, GR_MODE_HIDDEN, GR_METRIC_SHADER_QUALITY, 1);
    EXPECT_EQ(1, GrDeviceGetMetric(device, GR_METRIC_SHADER_QUALITY));
    EXPECT_EQ(1u, GrDeviceGetShaderQuality(DeviceId(device)));
    EXPECT_ASSERT(GrDeviceSetModeMetric(device, 0, GR_METRIC_TEXTURE_MAX_CY, 1),
                  "metric != GR_METRIC_TEXTURE_MAX_CY");
}

TEST_F(GrDevice, TheBackEndReadsAndWritesTheDeviceThroughItsSlots) {
    HGrDevice            device = Create();
    unsigned             id     = DeviceId(device);
    const DdiCallbacks * table  = DdiRecCallbacks();
    unsigned             mode   = 7;
    int                  value  = 7;
    EXPECT_FALSE(table->DdiDeviceGetMode(id, &mode));
    EXPECT_EQ(7u, mode);
    EXPECT_ASSERT(table->DdiDeviceGetMetric(id, GR_METRIC_CAPS, &value), "mode < GR_MODES");

    table->DdiDeviceSetMode(id, GR_MODE_WINDOWED, false);
    EXPECT_TRUE(table->DdiDeviceGetMode(id, &mode));
    EXPECT_EQ(GR_MODE_WINDOWED, mode);
    EXPECT_FALSE(table->DdiDeviceGetMetric(id, GR_METRIC_GAMMA, &value));
    EXPECT_EQ(7, value);
    EXPECT_TRUE(table->DdiDeviceGetMetric(id, GR_METRIC_CAPS, &value));
    EXPECT_EQ(DDI_REC_METRICS[2], value);
    // Without its flag the back end's write raises nothing; with it, the bits.
    table->DdiDeviceSetModeMetric(id, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 640, false);
    EXPECT_EQ(1u, GrDeviceValidate(device));
    table->DdiDeviceSetModeMetric(id, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 480, true);
    table->DdiDeviceSetModeMetric(id, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_MAX_CY, 512, true);
    EXPECT_EQ(1u, GrDeviceValidate(device));
    EXPECT_EQ("APPLY_CHANGES 0x2000\n", DdiRecTrace());
    EXPECT_EQ(512, GrDeviceGetMetric(device, GR_METRIC_TEXTURE_MAX_CY));
    EXPECT_ASSERT(table->DdiDeviceSetModeMetric(id, GR_MODES, 0, 1, false), "mode < GR_MODES");

    EXPECT_EQ(nullptr, table->DdiDeviceGetParam(id));
    EXPECT_STREQ("Untitled", table->DdiDeviceGetTitle(id));
    GrDeviceSetTitle(device, L"Qv \u00e9t\u00e9");
    EXPECT_STREQ("Qv \xe9t\xe9", table->DdiDeviceGetTitle(id));

    const float vector[4] = { 1, 2, 3, 4 };
    GrDeviceSetConstant(device, 2, vector);
    unsigned      count;
    const float * constants;
    table->DdiDeviceGetConstants(id, &count, &constants);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(0, constants[0]);
    EXPECT_EQ(0, constants[7]);
    EXPECT_EQ(3, constants[10]);
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

TEST_F(GrDevice, AResetNoticeSkipsTheNextPresentOnly) {
    HGrDevice device = Create();
    DdiRecCallbacks()->DdiDeviceNotifyReset(DeviceId(device));
    EXPECT_EQ(1u, GrDeviceGetResetCount(device));
    GrDeviceEndFrame(device);
    GrDeviceEndFrame(device);
    EXPECT_EQ("PRESENT 0x1", DdiRecCalls()[0].packets.back());
    EXPECT_EQ("PRESENT 0x0", DdiRecCalls()[1].packets.back());

    DdiRecClearTrace();
    EXPECT_EQ(DDI_OK, GrDeviceReset(device));
    EXPECT_EQ(2u, GrDeviceGetResetCount(device));
    EXPECT_EQ("RESET_DEVICE\n", DdiRecTrace());
}

TEST_F(GrDevice, FrameTimesShowStallsAsTheyAre) {
    HGrDevice device = Create();
    GrDeviceEndFrame(device);
    // The first frame measures from the clock's zero.
    unsigned graphId;
    float    raw, shown;
    ASSERT_EQ(3, sscanf(DdiRecCalls()[0].packets[0].c_str(), "PERF_GRAPH_SAMPLE %u [%g %g]", &graphId, &raw, &shown));
    float expected = (float) (TimeGetFileTime() / TIME_TICKS_PER_MS);
    EXPECT_NEAR(expected, raw, expected * 1e-5f);
    EXPECT_EQ(raw, shown);

    DdiRecClearTrace();
    TimeRealAdvance(300);
    GrDeviceEndFrame(device);
    char line[64];
    snprintf(line, sizeof(line), "PERF_GRAPH_SAMPLE %u [300 300]", graphId);
    EXPECT_EQ(line, DdiRecCalls()[0].packets[0]);
}

TEST_F(GrDevice, StateSetOutsideAFrameIsKeptForTheNextApply) {
    HGrDevice      device = Create();
    const uint32_t grey   = 0xff808080;
    const float    planes[2][4] = { { 1, 0, 0, -5 }, { 0, 1, 0, 2 } };
    GrDeviceSetFog(device, &grey, 10, 100);
    GrDeviceSetFadeRange(device, 50, 80);
    GrDeviceSetClipPlanes(device, 2, planes);
    GrDeviceSetViewport(device, MathRect{ 0, 0, 1, 1 });
    GrDeviceValidate(device);
    EXPECT_EQ("SET_FOG 0xff808080 10 100 0\n"
              "SET_FADE_RANGE 50 80 0\n"
              "SET_CLIP_PLANES 0 2 [1 0 0 -5] [0 1 0 2]\n"
              "SET_VIEWPORT 0 0 1 1 0\n"
              "APPLY_CHANGES 0x40042\n",
              DdiRecTrace());

    DdiRecClearTrace();
    GrDeviceClear(device, DDI_CLEAR_DEPTH, nullptr);
    GrDeviceSetViewport(device, MathRect{ 0.25f, 0, 0.75f, 0.5f });
    GrDeviceSetClipPlanes(device, 0, nullptr);
    GrDeviceEndFrame(device);
    EXPECT_EQ("CLEAR SET_VIEWPORT SET_CLIP_PLANES PERF_GRAPH_SAMPLE PRESENT", DdiRecOps());
    EXPECT_EQ("SET_VIEWPORT 0.25 0 0.75 0.5 1", DdiRecCalls()[0].packets[1]);
    EXPECT_EQ("SET_CLIP_PLANES 1 0", DdiRecCalls()[0].packets[2]);
    EXPECT_EQ(1u, GrDeviceValidate(device));
}

TEST_F(GrDevice, TheFogStackKeepsItsBottomEntryAndPopResendsTheTop) {
    HGrDevice      device = Create();
    const uint32_t blue = 0xff0000ff, red = 0xffff0000;
    GrDeviceSetFog(device, &blue, 1, 2);
    GrDeviceFogPush(device);
    GrDeviceSetFog(device, &red, 3, 4);
    GrDeviceSetFadeRange(device, 5, 6);
    GrDeviceFogPop(device);
    GrDeviceFlush(device);
    EXPECT_EQ("SET_FOG SET_FOG SET_FADE_RANGE SET_FOG SET_FADE_RANGE APPLY_CHANGES", DdiRecOps());
    const std::vector<std::string> & packets = DdiRecCalls()[0].packets;
    ASSERT_GE(packets.size(), 5u);
    EXPECT_EQ("SET_FOG 0xff0000ff 1 2 0", packets[3]);
    EXPECT_EQ("SET_FADE_RANGE 0 0 0", packets[4]);
    EXPECT_ASSERT(GrDeviceFogPop(device), "ptr->m_fogStack.Count() > 1");
}

TEST_F(GrDevice, ViewportsOutsideTheUnitSquareAssert) {
    HGrDevice device = Create();
    const struct {
        MathRect    viewport;
        const char * assertion;
    } cases[] = {
        { { -0.1f, 0, 1, 1 }, "viewport.x0 >= 0" },
        { { 0, 0, 1, 1.5f }, "viewport.y1 <= 1" },
        { { 0.5f, 0, 0.4f, 1 }, "viewport.x1 >= viewport.x0" },
        { { 0, 0.5f, 1, 0.4f }, "viewport.y1 >= viewport.y0" },
    };
    for (const auto & c : cases)
        EXPECT_ASSERT(GrDeviceSetViewport(device, c.viewport), c.assertion);
}

TEST_F(GrDevice, CursorAndRenderTargetHoldTheirTextures) {
    HGrDevice  device  = Create();
    HGrTexture texture = TestTextureCreate();
    unsigned   id      = TestTextureId(texture);
    GrDeviceSetCursor(device, texture, 4, 5);
    GrDeviceSetRenderTarget(device, texture, false);
    IGrTexture * object = IGrTextureFromHandle(texture);
    HandleClose(texture);
    EXPECT_EQ(2, object->RefCount());
    GrDeviceClear(device, DDI_CLEAR_COLOR, nullptr);
    GrDeviceSetRenderTarget(device, nullptr, true);
    GrDeviceSetCursor(device, nullptr, 0, 0);
    GrDeviceFlush(device);
    // The cursor waits for the next send; the render target opened the
    // sub-frame, so the clear applied nothing; the last reference gone, the
    // texture's copy is destroyed ahead of the queued work.
    EXPECT_EQ("SET_CURSOR | SET_RENDER_TARGET CLEAR | SET_RENDER_TARGET | DESTROY_ID | SET_CURSOR", DdiRecOps());
    char expected[64];
    snprintf(expected, sizeof(expected), "SET_CURSOR %u 4 5", id);
    EXPECT_EQ(expected, DdiRecCalls()[0].packets[0]);
    EXPECT_EQ("SET_RENDER_TARGET -1 1", DdiRecCalls()[2].packets[0]);
    snprintf(expected, sizeof(expected), "DESTROY_ID 10 %u", id);
    EXPECT_EQ(expected, DdiRecCalls()[3].packets[0]);
    EXPECT_EQ("SET_CURSOR -1 0 0", DdiRecCalls()[4].packets[0]);
    EXPECT_FALSE(GrIdExists(DDI_ID_TEXTURE, id));

    EXPECT_ASSERT(GrDeviceSetRenderTarget(device, nullptr, false), "texture || useDepthBuffer");
    HGrTexture other = TestTextureCreate();
    GrDeviceClear(device, 0, nullptr);
    EXPECT_ASSERT(GrDeviceSetCursor(device, other, 0, 0), "!ptr->InSubFrame()");
    HandleClose(other);
}

TEST_F(GrDevice, AScreenCaptureSendsAnOpenSubFrameFirst) {
    HGrDevice      device = Create();
    const uint32_t back[2][3] = { { 0xff000001, 0xff000002, 0xff000003 }, { 0xff000004, 0xff000005, 0xff000006 } };
    DdiRecSetBackBuffer(back, GR_FORMAT_ARGB_8888, { 2, 2 }, sizeof(back[0]));
    GrDeviceClear(device, DDI_CLEAR_COLOR, nullptr);
    uint32_t pixels[3][3] = {};
    GrDeviceCaptureScreen(device, GR_FORMAT_ARGB_8888, { 3, 3 }, (uint8_t *) pixels);
    GrDeviceClear(device, DDI_CLEAR_COLOR, nullptr);
    EXPECT_EQ("CLEAR | READ_BACK", DdiRecOps());
    EXPECT_EQ("READ_BACK 0 3 3", DdiRecCalls()[1].packets[0]);
    const uint32_t expected[3][3] = { { 0xff000001, 0xff000002, 0 }, { 0xff000004, 0xff000005, 0 }, { 0, 0, 0 } };
    EXPECT_EQ(0, memcmp(expected, pixels, sizeof(pixels)));
    // The clear after the capture opened a new sub-frame.
    EXPECT_TRUE(GrDeviceFlush(device));
    EXPECT_EQ("CLEAR 1 0x00000000", DdiRecCalls()[2].packets[0]);
    EXPECT_ASSERT(GrDeviceCaptureScreen(device, GR_FORMAT_DXT1, { 4, 4 }, (uint8_t *) pixels),
                  "!(ImgFmtClassify(format) & IMG_FMT_COMPRESSED)");
}

TEST(GrDeviceCapture, WithoutASourceTheDestinationIsZeroed) {
    uint8_t bytes[40];
    memset(bytes, 0xaa, sizeof(bytes));
    GrDeviceCaptureCallback(bytes, GR_FORMAT_RGB_565, { 3, 5 }, nullptr, GR_FORMAT_ARGB_8888, { 8, 8 }, 32);
    EXPECT_EQ(std::vector<uint8_t>(30, 0), std::vector<uint8_t>(bytes, bytes + 30));
    EXPECT_EQ(0xaa, bytes[30]);
}

TEST(GrDeviceCapture, TheOverlapIsConvertedWithTheSourcePitch) {
    // A 2 x 2 source in rows of 3 pixels, into a 1 x 3 RGB 565 destination.
    const uint32_t source[2][3] = { { 0xffff0000, 0xff00ff00, 0x12345678 }, { 0xff0000ff, 0xffffffff, 0x12345678 } };
    uint16_t       dest[3]      = { 0xaaaa, 0xaaaa, 0xaaaa };
    GrDeviceCaptureCallback((uint8_t *) dest, GR_FORMAT_RGB_565, { 1, 3 }, (const uint8_t *) source,
                            GR_FORMAT_ARGB_8888, { 2, 2 }, sizeof(source[0]));
    EXPECT_EQ(0xf800, dest[0]);
    EXPECT_EQ(0x001f, dest[1]);
    EXPECT_EQ(0xaaaa, dest[2]);
}

TEST_F(GrDevice, RequestsAnsweredAtOnce) {
    HGrDevice device = Create();
    EXPECT_EQ((void *) DDI_REC_WINDOW, GrDeviceGetWindow(device));
    EXPECT_TRUE(GrDeviceImeCommand(device, 6, 1, 2));
    EXPECT_TRUE(GrDeviceDisableCaps(device, 0x800000));
    HGrTexture texture = TestTextureCreate();
    EXPECT_TRUE(GrDeviceCaptureToTexture(device, texture));
    char expected[128];
    snprintf(expected, sizeof(expected), "GET_WINDOW\nIME 6 1 2\nDISABLE_CAPS 0x800000\nCOPY_TO_TEXTURE %u\n",
             TestTextureId(texture));
    EXPECT_EQ(expected, DdiRecTrace());
    DdiRecSetResult(DDI_CMD_IME, DDI_ERR_NO_DEVICE);
    EXPECT_FALSE(GrDeviceImeCommand(device, 0, 0, 0));
    EXPECT_ASSERT(GrDeviceDisableCaps(device, 0x1), "!(caps & ~0xc08000u)");
    GrDeviceClear(device, 0, nullptr);
    EXPECT_ASSERT(GrDeviceGetWindow(device), "!ptr->InSubFrame()");
    HandleClose(texture);
}
