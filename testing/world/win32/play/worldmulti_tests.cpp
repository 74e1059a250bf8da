// Two players on the world's map, each client in its own process: the first
// (a child of this test, its own client against this test's world) enters
// the map, sees the second arrive, says a line and walks when asked; the
// second, in this process, sees the first's agent with its name and look,
// watches it walk to where the first's own client has it, and sees the
// villager stroll, as the first does; its radar shows the three, the
// villager in a colour of its own. Each wears its outfit in a dye of its
// own, which the second's view shows on both. The second answers the first's
// line: each chat log shows the other's line under the other's character.
// The second's cases share its client and the first's; its radar and its
// view before and after the walk are saved in QV_MULTI_SHOTS_DIR.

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
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr char     MULTI_SHOTS_DIR[] = QV_MULTI_SHOTS_DIR;
// The child learns the world's folder and ports from its environment.
const wchar_t      MULTI_ENV_FOLDER[] = L"QV_MULTI_WORLD_FOLDER";
const wchar_t      MULTI_ENV_PORT[]   = L"QV_MULTI_WORLD_PORT";
const wchar_t      MULTI_ENV_PORTAL[] = L"QV_MULTI_WORLD_PORTAL";
// Files in the world's folder: the second player has looked (the first may
// walk), the first's walk ended (where its client has it and its look), the
// second has answered the first's line, the second's cases are over (the
// first may leave).
const wchar_t      MULTI_FILE_GO[]       = L"multi-go";
const wchar_t      MULTI_FILE_WALKED[]   = L"multi-walked";
const wchar_t      MULTI_FILE_ANSWERED[] = L"multi-answered";
const wchar_t      MULTI_FILE_SEEN[]     = L"multi-seen";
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
constexpr double   MULTI_SETTLE_S = 2.0;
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

    // A wait on the other side, ended early by its failure.
    bool WaitStep (const std::function<bool()> & done) {
        WaitFor([&] { return done() || !OtherGoing(); });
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
    // Its process ends with the second's.
    bool OtherGoing () override { return true; }

    std::wstring m_worldFolder;
};

// The first player's process, which the second's cases share.
CWorldTestProcess s_multiFirst;

class WorldMulti : public WorldMultiPlayer {
protected:
    bool KeepsClient () override { return true; }

    void SetUp () override {
        WorldMultiPlayer::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (StartedHere())
            StartFirstAndEnterMap();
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

    bool OtherGoing () override { return s_multiFirst.Running(); }

    // The first player on the map before the second plays. The first's run
    // spans the second's cases: the hang watch of this process is its.
    void StartFirstAndEnterMap () {
        WorldPlayEmptyFolder(MULTI_SHOTS_DIR);
        wchar_t exe[MAX_PATH] = {};
        ASSERT_TRUE(GetModuleFileNameW(nullptr, exe, MAX_PATH));
        const std::pair<const wchar_t *, std::wstring> env[] = {
            { MULTI_ENV_FOLDER, m_folder },
            { MULTI_ENV_PORT, std::to_wstring(m_port) },
            { MULTI_ENV_PORTAL, std::to_wstring(m_portalPort) },
            { L"QV_TEST_HANG_SECONDS", L"0" },
        };
        for (const auto & [name, value] : env)
            SetEnvironmentVariableW(name, value.c_str());
        const bool started = s_multiFirst.Start(m_folder, L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests "
                                                L"--gtest_filter=WorldMultiFirst.DISABLED_SeesTheSecondArriveAndWalks",
                                                m_folder + L"first.log");
        for (const auto & [name, value] : env)
            SetEnvironmentVariableW(name, nullptr);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WaitStep([this] {
            for (const std::string & line : Transcript())
                if (!line.rfind("game: player 1, Ayla Demo, on the map at 0, 0", 0))
                    return true;
            return false;
        })) << "the first player on the map";
        EnterMap();
    }

    // The first's agent, once this client has it; 0 when the first failed.
    unsigned FirstAgent () {
        unsigned first = 0;
        EXPECT_TRUE(WaitStep([&first] {
            return (first = WorldPlayOnContext<unsigned>([] { return MultiPlayerAgent(MULTI_FIRST); })) != 0;
        })) << "the first player's agent";
        return first;
    }
};

} // namespace

TEST_F(WorldMultiFirst, DISABLED_SeesTheSecondArriveAndWalks) {
    EnterMap();
    ASSERT_FALSE(HasFatalFailure());
    const unsigned own = WorldPlayOnContext<unsigned>(CharCliAgentGetControlled);
    ASSERT_TRUE(own);
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([own] { return MultiAt(own); }), {}), MULTI_ARRIVED);
    ExpectVillagerStrolls();

    // The second player's arrival; then the line, which the second's chat
    // log holds from then on.
    unsigned second = 0;
    ASSERT_TRUE(WaitStep([&second] { return (second = WorldPlayOnContext<unsigned>([] { return MultiPlayerAgent(MULTI_SECOND); })) != 0; }));
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([second] { return MultiAt(second); }), { 0, MULTI_SECOND_Y }),
              MULTI_ARRIVED);
    Say(MULTI_FIRST_SAYS);

    // The walk once the second has looked, if its cases ask for it.
    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_worldFolder + MULTI_FILE_GO) || MultiExists(m_worldFolder + MULTI_FILE_SEEN); }));
    if (MultiExists(m_worldFolder + MULTI_FILE_GO)) {
        WorldPlayOnContext<bool>([] {
            CharCliWalkToPoint({ MULTI_WALK_X, MULTI_WALK_Y, 0, nullptr });
            return true;
        });
        ASSERT_TRUE(WaitOnContext([own] { return MultiApart(MultiAt(own), { MULTI_WALK_X, MULTI_WALK_Y }) < MULTI_ARRIVED; }));
        const MathVec2 at   = WorldPlayOnContext<MathVec2>([own] { return MultiAt(own); });
        const uint32_t look = WorldPlayOnContext<uint32_t>([] { return MultiLook(MULTI_FIRST); });
        MultiWrite(m_worldFolder + MULTI_FILE_WALKED,
                   std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(look));
    }
    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_worldFolder + MULTI_FILE_SEEN); }));
    if (MultiExists(m_worldFolder + MULTI_FILE_ANSWERED))
        ExpectHeard(MULTI_SECOND, MULTI_SECOND_SAYS);
}

// The cases that look at the first where it arrived come before its walk.
TEST_F(WorldMulti, TheFirstPlayersAgentShowsWhereItArrived) {
    const unsigned first = FirstAgent();
    ASSERT_TRUE(first);
    EXPECT_NE(first, WorldPlayOnContext<unsigned>(CharCliAgentGetControlled));
    EXPECT_LT(MultiApart(WorldPlayOnContext<MathVec2>([first] { return MultiAt(first); }), {}), MULTI_ARRIVED);
}

TEST_F(WorldMulti, TheVillagerStrolls) {
    ExpectVillagerStrolls();
}

// The own dot, the first player's and the villager's, told apart by their
// colours, the villager's of its own.
TEST_F(WorldMulti, TheRadarShowsTheThreeEachInItsColour) {
    const unsigned first = FirstAgent();
    ASSERT_TRUE(first);
    const unsigned own = WorldPlayOnContext<unsigned>(CharCliAgentGetControlled);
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
}

// The walk seen under way in a frame drawn here, however far apart the
// frames of a busy machine; then its end where the first's client has it,
// the first's look unchanged, and the first in the second's view, each of
// the two in its own dye.
TEST_F(WorldMulti, TheFirstPlayersWalkShowsUnderWayAndEndsInViewWhereItsClientHasIt) {
    const unsigned first = FirstAgent();
    ASSERT_TRUE(first);
    const WorldPlayShot before = ShootAfter(MULTI_SETTLE_S, std::string(MULTI_SHOTS_DIR) + "/before-walk.bmp");
    auto underWay = std::make_shared<std::atomic<bool>>(false);
    // Between the two ends, or short of the end and moving.
    WorldPlayWatchFrames([first, underWay] {
        if (!AgentIsValid(first))
            return;
        const MathVec2 at = MultiAt(first);
        MathVec2       velocity{};
        AgentGetVelocity(first, &velocity);
        const bool shortOfEnd = MultiApart(at, { MULTI_WALK_X, MULTI_WALK_Y }) > MULTI_SYNC;
        if (shortOfEnd && (MultiApart(at, {}) > MULTI_SYNC || velocity.x != 0 || velocity.y != 0))
            *underWay = true;
    });
    MultiWrite(m_folder + MULTI_FILE_GO, "");

    ASSERT_TRUE(WaitStep([this] { return MultiExists(m_folder + MULTI_FILE_WALKED); })) << "the first player's walk";
    MathVec2 walked{};
    uint32_t look = 0;
    {
        std::ifstream in(std::filesystem::path(m_folder + MULTI_FILE_WALKED));
        in >> walked.x >> walked.y >> look;
    }
    EXPECT_LT(MultiApart(walked, { MULTI_WALK_X, MULTI_WALK_Y }), MULTI_ARRIVED);
    ASSERT_TRUE(WaitOnContext([first, walked] { return MultiApart(MultiAt(first), walked) < MULTI_SYNC; }))
        << "the first player's agent where its own client has it";
    EXPECT_TRUE(*underWay) << "the first player under way";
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
}

// The first's line, then the answer, which the first hears before it
// leaves.
TEST_F(WorldMulti, TheFirstPlayersLineShowsUnderItsNameAndTheAnswerReachesTheWorld) {
    ExpectHeard(MULTI_FIRST, MULTI_FIRST_SAYS);
    Say(MULTI_SECOND_SAYS);
    ASSERT_TRUE(WaitForLine("game: Cael Second says " + WorldPlayNarrow(MULTI_SECOND_SAYS)));
    MultiWrite(m_folder + MULTI_FILE_ANSWERED, "");
}

// Last: the first player saw the second arrive, walked, heard the answer
// and leaves without a fault.
TEST_F(WorldMulti, TheFirstPlayerSawItAllAndLeaves) {
    MultiWrite(m_folder + MULTI_FILE_SEEN, "");
    DWORD ended = STILL_ACTIVE;
    {
        TestWaiting waiting("the first player's process to end, its output in " + WorldPlayNarrow(m_folder) + "first.log");
        ended = s_multiFirst.Wait(INFINITE);
    }
    EXPECT_EQ(ended, 0u) << "the first player's process";
    if (ended)
        for (const std::string & line : WorldTestLines(m_folder + L"first.log"))
            printf("first: %s\n", line.c_str());
}
