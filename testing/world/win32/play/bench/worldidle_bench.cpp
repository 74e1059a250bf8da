// Processor time of the client left on the login page, for each frame rate
// setting: the whole client in this process (its window, the real device
// under Wine, the workers) against the world's process, which is not
// counted. Each setting runs for a few seconds after a second to settle;
// the frames drawn and the processor time used are measured over the same
// span of wall time, and reported as processor time a frame and as cores
// kept busy. Run it with the player's Wine settings (tools/run.sh's
// qv_wine_up client: the command-stream worker and Mesa's threads on) to
// see what a player's machine spends; the tests' settings keep Mesa on one
// thread. Then the least Direct3D 9 program's frame beside them and a
// profile of a few frames (frameprofile.txt keeps one).
//
//   WORLDIDLE_SECONDS=5 worldidle_bench.exe   (seconds per setting, 5 when not given)

#include "testing/world/win32/play/worldplay.h"
#include "testing/world/win32/play/bench/worldleast.h"
#include "testing/world/win32/play/bench/worldprofile.h"

#include "client/pref/pref.h"
#include "client/ui/ui.h"
#include "client/ui/uiapi_local.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

constexpr unsigned WORLDIDLE_PROFILE_FRAMES = 10;
int                s_benchSeconds           = 5;

class WorldIdle : public WorldPlayTest {
protected:
    void Measure (const char page[]) {
        const struct {
            int          limit;
            const char * name;
        } settings[] = { { 0, "none" }, { 1, "30" }, { 2, "60" }, { 3, "refresh" } };
        double msAFrame[std::size(settings)] = {};
        for (const auto & setting : settings) {
            // Every update asks for the rate again; the setting steers it.
            const unsigned cap = WorldPlayOnContext<unsigned>([limit = setting.limit] {
                PrefSetEnum(PREF_ENUM_FPS_LIMIT, limit);
                UiSetFrameRateLimit(0);
                return UiApiFrameRate(0);
            });
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const unsigned frames  = WorldPlayFramesDrawn();
            const double   cpu     = WorldLeastProcessSeconds();
            const auto     started = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(s_benchSeconds));
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const unsigned drawn = WorldPlayFramesDrawn() - frames;
            const double   used  = WorldLeastProcessSeconds() - cpu;
            msAFrame[&setting - settings] = drawn ? 1000 * used / drawn : 0.0;
            printf("%-16s  %-7s  %3u  %8.1f  %10.1f  %5.2f\n", page, setting.name, cap, drawn / wall,
                   msAFrame[&setting - settings], used / wall);
        }
        WorldPlayOnContext<bool>([] {
            PrefSetEnum(PREF_ENUM_FPS_LIMIT, 0);
            return true;
        });
        if (const double least = WorldLeastFrameMs(s_benchSeconds)) {
            printf("%s, processor time a frame against the least program's:", page);
            for (const auto & setting : settings)
                printf("  %s %.1fx", setting.name, msAFrame[&setting - settings] / least);
            printf("\n");
        }
    }
};

TEST_F(WorldIdle, TheLoginAndCharacterPages) {
    ASSERT_TRUE(WaitForEnabled(L"EditAccount").id);
    // The cap is the event layer's rate, 0 for none (vertical sync paces).
    printf("%u cores\n", std::thread::hardware_concurrency());
    printf("page              setting  cap  frames/s  ms a frame  cores\n");
    Measure("login");
    WorldProfileFrames("login", WORLDIDLE_PROFILE_FRAMES);
    Type(L"demo@example.com\tdemo-password-1");
    ASSERT_TRUE(ClickLogin(L"demo@example.com", L"demo-password-1"));
    ASSERT_TRUE(WaitForEnabled(L"Logout").id);
    Measure("character select");
    WorldProfileFrames("character select", WORLDIDLE_PROFILE_FRAMES);
}

} // namespace

// The test main takes GoogleTest's arguments only.
struct WorldIdleArgs {
    WorldIdleArgs () {
        if (const char * seconds = getenv("WORLDIDLE_SECONDS"))
            s_benchSeconds = std::max(1, atoi(seconds));
    }
} s_worldIdleArgs;
