// The game view's floating dialogs in a player's hands on the world's map,
// as the real Direct3D 9 back end draws them: each dialog whose key command
// the key map binds opens with that key, is drawn inside the window, and
// closes with the same key and with Escape. Each is read back after its
// frame is drawn and saved in QV_SCREENS_DIR as game-NN-name.bmp, with its
// title in game-screens.txt for the reading that runs after this test
// (worldscreens_read.sh). The cases share one client on the map, each
// starting from the map with no window open; the quit question's, which
// leaves the map, runs in a process of its own.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chcliquery.h"
#include "client/const/constmission.h"
#include "client/const/constkey.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmviewworldmap.h"
#include "client/ui/game/map/gmmapworld_local.h"
#include "client/ui/dialog/dlgoptions.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/map/map.h"
#include "engine/text/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr char SCREENS_DIR[] = QV_SCREENS_DIR;
// Dialogs fade in over a fraction of a second of the client's time.
constexpr double GAME_SETTLE_S = 1.0;
// A pixel the dialog changed: any channel this far from the map drawn alone.
constexpr int    GAME_CHANGED = 24;
// A dialog's panel covers its rectangle; its border and title most of the rest.
constexpr double GAME_MIN_DRAWN = 0.5;
// The title strip at the top of a dialog, in the frames' units: the reading
// looks for the title there, not in the window's own headings below.
constexpr float GAME_TITLE_UNITS = 20;
// The least size of a dialog, in the frames' units: room for a list's lines.
constexpr float GAME_MIN_WIDTH  = 200;
constexpr float GAME_MIN_HEIGHT = 120;
// A label's text may reach this far, in the frames' units, past its control
// (a glyph's descent, rounding) before it counts as cut off.
constexpr float GAME_TEXT_SLACK = 2;
// How many of a dialog's labels OCR reads, of at least so many characters.
constexpr unsigned GAME_LABELS_READ = 2;
constexpr size_t   GAME_LABEL_CHARS = 4;
// The key codes of the letters and the function keys (the system's input keys).
constexpr unsigned GAME_KEY_A  = 65;
constexpr unsigned GAME_KEY_Z  = 90;
constexpr unsigned GAME_KEY_F1 = 32;
constexpr unsigned GAME_KEY_F12 = 43;
constexpr unsigned GAME_KEY_ESCAPE = 9;
constexpr unsigned GAME_KEY_0   = 48;
constexpr unsigned GAME_KEY_9   = 57;
// A key the default key map leaves to itself: no command.
constexpr unsigned GAME_KEY_FREE = GAME_KEY_0;

// The key commands of the party window, the quit question and the options.
constexpr uint32_t GAME_COMMAND_PARTY   = 191;
constexpr uint32_t GAME_COMMAND_QUIT    = 135;
constexpr uint32_t GAME_COMMAND_OPTIONS = 141;
constexpr uint32_t GAME_COMMAND_WORLD_MAP = 140;
// The general page's check box laid out last.
constexpr FrameChildCode GAME_OPTIONS_LAST_CHECK = 18;
// The world map's children: its close button and its caption.
constexpr FrameChildCode GAME_WORLD_MAP_CLOSE   = 0;
constexpr FrameChildCode GAME_WORLD_MAP_CAPTION = 7;

// A floating dialog with the key that toggles it.
struct GameRow {
    unsigned     row = 0;
    std::string  name;
    std::wstring title;  // empty: none
    unsigned     key = 0;  // the input key bound to the row's key command; 0: none
};

// The virtual key of an input key: letters, digits and function keys only,
// which is all the key map binds to dialogs and the test binds.
SHORT GameVirtualKey (unsigned key) {
    if (key >= GAME_KEY_A && key <= GAME_KEY_Z)
        return (SHORT) ('A' + key - GAME_KEY_A);
    if (key >= GAME_KEY_F1 && key <= GAME_KEY_F12)
        return (SHORT) (VK_F1 + key - GAME_KEY_F1);
    if (key >= GAME_KEY_0 && key <= GAME_KEY_9)
        return (SHORT) ('0' + key - GAME_KEY_0);
    if (key == GAME_KEY_ESCAPE)
        return VK_ESCAPE;
    return 0;
}

// On the context's thread: the first input key bound to the command; 0
// when none is.
unsigned GameBoundKey (uint32_t command) {
    unsigned index = 0, osKey = 0;
    return FrameEnumOsKeys(command, &index, &osKey) ? osKey : 0;
}

void GameDecoded (void * param, const wchar_t string[]) {
    *(std::wstring *) param = string;
}

// The rows with a key command, from the dialogs' table.
std::vector<unsigned> GameKeyedRows () {
    std::vector<unsigned> rows;
    for (unsigned row = 0; row < GM_FLOAT_ROWS; ++row)
        if (const GmFloatingDialog * dialog = GmFloatingDialogGet(row); dialog && dialog->keyCommand != GM_FLOAT_NONE)
            rows.push_back(row);
    return rows;
}

std::string GameRowName (unsigned row) {
    std::string name = WorldPlayNarrow(GmFloatingDialogGet(row)->name);
    std::transform(name.begin(), name.end(), name.begin(), [] (char c) { return (char) tolower(c); });
    return name;
}

// On the context's thread: the keyed row with the first input key bound to
// its command, and its title once the string's file is read.
GameRow GameKeyedRow (unsigned row) {
    const GmFloatingDialog * dialog = GmFloatingDialogGet(row);
    GameRow                  keyed;
    keyed.row  = row;
    keyed.name = GameRowName(row);
    keyed.key  = GameBoundKey(dialog->keyCommand);
    if (dialog->titleTextId != GM_FLOAT_NONE) {
        // Answered at once once the string's file is read; asked again
        // until then.
        TextDecode(TextEncode(dialog->titleTextId), GameDecoded, &keyed.title);
        TextCancelDecode(GameDecoded, &keyed.title);
    }
    return keyed;
}

// The pictures saved by this process: the first clears an earlier run's.
unsigned s_gameSaved = 0;
// The key map as the client starts with it, which each case starts from.
std::vector<uint32_t> s_gameDefaultKeys;

// A label the dialog shows: its text and its rectangle in the window.
struct GameLabel {
    std::wstring text;
    MathRect     rect;
};

// On the context's thread: the shown labels under the frame, each checked
// to hold its whole text; cut collects the ones that do not.
void GameLabels (FrameId parent, std::vector<GameLabel> * labels, std::vector<std::wstring> * cut) {
    for (FrameId id = FrameGetRelative(parent, FRAME_REL_CHILD_FIRST, 0); id;
         id = FrameGetRelative(parent, FRAME_REL_CHILD_NEXT, id)) {
        if (!FrameIsVisible(id))
            continue;
        // A drop list's field holds a line of its text.
        if (FrameHasClass(id, CtlDropListProc)) {
            const MathRect field = FrameGetClientRect(id);
            if (field.y1 - field.y0 + GAME_TEXT_SLACK < FrameGetTextHeight(id))
                cut->push_back(L"a drop list's field");
        }
        std::wstring text;
        if (FrameHasClass(id, CtlTextProc)) {
            TArray<wchar_t> decoded;
            CtlTextGetDecodedText(id, &decoded);
            text = decoded.Ptr();
        } else if (FrameHasClass(id, CtlTextBtnProc)) {
            wchar_t buffer[256] = {};
            CtlTextBtnGetText(id, buffer, (unsigned) std::size(buffer));
            text = buffer;
        }
        text.erase(0, text.find_first_not_of(L" \n"));
        if (!text.empty()) {
            const MathRect client = FrameGetClientRect(id);
            const float    width  = client.x1 - client.x0;
            const float    height = client.y1 - client.y0;
            // Broken into the control's width, the text needs this height.
            const MathVec2 needs = FrameMeasureText(id, text.c_str(), -1, { 0, 0, width, 1e6f }, 0,
                                                    FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
            if (needs.y > height + GAME_TEXT_SLACK || width <= 0)
                cut->push_back(text);
            labels->push_back({ text, FrameGetWindowRect(id) });
        }
        GameLabels(id, labels, cut);
    }
}

// The map window's picture: a pixel of the map is lighter than the
// dialog's dark body and the fade past the world's edge; the player's
// arrow is warmer than the parchment under it.
constexpr int    GAME_MAP_LIGHT       = 300;  // sum of the three channels
constexpr double GAME_MAP_MIN_LIGHT   = 0.5;  // of the client area
constexpr int    GAME_ARROW_RED       = 220;
constexpr int    GAME_ARROW_WARMTH    = 75;   // red over blue
constexpr size_t GAME_ARROW_MIN_PIXELS = 30;
// World units a map pixel; and how far, in the frames' units, the arrow's
// pixels may lie from its centre: half its side turned a diagonal, and a
// little more for rounding.
constexpr float  GAME_UNITS_PER_MAP_PIXEL = 96;
constexpr float  GAME_ARROW_REACH         = 26;
// Of the arrow-coloured pixels on the world map, the share around the
// player's point.
constexpr double GAME_ARROW_MIN_NEAR = 0.9;
// How far, as a share of their span, a triangle's pixels lie from their
// middle towards its base; one turned aside lies less than this either way.
constexpr double GAME_ARROW_SKEW = 0.05;
// The world map's pictures around the player: the ground the world sends as
// explored (map pixels 256 to 1280 each way) shows the detailed chunk
// pictures, land and water greener than the parchment; a strip along the
// chunk line at 512 is no darker than strips beside it.
constexpr float  GAME_EXPLORED_FROM   = 320;
constexpr float  GAME_EXPLORED_TO     = 1216;
constexpr double GAME_MIN_DETAILED    = 0.5;
constexpr float  GAME_CHUNK_LINE      = 512;
constexpr float  GAME_STRIP           = 24;  // map pixels
constexpr float  GAME_STRIP_APART     = 64;
constexpr double GAME_MAX_STRIP_DARKER = 20;  // of 255, the mean of the channels
// A scroll bar's arrow: its bright triangle.
constexpr int    GAME_ARROW_BRIGHT    = 480;  // sum of the three channels

// Where the world map's detail view shows the player, in the window's units
// (y up), worked out from the map's game rect in the mission table, the
// character's position and the world's declared rect: the view shows one
// map pixel a unit, centred on the player as far as the world's edges let
// it. Nothing when the character has no position.
struct GameArrowPlace {
    bool     known = false;
    MathVec2 point{};
    MathVec2 map{};  // the player in map pixels, for the messages
    MathVec2 mapCentre{}, frameCentre{};
    MathVec2 facing{};  // the camera's horizontal direction on the screen (y down), unit length

    // Any map pixel in the window's units.
    MathVec2 ToWindow (const MathVec2 & m) const {
        return { frameCentre.x + (m.x - mapCentre.x), frameCentre.y - (m.y - mapCentre.y) };
    }
};

GameArrowPlace GameExpectedArrow (const MathRect & frame) {
    GameArrowPlace place;
    const uint32_t agent   = CharCliAgentGetControlled();
    const unsigned mission = MissionCliGetMissionId();
    if (!agent || !AvValidate(agent) || mission >= MISSIONS)
        return place;
    MathVec3 position;
    AvGetPosition(&position, agent);
    MapRect world;
    MapGetRect(&world);
    const ConstMissionClientData & data = ConstMissionGetClientData(mission);
    // The local world's map is a game map, whose rect is the table's second.
    const uint32_t *       rect   = data.mapRects + 4;
    const ConstWorldData & bounds = ConstWorldGetData(data.worldMapGroup);
    const MathVec2 p = { (position.x - world.x0) / GAME_UNITS_PER_MAP_PIXEL + (float) rect[0],
                         (world.y1 - position.y) / GAME_UNITS_PER_MAP_PIXEL + (float) rect[1] };
    const float w = frame.x1 - frame.x0, h = std::abs(frame.y1 - frame.y0);
    const auto  centre = [] (float value, float size, float lo, float hi) {
        return size < hi - lo ? std::clamp(value, lo + size / 2, hi - size / 2) : (lo + hi) / 2;
    };
    const float cx = centre(p.x, w, (float) bounds.x, (float) bounds.width);
    const float cy = centre(p.y, h, (float) bounds.y, (float) bounds.height);
    // Map y runs down, the window's up.
    place.mapCentre   = { cx, cy };
    place.frameCentre = { frame.x0 + w / 2, std::min(frame.y0, frame.y1) + h / 2 };
    place.point       = place.ToWindow(p);
    place.map         = p;
    // North on the map is up on the screen.
    MathVec3 view;
    GmCamGetViewVector(&view, GM_CAM_VIEW_GAME);
    const float length = std::sqrt(view.x * view.x + view.y * view.y);
    place.facing       = length > 0 ? MathVec2{ view.x / length, -view.y / length } : MathVec2{ 0, -1 };
    place.known = true;
    return place;
}

int GameChannel (uint32_t pixel, int shift) {
    return (int) ((pixel >> shift) & 0xff);
}

bool GameChanged (uint32_t a, uint32_t b) {
    for (int shift : { 0, 8, 16 })
        if (std::abs((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > GAME_CHANGED)
            return true;
    return false;
}

class WorldGame : public WorldPlayTest {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
    bool KeepsClient () override { return true; }

    void SetUp () override {
        WorldPlayTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (StartedHere())
            EnterMap();
        ASSERT_FALSE(HasFatalFailure());
        m_view = WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW });
        ASSERT_TRUE(m_view.id);
        ASSERT_FALSE(s_gameDefaultKeys.empty());
        OnlyTheMap();
        m_crashLog = TestReadCrashLog().size();
    }

    void TearDown () override {
        // Nothing a player pressed crashed.
        EXPECT_EQ(TestReadCrashLog().size(), m_crashLog);
        WorldPlayTest::TearDown();
    }

    // Play on character select, then the map loaded and drawn, the
    // character's attributes and the key map the client starts with.
    void EnterMap () {
        ASSERT_TRUE(ClickWhenEnabled(L"Play"));
        ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
        ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
        ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
        ASSERT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
        ExpectNoMissingContent("map");
        // The world has sent the character's attributes, which the attribute
        // windows list.
        EXPECT_TRUE(WaitOnContext([] {
            unsigned       iterator = 0;
            const uint32_t agent    = CharCliPlayerGetAgent(MissionCliGetPlayerId());
            return agent && CharCliGetAttribPointsTotal(agent) && CharCliEnumAttribs(agent, &iterator);
        }));
        s_gameDefaultKeys = WorldPlayOnContext<std::vector<uint32_t>>(
            [] { return std::vector<uint32_t>(PrefGetKeys(), PrefGetKeys() + KEYS); });
    }

    // The map with no window over it and the key map the client started
    // with, whatever an earlier case left.
    void OnlyTheMap () {
        const FrameId view = m_view.id;
        WorldPlayOnContext<bool>([view] {
            PrefSetKeys(KEYS, s_gameDefaultKeys.data());
            for (unsigned row = 0; row < GM_FLOAT_ROWS; ++row)
                if (GmFloatingDialogGet(row) && GmFloatingDialogFind(view, row))
                    GmFloatingDialogClose(view, row);
            return true;
        });
        if (WorldPlayFindOnContext(L"Root", { UI_ROOT_CHILD_OPTIONS }).id) {
            Press(VK_F11);
            ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_OPTIONS }));
        }
        if (WorldPlayFindOnContext(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP }).id) {
            ASSERT_TRUE(ClickWhenEnabled(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP, GAME_WORLD_MAP_CLOSE }));
            ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP }));
        }
        ASSERT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
    }

    // The map drawn alone, as this case starts.
    WorldPlayShot MapAlone () {
        const WorldPlayShot map = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        EXPECT_GT(map.width, 0u);
        return map;
    }

    void Save (const std::string & name, const WorldPlayShot & shot, const std::string & label) {
        if (!s_gameSaved) {
            std::filesystem::create_directories(WorldPlayWinPath(SCREENS_DIR));
            for (const auto & entry : std::filesystem::directory_iterator(WorldPlayWinPath(SCREENS_DIR)))
                if (!entry.path().filename().string().rfind("game-", 0))
                    std::filesystem::remove(entry.path());
        }
        char file[64];
        snprintf(file, sizeof(file), "game-%02u-%s", ++s_gameSaved, name.c_str());
        const std::vector<uint8_t> bgr = shot.Bgr();
        ASSERT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(SCREENS_DIR) + "/" + file + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
        std::ofstream list(std::filesystem::path(WorldPlayWinPath(std::string(SCREENS_DIR) + "/game-screens.txt")),
                           std::ios::app | std::ios::binary);
        list << file;
        if (!label.empty())
            list << '\t' << label;
        list << '\n';
    }

    void PressKey (unsigned key) {
        std::vector<WorldPlayMsg> msgs;
        const SHORT vKey = GameVirtualKey(key);
        // A letter's or a digit's key makes its character too, as the
        // keyboard's does.
        const wchar_t ch = vKey >= 'A' && vKey <= 'Z' ? (wchar_t) (vKey - 'A' + 'a')
                         : vKey >= '0' && vKey <= '9' ? (wchar_t) vKey
                                                      : 0;
        WorldPlayKey(&msgs, vKey, ch);
        Type(msgs);
    }

    // The row's dialog, visible, with its rectangle; id 0 when it is not.
    WorldPlayFrame Dialog (unsigned row) {
        const FrameId view = m_view.id;
        return WorldPlayOnContext<WorldPlayFrame>(
            [view, row] { return WorldPlayFrameOf(FrameGetChild(view, GmFloatingDialogChild(row))); });
    }
    bool DialogGone (unsigned row) {
        const FrameId view = m_view.id;
        return WaitOnContext([view, row] { return !FrameGetChild(view, GmFloatingDialogChild(row)); });
    }

    // Opens the row's dialog with its key, saves the frame drawn and checks
    // it against the map drawn alone; then closes it with the key.
    void Check (const GameRow & row, const WorldPlayShot & map) {
        SCOPED_TRACE(row.name);
        PressKey(row.key);
        WorldPlayFrame dialog;
        ASSERT_TRUE(WaitFor([&] { return (dialog = Dialog(row.row)).id != 0; })) << "the key opens no dialog";
        ASSERT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
        dialog = Dialog(row.row);
        ASSERT_TRUE(dialog.id) << "the dialog closed itself";
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_EQ(shot.width, map.width);
        ASSERT_EQ(shot.height, map.height);
        const RECT r = WorldPlayPixelRect(dialog, shot.width, shot.height);
        EXPECT_TRUE(r.left < r.right && r.top < r.bottom) << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= (LONG) shot.width && r.bottom <= (LONG) shot.height)
            << r.left << "," << r.top << " - " << r.right << "," << r.bottom << " in " << shot.width << " x "
            << shot.height;
        size_t area = 0, changed = 0;
        for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
            for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                const size_t i = (size_t) y * shot.width + x;
                ++area;
                changed += GameChanged(shot.pixels[i], map.pixels[i]);
            }
        printf("%s: %ld x %ld at %ld,%ld, %.1f %% drawn over the map\n", row.name.c_str(), r.right - r.left,
               r.bottom - r.top, r.left, r.top, area ? 100.0 * changed / area : 0.0);
        EXPECT_GE(changed, (size_t) (GAME_MIN_DRAWN * area)) << "of " << area << " pixels";
        const std::vector<GameLabel> labels = ExpectLaidOut(dialog);
        ExpectNoMissingContent(row.name);
        std::string label;
        const LONG titleBottom =
            r.top + std::lround(GAME_TITLE_UNITS * shot.height / (dialog.screen.y1 - dialog.screen.y0));
        auto at = [] (const RECT & at) {
            return "[" + std::to_string(at.left) + "," + std::to_string(at.top) + "," + std::to_string(at.right) + ","
                 + std::to_string(at.bottom) + "]";
        };
        if (!row.title.empty())
            label = at({ r.left, r.top, r.right, std::min(r.bottom, titleBottom) }) + WorldPlayNarrow(row.title);
        // A few of the dialog's own labels, read where the frame tree puts
        // them.
        unsigned read = 0;
        for (const GameLabel & shown : labels) {
            if (read == GAME_LABELS_READ)
                break;
            const std::string text = WorldPlayNarrow(shown.text);
            if (text.size() < GAME_LABEL_CHARS || text.find_first_of("%\t") != std::string::npos)
                continue;
            WorldPlayFrame frame = dialog;
            frame.rect           = shown.rect;
            label += (label.empty() ? "" : "\t") + at(WorldPlayPixelRect(frame, shot.width, shot.height)) + text;
            ++read;
        }
        Save(row.name, shot, label);
        if (row.name == "mapwindow")
            ExpectMapDrawn(dialog.id, shot);

        PressKey(row.key);
        EXPECT_TRUE(DialogGone(row.row)) << "the key again leaves the dialog open";
        // Escape closes it as well.
        PressKey(row.key);
        ASSERT_TRUE(WaitFor([&] { return Dialog(row.row).id != 0; }));
        Press(VK_ESCAPE);
        EXPECT_TRUE(DialogGone(row.row)) << "Escape leaves the dialog open";
    }

    // The map window's client area shows the map, not the dark of an empty
    // view, with the player's arrow on it.
    void ExpectMapDrawn (FrameId window, const WorldPlayShot & shot) {
        WorldPlayFrame client = WorldPlayOnContext<WorldPlayFrame>([window] {
            WorldPlayFrame frame = WorldPlayFrameOf(window);
            frame.rect           = FrameGetClientRect(window);
            return frame;
        });
        ASSERT_TRUE(client.id);
        const RECT r = WorldPlayPixelRect(client, shot.width, shot.height);
        size_t area = 0, light = 0, arrow = 0;
        for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
            for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
                const int      red = GameChannel(pixel, 16), green = GameChannel(pixel, 8), blue = GameChannel(pixel, 0);
                ++area;
                light += red + green + blue > GAME_MAP_LIGHT;
                arrow += red > GAME_ARROW_RED && red - blue > GAME_ARROW_WARMTH;
            }
        printf("mapwindow: %.1f %% of its client area drawn light, %zu pixels of the arrow\n",
               area ? 100.0 * light / area : 0.0, arrow);
        EXPECT_GE(light, (size_t) (GAME_MAP_MIN_LIGHT * area)) << "of " << area << " pixels";
        EXPECT_GE(arrow, GAME_ARROW_MIN_PIXELS) << "the player's arrow";
    }

    // The world map covers the game with the world's picture, lighter than
    // an empty view, its caption read where the frame tree puts it.
    void ExpectWorldMapDrawn (const WorldPlayFrame & world, const WorldPlayShot & map) {
        // The map reads its detailed pictures one a frame and fades each in.
        const FrameId mapId = world.id;
        EXPECT_TRUE(WaitOnContext([mapId] {
            const GmMapWorld * w = GmMapWorldGet(mapId);
            return w && !w->map.chunkCache.pending.Head() && !w->map.chunkCache.fading.Head();
        })) << "the world map's pictures never all came in";
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_EQ(shot.width, map.width);
        const RECT r = WorldPlayPixelRect(world, shot.width, shot.height);
        size_t area = 0, changed = 0, light = 0;
        for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
            for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                const size_t   i     = (size_t) y * shot.width + x;
                const uint32_t pixel = shot.pixels[i];
                ++area;
                changed += GameChanged(pixel, map.pixels[i]);
                light += GameChannel(pixel, 16) + GameChannel(pixel, 8) + GameChannel(pixel, 0) > GAME_MAP_LIGHT;
            }
        printf("worldmap: %ld x %ld, %.1f %% drawn over the map, %.1f %% light\n", r.right - r.left, r.bottom - r.top,
               area ? 100.0 * changed / area : 0.0, area ? 100.0 * light / area : 0.0);
        EXPECT_GE(changed, (size_t) (GAME_MIN_DRAWN * area)) << "of " << area << " pixels";
        EXPECT_GE(light, (size_t) (GAME_MAP_MIN_LIGHT * area)) << "of " << area << " pixels";
        ExpectPlayerArrow(world, shot);
        ExpectNoMissingContent("worldmap");
        const FrameId id      = world.id;
        GameLabel     caption = WorldPlayOnContext<GameLabel>([id] {
            GameLabel       label;
            const FrameId   text = FrameGetChild(id, GAME_WORLD_MAP_CAPTION);
            TArray<wchar_t> decoded;
            if (text && FrameHasClass(text, CtlTextProc)) {
                CtlTextGetDecodedText(text, &decoded);
                label = { decoded.Ptr(), FrameGetWindowRect(text) };
            }
            return label;
        });
        ASSERT_FALSE(caption.text.empty()) << "the caption";
        WorldPlayFrame at = world;
        at.rect           = caption.rect;
        const RECT c      = WorldPlayPixelRect(at, shot.width, shot.height);
        // The reading takes the caption's first line.
        const std::string text = WorldPlayNarrow(caption.text.substr(0, caption.text.find(L'\n')));
        Save("worldmap", shot,
             "[" + std::to_string(c.left) + "," + std::to_string(c.top) + "," + std::to_string(c.right) + ","
                 + std::to_string(c.bottom) + "]" + text);
    }

    // The player's arrow on the world map: drawn, and where the character's
    // position maps to.
    void ExpectPlayerArrow (const WorldPlayFrame & world, const WorldPlayShot & shot) {
        const MathRect        frame = world.rect;
        const GameArrowPlace place = WorldPlayOnContext<GameArrowPlace>([frame] { return GameExpectedArrow(frame); });
        ASSERT_TRUE(place.known) << "the character has no position";
        WorldPlayFrame around = world;
        around.rect           = { place.point.x - GAME_ARROW_REACH, place.point.y - GAME_ARROW_REACH,
                                  place.point.x + GAME_ARROW_REACH, place.point.y + GAME_ARROW_REACH };
        const RECT a = WorldPlayPixelRect(around, shot.width, shot.height);
        const RECT r = WorldPlayPixelRect(world, shot.width, shot.height);
        // The caption and the close button have warm pixels of their own.
        const FrameId         id       = world.id;
        std::vector<MathRect> controls = WorldPlayOnContext<std::vector<MathRect>>([id] {
            std::vector<MathRect> rects;
            for (FrameChildCode code : { GAME_WORLD_MAP_CLOSE, GAME_WORLD_MAP_CAPTION })
                if (const FrameId child = FrameGetChild(id, code))
                    rects.push_back(FrameGetWindowRect(child));
            return rects;
        });
        std::vector<RECT> skip;
        for (const MathRect & control : controls) {
            WorldPlayFrame frame = world;
            frame.rect           = control;
            skip.push_back(WorldPlayPixelRect(frame, shot.width, shot.height));
        }
        size_t arrow = 0, inside = 0;
        // The arrow's pixels along its facing and across it: a triangle's
        // lie nearer its base than the middle of their span, and evenly
        // either side of its axis.
        double alongSum = 0, acrossSum = 0;
        double alongLow = 1e9, alongHigh = -1e9, acrossLow = 1e9, acrossHigh = -1e9;
        for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
            for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                if (std::any_of(skip.begin(), skip.end(), [x, y] (const RECT & s) {
                        return x >= s.left && x < s.right && y >= s.top && y < s.bottom;
                    }))
                    continue;
                const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
                const int      red = GameChannel(pixel, 16), blue = GameChannel(pixel, 0);
                if (red <= GAME_ARROW_RED || red - blue <= GAME_ARROW_WARMTH)
                    continue;
                ++arrow;
                if (x < a.left || x >= a.right || y < a.top || y >= a.bottom)
                    continue;
                ++inside;
                const double along  = x * place.facing.x + y * place.facing.y;
                const double across = -x * place.facing.y + y * place.facing.x;
                alongSum += along, acrossSum += across;
                alongLow = std::min(alongLow, along), alongHigh = std::max(alongHigh, along);
                acrossLow = std::min(acrossLow, across), acrossHigh = std::max(acrossHigh, across);
            }
        printf("worldmap: the player at map pixel %.1f, %.1f, its arrow expected in [%ld,%ld,%ld,%ld] of a map of "
               "%.0f x %.0f units: %zu of %zu arrow pixels there\n",
               place.map.x, place.map.y, a.left, a.top, a.right, a.bottom, frame.x1 - frame.x0,
               std::abs(frame.y1 - frame.y0), inside, arrow);
        EXPECT_GE(inside, GAME_ARROW_MIN_PIXELS) << "the player's arrow";
        EXPECT_GE(inside, (size_t) (GAME_ARROW_MIN_NEAR * arrow)) << "arrow-coloured pixels away from the player";
        if (inside) {
            const double along  = alongSum / (double) inside - (alongLow + alongHigh) / 2;
            const double across = acrossSum / (double) inside - (acrossLow + acrossHigh) / 2;
            printf("worldmap: the camera faces %.2f, %.2f on the screen; the arrow's pixels lie %.2f along it and "
                   "%.2f across it from their middle, of %.0f and %.0f\n",
                   place.facing.x, place.facing.y, along, across, alongHigh - alongLow, acrossHigh - acrossLow);
            EXPECT_LT(along, -GAME_ARROW_SKEW * (alongHigh - alongLow)) << "the arrow does not point the camera's way";
            EXPECT_LT(std::abs(across), GAME_ARROW_SKEW * (acrossHigh - acrossLow)) << "the arrow points aside";
        }
        ExpectDetailedPictures(world, place, shot);
    }

    // The pixels of a rect of map pixels, with the mean of their channels.
    struct GameArea {
        size_t pixels = 0, greener = 0;
        double light = 0;
    };
    GameArea MapArea (const WorldPlayFrame & world, const GameArrowPlace & place, const WorldPlayShot & shot,
                      const MathRect & m) {
        const MathVec2 a = place.ToWindow({ m.x0, m.y1 }), b = place.ToWindow({ m.x1, m.y0 });
        WorldPlayFrame frame = world;
        frame.rect           = { a.x, a.y, b.x, b.y };
        const RECT r         = WorldPlayPixelRect(frame, shot.width, shot.height);
        GameArea   area;
        for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
            for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
                const int red = GameChannel(pixel, 16), green = GameChannel(pixel, 8), blue = GameChannel(pixel, 0);
                ++area.pixels;
                area.greener += green >= red;
                area.light += (red + green + blue) / 3.0;
            }
        if (area.pixels)
            area.light /= (double) area.pixels;
        return area;
    }

    void ExpectDetailedPictures (const WorldPlayFrame & world, const GameArrowPlace & place, const WorldPlayShot & shot) {
        const GameArea explored =
            MapArea(world, place, shot, { GAME_EXPLORED_FROM, GAME_EXPLORED_FROM, GAME_EXPLORED_TO, GAME_EXPLORED_TO });
        printf("worldmap: %.1f %% of the explored ground in the detailed pictures' colours\n",
               explored.pixels ? 100.0 * explored.greener / explored.pixels : 0.0);
        EXPECT_GE(explored.greener, (size_t) (GAME_MIN_DETAILED * explored.pixels)) << "of " << explored.pixels;
        // Across the view's height, along the line and on either side.
        const float top = place.mapCentre.y - 200, bottom = place.mapCentre.y + 200;
        const auto  strip = [&] (float x) { return MapArea(world, place, shot, { x, top, x + GAME_STRIP, bottom }); };
        const GameArea line = strip(GAME_CHUNK_LINE - GAME_STRIP / 3);
        for (float side : { -GAME_STRIP_APART, GAME_STRIP_APART }) {
            const GameArea beside = strip(GAME_CHUNK_LINE - GAME_STRIP / 3 + side);
            printf("worldmap: along the chunk line %.1f, beside it %.1f\n", line.light, beside.light);
            EXPECT_LE(beside.light - line.light, GAME_MAX_STRIP_DARKER) << "a dark band along the chunk line";
        }
    }

    // A vertical scroll bar's arrows point away from its middle: the top
    // one up, the bottom one down. A triangle's bright pixels lie nearer
    // its wide end than the middle of the rows they cover.
    void ExpectScrollArrows (const WorldPlayFrame & bar, const WorldPlayShot & shot) {
        const float side = bar.rect.x1 - bar.rect.x0;
        const float low = std::min(bar.rect.y0, bar.rect.y1), high = std::max(bar.rect.y0, bar.rect.y1);
        for (bool top : { true, false }) {
            const float    y0    = top ? high - side : low;
            WorldPlayFrame square = bar;
            square.rect           = { bar.rect.x0, y0, bar.rect.x1, y0 + side };
            const RECT r          = WorldPlayPixelRect(square, shot.width, shot.height);
            size_t     bright = 0;
            double     sumY   = 0;
            LONG       first = LONG_MAX, last = LONG_MIN;
            for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
                for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
                    const uint32_t pixel = shot.pixels[(size_t) y * shot.width + x];
                    if (GameChannel(pixel, 16) + GameChannel(pixel, 8) + GameChannel(pixel, 0) < GAME_ARROW_BRIGHT)
                        continue;
                    ++bright;
                    sumY += (double) y;
                    first = std::min(first, y);
                    last  = std::max(last, y);
                }
            ASSERT_GT(bright, 0u) << (top ? "the top arrow" : "the bottom arrow");
            const double mean = sumY / (double) bright, middle = (first + last) / 2.0;
            printf("options: the %s arrow's %zu bright pixels in rows %ld to %ld, their mean row %.1f\n",
                   top ? "top" : "bottom", bright, first, last, mean);
            if (top)
                EXPECT_GT(mean, middle) << "the top arrow points down";
            else
                EXPECT_LT(mean, middle) << "the bottom arrow points up";
        }
    }

    // Large enough for its lines, every label whole, inside the dialog and
    // clear of the others.
    std::vector<GameLabel> ExpectLaidOut (const WorldPlayFrame & dialog) {
        EXPECT_GE(dialog.rect.x1 - dialog.rect.x0, GAME_MIN_WIDTH);
        EXPECT_GE(std::abs(dialog.rect.y1 - dialog.rect.y0), GAME_MIN_HEIGHT);
        std::vector<GameLabel>    labels;
        std::vector<std::wstring> cut;
        WorldPlayOnContext<bool>([&] { GameLabels(dialog.id, &labels, &cut); return true; });
        for (const std::wstring & text : cut)
            ADD_FAILURE() << "cut off: " << WorldPlayNarrow(text);
        ExpectApart(dialog.rect, labels);
        return labels;
    }

    // Every label inside the rectangle and clear of the others.
    void ExpectApart (const MathRect & d, const std::vector<GameLabel> & labels) {
        for (size_t a = 0; a < labels.size(); ++a) {
            const MathRect & r = labels[a].rect;
            EXPECT_TRUE(r.x0 >= d.x0 - GAME_TEXT_SLACK && r.x1 <= d.x1 + GAME_TEXT_SLACK
                        && std::min(r.y0, r.y1) >= std::min(d.y0, d.y1) - GAME_TEXT_SLACK
                        && std::max(r.y0, r.y1) <= std::max(d.y0, d.y1) + GAME_TEXT_SLACK)
                << "outside the dialog: " << WorldPlayNarrow(labels[a].text);
            for (size_t b = a + 1; b < labels.size(); ++b) {
                const MathRect & o = labels[b].rect;
                EXPECT_FALSE(r.x0 < o.x1 && o.x0 < r.x1 && std::min(r.y0, r.y1) < std::max(o.y0, o.y1)
                             && std::min(o.y0, o.y1) < std::max(r.y0, r.y1))
                    << "over each other: " << WorldPlayNarrow(labels[a].text) << " and "
                    << WorldPlayNarrow(labels[b].text);
            }
        }
    }

    // The options window's labels with those of its scrolled page cut to
    // the part its view shows: whole, inside the window and apart.
    void ExpectOptionsLaidOut (const WorldPlayFrame & options, FrameId view) {
        std::vector<GameLabel>    all, page;
        std::vector<std::wstring> cut;
        MathRect                  clip{};
        WorldPlayOnContext<bool>([&] {
            GameLabels(options.id, &all, &cut);
            std::vector<std::wstring> again;
            GameLabels(view, &page, &again);
            clip = FrameGetWindowRect(FrameGetChild(view, CTL_VIEW_CHILD_CLIP));
            return true;
        });
        for (const std::wstring & text : cut)
            ADD_FAILURE() << "cut off: " << WorldPlayNarrow(text);
        std::vector<GameLabel> shown;
        for (const GameLabel & label : all) {
            const bool inPage = std::any_of(page.begin(), page.end(), [&] (const GameLabel & p) {
                return p.text == label.text && p.rect.x0 == label.rect.x0 && p.rect.y0 == label.rect.y0;
            });
            if (!inPage) {
                shown.push_back(label);
                continue;
            }
            const MathRect & r = label.rect;
            const MathRect   c = { std::max(r.x0, clip.x0), std::max(std::min(r.y0, r.y1), std::min(clip.y0, clip.y1)),
                                   std::min(r.x1, clip.x1), std::min(std::max(r.y0, r.y1), std::max(clip.y0, clip.y1)) };
            if (c.x0 < c.x1 && c.y0 < c.y1)
                shown.push_back({ label.text, c });
        }
        EXPECT_FALSE(shown.empty());
        ExpectApart(options.rect, shown);
    }

    WorldPlayFrame m_view;
    size_t         m_crashLog = 0;
};

// One keyed dialog a case.
class WorldGameKeyed : public WorldGame, public ::testing::WithParamInterface<unsigned> {};

std::string GameCaseName (const ::testing::TestParamInfo<unsigned> & info) {
    return GameRowName(info.param);
}

// The quit question, which leaves the map.
class WorldGameQuit : public WorldGame {};

} // namespace

TEST_F(WorldGame, TheMapIsDrawnWithTheCompassClearOfTheWindowsButtons) {
    const WorldPlayFrame compass = WaitForFrame(L"Compass");
    ASSERT_TRUE(compass.id);
    for (const wchar_t * name : { L"BtnMin", L"BtnRestore", L"BtnExit" }) {
        const WorldPlayFrame button = WaitForFrame(name);
        ASSERT_TRUE(button.id) << WorldPlayNarrow(name);
        const MathRect & b = button.rect;
        const MathRect & c = compass.rect;
        EXPECT_FALSE(b.x0 < c.x1 && c.x0 < b.x1 && b.y0 < c.y1 && c.y0 < b.y1) << WorldPlayNarrow(name) << " on the compass";
    }
    const WorldPlayShot map = MapAlone();
    ASSERT_GT(map.width, 0u);
    Save("map", map, "");
}

// A dialog whose command the key map binds opens with its key, drawn, and
// closes with it and with Escape; one it leaves unbound (the commanders'),
// bound to a free key as the player binds it in the options: without a
// hero or a pet on the map a hero's commander opens empty and a pet's
// closes itself; the key again leaves none open.
TEST_P(WorldGameKeyed, OpensWithItsKeyDrawnAndClosesWithItAndWithEscape) {
    const unsigned row = GetParam();
    GameRow        keyed;
    // The title's string arrives once its file is read.
    ASSERT_TRUE(WaitFor([&] {
        keyed = WorldPlayOnContext<GameRow>([row] { return GameKeyedRow(row); });
        return GmFloatingDialogGet(row)->titleTextId == GM_FLOAT_NONE || !keyed.title.empty();
    }));
    if (keyed.key) {
        ASSERT_NE(GameVirtualKey(keyed.key), 0) << keyed.name << ": input key " << keyed.key;
        const WorldPlayShot map = MapAlone();
        ASSERT_GT(map.width, 0u);
        Check(keyed, map);
        return;
    }
    ASSERT_EQ(s_gameDefaultKeys[GAME_KEY_FREE], GAME_KEY_FREE) << "the key holds no command";
    std::vector<uint32_t> bound = s_gameDefaultKeys;
    bound[GAME_KEY_FREE]        = GmFloatingDialogGet(row)->keyCommand;
    WorldPlayOnContext<bool>([&bound] { PrefSetKeys(KEYS, bound.data()); return true; });
    PressKey(GAME_KEY_FREE);
    const bool opened = Dialog(row).id != 0;
    printf("%s: %s\n", keyed.name.c_str(), opened ? "opened by a bound key" : "closed itself");
    EXPECT_EQ(opened, keyed.name.rfind("agentcommander", 0) == 0);
    if (opened)
        PressKey(GAME_KEY_FREE);
    EXPECT_TRUE(DialogGone(row));
}

INSTANTIATE_TEST_SUITE_P(Rows, WorldGameKeyed, ::testing::ValuesIn(GameKeyedRows()), GameCaseName);

// Every other key the key map binds to a command does what the command
// does, and nothing a player presses ends the process (the quit and
// options keys have their own tests).
TEST_F(WorldGame, EveryOtherBoundKeyLeavesTheGamePlaying) {
    const std::vector<unsigned> rows = GameKeyedRows();
    const auto dialogKey = [&rows] (uint32_t command) {
        return std::any_of(rows.begin(), rows.end(),
                           [command] (unsigned row) { return GmFloatingDialogGet(row)->keyCommand == command; });
    };
    std::vector<unsigned> others;
    size_t                dialogs = 0;
    for (unsigned key = 0; key < KEYS; ++key) {
        const uint32_t command = s_gameDefaultKeys[key];
        dialogs += dialogKey(command);
        if (command >= CONST_KEY_FIRST && !dialogKey(command) && command != GAME_COMMAND_QUIT
            && command != GAME_COMMAND_OPTIONS && command != GAME_COMMAND_PARTY && command != GAME_COMMAND_WORLD_MAP
            && GameVirtualKey(key))
            others.push_back(key);
    }
    EXPECT_GT(dialogs, 0u) << "no dialog has a key";
    EXPECT_FALSE(others.empty());
    for (unsigned key : others) {
        PressKey(key);
        PressKey(GAME_KEY_ESCAPE);
    }
    EXPECT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
}

// The world map: its key opens it over the game, drawn, with its caption;
// its close button closes it, and so does the key.
TEST_F(WorldGame, TheWorldMapOpensWithItsKeyDrawnAndClosesWithItsButtonAndItsKey) {
    const WorldPlayShot map = MapAlone();
    ASSERT_GT(map.width, 0u);
    const unsigned mapKey = WorldPlayOnContext<unsigned>([] { return GameBoundKey(GAME_COMMAND_WORLD_MAP); });
    ASSERT_NE(GameVirtualKey(mapKey), 0) << "input key " << mapKey;
    PressKey(mapKey);
    WorldPlayFrame world = WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP });
    ASSERT_TRUE(world.id) << "the key opens no world map";
    ASSERT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
    ExpectWorldMapDrawn(world, map);
    ASSERT_TRUE(ClickWhenEnabled(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP, GAME_WORLD_MAP_CLOSE }));
    EXPECT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP })) << "the close button";
    PressKey(mapKey);
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP }).id);
    PressKey(mapKey);
    EXPECT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_GAME_VIEW, CONTROL_WORLD_MAP })) << "the key again";
}

// The options' general page on the map: the labels it shows are whole,
// inside the window and apart, and its scroll bar brings the last check box
// whole into the page.
TEST_F(WorldGame, TheOptionsGeneralPageIsLaidOutAndScrollsToItsLastCheckBox) {
    Press(VK_F11);
    const WorldPlayFrame options = WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS });
    ASSERT_TRUE(options.id);
    ASSERT_TRUE(Click(WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                              ~(FrameChildCode) DLG_OPTIONS_PAGE_GENERAL })));
    const WorldPlayFrame general =
        WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES, DLG_OPTIONS_PAGE_GENERAL });
    ASSERT_TRUE(general.id);
    ASSERT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
    const WorldPlayShot optionsShot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
    Save("options-general", optionsShot, "");
    ExpectOptionsLaidOut(options, general.id);
    const WorldPlayFrame bar = WaitForFrame(L"Root", { UI_ROOT_CHILD_OPTIONS, DLG_OPTIONS_CHILD_PAGES,
                                                       DLG_OPTIONS_PAGE_GENERAL, CTL_VIEW_CHILD_VERT });
    ASSERT_TRUE(bar.id) << "the general page's scroll bar";
    ExpectScrollArrows(bar, optionsShot);
    const FrameId view    = general.id;
    bool          reached = false;
    for (bool last : { false, true }) {
        WorldPlayOnContext<bool>([view, last] {
            const CtlViewScrollData bar = CtlViewGetVertScroll(view);
            FrameSendMsg(view, CTL_VIEW_MSG_SET_VERT_POS, FrameMsgFromValue((uintptr_t) (last ? bar.rangeMax : bar.rangeMin)),
                         nullptr);
            return true;
        });
        WaitFrames(2);
        reached = reached || WorldPlayOnContext<bool>([view] {
            const FrameId  content = CtlFrameListGetItemFrameId(CtlViewGetPage(view), 0);
            const FrameId  box     = content ? FrameGetChild(content, GAME_OPTIONS_LAST_CHECK) : 0;
            const MathRect r = FrameGetWindowRect(box), c = FrameGetWindowRect(FrameGetChild(view, CTL_VIEW_CHILD_CLIP));
            return box && std::min(r.y0, r.y1) >= std::min(c.y0, c.y1) - GAME_TEXT_SLACK
                && std::max(r.y0, r.y1) <= std::max(c.y0, c.y1) + GAME_TEXT_SLACK;
        });
    }
    EXPECT_TRUE(reached) << "the last check box never shows whole in the page";
    Save("options-general-scrolled", WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture), "");
    Press(VK_F11);
    ASSERT_TRUE(WaitForGone(L"Root", { UI_ROOT_CHILD_OPTIONS }));
}

// The party window's key closes it, as its close box does, and brings it
// back where the view's form puts it.
TEST_F(WorldGame, ThePartyWindowsKeyClosesItAndBringsItBackInPlace) {
    const WorldPlayFrame party = WaitForFrame(L"Party");
    ASSERT_TRUE(party.id);
    const unsigned partyKey = WorldPlayOnContext<unsigned>([] { return GameBoundKey(GAME_COMMAND_PARTY); });
    ASSERT_NE(GameVirtualKey(partyKey), 0) << "input key " << partyKey;
    PressKey(partyKey);
    EXPECT_TRUE(WaitForGone(L"Party"));
    PressKey(partyKey);
    const WorldPlayFrame back = WaitForFrame(L"Party");
    EXPECT_TRUE(back.id);
    EXPECT_EQ(back.rect.x0, party.rect.x0);
    EXPECT_EQ(back.rect.y1, party.rect.y1);
    // The map plays on.
    EXPECT_TRUE(WaitClientSeconds(GAME_SETTLE_S));
}

// The quit question's Yes leaves the map and logs the account out to the
// login page; the client goes on.
TEST_F(WorldGameQuit, TheQuitQuestionsYesLeavesTheMapForTheLoginPage) {
    Press(VK_F12);
    ASSERT_TRUE(WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT }).id);
    ASSERT_TRUE(ClickWhenEnabled(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN6 }));
    EXPECT_TRUE(WaitForLine("game: Ayla Demo left the map"));
    EXPECT_TRUE(WaitForLine("auth: logout of demo@example.com"));
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    EXPECT_EQ(WorldPlayOnContext<UiState>(UiGetState), UI_STATE_PREGAME_LOGIN);
    EXPECT_TRUE(AccountCharacters().empty()) << "the account's characters are forgotten";
}
