// The road into the map and the map itself: the whole client in this process
// (its window, the real device under Wine, the workers) against the world's
// process, which is not counted.
//
// From Play to the first frame drawn with the game view, split at the
// world's transcript: transfer (the travel, the game connection, the
// instance and the manifest, up to the file server's request for the map
// file), download and bloat (up to the world's sending of the map file, once
// the client has its files ready), load (the map loaded and its first frame
// drawn). The bloat alone is the same downloaded stream bloated again
// afterwards: the transcript cannot place it, as a map's bloat may be held
// back to the load. The transcript is polled every few milliseconds. Then the frames a second
// and the processor time a frame with the camera still and while the
// character walks, and the memory of the process at character select and on
// the map.
//
//   WORLDMAP_SECONDS=10 worldmap_bench.exe   (seconds each measure, 10 when not given)

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/win32/play/bench/worldleast.h"
#include "testing/world/win32/play/bench/worldprofile.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"
#include "testing/world/worldcontent.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using WorldMapClock = std::chrono::steady_clock;

// The stream the download wrote, before its bloat.
constexpr unsigned WORLDMAP_STREAM_DOWNLOADED = 0;
constexpr double   WORLDMAP_SETTLE_S          = 3.0;
constexpr auto     WORLDMAP_POLL              = std::chrono::milliseconds(2);
// A figure not had within this is not one to report.
constexpr auto     WORLDMAP_GIVE              = std::chrono::seconds(60);
// The walk goes back and forth between the start and this point.
constexpr MathVec2 WORLDMAP_WALK_TO           = { 960.0f, 480.0f };
constexpr float    WORLDMAP_ARRIVED           = 8.0f;
constexpr unsigned WORLDMAP_PROFILE_FRAMES    = 10;

int s_benchSeconds = 10;

double WorldMapMs (WorldMapClock::time_point from, WorldMapClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void WorldMapPrintMemory (const char where[]) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    printf("memory at %-16s  committed %7.1f MiB  working set %7.1f MiB  peak working set %7.1f MiB\n", where,
           (double) counters.PagefileUsage / (1 << 20), (double) counters.WorkingSetSize / (1 << 20),
           (double) counters.PeakWorkingSetSize / (1 << 20));
}

class WorldMapBench : public WorldPlayTest {
protected:
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    // The moment each line first shows in the world's transcript, polled
    // on this thread while the client works on its own.
    bool WaitForLinesTimed (const std::vector<std::string> & lines, std::vector<WorldMapClock::time_point> * at) {
        at->assign(lines.size(), {});
        const auto give = WorldMapClock::now() + WORLDMAP_GIVE;
        size_t     seen = 0;
        while (seen < lines.size() && WorldMapClock::now() < give) {
            const std::vector<std::string> transcript = Transcript();
            for (; seen < lines.size(); ++seen) {
                if (std::find(transcript.begin(), transcript.end(), lines[seen]) == transcript.end())
                    break;
                (*at)[seen] = WorldMapClock::now();
            }
            std::this_thread::sleep_for(WORLDMAP_POLL);
        }
        return seen == lines.size();
    }

    void PrintRate (const char what[], unsigned frames, double cpu, double wall) {
        printf("%-14s  %7.1f frames/s  %6.2f ms processor a frame  %5.1f %% of one core\n", what, frames / wall,
               frames ? 1000 * cpu / frames : 0.0, 100 * cpu / wall);
    }
};

TEST_F(WorldMapBench, PlayToTheMapAndTheMapsFrames) {
    printf("%u cores\n", std::thread::hardware_concurrency());
    ASSERT_TRUE(WaitForEnabled(L"Play").id);
    WorldMapPrintMemory("character select");

    // The client's side: the first frame drawn with the game view, timed on
    // a thread of its own so the transcript's polling goes on meanwhile.
    std::atomic<bool>         drawn{ false };
    WorldMapClock::time_point drawnAt;
    const auto                played = WorldMapClock::now();
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    std::thread firstFrame([this, &drawn, &drawnAt] {
        drawn = WaitOnContext([] { return FrameGetChild(WorldPlayFind(L"Game").id, UI_GAME_CHILD_GAME_VIEW) != 0; });
        drawnAt = WorldMapClock::now();
    });
    char request[64], sent[64];
    snprintf(request, sizeof(request), "file: request %#x", WORLD_MAP_FILE_ID);
    snprintf(sent, sizeof(sent), "game: map file %#x sent", WORLD_MAP_FILE_ID);
    std::vector<WorldMapClock::time_point> at;
    const bool                             lines = WaitForLinesTimed({ request, sent }, &at);
    firstFrame.join();
    ASSERT_TRUE(lines);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const auto shown = WorldMapClock::now();

    // The same bloat again, on the stream the download wrote.
    const double bloat = WorldPlayOnContext<double>([] {
        HFile file = MapOpenStream(WORLD_MAP_FILE_ID, WORLDMAP_STREAM_DOWNLOADED, FILE_OPEN_READ);
        if (!file)
            return -1.0;
        unsigned     bytes = 0;
        const void * data  = FileGetData(file, &bytes);
        const auto   start = WorldMapClock::now();
        const bool   done  = data && MapBloatFile(WORLD_MAP_FILE_ID, bytes, data, nullptr, nullptr, 0);
        const auto   end   = WorldMapClock::now();
        if (data)
            FileReleaseData(file, data);
        HandleClose(file);
        return done ? WorldMapMs(start, end) : -1.0;
    });
    ASSERT_GE(bloat, 0) << "the downloaded map stream bloats again";
    printf("Play to the map's first frame  %7.1f ms\n", WorldMapMs(played, drawnAt));
    printf("  transfer                     %7.1f ms\n", WorldMapMs(played, at[0]));
    printf("  download                     %7.1f ms\n", WorldMapMs(at[0], at[1]));
    printf("  bloat, timed again           %7.1f ms\n", bloat);
    printf("  load and first frame         %7.1f ms\n", WorldMapMs(at[1], drawnAt));
    printf("loading screen gone after      %7.1f ms\n", WorldMapMs(played, shown));

    ASSERT_TRUE(WaitClientSeconds(WORLDMAP_SETTLE_S));
    {
        const unsigned           frames  = WorldPlayFramesDrawn();
        const double             cpu     = WorldLeastProcessSeconds();
        const WorldThreadSeconds threads = WorldLeastThreadSeconds();
        const auto               start   = WorldMapClock::now();
        std::this_thread::sleep_for(std::chrono::seconds(s_benchSeconds));
        const unsigned drawn = WorldPlayFramesDrawn() - frames;
        const double   used  = WorldLeastProcessSeconds() - cpu;
        const double   wall  = WorldMapMs(start, WorldMapClock::now()) / 1000;
        PrintRate("camera still", drawn, used, wall);
        WorldLeastPrintThreads("camera still", threads, WorldLeastThreadSeconds(), drawn, wall);
        if (const double least = WorldLeastFrameMs(s_benchSeconds); least && drawn)
            printf("camera still, processor time a frame against the least program's: %.1fx\n",
                   1000 * used / drawn / least);
    }
    WorldProfileFrames("the map, camera still", WORLDMAP_PROFILE_FRAMES);

    // Back and forth until the time is up, the camera following.
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    const MathVec2 home = WorldPlayOnContext<MathVec2>([agent] {
        MathVec2 position;
        AgentGetPositionXY(agent, &position.x, &position.y);
        return position;
    });
    const unsigned           frames  = WorldPlayFramesDrawn();
    const double             cpu     = WorldLeastProcessSeconds();
    const WorldThreadSeconds threads = WorldLeastThreadSeconds();
    const auto               start   = WorldMapClock::now();
    for (unsigned leg = 0; WorldMapMs(start, WorldMapClock::now()) < 1000.0 * s_benchSeconds; ++leg) {
        const MathVec2 to = leg % 2 ? home : WORLDMAP_WALK_TO;
        WorldPlayOnContext<bool>([to] {
            CharCliWalkToPoint({ to.x, to.y, 0, nullptr });
            return true;
        });
        ASSERT_TRUE(WaitOnContext([agent, to] {
            MathVec2 position;
            AgentGetPositionXY(agent, &position.x, &position.y);
            return std::hypot(position.x - to.x, position.y - to.y) < WORLDMAP_ARRIVED;
        }));
    }
    const unsigned walked = WorldPlayFramesDrawn() - frames;
    const double   wall   = WorldMapMs(start, WorldMapClock::now()) / 1000;
    PrintRate("walking", walked, WorldLeastProcessSeconds() - cpu, wall);
    WorldLeastPrintThreads("walking", threads, WorldLeastThreadSeconds(), walked, wall);
    WorldMapPrintMemory("the map");
}

} // namespace

// The test main takes GoogleTest's arguments only.
struct WorldMapBenchArgs {
    WorldMapBenchArgs () {
        if (const char * seconds = getenv("WORLDMAP_SECONDS"))
            s_benchSeconds = std::max(1, atoi(seconds));
    }
} s_worldMapBenchArgs;
