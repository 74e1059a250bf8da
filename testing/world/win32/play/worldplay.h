#pragma once
// The client's whole run in a test's own process against the world's
// process: start-up and the main loop as main runs them, the real window and
// device. The test's calls run on the thread that steps the application
// context, just after a frame is drawn and before it is shown, so that what
// they read of the frame tree is what that frame drew.
// Every wait lasts until what it waits for comes (or the client's run ends):
// a busy machine only makes it longer, and the hang watch (testing/qvtest.h)
// ends one that never comes, naming it.

#include "testing/world/win32/tests/worldtest.h"
#include "testing/qvtest.h"

#include "base/rtl/log.h"
#include "client/download/win32/dnlocal.h"
#include "client/main/main_local.h"
#include "engine/frame/frlocal.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Clicks across the character carousel, close enough for a few on each card.
constexpr int  WORLDPLAY_CARD_SWEEP = 15;

struct WorldPlayFrame {
    FrameId  id = 0;
    MathRect rect{};
    MathRect screen{};  // the whole window's, in the same units
    bool     enabled = false;
};

// Runs call on the context's thread after the next drawn frame; false when
// the client's run ended first.
bool WorldPlayAfterFrame (std::function<void()> call);

// From the next drawn frame on, watch runs on the context's thread after
// each one, until the test ends or another takes its place: for what may
// show for a few frames only, between two of the test's looks.
void WorldPlayWatchFrames (std::function<void()> watch);

// Frames drawn since the client started.
unsigned WorldPlayFramesDrawn ();

// f's answer, computed on the context's thread after the next drawn frame.
template <class T>
T WorldPlayOnContext (std::function<T()> f) {
    auto answer = std::make_shared<T>();
    if (!WorldPlayAfterFrame([answer, f] { *answer = f(); }))
        return T{};
    return *answer;
}

// From the test's thread: where the client has the agent, and the way it
// faces.
MathVec2 WorldPlayAgentAt (unsigned agent);
MathVec2 WorldPlayAgentFacing (unsigned agent);

// A step up to the parent among the child codes of WorldPlayFind.
constexpr FrameChildCode WORLDPLAY_PARENT = INT32_MIN;

// On the context's thread: the frame with its rectangle in the window; id 0
// when it is not visible.
WorldPlayFrame WorldPlayFrameOf (FrameId id);
// On the context's thread: the first visible frame, depth first, whose form
// control name is name, then down (or up) the child codes given; with its
// rectangle in the window.
WorldPlayFrame WorldPlayFind (const wchar_t name[], const std::vector<FrameChildCode> & childCodes = {});
// The same from the test's thread.
WorldPlayFrame WorldPlayFindOnContext (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {});

// The frame's rectangle in pixels of a picture of the whole window, from its
// top left.
RECT WorldPlayPixelRect (const WorldPlayFrame & frame, unsigned width, unsigned height);

// One drawn frame read back from the device: ARGB pixels, top row first.
struct WorldPlayShot {
    unsigned              width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Blue, green, red bytes a pixel, for WorldPlaySaveBmp.
    std::vector<uint8_t> Bgr () const;
};
// A pixel of a character's body: its shirt, the content's magenta, which
// neither the sky nor the ground shows (nor the client's placeholder body,
// white).
bool          WorldPlayIsBody (uint32_t pixel);
// A dressed body of a shot (worldplaybody.cpp): the rows of its sleeves, the
// columns of its chest between them, and the middle colours (RGB, each
// channel's median) of its chest and of its hips below.
struct WorldPlayBody {
    unsigned top = 0, bottom = 0;
    unsigned left = 0, right = 0;
    uint32_t chest = 0, hips = 0;
};
// The bodies whose sleeves show, the highest in the shot first.
std::vector<WorldPlayBody> WorldPlayBodies (const WorldPlayShot & shot);
// The mean colour (RGB) of the rect's middle, 30 % in from each side: a
// swatch's or a button's face inside its frame.
uint32_t WorldPlayMiddleColour (const WorldPlayShot & shot, const RECT & r);
// Hue in degrees (0 for a grey) of an RGB colour, and its channels' spread.
double WorldPlayHue (uint32_t rgb, double * chroma);
// Degrees between two hues, the shorter way round.
double WorldPlayHueApart (double a, double b);
// A colour of the hue, within so many degrees, and no grey: its channels
// spread by minChroma at least.
bool   WorldPlayIsHue (uint32_t rgb, double hue, double within, double minChroma);
// On the context's thread, after a frame is drawn: its back buffer.
WorldPlayShot WorldPlayCapture ();
bool          WorldPlaySaveBmp (const std::wstring & path, const uint8_t * bgr, unsigned width, unsigned height);
// A build path as the Windows side sees it.
std::wstring  WorldPlayWinPath (const std::string & path);
// The build folder made anew, empty, for a test's pictures.
void          WorldPlayEmptyFolder (const std::string & path);
// Frame names and the world's names are ASCII.
std::string   WorldPlayNarrow (const std::wstring & text);
// On the context's thread: whether the character the pre-game scene shows,
// if any, is drawn.
bool          WorldPlaySceneCharacterDrawn ();
// On the context's thread: a text control's decoded text, plain or marked
// up; empty while it waits for its text.
std::wstring  WorldPlayDecodedText (FrameId id);
// On the context's thread: the loading screen's status text (coded), empty
// without one.
std::wstring  WorldPlayLoadingStatus ();
// On the context's thread: character select shows the named character,
// whose model has its geometry, was drawn, and waits for no equipment file.
// Downloads alone do not tell: a later one may still run when it is ready.
bool          WorldPlayCharacterShown (const wchar_t name[]);
// On the context's thread: the chat log's lines that hold every one of the
// texts, as coded texts keep literals.
size_t        WorldPlayChatLines (std::initializer_list<std::wstring> texts);

struct WorldPlayMsg {
    UINT   message;
    WPARAM wParam;
    LPARAM lParam;
};

// A key's down and up, as the keyboard's messages reach the window: the
// scan code (and the extended flag of the arrows) in lParam, the character
// it makes, if any, between the two, Shift around them when the character
// needs it.
void WorldPlayKey (std::vector<WorldPlayMsg> * msgs, SHORT keys, wchar_t ch);
// The keys that type text; a tab is the Tab key.
std::vector<WorldPlayMsg> WorldPlayKeys (const std::wstring & text);
// Queued for the window's thread without waiting, in order, as a fast
// typist's keys or a paste arrive.
void WorldPlaySend (HWND window, std::vector<WorldPlayMsg>::const_iterator begin,
                    std::vector<WorldPlayMsg>::const_iterator end);

// The desktop's pointer put at a point of the frame (shares of its width
// and height from its bottom left); the point in the client's window, as
// the mouse's messages carry it.
LPARAM WorldPlayPointTo (const WorldPlayFrame & frame, float across, float up);

// The visible window of the class in this process, or null.
HWND WorldPlayFindWindow (const wchar_t className[]);
// The client's window in this process.
HWND WorldPlayWindow ();

// Start-up runs once per process, so the client and the world are the
// process's: a test whose cases share them keeps them from one case to the
// next (KeepsClient), each case starting from where the last left them; the
// program's end ends them.
class WorldPlayTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;
    // True: the client and the world play on into the program's next case.
    virtual bool KeepsClient () { return false; }
    // True in the case that started the client: the one to bring it where
    // the cases after it begin.
    bool StartedHere () const { return m_startedHere; }
    // The world's settings file, before the world starts.
    virtual bool PrepareWorld (const std::wstring & iniPath) { return !iniPath.empty(); }
    // The world the client plays against, in m_folder with the client's
    // archive Qv.dat made for its ports: by default the test's own world
    // started from PrepareWorld's settings.
    virtual bool StartWorld ();
    // The client's hooks, before it starts.
    virtual void PrepareHooks (MainHooks &) {}
    // Options the client's command line adds to the test's own.
    virtual std::wstring ClientOptions () { return {}; }
    // Ends the world's process now, as the test's end would.
    void EndWorld () { s_world.End(); }
    // Starts the world again in its folder on the same ports, with a
    // transcript of its own (Transcript reads it from then on).
    bool RestartWorld ();
    // An earlier start of the client on this test's world and archive, in a
    // child process of this program running the test filter names (whose
    // StartWorld is JoinParentWorld), its output in m_folder's "first.log":
    // its exit code once it ends; STILL_ACTIVE when it could not start.
    DWORD RunEarlierStart (const wchar_t filter[]);
    // In that child: the parent's world and archive; false without them.
    bool JoinParentWorld ();
    // The login page takes input and nothing is left to download.
    void WaitForLoginAndDownloads ();

    // The named frame (and child) once it shows; id 0 when the client's run
    // ended first.
    WorldPlayFrame WaitForFrame (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {});
    // The same, once it takes input.
    WorldPlayFrame WaitForEnabled (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {});
    // Waits until the named frame is gone.
    bool           WaitForGone (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {});
    // A left click at the frame's centre (or at a point of it, as shares of
    // its width and height from its bottom left), posted to the window as
    // the system posts the mouse's messages, with the desktop's pointer put
    // there too: the system reports a pointer move of its own when a window
    // comes or goes under the pointer, and one from elsewhere would take the
    // press off the button. The button goes down once the frame, or a frame
    // inside it, is under the pointer (laid out where it was found, enabled,
    // no page fading out or dialog above it), and up once that frame holds
    // it down. False, with a failure, when either never comes.
    bool           Click (const WorldPlayFrame & frame) { return ClickAt(frame, 0.5f, 0.5f); }
    bool           ClickAt (const WorldPlayFrame & frame, float across, float up);
    // Clicks the frame once it takes input; false when it never does.
    bool           ClickWhenEnabled (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {});
    // The keys reach the client's frames: a message sent after them returns
    // once the window's procedure has queued them all, and the frame after
    // the next has dispatched them.
    void           Type (const std::vector<WorldPlayMsg> & msgs);
    void           Type (const std::wstring & text) { Type(WorldPlayKeys(text)); }
    // A key that makes no character, such as an arrow or a function key.
    void           Press (SHORT key);
    // A key's down or up alone, as the keyboard sends it.
    void           HoldKey (char key, bool down);
    void           WaitFrames (int count);
    // Until the client's clock, which its drawn frames advance, has gone on
    // by seconds: for what it animates over time.
    bool           WaitClientSeconds (double seconds);
    // The client's clock, in seconds of play: each drawn frame counts the
    // time it advanced, a tenth of a second at most.
    double         ClientSeconds ();
    // Once the client's clock has gone on by seconds, the frame then drawn,
    // saved as path (a build path); a failure when there is none.
    WorldPlayShot  ShootAfter (double seconds, const std::string & path);

    // Clicks Log In once the login dialog holds the account and password
    // typed (a failure otherwise, to tell a lost key from a lost click); true
    // once the world has answered the login.
    bool             ClickLogin (const std::wstring & account, const std::wstring & password);
    // The carousel card the character selector holds selected, -1 for none.
    int32_t          Selection (FrameId selector);
    // The card a click picks at each of WORLDPLAY_CARD_SWEEP points along
    // the middle of the character selector, left to right, -1 where it
    // picks none: the selection is cleared before each click.
    std::vector<int32_t> SweepCards (const WorldPlayFrame & selector);
    // Where across the selector (a share of its width) a click picks the
    // card: the middle of the points of the sweep that picked it, which
    // must lie side by side; -1 when none did.
    float                CardPoint (const std::vector<int32_t> & picked, int32_t card);

    // The characters of the account the client is logged in to, as its list
    // holds them.
    std::vector<std::wstring> AccountCharacters ();
    // Once the named text control (then down its child codes) shows text,
    // whole: at the width it was given its words need no line more than it
    // has room for, as a line too narrow for them wraps and loses the
    // wrapped words. A failure with what it showed otherwise.
    ::testing::AssertionResult WaitForWholeText (const wchar_t name[], const std::vector<FrameChildCode> & childCodes,
                                                 const std::wstring & text);

    std::vector<std::string> Transcript () { return WorldTestLines(m_folder + s_worldLog); }
    // True once the world's transcript satisfies done: read again each
    // time the system reports a change in the world's folder.
    bool WaitForTranscript (const std::function<bool(const std::vector<std::string> &)> & done);
    // True once count lines of the world's transcript begin with start.
    bool WaitForLines (const std::string & start, size_t count = 1);
    bool WaitForLine (const std::string & line);
    // True once done, asked on this thread after each drawn frame.
    bool WaitFor (const std::function<bool()> & done);
    // The same, asked on the context's thread.
    bool WaitOnContext (const std::function<bool()> & done);
    // Every client log line of this case, calls made every frame a few
    // times only.
    void PrintClientLog ();
    // The client's log lines so far that begin with start.
    size_t ClientLogLines (const std::wstring & start);
    // Fails for each line logged since the last call for content the client
    // looked up and did not find: a form or a form's control, a text, an
    // art file; or found and could not load: a map, a terrain texture, a
    // download whose expansion changed it, the effects table, a shadow.
    void ExpectNoMissingContent (const std::string & screen);

    std::wstring      m_folder;
    unsigned          m_port       = 0;
    unsigned          m_portalPort = 0;

private:
    friend class WorldPlayEnd;
    void ReadLog ();
    // Ends the client's run and the world.
    static void EndClient ();

    // The process's, as its client's run.
    static inline std::wstring              s_folder;
    static inline unsigned                  s_port       = 0;
    static inline unsigned                  s_portalPort = 0;
    static inline std::wstring              s_archive;
    static inline std::wstring              s_worldLog = L"world.log";
    static inline std::vector<std::wstring> s_logLines;
    static inline size_t                    s_logChecked = 0;
    static inline std::future<void>         s_main;
    static inline DnHooks                   s_savedDn;
    static inline MainHooks                 s_savedMain;
    static inline CWorldTestProcess         s_world;
    static inline LogQueueReader *          s_log = nullptr;
    // Whether this process's client has started, and whether it plays on
    // for the next case.
    static inline bool                      s_started = false;
    static inline bool                      s_kept    = false;
    bool                                    m_startedHere = false;
    bool                                    m_running     = false;  // this case has the client
    // Where this case began in the client's log and the world's transcript.
    size_t                                  m_caseLog        = 0;
    size_t                                  m_caseTranscript = 0;
};
