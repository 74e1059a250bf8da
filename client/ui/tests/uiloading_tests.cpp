// The loading screen: its background by map and device, the download texts
// and their pacing, the server address, the layout, the frame-rate limit it
// holds while up, and its fade-out.

#include "client/ui/loading/loading_local.h"

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitest.h"
#include "client/ui/tests/uitexttest.h"

#include "client/const/constmission.h"
#include "client/mission/mscliserver_local.h"
#include "client/mission/mscli_local.h"
#include "client/ui/uicontext.h"
#include "client/ui/uigame.h"
#include "client/download/download.h"
#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctltext.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char UILOADING_TEST_ARCHIVE[] = "ui_loading";

class UiLoading : public UiPrefTest<UILOADING_TEST_ARCHIVE, UiTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount() = GameStateAccountState();
        InText([] { UiContextCreate(); });
    }
    void TearDown () override {
        InText([&] {
            if (FrameIsValid(loading))
                FrameDestroy(loading);
            UiContextDestroy();
        });
        UiPrefTest::TearDown();
    }
    void Open (uint32_t mapId, uint32_t sameMap, uint32_t track = 5) {
        const LoadingCreateParam param = { mapId, sameMap, track };
        InText([&] {
            loading = FrameCreate(parent, FRAME_STYLE_FILL_PARENT, 0, LoadingFrameProc, (void *) &param, nullptr);
        });
        FrameRectLayoutPass();
        Step();
    }
    std::wstring Coded (FrameChildCode code) {
        TArray<wchar_t> text;
        InText([&] { CtlTextGetCodedText(FrameGetChild(loading, code), &text); });
        return text.Ptr();
    }
    std::wstring Expected (unsigned textId, TextParams params) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(textId, params); });
        return coded;
    }
    static int FrameLimit (unsigned mode) { return GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_FRAME_RATE_LIMIT); }

    FrameId loading = 0;
};

// The archive file id a region's file code names.
uint32_t UiLoadingRegionArt (unsigned region) {
    wchar_t name[3];
    LoadingRegionFile(region, name);
    return (uint32_t) (name[1] - 0x100) * 0xFF00 + (uint32_t) (name[0] - 0x100) + 1;
}

TEST(UiLoadingPicture, SidesGrowToAPowerOfTwoUpTo1024) {
    const unsigned cases[][2] = { { 1280, 1024 }, { 720, 1024 }, { 1024, 1024 }, { 768, 1024 },
                                  { 300, 512 },   { 256, 256 },  { 1, 1 },       { 5000, 1024 } };
    for (const auto & c : cases)
        EXPECT_EQ(c[1], LoadingPictureSide(c[0])) << c[0];
}

TEST(UiLoadingPicture, RegionFilesByIndexWithTheDefaultBeyondTheTable) {
    const struct {
        unsigned region;
        wchar_t  first, second;
    } cases[] = { { 0, 0x1168, 0x0102 },  { 7, 0x116c, 0x0102 },  { 12, 0x26b8, 0x0103 }, { 21, 0x8128, 0x0104 },
                  { 26, 0xa8c7, 0x0105 }, { 27, 0x1168, 0x0102 }, { 4000000000u, 0x1168, 0x0102 } };
    for (const auto & c : cases) {
        wchar_t name[3] = { 1, 1, 1 };
        LoadingRegionFile(c.region, name);
        EXPECT_EQ(std::wstring({ c.first, c.second }), name) << c.region;
    }
}

TEST_F(UiLoading, DownloadTextsByPhaseAndSize) {
    const struct {
        const char * name;
        unsigned     phase, bytes, rate;
        unsigned     textId;
        std::vector<unsigned> numbers;
    } cases[] = {
        { "connecting", 0, 0, 0, 680, {} },
        { "999 KB", 2, 999 * 1024, 0, 681, { 999, 0 } },
        { "1000 KB", 2, 1000 * 1024, 2048, 682, { 1, 0, 2 } },
        { "1.5 MB", 2, 1536 * 1024, 0, 682, { 1, 5, 0 } },
        { "rate 511 rounds down", 2, 0, 511, 681, { 0, 0 } },
        { "rate 512 rounds up", 2, 0, 512, 681, { 0, 1 } },
        { "expanding", 3, 5, 5, 683, {} },
        { "done", 4, 0, 0, 684, {} },
        { "failed", 5, 0, 0, 685, {} },
    };
    for (const auto & c : cases) {
        std::wstring coded, expected;
        InText([&] {
            TArray<wchar_t> text;
            LoadingFormatStatus(c.phase, c.bytes, c.rate, &text);
            coded = text.Ptr();
            if (c.numbers.size() == 2)
                expected = TextEncodeParams(c.textId, { { TEXT_PARAM_NUMBER_FIRST, c.numbers[0] },
                                                        { TEXT_PARAM_NUMBER_FIRST + 1, c.numbers[1] } });
            else if (c.numbers.size() == 3)
                expected = TextEncodeParams(c.textId, { { TEXT_PARAM_NUMBER_FIRST, c.numbers[0] },
                                                        { TEXT_PARAM_NUMBER_FIRST + 1, c.numbers[1] },
                                                        { TEXT_PARAM_NUMBER_FIRST + 2, c.numbers[2] } });
            else
                expected = TextEncode(c.textId);
        });
        EXPECT_EQ(expected, coded) << c.name;
    }
    std::wstring none, three;
    InText([&] {
        TArray<wchar_t> text;
        LoadingFormatRemaining(-1, &text);
        none = text.Ptr();
        LoadingFormatRemaining(3, &text);
        three = text.Ptr();
    });
    EXPECT_EQ(Expected(1, {}), none);
    EXPECT_EQ(Expected(686, { { TEXT_PARAM_NUMBER_FIRST, 3 } }), three);
}

TEST_F(UiLoading, Map855GetsTheRegionArtEvenOnTheSameMap) {
    ASSERT_FALSE(MapIsCreated());
    Open(LOADING_MAP_NO_PICTURE, 1);
    const FrameId background = FrameGetChild(loading, LOADING_CHILD_BACKGROUND);
    ASSERT_TRUE(background);
    const TArray<HGrModel> & models = Layer(background, 5);
    ASSERT_EQ(1u, models.Count());
    EXPECT_EQ(UiLoadingRegionArt(ConstMissionGetClientData(LOADING_MAP_NO_PICTURE).viewStyle),
              UiTestArtId(models[0]));
    const MathRect tex = TexBounds(models[0]);
    EXPECT_NEAR(0.5f / 1024, tex.x0, 1e-5f) << "half a texel in";
    EXPECT_NEAR(1 - 1.0f / 1024 + 0.5f / 1024, tex.x1, 1e-4f);
}

TEST_F(UiLoading, AMapBeyondTheTableShowsTheDefaultArtAndNoName) {
    Open(MISSIONS + 5, 0);
    const TArray<HGrModel> & models = Layer(FrameGetChild(loading, LOADING_CHILD_BACKGROUND), 5);
    ASSERT_EQ(1u, models.Count());
    EXPECT_EQ(UiLoadingRegionArt(0), UiTestArtId(models[0]));
    EXPECT_EQ(L"", Coded(LOADING_CHILD_MISSION));
}

TEST_F(UiLoading, TheScreenHoldsTheDownloadTrackAndTheFrameLimitWhileUp) {
    InText([] { GrDeviceSetModeMetric(nullptr, 2, GR_METRIC_FRAME_RATE_LIMIT, 144); });
    Open(10, 0, 5);
    EXPECT_EQ(1u, GameStateAccount().downloadCancels);
    EXPECT_EQ((std::vector<std::string>{ "DownloadRequestCoreManifest()", "DownloadSetTrack(1, 1)" }),
              GameStateAccount().downloadCalls);
    EXPECT_EQ(60, FrameLimit(0));
    EXPECT_EQ(60, FrameLimit(2));
    std::wstring name;
    InText([&] { name = TextEncode(ConstMissionGetClientData(10).nameTextId); });
    EXPECT_EQ(name, Coded(LOADING_CHILD_MISSION));

    GameStateAccount().downloadCalls.clear();
    InText([&] { FrameDestroy(loading); });
    Step();
    EXPECT_EQ(std::vector<std::string>{ "DownloadReleaseArchive()" }, GameStateAccount().downloadCalls);
    EXPECT_EQ(144, FrameLimit(0)) << "both modes get the value saved from mode 2";
    EXPECT_EQ(144, FrameLimit(2));

    Open(10, 0, 0);
    EXPECT_EQ("DownloadSetTrack(0, 1)", GameStateAccount().downloadCalls.back()) << "a second screen after the first";
}

TEST_F(UiLoading, TextsFollowNewStampsAtMostEvery100MsAndStopWhenFading) {
    Open(10, 0);
    EXPECT_EQ(Expected(680, {}), Coded(LOADING_CHILD_STATUS));
    auto & progress = GameStateAccount().downloadProgress;
    progress        = { 1, 40, 2, 999 * 1024, 512, 7 };
    Step(10);
    EXPECT_EQ(Expected(680, {}), Coded(LOADING_CHILD_STATUS)) << "too soon after the creation";
    Run(120);
    EXPECT_EQ(Expected(681, { { TEXT_PARAM_NUMBER_FIRST, 999 }, { TEXT_PARAM_NUMBER_FIRST + 1, 1 } }),
              Coded(LOADING_CHILD_STATUS));
    EXPECT_EQ(Expected(686, { { TEXT_PARAM_NUMBER_FIRST, 7 } }), Coded(LOADING_CHILD_REMAINING));
    uint32_t current = 0;
    FrameSendMsg(FrameGetChild(loading, LOADING_CHILD_PROGRESS), CTL_PROGRESS_MSG_GET_CURRENT, nullptr, &current);
    EXPECT_EQ(40u, current);

    progress.phase = 4;
    Run(200);
    EXPECT_NE(Expected(684, {}), Coded(LOADING_CHILD_STATUS)) << "the same stamp shows nothing new";
    progress.change = 2;
    Run(200);
    EXPECT_EQ(Expected(684, {}), Coded(LOADING_CHILD_STATUS));

    InText([&] { FrameSendMsg(loading, LOADING_MSG_MAP_READY, nullptr, nullptr); });
    progress = { 3, 90, 5, 0, 0, -1 };
    Run(300);
    EXPECT_EQ(Expected(684, {}), Coded(LOADING_CHILD_STATUS)) << "no updates while fading";
    EXPECT_TRUE(FrameIsValid(loading));
    Run(1400);
    EXPECT_FALSE(FrameIsValid(loading)) << "gone once the 1.5-second fade ends";
}

TEST_F(UiLoading, AFailedDownloadShowsItsTextThenGivesUpTheGameConnection) {
    unsigned      cancels  = 0;
    const FrameId listener = Make("T", { 0, 0 }, { 1, 1 });
    FrameRegisterMsg(listener, UI_MSG_CANCEL_GAME_CONNECT);
    auto inner  = log.handler;
    log.handler = [&cancels, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        cancels += hdr.msgId == UI_MSG_CANCEL_GAME_CONNECT;
        return inner(hdr, msg, reply, result);
    };
    Open(10, 0);
    GameStateAccount().downloadProgress = { 1, 40, DOWNLOAD_PHASE_FAILED, 0, 0, -1 };
    GameStateAccount().downloadFailed   = true;
    Run(1000);
    EXPECT_EQ(Expected(685, {}), Coded(LOADING_CHILD_STATUS));
    EXPECT_EQ(0u, cancels) << "the player reads the failure first";
    Run(4000);
    EXPECT_EQ(1u, cancels);
    Run(1000);
    EXPECT_EQ(1u, cancels) << "once";
}

TEST_F(UiLoading, TheServerAddressAppearsOnceKnown) {
    Open(10, 0);
    const FrameId address = FrameGetChild(loading, LOADING_CHILD_SERVER_IP);
    Run(50);
    EXPECT_FALSE(FrameIsShown(address));
    const uint8_t bytes[24] = { 2, 0, 0x1f, 0x90, 10, 1, 2, 3 };
    InText([&] { memcpy(MissionCliGetContext()->transfer.pendingConnect.address, bytes, 24); });
    Run(50);
    EXPECT_TRUE(FrameIsShown(address));
    TArray<wchar_t> text;
    CtlTextGetDecodedText(address, &text);
    EXPECT_EQ(std::wstring(L"10.1.2.3"), text.Ptr());
}

TEST_F(UiLoading, TheBarSitsCentredNearTheBottom) {
    Open(10, 0);
    MathVec2 pos, size, parentSize;
    FrameGetLayoutInfo(FrameGetChild(loading, LOADING_CHILD_PROGRESS), &pos, &size, &parentSize, nullptr);
    EXPECT_EQ(Text(MathVec2{ 640, 480 }), Text(parentSize));
    EXPECT_NEAR(0.8f * 640, size.x, 0.01f);
    EXPECT_NEAR((640 - size.x) / 2, pos.x, 0.01f);
    EXPECT_NEAR(480.0f / 48, pos.y, 0.01f);
    FrameGetLayoutInfo(FrameGetChild(loading, LOADING_CHILD_TOP_BAND), &pos, &size, nullptr, nullptr);
    EXPECT_EQ(Text(MathVec2{ 640, 62.5f }), Text(size));
}

// The bar and the status text stand over both bands, which stand over the
// picture.
TEST_F(UiLoading, TextsAndTheBarDrawAboveTheBandsAboveThePicture) {
    Open(10, 0);
    auto level = [&](FrameChildCode code) { return FrameCacheGetDrawLevel(FrameGetChild(loading, code)); };
    for (FrameChildCode band : { LOADING_CHILD_ART_BAND, LOADING_CHILD_TOP_BAND }) {
        EXPECT_LT(level(LOADING_CHILD_BACKGROUND), level(band)) << band;
        for (FrameChildCode above : { LOADING_CHILD_PROGRESS, LOADING_CHILD_STATUS })
            EXPECT_LT(level(band), level(above)) << above << " over " << band;
    }
}

} // namespace
