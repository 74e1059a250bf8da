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
#include "engine/controls/ctledit.h"
#include "engine/event/event.h"
#include "engine/frame/frinput.h"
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
// The login dialog's button, which no form names.
constexpr FrameChildCode WORLDPLAY_LOGIN_BUTTON = 2;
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

struct WorldPlayMsg {
    UINT   message;
    WPARAM wParam;
    LPARAM lParam;
};

// A key's down and up, as the keyboard's messages reach the window: the
// scan code (and the extended flag of the arrows) in lParam, the character
// it makes, if any, between the two, Shift around them when the character
// needs it.
void WorldPlayKey (std::vector<WorldPlayMsg> * msgs, SHORT keys, wchar_t ch) {
    const UINT   vKey     = LOBYTE(keys);
    const bool   extended = vKey >= VK_LEFT && vKey <= VK_DOWN;
    const LPARAM down     = 1 | (LPARAM) MapVirtualKeyW(vKey, MAPVK_VK_TO_VSC) << 16 | (extended ? 1 << 24 : 0);
    const LPARAM up       = down | 3u << 30;
    const bool   shift    = (keys & 0x100) != 0;
    const LPARAM shiftKey = 1 | (LPARAM) MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC) << 16;
    if (shift)
        msgs->push_back({ WM_KEYDOWN, VK_SHIFT, shiftKey });
    msgs->push_back({ WM_KEYDOWN, vKey, down });
    if (ch)
        msgs->push_back({ WM_CHAR, ch, down });
    msgs->push_back({ WM_KEYUP, vKey, up });
    if (shift)
        msgs->push_back({ WM_KEYUP, VK_SHIFT, shiftKey | 3u << 30 });
}

std::vector<WorldPlayMsg> WorldPlayKeys (const std::wstring & text) {
    std::vector<WorldPlayMsg> msgs;
    for (wchar_t ch : text)
        WorldPlayKey(&msgs, ch == L'\t' ? VK_TAB : VkKeyScanW(ch), ch);
    return msgs;
}

// Queued for the window's thread without waiting, in order, as a fast
// typist's keys or a paste arrive. Sent rather than posted: a posted key-down
// would be translated into its character once more, and no other window in
// the foreground can take a sent message.
void WorldPlaySend (HWND window, std::vector<WorldPlayMsg>::const_iterator begin,
                    std::vector<WorldPlayMsg>::const_iterator end) {
    for (auto msg = begin; msg != end; ++msg)
        SendNotifyMessageW(window, msg->message, msg->wParam, msg->lParam);
}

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
            unsigned                         severity = 0;
            while (const wchar_t * line = LogQueueRead(m_log, &severity))
                if (++seen[std::wstring(line, wcscspn(line, L"("))] <= 5)
                    printf("client: %ls\n", line);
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

    // The named frame (or its child) once it shows, and takes input when
    // enabled is asked, with its rectangle in the window: looked for at each
    // frame of the context.
    WorldPlayFrame WaitForFrame (const wchar_t name[], FrameChildCode childCode = 0, bool enabled = false) {
        const uint32_t hash     = StrHashI(name);
        auto           deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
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
            if (frame.id && (frame.enabled || !enabled))
                return frame;
        }
        return {};
    }

    // True once pred, asked on the context's thread at each frame, is.
    bool WaitOnContext (const std::function<bool()> & pred) {
        auto deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
        while (std::chrono::steady_clock::now() < deadline)
            if (WorldPlayOnContext<bool>(pred))
                return true;
        return false;
    }

    // A left click at the frame's centre, posted to the window as the
    // system posts the mouse's messages, with the desktop's pointer put
    // there too: the system reports a pointer move of its own when a window
    // comes or goes under the pointer, and one from elsewhere would take the
    // press off the button. The button goes down once the frame is under the
    // pointer (laid out where it was found, enabled, no page fading out or
    // dialog above it), and up once the frame holds it down.
    bool Click (const WorldPlayFrame & frame) {
        RECT client = {};
        HWND window = Window();
        GetClientRect(window, &client);
        const float cx = (frame.rect.x0 + frame.rect.x1) / 2 - frame.screen.x0;
        const float cy = (frame.rect.y0 + frame.rect.y1) / 2 - frame.screen.y0;
        // Frames count their heights from the bottom of the window.
        POINT point = { (LONG) (cx / (frame.screen.x1 - frame.screen.x0) * (float) client.right),
                        (LONG) ((1 - cy / (frame.screen.y1 - frame.screen.y0)) * (float) client.bottom) - 1 };
        const LPARAM at = MAKELPARAM(point.x, point.y);
        ClientToScreen(window, &point);
        SetCursorPos(point.x, point.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        const FrameId id = frame.id;
        if (!WaitOnContext([id] { return FrameGetFrameUnderMouse() == id; })) {
            ADD_FAILURE() << "the frame never came under the pointer";
            return false;
        }
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (!WaitOnContext([id] { return FrameIsValid(id) && (FrameLookup(id)->mouse.m_buttonState & 1); })) {
            ADD_FAILURE() << "the frame never held the pressed button";
            return false;
        }
        PostMessageW(window, WM_LBUTTONUP, 0, at);
        return true;
    }
    void WaitFrames (int count) {
        for (int i = 0; i < count; ++i)
            WorldPlayOnContext<bool>([] { return true; });
    }

    // Clicks the button (the named frame, or its child) once it takes input.
    bool ClickEnabled (const wchar_t button[], FrameChildCode childCode = 0) {
        const WorldPlayFrame frame = WaitForFrame(button, childCode, true);
        return frame.id && Click(frame);
    }
    bool ClickOnto (const wchar_t button[], const wchar_t next[]) {
        return ClickEnabled(button) && WaitForFrame(next).id;
    }

    // The messages' keys reach the client's frames: a message sent after them
    // returns once the window's procedure has queued them all, and the frame
    // after the next has dispatched them.
    void Type (const std::vector<WorldPlayMsg> & msgs) {
        WorldPlaySend(Window(), msgs.begin(), msgs.end());
        SendMessageW(Window(), WM_NULL, 0, 0);
        WaitFrames(2);
    }

    LoginCredentials ReadLogin (FrameId dialog) {
        return WorldPlayOnContext<LoginCredentials>([dialog] {
            LoginCredentials read{};
            FrameSendMsg(dialog, LOGIN_DLG_MSG_READ, nullptr, &read);
            return read;
        });
    }

    HWND Window () {
        HWND window = nullptr;
        EnumWindows(WorldPlayFindWindow, (LPARAM) &window);
        return window;
    }

    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + L"world.log"); }
    // True once the world's transcript satisfies done: read again each
    // time the system reports a change in the world's folder.
    bool WaitForTranscript (const std::function<bool(const std::vector<std::string> &)> & done) {
        const auto deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
        HANDLE     change   = FindFirstChangeNotificationW(m_folder.c_str(), FALSE,
                                                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        bool       seen     = false;
        while (change != INVALID_HANDLE_VALUE && !(seen = done(Transcript()))) {
            using std::chrono::milliseconds;
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || WaitForSingleObject(change, (DWORD) left.count()) != WAIT_OBJECT_0
                || !FindNextChangeNotification(change))
                break;
        }
        if (change != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(change);
        return seen;
    }
    // True once count lines begin with start.
    bool WaitForLines (const std::string & start, size_t count) {
        return WaitForTranscript([&start, count] (const std::vector<std::string> & lines) {
            return (size_t) std::count_if(lines.begin(), lines.end(),
                                          [&start] (const std::string & line) { return !line.rfind(start, 0); })
                >= count;
        });
    }
    bool WaitForLine (const std::string & line) {
        return WaitForTranscript([&line] (const std::vector<std::string> & lines) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }

    std::wstring      m_folder;
    std::wstring      m_archive;
    unsigned          m_port       = 0;
    unsigned          m_portalPort = 0;
    std::future<void> m_main;
    DnHooks           m_savedDn;
    CWorldTestProcess m_world;
    LogQueueReader *  m_log = nullptr;
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldPlay, APlayerLogsInAndCreatesACharacterThatTheWorldSelects) {
    // The world's side: the file road, then the session on the auth port.
    ASSERT_TRUE(WaitForLine("auth: session (build 37276)"));
    EXPECT_TRUE(WaitForLine("file: greeting and hello"));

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
    const WorldPlayFrame button = WaitForFrame(L"Login", WORLDPLAY_LOGIN_BUTTON);
    ASSERT_TRUE(button.id);
    EXPECT_GE(button.rect.x0, page.rect.x0);
    EXPECT_LE(button.rect.x1, page.rect.x1);
    EXPECT_FALSE(button.enabled);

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
    SetForegroundWindow(Window());
    WorldPlaySend(Window(), msgs.begin(), cut);
    {
        CWorldPlayOtherWindow other;
        Type({ cut, msgs.end() });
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
    Type(WorldPlayKeys(L"demo@example.com\tdemo-password-1"));
    const LoginCredentials login = ReadLogin(page.id);
    EXPECT_STREQ(L"demo@example.com", login.accountName);
    EXPECT_STREQ(L"demo-password-1", login.password);
    ASSERT_TRUE(ClickEnabled(L"Login", WORLDPLAY_LOGIN_BUTTON));
    ASSERT_TRUE(WaitForLine("auth: login replies sent"));

    // Character select, with one character and a free slot, then the PvP
    // or PvM page, then each creation step with its own page shown.
    ASSERT_TRUE(ClickOnto(L"CharCreate", L"Next"));
    ASSERT_TRUE(ClickOnto(L"Next", L"Chapter"));
    const wchar_t * const pages[] = { L"Chapter", L"Profession", L"Sex", L"Appearance", L"BodyScale", L"Name" };
    for (size_t i = 0; i + 1 < std::size(pages); ++i) {
        const wchar_t * page = pages[i];
        if (!wcscmp(page, L"Profession")) {
            // The arrow key turns the cards to the next profession, whose
            // outfit the world is asked for.
            ASSERT_TRUE(WaitForLine(WORLDPLAY_FIRST_PREVIEW));
            std::vector<WorldPlayMsg> right;
            WorldPlayKey(&right, VK_RIGHT, 0);
            Type(right);
            ASSERT_TRUE(WaitForLines("game: profession preview ", 2));
        }
        ASSERT_TRUE(ClickOnto(L"StateNext", pages[i + 1])) << page;
    }
    EXPECT_TRUE(WaitForLine("game: creation map reset"));

    // The name page takes the typed name; Create sends it to the world,
    // which creates the character and selects it for play; the character
    // then travels from the creation map to its first map.
    Type(WorldPlayKeys(L"Cora Quill"));
    ASSERT_TRUE(ClickEnabled(L"StateCreate"));
    ASSERT_TRUE(WaitForLine("game <- 137"));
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
}
