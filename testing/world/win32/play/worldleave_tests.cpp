// A player leaves the world's map: a chat line goes round the map and back
// into the player's own chat log; the quit key's character-select answer
// returns to character select, where the world has forgotten the player,
// and Play enters the map again; the world's end returns the client to the
// login page with the lost connection's text; the world started again on
// the same ports takes the login and lists the same characters.

#include "testing/world/win32/play/worldplay.h"

#include "client/comm/commcli.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/uigame.h"
#include "engine/dialog/dlgmsg.h"

#include <string>
#include <vector>

namespace {

constexpr char    LEAVE_SHOTS_DIR[] = QV_LEAVE_SHOTS_DIR;
constexpr wchar_t LEAVE_LINE[]      = L"Anyone near the [old] well?";
// The client's seconds for a box to fade in.
constexpr double         LEAVE_SETTLE_S   = 1.0;
// The error box's dialog, inside the box.
constexpr FrameChildCode LEAVE_BOX_DIALOG = 0;

class WorldLeave : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(LEAVE_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // Play on character select up to the drawn map.
    void EnterMap (size_t entries) {
        ASSERT_TRUE(ClickWhenEnabled(L"Play"));
        ASSERT_TRUE(WaitForLines("game: map loaded by Ayla Demo", entries));
        ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
        ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    }

    // The drawn frame, saved as a test artefact.
    void Shoot (const std::string & name) {
        ASSERT_TRUE(WaitClientSeconds(LEAVE_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(LEAVE_SHOTS_DIR) + "/" + name + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldLeave, LogoutAndALostWorldReturnThePlayerAndTheWorldKeepsTheCharacters) {
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    const std::vector<std::wstring> characters = AccountCharacters();
    ASSERT_FALSE(characters.empty());
    EnterMap(1);

    // A line the player sends, as the chat window sends it, comes back from
    // the world under the character's name into the chat log.
    WorldPlayOnContext<bool>([] {
        CommCliSendText(LEAVE_LINE, 0);
        return true;
    });
    ASSERT_TRUE(WaitForLine("game: Ayla Demo says " + WorldPlayNarrow(LEAVE_LINE)));
    ASSERT_TRUE(WaitOnContext([] { return WorldPlayChatLines({ L"Ayla Demo" }) == 1; }));
    // Its brackets escaped in the literal.
    EXPECT_EQ(WorldPlayOnContext<size_t>([] { return WorldPlayChatLines({ L"the \\[old\\] well?" }); }), 1u);

    // The quit key asks; the character-select answer leaves the map.
    Press(VK_F12);
    const WorldPlayFrame characterSelect = WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN4 });
    ASSERT_TRUE(characterSelect.id);
    ASSERT_TRUE(Click(characterSelect));
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_GAME_VIEW }));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    EXPECT_TRUE(WaitForLine("game: Ayla Demo left the map"));
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_EQ(AccountCharacters(), characters) << "still logged in";

    // Play enters the map again.
    EnterMap(2);

    // The world ends under the player: the game connection's loss returns
    // the client to character select with the lost connection's text in
    // an error box, the client still running; its OK closes the box, and
    // Log Out leads to the login page.
    EndWorld();
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_GAME_VIEW }));
    const WorldPlayFrame ok = WaitForFrame(L"Game", { UI_GAME_CHILD_BOX, LEAVE_BOX_DIALOG, DLG_MSG_CHILD_BTN5 });
    ASSERT_TRUE(ok.id);
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_PREGAME_CHAR_SELECT);
    ExpectNoMissingContent("the lost world");
    Shoot("lost");
    ASSERT_TRUE(Click(ok));
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_BOX }));
    ASSERT_TRUE(ClickWhenEnabled(L"Logout"));
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);

    // The world again, on the ports the client knows: the login lists the
    // characters it kept.
    ASSERT_TRUE(RestartWorld());
    WorldPlayOnContext<bool>([] { return FrameSendMsg(WorldPlayFind(L"Login").id, LOGIN_DLG_MSG_RESET, nullptr, nullptr); });
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    EXPECT_EQ(AccountCharacters(), characters);
}
