// A character created in colours of the player's choosing shows in them
// wherever it shows: the head, torso and legs dyed on the colours page show
// on the creation doll, on the map, in the inventory's doll and the
// attributes' portrait, on character select, and on the map again. The
// colours are judged on pictures read back from the real device, against
// the swatches the player clicked; the pictures go to QV_COLOURS_SHOTS_DIR.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/const/constaccount.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/game/attrib/attrib_local.h"
#include "client/ui/game/charcreate/critemcolor.h"
#include "client/ui/uigame.h"
#include "engine/dialog/dlgmsg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr char    COLOURS_SHOTS_DIR[] = QV_COLOURS_SHOTS_DIR;
const wchar_t     COLOURS_NAME[]      = L"Tova Dyer";
constexpr double  COLOURS_SETTLE_S    = 1.5;
// The swatches clicked, of the colours page's eight: a cyan for the torso,
// an orange for the legs and a green for the head, far apart in hue and
// from the scenes' own.
constexpr FrameChildCode COLOURS_TORSO_SWATCH = 6;
constexpr FrameChildCode COLOURS_LEGS_SWATCH  = 1;
constexpr FrameChildCode COLOURS_HEAD_SWATCH  = 4;
// A click on a colour row's item picture, which lets the mouse through.
constexpr float   COLOURS_ROW_ICON_ACROSS = 0.05f;
// The attributes' portrait frames the head: this share of it shows the
// head piece's dye at least.
constexpr double  COLOURS_PORTRAIT_SHARE = 0.05;
// A dyed piece is within this many degrees of its swatch's hue, and no grey.
constexpr double  COLOURS_HUE_NEAR    = 30;
constexpr double  COLOURS_MIN_CHROMA  = 40;
// This share of a dressed chest shows the torso's dye at least.
constexpr double  COLOURS_CHEST_SHARE = 0.25;

bool ColoursNear (uint32_t colour, double hue) {
    return WorldPlayIsHue(colour, hue, COLOURS_HUE_NEAR, COLOURS_MIN_CHROMA);
}

// The share of the rect's pixels near the hue, of no grey.
double ColoursHueShare (const WorldPlayShot & shot, const RECT & r, double hue) {
    size_t hits = 0, n = 0;
    for (LONG y = std::max(r.top, 0L); y < std::min(r.bottom, (LONG) shot.height); ++y)
        for (LONG x = std::max(r.left, 0L); x < std::min(r.right, (LONG) shot.width); ++x) {
            hits += ColoursNear(shot.pixels[(size_t) y * shot.width + (size_t) x], hue);
            ++n;
        }
    return n ? (double) hits / (double) n : 0;
}

// The body inside the rect (the whole shot when it is empty) wearing the
// torso's dye on its chest, of which long hair may cover the middle when
// the body is seen from behind, and the legs' on its hips.
bool ColoursWorn (const WorldPlayShot & shot, const RECT & inside, double torsoHue, double legsHue) {
    for (const WorldPlayBody & body : WorldPlayBodies(shot)) {
        const bool in = inside.right <= inside.left
                     || ((LONG) body.left >= inside.left && (LONG) body.right < inside.right
                         && (LONG) body.top >= inside.top && (LONG) body.bottom < inside.bottom);
        const RECT chest = { (LONG) body.left, (LONG) body.top, (LONG) body.right + 1, (LONG) body.bottom + 1 };
        if (in && ColoursHueShare(shot, chest, torsoHue) >= COLOURS_CHEST_SHARE && ColoursNear(body.hips, legsHue))
            return true;
    }
    return false;
}

class WorldColours : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(COLOURS_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    // The demo account keeps its first character only: a slot is free.
    bool PrepareWorld (const std::wstring & iniPath) override {
        const std::vector<std::string> lines = WorldTestLines(iniPath);
        std::ofstream                  out(std::filesystem::path(iniPath), std::ios::binary | std::ios::trunc);
        for (std::string line : lines) {
            if (line.rfind("Characters=", 0) == 0)
                line = line.substr(0, line.find(','));
            out << line << "\r\n";
        }
        return out.good();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    WorldPlayShot Save (const WorldPlayShot & shot, const std::string & name) {
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(COLOURS_SHOTS_DIR) + "/" + name + ".bmp"), bgr.data(),
                                     shot.width, shot.height));
        return shot;
    }

    // Waits until the frame drawn shows a body in the two dyes inside the
    // named frame (the whole window without one), and saves it.
    void ExpectWorn (const std::string & name, const std::wstring & frame, std::initializer_list<FrameChildCode> codes,
                     double torsoHue, double legsHue) {
        SCOPED_TRACE(name);
        const std::vector<FrameChildCode> path(codes);
        WorldPlayShot                     last;
        const bool worn = WaitOnContext([&] {
            last = WorldPlayCapture();
            RECT inside = {};
            if (!frame.empty()) {
                const WorldPlayFrame at = WorldPlayFind(frame.c_str(), path);
                if (!at.id)
                    return false;
                inside = WorldPlayPixelRect(at, last.width, last.height);
            }
            return ColoursWorn(last, inside, torsoHue, legsHue);
        });
        Save(last, name);
        EXPECT_TRUE(worn) << "no body in the torso's hue " << torsoHue << " and the legs' " << legsHue;
    }

    // Brings the row forward (rows behind are faint) by a click on its item's
    // picture, then clicks its swatch; the hue the player saw on it.
    double ClickSwatch (const wchar_t row[], FrameChildCode swatch) {
        EXPECT_TRUE(ClickAt(WaitForFrame(row), COLOURS_ROW_ICON_ACROSS, 0.5f));
        EXPECT_TRUE(WaitClientSeconds(COLOURS_SETTLE_S));
        const WorldPlayFrame frame = WaitForFrame(row, { CR_ITEM_COLOR_PICK_CHILD_COLORS, swatch });
        EXPECT_TRUE(frame.id);
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        double chroma = 0;
        const double hue = WorldPlayHue(WorldPlayMiddleColour(shot, WorldPlayPixelRect(frame, shot.width, shot.height)),
                                        &chroma);
        EXPECT_GE(chroma, COLOURS_MIN_CHROMA) << WorldPlayNarrow(row) << " swatch " << swatch;
        EXPECT_TRUE(Click(frame));
        return hue;
    }

    // The last dye the world made the preview item of the equip slot in.
    unsigned WorldDye (unsigned equipSlot) {
        unsigned dye = ~0u;
        for (const std::string & line : Transcript()) {
            unsigned d = 0, s = 0;
            if (sscanf(line.c_str(), "game: dye %u for equip slot %u", &d, &s) == 2 && s == equipSlot)
                dye = d;
        }
        return dye;
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldColours, ColoursChosenAtCreationShowOnTheDollTheMapTheWindowsAndCharacterSelect) {
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    ASSERT_TRUE(ClickWhenEnabled(L"CharCreate"));
    ASSERT_TRUE(ClickWhenEnabled(L"Next"));
    for (const wchar_t * page : { L"Chapter", L"Profession", L"Sex", L"Appearance" }) {
        ASSERT_TRUE(WaitForFrame(page).id) << WorldPlayNarrow(page);
        ASSERT_TRUE(ClickWhenEnabled(L"StateNext")) << WorldPlayNarrow(page);
        ASSERT_TRUE(WaitForGone(page)) << WorldPlayNarrow(page);
    }

    // The body step: the head, the torso and the legs dyed, the doll in them.
    ASSERT_TRUE(WaitForFrame(L"BodyScale").id);
    ASSERT_TRUE(WaitClientSeconds(COLOURS_SETTLE_S));
    const double torso = ClickSwatch(L"Torso", COLOURS_TORSO_SWATCH);
    const double legs  = ClickSwatch(L"Legs", COLOURS_LEGS_SWATCH);
    const double head  = ClickSwatch(L"Head", COLOURS_HEAD_SWATCH);
    ASSERT_GT(WorldPlayHueApart(torso, legs), 2 * COLOURS_HUE_NEAR);
    ASSERT_GT(WorldPlayHueApart(torso, head), COLOURS_HUE_NEAR);
    ExpectWorn("doll", L"", {}, torso, legs);

    // The name step; the world keeps the colours last asked for.
    ASSERT_TRUE(ClickWhenEnabled(L"StateNext"));
    ASSERT_TRUE(WaitForFrame(L"Name").id);
    Type(COLOURS_NAME);
    ASSERT_TRUE(ClickWhenEnabled(L"StateCreate"));
    ASSERT_TRUE(WaitForLines("game: character created: " + WorldPlayNarrow(COLOURS_NAME)));
    EXPECT_EQ(WorldDye(2), ConstCharCreateGetItemColor(COLOURS_TORSO_SWATCH));
    EXPECT_EQ(WorldDye(3), ConstCharCreateGetItemColor(COLOURS_LEGS_SWATCH));
    EXPECT_EQ(WorldDye(4), ConstCharCreateGetItemColor(COLOURS_HEAD_SWATCH));

    // The new character plays at once: on the map in its colours, where the
    // camera looks at it.
    ASSERT_TRUE(WaitForLines("game: map loaded by " + WorldPlayNarrow(COLOURS_NAME)));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    ExpectWorn("map", L"", {}, torso, legs);

    // The inventory's doll and the attributes' portrait show the character
    // as it is.
    Press('I');
    ASSERT_TRUE(WaitForFrame(L"Doll").id);
    ExpectWorn("inventory", L"Doll", {}, torso, legs);
    Press('I');
    ASSERT_TRUE(WaitForGone(L"Doll"));
    Press('H');
    ASSERT_TRUE(WaitForFrame(L"Attributes").id);
    WorldPlayShot portrait;
    RECT          portraitRect = {};
    const bool    capped       = WaitOnContext([&] {
        portrait               = WorldPlayCapture();
        const WorldPlayFrame at = WorldPlayFind(L"Attributes", { ATTRIB_WINDOW_CHILD_DOLL });
        portraitRect           = at.id ? WorldPlayPixelRect(at, portrait.width, portrait.height) : RECT{};
        return at.id && ColoursHueShare(portrait, portraitRect, head) >= COLOURS_PORTRAIT_SHARE;
    });
    Save(portrait, "attributes");
    EXPECT_TRUE(capped) << "the portrait's head piece in its dye: " << ColoursHueShare(portrait, portraitRect, head);
    Press('H');
    ASSERT_TRUE(WaitForGone(L"Attributes"));

    // Back on character select, the new character in its colours.
    Press(VK_F12);
    const WorldPlayFrame characterSelect = WaitForFrame(L"Root", { UI_ROOT_CHILD_QUIT, DLG_MSG_CHILD_BTN4 });
    ASSERT_TRUE(characterSelect.id);
    ASSERT_TRUE(Click(characterSelect));
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    ASSERT_TRUE(WaitOnContext([] { return WorldPlayCharacterShown(COLOURS_NAME); })) << "the new character's model";
    ASSERT_TRUE(WaitClientSeconds(COLOURS_SETTLE_S));
    ExpectWorn("select", L"", {}, torso, legs);

    // The summary the client stored on leaving dresses it on its next map.
    ASSERT_TRUE(WaitForLines("auth: summary of " + WorldPlayNarrow(COLOURS_NAME) + " stored"));
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLines("game: map loaded by " + WorldPlayNarrow(COLOURS_NAME), 2));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    ExpectWorn("map-again", L"", {}, torso, legs);
}
