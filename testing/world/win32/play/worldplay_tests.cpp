// A player's whole road through the client, against the world's process:
// the login page and the pages it opens, character select, each creation
// step up to the new character's first map, back to character select, which
// lists it, and out to the login page.

#include "testing/world/win32/play/worldplay.h"

#include "base/os/win32/ime/tests/imetest.h"
#include "client/ui/account/actdlgeula_local.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/account/actmatrix_local.h"
#include "client/char/charcli.h"
#include "client/char/chcli_local.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/char/uichinfo.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctledit.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/controls/ctlimecand.h"
#include "engine/map/env/envapi.h"
#include "engine/map/map.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr char WORLDPLAY_SHOTS_DIR[] = QV_PLAY_SHOTS_DIR;
// The client's seconds for character select's cards to turn in.
constexpr double WORLDPLAY_SETTLE_S = 1.5;
// The first campaign offered is the last one; its cards start on profession 1.
constexpr char WORLDPLAY_FIRST_PREVIEW[] = "game: profession preview 1 of chapter 3";
// The account's matrix card and the digits of its cells 0, 40 and 80.
constexpr char WORLDPLAY_MATRIX_CARD[] =
    "314159265358979323846264338327950288419716939937510582097494459230781640628620899";
constexpr int  WORLDPLAY_MATRIX_ANSWER[] = { 3, 1, 9 };
// A Japanese input method's layout, and what it composes and converts to.
constexpr uint32_t WORLDPLAY_IME_LAYOUT      = 0xE0010411;
constexpr uint32_t WORLDPLAY_PLAIN_LAYOUT    = 0x04090409;
const wchar_t      WORLDPLAY_IME_READING[]   = L"\u304b\u306a";
const wchar_t      WORLDPLAY_IME_CHOSEN[]    = L"\u4eee\u540d";
const wchar_t      WORLDPLAY_IME_OTHER[]     = L"\u30ab\u30ca";

// A window in place of another program's, shown at the front until
// destroyed: its own thread creates it and answers its messages.
class CWorldPlayOtherWindow {
public:
    CWorldPlayOtherWindow () {
        std::promise<void> shown;
        std::future<void>  answer = shown.get_future();
        m_thread = std::thread([this, shown = std::move(shown)] () mutable {
            HWND window = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr,
                                          nullptr, nullptr, nullptr);
            m_threadId = GetCurrentThreadId();
            shown.set_value();
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            DestroyWindow(window);
        });
        answer.wait();
    }
    ~CWorldPlayOtherWindow () {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }

private:
    std::thread m_thread;
    DWORD       m_threadId = 0;
};

class WorldPlay : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(WORLDPLAY_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    // The demo account fills both of its slots; the run keeps its first
    // character only, so that one slot is free for a new one. The account
    // has not accepted the current licence agreement and holds a matrix card.
    bool PrepareWorld (const std::wstring & iniPath) override {
        const std::vector<std::string> lines = WorldTestLines(iniPath);
        std::ofstream                  out(std::filesystem::path(iniPath), std::ios::binary | std::ios::trunc);
        for (std::string line : lines) {
            if (line.rfind("Characters=", 0) == 0)
                line = line.substr(0, line.find(','));
            if (line.rfind("LicenceVersion=", 0) == 0)
                line = "LicenceVersion=16";
            out << line << "\r\n";
            // The demo account's card.
            if (line == "[Account]")
                out << "MatrixCard=" << WORLDPLAY_MATRIX_CARD << "\r\nMatrixChallenge=0,40,80\r\n";
        }
        return out.good();
    }

    bool ClickOnto (const wchar_t button[], const wchar_t next[]) {
        return ClickWhenEnabled(button) && WaitForFrame(next).id;
    }

    // The card's digits on its keypad, the world's answer for the times-th
    // time.
    void AnswerMatrixCard (size_t times) {
        for (int digit : WORLDPLAY_MATRIX_ANSWER)
            ASSERT_TRUE(ClickWhenEnabled(L"MatrixCard", { MATRIX_CARD_CHILD_KEYPAD, digit })) << digit;
        ASSERT_TRUE(ClickWhenEnabled(L"MatrixCard", { MATRIX_CARD_CHILD_OK }));
        EXPECT_TRUE(WaitForLines("auth: matrix card answered", times));
    }

    // Character select, once its character is drawn and its cards have
    // turned in, saved as a test artefact.
    void Shoot (const std::string & name) {
        EXPECT_TRUE(WaitOnContext(WorldPlaySceneCharacterDrawn));
        ASSERT_TRUE(WaitClientSeconds(WORLDPLAY_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(WORLDPLAY_SHOTS_DIR) + "/" + name + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
    }

    // The new character's lines on character select, each whole.
    void ExpectCreatedCharacterShown (const std::wstring & campaign, const std::wstring & profession) {
        EXPECT_TRUE(WaitForWholeText(L"Info", { UI_CHAR_INFO_CHILD_NAME }, L"Cora Quill"));
        EXPECT_TRUE(WaitForWholeText(L"Info", { UI_CHAR_INFO_CHILD_CHAPTER }, campaign));
        EXPECT_TRUE(WaitForWholeText(L"Info", { UI_CHAR_INFO_CHILD_PROFESSIONS }, profession));
        EXPECT_TRUE(WaitForWholeText(L"SlotCount", {}, L"Characters: 2 of 2 slots"));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldPlay, APlayerLogsInAndCreatesACharacterThatTheWorldSelects) {
    // The world's side: the file road, then the session on the auth port.
    ASSERT_TRUE(WaitForLine("auth: session (build 37276)"));
    EXPECT_TRUE(WaitForLine("file: greeting and hello"));

    // The account creation the login page leads to, and back.
    ASSERT_TRUE(ClickOnto(L"BtnCreate", L"TopBarText"));
    ExpectNoMissingContent("account creation");
    ASSERT_TRUE(ClickOnto(L"BtnCancel", L"BtnLogin"));
    // The options window the login page opens, and shut again.
    ASSERT_TRUE(ClickOnto(L"OptionsBtn", L"Options"));
    ExpectNoMissingContent("options window");
    ASSERT_TRUE(ClickWhenEnabled(L"OptionsBtn"));
    ASSERT_TRUE(WaitForGone(L"Options"));

    // The client's side: the login page laid out on the real window, with
    // its button on the page and waiting for an e-mail and a password.
    const WorldPlayFrame page = WaitForFrame(L"Login");
    ASSERT_TRUE(page.id);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(WorldPlayWindow(), &client));
    EXPECT_GT(client.right, 0);
    EXPECT_GT(page.rect.x1, page.rect.x0);
    EXPECT_GT(page.rect.y1, page.rect.y0);
    EXPECT_LE(page.rect.x1, page.screen.x1);
    EXPECT_LE(page.rect.y1, page.screen.y1);
    const WorldPlayFrame button = WaitForFrame(L"BtnLogin");
    ASSERT_TRUE(button.id);
    EXPECT_GE(button.rect.x0, page.rect.x0);
    EXPECT_LE(button.rect.x1, page.rect.x1);
    EXPECT_FALSE(button.enabled);
    ExpectNoMissingContent("login page");

    // The account field has the focus. Given room for them, it takes 500
    // characters typed at full speed, every one in order, while another
    // window comes to the front between a key's press and its character.
    const FrameId account = WorldPlayOnContext<FrameId>([] { return FrameGetFocus(); });
    ASSERT_TRUE(account);
    WorldPlayOnContext<bool>([account] {
        CtlEditSetMaxChars(account, 501);
        return true;
    });
    const std::wstring keys = L"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.-_@";
    std::wstring       burst;
    for (size_t i = 0; i < 500; ++i)
        burst += keys[i * 7 % keys.size()];
    const std::vector<WorldPlayMsg> msgs = WorldPlayKeys(burst);
    // The other window comes between the 251st character's key-down and
    // the character.
    const auto cut = std::find_if(msgs.begin(), msgs.end(), [chars = 0] (const WorldPlayMsg & msg) mutable {
        return msg.message == WM_CHAR && ++chars == 251;
    });
    SetForegroundWindow(WorldPlayWindow());
    WorldPlaySend(WorldPlayWindow(), msgs.begin(), cut);
    {
        CWorldPlayOtherWindow other;
        Type(std::vector<WorldPlayMsg>(cut, msgs.end()));
    }
    const std::wstring typed = WorldPlayOnContext<std::wstring>([account] {
        wchar_t text[502] = {};
        CtlEditGetText(account, 502, text);
        return std::wstring(text);
    });
    EXPECT_EQ(burst, typed);
    WorldPlayOnContext<bool>([account, dialog = page.id] {
        CtlEditSetMaxChars(account, LOGIN_ACCOUNT_CHARS);
        FrameSendMsg(dialog, LOGIN_DLG_MSG_RESET, nullptr, nullptr);
        return true;
    });

    // The tab key moves the focus to the password, and the button takes
    // the click once both are filled.
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));

    // The world asks for the licence agreement, which is shown and accepted,
    // and then for the matrix card, answered on its keypad.
    ASSERT_TRUE(WaitForFrame(L"Eula").id);
    ExpectNoMissingContent("licence agreement");
    ASSERT_TRUE(ClickWhenEnabled(L"Eula", { EULA_CHILD_ACCEPT }));
    EXPECT_TRUE(WaitForLine("auth: licence agreement 17 accepted"));
    ASSERT_TRUE(WaitForFrame(L"MatrixCard").id);
    ExpectNoMissingContent("matrix card");
    AnswerMatrixCard(1);

    // Character select, with one character and a free slot, then the PvP
    // or PvM page, then each creation step with its own page shown.
    ASSERT_TRUE(WaitForFrame(L"CharCreate").id);
    ExpectNoMissingContent("character select");

    // The character's card takes a click: with the carousel's selection
    // cleared before each, clicks along the middle of the selector pick the
    // character where its card is, and only there.
    const WorldPlayFrame selector = WaitForFrame(L"Selector");
    ASSERT_TRUE(selector.id);
    const std::vector<int32_t> picked = SweepCards(selector);
    ASSERT_EQ(picked.size(), (size_t) WORLDPLAY_CARD_SWEEP);
    const float onCard = CardPoint(picked, 0);
    ASSERT_GT(onCard, 0);
    const auto missed = std::count(picked.begin(), picked.end(), -1);
    EXPECT_GT(missed, WORLDPLAY_CARD_SWEEP / 2);
    EXPECT_EQ(missed + std::count(picked.begin(), picked.end(), 0), WORLDPLAY_CARD_SWEEP);
    ASSERT_TRUE(ClickAt(selector, onCard, 0.5f));
    WaitFrames(2);
    EXPECT_EQ(Selection(selector.id), 0);
    ASSERT_TRUE(ClickOnto(L"CharCreate", L"Next"));
    ExpectNoMissingContent("PvP or PvM page");
    ASSERT_TRUE(ClickOnto(L"Next", L"Chapter"));
    const wchar_t * const pages[] = { L"Chapter", L"Profession", L"Sex", L"Appearance", L"BodyScale", L"Name" };
    for (size_t i = 0; i + 1 < std::size(pages); ++i) {
        const wchar_t * page = pages[i];
        if (!wcscmp(page, L"Profession")) {
            // The arrow key turns the cards to the next profession, whose
            // outfit the world is asked for: twice, to the third, whose name
            // is longer than the first character's.
            ASSERT_TRUE(WaitForLine(WORLDPLAY_FIRST_PREVIEW));
            Press(VK_RIGHT);
            ASSERT_TRUE(WaitForLines("game: profession preview ", 2));
            Press(VK_RIGHT);
            ASSERT_TRUE(WaitForLines("game: profession preview ", 3));
        }
        ExpectNoMissingContent(std::string(page, page + wcslen(page)));
        ASSERT_TRUE(ClickOnto(L"StateNext", pages[i + 1])) << page;
    }
    ExpectNoMissingContent("Name");
    EXPECT_TRUE(WaitForLine("game: creation map reset"));

    // The name page takes the typed name; Create sends it to the world,
    // which creates the character and selects it for play; the character
    // then travels from the creation map to its first map.
    // The name box takes a composition from a Japanese input method,
    // played over IMM32 and driven by the window's input-method messages:
    // the composed text, its candidate window and, once a candidate is
    // clicked, the command that reaches the input method through the
    // graphics back end, then the converted text with the caret after it.
    const FrameId name = WorldPlayOnContext<FrameId>([] { return FrameGetFocus(); });
    ASSERT_TRUE(name);
    const HWND window = WorldPlayWindow();
    WorldPlayOnContext<bool>([] {
        ImePlayInstall();
        g_play             = {};
        g_play.composition = WORLDPLAY_IME_READING;
        g_play.cursor      = 2;
        g_play.candidates  = { WORLDPLAY_IME_CHOSEN, WORLDPLAY_IME_READING, WORLDPLAY_IME_OTHER };
        g_play.pageSize    = 3;
        return true;
    });
    SendMessageW(window, WM_INPUTLANGCHANGE, 0, (LPARAM) WORLDPLAY_IME_LAYOUT);
    WorldPlayOnContext<bool>([window] {
        HIMC context = ImmGetContext(window);
        ImmSetOpenStatus(context, TRUE);
        ImmReleaseContext(window, context);
        return true;
    });
    SendMessageW(window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    SendMessageW(window, WM_IME_STARTCOMPOSITION, 0, 0);
    SendMessageW(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    SendMessageW(window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    auto nameText = [name] {
        wchar_t text[32] = {};
        CtlEditGetText(name, 32, text);
        return std::wstring(text);
    };
    auto candidates = [name] { return FrameGetChild(name, CTL_EDIT_CHILD_IME_CAND); };
    EXPECT_TRUE(WaitOnContext([&] { return nameText() == WORLDPLAY_IME_READING && candidates(); }));
    const WorldPlayFrame first = WorldPlayOnContext<WorldPlayFrame>([&] {
        return WorldPlayFrameOf(FrameGetChild(candidates(), CTL_IMECAND_CHILD_FIRST));
    });
    ASSERT_TRUE(first.id) << "the candidate window shows its first candidate";
    EXPECT_TRUE(WorldPlayOnContext<bool>([&] {
        const FrameId window = candidates();
        return FrameIsVisible(FrameGetChild(window, CTL_IMECAND_CHILD_FIRST + 2))
            && !FrameIsVisible(FrameGetChild(window, CTL_IMECAND_CHILD_FIRST + 3));
    })) << "one item shown a candidate";
    ASSERT_TRUE(Click(first));
    EXPECT_TRUE(WaitOnContext([] {
        bool selected = false, closed = false;
        for (const ImePlay::Notice & notice : g_play.notices) {
            selected = selected || (notice.action == NI_SELECTCANDIDATESTR && notice.index == 0 && notice.value == 0);
            closed   = closed || notice.action == NI_CLOSECANDIDATE;
        }
        return selected && closed;
    })) << "the click's commands reach the input method";
    WorldPlayOnContext<bool>([] {
        g_play.result      = WORLDPLAY_IME_CHOSEN;
        g_play.composition = L"";
        return true;
    });
    SendMessageW(window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
    SendMessageW(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    SendMessageW(window, WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_TRUE(WaitOnContext([&] { return nameText() == WORLDPLAY_IME_CHOSEN && !candidates(); }));
    // The caret follows the converted text: a typed letter lands after it.
    Type(L"q");
    const std::wstring named = WorldPlayOnContext<std::wstring>(nameText);
    EXPECT_EQ(named.substr(0, 2), WORLDPLAY_IME_CHOSEN);
    EXPECT_EQ(named.size(), 3u) << "after the converted text";
    SendMessageW(window, WM_INPUTLANGCHANGE, 0, (LPARAM) WORLDPLAY_PLAIN_LAYOUT);
    WorldPlayOnContext<bool>([name] {
        CtlEditSetText(name, L"");
        return true;
    });

    Type(L"Cora Quill");
    ASSERT_TRUE(ClickWhenEnabled(L"StateCreate"));
    ASSERT_TRUE(WaitForLine("game <- 137"));
    EXPECT_TRUE(WaitForLine("game: character created: Cora Quill"));
    EXPECT_TRUE(WaitForLine("auth: character selected: Cora Quill"));
    EXPECT_TRUE(WaitForLine("game: travel to map 0 granted"));

    const std::vector<std::string> transcript = Transcript();
    auto at = [&transcript] (const std::string & line) {
        return std::find(transcript.begin(), transcript.end(), line) - transcript.begin();
    };
    EXPECT_LT(at(WORLDPLAY_FIRST_PREVIEW), at("game <- 137"));
    EXPECT_LT(at("game <- 137"), at("game: character created: Cora Quill"));
    EXPECT_LT(at("game: character created: Cora Quill"), at("auth: character selected: Cora Quill"));
    EXPECT_LT(at("auth: character selected: Cora Quill"), at("game: travel to map 0 granted"));
    ExpectNoMissingContent("the way to the first map");
    // The travel leads the new character through a transfer onto a game
    // map's connection, which names the map file that the client loads.
    EXPECT_TRUE(WaitForLine("game: map file 0xa00001 sent"));
    EXPECT_TRUE(WaitForLine("game: map loaded by Cora Quill"));
    // The map came from the world's file server and is the content's own:
    // a map that failed to load leaves the smaller default one.
    EXPECT_TRUE(WaitForLine("file: request 0xa00001"));
    const MapRect rect = WorldPlayOnContext<MapRect>([] {
        MapRect loaded;
        MapGetRect(&loaded);
        return loaded;
    });
    EXPECT_EQ(std::vector<float>({ rect.x0, rect.y0, rect.x1, rect.y1 }),
              std::vector<float>({ -6144, -6144, 6144, 6144 }));
    // It stands on the content's ground, which climbs one unit each vertex
    // (96 units) along x from -64 at the map's west edge; up is negative.
    const std::vector<float> ground = WorldPlayOnContext<std::vector<float>>([] {
        return std::vector<float>{ MapGetAltitude({ 0, 0, 0, nullptr }), MapGetAltitude({ 960, 0, 0, nullptr }) };
    });
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_NEAR(ground[0], -128, 0.5f);
    EXPECT_NEAR(ground[1], -138, 0.5f);
    // Under the content's environment: its sun's colour (stored blue first)
    // and its water's kind, the surface 80 units up.
    const EnvLightParams light = WorldPlayOnContext<EnvLightParams>([] { return MapGetEnvLightParams(1); });
    EXPECT_EQ(std::vector<unsigned>({ light.color2[0], light.color2[1], light.color2[2] }),
              std::vector<unsigned>({ 0xd0, 0xf0, 0xff }));
    // The mission client holds what the world sent: the instance's mission,
    // a game map's kind, the player and the player's name.
    unsigned mission = MISSIONS;
    for (const std::string & line : Transcript())
        sscanf(line.c_str(), "game: instance of map %u sent", &mission);
    EXPECT_EQ(WorldPlayOnContext<unsigned>([] { return MissionCliGetMissionId(); }), mission);
    EXPECT_EQ(WorldPlayOnContext<unsigned>([] { return MissionCliGetMap(); }), (unsigned) MISSION_MAP_GAME);
    EXPECT_EQ(WorldPlayOnContext<unsigned>([] { return MissionCliGetPlayerId(); }), 1u);
    EXPECT_EQ(WorldPlayOnContext<std::wstring>([] { return std::wstring(MissionCliGetPlayerName()); }), L"Cora Quill");
    // The played character arrived: the client's agent table holds the
    // player's agent, standing where the map file put the player.
    ASSERT_TRUE(WaitOnContext([] { return AgentIsValid(CharCliPlayerGetAgent(MissionCliGetPlayerId())) != 0; }));
    const MathVec2 standing = WorldPlayOnContext<MathVec2>([] {
        MathVec2 xy;
        AgentGetPositionXY(CharCliPlayerGetAgent(MissionCliGetPlayerId()), &xy.x, &xy.y);
        return xy;
    });
    EXPECT_EQ(std::vector<float>({ standing.x, standing.y }), std::vector<float>({ 0, 0 }));
    // The player steers that agent: the character client marks it controlled.
    EXPECT_TRUE(WaitOnContext([] {
        const CharCliChar * controlled = CharCliContextGet()->playerControlledChar;
        return controlled && controlled->m_agent == CharCliPlayerGetAgent(MissionCliGetPlayerId())
            && (controlled->m_flags & FLAG_CONTROLLED) && CharCliContextGet()->ownPlayerId == 1;
    }));
    // The new character is on the map: the game view in place of the
    // loading screen.
    EXPECT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    EXPECT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_GAME);

    // The quit question's "Characters": the new character is listed on
    // character select beside the first, selected, with the campaign and
    // profession it was made with, each line whole.
    unsigned profession = 0, chapter = 0;
    for (const std::string & line : Transcript())
        sscanf(line.c_str(), "game: profession preview %u of chapter %u", &profession, &chapter);
    const wchar_t * const counted[] = { L"", L"One", L"Two", L"Three" };
    ASSERT_TRUE(profession >= 1 && profession < std::size(counted) && chapter >= 1 && chapter < std::size(counted))
        << "profession " << profession << " of chapter " << chapter;
    Press(VK_F12);
    ASSERT_TRUE(ClickWhenEnabled(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN4 }));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_PREGAME_CHAR_SELECT);
    std::vector<std::wstring> names = AccountCharacters();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::wstring>({ L"Ayla Demo", L"Cora Quill" }));
    const std::wstring campaign = std::wstring(L"Campaign ") + counted[chapter];
    const std::wstring professionName = std::wstring(L"Profession ") + counted[profession];
    ExpectCreatedCharacterShown(campaign, professionName);
    Shoot("character-select-created");

    // Its "Yes" there logs the account out to the login page; the client
    // goes on.
    Press(VK_F12);
    ASSERT_TRUE(ClickWhenEnabled(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN6 }));
    EXPECT_TRUE(WaitForLine("auth: logout of demo@example.com"));
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_PREGAME_LOGIN);
    EXPECT_TRUE(AccountCharacters().empty()) << "the account's characters are forgotten";

    // A new login lists the new character again; its card's click shows its
    // lines, whole, in the place of the first character's shorter ones.
    WorldPlayOnContext<bool>([] {
        return FrameSendMsg(WorldPlayFind(L"Login").id, LOGIN_DLG_MSG_RESET, nullptr, nullptr);
    });
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
    ASSERT_TRUE(WaitForFrame(L"MatrixCard").id);
    AnswerMatrixCard(2);
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    EXPECT_TRUE(WaitForWholeText(L"Info", { UI_CHAR_INFO_CHILD_NAME }, L"Ayla Demo"));
    const WorldPlayFrame cards = WaitForFrame(L"Selector");
    ASSERT_TRUE(cards.id);
    const int32_t ayla = Selection(cards.id);
    ASSERT_TRUE(ayla == 0 || ayla == 1) << ayla;
    const float coraAt = CardPoint(SweepCards(cards), 1 - ayla);
    ASSERT_GT(coraAt, 0);
    ASSERT_TRUE(ClickAt(cards, coraAt, 0.5f));
    ExpectCreatedCharacterShown(campaign, professionName);
    Shoot("character-select-logged-in-again");
}
