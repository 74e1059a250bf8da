// The outpost's mission choice: the party window's enter button asks the
// world for the missions on offer, which open the select mission window with
// the random row first and then the missions by name; a row's selection
// names its mission over the foe options, and choose sends the request that
// enters the chosen mission against the chosen foe, which the world's
// transcript shows.

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/worldparty.h"

#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmselectmission_local.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char     MISSION_SHOTS_DIR[] = QV_MISSION_SHOTS_DIR;
constexpr uint32_t OUTPOST_MISSION     = 746;
constexpr unsigned ROW_SELECT_MISSION  = 42;
// The party window's formation and its enter button.
constexpr FrameChildCode PARTY_FORMATION = 1;
constexpr FrameChildCode FORMATION_ENTER = 0;
// The select mission window's children, and its foe pane's.
constexpr FrameChildCode WINDOW_CHOOSE = 0;
constexpr FrameChildCode WINDOW_LIST   = 2;
constexpr FrameChildCode WINDOW_FOES   = 3;
constexpr FrameChildCode FOES_LIST     = 0;
constexpr FrameChildCode FOES_HEADING  = 3;
constexpr FrameChildCode ROW_NAME      = 2;
// The client's seconds for a window to fade in.
constexpr double   MISSION_SETTLE_S    = 1.0;
// The texts of testing/world/content/strings.txt.
const std::wstring RANDOM_NAME         = L"Random map";
const std::wstring MISSION_NAMES[]     = { L"Map 1", L"Map 2", L"Map 3" };
static_assert(std::size(MISSION_NAMES) == std::size(WORLD_PARTY_MISSIONS));

class WorldMission : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(MISSION_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Game]\r\nOutpost=" << OUTPOST_MISSION << "\r\n";
        return out.good();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // On the context's thread: the select mission window, 0 while none.
    static FrameId Window () {
        const FrameId view = WorldPlayFind(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id;
        return view ? GmFloatingDialogFind(view, ROW_SELECT_MISSION) : 0;
    }
    static std::wstring Text (FrameId text) {
        TArray<wchar_t> decoded;
        if (text)
            CtlTextGetDecodedText(text, &decoded);
        return decoded.Count() ? std::wstring(decoded.Ptr()) : std::wstring();
    }
    // On the context's thread: the list's rows in their order.
    static std::vector<FrameId> Rows () {
        std::vector<FrameId> rows;
        const FrameId        window = Window();
        const FrameId        page   = window ? CtlViewGetPage(FrameGetChild(window, WINDOW_LIST)) : 0;
        for (FrameId id = page ? FrameGetRelative(page, FRAME_REL_CHILD_FIRST, 0) : 0; id;
             id = FrameGetRelative(page, FRAME_REL_CHILD_NEXT, id))
            if (FrameHasClass(id, SelectMissionRowProc))
                rows.push_back(id);
        return rows;
    }
    // On the context's thread: the rows' names, once every one is decoded.
    static std::vector<std::wstring> RowNames () {
        std::vector<std::wstring> names;
        for (FrameId row : Rows())
            names.push_back(Text(FrameGetChild(row, ROW_NAME)));
        return names;
    }
    static FrameId FoePane () {
        const FrameId window = Window();
        return window ? FrameGetChild(window, WINDOW_FOES) : 0;
    }

    void Shoot (const std::string & name) {
        ASSERT_TRUE(WaitClientSeconds(MISSION_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        ASSERT_GT(shot.width, 0u);
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(MISSION_SHOTS_DIR) + "/" + name + ".bmp"),
                                     bgr.data(), shot.width, shot.height));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldMission, ThePartyChoosesAnOfferedMissionAndFoeAndTheWorldGetsTheRequest) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    ASSERT_TRUE(WaitOnContext([] { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }));
    EXPECT_EQ(WorldPlayOnContext<unsigned>([] { return MissionCliGetMissionId(); }), OUTPOST_MISSION);

    // The outpost's party window offers the mission choice to its leader.
    ASSERT_TRUE(ClickWhenEnabled(L"Party", { PARTY_FORMATION, FORMATION_ENTER }));
    ASSERT_TRUE(WaitForLines("game: 3 missions and 3 foe options offered"));
    ASSERT_TRUE(WaitOnContext([] { return Rows().size() == std::size(MISSION_NAMES) + 1; }));
    std::vector<std::wstring> expected = { RANDOM_NAME };
    expected.insert(expected.end(), std::begin(MISSION_NAMES), std::end(MISSION_NAMES));
    ASSERT_TRUE(WaitOnContext([&expected] { return RowNames() == expected; }))
        << "the rows: " << WorldPlayOnContext<std::string>([] {
               std::string all;
               for (const std::wstring & name : RowNames())
                   all += WorldPlayNarrow(name) + "|";
               return all;
           });

    // The second mission's row names it over the foe options.
    const FrameId row = WorldPlayOnContext<FrameId>([] { return Rows()[2]; });
    ASSERT_TRUE(Click(WorldPlayOnContext<WorldPlayFrame>([row] { return WorldPlayFrameOf(row); })));
    ASSERT_TRUE(WaitOnContext([] { return Text(FrameGetChild(FoePane(), FOES_HEADING)) == MISSION_NAMES[1]; }))
        << WorldPlayNarrow(WorldPlayOnContext<std::wstring>([] { return Text(FrameGetChild(FoePane(), FOES_HEADING)); }));

    Shoot("select-mission");

    // The foe list drops down under a click; its third row (the second
    // option, after the random one) is picked by another.
    const WorldPlayFrame foes = WorldPlayOnContext<WorldPlayFrame>([] {
        return WorldPlayFrameOf(FrameGetChild(FoePane(), FOES_LIST));
    });
    ASSERT_TRUE(Click(foes));
    const WorldPlayFrame dropped = WorldPlayOnContext<WorldPlayFrame>([] {
        return WorldPlayFrameOf(FrameGetChild(FrameGetChild(FoePane(), FOES_LIST), CTL_LIST));
    });
    ASSERT_TRUE(dropped.id);
    const unsigned options = (unsigned) std::size(WORLD_PARTY_FOES) + 1;
    ASSERT_TRUE(ClickAt(dropped, 0.5f, 1 - (2 + 0.5f) / (float) options));
    ASSERT_TRUE(WaitOnContext([] { return CtlDropListGetSelection(FrameGetChild(FoePane(), FOES_LIST)) == 2; }));
    ExpectNoMissingContent("select mission");
    Shoot("foe-chosen");

    ASSERT_TRUE(Click(WorldPlayOnContext<WorldPlayFrame>([] {
        return WorldPlayFrameOf(FrameGetChild(Window(), WINDOW_CHOOSE));
    })));
    ASSERT_TRUE(WaitForLine("game: the party enters mission " + std::to_string(WORLD_PARTY_MISSIONS[1]) + ", foe "
                            + std::to_string(WORLD_PARTY_FOES[1].value) + ", option 0"));
    EXPECT_TRUE(WaitOnContext([] { return Window() == 0; }));
}
