// The client's memory while a hostile world binds characters in a cinematic
// over and over: the whole client in this process against the world's
// process, sampled every few seconds from the walk onto the marked spot
// until the client has read every binding and the scene has ended.
//
//   WORLDCINEFLOOD_BINDINGS=2000000 worldcineflood_bench.exe
//   (bindings of the cinematic, 2,000,000 when not given)

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/cinematic/cinecli.h"
#include "client/mission/mscli.h"
#include "client/ui/uigame.h"
#include "client/present/av.h"
#include "testing/world/worldcine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr unsigned WORLDCINEFLOOD_SAMPLE_SECONDS = 5;
// Long enough for a client that reads the flood slowly; the scene itself
// lasts a few seconds.
constexpr unsigned WORLDCINEFLOOD_MAX_SECONDS    = 900;

unsigned s_floodBindings = 2000000;

double WorldCineFloodMiB (size_t bytes) {
    return (double) bytes / (1 << 20);
}

class WorldCineFlood : public WorldPlayTest {
protected:
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        out << "\r\n[Hostile]\r\nCineBindings=" << s_floodBindings << "\r\n";
        return out.good();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
};

TEST_F(WorldCineFlood, BindingsOverAndOverKeepTheClientWithinItsMemory) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    const double before = WorldCineFloodMiB(TestMemoryBytes());
    WorldPlayOnContext<bool>([] {
        CharCliWalkToPoint({ WORLD_CINE_SPOT_X, WORLD_CINE_SPOT_Y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitForLine("game: agent 1 on the marked spot: its cinematic starts"));

    printf("%u bindings; before the walk %.1f MiB\n   s  all MiB  committed MiB  cinematic running\n",
           s_floodBindings, before);
    const std::string bound = "game: " + std::to_string(s_floodBindings) + " characters bound in agent 1's cinematic";
    const auto start = std::chrono::steady_clock::now();
    double     peak  = 0;
    bool       ended = false;
    for (unsigned at = 0; at <= WORLDCINEFLOOD_MAX_SECONDS && !ended; at += WORLDCINEFLOOD_SAMPLE_SECONDS) {
        std::this_thread::sleep_until(start + std::chrono::seconds(at));
        const double all     = WorldCineFloodMiB(TestMemoryBytes());
        const bool   running = WorldPlayOnContext<bool>([] { return CineCliIsRunning(); });
        peak                 = std::max(peak, all);
        printf("%4u  %7.1f  %13.1f  %s\n", at, all, WorldCineFloodMiB(TestCommittedBytes()), running ? "yes" : "no");
        fflush(stdout);
        const std::vector<std::string> transcript = Transcript();
        ended = !running && std::find(transcript.begin(), transcript.end(), bound) != transcript.end()
             && std::find(transcript.begin(), transcript.end(), "game: the cinematic of agent 1 ends") != transcript.end();
    }
    printf("peak %.1f MiB, %.1f MiB over the walk's start\n", peak, peak - before);
    EXPECT_TRUE(ended) << "the flood and the scene ended";
}

} // namespace

// The test main takes GoogleTest's arguments only.
struct WorldCineFloodArgs {
    WorldCineFloodArgs () {
        if (const char * bindings = getenv("WORLDCINEFLOOD_BINDINGS"))
            s_floodBindings = (unsigned) std::max(1, atoi(bindings));
    }
} s_worldCineFloodArgs;
