// The root frame over the real game frame, preferences and chat, on the
// recording back end: one root at a time, web pages opened at once or
// confirmed first, and its timers on the context clock.

#include "client/ui/tests/uipreftest.h"
#include "client/ui/tests/uitexttest.h"
#include "client/ui/uicontext.h"
#include "client/ui/uigame.h"
#include "client/ui/uiroot.h"
#include "client/ui/uiurl.h"

#include "client/comm/commcli.h"
#include "client/mission/mscli_local.h"
#include "client/pref/pref.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/gr/tests/grddirec.h"
#include "testing/gamestatetest.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned ROOT_TEST_PREF_WARN_GENERIC = 67;
constexpr unsigned ROOT_TEST_PREF_RATING       = 18;
// Refused by the launcher as no web address: nothing starts a browser.
constexpr char     ROOT_TEST_URL[]             = "mailto:player@example.org";

constexpr char ROOT_TEST_ARCHIVE[] = "ui_root_";

class UiRoot : public UiPrefTest<ROOT_TEST_ARCHIVE, UiTextFixture> {
protected:
    void SetUp () override {
        UiPrefTest::SetUp();
        if (HasFatalFailure())
            return;
        GameStateAccount() = GameStateAccountState();
        listener = Make("L", { 0, 0 }, { 1, 1 });
        log.handler = [this](const FrameMsgHdr & hdr, void * msg, void *, int *) {
            if (hdr.frameId == listener && (hdr.msgId == UI_MSG_URL_OPENED || hdr.msgId == UI_MSG_URL_OPEN_RESULT))
                heard.push_back(std::to_string(hdr.msgId - UI_MSG_URL_OPEN_RESULT) + " "
                                + ((const UiMsgOpenUrl *) msg)->url);
            if (hdr.frameId == listener && hdr.msgId == UI_MSG_CHAT_MESSAGE)
                chat.push_back(((const UiMsgChatMessage *) msg)->channel);
            return false;
        };
        InText([&] {
            for (unsigned msgId : { (unsigned) UI_MSG_URL_OPENED, (unsigned) UI_MSG_URL_OPEN_RESULT, UI_MSG_CHAT_MESSAGE })
                FrameRegisterMsg(listener, msgId);
            UiContextCreate();
            rootFrame = FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root");
        });
    }
    void TearDown () override {
        InText([&] {
            if (FrameIsValid(rootFrame))
                FrameDestroy(rootFrame);
            UiContextDestroy();
        });
        UiPrefTest::TearDown();
    }
    void OpenUrl (const char url[]) {
        InText([&] { UiOpenUrl(url); });
    }
    FrameId Child (FrameChildCode code) { return FrameGetChild(rootFrame, code); }

    FrameId                  listener  = 0;
    FrameId                  rootFrame = 0;
    std::vector<std::string> heard;
    std::vector<uint32_t>    chat;
};

TEST_F(UiRoot, OnlyOneRootAtATime) {
    EXPECT_TRUE(Child(UI_ROOT_CHILD_GAME));
    EXPECT_TRUE(Child(UI_ROOT_CHILD_BTN_EXIT) && Child(UI_ROOT_CHILD_BTN_RESTORE) && Child(UI_ROOT_CHILD_BTN_MIN));
    EXPECT_ASSERT(InText([] { FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root"); }), "!s_count++");
}

// A page opens at once while its warning is off, the window minimised first
// in full screen so the browser shows.
TEST_F(UiRoot, APageWithoutItsWarningOpensAtOnce) {
    InText([] { PrefSetFlag(ROOT_TEST_PREF_WARN_GENERIC, 0); });
    for (unsigned mode : { GR_MODE_WINDOWED, GR_MODE_FULLSCREEN }) {
        InText([&] {
            GrDeviceSetMode(nullptr, mode);
            GrDeviceValidate(nullptr);
        });
        DdiRecClearTrace();
        OpenUrl(ROOT_TEST_URL);
        EXPECT_EQ(heard, std::vector<std::string>{ std::string("1 ") + ROOT_TEST_URL }) << mode;
        EXPECT_EQ(DdiRecOps().find("GET_WINDOW") != std::string::npos, mode == GR_MODE_FULLSCREEN) << DdiRecOps();
        EXPECT_FALSE(Child(UI_ROOT_CHILD_URL_CONFIRM));
        heard.clear();
    }
}

TEST_F(UiRoot, AWarnedPageWaitsForTheConfirmation) {
    InText([] { PrefSetFlag(ROOT_TEST_PREF_WARN_GENERIC, 1); });
    OpenUrl(ROOT_TEST_URL);
    const FrameId first = Child(UI_ROOT_CHILD_URL_CONFIRM);
    ASSERT_TRUE(first);
    EXPECT_TRUE(heard.empty());
    // A second request replaces the dialog; declining reports the address.
    OpenUrl("mailto:second@example.org");
    const FrameId dialog = Child(UI_ROOT_CHILD_URL_CONFIRM);
    EXPECT_NE(dialog, first);
    InText([&] { FrameNotify(dialog, DLG_MSG_NOTIFY_BTN2, 0, nullptr); });
    EXPECT_EQ(heard, std::vector<std::string>{ "0 mailto:second@example.org" });
    heard.clear();

    // Accepting with the box ticked opens the page and stops the warning.
    OpenUrl(ROOT_TEST_URL);
    const FrameId again = Child(UI_ROOT_CHILD_URL_CONFIRM);
    ASSERT_TRUE(again);
    InText([&] {
        FrameSendMsg(again, DLG_MSG_SET_CHECKED, FrameMsgFromValue(1), nullptr);
        FrameNotify(again, DLG_MSG_NOTIFY_BTN5, 0, nullptr);
    });
    EXPECT_EQ(heard, std::vector<std::string>{ std::string("1 ") + ROOT_TEST_URL });
    uint32_t warn = 1;
    InText([&] { warn = PrefGetFlag(ROOT_TEST_PREF_WARN_GENERIC); });
    EXPECT_EQ(warn, 0u);
}

// Accepting the notice leaves the game for character select, whose chapter
// masks are computed again; a refusal changes nothing.
TEST_F(UiRoot, TheAcceptedNoticeResetsTheChapterMasks) {
    auto masks = [this] {
        std::vector<uint32_t> all;
        InText([&] {
            for (uint32_t mask : MissionCliGetContext()->chapterMask)
                all.push_back(mask);
        });
        return all;
    };
    uint32_t flag = 0;
    InText([&] {
        MissionCliGetChapterMask();
        FrameBroadcastMsg(UI_MSG_ROOT_NOTICE_DIALOG, FrameMsgFromValue(1), nullptr);
    });
    const FrameId dialog = Child(UI_ROOT_CHILD_NOTICE);
    ASSERT_TRUE(dialog);
    const std::vector<uint32_t> computed = masks();
    ASSERT_NE(computed, std::vector<uint32_t>(computed.size(), MISSION_MASK_UNSET));
    InText([&] {
        FrameNotify(dialog, DLG_MSG_NOTIFY_BTN2, 0, nullptr);
        FrameBroadcastMsg(UI_MSG_ROOT_NOTICE_QUERY, &flag, nullptr);
    });
    EXPECT_EQ(computed, masks());
    InText([&] {
        FrameBroadcastMsg(UI_MSG_ROOT_NOTICE_DIALOG, FrameMsgFromValue(0), nullptr);
        FrameNotify(dialog, DLG_MSG_NOTIFY_BTN5, 0, nullptr);
        FrameBroadcastMsg(UI_MSG_ROOT_NOTICE_QUERY, &flag, nullptr);
    });
    EXPECT_EQ(masks(), std::vector<uint32_t>(computed.size(), MISSION_MASK_UNSET));
    EXPECT_EQ(flag, 1u);
}

TEST_F(UiRoot, TheRatingSplashComesASecondAfterThePreGameSceneInOneRegionOnly) {
    for (int32_t territory : { 0, 1 }) {
        GameStateAccount().homeTerritory = territory;
        InText([] {
            PrefSetFlag(ROOT_TEST_PREF_RATING, 1);
            FrameBroadcastMsg(UI_MSG_PREGAME_NOTIFY, nullptr, nullptr);
        });
        Step(900);
        EXPECT_FALSE(Child(UI_ROOT_CHILD_RATING));
        Step(200);
        EXPECT_EQ(Child(UI_ROOT_CHILD_RATING) != 0, territory == 1) << territory;
    }
}

// The play-time notice: every 5 minutes the root looks, and posts once an
// hour has passed since the login or the last notice.
TEST_F(UiRoot, ThePlayTimeNoticeComesEveryHourOfASession) {
    InText([] {
        const uint32_t account[UI_ACCOUNT_WORDS] = { 1, 2, 3, 4 };
        UiContextSetAccount(account);
        uint32_t session[2] = { 1, 0 };
        FrameBroadcastMsg(UI_MSG_SESSION_STATE_CHANGED, session, nullptr);
    });
    for (unsigned step = 0; step < 11; ++step)
        Step(300 * 1000);
    EXPECT_TRUE(chat.empty());
    Step(300 * 1000);
    EXPECT_EQ(chat, std::vector<uint32_t>{ 2 });
    for (unsigned step = 0; step < 11; ++step)
        Step(300 * 1000);
    EXPECT_EQ(chat.size(), 1u);
    // A session that ends stops the timer.
    InText([] {
        uint32_t session[2] = {};
        FrameBroadcastMsg(UI_MSG_SESSION_STATE_CHANGED, session, nullptr);
    });
    Step(300 * 1000);
    EXPECT_EQ(chat.size(), 1u);
}

} // namespace
