// Every screen from the splash to the loading screen, as the real Direct3D 9
// back end draws it for a player of the local world: each is read back after
// its frame is drawn and saved in QV_SCREENS_DIR as NN-name.bmp, with the
// labels it must show in screens.txt for the reading that runs after this
// test (worldscreens_check.sh). Here: the share of the screen's controls
// that is drawn, and that each control lies inside the window.

#include "testing/world/win32/play/worldplay.h"

#include "base/rtl/str.h"
#include "client/download/win32/dnsplash.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/uigame.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Drawn: not the colour every frame starts from.
constexpr uint32_t SCREENS_CLEAR = 0xff000000;
// Panels and buttons fill their rectangles; text and borders a part.
constexpr double SCREENS_MIN_DRAWN = 0.5;
constexpr char   SCREENS_DIR[]     = QV_SCREENS_DIR;

std::vector<uint8_t> s_splash;  // BGR rows of the splash as it closed

// A build path as the Windows side sees it.
std::wstring ScreensWinPath (const std::string & path) {
    std::wstring out = L"Z:";
    for (char c : path)
        out += c == '/' ? L'\\' : (wchar_t) c;
    return out;
}

// Frame names and the world's names are ASCII.
std::string Narrow (const std::wstring & text) {
    return std::string(text.begin(), text.end());
}

// A named control (then down its child codes); panels and buttons fill
// their rectangles, text and containers not.
struct ScreensControl {
    std::wstring                name;
    std::vector<FrameChildCode> childCodes;
    bool                        fills = true;
};

// One screenshot: its pixels (ARGB) and the window rectangle, in pixels
// from the top left, of each control it names.
struct ScreensShot {
    unsigned               width = 0, height = 0;
    std::vector<uint32_t>  pixels;
    std::vector<RECT>      controls;
    std::vector<bool>      found;
};

RECT ScreensPixelRect (const WorldPlayFrame & frame, unsigned width, unsigned height) {
    const float sx = (float) width / (frame.screen.x1 - frame.screen.x0);
    const float sy = (float) height / (frame.screen.y1 - frame.screen.y0);
    // Frames count their heights from the bottom of the window.
    return { (LONG) std::lround((frame.rect.x0 - frame.screen.x0) * sx),
             (LONG) std::lround((frame.screen.y1 - frame.rect.y1) * sy),
             (LONG) std::lround((frame.rect.x1 - frame.screen.x0) * sx),
             (LONG) std::lround((frame.screen.y1 - frame.rect.y0) * sy) };
}

// On the context's thread, after a frame is drawn: the back buffer and the
// controls' rectangles of that frame.
ScreensShot ScreensCapture (const std::vector<ScreensControl> & controls) {
    ScreensShot shot;
    const int width  = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CX);
    const int height = GrDeviceGetMetric(nullptr, GR_METRIC_SCREEN_CY);
    if (width <= 0 || height <= 0)
        return shot;
    shot.width  = (unsigned) width;
    shot.height = (unsigned) height;
    shot.pixels.resize((size_t) width * height);
    GrDeviceCaptureScreen(nullptr, GR_FORMAT_ARGB_8888, { shot.width, shot.height }, (uint8_t *) shot.pixels.data());
    for (const ScreensControl & control : controls) {
        const WorldPlayFrame frame = WorldPlayFind(control.name.c_str(), control.childCodes);
        shot.found.push_back(frame.id != 0);
        shot.controls.push_back(frame.id ? ScreensPixelRect(frame, shot.width, shot.height) : RECT{});
    }
    return shot;
}

bool ScreensSaveBmp (const std::wstring & path, const uint8_t * bgr, unsigned width, unsigned height) {
    ImgLevelChain bits = GrImageAlloc(GR_FORMAT_RGB_888, { width, height }, 1, nullptr);
    memcpy(ImgLevels(bits)[0], bgr, (size_t) width * height * 3);
    const bool saved = GrImageSave(path.c_str(), bits, nullptr, GR_FORMAT_RGB_888, { width, height }, 1);
    GrImageFree(bits);
    return saved;
}

class WorldScreens : public WorldPlayTest {
protected:
    void SetUp () override {
        std::filesystem::remove_all(ScreensWinPath(SCREENS_DIR));
        std::filesystem::create_directories(ScreensWinPath(SCREENS_DIR));
        WorldPlayTest::SetUp();
    }
    void PrepareHooks (MainHooks & hooks) override {
        // The splash closes once the interface stands: it is painted as
        // its window paints it, just before.
        static void (*s_close)() = nullptr;
        s_close = hooks.downloadCloseSplash;
        hooks.downloadCloseSplash = [] {
            if (DnSplash * splash = DnSplashGet()) {
                s_splash.assign((size_t) splash->Width() * splash->Height() * 3, 0);
                splash->Paint(s_splash.data(), splash->Width());
            }
            s_close();
        };
    }

    // Saves the drawn frame as the next screen and checks what its layout
    // promises: every control shows inside the window, and at least half of
    // the area that those which fill cover is drawn. labels go to the reading; a label
    // starting with "!" must not be read (a page that left).
    void Shoot (const std::string & name, const std::vector<std::string> & labels,
                const std::vector<ScreensControl> & controls) {
        SCOPED_TRACE(name);
        const ScreensShot shot = WorldPlayOnContext<ScreensShot>([controls] { return ScreensCapture(controls); });
        ASSERT_GT(shot.width, 0u);
        std::vector<uint8_t> bgr((size_t) shot.width * shot.height * 3);
        size_t drawn = 0;
        for (size_t i = 0; i < shot.pixels.size(); ++i) {
            memcpy(&bgr[i * 3], &shot.pixels[i], 3);
            drawn += (shot.pixels[i] | 0xff000000) != SCREENS_CLEAR;
        }

        std::vector<bool> covered(shot.pixels.size());
        for (size_t c = 0; c < controls.size(); ++c) {
            const RECT & r = shot.controls[c];
            EXPECT_TRUE(shot.found[c]) << Narrow(controls[c].name);
            if (!shot.found[c])
                continue;
            EXPECT_LT(r.left, r.right) << Narrow(controls[c].name);
            EXPECT_LT(r.top, r.bottom) << Narrow(controls[c].name);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= (LONG) shot.width && r.bottom <= (LONG) shot.height)
                << Narrow(controls[c].name) << " at " << r.left << "," << r.top << " - " << r.right << ","
                << r.bottom << " in " << shot.width << " x " << shot.height;
            if (!controls[c].fills)
                continue;
            for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
                for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x)
                    covered[(size_t) y * shot.width + x] = true;
        }
        size_t area = 0, drawnInside = 0;
        for (size_t i = 0; i < covered.size(); ++i)
            if (covered[i]) {
                ++area;
                drawnInside += (shot.pixels[i] | 0xff000000) != SCREENS_CLEAR;
            }
        printf("%s: %.2f %% of the window drawn; %.2f %% of the %.2f %% its panels and buttons cover\n", name.c_str(),
               100.0 * drawn / shot.pixels.size(), area ? 100.0 * drawnInside / area : 0.0,
               100.0 * area / shot.pixels.size());
        EXPECT_GE(drawnInside, (size_t) (SCREENS_MIN_DRAWN * area));
        for (const std::wstring & line : MissingContentLines())
            ADD_FAILURE() << "missing: " << Narrow(line);
        Save(name, bgr.data(), shot.width, shot.height, labels);
    }

    void Save (const std::string & name, const uint8_t * bgr, unsigned width, unsigned height,
               const std::vector<std::string> & labels) {
        char file[64];
        snprintf(file, sizeof(file), "%02u-%s", ++m_count, name.c_str());
        ASSERT_TRUE(ScreensSaveBmp(ScreensWinPath(std::string(SCREENS_DIR) + "/" + file + ".bmp"), bgr, width,
                                   height));
        std::ofstream list(std::filesystem::path(ScreensWinPath(std::string(SCREENS_DIR) + "/screens.txt")),
                           std::ios::app);
        list << file;
        for (const std::string & label : labels)
            list << '\t' << label;
        list << '\n';
    }

    // Clicks the frame once it takes input; false when it never does.
    bool ClickWhenEnabled (const wchar_t name[], std::initializer_list<FrameChildCode> childCodes = {}) {
        const WorldPlayFrame frame = WaitForEnabled(name, childCodes);
        if (!frame.id)
            return false;
        Click(frame);
        return true;
    }

    unsigned m_count = 0;
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldScreens, EveryScreenIsDrawnLegibleAndInsideTheWindow) {
    // The splash, painted as its window showed it.
    ASSERT_TRUE(WaitForFrame(L"Login").id);
    ASSERT_FALSE(s_splash.empty());
    Save("splash", s_splash.data(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, { "Connecting" });

    // The login page, empty, then with the e-mail typed.
    ASSERT_TRUE(WaitForFrame(L"BtnLogin").id);
    Shoot("login", { "Log In", "Password" },
          { { L"Game", {}, false }, { L"Login", {} }, { L"TxtAccount", {}, false }, { L"EditAccount", {} },
            { L"TxtPassword", {}, false }, { L"EditPassword", {} }, { L"BtnLogin", {} } });
    Type(L"demo@example.com");
    Shoot("login-email", { "demo@example.com" }, { { L"EditAccount", {} } });
    Type(L"\tdemo-password-1");
    ASSERT_TRUE(ClickWhenEnabled(L"BtnLogin"));
    ASSERT_TRUE(WaitForLines("auth: login replies sent"));

    // Character select with both of the account's characters; nothing of
    // the login page stays.
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    Shoot("character-select", { "Ayla Demo", "Brin Demo", "Play", "!demo@example.com" },
          { { L"Game", {}, false }, { L"Play", {} }, { L"CharCreate", {} }, { L"CharDelete", {} }, { L"Logout", {} },
            { L"Selector", {}, false } });

    // The options window, page by page, where the pre-game offers them.
    WorldPlayKey(WorldPlayWindow(), VK_F11, 0);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS }).id);
    const char * const pages[] = { "general", "graphics", "sound", "keys", "layout" };
    for (FrameChildCode page = 0; page < DLG_OPTIONS_PAGES; ++page) {
        const WorldPlayFrame tab = WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, ~page });
        if (!tab.enabled)
            continue;
        Click(tab);
        ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, page }).id);
        Shoot(std::string("options-") + pages[page], {},
              { { L"Root", { UI_ROOT_CHILD_OPTIONS } },
                { L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, page }, false } });
    }
    WorldPlayKey(WorldPlayWindow(), VK_F11, 0);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_OPTIONS }));

    // The quit question, the message box of the pre-game.
    WorldPlayKey(WorldPlayWindow(), VK_F12, 0);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT }).id);
    Shoot("message-box", { "Quit" }, { { L"Root", { UI_ROOT_CHILD_QUIT } } });
    WorldPlayKey(WorldPlayWindow(), VK_ESCAPE, 0);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_QUIT }));

    // The delete dialog for the selected character: its name typed, Delete
    // frees the slot the creation steps need.
    const std::wstring selected = WorldPlayOnContext<std::wstring>([] {
        GcCharacterEntry entry;
        return GcApiFindCharacter(nullptr, &entry) ? std::wstring(entry.name) : std::wstring();
    });
    ASSERT_FALSE(selected.empty());
    ASSERT_TRUE(ClickWhenEnabled(L"CharDelete"));
    const std::initializer_list<FrameChildCode> deleteDialog = { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG };
    ASSERT_TRUE(WaitForFrame(L"CharDelete", deleteDialog).id);
    Type(selected);
    ASSERT_TRUE(WaitForEnabled(L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG,
                                                UI_CHAR_DELETE_CHILD_DELETE }).id);
    Shoot("delete", { "Delete", "Cancel", Narrow(selected) },
          { { L"CharDelete", deleteDialog },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_EDIT } },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_DELETE } },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_CANCEL } } });
    ASSERT_TRUE(ClickWhenEnabled(L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG,
                                                  UI_CHAR_DELETE_CHILD_DELETE }));
    ASSERT_TRUE(WaitForLines("auth: character deleted: " + Narrow(selected)));

    // The PvP or PvM page, then each creation step with its own page.
    ASSERT_TRUE(ClickWhenEnabled(L"CharCreateNoChar"));
    ASSERT_TRUE(WaitForEnabled(L"Next").id);
    Shoot("pvp-or-pvm", {}, { { L"Title", {}, false }, { L"Back", {} }, { L"Next", {} } });
    ASSERT_TRUE(ClickWhenEnabled(L"Next"));
    const wchar_t * const steps[] = { L"Chapter", L"Profession", L"Sex", L"Appearance", L"BodyScale", L"Name" };
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(WaitForFrame(steps[i]).id) << Narrow(steps[i]);
        const wchar_t * next = i + 1 < std::size(steps) ? L"StateNext" : L"StateCreate";
        if (i + 1 < std::size(steps))
            ASSERT_TRUE(WaitForEnabled(next).id) << Narrow(steps[i]);
        std::string name = Narrow(steps[i]);
        std::transform(name.begin(), name.end(), name.begin(), [] (char c) { return (char) tolower(c); });
        Shoot("create-" + name, {}, { { L"State", {} }, { L"StateTitle", {}, false }, { steps[i], {}, false }, { next, {} } });
        if (i + 1 < std::size(steps)) {
            ASSERT_TRUE(ClickWhenEnabled(next));
            ASSERT_TRUE(WaitForGone(steps[i])) << Narrow(steps[i]);
        }
    }

    // Back through the steps and out of creation, to play the other one.
    for (size_t i = std::size(steps) - 1; i > 0; --i) {
        ASSERT_TRUE(ClickWhenEnabled(L"StatePrev")) << Narrow(steps[i]);
        ASSERT_TRUE(WaitForFrame(steps[i - 1]).id) << Narrow(steps[i - 1]);
    }
    ASSERT_TRUE(ClickWhenEnabled(L"StateCancel"));
    ASSERT_TRUE(WaitForEnabled(L"Logout").id);

    // The other character played: the loading screen while its map comes.
    const std::wstring other = selected == L"Ayla Demo" ? L"Brin Demo" : L"Ayla Demo";
    WorldPlayOnContext<bool>([other] {
        const FrameId page = FrameGetParent(WorldPlayFind(L"Logout").id);
        FrameSendMsg(page, UI_CHAR_SELECT_MSG_PLAY, (void *) other.c_str(), nullptr);
        return true;
    });
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_LOADING }).id);
    Shoot("loading", {}, { { L"Game", { UI_GAME_CHILD_LOADING } } });
}
