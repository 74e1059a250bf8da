#include "testing/world/win32/play/worldplay.h"

#include "base/os/exeio.h"
#include "base/rtl/str.h"
#include "client/chat/ctchat.h"
#include "client/download/download.h"
#include "client/net/cli/gcaccount.h"
#include "client/param/param.h"
#include "client/param/param_local.h"
#include "client/ui/account/actlogin.h"
#include "client/ui/char/uichselector.h"
#include "client/ui/loading/loading_local.h"
#include "client/ui/uigame.h"
#include "client/ui/uipregame_local.h"
#include "engine/agent/agdef.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/event/event.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

std::mutex                        s_playLock;
std::deque<std::function<void()>> s_playCalls;
FrameId                           s_playListener;
std::atomic<unsigned>             s_playFrames;
// The client's clock as the tests count it, on the context's thread: the
// time each drawn frame advanced, at most WORLDPLAY_FRAME_SECONDS a frame,
// so that a wait of the clock spans drawn frames even where one frame took
// long (a load, a busy machine), as the scene's own steps never do.
constexpr float                   WORLDPLAY_FRAME_SECONDS = 0.1f;
double                            s_playSeconds;
float                             s_playFrameSeconds;  // the frame being drawn
std::function<void()>             s_playWatch;
MainHooks                         s_playReal;
// While the client's run draws frames; a call handed over after that has
// none to follow.
bool                              s_playRunning;

// The client's run has ended: the calls still waiting for a frame are
// dropped, which their waits see.
void WorldPlayFramesEnd () {
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex>       lock(s_playLock);
    s_playRunning = false;
    dropped.swap(s_playCalls);
}

// Runs the calls the test handed over, after the frame is drawn.
int WorldPlayListenerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_UPDATE)
        s_playFrameSeconds = std::min(((const FrameMsgUpdate *) msg)->smoothed, WORLDPLAY_FRAME_SECONDS);
    if (hdr.msgId == FRAME_MSG_POST_RENDER) {
        s_playSeconds      += s_playFrameSeconds;
        s_playFrameSeconds  = 0;
        ++s_playFrames;
        if (s_playWatch)
            s_playWatch();
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(s_playLock);
            calls.swap(s_playCalls);
        }
        for (const std::function<void()> & call : calls)
            call();
    }
    return FrameDefProc(hdr, msg, reply);
}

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

struct WorldPlayWindowSearch {
    const wchar_t * className;
    HWND            window;
};

BOOL CALLBACK WorldPlayFindClass (HWND window, LPARAM param) {
    auto &  search  = *(WorldPlayWindowSearch *) param;
    DWORD   process = 0;
    wchar_t className[64] = {};
    GetWindowThreadProcessId(window, &process);
    GetClassNameW(window, className, 64);
    if (process != GetCurrentProcessId() || wcscmp(className, search.className) || !IsWindowVisible(window))
        return TRUE;
    search.window = window;
    return FALSE;
}

} // namespace

WorldPlayFrame WorldPlayFindOnContext (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes) {
    const std::wstring                copied(name);
    const std::vector<FrameChildCode> codes(childCodes);
    return WorldPlayOnContext<WorldPlayFrame>([copied, codes] { return WorldPlayFind(copied.c_str(), codes); });
}

MathVec2 WorldPlayAgentAt (unsigned agent) {
    return WorldPlayOnContext<MathVec2>([agent] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        return at;
    });
}

MathVec2 WorldPlayAgentFacing (unsigned agent) {
    return WorldPlayOnContext<MathVec2>([agent] {
        MathVec2 direction;
        AgentGetDirection(agent, &direction);
        return direction;
    });
}

unsigned WorldPlayFramesDrawn () {
    return s_playFrames;
}

void WorldPlayWatchFrames (std::function<void()> watch) {
    WorldPlayAfterFrame([watch] { s_playWatch = watch; });
}

bool WorldPlayAfterFrame (std::function<void()> call) {
    TestWaiting waiting("the client's next drawn frame");
    // The queue holds the task alone: a call dropped at the run's end
    // breaks its promise.
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(call));
    auto done = task->get_future();
    {
        std::lock_guard<std::mutex> lock(s_playLock);
        if (!s_playRunning)
            return false;
        s_playCalls.push_back([task] { (*task)(); });
    }
    task.reset();
    try {
        done.get();
    } catch (const std::future_error &) {
        return false;
    }
    return true;
}

WorldPlayFrame WorldPlayFind (const wchar_t name[], const std::vector<FrameChildCode> & childCodes) {
    WorldPlayFrame found;
    CFrame *       root = FrameRelationRoot();
    if (!root)
        return found;
    FrameId id = WorldPlayFindNamed(root->msg.m_id, StrHashI(name));
    for (FrameChildCode code : childCodes)
        if (id)
            id = code == WORLDPLAY_PARENT ? FrameGetParent(id) : FrameGetChild(id, code);
    return WorldPlayFrameOf(id);
}

WorldPlayFrame WorldPlayFrameOf (FrameId id) {
    WorldPlayFrame found;
    CFrame *       root = FrameRelationRoot();
    if (!root || !id || !FrameIsVisible(id))
        return found;
    found.id      = id;
    found.rect    = FrameGetWindowRect(id);
    found.screen  = FrameGetWindowRect(root->msg.m_id);
    found.enabled = FrameIsTreeEnabled(id);
    return found;
}

namespace {

// A key-down's lParam: one press, the scan code, the arrows' extended flag.
LPARAM WorldPlayKeyDownParam (UINT vKey) {
    const bool extended = vKey >= VK_LEFT && vKey <= VK_DOWN;
    return 1 | (LPARAM) MapVirtualKeyW(vKey, MAPVK_VK_TO_VSC) << 16 | (extended ? 1 << 24 : 0);
}

} // namespace

void WorldPlayKey (std::vector<WorldPlayMsg> * msgs, SHORT keys, wchar_t ch) {
    const UINT   vKey     = LOBYTE(keys);
    const LPARAM down     = WorldPlayKeyDownParam(vKey);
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

// Sent rather than posted: a posted key-down would be translated into its
// character once more, and no other window in the foreground can take a
// sent message.
void WorldPlaySend (HWND window, std::vector<WorldPlayMsg>::const_iterator begin,
                    std::vector<WorldPlayMsg>::const_iterator end) {
    for (auto msg = begin; msg != end; ++msg)
        SendNotifyMessageW(window, msg->message, msg->wParam, msg->lParam);
}

HWND WorldPlayFindWindow (const wchar_t className[]) {
    WorldPlayWindowSearch search = { className, nullptr };
    EnumWindows(WorldPlayFindClass, (LPARAM) &search);
    return search.window;
}

HWND WorldPlayWindow () {
    return WorldPlayFindWindow(L"Kellomar_Dx_Window_Class");
}

void WorldPlayTest::SetUp () {
    if (s_kept) {
        s_kept       = false;
        m_running    = true;
        m_folder     = s_folder;
        m_port       = s_port;
        m_portalPort = s_portalPort;
        ReadLog();
        m_caseLog        = s_logLines.size();
        m_caseTranscript = Transcript().size();
        return;
    }
    ASSERT_FALSE(s_started) << "the client of an earlier case in this process has ended, and start-up runs once "
                               "per process: run this case in a process of its own";
    s_started     = true;
    m_running     = true;
    m_startedHere = true;
    s_log         = LogQueueCreate(0);
    m_folder      = WorldTestMakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(StartWorld());

    // This process is the installed copy with its archive in the folder.
    s_archive         = m_folder + L"Qv.dat";
    s_savedMain       = MainGetHooks();
    MainHooks & hooks = MainGetHooks();
    hooks.installRegGetPath = [] (unsigned chars, wchar_t dest[]) { StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars); };
    hooks.getExeFile = [] (wchar_t dest[], unsigned chars) { StrCopy(dest, L"C:\\Quenmark\\Qv.exe", chars); };
    PrepareHooks(hooks);
    // The real ones, or those the test put in their place.
    s_playReal         = hooks;
    hooks.uiCreateRoot = [] {
        s_playReal.uiCreateRoot();
        s_playListener = FrameCreate(0, 0, 0, WorldPlayListenerProc, nullptr, nullptr);
        FrameRegisterMsg(s_playListener, FRAME_MSG_UPDATE);
        FrameRegisterMsg(s_playListener, FRAME_MSG_POST_RENDER);
    };
    hooks.uiDestroy = [] {
        WorldPlayFramesEnd();
        if (FrameIsValid(s_playListener))
            FrameDestroy(s_playListener);
        s_playReal.uiDestroy();
    };
    s_savedDn         = DnGetHooks();
    DnHooks & dn      = DnGetHooks();
    dn.archivePath    = s_archive.c_str();
    dn.patchStartup   = [] { return 1; };
    dn.singleInstance = [] (const wchar_t[], bool * timedOut) {
        *timedOut = false;
        return false;
    };

    // No account or password given unless the test adds them: the login page
    // waits for the player.
    std::wstring args = L"-authsrv 127.0.0.1:" + std::to_wstring(m_port) + L" -portal 127.0.0.1:"
                      + std::to_wstring(m_portalPort) + L" -prefresetlocal -nosound -windowed" + ClientOptions();
    // Start-up parses the command line only once: these options stay.
    ParamParse();
    ParamParseText(args.c_str());
    {
        std::lock_guard<std::mutex> lock(s_playLock);
        s_playRunning = true;
    }
    // As main: start-up, then the wait that lets the workers step the
    // context, here beside the test.
    MainStart();
    s_main = std::async(std::launch::async, [] {
        ExeQuitWait();
        WorldPlayFramesEnd();
    });
}

bool WorldPlayTest::StartWorld () {
    return PrepareWorld(m_folder + L"world.ini") && WorldTestBuildContent(m_folder) == 0
        && WorldTestStartWorld(s_world, m_folder, s_worldLog.c_str(), &m_port, &m_portalPort)
        && WorldTestContent(m_folder, L"-client Qv.dat -from content.dat -port " + std::to_wstring(m_port)) == 0;
}

void WorldPlayTest::TearDown () {
    if (!m_running)
        return;
    // What both sides saw in this case, to tell a lost click from a refused
    // request.
    if (HasFailure()) {
        const std::vector<std::string> lines = Transcript();
        for (size_t i = std::min(m_caseTranscript, lines.size()); i < lines.size(); ++i)
            printf("world: %s\n", lines[i].c_str());
        PrintClientLog();
    }
    if (KeepsClient() && s_main.valid() && s_main.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // A frame watch is the case's own.
        WorldPlayAfterFrame([] { s_playWatch = nullptr; });
        s_folder     = m_folder;
        s_port       = m_port;
        s_portalPort = m_portalPort;
        s_kept       = true;
        return;
    }
    EndClient();
}

void WorldPlayTest::EndClient () {
    s_kept = false;
    LogQueueDestroy(s_log);
    s_log = nullptr;
    if (s_main.valid()) {
        EventQuit();
        s_main.wait();
        s_main = {};
        MainStop();
    }
    s_playWatch    = nullptr;
    MainGetHooks() = s_savedMain;
    DnGetHooks()   = s_savedDn;
    s_world.End();
}

// The client a test kept for its next case, ended with the program.
class WorldPlayEnd : public ::testing::Environment {
public:
    void TearDown () override {
        if (WorldPlayTest::s_kept)
            WorldPlayTest::EndClient();
    }
};

namespace {
const ::testing::Environment * const s_playEnd = ::testing::AddGlobalTestEnvironment(new WorldPlayEnd);
} // namespace

void WorldPlayTest::ReadLog () {
    unsigned severity = 0;
    while (const wchar_t * line = LogQueueRead(s_log, &severity))
        s_logLines.emplace_back(line);
}

void WorldPlayTest::PrintClientLog () {
    ReadLog();
    std::map<std::wstring, unsigned> seen;
    for (size_t i = std::min(m_caseLog, s_logLines.size()); i < s_logLines.size(); ++i)
        if (++seen[s_logLines[i].substr(0, s_logLines[i].find(L'('))] <= 5)
            printf("client: %ls\n", s_logLines[i].c_str());
}

size_t WorldPlayTest::ClientLogLines (const std::wstring & start) {
    ReadLog();
    size_t count = 0;
    for (const std::wstring & line : s_logLines)
        count += !line.rfind(start, 0);
    return count;
}

void WorldPlayTest::ExpectNoMissingContent (const std::string & screen) {
    // What the page looks up as it lays out and draws its first frames.
    WaitFrames(2);
    ReadLog();
    for (size_t i = s_logChecked; i < s_logLines.size(); ++i) {
        const std::wstring & line = s_logLines[i];
        if (!line.rfind(L"Frame: No form ", 0) || line.find(L"' has no control '") != std::wstring::npos
            || line.find(L"' not in the archive") != std::wstring::npos
            || line.find(L"' failed to load") != std::wstring::npos
            || !line.rfind(L"Invalid text string file data", 0) || !line.rfind(L"Bloating mismatch ", 0)
            || !line.rfind(L"ModelEffectsInitialize() failed", 0) || line == L"Shadow decompression failure")
            ADD_FAILURE() << screen << ": missing: " << std::string(line.begin(), line.end());
    }
    s_logChecked = s_logLines.size();
}

bool WorldPlayTest::WaitFor (const std::function<bool()> & done) {
    TestWaiting waiting("a state of the client, checked after each frame");
    for (;;) {
        if (done())
            return true;
        if (!WorldPlayAfterFrame([] {}))
            return done();
    }
}

WorldPlayFrame WorldPlayTest::WaitForFrame (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes) {
    TestWaiting    waiting("the frame " + WorldPlayNarrow(name) + " to show");
    WorldPlayFrame frame;
    WaitFor([&] {
        frame = WorldPlayFindOnContext(name, childCodes);
        return frame.id != 0;
    });
    return frame;
}

WorldPlayFrame WorldPlayTest::WaitForEnabled (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes) {
    TestWaiting    waiting("the frame " + WorldPlayNarrow(name) + " to take input");
    WorldPlayFrame frame;
    WaitFor([&] {
        frame = WorldPlayFindOnContext(name, childCodes);
        return frame.enabled;
    });
    return frame.enabled ? frame : WorldPlayFrame{};
}

bool WorldPlayTest::WaitForGone (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes) {
    TestWaiting waiting("the frame " + WorldPlayNarrow(name) + " to go");
    return WaitFor([&] { return !WorldPlayFindOnContext(name, childCodes).id; });
}

LPARAM WorldPlayPointTo (const WorldPlayFrame & frame, float across, float up) {
    RECT       client = {};
    const HWND window = WorldPlayWindow();
    GetClientRect(window, &client);
    const float cx = frame.rect.x0 + (frame.rect.x1 - frame.rect.x0) * across - frame.screen.x0;
    const float cy = frame.rect.y0 + (frame.rect.y1 - frame.rect.y0) * up - frame.screen.y0;
    // Frames count their heights from the bottom of the window.
    POINT point = { (LONG) (cx / (frame.screen.x1 - frame.screen.x0) * (float) client.right),
                    (LONG) ((1 - cy / (frame.screen.y1 - frame.screen.y0)) * (float) client.bottom) - 1 };
    const LPARAM at = MAKELPARAM(point.x, point.y);
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    return at;
}

bool WorldPlayTest::ClickAt (const WorldPlayFrame & frame, float across, float up) {
    const HWND   window = WorldPlayWindow();
    const LPARAM at     = WorldPlayPointTo(frame, across, up);
    // The pointer arrives from a pixel beside, as a hand moves it: the
    // client drops a move to where it last had the pointer, also after the
    // system told it the pointer had left the window, and a click where the
    // last one was would find no frame under the pointer.
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(GET_X_LPARAM(at) ? GET_X_LPARAM(at) - 1 : 1, GET_Y_LPARAM(at)));
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    const FrameId id    = frame.id;
    FrameId       under = 0;
    if (!WaitOnContext([id, &under] {
            under = FrameGetFrameUnderMouse();
            return under && (under == id || FrameIsAncestor(id, under));
        })) {
        ADD_FAILURE() << "the frame never came under the pointer";
        return false;
    }
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (!WaitOnContext([under] { return FrameIsValid(under) && (FrameLookup(under)->mouse.m_buttonState & 1); })) {
        ADD_FAILURE() << "the frame never held the pressed button";
        return false;
    }
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    return true;
}

bool WorldPlayTest::ClickWhenEnabled (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes) {
    const WorldPlayFrame frame = WaitForEnabled(name, childCodes);
    return frame.id && Click(frame);
}

void WorldPlayTest::Type (const std::vector<WorldPlayMsg> & msgs) {
    const HWND window = WorldPlayWindow();
    WorldPlaySend(window, msgs.begin(), msgs.end());
    SendMessageW(window, WM_NULL, 0, 0);
    WaitFrames(2);
}

void WorldPlayTest::Press (SHORT key) {
    std::vector<WorldPlayMsg> msgs;
    WorldPlayKey(&msgs, key, 0);
    Type(msgs);
}

bool WorldPlayTest::ClickLogin (const std::wstring & account, const std::wstring & password) {
    const LoginCredentials typed = WorldPlayOnContext<LoginCredentials>([] {
        LoginCredentials read{};
        FrameSendMsg(WorldPlayFind(L"Login").id, LOGIN_DLG_MSG_READ, nullptr, &read);
        return read;
    });
    EXPECT_EQ(account, typed.accountName);
    EXPECT_EQ(password, typed.password);
    return account == typed.accountName && password == typed.password && ClickWhenEnabled(L"BtnLogin")
        && WaitForLine("auth: login replies sent");
}

int32_t WorldPlayTest::Selection (FrameId selector) {
    return WorldPlayOnContext<int32_t>([selector] {
        int32_t card = -1;
        FrameSendMsg(selector, UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
        return card;
    });
}

std::vector<int32_t> WorldPlayTest::SweepCards (const WorldPlayFrame & selector) {
    std::vector<int32_t> picked;
    for (int step = 1; step <= WORLDPLAY_CARD_SWEEP; ++step) {
        const FrameId id = selector.id;
        WorldPlayOnContext<bool>([id] { return FrameSendMsg(id, UI_CHAR_SELECTOR_MSG_SELECT, nullptr, nullptr) != 0; });
        if (Selection(id) != -1) {
            ADD_FAILURE() << "the selection was not cleared";
            return {};
        }
        if (!ClickAt(selector, (float) step / (WORLDPLAY_CARD_SWEEP + 1), 0.5f))
            return {};
        // The click is dispatched by the frame after the one that saw it.
        WaitFrames(2);
        picked.push_back(Selection(id));
    }
    return picked;
}

float WorldPlayTest::CardPoint (const std::vector<int32_t> & picked, int32_t card) {
    const auto first = std::find(picked.begin(), picked.end(), card);
    if (first == picked.end())
        return -1;
    const auto end = std::find_if(first, picked.end(), [card] (int32_t at) { return at != card; });
    EXPECT_EQ(std::count(picked.begin(), picked.end(), card), end - first) << "card " << card;
    return (float) (first - picked.begin() + (end - first) / 2 + 1) / (WORLDPLAY_CARD_SWEEP + 1);
}

bool WorldPlayCharacterShown (const wchar_t name[]) {
    const UiPregameScene * scene = UiPregameGetScene();
    if (!scene)
        return false;
    const uint32_t shown = UiPregameShownSlot(*scene);
    if (shown >= scene->m_charSlots.Count() || !scene->m_charSlots[shown].model
        || StrCmp(scene->m_charSlots[shown].name, name))
        return false;
    for (const DeferredItemLoad * entry = scene->m_listDeferred.Head(); entry; entry = scene->m_listDeferred.Next(entry))
        if (entry->slot == shown)
            return false;
    const UiCharDisplayModel & model = *scene->m_charSlots[shown].model;
    return ModelIsLoaded(model.GetModel()) && model.GetDrawModels().Count();
}

void WorldPlayTest::WaitFrames (int count) {
    for (int i = 0; i < count; ++i)
        WorldPlayAfterFrame([] {});
}

void WorldPlayTest::HoldKey (char key, bool down) {
    const LPARAM press = WorldPlayKeyDownParam((UINT) (uint8_t) key);
    Type(std::vector<WorldPlayMsg>{ { down ? (UINT) WM_KEYDOWN : (UINT) WM_KEYUP, (WPARAM) key,
                                      down ? press : press | 3u << 30 } });
}

double WorldPlayTest::ClientSeconds () {
    return WorldPlayOnContext<double>([] { return s_playSeconds; });
}

bool WorldPlayTest::WaitClientSeconds (double seconds) {
    TestWaiting  waiting(std::to_string(seconds) + " s of the client's clock");
    const double until = ClientSeconds() + seconds;
    return WaitFor([this, until] { return ClientSeconds() >= until; });
}

WorldPlayShot WorldPlayTest::ShootAfter (double seconds, const std::string & path) {
    EXPECT_TRUE(WaitClientSeconds(seconds));
    const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
    EXPECT_GT(shot.width, 0u);
    if (!shot.width)
        return shot;
    const std::vector<uint8_t> bgr = shot.Bgr();
    EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(path), bgr.data(), shot.width, shot.height));
    return shot;
}

bool WorldPlayTest::WaitOnContext (const std::function<bool()> & done) {
    return WaitFor([&done] { return WorldPlayOnContext<bool>(done); });
}

bool WorldPlayTest::WaitForTranscript (const std::function<bool(const std::vector<std::string> &)> & done) {
    TestWaiting waiting("lines of the world's transcript " + WorldPlayNarrow(m_folder + s_worldLog));
    HANDLE      change = FindFirstChangeNotificationW(m_folder.c_str(), FALSE,
                                                      FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    bool        seen   = false;
    while (change != INVALID_HANDLE_VALUE && !(seen = done(Transcript()))) {
        if (WaitForSingleObject(change, INFINITE) != WAIT_OBJECT_0 || !FindNextChangeNotification(change))
            break;
    }
    if (change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(change);
    return seen;
}

bool WorldPlayTest::RestartWorld () {
    s_world.End();
    s_worldLog = L"world-again.log";
    return WorldTestStartWorld(s_world, m_folder, s_worldLog.c_str(), &m_port, &m_portalPort, true);
}

namespace {

// A child learns its parent's world from its environment.
const wchar_t WORLDPLAY_ENV_FOLDER[] = L"QV_PLAY_WORLD_FOLDER";
const wchar_t WORLDPLAY_ENV_PORT[]   = L"QV_PLAY_WORLD_PORT";
const wchar_t WORLDPLAY_ENV_PORTAL[] = L"QV_PLAY_WORLD_PORTAL";

std::wstring WorldPlayEnv (const wchar_t name[]) {
    wchar_t value[MAX_PATH] = {};
    return GetEnvironmentVariableW(name, value, MAX_PATH) ? value : L"";
}

} // namespace

DWORD WorldPlayTest::RunEarlierStart (const wchar_t filter[]) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    SetEnvironmentVariableW(WORLDPLAY_ENV_FOLDER, m_folder.c_str());
    SetEnvironmentVariableW(WORLDPLAY_ENV_PORT, std::to_wstring(m_port).c_str());
    SetEnvironmentVariableW(WORLDPLAY_ENV_PORTAL, std::to_wstring(m_portalPort).c_str());
    CWorldTestProcess earlier;
    const bool        started = earlier.Start(
        m_folder, L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + filter,
        m_folder + L"first.log");
    for (const wchar_t * name : { WORLDPLAY_ENV_FOLDER, WORLDPLAY_ENV_PORT, WORLDPLAY_ENV_PORTAL })
        SetEnvironmentVariableW(name, nullptr);
    TestWaiting waiting("the earlier start's process to end, its output in " + WorldPlayNarrow(m_folder) + "first.log");
    return started ? earlier.Wait(INFINITE) : STILL_ACTIVE;
}

bool WorldPlayTest::JoinParentWorld () {
    m_folder     = WorldPlayEnv(WORLDPLAY_ENV_FOLDER);
    m_port       = (unsigned) _wtoi(WorldPlayEnv(WORLDPLAY_ENV_PORT).c_str());
    m_portalPort = (unsigned) _wtoi(WorldPlayEnv(WORLDPLAY_ENV_PORTAL).c_str());
    return !m_folder.empty() && m_port && m_portalPort;
}

std::vector<std::wstring> WorldPlayTest::AccountCharacters () {
    return WorldPlayOnContext<std::vector<std::wstring>>([] {
        std::vector<std::wstring> names;
        for (const GcCharacterEntry & character : GcAccountGet().characters)
            names.push_back(character.name);
        return names;
    });
}

::testing::AssertionResult WorldPlayTest::WaitForWholeText (const wchar_t name[],
                                                            const std::vector<FrameChildCode> & childCodes,
                                                            const std::wstring & text) {
    std::wstring shown;
    float        height = 0, needed = 0;
    TestWaiting  waiting("the text \"" + WorldPlayNarrow(text) + "\" whole");
    if (WaitOnContext([&] {
            const FrameId id = WorldPlayFind(name, childCodes).id;
            shown            = id ? WorldPlayDecodedText(id) : std::wstring();
            if (shown != text)
                return false;
            const MathRect client = FrameGetClientRect(id);
            height                = client.y1 - client.y0;
            needed                = FrameMeasure(id, { client.x1 - client.x0, 0 }).y;
            // A wrapped word takes a whole line more; measures differ by
            // fractions of a unit.
            return needed < height + 0.5f * FrameGetTextHeight(id);
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows \"" << WorldPlayNarrow(shown) << "\", which needs " << needed
                                         << " units of height at its width and has " << height;
}

void WorldPlayTest::WaitForLoginAndDownloads () {
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    TestWaiting waiting("the downloads' end");
    ASSERT_TRUE(WaitOnContext([] { return !DownloadIsActive(); }));
}

bool WorldPlayTest::WaitForLines (const std::string & start, size_t count) {
    TestWaiting waiting(std::to_string(count) + " world lines that begin \"" + start + "\"");
    return WaitForTranscript([&start, count] (const std::vector<std::string> & lines) {
        size_t seen = 0;
        for (const std::string & line : lines)
            seen += !line.rfind(start, 0);
        return seen >= count;
    });
}

bool WorldPlayTest::WaitForLine (const std::string & line) {
    TestWaiting waiting("the world's line \"" + line + "\"");
    return WaitForTranscript([&line] (const std::vector<std::string> & lines) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
}

std::vector<uint8_t> WorldPlayShot::Bgr () const {
    std::vector<uint8_t> bgr(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        memcpy(&bgr[i * 3], &pixels[i], 3);
    return bgr;
}

WorldPlayShot WorldPlayCapture () {
    WorldPlayShot shot;
    const int     width  = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX);
    const int     height = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY);
    if (width <= 0 || height <= 0)
        return shot;
    shot.width  = (unsigned) width;
    shot.height = (unsigned) height;
    shot.pixels.resize((size_t) width * height);
    GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB_8888, { shot.width, shot.height }, (uint8_t *) shot.pixels.data());
    return shot;
}

bool WorldPlaySaveBmp (const std::wstring & path, const uint8_t * bgr, unsigned width, unsigned height) {
    ImgLevelChain bits = GrImageAlloc(GR_FORMAT_RGB_888, { width, height }, 1, nullptr);
    memcpy(ImgLevels(bits)[0], bgr, (size_t) width * height * 3);
    const bool saved = GrImageSave(path.c_str(), bits, nullptr, GR_FORMAT_RGB_888, { width, height }, 1);
    GrImageFree(bits);
    return saved;
}

std::wstring WorldPlayWinPath (const std::string & path) {
    std::wstring out = L"Z:";
    for (char c : path)
        out += c == '/' ? L'\\' : (wchar_t) c;
    return out;
}

bool WorldPlayIsBody (uint32_t pixel) {
    constexpr unsigned SHIRT_RED = 60, SHIRT_BLUE = 40;  // above the green
    const unsigned     red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return red > green + SHIRT_RED && blue > green + SHIRT_BLUE;
}

RECT WorldPlayPixelRect (const WorldPlayFrame & frame, unsigned width, unsigned height) {
    const float sx = (float) width / (frame.screen.x1 - frame.screen.x0);
    const float sy = (float) height / (frame.screen.y1 - frame.screen.y0);
    // Frames count their heights from the bottom of the window.
    return { (LONG) std::lround((frame.rect.x0 - frame.screen.x0) * sx),
             (LONG) std::lround((frame.screen.y1 - frame.rect.y1) * sy),
             (LONG) std::lround((frame.rect.x1 - frame.screen.x0) * sx),
             (LONG) std::lround((frame.screen.y1 - frame.rect.y0) * sy) };
}

void WorldPlayEmptyFolder (const std::string & path) {
    std::filesystem::remove_all(WorldPlayWinPath(path));
    std::filesystem::create_directories(WorldPlayWinPath(path));
}

std::string WorldPlayNarrow (const std::wstring & text) {
    return std::string(text.begin(), text.end());
}

bool WorldPlaySceneCharacterDrawn () {
    const UiPregameScene * scene = UiPregameGetScene();
    if (!scene)
        return true;
    const uint32_t shown = UiPregameShownSlot(*scene);
    return shown >= scene->m_charSlots.Count() || !scene->m_charSlots[shown].model
        || scene->m_charSlots[shown].model->GetDrawModels().Count();
}

std::wstring WorldPlayDecodedText (FrameId id) {
    TArray<wchar_t> text;
    bool            markup = false;
    for (const FrameClass & entry : FrameLookup(id)->msg.m_classes)
        markup = markup || entry.proc == CtlTextMlProc;
    if (markup)
        CtlTextMlGetDecodedText(id, &text);
    else
        CtlTextGetDecodedText(id, &text);
    return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
}

size_t WorldPlayChatLines (std::initializer_list<std::wstring> texts) {
    size_t   found = 0;
    unsigned index = 0, commType = 0;
    while (CodedText line = ChatLogEnum(&index, &commType, nullptr))
        found += std::all_of(texts.begin(), texts.end(), [held = std::wstring(line)] (const std::wstring & text) {
            return held.find(text) != std::wstring::npos;
        });
    return found;
}

std::wstring WorldPlayLoadingStatus () {
    const FrameId loading = WorldPlayFind(L"Game", { UI_GAME_CHILD_LOADING }).id;
    if (!loading)
        return std::wstring();
    TArray<wchar_t> text;
    CtlTextGetCodedText(FrameGetChild(loading, LOADING_CHILD_STATUS), &text);
    return std::wstring(text.Ptr() ? text.Ptr() : L"");
}
