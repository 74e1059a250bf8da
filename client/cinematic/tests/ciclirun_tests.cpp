#include "testing/qvtest.h"
#include "testing/testlog.h"
#include "client/cinematic/ciclirun.h"
#include "client/cinematic/cicommand.h"
#include "client/cinematic/tests/cinetest.h"

#include <cmath>

namespace {

constexpr float RUN_PI = 3.14159265f;

class CineRunTest : public ::testing::Test {
protected:
    void Load (ScriptBytes & script) {
        std::vector<uint8_t> & bytes = script.Bytes();
        CineScriptParse(&m_run.data, (unsigned) bytes.size(), bytes.data());
        CineRunBegin(&m_run, m_game);
    }
    // Runs the due generic statements as the client does for Repeat; returns
    // the numbers of the others in order.
    std::vector<uint32_t> RunDue () {
        std::vector<uint32_t> ran;
        CineGenericEvent      event;
        while (CineRunTakeDue(&m_run, &event)) {
            if (event.statement == CINE_STMT_REPEAT)
                CineRunRepeat(&m_run, event);
            else
                ran.push_back(event.a);
        }
        return ran;
    }
    const CineGameCamera m_game = { { 500, 0.25f, -0.5f, 0 }, 0.9f, { 1, 2, 3 } };
    CineRun              m_run;
    CTestLogLines        m_log;
};

TEST_F(CineRunTest, TheGameCameraIsReadFromEyeAndTarget) {
    const CineGameCamera game = CineGameCameraFrom({ 10, 10, -90 }, { 10, 0, 10 }, 1.1f);
    EXPECT_NEAR(std::sqrt(10100.0f), game.angle.distance, 1e-3);
    EXPECT_NEAR(RUN_PI / 2, game.angle.yaw, 1e-5);
    EXPECT_NEAR(std::asin(100 / std::sqrt(10100.0f)), game.angle.pitch, 1e-5);
    // And back: the camera's eye from that angle is the eye given.
    const MathVec3 eye = CineCameraEye(game.target, game.angle, 0);
    EXPECT_NEAR(10, eye.x, 1e-3);
    EXPECT_NEAR(10, eye.y, 1e-3);
    EXPECT_NEAR(-90, eye.z, 1e-3);

    CineRunBegin(&m_run, game);
    EXPECT_EQ(CINE_FOV_DEFAULT, m_run.fov) << "the game's own is not kept";
}

TEST_F(CineRunTest, SceneZeroDoesNotKeyTheCameraAndSceneOneRestartsTheClock) {
    ScriptBytes script;
    script.Head(CINE_STMT_MARK, 0, 500).Dword(1);
    script.Head(CINE_STMT_MARK, 1, 250).Dword(2);
    Load(script);
    CineRunStartScene(&m_run, 0, m_game);
    EXPECT_EQ(0u, m_run.angleEvents.Count() + m_run.fovEvents.Count() + m_run.lookAtEvents.Count());
    ASSERT_EQ(1u, m_run.genericEvents.Count());
    CineRunUpdate(&m_run, 0.75f);
    EXPECT_EQ(std::vector<uint32_t>{ 1 }, RunDue());

    CineRunStartScene(&m_run, 1, m_game);
    EXPECT_EQ(0.0f, m_run.time);
    EXPECT_TRUE(m_run.cameraInit);
    ASSERT_EQ(1u, m_run.angleEvents.Count());
    EXPECT_EQ(0.0f, m_run.angleEvents[0].time);
    EXPECT_EQ(m_game.angle.yaw, m_run.angleEvents[0].angle.yaw);
    ASSERT_EQ(1u, m_run.lookAtEvents.Count());
    EXPECT_EQ(2.0f, m_run.lookAtEvents[0].point.y);
    CineRunUpdate(&m_run, 0.2f);
    EXPECT_TRUE(RunDue().empty());
    CineRunUpdate(&m_run, 0.1f);
    EXPECT_EQ(std::vector<uint32_t>{ 2 }, RunDue());

    // A scene past the script's does nothing.
    CineRunStartScene(&m_run, 2, m_game);
    EXPECT_EQ(1u, m_run.angleEvents.Count());
}

TEST_F(CineRunTest, AngleKeysBlend) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(100).Word(170).Byte(10).Byte(0);
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 1000).Word(300).Word((uint16_t) -170).Byte(20).Byte(8);
    Load(script);
    CineRunStartScene(&m_run, 1, m_game);
    // The scene's own key at 0 and the script's at 0 share the time: the
    // script's wins at once.
    CineRunUpdate(&m_run, 0);
    EXPECT_FLOAT_EQ(100, m_run.angle.distance);

    // Blend code 8: t^3, and the short way round through 180 degrees.
    CineRunUpdate(&m_run, 0.5f);
    const float t = 0.125f;
    EXPECT_NEAR(100 + t * 200, m_run.angle.distance, 1e-3);
    EXPECT_NEAR((170 + t * 20) * RUN_PI / 180, m_run.angle.yaw, 1e-4);
    EXPECT_NEAR((10 + t * 10) * RUN_PI / 180, m_run.angle.pitch, 1e-4);
    EXPECT_EQ(8u, m_run.angle.blend);

    CineRunUpdate(&m_run, 1);
    EXPECT_NEAR(-170 * RUN_PI / 180, CineAngleReduce(m_run.angle.yaw), 1e-4);
    EXPECT_EQ(1u, m_run.angleEvents.Count());
}

TEST_F(CineRunTest, RestoresReturnToTheGameCamera) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(100).Word(90).Byte(0).Byte(0);
    script.Head(CINE_STMT_CAMERA_ANGLE_RESTORE, 1, 1000).Byte(1);
    script.Head(CINE_STMT_CAMERA_FOV, 1, 0).Byte(100).Byte(0);
    script.Head(CINE_STMT_CAMERA_FOV_RESTORE, 1, 1000).Byte(1);
    Load(script);
    CineRunStartScene(&m_run, 1, m_game);
    CineRunUpdate(&m_run, 0);
    const float fov = 100 * RUN_PI / 180;
    EXPECT_NEAR(fov, m_run.fov, 1e-5);
    CineRunUpdate(&m_run, 0.5f);
    EXPECT_NEAR((100 + 500) / 2.0f, m_run.angle.distance, 1e-3);
    EXPECT_NEAR((fov + CINE_FOV_DEFAULT) / 2, m_run.fov, 1e-5);
    CineRunUpdate(&m_run, 0.5f);
    EXPECT_FLOAT_EQ(500, m_run.angle.distance);
    EXPECT_NEAR(0.25f, CineAngleReduce(m_run.angle.yaw), 1e-5);
    EXPECT_EQ(CINE_FOV_DEFAULT, m_run.fov);
}

TEST_F(CineRunTest, KeysMayWidenTheViewPastWhatTheCameraTakes) {
    ScriptBytes script;
    script.Head(CINE_STMT_MARK, 1, 0).Dword(0);
    Load(script);
    CineRunStartScene(&m_run, 1, m_game);
    m_run.fovEvents.Add({ 0, CINE_STMT_CAMERA_FOV, 0, 2.5f, 0 });
    m_run.fovEvents.Add({ 1, CINE_STMT_CAMERA_FOV, 0, 3.5f, 0 });
    CineRunUpdate(&m_run, 0);
    EXPECT_EQ(2.5f, m_run.fov);
    EXPECT_EQ(CINE_FOV_DEFAULT, CineCameraFov(m_run.fov));
    CineRunUpdate(&m_run, 1);
    EXPECT_EQ(CINE_FOV_DEFAULT, m_run.fov);
}

TEST_F(CineRunTest, RepeatRunsItsGroupCountMoreTimes) {
    ScriptBytes script(1);
    script.Head(CINE_STMT_MARK, 0, 0, 5).Dword(1);
    script.Head(CINE_STMT_MARK, 0, 100, 6).Dword(2);  // another group
    script.Head(CINE_STMT_REPEAT, 0, 200, 5).Byte(2);
    script.Head(CINE_STMT_CAMERA_ANGLE, 0, 300, 5).Word(1).Word(0).Byte(0).Byte(0);  // not repeatable
    Load(script);
    CineRunStartScene(&m_run, 0, m_game);
    CineRunUpdate(&m_run, 10);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 1, 1 }), RunDue());
    EXPECT_EQ(1u, m_run.angleEvents.Count());

    // Repeated events go in time order, after those of the same time.
    CineGenericEvent repeat = { 0.05f, CINE_STMT_REPEAT, 5, 1, 0, 0 };
    m_run.genericEvents.Add({ 0.05f, CINE_STMT_MARK, 9, 3, 0, 0 });
    m_run.genericEvents.Add({ 0.5f, CINE_STMT_MARK, 9, 4, 0, 0 });
    CineRunRepeat(&m_run, repeat);
    ASSERT_EQ(4u, m_run.genericEvents.Count());
    EXPECT_EQ(3u, m_run.genericEvents[0].a);
    EXPECT_EQ(1u, m_run.genericEvents[1].a);
    EXPECT_EQ(0u, m_run.genericEvents[2].a) << "the Repeat, one count less";
    EXPECT_FLOAT_EQ(0.25f, m_run.genericEvents[2].time);
    EXPECT_EQ(4u, m_run.genericEvents[3].a);
}

TEST_F(CineRunTest, DoublingRepeatsStopAtTheEventLimit) {
    ScriptBytes script(1);
    script.Head(CINE_STMT_MARK, 0, 0, 5).Dword(1);
    script.Head(CINE_STMT_REPEAT, 0, 0, 5).Byte(200);
    script.Head(CINE_STMT_REPEAT, 0, 0, 5).Byte(200);
    Load(script);
    CineRunStartScene(&m_run, 0, m_game);
    CineRunUpdate(&m_run, 1);
    const size_t marks = RunDue().size();
    EXPECT_GT(marks, 1000u);
    EXPECT_LE(m_run.scheduled, CINE_SCRIPT_EVENT_LIMIT + 1);
    EXPECT_EQ(1u, m_log.Count(L"Cinematic script exceeds 16384 events"));
    EXPECT_EQ(0u, m_run.genericEvents.Count());
}

TEST_F(CineRunTest, LookAtKeysFollowTheirTokens) {
    ScriptBytes script;
    script.Head(CINE_STMT_POSITION_DEFINE, 0, 0).Byte(4).Float(10).Float(20).Float(30);
    script.Head(CINE_STMT_LOOK_AT_POSITION, 1, 0).Byte(4).Byte(0);
    script.Head(CINE_STMT_LOOK_AT_RESTORE, 1, 1000).Byte(1);
    script.Head(CINE_STMT_LOOK_AT_POSITION, 1, 2000).Byte(9).Byte(0);         // no such position
    script.Head(CINE_STMT_LOOK_AT_CHARACTER, 1, 3000).Byte(7).Byte(0);        // token never bound
    script.Head(CINE_STMT_LOOK_AT_POSITION_RELATIVE, 1, 4000).Byte(4).Byte(0).Byte(8);
    Load(script);
    CineRunStartScene(&m_run, 1, m_game);
    CineRunUpdate(&m_run, 0);
    EXPECT_EQ(30.0f, m_run.target.z);
    EXPECT_TRUE(m_run.lookAtBlend) << "toward the restore";

    CineRunUpdate(&m_run, 0.5f);
    EXPECT_TRUE(m_run.lookAtBlend);
    EXPECT_NEAR((10 + 1) / 2.0f, m_run.target.x, 1e-5);
    EXPECT_NEAR((30 + 3) / 2.0f, m_run.target.z, 1e-5);
    MathVec3 eye, target;
    float    fov;
    unsigned flags;
    ASSERT_TRUE(CineRunGetCamera(m_run, &eye, &target, &fov, &flags));
    EXPECT_EQ(2u, flags);
    EXPECT_EQ(m_run.target.x, target.x);
    EXPECT_NEAR(target.x + std::cos(0.25f) * std::cos(-0.5f) * 500, eye.x, 1e-3);
    EXPECT_EQ(CINE_FOV_DEFAULT, fov);

    // Unresolvable tokens log and keep the target.
    const std::pair<float, const wchar_t *> steps[] = {
        { 2.0f, L"Position token 9 unavailable for resolution" },
        { 1.0f, L"Character token 7 unavailable for resolution" },
        { 1.0f, L"Relative token 8 unavailable for resolution" },
    };
    for (const auto & [elapsed, line] : steps) {
        CineRunUpdate(&m_run, elapsed);
        EXPECT_LE(1u, m_log.Count(line)) << line;
    }
    EXPECT_EQ(30.0f, m_run.target.z) << "the relative key's position, no agent to raise it by";
    EXPECT_FALSE(m_run.lookAtBlend);
}

TEST_F(CineRunTest, StopEmptiesTheListsAndGivesTheGameCameraBack) {
    ScriptBytes script;
    script.Head(CINE_STMT_CAMERA_ANGLE, 1, 0).Word(100).Word(90).Byte(0).Byte(0);
    script.Head(CINE_STMT_MARK, 1, 5000).Dword(1);
    Load(script);
    CineRunStartScene(&m_run, 1, m_game);
    CineRunUpdate(&m_run, 0.1f);
    EXPECT_FLOAT_EQ(100, m_run.angle.distance);
    CineRunStop(&m_run);
    EXPECT_TRUE(m_run.ending);
    EXPECT_EQ(0u, m_run.angleEvents.Count() + m_run.fovEvents.Count() + m_run.genericEvents.Count()
                      + m_run.lookAtEvents.Count());
    CineRunUpdate(&m_run, 0.1f);
    EXPECT_FLOAT_EQ(500, m_run.angle.distance);
    EXPECT_EQ(CINE_FOV_DEFAULT, m_run.fov);
    EXPECT_EQ(3.0f, m_run.target.z);
}

} // namespace
