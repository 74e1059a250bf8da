// Screenshots on the recording back end: the numbering of the files, the
// detail settings raised for the shot and restored whatever happened, and
// what the chat is told. The pictures themselves are checked on the real
// device (win32/tests).

#include "client/ui/tests/uishottest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/uiscreen.h"
#include "client/comm/commcli.h"
#include "base/os/install.h"
#include "base/os/ospath.h"
#include "engine/frame/frinput.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "client/present/av.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class UiScreenshot : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_userData = fs::path(TestDataDir()) / ("shots" + test);
        fs::remove_all(m_userData);
        InstallSetUserDataPath(m_userData.wstring().c_str());
        FrameRegisterMsg(parent, UI_MSG_CHAT_MESSAGE);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.msgId == UI_MSG_CHAT_MESSAGE) {
                const auto & chat = *(const UiMsgChatMessage *) msg;
                m_chat.push_back({ chat.channel, chat.text });
            }
            return inner(hdr, msg, reply, result);
        };
    }
    void TearDown () override {
        InstallSetUserDataPath(nullptr);
        fs::remove_all(m_userData);
        UiTextFixture::TearDown();
    }
    fs::path Screens () const { return m_userData / "Screens"; }
    void Touch (const std::string & name) {
        fs::create_directories(Screens());
        std::ofstream(Screens() / name) << "x";
    }
    // The file name of the next path, or "" when none is made.
    std::string Next () {
        wchar_t path[UI_SCREENSHOT_PATH_CHARS] = {};
        bool    made = false;
        InText([&] { made = UiScreenshotMakePath(UI_SCREENSHOT_PATH_CHARS, path); });
        if (!made)
            return "";
        EXPECT_EQ(fs::path(path).parent_path(), Screens());
        return fs::path(path).filename().string();
    }
    std::wstring Encode (unsigned id, TextParams params) {
        std::wstring coded;
        InText([&] { coded = TextEncodeParams(id, params); });
        return coded;
    }
    struct Detail {
        unsigned reflections, terrain, shadow;
        int      lodFull, lodWindow;
        bool     interface, agents;
        bool operator== (const Detail &) const = default;
    };
    Detail Current () {
        Detail detail = {};
        InText([&] {
            detail = { MapPrefGet(MAP_PREF_REFLECTIONS), MapPrefGet(MAP_PREF_TERRAIN_QUALITY), AvGetShadowPref(0),
                       GrDeviceGetModeMetric(nullptr, 0, GR_METRIC_TEXTURE_LOD),
                       GrDeviceGetModeMetric(nullptr, 2, GR_METRIC_TEXTURE_LOD), FrameIsInterfaceShown(),
                       AvAgentsShown() };
        });
        return detail;
    }
    // The settings the shot raises, in a windowed mode of some size to capture.
    void SetDetail () {
        InText([] {
            GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CX, 64);
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_SCREEN_CY, 48);
            MapPrefSet(MAP_PREF_REFLECTIONS, 1);
            MapPrefSet(MAP_PREF_TERRAIN_QUALITY, 2);
            AvSetShadowPref(0, 1);
            GrDeviceSetModeMetric(nullptr, 0, GR_METRIC_TEXTURE_LOD, 2);
            GrDeviceSetModeMetric(nullptr, 2, GR_METRIC_TEXTURE_LOD, 2);
        });
    }

    fs::path m_userData;
    std::vector<std::pair<uint32_t, std::wstring>> m_chat;
};

TEST_F(UiScreenshot, TheNextNumberFollowsTheLargestAndWrapsToTheLowestFree) {
    EXPECT_EQ(Next(), "qv001.jpg");
    EXPECT_TRUE(fs::is_directory(Screens()));
    Touch("qv005.jpg");
    Touch("qv002.bmp");
    Touch("qvabc.jpg");
    Touch("notes.txt");
    EXPECT_EQ(Next(), "qv006.jpg");
    Touch("qv999.jpg");
    EXPECT_EQ(Next(), "qv001.jpg");
    Touch("qv001.bmp");
    EXPECT_EQ(Next(), "qv003.jpg");
    for (unsigned number = 1; number <= 999; ++number) {
        char name[16];
        snprintf(name, sizeof(name), "qv%03u.jpg", number);
        Touch(name);
    }
    // Nothing is ever overwritten.
    EXPECT_EQ(Next(), "");
}

TEST_F(UiScreenshot, AFolderThatCannotBeMadeMakesNoPath) {
    fs::create_directories(m_userData);
    std::ofstream(m_userData / "Screens") << "a file in the way";
    EXPECT_EQ(Next(), "");
}

TEST_F(UiScreenshot, TheShotRaisesTheDetailForOneFrameAndRestoresIt) {
    SetDetail();
    const Detail before = Current();
    ASSERT_EQ(before, (Detail{ 1, 2, 1, 2, 2, true, true }));
    InText([] { UiScreenshotBegin(false); });
    EXPECT_EQ(Current(), (Detail{ 3, 3, 3, 0, 0, false, false }));
    // A second press while the shot is pending changes nothing.
    InText([] { UiScreenshotBegin(true); });
    EXPECT_EQ(Current(), (Detail{ 3, 3, 3, 0, 0, false, false }));

    InText(UiScreenshotTake);
    EXPECT_EQ(Current(), before);
    const fs::path shot = Screens() / "qv001.jpg";
    EXPECT_TRUE(UiTestShotWritten(shot));
    ASSERT_EQ(m_chat.size(), 1u);
    EXPECT_EQ(m_chat[0].first, (uint32_t) COMM_CHANNEL_NOTICE);
    EXPECT_EQ(m_chat[0].second, Encode(1862, { { 7, shot.wstring().c_str() } }));

    // Keeping the interface leaves it and the agents alone.
    InText([] { UiScreenshotBegin(true); });
    EXPECT_EQ(Current(), (Detail{ 3, 3, 3, 0, 0, true, true }));
    InText(UiScreenshotTake);
    EXPECT_EQ(Current(), before);
    EXPECT_TRUE(UiTestShotWritten(Screens() / "qv002.jpg"));
}

TEST_F(UiScreenshot, AFailedShotStillRestoresTheSettings) {
    SetDetail();
    const Detail before = Current();
    fs::create_directories(m_userData);
    std::ofstream(m_userData / "Screens") << "a file in the way";
    InText([] { UiScreenshotBegin(false); });
    InText(UiScreenshotTake);
    EXPECT_EQ(Current(), before);
    ASSERT_EQ(m_chat.size(), 1u);
    EXPECT_EQ(m_chat[0].second, Encode(1863, {}));
    EXPECT_ASSERT(InText(UiScreenshotTake), "s_waitComplete");
}

} // namespace
