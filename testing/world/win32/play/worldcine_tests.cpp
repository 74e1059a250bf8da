// The map's marked spot: the world marks it on the player's map, and a walk
// onto it plays the world's cinematic, which the game view runs frame by
// frame through its own camera until the world ends it; the downloads wait
// meanwhile and resume after. The frame in the middle of it goes to
// QV_CINE_SHOTS_DIR.

#include "testing/world/win32/play/worldplay.h"

#include "base/rtl/prop.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/cinematic/cinecli.h"
#include "client/download/download.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uigame.h"
#include "testing/world/worldcine.h"

#include <cmath>

namespace {

constexpr char  CINE_SHOTS_DIR[] = QV_CINE_SHOTS_DIR;
constexpr float CINE_NEAR        = 1.0f;

struct CineCamera {
    MathVec3 eye, target;
    bool     running, suspended;
};

CineCamera CineRead () {
    CineCamera camera = {};
    GmApiGetCamera(&camera.eye, &camera.target);
    camera.running   = PropGet(PROP_SLOT_CINEMATIC) && CineCliIsRunning();
    camera.suspended = DownloadIsSuspended();
    return camera;
}

class WorldCine : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(CINE_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }
    CineCamera Camera () { return WorldPlayOnContext<CineCamera>(CineRead); }
};

} // namespace

TEST_F(WorldCine, AWalkOntoTheMarkedSpotPlaysTheWorldsCinematicToItsEnd) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    ASSERT_TRUE(WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW }).id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    // The world marked the spot on the player's map.
    ASSERT_TRUE(WaitOnContext([] {
        unsigned      index = 0;
        CharCliMarker marker;
        while (CharCliEnumMarkers(&index, &marker))
            if (marker.x == WORLD_CINE_SPOT_X && marker.y == WORLD_CINE_SPOT_Y)
                return true;
        return false;
    }));
    const CineCamera before = Camera();
    EXPECT_FALSE(before.running);
    EXPECT_FALSE(before.suspended);

    WorldPlayOnContext<bool>([] {
        CharCliWalkToPoint({ WORLD_CINE_SPOT_X, WORLD_CINE_SPOT_Y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitForLine("game: agent 1 on the marked spot: its cinematic starts"));
    ASSERT_TRUE(WaitOnContext([] { return PropGet(PROP_SLOT_CINEMATIC) && CineCliIsRunning(); }));
    const CineCamera started = Camera();
    EXPECT_TRUE(started.suspended) << "the downloads wait while it runs";
    // The view looks at the spot from the script's camera, which swings round
    // it as the frames go by.
    EXPECT_NEAR(WORLD_CINE_SPOT_X, started.target.x, CINE_NEAR);
    EXPECT_NEAR(WORLD_CINE_SPOT_Y, started.target.y, CINE_NEAR);
    // The world times the scene by its own clock, so a slow machine draws
    // few frames in it: the camera must move on before the scene ends,
    // however many frames that takes.
    CineCamera later = started;
    ASSERT_TRUE(WaitOnContext([&] {
        later = CineRead();
        return !later.running || std::hypot(later.eye.x - started.eye.x, later.eye.y - started.eye.y) > 10.0f;
    }));
    ASSERT_TRUE(later.running) << "the camera moved on within the scene's " << WORLD_CINE_SCENE_MS << " ms";
    const WorldPlayShot middle = ShootAfter(0.0, std::string(CINE_SHOTS_DIR) + "/cinematic.bmp");
    EXPECT_GT(middle.width, 0u);

    ASSERT_TRUE(WaitForLine("game: the cinematic of agent 1 ends"));
    ASSERT_TRUE(WaitOnContext([] { return !CineCliIsRunning(); }));
    const CineCamera after = Camera();
    EXPECT_FALSE(after.suspended) << "the downloads resume";
    // The game camera again, on the character standing on the spot.
    EXPECT_LT(std::hypot(after.target.x - WORLD_CINE_SPOT_X, after.target.y - WORLD_CINE_SPOT_Y),
              WORLD_CINE_SPOT_RADIUS + CINE_NEAR);
}
