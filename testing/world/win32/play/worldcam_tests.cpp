// The game camera in the player's hands on the world's map: a drag with the
// right button turns it around the character and tilts it, the wheel brings
// it nearer and farther, each within its limits, and a walk keeps the orbit
// the player chose. The mouse's messages reach the client's window as the
// system posts them; the pictures go to QV_CAM_SHOTS_DIR as NN-name.bmp.

#include "testing/world/win32/play/worldplay.h"

#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uigame.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

constexpr char   CAM_SHOTS_DIR[] = QV_CAM_SHOTS_DIR;
constexpr double CAM_SETTLE_S    = 2.0;
// One drag step, in the window's pixels: well inside the window from its
// centre, where relative mode puts the pointer back after each move.
constexpr int    CAM_STEP        = 100;
// Enough steps to reach a limit from anywhere.
constexpr int    CAM_FAR_STEPS   = 30;
constexpr int    CAM_WHEEL_NOTCH = 120;
constexpr float  CAM_PI          = 3.14159265f;
// The walk ends here, from the start at the origin.
constexpr float  CAM_WALK_X      = 960.0f;
constexpr float  CAM_WALK_Y      = 480.0f;
constexpr float  CAM_ARRIVED     = 8.0f;

// The camera as the player holds it: around the point it looks at.
struct CamOrbit {
    float    yaw, pitch, distance;
    MathVec3 target;
};

CamOrbit CamRead () {
    MathVec3 eye, target;
    GmApiGetCamera(&eye, &target);
    const MathVec3 behind = { eye.x - target.x, eye.y - target.y, eye.z - target.z };
    const float    across = std::hypot(behind.x, behind.y);
    // Altitudes grow toward -z: a camera above the target has a positive pitch.
    return { std::atan2(behind.y, behind.x), std::atan2(-behind.z, across), std::hypot(across, behind.z), target };
}

// The angle from a to b, the positive way round, in -pi..pi.
float CamTurned (float a, float b) {
    float turned = b - a;
    while (turned > CAM_PI)
        turned -= 2 * CAM_PI;
    while (turned < -CAM_PI)
        turned += 2 * CAM_PI;
    return turned;
}

// The pixels of the character's body in the middle quarter of the picture.
size_t CamBodyInMiddle (const WorldPlayShot & shot) {
    size_t body = 0;
    for (unsigned y = shot.height * 3 / 8; y < shot.height * 5 / 8; ++y)
        for (unsigned x = shot.width * 3 / 8; x < shot.width * 5 / 8; ++x)
            body += WorldPlayIsBody(shot.pixels[(size_t) y * shot.width + x]);
    return body;
}

class WorldCam : public WorldPlayTest {
protected:
    void SetUp () override {
        WorldPlayEmptyFolder(CAM_SHOTS_DIR);
        WorldPlayTest::SetUp();
    }
    std::wstring ClientOptions () override {
        return L" -email demo@example.com -character \"Ayla Demo\" -password demo-password-1";
    }

    CamOrbit Orbit () { return WorldPlayOnContext<CamOrbit>(CamRead); }

    // The window's client centre, where the game view takes the mouse.
    POINT Centre () {
        RECT client = {};
        GetClientRect(WorldPlayWindow(), &client);
        return { client.right / 2, client.bottom / 2 };
    }

    // Whether the game view holds every button of mask.
    bool ViewHolds (uint32_t mask) {
        const FrameId view = m_view.id;
        return WaitOnContext([view, mask] {
            return FrameIsValid(view) && (FrameLookup(view)->mouse.m_buttonState & mask) == mask;
        });
    }

    // The pointer over the view's centre, as ClickAt puts it.
    bool PointAtCentre () {
        const HWND window = WorldPlayWindow();
        POINT      point  = Centre();
        const LPARAM at   = MAKELPARAM(point.x, point.y);
        ClientToScreen(window, &point);
        SetCursorPos(point.x, point.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        const FrameId view = m_view.id;
        return WaitOnContext([view] { return FrameGetFrameUnderMouse() == view; });
    }

    // The right button pressed on the view, the pointer moved by steps of
    // (dx, dy) pixels, then let go. In relative mode a move is measured
    // from the client centre's numbers taken as a point of the screen.
    void RightDrag (int steps, int dx, int dy) {
        const HWND window = WorldPlayWindow();
        ASSERT_TRUE(PointAtCentre());
        const POINT centre = Centre();
        PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(centre.x, centre.y));
        ASSERT_TRUE(ViewHolds(FRAME_MOUSE_RIGHT));
        for (int step = 0; step < steps; ++step) {
            POINT moved = { centre.x + dx, centre.y + dy };
            ScreenToClient(window, &moved);
            PostMessageW(window, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(moved.x, moved.y));
            WaitFrames(1);
        }
        PostMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        WaitFrames(2);
    }

    // notches forward (positive) or back, over the view's centre.
    void Wheel (int notches) {
        const HWND window = WorldPlayWindow();
        ASSERT_TRUE(PointAtCentre());
        POINT point = Centre();
        ClientToScreen(window, &point);
        const int step = notches > 0 ? CAM_WHEEL_NOTCH : -CAM_WHEEL_NOTCH;
        for (int notch = 0; notch < std::abs(notches); ++notch) {
            PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD) (short) step), MAKELPARAM(point.x, point.y));
            WaitFrames(1);
        }
        WaitFrames(2);
    }

    WorldPlayShot Shoot (const std::string & name) {
        EXPECT_TRUE(WaitClientSeconds(CAM_SETTLE_S));
        const WorldPlayShot shot = WorldPlayOnContext<WorldPlayShot>(WorldPlayCapture);
        EXPECT_GT(shot.width, 0u);
        char file[64];
        snprintf(file, sizeof(file), "/%02u-%s.bmp", ++m_count, name.c_str());
        const std::vector<uint8_t> bgr = shot.Bgr();
        EXPECT_TRUE(WorldPlaySaveBmp(WorldPlayWinPath(std::string(CAM_SHOTS_DIR) + file), bgr.data(), shot.width,
                                     shot.height));
        return shot;
    }

    WorldPlayFrame m_view;
    unsigned       m_count = 0;
};

} // namespace

// Start-up runs once per process: the whole run is one test.
TEST_F(WorldCam, RightDragTurnsAndTiltsTheCameraAndTheWheelZoomsWithinLimits) {
    ASSERT_TRUE(ClickWhenEnabled(L"Play"));
    ASSERT_TRUE(WaitForLine("game: map loaded by Ayla Demo"));
    m_view = WaitForFrame(L"Game", { UI_GAME_CHILD_GAME_VIEW });
    ASSERT_TRUE(m_view.id);
    ASSERT_TRUE(WaitForGone(L"Game", { UI_GAME_CHILD_LOADING }));
    const unsigned agent = WorldPlayOnContext<unsigned>([] { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); });
    ASSERT_TRUE(agent);
    ASSERT_TRUE(WaitOnContext([agent] { return AvGetCameraAgent() == agent && AvValidate(agent); }));
    const WorldPlayShot first = Shoot("start");

    // Across: the camera goes round the character, the view to the right
    // (left is the positive way round), at its distance and height; twice
    // the drag turns twice as far, so no move is lost.
    const CamOrbit start = Orbit();
    RightDrag(1, CAM_STEP, 0);
    const CamOrbit once = Orbit();
    RightDrag(2, CAM_STEP, 0);
    const CamOrbit thrice = Orbit();
    const float    turned = CamTurned(start.yaw, once.yaw);
    EXPECT_LT(turned, -0.05f) << "the view turns right";
    EXPECT_NEAR(CamTurned(once.yaw, thrice.yaw), 2 * turned, std::fabs(turned) * 0.05f);
    for (const CamOrbit & after : { once, thrice }) {
        EXPECT_NEAR(after.pitch, start.pitch, 1e-3f);
        EXPECT_NEAR(after.distance, start.distance, 0.5f);
        EXPECT_NEAR(after.target.x, start.target.x, 0.5f);
        EXPECT_NEAR(after.target.y, start.target.y, 0.5f);
    }
    const WorldPlayShot turnedShot = Shoot("turned");
    ASSERT_EQ(first.width, turnedShot.width);

    // Up and down: the camera tilts, stops at a limit each way, always above
    // the character and never straight over it, at its distance.
    struct Tilt {
        const char * name;
        int          dy;
    };
    for (const Tilt & tilt : { Tilt{ "down, from above", CAM_STEP }, Tilt{ "up, from low", -CAM_STEP } }) {
        const CamOrbit before = Orbit();
        RightDrag(1, 0, tilt.dy);
        const CamOrbit moved = Orbit();
        EXPECT_GT((moved.pitch - before.pitch) * (float) tilt.dy, 0) << tilt.name;
        RightDrag(CAM_FAR_STEPS, 0, tilt.dy);
        const CamOrbit limit = Orbit();
        RightDrag(2, 0, tilt.dy);
        const CamOrbit beyond = Orbit();
        EXPECT_NEAR(beyond.pitch, limit.pitch, 1e-4f) << tilt.name << ": the tilt stops";
        EXPECT_GT(limit.pitch, 0.05f) << tilt.name << ": above the character";
        EXPECT_LT(limit.pitch, CAM_PI / 2 - 0.1f) << tilt.name << ": not straight over it";
        EXPECT_NEAR(limit.distance, start.distance, 0.5f) << tilt.name;
        EXPECT_NEAR(limit.yaw, thrice.yaw, 1e-3f) << tilt.name << ": an upright drag does not turn";
    }
    RightDrag(3, 0, CAM_STEP);

    // The wheel: a notch forward brings the camera nearer and a notch back
    // undoes it; far enough either way it stops, the character still in the
    // picture: larger near, smaller far.
    const CamOrbit beforeWheel = Orbit();
    Wheel(1);
    const CamOrbit nearer = Orbit();
    EXPECT_LT(nearer.distance, beforeWheel.distance - 1);
    EXPECT_NEAR(nearer.yaw, beforeWheel.yaw, 1e-3f);
    EXPECT_NEAR(nearer.pitch, beforeWheel.pitch, 1e-3f);
    Wheel(-1);
    EXPECT_NEAR(Orbit().distance, beforeWheel.distance, 0.5f);

    Wheel(CAM_FAR_STEPS);
    const CamOrbit nearest = Orbit();
    Wheel(2);
    EXPECT_NEAR(Orbit().distance, nearest.distance, 0.01f) << "the zoom stops near";
    EXPECT_GT(nearest.distance, 100) << "outside the character";
    const size_t nearBody = CamBodyInMiddle(Shoot("nearest"));

    Wheel(-CAM_FAR_STEPS);
    const CamOrbit farthest = Orbit();
    Wheel(-2);
    EXPECT_NEAR(Orbit().distance, farthest.distance, 0.01f) << "the zoom stops far";
    EXPECT_GT(farthest.distance, beforeWheel.distance * 1.5f);
    const size_t farBody = CamBodyInMiddle(Shoot("farthest"));
    EXPECT_GT(farBody, 0u) << "the character far away";
    EXPECT_GT(nearBody, farBody * 4) << "the character near";

    // A walk: the camera follows with the orbit the player chose.
    const CamOrbit chosen = Orbit();
    WorldPlayOnContext<bool>([] {
        CharCliWalkToPoint({ CAM_WALK_X, CAM_WALK_Y, 0, nullptr });
        return true;
    });
    ASSERT_TRUE(WaitOnContext([agent] {
        MathVec2 at;
        AgentGetPositionXY(agent, &at.x, &at.y);
        return std::hypot(at.x - CAM_WALK_X, at.y - CAM_WALK_Y) < CAM_ARRIVED;
    }));
    const CamOrbit walked = Orbit();
    EXPECT_NEAR(walked.target.x, CAM_WALK_X, CAM_ARRIVED);
    EXPECT_NEAR(walked.target.y, CAM_WALK_Y, CAM_ARRIVED);
    EXPECT_NEAR(walked.yaw, chosen.yaw, 1e-3f);
    EXPECT_NEAR(walked.pitch, chosen.pitch, 1e-3f);
    EXPECT_NEAR(walked.distance, chosen.distance, 0.5f);
    Shoot("walked");
}
