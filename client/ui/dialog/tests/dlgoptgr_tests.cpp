// The graphics page over the recording back end, whose adapter modes,
// capability word and validation results the tests script: the display
// entries, applying a windowed variant or a full-screen mode, the countdown
// on the context clock with its keep and revert, the refused mode, and the
// quality presets against the settings they reach.

#include "client/ui/dialog/tests/dlgoptgrtest.h"
#include "client/ui/dialog/dlgoptgr_local.h"
#include "engine/controls/ctlslider.h"
#include "engine/gr/grddi.h"
#include "engine/terrain/terrain.h"

namespace {

constexpr char DLGGRTEST_ARCHIVE[] = "dlgoptgr.dat";

class DlgOptGraphics : public DlgOptGrFixture<DLGGRTEST_ARCHIVE> {};

TEST_F(DlgOptGraphics, DisplayEntriesKeepDeepModesOfTheSafeSizeAndUpWithEveryRate) {
    Page();
    // Three windowed variants, then 800 x 600, 1024 x 768, 1280 x 1024.
    EXPECT_EQ(Values(DLG_OPT_GR_CHILD_RESOLUTION), (std::vector<uint32_t>{ 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_RESOLUTION), 0);
    EXPECT_EQ(Values(DLG_OPT_GR_CHILD_REFRESH), (std::vector<uint32_t>{ 0 }));
    EXPECT_FALSE(FrameIsEnabled(Child(DLG_OPT_GR_CHILD_REFRESH)));

    Pick(DLG_OPT_GR_CHILD_RESOLUTION, 4);
    EXPECT_EQ(Values(DLG_OPT_GR_CHILD_REFRESH), (std::vector<uint32_t>{ 0, 60, 75, 85 }));
    EXPECT_TRUE(FrameIsEnabled(Child(DLG_OPT_GR_CHILD_REFRESH)));
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX), 1024);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY), 768);

    InText([&] { FrameDestroy(Child(DLG_OPT_GR_CHILD_COUNTDOWN)); });
    Pick(DLG_OPT_GR_CHILD_RESOLUTION, 3);
    EXPECT_EQ(Values(DLG_OPT_GR_CHILD_REFRESH), (std::vector<uint32_t>{ 0, 60 })) << "800 x 600";
}

TEST_F(DlgOptGraphics, MultisampleRowsByCapabilityBits) {
    const struct {
        int                   caps;
        std::vector<uint32_t> values;
    } cases[] = {
        { 0, { 0 } },
        { 0x400 | 0x2000, { 0, 1, 4 } },
        { 0x3c00, { 0, 1, 2, 3, 4 } },
        { 0x1000 | 0x80, { 0, 3 } },
    };
    for (const auto & c : cases) {
        InText([&] { GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, c.caps); });
        Page();
        EXPECT_EQ(Values(DLG_OPT_GR_CHILD_MULTISAMPLE), c.values) << std::hex << c.caps;
        InText([&] { FrameDestroy(m_page); });
    }
}

TEST_F(DlgOptGraphics, ItemOfTheDeviceMultisampleAndItsLockInFullScreen) {
    InText([] {
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0x2000);
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE, 4);
    });
    Page();
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_MULTISAMPLE), 1);
    EXPECT_TRUE(FrameIsEnabled(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)));

    InText([] {
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, 2, 1);
        GrDeviceSetMode(nullptr, GR_MODE_FULLSCREEN);
    });
    const FrameMsgInputState state = { 0, 3 };
    System(m_page, FRAME_MSG_INPUT_STATE, &state);
    EXPECT_FALSE(FrameIsEnabled(Child(DLG_OPT_GR_CHILD_MULTISAMPLE)));
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_MULTISAMPLE), 0) << "the full-screen mode has none";
}

TEST_F(DlgOptGraphics, InterfaceSizeOnlyAboveTheSafeScreen) {
    const struct {
        int  cx, cy;
        bool enabled;
    } cases[] = { { 1024, 768, true }, { 800, 768, false }, { 1024, 600, false }, { 801, 601, true } };
    InText([] { FrameSetUiScale(1); });
    for (const auto & c : cases) {
        InText([&] {
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, c.cx);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, c.cy);
        });
        Page();
        const FrameId scale = Child(DLG_OPT_GR_CHILD_SCALE);
        EXPECT_EQ(FrameIsEnabled(scale), c.enabled) << c.cx << " " << c.cy;
        EXPECT_EQ(CtlDropListGetItemValue(scale, (unsigned) Selection(DLG_OPT_GR_CHILD_SCALE)), 1u) << "the step in use";
        System(m_page, FRAME_MSG_SCREEN_SIZE, nullptr);
        EXPECT_EQ(FrameIsEnabled(scale), c.enabled) << c.cx << " " << c.cy;
        EXPECT_EQ(CtlDropListGetItemValue(scale, (unsigned) Selection(DLG_OPT_GR_CHILD_SCALE)),
                  c.enabled ? 1u : (uint32_t) -1) << "no room: the smallest";
        InText([&] { FrameDestroy(m_page); });
    }
    InText([] { FrameSetUiScale(0); });
    Page();
    Pick(DLG_OPT_GR_CHILD_SCALE, 2);
    EXPECT_EQ(FrameUpdateUiScale(), 1);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_UI_SCALE), 1);
    InText([] { FrameSetUiScale(0); });
}

TEST_F(DlgOptGraphics, AnotherWindowedVariantAppliesAtOnceWithoutCountdown) {
    Page();
    DdiRecClearTrace();
    Pick(DLG_OPT_GR_CHILD_RESOLUTION, 2);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS), 2);
    EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_WINDOWED);
    EXPECT_EQ(Broadcasts(), "value 38=2");
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_COUNTDOWN));
    EXPECT_EQ(FrameGetUserData(Child(DLG_OPT_GR_CHILD_RESOLUTION)), 2u) << "recorded as the previous selection";
    EXPECT_NE(DdiRecOps().find("APPLY_CHANGES"), std::string::npos);
}

TEST_F(DlgOptGraphics, AFullScreenChangeRevertsWhenItsCountdownRunsOut) {
    InText([] {
        for (unsigned mode : { GR_MODE_WINDOWED, GR_MODE_FULLSCREEN }) {
            GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_CAPS, 0x400);
            GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_MULTISAMPLE, 1);
        }
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX, 1024);
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY, 768);
        GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 60);
        GrDeviceSetMode(nullptr, GR_MODE_FULLSCREEN);
        GrDeviceValidate(nullptr);
    });
    Page();
    ASSERT_EQ(Selection(DLG_OPT_GR_CHILD_RESOLUTION), 4);
    ASSERT_EQ(Selection(DLG_OPT_GR_CHILD_REFRESH), 1);
    ASSERT_EQ(Selection(DLG_OPT_GR_CHILD_MULTISAMPLE), 1);
    const FrameId countdown = PickFullscreen(5);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX), 1280);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 0);
    EXPECT_EQ(Broadcasts(), "value 13=0");

    std::vector<std::wstring> expected;
    for (uint32_t left = 15; left >= 1; --left)
        expected.push_back(Left(left));
    // A tick comes at the first step at or past its second, so the steps
    // of 10 ms add up to a little more than a second per tick.
    Step(10);
    Run(14300);
    EXPECT_EQ(s_dlgGrTestTexts, expected);
    EXPECT_TRUE(FrameIsValid(countdown));
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX), 1280) << "not before the last second";

    Run(1000);
    expected.push_back(Left(0));
    EXPECT_EQ(s_dlgGrTestTexts, expected);
    EXPECT_FALSE(FrameIsValid(countdown));
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_RESOLUTION), 4);
    EXPECT_EQ(Values(DLG_OPT_GR_CHILD_REFRESH), (std::vector<uint32_t>{ 0, 60, 75, 85 }));
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_REFRESH), 1);
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_MULTISAMPLE), 0);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CX), 1024);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_SCREEN_CY), 768);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 60);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_MULTISAMPLE), 0);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE), 0);
    EXPECT_EQ(Broadcasts(), "value 13=60");
}

TEST_F(DlgOptGraphics, KeepRecordsTheNewSelection) {
    Page();
    const FrameId countdown = PickFullscreen(4);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_FULLSCREEN);
    Step(10);
    Run(3500);
    InText([&] {
        FrameNotify(countdown, DLG_MSG_NOTIFY_BTN6, 0, nullptr);
        FrameDestroy(countdown);
    });
    EXPECT_EQ(FrameGetUserData(Child(DLG_OPT_GR_CHILD_RESOLUTION)), 4u);
    EXPECT_EQ(FrameGetUserData(Child(DLG_OPT_GR_CHILD_REFRESH)), 0u);
    Run(15000);
    EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_FULLSCREEN) << "kept";
    EXPECT_EQ(s_dlgGrTestTexts.size(), 4u) << "the countdown stopped with its dialog";

    Pick(DLG_OPT_GR_CHILD_RESOLUTION, 1);
    EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_WINDOWED);
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_COUNTDOWN)) << "leaving full screen needs no confirmation";
    EXPECT_EQ(Broadcasts(), "value 38=1");
    EXPECT_EQ(PrefGetFlag(DLG_OPT_GR_FLAG_WINDOWED), 1u);
}

TEST_F(DlgOptGraphics, ARefusedModeRevertsAndSaysSo) {
    Page();
    // The device cannot show 1280 x 1024.
    unsigned refused = 0;
    DdiRecSetHook(DDI_CMD_APPLY_CHANGES, [&](unsigned deviceId, const DdiCommand *) {
        int cx = 0;
        DdiRecCallbacks()->DdiDeviceGetMetric(deviceId, GR_METRIC_SCREEN_CX, &cx);
        refused += cx == 1280;
        DdiRecSetResult(DDI_CMD_APPLY_CHANGES, cx == 1280 ? DDI_ERR_FAILED : DDI_OK);
    });
    Pick(DLG_OPT_GR_CHILD_RESOLUTION, 5);
    DdiRecSetHook(DDI_CMD_APPLY_CHANGES, nullptr);
    DdiRecSetResult(DDI_CMD_APPLY_CHANGES, DDI_OK);
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(GrDeviceGetMode(nullptr), (unsigned) GR_MODE_WINDOWED);
    EXPECT_EQ(Selection(DLG_OPT_GR_CHILD_RESOLUTION), 0);
    EXPECT_FALSE(Child(DLG_OPT_GR_CHILD_COUNTDOWN));
    const FrameId failure = Child(DLG_OPT_GR_CHILD_FAILURE);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(FrameTestStyles(failure, (uint32_t) FRAME_STYLE_POPUP | DLG_MSG_STYLE_BTN5 | DLG_MSG_STYLE_ICON_0));
}

TEST_F(DlgOptGraphics, QualitySliderFromTheSettings) {
    const struct {
        unsigned terrain, reflections, shadows;
        bool     postProcess;
        int      quality;
    } cases[] = {
        { 1, 0, 0, false, 0 }, { 2, 0, 0, false, 1 }, { 3, 0, 0, false, 2 },
        { 1, 0, 0, true, 2 },  { 1, 3, 4, false, 3 }, { 2, 3, 3, false, 1 },
        // Outside the presets' values the nearest one.
        { 0, 0, 0, false, 0 }, { 4, 0, 0, false, 2 },
    };
    for (const auto & c : cases) {
        InText([&] {
            MapPrefSet(DLG_OPT_GR_MAP_TERRAIN, c.terrain);
            MapPrefSet(DLG_OPT_GR_MAP_REFLECTIONS, c.reflections);
            AvSetShadowPref(0, c.shadows);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, c.postProcess ? 0x84000 : 0);
            if (c.postProcess)
                PostProcDetectSupport();
            else
                PostProcShutdown();
        });
        ASSERT_EQ(PostProcIsSupported(), c.postProcess) << "the recording device qualifies";
        Page();
        int32_t value = -1;
        FrameSendMsg(Child(DLG_OPT_GR_CHILD_QUALITY), CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
        EXPECT_EQ(value, c.quality) << c.terrain << " " << c.reflections << " " << c.shadows << " " << c.postProcess;
        InText([&] { FrameDestroy(m_page); });
    }
}

TEST_F(DlgOptGraphics, DraggingTheQualityAppliesEveryPresetOnTheWay) {
    InText([] { MapPrefSet(DLG_OPT_GR_MAP_TERRAIN, 1); });
    Page();
    InText([&] { FrameSubclass(Child(DLG_OPT_GR_CHILD_ADVANCED), DlgGrTestRefreshProc, 0); });
    const FrameId slider = Child(DLG_OPT_GR_CHILD_QUALITY);
    std::vector<std::string> calls;
    for (uintptr_t value = 1; value <= 3; ++value) {
        Notify(slider, CTL_SLIDER_NOTIFY_CHANGED, value);
        for (const std::string & call : StandInTake())
            if (call == "panel refresh")
                calls.push_back(call);
        calls.push_back("shadows " + std::to_string(AvGetShadowPref(0)));
        calls.push_back("map terrain " + std::to_string(MapPrefGet(DLG_OPT_GR_MAP_TERRAIN)) + ", reflections "
                        + std::to_string(MapPrefGet(DLG_OPT_GR_MAP_REFLECTIONS)));
        EXPECT_EQ(TrnPrefGet(MAP_PREF_TERRAIN_QUALITY), MapPrefGet(DLG_OPT_GR_MAP_TERRAIN)) << "passed on";
        EXPECT_EQ(TrnPrefGet(MAP_PREF_REFLECTIONS), MapPrefGet(DLG_OPT_GR_MAP_REFLECTIONS));
    }
    const std::vector<std::string> expected = {
        "panel refresh", "shadows 2", "map terrain 2, reflections 1",
        "panel refresh", "shadows 3", "map terrain 3, reflections 2",
        "panel refresh", "shadows 4", "map terrain 3, reflections 3",
    };
    EXPECT_EQ(calls, expected);
    // Stored in the order of the preset table: terrain, reflections, shader
    // quality, filtering, shadows, texture detail, post-processing, player
    // resolution.
    // Flags are told only when they change.
    EXPECT_EQ(Broadcasts(), "value 23=0, value 22=0, "
                            "value 23=0, value 22=0, flag 44=1, "
                            "value 23=1, value 22=0, flag 82=1");
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY), 3);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_REFLECTIONS), 3);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADER_QUALITY), 3);
    EXPECT_EQ(PrefGetEnum(PREF_ENUM_SHADOW_QUALITY), 4);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 3);
    EXPECT_EQ(Metric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_FILTER), 1);
    EXPECT_EQ(Metric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD), 0);
}

TEST_F(DlgOptGraphics, QualityPresetsTable) {
    const struct {
        int      quality;
        unsigned terrain, reflections, shaders, filtering, shadows, lod, postProcess, playerResolution;
    } cases[] = {
        { 0, 1, 0, 1, 0, 1, 1, 0, 0 },
        { 1, 2, 1, 2, 0, 2, 0, 0, 0 },
        { 2, 3, 2, 3, 0, 3, 0, 1, 0 },
        { 3, 3, 3, 3, 1, 4, 0, 1, 1 },
    };
    for (const auto & c : cases) {
        InText([&] { DlgOptGrApplyQuality(c.quality); });
        EXPECT_EQ(MapPrefGet(DLG_OPT_GR_MAP_TERRAIN), c.terrain) << c.quality;
        EXPECT_EQ(MapPrefGet(DLG_OPT_GR_MAP_REFLECTIONS), c.reflections) << c.quality;
        for (unsigned mode : { GR_MODE_WINDOWED, GR_MODE_FULLSCREEN }) {
            EXPECT_EQ(Metric(mode, GR_METRIC_SHADER_QUALITY), (int) c.shaders) << c.quality;
            EXPECT_EQ(Metric(mode, GR_METRIC_TEXTURE_FILTER), (int) c.filtering) << c.quality;
            EXPECT_EQ(Metric(mode, GR_METRIC_TEXTURE_LOD), (int) c.lod) << c.quality;
        }
        EXPECT_EQ(AvGetShadowPref(0), c.shadows) << c.quality;
        EXPECT_EQ(PrefGetFlag(DLG_OPT_GR_FLAG_POST_PROCESS), c.postProcess) << c.quality;
        EXPECT_EQ(PrefGetFlag(DLG_OPT_GR_FLAG_PLAYER_RESOLUTION), c.playerResolution) << c.quality;
        EXPECT_EQ(PrefGetValue(PREF_VALUE_TEX_FILTER_MODE), c.filtering) << c.quality;
        EXPECT_EQ(PrefGetValue(PREF_VALUE_TEXTURE_LOD), c.lod) << c.quality;
    }
    EXPECT_ASSERT(InText([] { DlgOptGrApplyQuality(4); }), "No valid case for switch variable 'quality'");
}

} // namespace
