// The client's whole run in this process against the world's process:
// start-up and the main loop as main runs them, the real window and device.
// The frames on that window are read on the thread that steps the
// application context, between its frames.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"

#include "base/os/exeio.h"
#include "base/rtl/str.h"
#include "client/download/win32/dnlocal.h"
#include "client/main/main_local.h"
#include "client/param/param.h"
#include "client/param/param_local.h"
#include "engine/event/event.h"
#include "engine/frame/frlocal.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto WORLDPLAY_WAIT = 60s;
constexpr auto WORLDPLAY_POLL = 100ms;
// The login dialog's button, which no form names.
constexpr FrameChildCode WORLDPLAY_LOGIN_BUTTON = 2;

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

class WorldPlay : public ::testing::Test {
protected:
    void SetUp () override {
        m_folder = WorldTestMakeFolder("play");
        ASSERT_EQ(WorldTestBuildContent(m_folder), 0u);
        ASSERT_TRUE(WorldTestStartWorld(m_world, m_folder, L"world.log", &m_port, &m_portalPort));
        ASSERT_EQ(WorldTestContent(m_folder, L"-client Qv.dat -from content.dat -port " + std::to_wstring(m_port)),
                  0u);

        // This process is the installed copy with its archive in the folder.
        m_archive = m_folder + L"Qv.dat";
        s_playReal = MainGetHooks();
        MainHooks & hooks = MainGetHooks();
        hooks.installRegGetPath = [] (unsigned chars, wchar_t dest[]) { StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars); };
        hooks.getExeFile        = [] (wchar_t dest[], unsigned chars) { StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars); };
        hooks.uiCreateRoot      = [] {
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

    HWND Window () {
        HWND window = nullptr;
        EnumWindows(WorldPlayFindWindow, (LPARAM) &window);
        return window;
    }

    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + L"world.log"); }
    bool WaitForLine (const std::string & line) {
        auto deadline = std::chrono::steady_clock::now() + WORLDPLAY_WAIT;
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
};

} // namespace

TEST_F(WorldPlay, TheClientInThisProcessReachesTheWorldAndShowsItsLoginPageOnItsWindow) {
    // The world's side: the file road, then the session on the auth port.
    ASSERT_TRUE(WaitForLine("auth: session (build 37276)"));
    EXPECT_TRUE(WaitForLine("file: greeting and hello"));

    // The client's side: the login page laid out on the real window, with
    // its button on the page and waiting for an e-mail and a password.
    const WorldPlayFrame login = WaitForFrame(L"Login");
    ASSERT_TRUE(login.id);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(Window(), &client));
    EXPECT_GT(client.right, 0);
    EXPECT_GT(login.rect.x1, login.rect.x0);
    EXPECT_GT(login.rect.y1, login.rect.y0);
    EXPECT_LE(login.rect.x1, login.screen.x1);
    EXPECT_LE(login.rect.y1, login.screen.y1);
    const WorldPlayFrame button = WaitForFrame(L"Login", WORLDPLAY_WAIT, WORLDPLAY_LOGIN_BUTTON);
    ASSERT_TRUE(button.id);
    EXPECT_GE(button.rect.x0, login.rect.x0);
    EXPECT_LE(button.rect.x1, login.rect.x1);
    EXPECT_FALSE(button.enabled);
}
