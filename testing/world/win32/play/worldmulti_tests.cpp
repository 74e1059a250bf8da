// Two players on the world's map, each client in its own process: the first
// (a child of this test, its own client against this test's world) enters
// the map, sees the second arrive and walks; the second, in this process,
// sees the first's agent with its name and look, watches it walk to where
// the first's own client has it, and sees the villager stroll, as the first
// does; its radar shows the three, the villager in a colour of its own. Each
// wears its outfit in a dye of its own, which the second's view shows on
// both. Then the first says a line and the second answers it: each chat log
// shows the other's line under the other's character. The second's radar
// and its view before and after the walk are saved in QV_MULTI_SHOTS_DIR.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/const/constitem.h"
#include "client/comm/commcli.h"
#include "client/present/av.h"
#include "client/ui/game/compass/compass_local.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr char     MULTI_SHOTS_DIR[] = QV_MULTI_SHOTS_DIR;
// The child learns the world's folder and ports from its environment.
const wchar_t      MULTI_ENV_FOLDER[] = L"QV_MULTI_WORLD_FOLDER";
const wchar_t      MULTI_ENV_PORT[]   = L"QV_MULTI_WORLD_PORT";
const wchar_t      MULTI_ENV_PORTAL[] = L"QV_MULTI_WORLD_PORTAL";
// Files in the world's folder: the second player has looked (the first may
// walk), the first's walk ended (where its client has it and its look), the
// second has seen it (the first may leave), the second failed (the first
// ends its step and leaves, with its log).
const wchar_t      MULTI_FILE_GO[]     = L"multi-go";
const wchar_t      MULTI_FILE_WALKED[] = L"multi-walked";
const wchar_t      MULTI_FILE_SEEN[]   = L"multi-seen";
const wchar_t      MULTI_FILE_FAILED[] = L"multi-failed";
// The world's players: the first at the origin, the second 600 units along
// y, both facing along x; the villager's agent follows the players' ids.
const wchar_t      MULTI_FIRST[]  = L"Ayla Demo";
const wchar_t      MULTI_SECOND[] = L"Cael Second";
constexpr float    MULTI_SECOND_Y = 600.0f;
// What each says, after the walk.
const wchar_t      MULTI_FIRST_SAYS[]  = L"Fine weather by the well";
const wchar_t      MULTI_SECOND_SAYS[] = L"Good day to you too";
constexpr unsigned MULTI_VILLAGER = 9;
// Where the first walks: ahead of the second and a little to its left, in
// its camera's view; where the first starts is far out of it to the right.
constexpr float    MULTI_WALK_X   = 350.0f;
constexpr float    MULTI_WALK_Y   = 660.0f;
// Arrived: this close, as the agent's own movement stops. The other
// client's copy follows within the tracker's tolerance.
constexpr float    MULTI_ARRIVED  = 8.0f;
constexpr float    MULTI_SYNC     = 25.0f;
// The villager walks its round: it goes this far from where it was seen,
// however fast the machine lets the world send its moves.
constexpr float    MULTI_STROLL   = 60.0f;
// Each side's steps (start-up, the map's load) take a loaded machine's
// time; a step that takes longer fails.
constexpr auto     MULTI_STEP     = std::chrono::minutes(3);
constexpr double   MULTI_SETTLE_S = 2.0;
constexpr DWORD    MULTI_FIRST_END_MS = 60000;
// The first's body in the second's view, farther from the camera: a share
// of the second's own at least.
constexpr double   MULTI_BODY_SHARE = 0.15;
// Each one's outfit dye (world.ini's Dyes): a teal, which neither the ground
// nor the sky near the first has, and a blue, which no undyed body shows. A
// piece in its dye is within this many degrees of the dye's hue, and no
// grey.
constexpr unsigned MULTI_FIRST_DYE   = 7;
constexpr unsigned MULTI_SECOND_DYE  = 9;
constexpr double   MULTI_HUE_NEAR    = 30;
constexpr double   MULTI_MIN_CHROMA  = 40;
// The first, seen from its side, shows one sleeve: its chest beside it is
// this many sleeve widths either way, and so much of that box wears its dye.
constexpr unsigned MULTI_SIDE_WIDTHS = 2;
constexpr double   MULTI_DYE_SHARE   = 0.15;
// The radar's dots take their agents' name colours: the players' side
// green, a noncombatant yellow green; the dot's art, near white (240 of 255),
// scales them. A dot's middle is within this many levels of that.
constexpr uint32_t MULTI_DOT_ALLY         = 0x00ff00;
constexpr uint32_t MULTI_DOT_NONCOMBATANT = 0xa0ff00;
constexpr double   MULTI_DOT_ART          = 240.0 / 255;
constexpr int      MULTI_DOT_NEAR         = 24;

std::wstring MultiEnv (const wchar_t name[]) {
    wchar_t value[MAX_PATH] = {};
    return GetEnvironmentVariableW(name, value, MAX_PATH) ? value : L"";
}

// Written whole under another name first: the reader never sees half.
void MultiWrite (const std::wstring & path, const std::string & text) {
    {
        std::ofstream out(std::filesystem::path(path + L".part"));
        out << text;
    }
    std::filesystem::rename(std::filesystem::path(path + L".part"), std::filesystem::path(path));
}

bool MultiExists (const std::wstring & path) {
    return std::filesystem::exists(std::filesystem::path(path));
}

double MultiDyeHue (unsigned dye) {
    return ConstItemGetColorMaterial(dye, 0).hue * 360.0 / 256;
}

// The share of the pixels around the sleeves above the row that wear the
// dye: the farther player's, seen from any side.
double MultiDyeShareAbove (const WorldPlayShot & shot, unsigned above, unsigned dye) {
    unsigned left = shot.width, right = 0, top = shot.height, bottom = 0;
    for (unsigned y = 0; y < above && y < shot.height; ++y)
        for (unsigned x = 0; x < shot.width; ++x)
            if (WorldPlayIsBody(shot.pixels[(size_t) y * shot.width + x])) {
                left   = std::min(left, x);
                right  = std::max(right, x);
                top    = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return 0;
    const unsigned side  = MULTI_SIDE_WIDTHS * (right - left + 1);
    const unsigned from  = left > side ? left - side : 0;
    const unsigned to    = std::min(right + side, shot.width - 1);
    size_t         worn  = 0, all = 0;
    for (unsigned y = top; y <= bottom; ++y)
        for (unsigned x = from; x <= to; ++x) {
            worn += WorldPlayIsHue(shot.pixels[(size_t) y * shot.width + x], MultiDyeHue(dye), MULTI_HUE_NEAR,
                                   MULTI_MIN_CHROMA);
            ++all;
        }
    return (double) worn / (double) all;
}

MathVec2 MultiAt (unsigned agent) {
    MathVec2 at{};
    if (AgentIsValid(agent))
        AgentGetPositionXY(agent, &at.x, &at.y);
    return at;
}

float MultiApart (const MathVec2 & a, const MathVec2 & b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The agent of the player with that character, once its view stands on
// the map; 0 before.
unsigned MultiPlayerAgent (const wchar_t character[]) {
    const uint32_t player = CharCliFindPlayerByCharName(character);
    const uint32_t agent  = player ? CharCliPlayerGetAgent(player) : 0;
    return agent && AgentIsValid(agent) && AvValidate(agent) ? agent : 0;
}

uint32_t MultiLook (const wchar_t character[]) {
    const uint32_t player = CharCliFindPlayerByCharName(character);
    return player ? CharCliPlayerGetSummary(player)->word[CHAR_CLASS_WORD_APPEARANCE] : 0;
}

// The bodies' pixels below the sky.
size_t MultiBodies (const WorldPlayShot & shot) {
    size_t body = 0;
    for (size_t i = (size_t) shot.width * shot.height / 4; i < shot.pixels.size(); ++i)
        body += WorldPlayIsBody(shot.pixels[i]);
    return body;
}

// The radar in one drawn frame: the picture and the middle of each dot the
// compass drew, in its pixels.
struct MultiRadar {
    WorldPlayShot                 shot;
    std::map<unsigned, MathVec2> dots;
};

MultiRadar MultiReadRadar () {
    MultiRadar           radar;
    const WorldPlayFrame frame   = WorldPlayFind(L"Compass");
    const Compass *      compass = frame.id ? CompassGet(frame.id) : nullptr;
    if (!compass || !compass->target)
        return radar;
    radar.shot     = WorldPlayCapture();
    const float sx = (float) radar.shot.width / (frame.screen.x1 - frame.screen.x0);
    const float sy = (float) radar.shot.height / (frame.screen.y1 - frame.screen.y0);
    const CompassTarget & target = *compass->target;
    for (unsigned k = 0; k < target.agents.Count(); ++k) {
        const MathVec2 at = target.dotPositions[k];
        radar.dots[target.agents[k]] = { (frame.rect.x0 + at.x - frame.screen.x0) * sx,
                                         (frame.screen.y1 - (frame.rect.y0 + at.y)) * sy };
    }
    return radar;
}

// The dot's colour at a point of the picture, RGB: of the 3 x 3 pixels round
// it the greenest (every name colour here is mostly green), the dot's own
// middle rather than its rim, which blends with the ground.
uint32_t MultiDotAt (const WorldPlayShot & shot, const MathVec2 & at) {
    uint32_t best = 0;
    for (int y = (int) at.y - 1; y <= (int) at.y + 1; ++y)
        for (int x = (int) at.x - 1; x <= (int) at.x + 1; ++x) {
            const uint32_t pixel = shot.pixels[(size_t) std::clamp(y, 0, (int) shot.height - 1) * shot.width
                                               + (size_t) std::clamp(x, 0, (int) shot.width - 1)] & 0xffffff;
            if ((pixel >> 8 & 0xff) > (best >> 8 & 0xff))
                best = pixel;
        }
    return best;
}

::testing::AssertionResult MultiDotColour (uint32_t drawn, uint32_t name) {
    for (unsigned c = 0; c < 3; ++c) {
        const int want = (int) std::lround((name >> (8 * c) & 0xff) * MULTI_DOT_ART);
        if (std::abs((int) (drawn >> (8 * c) & 0xff) - want) > MULTI_DOT_NEAR)
            return ::testing::AssertionFailure() << std::hex << "drawn " << drawn << " for the name colour " << name;
    }
    return ::testing::AssertionSuccess();
}

class WorldMultiPlayer : public WorldPlayTest {
protected:
    // False once the other side has failed.
    virtual bool OtherGoing () = 0;

    // Waits of a step longer than one frame wait allows, ended early by a
    // failure of the other side.
    bool WaitStep (const std::function<bool()> & done) {
        const auto deadline = std::chrono::steady_clock::now() + MULTI_STEP;
        while (std::chrono::steady_clock::now() < deadline && OtherGoing())
            if (WaitFor([&] { return done() || !OtherGoing(); }) && done())
                return true;
        return done();
    }

    // Play on character select, then the drawn map.
    void EnterMap () {
        ASSERT_TRUE(WaitForEnabled(L"Play").id);
        ASSERT_TRUE(ClickWhenEnabled(L"Play"));
        ASSERT_TRUE(WaitStep([] { return WorldPlayFindOnContext(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id != 0; }));
        ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    }

    // The villager walks its loop in this client's view.
    void ExpectVillagerStrolls () {
        ASSERT_TRUE(WaitOnContext([] { return AgentIsValid(MULTI_VILLAGER) && AvValidate(MULTI_VILLAGER); }));
        EXPECT_TRUE(WorldPlayOnContext<bool>([] { return CharCliFindClassData(CHAR_CLASS_MONSTER_BASE + 1) != nullptr; }));
        const MathVec2 from = WorldPlayOnContext<MathVec2>([] { return MultiAt(MULTI_VILLAGER); });
        EXPECT_TRUE(WaitOnContext([from] { return MultiApart(from, MultiAt(MULTI_VILLAGER)) > MULTI_STROLL; }))
            << "the villager strolls";
    }

    // The line sent as the chat window sends it.
    static void Say (const wchar_t line[]) {
        WorldPlayOnContext<bool>([line] {
            CommCliSendText(line, 0);
            return true;
        });
    }

    // The other's line in this client's chat log, once, under the other's
    // character.
    void ExpectHeard (const wchar_t from[], const wchar_t line[]) {
        ASSERT_TRUE(WaitStep([from, line] {
            return WorldPlayOnContext<size_t>([from, line] { return WorldPlayChatLines({ from, line }); }) != 0;
        })) << "the chat line of " << WorldPlayNarrow(from);
        EXPECT_EQ(WorldPlayOnContext<size_t>([line] { return WorldPlayChatLines({ line }); }), 1u);
    }
};

// The first player, run by the test below in a child process of its own.
class WorldMultiFirst : public WorldMultiPlayer {
protected:
    bool StartWorld () override {
        m_worldFolder = MultiEnv(MULTI_ENV_FOLDER);
        m_port        = (unsigned) _wtoi(MultiEnv(MULTI_ENV_PORT).c_str());
        m_portalPort  = (unsigned) _wtoi(MultiEnv(MULTI_ENV_PORTAL).c_str());
        return !m_worldFolder.empty() && m_port && m_portalPort
            && WorldTestContent(m_folder, L"-client Qv.dat -from \"" + m_worldFolder + L"content.dat\" -port "
                                              + std::to_wstring(m_port)) == 0;
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
    // Its client's log goes with the run's output, which the second shows
    // with any failure of either.
    void TearDown () override {
        if (!HasFailure())
            PrintClientLog();
        WorldMultiPlayer::TearDown();
    }
    bool OtherGoing () override { return !MultiExists(m_worldFolder + MULTI_FILE_FAILED); }

    std::wstring m_worldFolder;
};

class WorldMulti : public WorldMultiPlayer {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(MULTI_SHOTS_DIR);
        WorldMultiPlayer::SetUp();
    }
    void TearDown () override {
        // The first leaves once the second has seen it, or ends its step
        // after a failure here; its output goes with any failure.
        if (m_firstStarted) {
            const bool failed = HasFailure();
            if (failed)
                MultiWrite(m_folder + MULTI_FILE_FAILED, "");
            MultiWrite(m_folder + MULTI_FILE_SEEN, "");
            const DWORD firstEnded = m_first.Wait(MULTI_FIRST_END_MS);
            if (!failed)
                EXPECT_EQ(firstEnded, 0u) << "the first player's process";
            m_first.End();
            if (HasFailure())
                for (const std::string & line : WorldTestLines(m_folder + L"first.log"))
                    printf("first: %s\n", line.c_str());
        }
        WorldMultiPlayer::TearDown();
    }
    std::wstring ClientOptions () override {
        return L" -email second@example.com -character \"Cael Second\" -password second-password-2";
    }
    // Each account's character in its outfit's dye.
    bool PrepareWorld (const std::wstring & iniPath) override {
        const std::vector<std::string> lines = WorldTestLines(iniPath);
        std::ofstream                  out(std::filesystem::path(iniPath), std::ios::binary | std::ios::trunc);
        for (const std::string & line : lines) {
            if (line.rfind("Dyes=", 0) == 0)
                continue;
            out << line << "\r\n";
            if (line == "[Account]")
                out << "Dyes=" << MULTI_FIRST_DYE << "\r\n";
            if (line == "[Account2]")
                out << "Dyes=" << MULTI_SECOND_DYE << "\r\n";
        }
        return out.good();
    }

    bool OtherGoing () override { return m_first.Running(); }

    CWorldTestProcess m_first;
    bool              m_firstStarted = false;
};

} // namespace

TEST_F(WorldMultiFirst, DISABLED_SeesTheSecondArriveAndWalks) {
    EnterMap();
    ASSERT_FALSE(HasFatalFailure());
    const unsigned own = WorldPlayOnContext<unsigned>(CharCliAgentGetControlled);
    ASSERT_TRUE(own);
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([own] { return MultiAt(own); }), {}), MULTI_ARRIVED);
    ExpectVillagerStrolls();

    // The second player's arrival, then its look: the walk waits for it.
    unsigned second = 0;
    ASSERT_TRUE(WaitStep([&second] { return (second = WorldPlayOnContext<unsigned>([] { return MultiPlayerAgent(MULTI_SECOND); })) != 0; }));
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([second] { return MultiAt(second); }), { 0, MULTI_SECOND_Y }),
              MULTI_ARRIVED);
    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_worldFolder + MULTI_FILE_GO); }));

    WorldPlayOnContext<bool>([] {
        CharCliWalkToPoint({ MULTI_WALK_X, MULTI_WALK_Y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitOnContext([own] { return MultiApart(MultiAt(own), { MULTI_WALK_X, MULTI_WALK_Y }) < MULTI_ARRIVED; }));
    const MathVec2 at   = WorldPlayOnContext<MathVec2>([own] { return MultiAt(own); });
    const uint32_t look = WorldPlayOnContext<uint32_t>([] { return MultiLook(MULTI_FIRST); });
    MultiWrite(m_worldFolder + MULTI_FILE_WALKED, std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(look));

    Say(MULTI_FIRST_SAYS);
    ExpectHeard(MULTI_SECOND, MULTI_SECOND_SAYS);
    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_worldFolder + MULTI_FILE_SEEN); }));
}

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldMulti, TheSecondPlayerSeesTheFirstArriveInItsOwnDyeAndWalkAndTheVillagerStroll) {
    wchar_t exe[MAX_PATH] = {};
    ASSERT_TRUE(GetModuleFileNameW(nullptr, exe, MAX_PATH));
    SetEnvironmentVariableW(MULTI_ENV_FOLDER, m_folder.c_str());
    SetEnvironmentVariableW(MULTI_ENV_PORT, std::to_wstring(m_port).c_str());
    SetEnvironmentVariableW(MULTI_ENV_PORTAL, std::to_wstring(m_portalPort).c_str());
    ASSERT_TRUE(m_firstStarted = m_first.Start(m_folder, L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests "
                                        L"--gtest_filter=WorldMultiFirst.DISABLED_SeesTheSecondArriveAndWalks",
                              m_folder + L"first.log"));

    // The first player is on the map before the second plays.
    ASSERT_TRUE(WaitStep([this] {
        for (const std::string & line : Transcript())
            if (!line.rfind("game: player 1, Ayla Demo, on the map at 0, 0", 0))
                return true;
        return false;
    }));
    EnterMap();
    ASSERT_FALSE(HasFatalFailure());

    // The first's agent: its name, its look, where it stands.
    const unsigned first = WorldPlayOnContext<unsigned>([] { return MultiPlayerAgent(MULTI_FIRST); });
    ASSERT_TRUE(first);
    EXPECT_NE(first, WorldPlayOnContext<unsigned>(CharCliAgentGetControlled));
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([first] { return MultiAt(first); }), {}), MULTI_ARRIVED);
    ExpectVillagerStrolls();

    // The radar: the own dot, the first player's and the villager's, told
    // apart by their colours, the villager's of its own.
    const unsigned own   = WorldPlayOnContext<unsigned>(CharCliAgentGetControlled);
    MultiRadar     radar;
    ASSERT_TRUE(WaitOnContext([&radar, own, first] {
        radar = MultiReadRadar();
        return radar.dots.count(own) && radar.dots.count(first) && radar.dots.count(MULTI_VILLAGER);
    })) << "the three dots on the radar";
    const std::vector<uint8_t> bgr = radar.shot.Bgr();
    EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(MULTI_SHOTS_DIR) + "/radar.bmp"), bgr.data(),
                                 radar.shot.width, radar.shot.height));
    EXPECT_TRUE(MultiDotColour(MultiDotAt(radar.shot, radar.dots[own]), MULTI_DOT_ALLY)) << "the own dot";
    EXPECT_TRUE(MultiDotColour(MultiDotAt(radar.shot, radar.dots[first]), MULTI_DOT_ALLY)) << "the first player's";
    EXPECT_TRUE(MultiDotColour(MultiDotAt(radar.shot, radar.dots[MULTI_VILLAGER]), MULTI_DOT_NONCOMBATANT))
        << "the villager's";

    const WorldPlayShot before = ShootAfter(MULTI_SETTLE_S, std::string(MULTI_SHOTS_DIR) + "/before-walk.bmp");
    MultiWrite(m_folder + MULTI_FILE_GO, "");

    // The walk seen under way, then its end where the first's client has it.
    ASSERT_TRUE(WaitStep([first] {
        return WorldPlayOnContext<bool>([first] {
            const MathVec2 at = MultiAt(first);
            return MultiApart(at, {}) > MULTI_SYNC && MultiApart(at, { MULTI_WALK_X, MULTI_WALK_Y }) > MULTI_SYNC;
        });
    })) << "the first player under way";
    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_folder + MULTI_FILE_WALKED); }));
    MathVec2 walked{};
    uint32_t look = 0;
    {
        std::ifstream in(std::filesystem::path(m_folder + MULTI_FILE_WALKED));
        in >> walked.x >> walked.y >> look;
    }
    EXPECT_LT(MultiApart(walked, { MULTI_WALK_X, MULTI_WALK_Y }), MULTI_ARRIVED);
    ASSERT_TRUE(WaitOnContext([first, walked] { return MultiApart(MultiAt(first), walked) < MULTI_SYNC; }))
        << "the first player's agent where its own client has it";
    EXPECT_EQ(WorldPlayOnContext<uint32_t>([] { return MultiLook(MULTI_FIRST); }), look);
    EXPECT_NE(look, 0u);

    // Now in the second's view: more of the bodies than before.
    const WorldPlayShot after = ShootAfter(MULTI_SETTLE_S, std::string(MULTI_SHOTS_DIR) + "/first-walked.bmp");
    EXPECT_GT(MultiBodies(after), MultiBodies(before) + (size_t) (MULTI_BODY_SHARE * MultiBodies(before)))
        << "the first player's character in the second's view";
    // Each in its own dye: the second, whose back the camera sees, on its
    // chest; the first, farther and higher in the view, beside its sleeves.
    const std::vector<WorldPlayBody> bodies = WorldPlayBodies(after);
    ASSERT_FALSE(bodies.empty()) << "the second's body";
    const WorldPlayBody & second = bodies.back();
    EXPECT_TRUE(WorldPlayIsHue(second.chest, MultiDyeHue(MULTI_SECOND_DYE), MULTI_HUE_NEAR, MULTI_MIN_CHROMA))
        << std::hex << "the second's chest " << second.chest;
    EXPECT_GE(MultiDyeShareAbove(after, second.top, MULTI_FIRST_DYE), MULTI_DYE_SHARE) << "the first in its dye";

    // The first's line, then the answer, which the first hears before it
    // leaves.
    ExpectHeard(MULTI_FIRST, MULTI_FIRST_SAYS);
    Say(MULTI_SECOND_SAYS);
    ASSERT_TRUE(WaitForLine("game: Cael Second says " + WorldPlayNarrow(MULTI_SECOND_SAYS)));
}
