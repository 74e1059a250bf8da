// Every screen from the splash to the loading screen, as the real Direct3D 9
// back end draws it for a player of the local world: each is read back after
// its frame is drawn and saved in QV_SCREENS_DIR as NN-name.bmp, with the
// labels it must show in screens.txt for the reading that runs after this
// test (worldscreens_read.sh). Here: the share of the screen's controls
// that is drawn, and that each control lies inside the window. A case a
// screen (or a few of one page), walked in order on one client.

#include "testing/world/win32/play/worldplay.h"

#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/download/win32/dnsplash.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichinfo.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/controls/uicardselectlocal.h"
#include "client/ui/game/charcreate/crappearance_local.h"
#include "client/ui/game/charcreate/critemcolor.h"
#include "client/ui/game/gmdoll.h"
#include "client/const/constaccount.h"
#include "client/const/constitem.h"
#include "client/ui/game/charcreate/crpages_local.h"
#include "client/const/constkey.h"
#include "client/ui/dialog/dlgkey.h"
#include "client/ui/dialog/dlgoptions.h"
#include "engine/dialog/dlgmsg.h"
#include "client/ui/uigame.h"
#include "client/ui/uinamecreator.h"
#include "client/ui/uipregame_local.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctllist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/controls/ctltextselectable.h"
#include "engine/gr/gr.h"
#include "engine/gr/grimage.h"
#include "engine/model/modelinst.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

// The character selector's carousel.
constexpr FrameChildCode SCREENS_CAROUSEL = 0;
// Pages fade in and turn their cards in over about a second (the client's
// time, which its frames advance).
constexpr double SCREENS_SETTLE_S = 1.5;
// The scene's camera is at rest once each spring is this close to its
// target: a tenth of a world unit, or a thousandth of a radian, is under a
// pixel at the scene's distances.
constexpr float SCREENS_CAMERA_REST = 0.1f;
constexpr float SCREENS_ANGLE_REST  = 0.001f;
// A carousel's springs (a card's rise and scale, the row's scroll) near
// their targets without end: within a ten-thousandth a card is still to a
// small share of a pixel.
constexpr float SCREENS_CARD_REST   = 0.0001f;
// Drawn: not the colour every frame starts from.
constexpr uint32_t SCREENS_CLEAR = 0xff000000;
// Panels and buttons fill their rectangles; text and borders a part.
constexpr double SCREENS_MIN_DRAWN = 0.5;
constexpr char   SCREENS_DIR[]     = QV_SCREENS_DIR;
// A cell that shows a character covers a good part of what lies behind
// it: the share of its pixels, inside the frame art that borders it, that
// differ by more than a few levels on some channel from the same pixels
// while its picker is closed and its cells faded out, or from those beside
// it in its row while no cell is there (the bare panel). A
// dark hair colour on the dark panel still differs, where a spread of grey
// levels would not tell it from a blank cell. Two shots of the bare panel
// differ nowhere; the skin colour cells, which frame the upper body, the
// smallest of the characters, change about 30 %.
constexpr int    SCREENS_CELL_CHANGE     = 24;
constexpr double SCREENS_CELL_MIN_COVER  = 0.15;
constexpr LONG   SCREENS_CELL_BORDER     = 6;
// A closed picker's choice against the bare panel beside it in its row, a
// cell's step (UI units) along.
constexpr float  SCREENS_CELL_STEP       = 73;
// A click on a picker's panel, near its top, opens the picker.
constexpr float  SCREENS_PICKER_CLICK_UP = 0.98f;
// The appearance pickers and their titles.
const struct {
    const wchar_t * name;
    const char *    title;
} s_screensPickers[] = { { L"HairStyle", "Hair style" },
                         { L"HairColor", "Hair colour" },
                         { L"FaceType", "Face" },
                         { L"SkinColor", "Skin colour" } };
// The equipment colour page's rows and their labels.
const struct {
    const wchar_t * name;
    const wchar_t * label;
    const char *    text;
} s_screensColorRows[] = { { L"Head", L"HeadLabel", "Head" },
                           { L"Torso", L"TorsoLabel", "Torso" },
                           { L"Legs", L"LegsLabel", "Legs" },
                           { L"Hands", L"HandsLabel", "Hands" },
                           { L"Feet", L"FeetLabel", "Feet" } };
// A swatch shows its dye: the mean colour of its middle (inside its frame
// art) has the dye's hue, within this many degrees, and is no grey: its
// channels spread by at least this many levels.
constexpr double SCREENS_SWATCH_HUE_DEGREES = 20;
constexpr double SCREENS_SWATCH_MIN_CHROMA  = 40;
// The name step's status line.
const std::vector<FrameChildCode> s_screensNameStatus = { CR_NAME_CHILD_CREATOR, NAME_CREATOR_CHILD_STATUS };
// A click on a row's item picture, which lets the mouse through, brings
// that row forward.
constexpr float  SCREENS_ROW_ICON_ACROSS    = 0.05f;
// A scrolled options page moved by this much (the frames' units), less
// than a line, leaves lines cut by both edges of its view. A pixel differs
// from the same pixel of another shot by more than a few levels on some
// channel; one this near the view's clip may go either way.
constexpr int32_t SCREENS_PAGE_SCROLL   = 11;
constexpr int     SCREENS_PIXEL_CHANGE  = 8;
constexpr LONG    SCREENS_CLIP_SLACK    = 1;

// Made in the world's folder once the loading screen is shot: until then the
// world holds the map back, and the loading screen stays.
constexpr wchar_t SCREENS_MAP_RELEASE[] = L"map-released";

std::vector<uint8_t> s_splash;  // BGR rows of the splash as it closed, top first

// What the splash's progress page showed, each change once: its status
// line, its bar's percent and its count of files remaining.
struct ScreensSplashView {
    std::string status;
    uint32_t    percent = 0;
    std::string remaining;
    bool operator== (const ScreensSplashView &) const = default;
};
std::vector<ScreensSplashView> s_splashViews;
void (*s_splashSleep) (unsigned) = nullptr;
// The splash's clock and the system's, at its first and its last pass: its
// rate and its refresh go by the first.
struct ScreensSplashClocks {
    unsigned splash = 0, system = 0;
};
ScreensSplashClocks s_splashFirst, s_splashLast;
bool                s_splashTimed = false;
// The two read one after the other.
constexpr int SCREENS_CLOCK_SLACK_MS = 5;

// On the context's thread: the splash as it shows now.
void ScreensRecordSplash () {
    const DnSplash * splash = DnSplashGet();
    if (!splash)
        return;
    ScreensSplashView view;
    for (const CAlertControl * control : splash->Controls()) {
        if (control->m_id == DN_SPLASH_STATUS && dynamic_cast<const DnCtlLabel *>(control))
            view.status = control->Text();
        else if (control->m_id == DN_SPLASH_REMAINING && dynamic_cast<const DnCtlLabel *>(control))
            view.remaining = control->Text();
        else if (const auto * bar = dynamic_cast<const DnCtlPercentBar *>(control))
            view.percent = bar->Value();
    }
    if (s_splashViews.empty() || !(s_splashViews.back() == view))
        s_splashViews.push_back(view);
}

// The start-up flow's pause between passes.
void ScreensWatchSplash (unsigned ms) {
    ScreensRecordSplash();
    if (DnSplashGet()) {
        s_splashLast = { DnGetHooks().now(), TimeGetOsMs() };
        if (!s_splashTimed)
            s_splashFirst = s_splashLast;
        s_splashTimed = true;
    }
    s_splashSleep(ms);
}

// A named control (then down its child codes); panels and buttons fill
// their rectangles, text and containers not. label: what OCR must read
// inside it.
struct ScreensControl {
    std::wstring                name;
    std::vector<FrameChildCode> childCodes;
    bool                        fills = true;
    std::string                 label;
};

// One screenshot: its pixels (ARGB) and the window rectangle, in pixels
// from the top left, of each control it names.
struct ScreensShot : WorldPlayShot {
    std::vector<RECT>      controls;
    std::vector<bool>      found;
};

// On the context's thread, after a frame is drawn: the back buffer and the
// controls' rectangles of that frame.
ScreensShot ScreensCapture (const std::vector<ScreensControl> & controls) {
    ScreensShot shot;
    static_cast<WorldPlayShot &>(shot) = WorldPlayCapture();
    for (const ScreensControl & control : controls) {
        const WorldPlayFrame frame = WorldPlayFind(control.name.c_str(), control.childCodes);
        shot.found.push_back(frame.id != 0);
        shot.controls.push_back(frame.id ? WorldPlayPixelRect(frame, shot.width, shot.height) : RECT{});
    }
    return shot;
}

// The splash window's client area as its device context holds it: BGR rows
// of DN_DIALOG_WIDTH pixels, top first.
void ScreensReadSplash () {
    const HWND window = WorldPlayFindWindow(L"Kellomar_Dialog_Class");
    if (!window)
        return;
    BITMAPINFO info              = {};
    info.bmiHeader.biSize        = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth       = DN_DIALOG_WIDTH;
    info.bmiHeader.biHeight      = -(LONG) DN_DIALOG_HEIGHT;
    info.bmiHeader.biPlanes      = 1;
    info.bmiHeader.biBitCount    = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC     windowDc = GetDC(window);
    HDC     memoryDc = CreateCompatibleDC(windowDc);
    void *  bits     = nullptr;
    HBITMAP bitmap   = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    if (BitBlt(memoryDc, 0, 0, DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, windowDc, 0, 0, SRCCOPY)) {
        // Rows of 512 pixels need no padding.
        static_assert(DN_DIALOG_WIDTH * 3 % 4 == 0);
        s_splash.assign((const uint8_t *) bits, (const uint8_t *) bits + DN_DIALOG_WIDTH * DN_DIALOG_HEIGHT * 3);
    }
    SelectObject(memoryDc, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
}

// On the context's thread. The pre-game scene's springs move its camera on
// the client's render time, which a slow frame counts as a second at most,
// toward targets that it sets from the shown character's measure once the
// character is drawn (WorldPlaySceneCharacterDrawn): no fixed span of client
// time covers that on a loaded machine. Then: which of the camera's springs still moves; empty once all are at rest.
std::string ScreensCameraMoving () {
    const UiPregameScene * scene = UiPregameGetScene();
    if (!scene)
        return {};
    const struct {
        const char * name;
        float        value, target, within;
    } springs[] = { { "pitch", scene->pitch.value, scene->pitch.target, SCREENS_ANGLE_REST },
                    { "yaw", scene->yaw.value, scene->yaw.target, SCREENS_ANGLE_REST },
                    { "field of view", scene->fov.value, scene->fov.target, SCREENS_ANGLE_REST },
                    { "distance", scene->distance.value, scene->distance.target, SCREENS_CAMERA_REST },
                    { "offset x", scene->offset.value.x, scene->offset.target.x, SCREENS_CAMERA_REST },
                    { "offset y", scene->offset.value.y, scene->offset.target.y, SCREENS_CAMERA_REST } };
    for (const auto & spring : springs)
        if (std::fabs(spring.value - spring.target) > spring.within)
            return std::string("the camera's ") + spring.name + " is " + std::to_string(spring.value)
                 + " on its way to " + std::to_string(spring.target);
    return {};
}

// Then: what of the shown carousels still moves or lacks its title, from
// frame (the root when 0) down; empty once every card is still and titled.
std::string ScreensCardsMoving (FrameId frame = 0) {
    if (!frame) {
        const CFrame * root = FrameRelationRoot();
        return root ? ScreensCardsMoving(root->msg.m_id) : std::string();
    }
    for (const FrameClass & entry : FrameLookup(frame)->msg.m_classes) {
        if (entry.proc != UiCardSelectProc || !entry.param)
            continue;
        const auto & carousel = *static_cast<const UiCardSelect *>((const UiCtlInstance *) entry.param);
        if (carousel.fadeState < 2)
            return "a carousel has not begun to fade its cards in";
        if (std::fabs(carousel.scroll.value - carousel.scroll.target) > SCREENS_CARD_REST)
            return "a carousel scrolls";
        for (unsigned i = 0; i < carousel.m_cards.Count(); ++i) {
            const UiCardSelectCard & card = *carousel.m_cards[i];
            const std::string        name = "card " + std::to_string(i);
            if (std::fabs(carousel.m_fadeIn[i].value - carousel.m_fadeIn[i].target) > SCREENS_CARD_REST)
                return name + " rises";
            if (!(card.flags & UI_CARD_SHOWN))
                continue;
            if (std::fabs(card.scaleSpring.value - card.scaleSpring.target) > SCREENS_CARD_REST)
                return name + " grows or shrinks";
            if (card.text.Count() && !card.textModels.Count())
                return name + "'s title is not laid out";
        }
    }
    for (FrameId child = FrameGetRelative(frame, FRAME_REL_CHILD_FIRST, 0); child;
         child         = FrameGetRelative(frame, FRAME_REL_CHILD_NEXT, child))
        if (std::string moving = FrameIsVisible(child) ? ScreensCardsMoving(child) : std::string(); !moving.empty())
            return moving;
    return {};
}

// The screens saved by this process; the characters character select
// showed selected and the other one.
unsigned     s_screensSaved = 0;
std::wstring s_screensShown, s_screensOther;
// The info panel's name line, found from the Log Out button.
const std::vector<FrameChildCode> SCREENS_INFO_NAME = { WORLDPLAY_PARENT, UI_CHAR_CHILD_INFO, UI_CHAR_INFO_CHILD_NAME };

// The cases walk the screens in order on one client, each from where the
// one before left it.
class WorldScreens : public WorldPlayTest {
protected:
    bool KeepsClient () override { return true; }
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Game]\r\nHoldMapUntil=" << WorldPlayNarrow(SCREENS_MAP_RELEASE) << "\r\n";
        return out.good();
    }
    void PrepareHooks (MainHooks & hooks) override {
        WorldPlayEmptyFolder(SCREENS_DIR);
        s_splashViews.clear();
        s_splashTimed      = false;
        s_splashSleep      = DnGetHooks().sleep;
        DnGetHooks().sleep = ScreensWatchSplash;
        // The splash closes once the interface stands: its window is read
        // just before, as it shows.
        static void (*s_close)() = nullptr;
        s_close = hooks.downloadCloseSplash;
        hooks.downloadCloseSplash = [] {
            ScreensRecordSplash();
            if (DnSplashGet())
                ScreensReadSplash();
            s_close();
        };
    }

    // Saves the drawn frame as the next screen and checks what its layout
    // promises: every control shows inside the window, and at least half of
    // the area that those which fill cover is drawn. labels, for the whole
    // screen, and the controls' labels, each with its rectangle, go to the
    // reading; a label starting with "!" must not be read (a page that left).
    void Shoot (const std::string & name, const std::vector<std::string> & labels,
                const std::vector<ScreensControl> & controls) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WaitClientSeconds(SCREENS_SETTLE_S));
        // The scene measures the character in the frame after the one that
        // first draws it; the camera's wait starts a frame later still.
        ASSERT_TRUE(WaitOnContext(WorldPlaySceneCharacterDrawn)) << "the scene's character is never drawn";
        std::string moving;
        ASSERT_TRUE(WaitOnContext([&moving] { return (moving = ScreensCameraMoving()).empty(); })) << moving;
        ASSERT_TRUE(WaitOnContext([&moving] { return (moving = ScreensCardsMoving()).empty(); })) << moving;
        const ScreensShot shot = WorldPlayOnContext<ScreensShot>([controls] { return ScreensCapture(controls); });
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        size_t drawn = 0;
        for (uint32_t pixel : shot.pixels)
            drawn += (pixel | 0xff000000) != SCREENS_CLEAR;

        std::vector<bool> covered(shot.pixels.size());
        for (size_t c = 0; c < controls.size(); ++c) {
            const RECT & r = shot.controls[c];
            EXPECT_TRUE(shot.found[c]) << WorldPlayNarrow(controls[c].name);
            if (!shot.found[c])
                continue;
            EXPECT_LT(r.left, r.right) << WorldPlayNarrow(controls[c].name);
            EXPECT_LT(r.top, r.bottom) << WorldPlayNarrow(controls[c].name);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= (LONG) shot.width && r.bottom <= (LONG) shot.height)
                << WorldPlayNarrow(controls[c].name) << " at " << r.left << "," << r.top << " - " << r.right << ","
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
        ExpectNoMissingContent(name);
        std::vector<std::string> reads = labels;
        for (size_t c = 0; c < controls.size(); ++c) {
            const RECT & r = shot.controls[c];
            if (!controls[c].label.empty() && shot.found[c])
                reads.push_back("[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right)
                                + "," + std::to_string(r.bottom) + "]" + controls[c].label);
        }
        Save(name, bgr.data(), shot.width, shot.height, reads);
    }

    void Save (const std::string & name, const uint8_t * bgr, unsigned width, unsigned height,
               const std::vector<std::string> & labels) {
        char file[64];
        snprintf(file, sizeof(file), "%02u-%s", ++s_screensSaved, name.c_str());
        ASSERT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(SCREENS_DIR) + "/" + file + ".bmp"), bgr, width,
                                   height));
        std::ofstream list(std::filesystem::path(WorldPlayWinPath(std::string(SCREENS_DIR) + "/screens.txt")),
                           std::ios::app | std::ios::binary);
        list << file;
        for (const std::string & label : labels)
            list << '\t' << label;
        list << '\n';
    }

    // The shown ones of these controls do not overlap one another.
    void ExpectApart (const std::string & name, const std::vector<ScreensControl> & controls) {
        SCOPED_TRACE(name);
        const std::vector<RECT> rects = WorldPlayOnContext<std::vector<RECT>>([controls] {
            std::vector<RECT> found;
            for (const ScreensControl & control : controls) {
                const WorldPlayFrame frame = WorldPlayFind(control.name.c_str(), control.childCodes);
                if (frame.id && FrameIsShown(frame.id))
                    found.push_back(WorldPlayPixelRect(frame, 1000, 1000));
            }
            return found;
        });
        EXPECT_GE(rects.size(), 2u);
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(rects[a].left < rects[b].right && rects[b].left < rects[a].right
                             && rects[a].top < rects[b].bottom && rects[b].top < rects[a].bottom)
                    << "lines " << a << " and " << b << " overlap";
    }

    // The appearance pickers at rest: every cell of the open picker has its
    // character loaded and faded in, the others show their choice alone.
    static bool PickersAtRest () {
        for (const auto & picker : s_screensPickers) {
            const FrameId frame = WorldPlayFind(picker.name).id;
            if (!frame)
                return false;
            const CrPickState state = CrPickGetState(frame);
            for (unsigned i = 0; i < state.count; ++i) {
                const bool        in   = state.open || i == state.selected;
                const GmDollState doll = GmDollGetState(FrameGetChild(frame, CR_PICK_CHILD_CELL + i));
                if (doll.fade != (in ? 1.0f : 0.0f))
                    return false;
                if (in && (!doll.model || !ModelIsLoaded(doll.model)))
                    return false;
            }
        }
        return true;
    }

    // A picker's cells as drawn, with the whole frame, and the pixels a UI
    // unit spans.
    struct PickerCells {
        WorldPlayShot     shot;
        CrPickState       state{};
        std::vector<RECT> rects;
        float             pixelsPerUnit = 0;
    };

    static PickerCells CapturePicker (const wchar_t picker[]) {
        return WorldPlayOnContext<PickerCells>([picker] {
            PickerCells found;
            found.shot                 = WorldPlayCapture();
            const WorldPlayFrame frame = WorldPlayFind(picker);
            if (!frame.id)
                return found;
            found.state         = CrPickGetState(frame.id);
            found.pixelsPerUnit = (float) found.shot.width / (frame.screen.x1 - frame.screen.x0);
            for (unsigned i = 0; i < found.state.count; ++i) {
                const WorldPlayFrame cell = WorldPlayFind(picker, { (FrameChildCode) (CR_PICK_CHILD_CELL + i) });
                found.rects.push_back(cell.id ? WorldPlayPixelRect(cell, found.shot.width, found.shot.height) : RECT{});
            }
            return found;
        });
    }

    // The share of the pixels of a's rect ra, less the frame art, that
    // differ from those of b's rect rb (of its size) by more than
    // SCREENS_CELL_CHANGE on some channel; n: how many there are.
    static double ChangedShare (const WorldPlayShot & a, const RECT & ra, const WorldPlayShot & b, const RECT & rb,
                                size_t * n) {
        size_t changed = 0;
        *n             = 0;
        for (LONG y = SCREENS_CELL_BORDER; y < ra.bottom - ra.top - SCREENS_CELL_BORDER; ++y)
            for (LONG x = SCREENS_CELL_BORDER; x < ra.right - ra.left - SCREENS_CELL_BORDER; ++x) {
                const LONG ax = ra.left + x, ay = ra.top + y, bx = rb.left + x, by = rb.top + y;
                if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= (LONG) a.width || ay >= (LONG) a.height
                    || bx >= (LONG) b.width || by >= (LONG) b.height)
                    continue;
                const uint32_t p = a.pixels[(size_t) ay * a.width + (size_t) ax];
                const uint32_t q = b.pixels[(size_t) by * b.width + (size_t) bx];
                int            most = 0;
                for (int shift : { 0, 8, 16 })
                    most = std::max(most, std::abs((int) (p >> shift & 0xff) - (int) (q >> shift & 0xff)));
                changed += most > SCREENS_CELL_CHANGE;
                ++*n;
            }
        return *n ? (double) changed / (double) *n : 0;
    }

    // A closed picker shows its choice: its cell differs from the bare panel
    // beside it in its row.
    void ExpectChoiceShown (const wchar_t picker[]) {
        const PickerCells closed = CapturePicker(picker);
        const std::string name   = WorldPlayNarrow(picker);
        ASSERT_FALSE(closed.state.open) << name;
        ASSERT_LT(closed.state.selected, closed.rects.size()) << name;
        const RECT & choice = closed.rects[closed.state.selected];
        const LONG   step   = (LONG) (SCREENS_CELL_STEP * closed.pixelsPerUnit);
        const LONG   shift  = (closed.state.selected & 3) == 3 ? -step : step;
        const RECT   bare   = { choice.left + shift, choice.top, choice.right + shift, choice.bottom };
        size_t       n      = 0;
        const double cover  = ChangedShare(closed.shot, choice, closed.shot, bare, &n);
        printf("%s closed, its choice %u: %.0f %% changed from the bare panel\n", name.c_str(), closed.state.selected + 1,
               100 * cover);
        EXPECT_GT(n, 0u) << name;
        EXPECT_GE(cover, SCREENS_CELL_MIN_COVER) << name << " shows no choice while closed";
    }

    // The closed pickers show their choice; then each picker is opened in
    // turn (the first is open) by a click on its panel, and every choice
    // shows in its cell: against the same pixels while that picker is
    // closed, which the next picker's shot holds (the chosen cell shows
    // there too).
    void ExpectPickerCellsDrawn () {
        {
            TestWaiting waiting("the pickers at rest");
            ASSERT_TRUE(WaitOnContext(PickersAtRest));
        }
        for (size_t p = 1; p < std::size(s_screensPickers); ++p)
            ExpectChoiceShown(s_screensPickers[p].name);
        std::vector<PickerCells> opened;
        for (size_t p = 0; p < std::size(s_screensPickers); ++p) {
            const wchar_t * picker = s_screensPickers[p].name;
            if (p) {
                ASSERT_TRUE(ClickAt(WaitForFrame(picker), 0.5f, SCREENS_PICKER_CLICK_UP)) << WorldPlayNarrow(picker);
                ASSERT_TRUE(WaitClientSeconds(SCREENS_SETTLE_S));
            }
            {
                TestWaiting waiting("the picker " + WorldPlayNarrow(picker) + " open, its characters loaded and faded in");
                ASSERT_TRUE(WaitOnContext(PickersAtRest));
            }
            opened.push_back(CapturePicker(picker));
            const PickerCells & cells = opened.back();
            ASSERT_TRUE(cells.state.open) << WorldPlayNarrow(picker);
            ASSERT_GT(cells.state.count, 0u) << WorldPlayNarrow(picker) << " offers its choices";
            std::string name = WorldPlayNarrow(picker);
            std::transform(name.begin(), name.end(), name.begin(), [] (char c) { return (char) tolower(c); });
            const std::vector<uint8_t> bgr = cells.shot.Bgr();
            Save("create-appearance-" + name, bgr.data(), cells.shot.width, cells.shot.height, {});
        }
        for (size_t p = 0; p < opened.size(); ++p) {
            const std::string     picker = WorldPlayNarrow(s_screensPickers[p].name);
            const PickerCells &   open   = opened[p];
            const WorldPlayShot & bare   = opened[(p + 1) % opened.size()].shot;
            ASSERT_EQ(open.shot.pixels.size(), bare.pixels.size());
            for (size_t i = 0; i < open.rects.size(); ++i) {
                if (i == open.state.selected)
                    continue;
                const RECT & r = open.rects[i];
                size_t       n = 0;
                const double cover = ChangedShare(open.shot, r, bare, r, &n);
                printf("%s cell %zu at %ld,%ld - %ld,%ld: %.0f %% changed from the bare panel\n", picker.c_str(), i + 1,
                       r.left, r.top, r.right, r.bottom, 100 * cover);
                EXPECT_GT(n, 0u) << picker << " cell " << i + 1 << " is not shown";
                EXPECT_GE(cover, SCREENS_CELL_MIN_COVER) << picker << " cell " << i + 1 << " is blank";
            }
        }
    }

    // The equipment colour page: its rows and their labels apart, each
    // row's swatches inside it, and each swatch, with its row brought
    // forward, of its dye's colour.
    void ExpectItemColorRows () {
        std::vector<ScreensControl> rows;
        for (const auto & row : s_screensColorRows) {
            rows.push_back({ row.name, {} });
            rows.push_back({ row.label, {} });
        }
        ExpectApart("create-bodyscale", rows);
        struct Swatches {
            WorldPlayShot     shot;
            RECT              row{};
            std::vector<RECT> rects;
        };
        for (const auto & row : s_screensColorRows) {
            SCOPED_TRACE(WorldPlayNarrow(row.name));
            ASSERT_TRUE(ClickAt(WaitForFrame(row.name), SCREENS_ROW_ICON_ACROSS, 0.5f));
            ASSERT_TRUE(WaitClientSeconds(SCREENS_SETTLE_S));
            const wchar_t * name  = row.name;
            const Swatches  found = WorldPlayOnContext<Swatches>([name] {
                Swatches swatches;
                swatches.shot = WorldPlayCapture();
                swatches.row  = WorldPlayPixelRect(WorldPlayFind(name), swatches.shot.width, swatches.shot.height);
                for (FrameChildCode i = 0; i < (FrameChildCode) CHAR_CREATE_ITEM_COLORS; ++i) {
                    const WorldPlayFrame swatch = WorldPlayFind(name, { CR_ITEM_COLOR_PICK_CHILD_COLORS, i });
                    swatches.rects.push_back(swatch.id ? WorldPlayPixelRect(swatch, swatches.shot.width,
                                                                            swatches.shot.height)
                                                       : RECT{});
                }
                return swatches;
            });
            std::string file = WorldPlayNarrow(name);
            std::transform(file.begin(), file.end(), file.begin(), [] (char c) { return (char) tolower(c); });
            const std::vector<uint8_t> bgr = found.shot.Bgr();
            Save("create-colours-" + file, bgr.data(), found.shot.width, found.shot.height, {});
            const RECT & in = found.row;
            for (size_t i = 0; i < found.rects.size(); ++i) {
                const RECT & r = found.rects[i];
                ASSERT_LT(r.left, r.right) << "swatch " << i + 1 << " is not shown";
                EXPECT_TRUE(r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom)
                    << "swatch " << i + 1 << " at " << r.left << "," << r.top << " - " << r.right << "," << r.bottom
                    << " outside its row at " << in.left << "," << in.top << " - " << in.right << "," << in.bottom;
                double       chroma = 0;
                const double hue    = WorldPlayHue(WorldPlayMiddleColour(found.shot, r), &chroma);
                const double want   = ConstItemGetColorMaterial(ConstCharCreateGetItemColor((unsigned) i), 0).hue * 360.0 / 256;
                const double offHue = WorldPlayHueApart(hue, want);
                printf("%s swatch %zu: hue %.0f (the dye's %.0f), channels %.0f apart\n", WorldPlayNarrow(name).c_str(),
                       i + 1, hue, want, chroma);
                EXPECT_GE(chroma, SCREENS_SWATCH_MIN_CHROMA) << "swatch " << i + 1 << " is grey";
                EXPECT_LE(offHue, SCREENS_SWATCH_HUE_DEGREES) << "swatch " << i + 1 << " is not its dye's colour";
            }
        }
    }

    // The name step's status line counts the characters a name may still
    // take, whole as it changes: a name of the most characters has a
    // longer text, and the line placed for the first would cut it. The
    // name then is "Cora Quill", below the box it is typed in.
    void TypeNameCountingCharactersLeft () {
        EXPECT_TRUE(WaitForWholeText(L"Name", s_screensNameStatus, L"19 characters left."));
        Type(L"Cora Quillon Vassar");
        EXPECT_TRUE(WaitForWholeText(L"Name", s_screensNameStatus, L"This name is available."));
        WorldPlayOnContext<bool>([] {
            CtlEditSetText(WorldPlayFind(L"Name", { CR_NAME_CHILD_CREATOR, NAME_CREATOR_CHILD_EDIT }).id, L"");
            return true;
        });
        Type(L"Cora Quill");
        EXPECT_TRUE(WaitForWholeText(L"Name", s_screensNameStatus, L"9 characters left."));
        const std::vector<RECT> rects = WorldPlayOnContext<std::vector<RECT>>([] {
            std::vector<RECT> found;
            for (FrameChildCode code : { NAME_CREATOR_CHILD_EDIT, NAME_CREATOR_CHILD_STATUS })
                found.push_back(WorldPlayPixelRect(WorldPlayFind(L"Name", { CR_NAME_CHILD_CREATOR, code }), 1000, 1000));
            return found;
        });
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_GE(rects[1].top, rects[0].bottom) << "the status line under the name box";
    }

    // A scrolled options page moved by less than a line: what it draws
    // stays inside its view's clip. The frame drawn with the page and the
    // next one drawn without it differ inside the clip and nowhere else in
    // the options window.
    void ExpectPageInsideItsView (const std::string & name, FrameChildCode page) {
        SCOPED_TRACE(name);
        const std::vector<FrameChildCode> path = { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, page };
        const auto view = [path] { return WorldPlayFind(L"Root", path).id; };
        ASSERT_TRUE(WorldPlayOnContext<bool>([view] {
            const CtlViewScrollData vert = CtlViewGetVertScroll(view());
            if (vert.rangeMax - vert.rangeMin <= (int32_t) vert.pageSize)
                return false;
            CtlViewSetVertPos(view(), vert.rangeMin + SCREENS_PAGE_SCROLL);
            return true;
        })) << "the page is taller than its view";
        struct Look {
            WorldPlayShot shot;
            RECT          window{}, clip{};
        };
        const auto look = [view] {
            Look found;
            found.shot   = WorldPlayCapture();
            found.window = WorldPlayPixelRect(WorldPlayFind(L"Root", { UI_ROOT_CHILD_OPTIONS }), found.shot.width,
                                              found.shot.height);
            found.clip   = WorldPlayPixelRect(WorldPlayFrameOf(FrameGetChild(view(), CTL_VIEW_CHILD_CLIP)),
                                              found.shot.width, found.shot.height);
            return found;
        };
        WaitFrames(2);
        const Look with = WorldPlayOnContext<Look>(look);
        WorldPlayOnContext<bool>([view] {
            FrameShow(CtlViewGetPage(view()), false);
            return true;
        });
        WaitFrames(2);
        const Look without = WorldPlayOnContext<Look>(look);
        WorldPlayOnContext<bool>([view] {
            FrameShow(CtlViewGetPage(view()), true);
            CtlViewSetVertPos(view(), CtlViewGetVertScroll(view()).rangeMin);
            return true;
        });
        ASSERT_EQ(with.shot.pixels.size(), without.shot.pixels.size());
        const RECT & w = with.window;
        const RECT & c = with.clip;
        ASSERT_TRUE(c.left < c.right && c.top < c.bottom) << "the view's clip";
        size_t inside = 0, outside = 0;
        LONG   firstX = -1, firstY = -1;
        for (LONG y = std::max(w.top, 0L); y < std::min(w.bottom, (LONG) with.shot.height); ++y)
            for (LONG x = std::max(w.left, 0L); x < std::min(w.right, (LONG) with.shot.width); ++x) {
                const size_t k    = (size_t) y * with.shot.width + x;
                int          most = 0;
                for (int shift : { 0, 8, 16 })
                    most = std::max(most, std::abs((int) (with.shot.pixels[k] >> shift & 0xff)
                                                   - (int) (without.shot.pixels[k] >> shift & 0xff)));
                if (most <= SCREENS_PIXEL_CHANGE)
                    continue;
                const bool in = x >= c.left - SCREENS_CLIP_SLACK && x < c.right + SCREENS_CLIP_SLACK
                             && y >= c.top - SCREENS_CLIP_SLACK && y < c.bottom + SCREENS_CLIP_SLACK;
                inside += in;
                if (!in && !outside++) {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_GT(inside, 0u) << "the page draws in its view";
        EXPECT_EQ(outside, 0u) << "the page draws outside its view at " << firstX << "," << firstY << "; the view at "
                               << c.left << "," << c.top << " - " << c.right << "," << c.bottom;
    }

    // The character the account has selected.
    std::wstring SelectedName () {
        return WorldPlayOnContext<std::wstring>([] {
            GcCharacterEntry entry;
            return GcApiFindCharacter(nullptr, &entry) ? std::wstring(entry.name) : std::wstring();
        });
    }
};

} // namespace

// The splash, as its window showed it last.
TEST_F(WorldScreens, TheSplashClosesWithAllFilesIn) {
    ASSERT_TRUE(WaitForFrame(L"Login").id);
    ASSERT_FALSE(s_splash.empty());
    Save("splash", s_splash.data(), DN_DIALOG_WIDTH, DN_DIALOG_HEIGHT, { "Loading...", "0 files remaining", "100%" });
    // Its bar full only while no file is to come, its clock running while it
    // shows; at the end it says all is in.
    ASSERT_FALSE(s_splashViews.empty());
    const auto full = std::find_if(s_splashViews.begin(), s_splashViews.end(), [] (const ScreensSplashView & view) {
        return view.percent == 100 && !view.remaining.empty() && view.remaining != "0 files remaining";
    });
    EXPECT_TRUE(full == s_splashViews.end()) << "100 % with \"" << full->status << "\", \"" << full->remaining
                                            << "\", one of " << s_splashViews.size() << " views";
    ASSERT_TRUE(s_splashTimed);
    const int splashRan = (int) (s_splashLast.splash - s_splashFirst.splash);
    const int systemRan = (int) (s_splashLast.system - s_splashFirst.system);
    EXPECT_GE(splashRan + SCREENS_CLOCK_SLACK_MS, systemRan) << "the splash's clock ran " << splashRan << " ms of "
                                                             << systemRan;
    EXPECT_TRUE(s_splashViews.back() == (ScreensSplashView{ "Loading...", 100, "0 files remaining" }))
        << "the splash closed on " << s_splashViews.back().percent << " %, \"" << s_splashViews.back().status
        << "\", \"" << s_splashViews.back().remaining << "\"";
}

// The login page, empty, then with the e-mail typed.
TEST_F(WorldScreens, TheLoginPageTakesTheAccountAndLogsIn) {
    ASSERT_TRUE(WaitForFrame(L"BtnLogin").id);
    Shoot("login", {},
          { { L"Game", {}, false }, { L"Login", {} }, { L"TxtAccount", {}, false, "E-mail" }, { L"EditAccount", {} },
            { L"TxtPassword", {}, false, "Password" }, { L"EditPassword", {} }, { L"BtnLogin", {}, true, "Log In" },
            { L"BtnCreate", {}, false, "Create Account" }, { L"OptionsBtn", {}, true, "Options" } });
    Type(L"demo@example.com");
    Shoot("login-email", {}, { { L"EditAccount", {}, true, "demo@example.com" } });
    Type(L"\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
}

// Character select with both of the account's characters; nothing of
// the login page stays.
TEST_F(WorldScreens, CharacterSelectShowsTheAccountsTwoCharacters) {
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    ASSERT_TRUE(WaitOnContext([] {
        const FrameId carousel = FrameGetChild(WorldPlayFind(L"Selector").id, SCREENS_CAROUSEL);
        int32_t       shown[2] = {};
        for (uintptr_t card : { 0u, 1u })
            FrameSendMsg(carousel, UI_CARD_SELECT_MSG_IS_CARD_VISIBLE, FrameMsgFromValue(card), &shown[card]);
        return shown[0] && shown[1];
    }));
    // The cards carry no names: the info panel shows the selected
    // character's, then the other's once its card is clicked, then the
    // first's again.
    const std::wstring shown = SelectedName();
    ASSERT_TRUE(shown == L"Ayla Demo" || shown == L"Brin Demo") << WorldPlayNarrow(shown);
    const std::wstring other = shown == L"Ayla Demo" ? L"Brin Demo" : L"Ayla Demo";
    s_screensShown           = shown;
    s_screensOther           = other;
    Shoot("character-select", { "!demo@example.com", "!" + WorldPlayNarrow(other) },
          { { L"Game", {}, false }, { L"Play", {}, true, "Play" }, { L"CharCreate", {} },
            { L"CharDelete", {}, true, "Delete" }, { L"Logout", {}, true, "Log Out" }, { L"Selector", {}, false },
            { L"Logout", SCREENS_INFO_NAME, false, WorldPlayNarrow(shown) } });
    const WorldPlayFrame selector = WaitForFrame(L"Selector");
    ASSERT_TRUE(selector.id);
    const int32_t shownCard = Selection(selector.id);
    ASSERT_TRUE(shownCard == 0 || shownCard == 1) << shownCard;
    const std::vector<int32_t> picked = SweepCards(selector);
    ASSERT_EQ(picked.size(), (size_t) WORLDPLAY_CARD_SWEEP);
    const float shownAt = CardPoint(picked, shownCard), otherAt = CardPoint(picked, 1 - shownCard);
    ASSERT_GT(shownAt, 0);
    ASSERT_GT(otherAt, 0);
    // The carousel keeps the account's order, left to right.
    EXPECT_EQ(shownAt < otherAt, shownCard == 0);
    ASSERT_TRUE(ClickAt(selector, otherAt, 0.5f));
    ASSERT_TRUE(WaitFor([&] { return Selection(selector.id) == 1 - shownCard; }));
    Shoot("character-select-other", { "!" + WorldPlayNarrow(shown) },
          { { L"Selector", {}, false }, { L"Logout", SCREENS_INFO_NAME, false, WorldPlayNarrow(other) } });
    ASSERT_TRUE(ClickAt(selector, shownAt, 0.5f));
    ASSERT_TRUE(WaitFor([&] { return Selection(selector.id) == shownCard; }));
}

// The account page from its button, and back.
TEST_F(WorldScreens, TheAccountPageOpensFromItsButton) {
    ASSERT_TRUE(ClickWhenEnabled(L"EditAcct"));
    ASSERT_TRUE(WaitForEnabled(L"BtnCancel").id);
    Shoot("account", { "Account name" },
          { { L"TopBarText", {}, true, "Account Type" }, { L"TypeExplainText", {}, true, "What to change" },
            { L"TypePasswordBtn", {}, true }, { L"BtnCancel", {}, true, "Cancel" } });
    ASSERT_TRUE(ClickWhenEnabled(L"BtnCancel"));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
}

// The options window, page by page, where the pre-game offers them.
TEST_F(WorldScreens, EachOptionsPageOfThePregame) {
    Press(VK_F11);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS }).id);
    const char * const pages[] = { "general", "graphics", "sound", "keys", "layout" };
    const char * const pageLabels[] = { "Camera field of view", "Graphics quality", "Master volume", "", "" };
    for (FrameChildCode page = 0; page < DLG_OPTIONS_PAGES; ++page) {
        const WorldPlayFrame tab = WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, ~page });
        if (!tab.enabled)
            continue;
        ASSERT_TRUE(Click(tab));
        ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, page }).id);
        Shoot(std::string("options-") + pages[page], {},
              { { L"Root", { UI_ROOT_CHILD_OPTIONS } },
                { L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, page }, false, pageLabels[page] } });
        if (page < DLG_OPTIONS_PAGE_KEYS)
            ExpectPageInsideItsView(std::string("options-") + pages[page], page);
    }
    Press(VK_F11);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_OPTIONS }));
}

// The quit question, the message box of the pre-game.
TEST_F(WorldScreens, TheQuitQuestionOfThePregame) {
    Press(VK_F12);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT }).id);
    Shoot("message-box", {}, { { L"Root", { UI_ROOT_CHILD_QUIT }, true, "quit?" } });
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_QUIT }));
}

// The delete dialog for the selected character: its name typed, Delete
// frees the slot the creation steps need.
TEST_F(WorldScreens, TheDeleteDialogDeletesTheSelectedCharacter) {
    ASSERT_FALSE(s_screensShown.empty()) << "character select's case";
    const std::wstring selected = SelectedName();
    ASSERT_EQ(selected, s_screensShown);
    ASSERT_TRUE(ClickWhenEnabled(L"CharDelete"));
    const std::initializer_list<FrameChildCode> deleteDialog = { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG };
    ASSERT_TRUE(WaitForFrame(L"CharDelete", deleteDialog).id);
    // It asks for the name, in whole.
    EXPECT_TRUE(WaitForWholeText(L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG,
                                                  UI_CHAR_DELETE_CHILD_TEXT },
                                 L"Type " + selected + L" below to delete this character. This cannot be undone."));
    Type(selected);
    ASSERT_TRUE(WaitForEnabled(L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG,
                                                UI_CHAR_DELETE_CHILD_DELETE }).id);
    Shoot("delete", {},
          { { L"CharDelete", deleteDialog, true, "below to delete this character" },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_EDIT }, true,
              WorldPlayNarrow(selected) },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_DELETE }, true,
              "Delete" },
            { L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG, UI_CHAR_DELETE_CHILD_CANCEL }, true,
              "Cancel" } });
    ASSERT_TRUE(ClickWhenEnabled(L"CharDelete", { WORLDPLAY_PARENT, UI_CHAR_SELECT_CHILD_DELETE_DIALOG,
                                                  UI_CHAR_DELETE_CHILD_DELETE }));
    ASSERT_TRUE(WaitForLines("auth: character deleted: " + WorldPlayNarrow(selected)));
}

// The PvP or PvM page, then each creation step with its own page.
TEST_F(WorldScreens, EachCreationStepHasItsPage) {
    ASSERT_TRUE(ClickWhenEnabled(L"CharCreateNoChar"));
    ASSERT_TRUE(WaitForEnabled(L"Next").id);
    Shoot("pvp-or-pvm", {},
          { { L"Title", {}, false, "Choose how you want" }, { L"Back", {}, true, "Back" }, { L"Next", {}, true, "Next" } });
    ASSERT_TRUE(ClickWhenEnabled(L"Next"));
    // Each card reads its own name; a label starting with "^" is
    // read turned upright (the profession cards' titles run upwards).
    const struct {
        const wchar_t *          page;
        const char *             title;
        std::vector<std::string> labels;
    } steps[] = { { L"Chapter", "Choose a Campaign", { "One" } },
                  { L"Profession", "Choose a Profession", { "^Profession One", "^Profession Six" } },
                  { L"Sex", "Choose a Sex", { "Male" } },
                  { L"Appearance", "Choose an Appearance", {} },
                  { L"BodyScale", "Choose Body and Colours", {} },
                  { L"Name", "Choose a Name", { "At most" } } };
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(WaitForFrame(steps[i].page).id) << WorldPlayNarrow(steps[i].page);
        const bool      last = i + 1 == std::size(steps);
        const wchar_t * next = last ? L"StateCreate" : L"StateNext";
        if (last)
            TypeNameCountingCharactersLeft();
        else
            ASSERT_TRUE(WaitForEnabled(next).id) << WorldPlayNarrow(steps[i].page);
        std::string name = WorldPlayNarrow(steps[i].page);
        std::transform(name.begin(), name.end(), name.begin(), [] (char c) { return (char) tolower(c); });
        std::vector<ScreensControl> controls = { { L"State", {} },
                                                 { L"StateTitle", {}, false, steps[i].title },
                                                 { steps[i].page, {}, false, "" },
                                                 { next, {} } };
        // The caption read in its own line's rectangle: the page's whole
        // crop took in the panel's border and the lit scene behind it.
        if (last)
            controls.insert(controls.end(), { { L"Name", { CR_NAME_CHILD_CAPTION }, false, "Name your character" },
                                              { L"Name", s_screensNameStatus, false, "9 characters left" },
                                              { L"CameraHelp", {}, false, "Drag with the right mouse button" } });
        const bool appearance = steps[i].page == std::wstring(L"Appearance");
        const bool colours    = steps[i].page == std::wstring(L"BodyScale");
        if (appearance)
            for (const auto & picker : s_screensPickers)
                controls.push_back({ picker.name, { CR_PICK_CHILD_TITLE }, false, picker.title });
        if (colours)
            for (const auto & row : s_screensColorRows)
                controls.push_back({ row.label, {}, false, row.text });
        Shoot("create-" + name, steps[i].labels, controls);
        if (appearance)
            ExpectPickerCellsDrawn();
        if (colours)
            ExpectItemColorRows();
        if (!last) {
            ASSERT_TRUE(ClickWhenEnabled(next));
            ASSERT_TRUE(WaitForGone(steps[i].page)) << WorldPlayNarrow(steps[i].page);
        }
    }

    // Back through the steps and out of creation, to play the other one.
    for (size_t i = std::size(steps) - 1; i > 0; --i) {
        ASSERT_TRUE(ClickWhenEnabled(L"StatePrev")) << WorldPlayNarrow(steps[i].page);
        ASSERT_TRUE(WaitForFrame(steps[i - 1].page).id) << WorldPlayNarrow(steps[i - 1].page);
    }
    ASSERT_TRUE(ClickWhenEnabled(L"StateCancel"));
    ASSERT_TRUE(WaitForEnabled(L"Logout").id);
}

// The other character played: the loading screen, its map fetched from
// the world's file server and the map itself held back until the shot.
TEST_F(WorldScreens, TheLoadingScreenShowsTheMapsFiles) {
    ASSERT_FALSE(s_screensOther.empty()) << "character select's case";
    const std::wstring other = s_screensOther;
    WorldPlayOnContext<bool>([other] {
        const FrameId page = FrameGetParent(WorldPlayFind(L"Logout").id);
        FrameSendMsg(page, UI_CHAR_SELECT_MSG_PLAY, (void *) other.c_str(), nullptr);
        return true;
    });
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_LOADING }).id);
    ASSERT_TRUE(WaitForLines("game: map file 0xa00001 held"));
    Shoot("loading", { "Done", "files remaining" }, { { L"Game", { UI_GAME_CHILD_LOADING } } });
    std::ofstream(std::filesystem::path(m_folder + SCREENS_MAP_RELEASE));
    ASSERT_TRUE(WaitForLines("game: map loaded by " + WorldPlayNarrow(other)));
}

// On the map, the options' keys page, which the pre-game leaves out:
// its lists inside the window, the commands named, the selected one
// described.
TEST_F(WorldScreens, TheOptionsKeysPageOnTheMapNamesEveryCommand) {
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    Press(VK_F11);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS }).id);
    const std::initializer_list<FrameChildCode> keysPage = { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                                             DLG_OPTIONS_PAGE_KEYS };
    ASSERT_TRUE(Click(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                              ~(FrameChildCode) DLG_OPTIONS_PAGE_KEYS })));
    ASSERT_TRUE(WaitForFrame(L"Root", keysPage).id);
    // Every command of the key table listed by a name of its own, once the
    // names have arrived: none shares another's, none is a placeholder that
    // gives only a number.
    std::map<unsigned, std::wstring> names;
    EXPECT_TRUE(WaitOnContext([&names] {
        const FrameId list = WorldPlayFind(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                                      DLG_OPTIONS_PAGE_KEYS, DLG_KEY_CHILD_COMMANDS }).id;
        names.clear();
        for (unsigned command = CONST_KEY_FIRST; list && command < CONST_KEY_TERM; ++command) {
            TArray<wchar_t> text;
            if (const FrameId item = CtlFrameListGetItemFrameId(list, (FrameChildCode) command))
                CtlTextSelectableGetText(item, &text);
            if (text.Count() > 1 && text[0])
                names[command] = text.Ptr();
        }
        return names.size() == CONST_KEY_TERM - CONST_KEY_FIRST;
    })) << names.size() << " of the " << CONST_KEY_TERM - CONST_KEY_FIRST << " commands listed by name";
    std::set<std::wstring> distinct;
    for (const auto & [command, name] : names) {
        distinct.insert(name);
        EXPECT_NE(name.rfind(L"Command ", 0), 0u) << command << ": " << WorldPlayNarrow(name);
    }
    EXPECT_EQ(distinct.size(), names.size()) << "commands share a name";
    // The keys a player looks up, by the key bound to each by default.
    const struct {
        unsigned        key;
        const wchar_t * name;
    } lookedUp[] = { { 'W', L"Move forward" }, { 'U', L"Open map" }, { 42, L"Open options" },
                     { 9, L"Cancel action" }, { '1', L"Use skill 1" }, { 16, L"Take screenshot" } };
    for (const auto & look : lookedUp)
        EXPECT_EQ(WorldPlayNarrow(names[ConstKeyGetDefaultBindings()[look.key]]), WorldPlayNarrow(look.name)) << look.key;
    // The selected command's key, as its list holds it: the list cuts the
    // tail of a letter below the line (the "p" of "Space"), and OCR reads
    // the word as another.
    std::wstring key;
    EXPECT_TRUE(WaitOnContext([&key] {
        const FrameId keys = WorldPlayFind(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                                      DLG_OPTIONS_PAGE_KEYS, DLG_KEY_CHILD_KEYS }).id;
        if (!keys || !CtlListGetRowCount(keys))
            return false;
        wchar_t     text[32] = {};
        CtlListItem item     = {};
        item.fieldMask       = CtlListItem::FIELD_TEXT;
        item.textChars       = (uint32_t) std::size(text);
        item.text            = text;
        CtlListGetItem(keys, &item);
        key = text;
        return key == L"Space";
    })) << "the first command's key: " << WorldPlayNarrow(key);
    Shoot("options-keys", { "Cancel action", "picks up the item" },
          { { L"Root", { UI_ROOT_CHILD_OPTIONS } },
            { L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, DLG_OPTIONS_PAGE_KEYS, DLG_KEY_CHILD_COMMANDS } },
            { L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, DLG_OPTIONS_PAGE_KEYS, DLG_KEY_CHILD_KEYS } } });
    Press(VK_F11);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_OPTIONS }));
}

// Back to character select through the quit question: the info panel's
// lines apart, the sort box in its place.
TEST_F(WorldScreens, CharacterSelectAgainKeepsItsInfoLinesApart) {
    ASSERT_FALSE(s_screensOther.empty()) << "character select's case";
    Press(VK_F12);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT }).id);
    ASSERT_TRUE(ClickWhenEnabled(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN4 }));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    ExpectApart("character-select-again", { { L"Logout", { WORLDPLAY_PARENT, UI_CHAR_CHILD_INFO, UI_CHAR_INFO_CHILD_NAME } },
                                            { L"Logout", { WORLDPLAY_PARENT, UI_CHAR_CHILD_INFO, UI_CHAR_INFO_CHILD_KIND } },
                                            { L"Logout", { WORLDPLAY_PARENT, UI_CHAR_CHILD_INFO, UI_CHAR_INFO_CHILD_CHAPTER } },
                                            { L"Logout", { WORLDPLAY_PARENT, UI_CHAR_CHILD_INFO, UI_CHAR_INFO_CHILD_LEVEL } } });
    Shoot("character-select-again", {},
          { { L"Play", {}, true, "Play" }, { L"Sort", {}, false }, { L"Selector", {}, false },
            { L"Logout", SCREENS_INFO_NAME, false, WorldPlayNarrow(s_screensOther) } });
}
