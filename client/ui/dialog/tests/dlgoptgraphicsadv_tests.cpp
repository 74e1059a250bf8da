// The advanced graphics panel on the fixture's device of the recording back
// end (Direct3D 9): every
// application walks the settings in one order (the map and agent stand-ins'
// calls and the preference broadcasts in one log), the costly settings only
// when their control changed; auto-detect; the gamma mapping both ways; the
// command-line frame-rate option.

#include "client/ui/dialog/tests/dlgopttest.h"
#include "client/ui/dialog/dlgoptgraphicsadv.h"
#include "client/param/param_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlslider.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "client/present/av.h"
#include "engine/services/postproc/postproc.h"
#include "engine/terrain/terrain.h"
#include "testing/standintest.h"

#include <functional>

namespace {

constexpr char DLGADVTEST_ARCHIVE[] = "dlgoptgraphicsadv.dat";

enum : FrameChildCode {
    DLGADVTEST_FORCE_FILTER = 8,
    DLGADVTEST_POST_PROCESS = 9,
    DLGADVTEST_VSYNC        = 10,
    DLGADVTEST_PLAYER_RES   = 11,
    DLGADVTEST_NO_LOD       = 12,
    DLGADVTEST_INTERFACE    = 13,
    DLGADVTEST_AUTO_DETECT  = 14,
    DLGADVTEST_TERRAIN      = 15,
    DLGADVTEST_REFLECT      = 16,
    DLGADVTEST_TEXTURE      = 17,
    DLGADVTEST_SHADOW       = 18,
    DLGADVTEST_SHADER       = 19,
    DLGADVTEST_FPS          = 20,
    DLGADVTEST_GAMMA        = 21,
};

enum : unsigned {
    DLGADVTEST_FLAG_POST_PROCESS = 44,
    DLGADVTEST_FLAG_VSYNC        = 65,
    DLGADVTEST_FLAG_PLAYER_RES   = 82,
    DLGADVTEST_FLAG_NO_LOD       = 84,
};

// The metrics the panel sets, each in modes 0 and 2.
constexpr unsigned DLGADVTEST_METRICS[] = { GR_METRIC_GAMMA, GR_METRIC_SHADER_QUALITY, GR_METRIC_TEXTURE_FILTER,
                                            GR_METRIC_TEXTURE_LOD, GR_METRIC_VSYNC };
constexpr unsigned DLGADVTEST_MODES[]   = { 0, 2 };

// Capability words with post-processing, filtering, reflections and terrain
// quality available.
constexpr int DLGADVTEST_CAPS_FULL = 0x88c100;

class DlgOptGraphicsAdv : public DlgOptFixture<DLGADVTEST_ARCHIVE> {
protected:
    void SetUp () override {
        DlgOptFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_prefLog = Make("L", { 0, 0 }, { 1, 1 });
        for (unsigned id : { (unsigned) UI_MSG_PREF_ENUM_CHANGED, (unsigned) UI_MSG_PREF_FLAG_CHANGED,
                             (unsigned) UI_MSG_PREF_VALUE_CHANGED })
            FrameRegisterMsg(m_prefLog, id);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == m_prefLog) {
                const PrefChangeMsg & change = *(const PrefChangeMsg *) msg;
                const char * kind = hdr.msgId == UI_MSG_PREF_ENUM_CHANGED   ? "enum"
                                    : hdr.msgId == UI_MSG_PREF_FLAG_CHANGED ? "flag"
                                                                            : "value";
                StandInLog("%s %u=%u", kind, change.id, change.value);
            }
            return inner(hdr, msg, reply, result);
        };
        onNote = [this](const FrameNotifyMsg & note) {
            if (note.childId == m_panel)
                StandInLog("notify %u %u", note.notifyId, (unsigned) note.value);
        };
    }
    void TearDown () override {
        InText([&] {
            if (m_panel)
                FrameDestroy(m_panel);
            PostProcShutdown();
        });
        ParamParseText(L"");
        DlgOptFixture::TearDown();
    }

    // The device windowed, its capability word and the settings every case
    // starts from: terrain 2, reflections 1, shadows 1, no level-of-detail
    // reduction off, shaders 2, texture detail 1, no forced filtering,
    // vertical sync off, gamma unset, no frame-rate limit.
    void Start (int caps = 0x80) {
        InText([&] {
            if (m_panel)
                FrameDestroy(m_panel);
            m_panel = 0;
            PostProcShutdown();
            GrDeviceSetMode(nullptr, 2);
            for (unsigned mode = 0; mode < GR_MODES; ++mode)
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_CAPS, caps);
            for (unsigned mode : DLGADVTEST_MODES) {
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_GAMMA, 0);
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_SHADER_QUALITY, 2);
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_TEXTURE_FILTER, 0);
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_TEXTURE_LOD, 1);
                GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_VSYNC, 0);
            }
            MapPrefSet(2, 2);
            MapPrefSet(1, 1);
            MapPrefSet(3, 0);
            AvSetShadowPref(0, 1);
            PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, 2);
            PrefSetEnum(PREF_ENUM_REFLECTIONS, 1);
            PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, 1);
            PrefSetEnum(PREF_ENUM_SHADER_QUALITY, 2);
            PrefSetEnum(PREF_ENUM_FPS_LIMIT, 0);
            PrefSetValue(PREF_VALUE_TEXTURE_LOD, 1);
            for (unsigned flag : { DLGADVTEST_FLAG_VSYNC, DLGADVTEST_FLAG_PLAYER_RES, DLGADVTEST_FLAG_NO_LOD,
                                   DLGADVTEST_FLAG_POST_PROCESS })
                PrefSetFlag(flag, 0);
        });
    }
    FrameId Panel () {
        InText([&] { m_panel = Control("A", DlgOptGraphicsAdvProc, 0, { 0, 0 }, { 400, 600 }); });
        StandInLogClear();
        return m_panel;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_panel, code); }
    // Every set metric as "metric/mode=value", for comparing before and after.
    std::map<std::string, int> Metrics () {
        std::map<std::string, int> metrics;
        InText([&] {
            for (unsigned metric : DLGADVTEST_METRICS)
                for (unsigned mode : DLGADVTEST_MODES)
                    metrics[std::to_string(metric) + "/" + std::to_string(mode)] =
                        GrDeviceGetModeMetric(nullptr, mode, metric);
        });
        return metrics;
    }
    void Check (FrameChildCode code, bool checked) {
        InText([&] { CtlBtnSetChecked(Child(code), checked); });
        Notify(Child(code), checked ? CTL_NOTIFY_CHECKED : CTL_NOTIFY_UNCHECKED, 0);
    }
    void Slide (int32_t value) {
        InText([&] { FrameSendMsg(Child(DLGADVTEST_GAMMA), CTL_SLIDER_MSG_SET_VALUE, FrameMsgFromValue(value), nullptr); });
        Notify(Child(DLGADVTEST_GAMMA), CTL_SLIDER_NOTIFY_CHANGED, (uintptr_t) value);
    }
    int32_t SliderValue () {
        int32_t value = -1;
        FrameSendMsg(Child(DLGADVTEST_GAMMA), CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
        return value;
    }
    bool Checked (FrameChildCode code) { return CtlBtnIsChecked(Child(code)); }

    FrameId m_prefLog = 0;
    FrameId m_panel   = 0;
};

// The map's and the shadow preferences are read back; switching the
// high-detail mode on shows in the models' switches.
using Lines = std::vector<std::string>;

Lines DlgAdvTestJoin (std::initializer_list<Lines> parts) {
    Lines joined;
    for (const Lines & part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

TEST_F(DlgOptGraphicsAdv, EveryChangeAppliesTheSettingsInOneOrderTheCostlyOnesOnlyWhenChanged) {
    const Lines filter = { "value 23=0" };
    const Lines notify = { "notify 6 0" };
    struct Case {
        const char *                              name;
        std::function<void ()>                    change;
        Lines                                     log;
        std::map<std::string, int>                metrics;  // the ones that change
        unsigned                                  terrain     = 2;
        unsigned                                  reflections = 1;
    };
    const Case cases[] = {
        { "shadows 3", [this] { Pick(Child(DLGADVTEST_SHADOW), 3); },
          DlgAdvTestJoin({ { "enum 4=3" }, filter, notify }), {} },
        { "terrain 3", [this] { Pick(Child(DLGADVTEST_TERRAIN), 3); },
          DlgAdvTestJoin({ { "enum 5=3" }, filter, notify }), {}, 3, 1 },
        { "reflections 0", [this] { Pick(Child(DLGADVTEST_REFLECT), 0); },
          DlgAdvTestJoin({ { "enum 2=0" }, filter, notify }), {}, 2, 0 },
        { "frame rate 2", [this] { Pick(Child(DLGADVTEST_FPS), 2); },
          DlgAdvTestJoin({ { "enum 7=2" }, filter, notify }), {} },
        { "shaders 3", [this] { Pick(Child(DLGADVTEST_SHADER), 3); },
          DlgAdvTestJoin({ { "enum 3=3" }, filter, notify }),
          { { "9/0", 3 }, { "9/2", 3 } } },
        { "texture detail 2", [this] { Pick(Child(DLGADVTEST_TEXTURE), 2); },
          DlgAdvTestJoin({ { "value 22=2" }, filter, notify }),
          { { "13/0", 2 }, { "13/2", 2 } } },
        { "no reduction",
          [this] {
              const int impostors = ModelImpostorsDisabled();
              Check(DLGADVTEST_NO_LOD, true);
              EXPECT_EQ(impostors + 1, ModelImpostorsDisabled()) << "every model drawn in full";
          },
          DlgAdvTestJoin({ { "flag 84=1" }, filter, notify }), {} },
        { "forced filtering", [this] { Check(DLGADVTEST_FORCE_FILTER, true); },
          DlgAdvTestJoin({ { "value 23=1" }, notify }),
          { { "12/0", 1 }, { "12/2", 1 } } },
        { "vertical sync", [this] { Check(DLGADVTEST_VSYNC, true); },
          DlgAdvTestJoin({ filter, { "flag 65=1" }, notify }),
          { { "15/0", 1 }, { "15/2", 1 } } },
        { "gamma 166", [this] { Slide(166); },
          DlgAdvTestJoin({ filter, { "value 8=65404" }, notify }),
          { { "4/0", 65404 }, { "4/2", 65404 } } },
        { "gamma 0", [this] { Slide(0); },
          DlgAdvTestJoin({ filter, { "value 8=32768" }, notify }),
          { { "4/0", 32768 }, { "4/2", 32768 } } },
        { "player resolution", [this] { Check(DLGADVTEST_PLAYER_RES, true); },
          DlgAdvTestJoin({ filter, { "flag 82=1" }, notify }), {} },
    };
    for (const Case & c : cases) {
        Start();
        Panel();
        std::map<std::string, int> expected = Metrics();
        for (const auto & [metric, value] : c.metrics)
            expected[metric] = value;
        c.change();
        EXPECT_EQ(StandInTake(), c.log) << c.name;
        // The terrain is told both preferences on every application.
        EXPECT_EQ(TrnPrefGet(MAP_PREF_TERRAIN_QUALITY), c.terrain) << c.name;
        EXPECT_EQ(TrnPrefGet(MAP_PREF_REFLECTIONS), c.reflections) << c.name;
        EXPECT_EQ(Metrics(), expected) << c.name;
        EXPECT_EQ(MapPrefGet(2), c.terrain) << c.name;
        EXPECT_EQ(MapPrefGet(1), c.reflections) << c.name;
    }
}

TEST_F(DlgOptGraphicsAdv, AutoDetectAppliesTheDeviceDefaultsButKeepsShadersAndFrameRate) {
    Start(DLGADVTEST_CAPS_FULL);
    InText([] {
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, 2);
        PrefSetEnum(PREF_ENUM_SHADER_QUALITY, 1);
        PrefSetFlag(DLGADVTEST_FLAG_PLAYER_RES, 1);
        PrefSetFlag(DLGADVTEST_FLAG_NO_LOD, 1);
    });
    Panel();
    ASSERT_TRUE(Checked(DLGADVTEST_PLAYER_RES));
    ASSERT_TRUE(Checked(DLGADVTEST_NO_LOD));
    uint32_t defaults[6] = {};
    InText([&] { PrefCalcDeviceDefaults(true, defaults); });
    ASSERT_EQ(std::vector<uint32_t>(defaults, defaults + 6), (std::vector<uint32_t>{ 1, 1, 3, 2, 3, 0 }))
        << "a device whose defaults differ from the starting settings";

    Notify(Child(DLGADVTEST_AUTO_DETECT), FRAME_NOTIFY_EX, 0);
    EXPECT_EQ(StandInTake(), (Lines{ "enum 3=2",  // the shader list's own value, stored again
                                     "enum 4=2", "enum 5=3", "enum 2=3", "flag 84=0", "value 22=0",
                                     "value 23=1", "flag 44=1", "flag 65=1",
                                     "value 8=65404", "flag 82=0", "notify 6 0" }));
    EXPECT_EQ(AvGetShadowPref(0), 2u);
    EXPECT_EQ(MapPrefGet(2), 3u);
    EXPECT_EQ(MapPrefGet(1), 3u);
    EXPECT_EQ(TrnPrefGet(MAP_PREF_TERRAIN_QUALITY), 3u);
    EXPECT_EQ(TrnPrefGet(MAP_PREF_REFLECTIONS), 3u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_FPS)), 2u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_SHADER)), 2u);
    EXPECT_EQ(SliderValue(), 166);
    EXPECT_TRUE(Checked(DLGADVTEST_VSYNC));
    EXPECT_TRUE(Checked(DLGADVTEST_POST_PROCESS));
    EXPECT_FALSE(Checked(DLGADVTEST_PLAYER_RES));
    EXPECT_FALSE(Checked(DLGADVTEST_NO_LOD));
    const std::map<std::string, int> metrics = Metrics();
    for (const char * metric : { "4/0", "4/2" })
        EXPECT_EQ(metrics.at(metric), 65404) << metric;
    for (const char * metric : { "12/0", "12/2", "15/0", "15/2" })
        EXPECT_EQ(metrics.at(metric), 1) << metric;
    for (const char * metric : { "13/0", "13/2" })
        EXPECT_EQ(metrics.at(metric), 0) << metric;
    PostProcValues values;
    InText([&] { PostProcGetValues(&values); });
    EXPECT_TRUE(values.supported) << "post-processing switched on";
}

TEST_F(DlgOptGraphicsAdv, GammaSliderAndMetricMapBothWays) {
    const struct {
        int32_t  slider;
        uint32_t metric;
    } forward[] = { { 166, 65404 }, { 0, 32768 }, { 500, 131072 }, { 1000, 229376 } };
    for (const auto & c : forward)
        EXPECT_EQ(DlgOptAdvGammaFromSlider(c.slider), c.metric) << c.slider;
    const struct {
        int32_t metric;
        int32_t slider;
    } back[] = { { 0, 166 }, { 65536, 166 }, { 131072, 500 }, { 229376, 1000 }, { 1, 0 }, { 0x7fffffff, 1000 } };
    for (const auto & c : back)
        EXPECT_EQ(DlgOptAdvSliderFromGamma(c.metric), c.slider) << c.metric;
    // A stored position reads back as itself, or the slider creeps down on
    // each reopening.
    for (int32_t slider = 0; slider <= DLG_OPT_ADV_GAMMA_MAX; ++slider)
        ASSERT_EQ(DlgOptAdvSliderFromGamma((int32_t) DlgOptAdvGammaFromSlider(slider)), slider);
}

TEST_F(DlgOptGraphicsAdv, RefreshShowsTheSettingsMadeElsewhere) {
    Start();
    Panel();
    EXPECT_EQ(SliderValue(), 166) << "an unset gamma reads as factor 1";
    EXPECT_EQ(Selected(Child(DLGADVTEST_TERRAIN)), 2u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_TEXTURE)), 1u);
    InText([&] {
        GrDeviceSetModeMetric(nullptr, 0, GR_METRIC_GAMMA, 131072);
        GrDeviceSetModeMetric(nullptr, 2, GR_METRIC_VSYNC, 1);  // the current mode
        MapPrefSet(2, 3);
        MapPrefSet(1, 3);
        AvSetShadowPref(0, 4);
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, 3);
        FrameSendMsg(m_panel, DLG_OPT_ADV_MSG_REFRESH, nullptr, nullptr);
    });
    EXPECT_EQ(SliderValue(), 500);
    EXPECT_TRUE(Checked(DLGADVTEST_VSYNC));
    EXPECT_EQ(Selected(Child(DLGADVTEST_TERRAIN)), 3u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_REFLECT)), 3u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_SHADOW)), 4u);
    EXPECT_EQ(Selected(Child(DLGADVTEST_FPS)), 3u);
    EXPECT_FALSE(FrameIsEnabled(Child(DLGADVTEST_POST_PROCESS))) << "the device offers no post-processing";
    EXPECT_TRUE(Child(DLGADVTEST_INTERFACE)) << "the interface line of a Direct3D 9 device";
}

TEST_F(DlgOptGraphicsAdv, CommandLineFrameRateDisablesTheFrameRateList) {
    for (const wchar_t * commandLine : { L"", L"-fps 50" }) {
        InText([&] { ParamParseText(commandLine); });
        Start();
        Panel();
        EXPECT_EQ(FrameIsEnabled(Child(DLGADVTEST_FPS)), commandLine[0] == 0);
    }
}

} // namespace
