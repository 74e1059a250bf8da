// The connection status light by the round trip, the download animation and
// its tooltip figures, and the clock by the ClockMode preference.

#include "client/ui/tests/uitest.h"
#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/uistatus.h"
#include "client/const/consttime.h"
#include "client/mission/mscli.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "base/os/ostime.h"
#include "base/rtl/time.h"

namespace {

constexpr uint32_t UISTATUS_TEST_LIGHTS = 277147;

class UiStatus : public UiAccountFixture {
protected:
    void SetUp () override {
        UiAccountFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] { UiStatusSetEnabled(true); });
    }
    void TearDown () override {
        InText([] { UiStatusSetEnabled(false); });
        UiAccountFixture::TearDown();
    }
    FrameId Status () {
        FrameId id = 0;
        InText([&] { id = Control("St", UiStatusProc, 0, { 100, 100 }, { 16, 16 }); });
        return id;
    }
    // The light drawn: the index of its image in the art, or -1 for none.
    int Light (FrameId status) {
        const TArray<HGrModel> & models = Layer(status, 1);
        if (!models.Count())
            return -1;
        for (unsigned index = 0; index < 3; ++index) {
            const MathRect expected = UiTestImageTexRect(18, UISTATUS_TEST_LIGHTS, { 16, 16 }, { 64, 16 }, 3, index);
            if (Text(TexBounds(models[0])) == Text(expected))
                return (int) index;
        }
        return 99;
    }
    // The tooltip's coded text, as the tip shows it on hover.
    std::wstring Tip (FrameId status) {
        MoveTo({ 108, 108 });
        Run(2000, 50);
        const FrameId tip = FrameGetTooltipFrame();
        std::wstring text;
        if (tip) {
            TArray<wchar_t> coded;
            CtlTextMlGetText(FrameGetChild(tip, 0), &coded);
            text = coded.Count() ? coded.Ptr() : L"";
        }
        MoveTo({ 400, 400 });
        Run(100, 50);
        (void) status;
        return text;
    }
    // The coded reference as it appears inside a longer text.
    std::wstring Part (unsigned id, TextParams params) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(id, params); });
        coded.pop_back();
        return coded;
    }
    bool AnimationShown (FrameId status) { return FrameIsShown(FrameGetChild(status, 0)); }
};

TEST_F(UiStatus, TheLightFollowsTheLatestRoundTrip) {
    const FrameId status = Status();
    Run(100);
    EXPECT_EQ(Light(status), -1);
    const struct { unsigned latest, average; int light; } cases[] = {
        { 249, 900, 0 }, { 250, 10, 1 }, { 749, 0, 1 }, { 750, 0, 2 }, { 0, 300, 0 }, { 0, 0, -1 },
    };
    for (const auto & c : cases) {
        GameStateAccount().pingLatest  = c.latest;
        GameStateAccount().pingAverage = c.average;
        Run(1000, 50);
        EXPECT_EQ(Light(status), c.light) << c.latest << " " << c.average;
    }
    GameStateAccount().pingLatest  = 250;
    GameStateAccount().pingAverage = 120;
    Run(1000, 50);
    const std::wstring tip = Tip(status);
    EXPECT_NE(tip.find(Part(47339, { { 1, 250u }, { 2, 120u } })), std::wstring::npos);
}

TEST_F(UiStatus, DownloadFiguresInTheTooltip) {
    const struct { unsigned bytes; unsigned id; std::vector<unsigned> args; } cases[] = {
        { 1536000, 47337, { 1, 5 } },
        { 1024000, 47337, { 1, 0 } },
        { 1023999, 47336, { 999 } },
        { 2048, 47336, { 2 } },
    };
    for (const auto & c : cases) {
        GameStateAccount().downloadBytes = c.bytes;
        const FrameId status = Status();
        Run(100);
        const std::wstring tip = Tip(status);
        const std::wstring part = c.args.size() == 2 ? Part(c.id, { { 1, c.args[0] }, { 2, c.args[1] } })
                                                     : Part(c.id, { { 1, c.args[0] } });
        EXPECT_NE(tip.find(part), std::wstring::npos) << c.bytes;
        InText([&] { FrameDestroy(status); });
    }
}

TEST_F(UiStatus, TheAnimationLingersThreeSecondsAfterTheLastProgress) {
    const FrameId status = Status();
    Run(100);
    EXPECT_FALSE(AnimationShown(status));
    GameStateAccount().downloadActive = true;
    Run(100);
    EXPECT_TRUE(AnimationShown(status));
    EXPECT_EQ(GameStateAccount().downloadCalls, std::vector<std::string>{ "DownloadSetTrack(0, 0)" });
    GameStateAccount().downloadBytes  = 5000;
    Run(100);
    GameStateAccount().downloadActive = false;
    Run(2500);
    EXPECT_TRUE(AnimationShown(status));
    Run(1000);
    EXPECT_FALSE(AnimationShown(status));
    EXPECT_EQ(GameStateAccount().downloadCalls,
              (std::vector<std::string>{ "DownloadSetTrack(0, 0)", "DownloadReleaseArchive()" }));

    // Turned off while tracking: the hold on the archive goes at once.
    GameStateAccount().downloadCalls.clear();
    GameStateAccount().downloadActive = true;
    Run(100);
    InText([] { UiStatusSetEnabled(false); });
    EXPECT_EQ(GameStateAccount().downloadCalls,
              (std::vector<std::string>{ "DownloadSetTrack(0, 0)", "DownloadReleaseArchive()" }));
    Run(100);
    EXPECT_FALSE(AnimationShown(status));
}

class UiClock : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
        });
    }
    void SetMode (uint32_t mode) {
        InText([&] { PrefSetValue(PREF_VALUE_CLOCK_MODE, mode); });
    }
    std::wstring Shown (FrameId clock) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(FrameGetChild(clock, 0), &coded);
        return coded.Ptr();
    }
};

TEST_F(UiClock, TheModeChoosesTheTimeAndZeroHidesTheClockAtOnce) {
    SetMode(1);
    FrameId clock = 0;
    InText([&] { clock = Control("C", UiClockProc, 0, { 0, 0 }, { 100, 20 }); });
    Step();
    const FrameId text = FrameGetChild(clock, 0);
    ASSERT_TRUE(text);
    EXPECT_TRUE(FrameIsShown(text));
    unsigned     flags = 0;
    std::wstring local;
    InText([&] {
        flags = TimeGetLocaleFormat();
        local = ConstTimeFormatClock(TimeGetFileTime(), flags);
    });
    EXPECT_EQ(Shown(clock), local);

    SetMode(2);
    Step();
    std::wstring server;
    InText([&] { server = ConstTimeFormatClock(MissionCliGetServerTime(), flags | CONST_TIME_UTC); });
    EXPECT_EQ(Shown(clock), server);

    SetMode(0);
    Step();
    EXPECT_FALSE(FrameIsShown(text));
    SetMode(1);
    Step();
    EXPECT_TRUE(FrameIsShown(text));
}

} // namespace
