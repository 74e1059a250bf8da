// The whole client against a world whose file server sends the game map's
// file marked as a server map, so that no copy of it ever expands: Play
// shows the loading screen, the client fetches the file a bounded number of
// times, the loading screen shows the download's failure and the player is
// back at character select, free to play again.

#include "testing/world/win32/play/worldplay.h"

#include "client/ui/uigame.h"
#include "engine/text/text.h"
#include "net/filecli/fctasklocal.h"
#include "testing/world/worldcontent.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The loading screen's text of a failed download.
constexpr unsigned WORLDSPOILT_TEXT_FAILED = 685;

class WorldSpoilt : public WorldPlayTest {
protected:
    bool PrepareWorld (const std::wstring & iniPath) override {
        std::ofstream out(std::filesystem::path(iniPath), std::ios::binary | std::ios::app);
        char          id[16];
        snprintf(id, sizeof(id), "%#x", WORLD_MAP_FILE_ID);
        out << "\r\n[Hostile]\r\nSpoiltFiles=" << id << "\r\n";
        return out.good();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    unsigned MapRequests () {
        char line[64];
        snprintf(line, sizeof(line), "file: request %#x", WORLD_MAP_FILE_ID);
        const std::vector<std::string> lines = Transcript();
        return (unsigned) std::count(lines.begin(), lines.end(), std::string(line));
    }
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldSpoilt, AMapFileThatNeverExpandsEndsInTheFailureAndCharacterSelect) {
    char served[64];
    snprintf(served, sizeof(served), "file: %#x served as a server map", WORLD_MAP_FILE_ID);
    ASSERT_TRUE(WaitForLines(served));
    // The loading screen comes and goes on the client's time: each drawn
    // frame is looked at, so that no step of it falls between two looks of
    // the test.
    const std::wstring failed = WorldPlayOnContext<std::wstring>([] { return std::wstring(TextEncode(WORLDSPOILT_TEXT_FAILED)); });
    auto seenFailed = std::make_shared<bool>(false);
    WorldPlayWatchFrames([failed, seenFailed] { *seenFailed = *seenFailed || WorldPlayLoadingStatus() == failed; });
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitOnContext([seenFailed] { return *seenFailed; })) << "the failure shows on the loading screen";
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, MapRequests());

    // Back at character select, from where the player may go on.
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    ASSERT_TRUE(WaitForEnabled(L"Play").id) << "character select";
    EXPECT_EQ(FILECLI_FILE_ATTEMPTS, MapRequests()) << "no further copies asked for";
}
