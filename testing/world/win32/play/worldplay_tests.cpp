// The client's whole run in this process against the world's process:
// start-up and the main loop as main runs them, the real window and device.
// The frames on that window are read on the thread that steps the
// application context, between its frames.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"

#include "base/os/exeio.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/download/win32/dnlocal.h"
#include "client/main/main_local.h"
#include "client/param/param.h"
#include "client/param/param_local.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/char/uichselector.h"
#include "engine/event/event.h"
#include "engine/frame/frlocal.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto WORLDPLAY_WAIT = 60s;
constexpr auto WORLDPLAY_POLL = 100ms;
constexpr auto WORLDPLAY_CLICK_WAIT = 10s;
constexpr int  WORLDPLAY_CLICKS     = 3;
// Clicks across the carousel, close enough for a few on each card.
constexpr int  WORLDPLAY_CARD_SWEEP = 16;
// The first campaign offered is the last one; its cards start on profession 1.
constexpr char WORLDPLAY_FIRST_PREVIEW[] = "game: profession preview 1 of chapter 3";

// Calls the test hands to the context's thread, run at its next frame.
std::mutex                        s_playLock;
std::deque<std::function<void()>> s_playCalls;
MainHooks                         s_playReal;

void WorldPlayOnUpdate (const EventRecord *, const void *) {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(s_playLock);
        calls.swap(s_playCalls);
    }
    for (const std::function<void()> & call : calls)
        call();
}

// f's answer, computed on the context's thread between two frames.
template <class T>
T WorldPlayOnContext (std::function<T()> f) {
    auto task   = std::make_shared<std::packaged_task<T()>>(std::move(f));
    auto answer = task->get_future();
    {
        std::lock_guard<std::mutex> lock(s_playLock);
        s_playCalls.push_back([task] { (*task)(); });
    }
    if (answer.wait_for(WORLDPLAY_WAIT) != std::future_status::ready)
        return T{};
    return answer.get();
}

// The first visible frame under parent (the root for 0), depth first,
// whose form control name is name.
FrameId WorldPlayFindNamed (FrameId parent, uint32_t nameHash) {
    if (CFrame * named = FrameRelationFindControl(FrameLookup(parent), nameHash))
        if (FrameIsVisible(named->msg.m_id))
            return named->msg.m_id;
    for (FrameId child = FrameGetRelative(parent, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(parent, FRAME_REL_CHILD_NEXT, child))
        if (FrameId found = WorldPlayFindNamed(child, nameHash))
            return found;
    return 0;
}

struct WorldPlayFrame {
    FrameId  id = 0;
    MathRect rect{};
    MathRect screen{};  // the whole window's, in the same units
    bool     enabled = false;
};

BOOL CALLBACK WorldPlayFindWindow (HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (process != GetCurrentProcessId() || wcscmp(className, L"Kellomar_Dx_Window_Class"))
        return TRUE;
    *(HWND *) param = window;
    return FALSE;
}

// The demo account fills both of its slots; the run keeps its first
// character only, so that one slot is free for a new one.
bool WorldPlayKeepOneCharacter (const std::wstring & iniPath) {
    const std::vector<std::string> lines = WorldTestLines(iniPath);
    std::ofstream                  out(std::filesystem::path(iniPath), std::ios::binary | std::ios::trunc);
    for (std::string line : lines) {
        if (line.rfind("Characters=", 0) == 0)
            line = line.substr(0, line.find(','));
        out << line << "\r\n";
    }
    return out.good();
}

// A key's down and up, as the keyboard's messages reach the window: the
// scan code (and the extended flag of the arrows) in lParam, the character
// it makes, if any, between the two. Sent to the window procedure, so that
// another window in the foreground cannot take them.
void WorldPlayKey (HWND window, SHORT keys, wchar_t ch) {
    const UINT   vKey     = LOBYTE(keys);
    const bool   extended = vKey >= VK_LEFT && vKey <= VK_DOWN;
    const LPARAM down     = 1 | (LPARAM) MapVirtualKeyW(vKey, MAPVK_VK_TO_VSC) << 16 | (extended ? 1 << 24 : 0);
    const LPARAM up       = down | 3u << 30;
    const bool   shift    = (keys & 0x100) != 0;
    const LPARAM shiftKey = 1 | (LPARAM) MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC) << 16;
    if (shift)
        SendMessageW(window, WM_KEYDOWN, VK_SHIFT, shiftKey);
    SendMessageW(window, WM_KEYDOWN, vKey, down);
    if (ch)
        SendMessageW(window, WM_CHAR, ch, down);
    SendMessageW(window, WM_KEYUP, vKey, up);
    if (shift)
        SendMessageW(window, WM_KEYUP, VK_SHIFT, shiftKey | 3u << 30);
}

// One key per client frame, as a player types: keys sent in a burst within
// one slow frame were sometimes lost on a loaded machine.
void WorldPlayType (HWND window, const std::wstring & text) {
    for (wchar_t ch : text) {
        WorldPlayKey(window, ch == L'\t' ? VK_TAB : VkKeyScanW(ch), ch);
        WorldPlayOnContext<bool>([] { return true; });
    }
}

class WorldPlay : public ::testing::Test {
protected:
    void SetUp () override {
        m_log    = LogQueueCreate(0);
        m_folder = WorldTestMakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(WorldPlayKeepOneCharacter(m_folder + L"world.ini"));
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, L"world.log", &m_port, &m_portalPort));
        ASSERT_EQ(WorldTestContent(m_folder, L"-client Qv.dat -from content.dat -port " + std::to_wstring(m_port)),
                  0u);

        // This process is the installed copy with its archive in the folder.
        m_archive = m_folder + L"Qv.dat";
        s_playReal = MainGetHooks();
        MainHooks & hooks = MainGetHooks();
        hooks.installRegGetPath = [] (unsigned chars, wchar_t dest[]) {
            StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars);
        };
        hooks.getExeFile = [] (wchar_t dest[], unsigned chars) { StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars); };
        hooks.uiCreateRoot = [] {
            s_playReal.uiCreateRoot();
            EventHandlerRegister(EVENT_UPDATE, WorldPlayOnUpdate, 0);
        };
        hooks.uiDestroy = [] {
            EventHandlerUnregister(EVENT_UPDATE, WorldPlayOnUpdate);
            s_playReal.uiDestroy();
        };
        m_savedDn            = DnGetHooks();
        DnHooks & dn         = DnGetHooks();
        dn.archivePath       = m_archive.c_str();
        dn.patchStartup      = [] { return 1; };
        dn.singleInstance    = [] (const wchar_t[], bool * timedOut) {
            *timedOut = false;
            return false;
        };

        // No account or password given: the login page waits for the player.
        std::wstring args = L"-authsrv 127.0.0.1:" + std::to_wstring(m_port) + L" -portal 127.0.0.1:"
                          + std::to_wstring(m_portalPort) + L" -prefresetlocal -nosound -windowed";
        // Start-up parses the command line only once: these options stay.
        ParamParse();
        ParamParseText(args.c_str());
        // As main: start-up, then the wait that lets the workers step the
        // context, here beside the test.
        MainStart();
        m_main = std::async(std::launch::async, [] { ExeQuitWait(); });
    }
    void TearDown () override {
        // What both sides saw, to tell a lost click from a refused login.
        if (HasFailure()) {
            for (const std::string & line : Transcript())
                printf("world: %s\n", line.c_str());
            // Calls made every frame are shown a few times only.
            std::map<std::wstring, unsigned> seen;
            ReadLog();
            for (const std::wstring & line : m_logLines)
                if (++seen[line.substr(0, line.find(L'('))] <= 5)
                    printf("client: %ls\n", line.c_str());
        }
        LogQueueDestroy(m_log);
        if (m_main.valid()) {
            EventQuit();
            m_main.wait();
            MainStop();
        }
        MainGetHooks() = s_playReal;
        DnGetHooks()   = m_savedDn;
        m_world.End();
    }

    // The named frame once it shows, with its rectangle in the window.
    WorldPlayFrame WaitForFrame (const wchar_t name[], std::chrono::milliseconds wait = WORLDPLAY_WAIT,
                                 FrameChildCode childCode = 0) {
        const uint32_t hash     = StrHashI(name);
        auto           deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            WorldPlayFrame frame = WorldPlayOnContext<WorldPlayFrame>([hash, childCode] {
                WorldPlayFrame found;
                CFrame *       root = FrameRelationRoot();
                if (!root)
                    return found;
                found.id = WorldPlayFindNamed(root->msg.m_id, hash);
                if (found.id && childCode)
                    found.id = FrameGetChild(found.id, childCode);
                if (found.id) {
                    found.rect    = FrameGetWindowRect(found.id);
                    found.screen  = FrameGetWindowRect(root->msg.m_id);
                    found.enabled = FrameIsTreeEnabled(found.id);
                }
                return found;
            });
            if (frame.id)
                return frame;
            std::this_thread::sleep_for(WORLDPLAY_POLL);
        }
        return {};
    }

    // A left click at the frame's centre, posted to the window as the
    // system posts the mouse's messages. The pointer rests on the frame for
    // a few frames first, as a player's does before the button goes down,
    // and the button stays down for two: counted in frames, not in time,
    // which a loaded machine stretches.
    void Click (const WorldPlayFrame & frame) { ClickAt(frame, 0.5f, 0.5f); }
    // The same at a point of the frame, as shares of its width and height.
    void ClickAt (const WorldPlayFrame & frame, float across, float up) {
        RECT client = {};
        HWND window = Window();
        GetClientRect(window, &client);
        const float  cx = frame.rect.x0 + (frame.rect.x1 - frame.rect.x0) * across - frame.screen.x0;
        const float  cy = frame.rect.y0 + (frame.rect.y1 - frame.rect.y0) * up - frame.screen.y0;
        const int    x  = (int) (cx / (frame.screen.x1 - frame.screen.x0) * (float) client.right);
        // Frames count their heights from the bottom of the window.
        const int    y  = (int) ((1 - cy / (frame.screen.y1 - frame.screen.y0)) * (float) client.bottom) - 1;
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        WaitFrames(3);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        WaitFrames(2);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
    }
    void WaitFrames (int count) {
        for (int i = 0; i < count; ++i)
            WorldPlayOnContext<bool>([] { return true; });
    }

    // Clicks the button (the named frame, or its child) until done() tells
    // that the click took: as a player clicks again when a click seems lost,
    // which a click made while the page still fades in may be.
    bool ClickUntil (const wchar_t button[], FrameChildCode childCode, const std::function<bool()> & done) {
        for (int attempt = 0; attempt < WORLDPLAY_CLICKS; ++attempt) {
            const WorldPlayFrame frame = WaitForEnabled(button, childCode);
            if (!frame.id)
                return false;
            Click(frame);
            if (done())
                return true;
        }
        return false;
    }
    bool ClickOnto (const wchar_t button[], FrameChildCode childCode, const wchar_t next[]) {
        return ClickUntil(button, childCode, [this, next] { return WaitForFrame(next, WORLDPLAY_CLICK_WAIT).id != 0; });
    }
    // Clicks until the world logs line. A click made while the first one's
    // request is under way is not taken, and the page then changes: the
    // line may still come after the last click.
    bool ClickUntilLine (const wchar_t button[], FrameChildCode childCode, const std::string & line) {
        return ClickUntil(button, childCode, [this, &line] { return WaitForLine(line, WORLDPLAY_CLICK_WAIT); })
            || WaitForLine(line);
    }

    // The named frame once it shows and takes input.
    WorldPlayFrame WaitForEnabled (const wchar_t name[], FrameChildCode childCode = 0) {
        auto deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
        while (std::chrono::steady_clock::now() < deadline) {
            WorldPlayFrame frame = WaitForFrame(name, WORLDPLAY_WAIT, childCode);
            if (frame.enabled)
                return frame;
            std::this_thread::sleep_for(WORLDPLAY_POLL);
        }
        return {};
    }

    // Types the account, Tab and the password. On a loaded machine a typed
    // character has been lost on its way to the field, and the world then
    // refused the login: the player looks at what the dialog holds and, when
    // it is not what was meant, starts again on an emptied dialog.
    bool TypeLogin (FrameId dialog, const std::wstring & account, const std::wstring & password) {
        for (int attempt = 0; attempt < WORLDPLAY_CLICKS; ++attempt) {
            WorldPlayType(Window(), account + L"\t" + password);
            const LoginCredentials typed = WorldPlayOnContext<LoginCredentials>([dialog] {
                LoginCredentials read{};
                FrameSendMsg(dialog, LOGIN_DLG_MSG_READ, nullptr, &read);
                return read;
            });
            if (account == typed.accountName && password == typed.password)
                return true;
            printf("The dialog held \"%ls\" and a password of %u characters: typing again\n", typed.accountName,
                   (unsigned) wcslen(typed.password));
            WorldPlayOnContext<bool>([dialog] {
                FrameSendMsg(dialog, LOGIN_DLG_MSG_RESET, nullptr, nullptr);
                return true;
            });
        }
        return false;
    }

    HWND Window () {
        HWND window = nullptr;
        EnumWindows(WorldPlayFindWindow, (LPARAM) &window);
        return window;
    }

    // The carousel card the selector holds selected, -1 for none.
    int32_t Selection (FrameId selector) {
        return WorldPlayOnContext<int32_t>([selector] {
            int32_t card = -1;
            FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
            return card;
        });
    }

    void ReadLog () {
        unsigned severity = 0;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            m_logLines.emplace_back(line);
    }
    // The lines the client logged since the last call for a form or a
    // control of a form that it looked up and did not find.
    std::vector<std::wstring> MissingFormLines () {
        WaitFrames(2);
        ReadLog();
        std::vector<std::wstring> missing;
        for (size_t i = m_logChecked; i < m_logLines.size(); ++i)
            if (!m_logLines[i].rfind(L"Frame: No form ", 0) || m_logLines[i].find(L"' has no control '") != std::wstring::npos)
                missing.push_back(m_logLines[i]);
        m_logChecked = m_logLines.size();
        return missing;
    }
    void ExpectAllPlaced (const char screen[]) {
        for (const std::wstring & line : MissingFormLines())
            ADD_FAILURE() << screen << ": " << std::string(line.begin(), line.end());
    }

    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + L"world.log"); }
    // True once count lines begin with start.
    bool WaitForLines (const std::string & start, size_t count) {
        auto deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> lines = Transcript();
            if ((size_t) std::count_if(lines.begin(), lines.end(),
                                       [&start] (const std::string & line) { return !line.rfind(start, 0); })
                >= count)
                return true;
            std::this_thread::sleep_for(WORLDPLAY_POLL);
        }
        return false;
    }
    bool WaitForLine (const std::string & line, std::chrono::milliseconds wait = WORLDPLAY_WAIT) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string & seen : Transcript())
                if (seen == line)
                    return true;
            std::this_thread::sleep_for(WORLDPLAY_POLL);
        }
        return false;
    }

    std::wstring      m_folder;
    std::wstring      m_archive;
    unsigned          m_port       = 0;
    unsigned          m_portalPort = 0;
    std::future<void> m_main;
    DnHooks           m_savedDn;
    CWorldTestProcess m_world;
    LogQueueReader *  m_log = nullptr;
    std::vector<std::wstring> m_logLines;
    size_t            m_logChecked = 0;
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldPlay, APlayerLogsInAndCreatesACharacterThatTheWorldSelects) {
    // The world's side: the file road, then the session on the auth port.
    ASSERT_TRUE(WaitForLine("auth: session (build 37276)"));
    EXPECT_TRUE(WaitForLine("file: greeting and hello"));

    // The account creation the login page leads to, and back.
    ASSERT_TRUE(ClickOnto(L"BtnCreate", 0, L"TopBarText"));
    ExpectAllPlaced("account creation");
    ASSERT_TRUE(ClickOnto(L"BtnCancel", 0, L"BtnLogin"));

    // The client's side: the login page laid out on the real window, with
    // its button on the page and waiting for an e-mail and a password.
    const WorldPlayFrame page = WaitForFrame(L"Login");
    ASSERT_TRUE(page.id);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(Window(), &client));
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
    ExpectAllPlaced("login page");

    // The account field has the focus, the tab key moves it to the
    // password, and the button takes the click once both are filled.
    ASSERT_TRUE(TypeLogin(page.id, L"demo@example.com", L"demo-password-1"));
    ASSERT_TRUE(WaitForEnabled(L"BtnLogin").id);
    ASSERT_TRUE(ClickUntilLine(L"BtnLogin", 0, "auth: login replies sent"));

    // Character select, with one character and a free slot, then the PvP
    // or PvM page, then each creation step with its own page shown.
    ASSERT_TRUE(WaitForFrame(L"CharCreate").id);
    ExpectAllPlaced("character select");

    // The character's card takes a click: with the carousel's selection
    // cleared before each, clicks along the middle of the selector pick the
    // character where its card is, and only there.
    const WorldPlayFrame selector = WaitForFrame(L"Selector");
    ASSERT_TRUE(selector.id);
    std::vector<float> onCard;
    for (int step = 1; step < WORLDPLAY_CARD_SWEEP; ++step) {
        const float across = (float) step / WORLDPLAY_CARD_SWEEP;
        WorldPlayOnContext<bool>([&selector] {
            return FrameSendMsg(selector.id, UI_CHAR_SELECTOR_MSG_SELECT, nullptr, nullptr) != 0;
        });
        ASSERT_EQ(Selection(selector.id), -1);
        ClickAt(selector, across, 0.5f);
        WaitFrames(3);
        if (Selection(selector.id) == 0)
            onCard.push_back(across);
    }
    ASSERT_FALSE(onCard.empty());
    EXPECT_LT(onCard.size(), (size_t) WORLDPLAY_CARD_SWEEP / 2);
    ClickAt(selector, onCard[onCard.size() / 2], 0.5f);
    WaitFrames(3);
    EXPECT_EQ(Selection(selector.id), 0);
    ASSERT_TRUE(ClickOnto(L"CharCreate", 0, L"Next"));
    ExpectAllPlaced("PvP or PvM page");
    ASSERT_TRUE(ClickOnto(L"Next", 0, L"Chapter"));
    const wchar_t * const pages[] = { L"Chapter", L"Profession", L"Sex", L"Appearance", L"BodyScale", L"Name" };
    for (size_t i = 0; i + 1 < std::size(pages); ++i) {
        const wchar_t * page = pages[i];
        if (!wcscmp(page, L"Profession")) {
            // The arrow key turns the cards to the next profession, whose
            // outfit the world is asked for.
            ASSERT_TRUE(WaitForLine(WORLDPLAY_FIRST_PREVIEW));
            WorldPlayKey(Window(), VK_RIGHT, 0);
            ASSERT_TRUE(WaitForLines("game: profession preview ", 2));
        }
        ExpectAllPlaced(std::string(page, page + wcslen(page)).c_str());
        ASSERT_TRUE(ClickOnto(L"StateNext", 0, pages[i + 1])) << page;
    }
    ExpectAllPlaced("Name");
    EXPECT_TRUE(WaitForLine("game: creation map reset"));

    // The name page takes the typed name; Create sends it to the world,
    // which creates the character and selects it for play; the character
    // then travels from the creation map to its first map.
    WorldPlayType(Window(), L"Cora Quill");
    ASSERT_TRUE(ClickUntilLine(L"StateCreate", 0, "game <- 137"));
    EXPECT_TRUE(WaitForLine("game: character created: Cora Quill"));
    EXPECT_TRUE(WaitForLine("auth: character selected: Cora Quill"));
    EXPECT_TRUE(WaitForLine("game: travel to map 0 requested"));

    const std::vector<std::string> transcript = Transcript();
    auto at = [&transcript] (const std::string & line) {
        return std::find(transcript.begin(), transcript.end(), line) - transcript.begin();
    };
    EXPECT_LT(at(WORLDPLAY_FIRST_PREVIEW), at("game <- 137"));
    EXPECT_LT(at("game <- 137"), at("game: character created: Cora Quill"));
    EXPECT_LT(at("game: character created: Cora Quill"), at("auth: character selected: Cora Quill"));
    EXPECT_LT(at("auth: character selected: Cora Quill"), at("game: travel to map 0 requested"));

    // Every texture the pages asked for was in the content.
    unsigned severity = 0;
    while (const wchar_t * line = LogQueueRead(m_log, &severity))
        EXPECT_FALSE(wcsstr(line, L" not in the archive")) << line;
}
