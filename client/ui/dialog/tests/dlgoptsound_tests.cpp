// The sound page: volumes applied and stored at every step of a drag, the
// acceleration box steering the reverb box, the defaults stored from the
// sound system, the speaker text and the adaptive-music status icon.

#include "client/ui/dialog/tests/dlgopttest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlslider.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/sound/snd.h"
#include "testing/standintest.h"

namespace {

constexpr char DLGSNDTEST_ARCHIVE[] = "dlgoptsound.dat";

enum : FrameChildCode {
    DLGSNDTEST_MASTER   = 2,
    DLGSNDTEST_MUSIC    = 4,
    DLGSNDTEST_QUALITY  = 17,
    DLGSNDTEST_STEREO   = 18,
    DLGSNDTEST_SPEAKERS = 19,
    DLGSNDTEST_HW_ACCEL = 20,
    DLGSNDTEST_REVERB   = 21,
    DLGSNDTEST_DEFAULTS = 22,
    DLGSNDTEST_STATUS   = 23,
};

class DlgOptSound : public DlgOptFixture<DLGSNDTEST_ARCHIVE> {
protected:
    void TearDown () override {
        InText([] {
            SndResetOptions();
            SndSetMasterVolume(1);
            SndStandInSetDevice(0, 0, 0);
            SndStandInSetArtistryStatus(0);
        });
        DlgOptFixture::TearDown();
    }
    FrameId Page () {
        FrameId page = 0;
        InText([&] { page = Control("S", DlgOptSoundProc, 0, { 0, 0 }, { 400, 700 }); });
        Broadcasts();
        StandInLogClear();
        return page;
    }
    int32_t SliderValue (FrameId slider) {
        int32_t value = -1;
        FrameSendMsg(slider, CTL_SLIDER_MSG_GET_VALUE, &value, nullptr);
        return value;
    }
};

TEST_F(DlgOptSound, AVolumeDragAppliesAndStoresEveryStep) {
    const FrameId page  = Page();
    const FrameId music = FrameGetChild(page, DLGSNDTEST_MUSIC);
    EXPECT_EQ(SliderValue(music), 75) << "from the sound system";
    std::string expected;
    for (unsigned v = 41; v <= 60; ++v) {
        Notify(music, CTL_SLIDER_NOTIFY_CHANGED, v);
        expected += (expected.empty() ? "" : ", ") + std::string("value 27=") + std::to_string(v);
    }
    Notify(music, CTL_SLIDER_NOTIFY_RELEASED, 60);
    EXPECT_EQ(Broadcasts(), expected);
    const std::vector<std::string> calls = StandInTake();
    ASSERT_EQ(calls.size(), 20u);
    EXPECT_EQ(calls.front(), "SndSetTypeVolume(3, 0.41)");
    EXPECT_EQ(calls.back(), "SndSetTypeVolume(3, 0.6)");

    Notify(FrameGetChild(page, DLGSNDTEST_MASTER), CTL_SLIDER_NOTIFY_CHANGED, 30);
    EXPECT_EQ(Broadcasts(), "value 39=30");
    EXPECT_EQ(StandInTake().back(), "SndSetMasterVolume(0.3)");
    Notify(FrameGetChild(page, DLGSNDTEST_QUALITY), CTL_SLIDER_NOTIFY_CHANGED, 4);
    EXPECT_EQ(Broadcasts(), "value 19=4");
    EXPECT_EQ(SndGetQuality(), 4);
}

TEST_F(DlgOptSound, UncheckingAccelerationDisablesReverbButKeepsItsFlag) {
    InText([] {
        SndStandInSetDevice(SND_HW_ACCEL_MIN_CHANNELS + 1, 2, 1);
        SndSetHwAccel(true);
        SndSetEaxEnabled(true);
        PrefSetFlag(54, 1);
        PrefSetFlag(56, 1);
    });
    const FrameId page   = Page();
    const FrameId accel  = FrameGetChild(page, DLGSNDTEST_HW_ACCEL);
    const FrameId reverb = FrameGetChild(page, DLGSNDTEST_REVERB);
    EXPECT_TRUE(FrameIsEnabled(accel));
    EXPECT_TRUE(CtlBtnIsChecked(accel));
    EXPECT_TRUE(FrameIsEnabled(reverb));
    EXPECT_TRUE(CtlBtnIsChecked(reverb));

    InText([&] { CtlBtnSetChecked(accel, false); });
    Notify(accel, CTL_NOTIFY_UNCHECKED, 0);
    EXPECT_FALSE(FrameIsEnabled(reverb));
    EXPECT_FALSE(CtlBtnIsChecked(reverb));
    EXPECT_EQ(Broadcasts(), "flag 56=0");
    EXPECT_EQ(PrefGetFlag(54), 1u);
    EXPECT_FALSE(SndGetHwAccel());

    Notify(accel, CTL_NOTIFY_CHECKED, 0);
    EXPECT_TRUE(FrameIsEnabled(reverb)) << "the device has reverb";
    EXPECT_EQ(Broadcasts(), "flag 56=1");
}

TEST_F(DlgOptSound, DefaultsStoreWhatTheSoundSystemHolds) {
    InText([] {
        SndSetTypeVolume(SND_TYPE_MUSIC, 0.1f);
        SndSetQuality(0);
        SndSetForceStereo(true);
        SndSetPlayInBackground(true);
        PrefSetValue(PREF_VALUE_VOL_MASTER, 20);
        for (unsigned flag : { 78, 56, 54, 55 })
            PrefSetFlag(flag, 1);
    });
    const FrameId page = Page();
    EXPECT_EQ(SliderValue(FrameGetChild(page, DLGSNDTEST_MASTER)), 20) << "the master from its preference";
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(page, DLGSNDTEST_STEREO)));

    Notify(FrameGetChild(page, DLGSNDTEST_DEFAULTS), FRAME_NOTIFY_EX, 0);
    EXPECT_EQ(Broadcasts(), "flag 78=0, flag 56=0, flag 54=0, flag 55=0, value 39=100, value 24=75, value 25=75, "
                            "value 26=75, value 27=75, value 28=75, value 19=2");
    EXPECT_EQ(SliderValue(FrameGetChild(page, DLGSNDTEST_MUSIC)), 75);
    EXPECT_EQ(SliderValue(FrameGetChild(page, DLGSNDTEST_QUALITY)), SND_QUALITY_DEFAULT);
    EXPECT_FALSE(CtlBtnIsChecked(FrameGetChild(page, DLGSNDTEST_STEREO)));
}

TEST_F(DlgOptSound, TheSpeakerTextByMode) {
    const struct {
        unsigned mode;
        unsigned textId;
    } cases[] = { { 0, 83471 }, { 1, 83472 }, { 2, 83473 }, { 4, 83475 } };
    for (const auto & c : cases) {
        InText([&] { SndStandInSetDevice(0, 0, c.mode); });
        const FrameId page = Page();
        TArray<wchar_t> coded;
        std::wstring    expected;
        InText([&] {
            CtlTextGetCodedText(FrameGetChild(page, DLGSNDTEST_SPEAKERS), &coded);
            expected = TextEncodeParams(83470, { { TEXT_PARAM_CODED_FIRST, TextEncode(c.textId) } });
        });
        EXPECT_EQ(std::wstring(coded.Ptr()), expected) << c.mode;
        InText([&] { FrameDestroy(page); });
    }
}

TEST_F(DlgOptSound, TheStatusIconOnlyWithTheMusicModule) {
    const FrameId absent = FrameGetChild(Page(), DLGSNDTEST_STATUS);
    EXPECT_FALSE(FrameGetChild(absent, 0));
    EXPECT_EQ(Text(FrameMeasure(absent, { 0, 0 })), "0 0");

    InText([] { SndStandInSetArtistryStatus(1); });
    const FrameId status = FrameGetChild(Page(), DLGSNDTEST_STATUS);
    const FrameId image  = FrameGetChild(status, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(CtlImageListGetIndex(image), 1u);
    EXPECT_TRUE(FrameHasTooltip(image));
    const MathVec2 size = FrameMeasure(status, { 0, 0 });
    EXPECT_EQ(Text(size), Text(FrameMeasure(image, { 0, 0 })));
    EXPECT_GT(size.x, 0);
}

} // namespace
