// The whole client against a world that floods it or transfers badly, one
// misbehaviour a run (each fixture is a ctest run of its own: start-up runs
// once per process): a burst of agents made at one instant, map files to
// load sent while the map is loaded, a map file that cannot be had, a
// dependency table whose every copy is bad, and a file nobody asked for.
// The client stays up, logs what it refused and, where the player cannot go
// on, shows its failure with a way on.

#include "testing/world/win32/play/worldplay.h"

#include "client/const/consttext.h"
#include "client/download/win32/dnsplash.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/map/map.h"
#include "engine/text/text.h"
#include "net/filecli/fctasklocal.h"
#include "testing/win32/qvtestwindow.h"
#include "testing/world/worldbursts.h"
#include "testing/world/worldcontent.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr unsigned WORLDBURSTS_AGENTS = 10000;
// The loading screen's text of a failed download.
constexpr unsigned WORLDBURSTS_TEXT_FAILED = 685;
// The normal splash's failure page, and where its OK is.
constexpr unsigned WORLDBURSTS_SPLASH_FAILURE_PAGE = 2;
constexpr int      WORLDBURSTS_SPLASH_OK_X = 440, WORLDBURSTS_SPLASH_OK_Y = 320;

std::string Hex (uint32_t id) {
    char text[16];
    snprintf(text, sizeof(text), "%#x", id);
    return text;
}

class WorldBursts : public WorldPlayTest {
protected:
    // The [Hostile] section's lines.
    virtual std::string Hostile () = 0;
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Hostile]\r\n" << Hostile() << "\r\n";
        return out.good();
    }

    // The file server's requests for the file so far.
    size_t Requests (uint32_t fileId) {
        const std::vector<std::string> lines = Transcript();
        return (size_t) std::count(lines.begin(), lines.end(), "file: request " + Hex(fileId));
    }
};

// Into the game straight from character select.
class WorldBurstsPlay : public WorldBursts {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
};

class WorldAgentBurst : public WorldBurstsPlay {
protected:
    std::string Hostile () override { return "AgentBurst=" + std::to_string(WORLDBURSTS_AGENTS); }
};

// Far more agents than expire at one instant in a step: the steps catch up
// in turn and the player stays on the map.
TEST_F(WorldAgentBurst, TenThousandAgentsAtOneInstantLeaveThePlayerOnTheMap) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLines("game: " + std::to_string(WORLDBURSTS_AGENTS) + " agents sent in a burst"));
    constexpr unsigned last = WORLD_BURST_FIRST_AGENT + WORLDBURSTS_AGENTS - 1;
    ASSERT_TRUE(WaitOnContext([] { return AgentIsValid(last) != 0; })) << "the burst's last agent";
    ASSERT_TRUE(WaitClientSeconds(2));
    EXPECT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    const unsigned agents = WorldPlayOnContext<unsigned>([] {
        unsigned count = 0;
        for (unsigned id = WORLD_BURST_FIRST_AGENT; id < WORLD_BURST_FIRST_AGENT + WORLDBURSTS_AGENTS; ++id)
            count += AgentIsValid(id) ? 1 : 0;
        return count;
    });
    EXPECT_EQ(WORLDBURSTS_AGENTS, agents);
    EXPECT_GE(ClientLogLines(L"Agent timers: 4095 expiries at "), 1u);
    printf("%u agents, %llu MiB\n", agents, (unsigned long long) (TestMemoryBytes() >> 20));
}

// A file that does not exist, the map's own file and an id far past every
// file, each sent while the player stands on the map.
const uint32_t WORLDBURSTS_AGAIN[] = { 0x00A0FFFF, WORLD_MAP_FILE_ID, 0x7FFFFFF0 };

class WorldMapFileAgain : public WorldBurstsPlay {
protected:
    std::string Hostile () override {
        std::string ids;
        for (uint32_t id : WORLDBURSTS_AGAIN)
            ids += (ids.empty() ? "" : ",") + Hex(id);
        return "MapFileAgain=" + ids;
    }
};

TEST_F(WorldMapFileAgain, MapFilesSentWhileTheMapIsLoadedAreDropped) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    for (uint32_t id : WORLDBURSTS_AGAIN)
        ASSERT_TRUE(WaitForLines("game: map file " + Hex(id) + " sent again"));
    const std::wstring dropped = L"Mission: map file ";
    ASSERT_TRUE(WaitFor([&] { return ClientLogLines(dropped) >= std::size(WORLDBURSTS_AGAIN); }));
    for (uint32_t id : WORLDBURSTS_AGAIN) {
        const std::string line = "Mission: map file " + Hex(id) + " sent while the map is loaded: dropped";
        EXPECT_EQ(1u, ClientLogLines(std::wstring(line.begin(), line.end()))) << line;
    }
    // Still on the map it loaded first, which the world never heard fail.
    ASSERT_TRUE(WaitClientSeconds(1));
    EXPECT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    EXPECT_EQ(0u, ClientLogLines(L"Map '"));
    for (const std::string & line : Transcript())
        EXPECT_EQ(std::string::npos, line.find("failed to load")) << line;
}

// A file that does not exist, and an id that names no file at all.
class WorldMapFileMissing : public WorldBurstsPlay, public ::testing::WithParamInterface<uint32_t> {
protected:
    std::string Hostile () override { return "MapFile=" + Hex(GetParam()); }
};

// The map the world names never loads: no empty stand-in to walk on, but
// the loading screen's failure, then character select.
TEST_P(WorldMapFileMissing, AMapThatCannotLoadEndsInTheFailureAndCharacterSelect) {
    const std::wstring failed = WorldPlayOnContext<std::wstring>([] { return std::wstring(TextEncode(WORLDBURSTS_TEXT_FAILED)); });
    auto shot = std::make_shared<WorldPlayShot>();
    WorldPlayWatchFrames([failed, shot] {
        if (shot->pixels.empty() && WorldPlayLoadingStatus() == failed)
            *shot = WorldPlayCapture();
    });
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitOnContext([shot] { return !shot->pixels.empty(); })) << "the failure shows on the loading screen";
    const std::vector<uint8_t> bgr = shot->Bgr();
    WorldPlayEmptyFolder(QV_BURSTS_SHOTS_DIR);
    EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(QV_BURSTS_SHOTS_DIR "/map-failed.bmp"), bgr.data(), shot->width,
                                 shot->height));
    ASSERT_TRUE(WaitForLines("game: the map file " + Hex(GetParam()) + " failed to load for Ayla Demo"));
    EXPECT_EQ(1u, ClientLogLines(L"Loading screen: map "));
    EXPECT_EQ(0u, WorldPlayOnContext<unsigned>([] { return (unsigned) MapIsCreated(); })) << "no stand-in map";

    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    ASSERT_TRUE(WaitForEnabled(L"Play").id) << "character select";
}
INSTANTIATE_TEST_SUITE_P(Files, WorldMapFileMissing, ::testing::Values(0x00A0FFFFu, 0xFFFFFFF0u));

// What the splash showed, recorded on the start-up's thread between the
// splash's passes, where the player's OK is pressed too: the text first,
// then the flag.
struct WorldBurstsSplash {
    std::string       text;
    std::atomic<bool> failed{ false };
};
WorldBurstsSplash s_splash;
void (*s_splashSleep) (unsigned ms);

void WorldBurstsWatchSplash (unsigned ms) {
    DnSplash * splash = DnSplashGet();
    if (splash && splash->m_page == WORLDBURSTS_SPLASH_FAILURE_PAGE && !s_splash.failed) {
        for (CAlertControl * control : splash->Controls())
            if (dynamic_cast<DnCtlLabel *>(control) && control->Text() && control->m_rect.top == 184)
                s_splash.text = control->Text();
        s_splash.failed = true;
        HWND window = TestFindOwnDialog();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORLDBURSTS_SPLASH_OK_X, WORLDBURSTS_SPLASH_OK_Y));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(WORLDBURSTS_SPLASH_OK_X, WORLDBURSTS_SPLASH_OK_Y));
    }
    s_splashSleep(ms);
}

class WorldBurstsStart : public WorldBursts {
protected:
    void PrepareHooks (MainHooks &) override {
        s_splashSleep      = DnGetHooks().sleep;
        DnGetHooks().sleep = WorldBurstsWatchSplash;
    }
};

// Every copy of the dependency table is bad, one way a run: the tasks that
// wait for it fail, and the splash shows the failure with its OK, past which
// the game goes on as after a failed file.
class WorldDepTable : public WorldBurstsStart, public ::testing::WithParamInterface<const char *> {
protected:
    std::string Hostile () override { return std::string("DepTableFault=") + GetParam(); }
};

// The interface draws its first frames once the splash is closed; past the
// failure's OK, the client runs on.
void WorldBurstsExpectSplashFailure () {
    ASSERT_TRUE(WorldPlayAfterFrame([] {})) << "a frame past the splash";
    EXPECT_TRUE(s_splash.failed) << "the splash's failure";
    EXPECT_EQ(ConstTextEmbGetString(TEXTEMB_DOWNLOAD_FAILED), s_splash.text);
}

TEST_P(WorldDepTable, ATableThatCannotBeHadEndsInTheSplashsFailure) {
    ASSERT_NO_FATAL_FAILURE(WorldBurstsExpectSplashFailure());
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, Requests(WORLD_FILE_DEP_TABLE));
    ASSERT_TRUE(WaitClientSeconds(2));
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, Requests(WORLD_FILE_DEP_TABLE)) << "not asked for again";
}

INSTANTIATE_TEST_SUITE_P(Faults, WorldDepTable, ::testing::Values("crc", "stream", "size"));

// The pre-game's set, a model that start-up fetches.
constexpr uint32_t WORLDBURSTS_MUTATED = 301007;

class WorldMutated : public WorldBurstsStart {
protected:
    std::string Hostile () override { return "MutatedFiles=" + std::to_string(WORLDBURSTS_MUTATED); }
};

// A start-up file that fails its expansion under a checksum that matches is
// fetched three times, the third from a new connection, as its second bad
// copy changes the server; no good file is asked for twice before that. The
// new server is asked again for the files then in transfer, and once start-up
// has failed later callers (the login page) ask anew for what it cancelled,
// so the second connection's other asks depend on timing and go uncounted.
TEST_F(WorldMutated, AFileThatFailsItsExpansionIsFetchedThreeTimes) {
    ASSERT_NO_FATAL_FAILURE(WorldBurstsExpectSplashFailure());
    ASSERT_TRUE(WaitClientSeconds(2));
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, Requests(WORLDBURSTS_MUTATED));
    const std::string               mutated = "file: request " + Hex(WORLDBURSTS_MUTATED);
    std::map<std::string, unsigned> askedFirst;
    unsigned                        connections = 0, mutatedSecond = 0;
    for (const std::string & line : Transcript()) {
        connections += line == "file: greeting and hello";
        if (connections == 1 && !line.rfind("file: request ", 0) && line != mutated)
            ++askedFirst[line];
        mutatedSecond += connections == 2 && line == mutated;
    }
    EXPECT_EQ(2u, connections);
    EXPECT_EQ(1u, mutatedSecond) << "the third copy from the new server";
    for (const auto & [line, count] : askedFirst)
        EXPECT_EQ(1u, count) << line << " on the first connection";
}

class WorldUnasked : public WorldBurstsStart {
protected:
    std::string Hostile () override { return "UnaskedFile=" + Hex(WORLD_MAP_FILE_ID); }
};

// The file server sends the map's file first, before anything start-up
// asked for: it is dropped, never asked for, and start-up goes on over the
// same connection.
TEST_F(WorldUnasked, AFileNobodyAskedForIsDroppedAndStartUpGoesOn) {
    EXPECT_FALSE(s_splash.failed);
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id) << "the login page";
    EXPECT_EQ(1u, ClientLogLines(L"FileCli: file 0xa00001 was not asked for: dropped"));
    EXPECT_EQ(0u, Requests(WORLD_MAP_FILE_ID));
    const std::vector<std::string> lines = Transcript();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "file: greeting and hello")) << "one connection";
}

} // namespace
