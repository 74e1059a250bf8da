// The game view runs a cinematic the server started, frame by frame, and
// looks through its camera until it ends.

#include "client/cinematic/cinecli.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/frame/frdrive.h"
#include "engine/map/map.h"

namespace {

class GmViewCineTest : public GmWindowFixture {
protected:
    void TearDown () override {
        CineCliReset();
        AvDestroyAll();
        MapClose();
        GmWindowFixture::TearDown();
    }
    void Frame (float seconds) {
        FrameMsgUpdate update = { seconds, seconds, nullptr };
        FrameBroadcastSystemMsg(FRAME_MSG_UPDATE, &update, nullptr);
    }
};

TEST_F(GmViewCineTest, TheViewRunsTheCinematicToItsEndAndTheDownloadsResume) {
    ASSERT_EQ(1, MapLoad(L"(null)", 0, nullptr, 0));
    AvLevelLoad();
    MathVec3 gameEye, gameTarget;
    GmApiGetCamera(&gameEye, &gameTarget);
    ASSERT_TRUE(Receive({ 256, 1 }));  // a cinematic starts, with no script yet
    ASSERT_TRUE(CineCliIsRunning());
    ASSERT_TRUE(Receive({ 258 }));  // the script's statements have all been sent
    ASSERT_TRUE(Receive({ 255, 0 }));
    ASSERT_TRUE(Receive({ 260 }));  // it ends once nothing is pending
    GameStateAccount().downloadCalls.clear();
    Frame(0.1f);
    EXPECT_FALSE(CineCliIsRunning()) << "the view's frame moved it on to its end";
    EXPECT_EQ(std::vector<std::string>{ "DownloadSetSuspended(0)" }, GameStateAccount().downloadCalls);
    MathVec3 eye, target;
    GmApiGetCamera(&eye, &target);
    EXPECT_EQ(gameEye.x, eye.x) << "the game camera again";
    EXPECT_EQ(gameTarget.y, target.y);
}

} // namespace
