#include "testing/qvtest.h"
#include "client/cinematic/ciclicamera.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;

float Degrees (float degrees) {
    return degrees * PI / 180;
}

TEST(CineCamera, BlendCodesGiveFlags) {
    const struct {
        uint32_t code;
        uint32_t angleFlags;
        uint32_t otherFlags;
    } cases[] = {
        { 0x00, 0, 0 },
        { 0x01, 0x20, 0x20 },
        { 0x08, 0x21, 0x21 },
        { 0x10, 0x28, 0x28 },
        { 0x18, 0x28, 0x28 },
        { 0x02, 0x22, 0x20 },
        { 0x04, 0x24, 0x20 },
        { 0x06, 0x24, 0x20 },
        { 0x0A, 0x23, 0x21 },
    };
    for (const auto & test : cases) {
        EXPECT_EQ(test.angleFlags, CineBlendFlags(test.code, true)) << test.code;
        EXPECT_EQ(test.otherFlags, CineBlendFlags(test.code, false)) << test.code;
    }
}

TEST(CineCamera, BlendFactorsEase) {
    EXPECT_FLOAT_EQ(0.5f, CineBlendFactor(2, 1, 3, CINE_EVENT_BLEND));
    EXPECT_FLOAT_EQ(0.125f, CineBlendFactor(2, 1, 3, CINE_EVENT_BLEND | CINE_EVENT_EASE_CUBE));
    EXPECT_NEAR(std::pow(0.5f, 0.333f), CineBlendFactor(2, 1, 3, CINE_EVENT_BLEND | CINE_EVENT_EASE_ROOT), 1e-6);
    EXPECT_FLOAT_EQ(1.0f, CineBlendFactor(4, 4, 4, CINE_EVENT_BLEND)) << "keys at the same time";
    EXPECT_FLOAT_EQ(7.0f, CineBlend(3, 7, 1));
}

// The yaw after blending halfway from yaw1 to yaw2 with the next key's code.
float HalfwayYaw (float from, float to, uint32_t code, uint32_t * flags) {
    float yaw1 = Degrees(from), yaw2 = Degrees(to);
    *flags = CineBlendFlags(code, true);
    CinePrepareYaw(&yaw1, &yaw2, flags);
    return CineAngleReduce(CineBlend(yaw1, yaw2, 0.5f));
}

TEST(CineCamera, YawTurnsTheWayItIsTold) {
    uint32_t flags;
    // 170 to -170 the short way: through 180, 20 degrees.
    EXPECT_NEAR(PI, std::fabs(HalfwayYaw(170, -170, 8, &flags)), 1e-5);
    EXPECT_EQ(CINE_EVENT_YAW_INCREASE, flags & 6);
    EXPECT_NEAR(PI, std::fabs(HalfwayYaw(-170, 170, 8, &flags)), 1e-5);
    EXPECT_EQ(CINE_EVENT_YAW_DECREASE, flags & 6);
    EXPECT_NEAR(Degrees(20), HalfwayYaw(10, 30, 8, &flags), 1e-5);
    EXPECT_EQ(CINE_EVENT_YAW_INCREASE, flags & 6);
    // Told to decrease, 10 to 30 goes the long way through -170.
    EXPECT_NEAR(Degrees(-160), HalfwayYaw(10, 30, 2, &flags), 1e-5);
    // Told to increase, 170 to -170 as before; 30 to 10 the long way.
    EXPECT_NEAR(PI, std::fabs(HalfwayYaw(170, -170, 4, &flags)), 1e-5);
    EXPECT_NEAR(Degrees(-160), HalfwayYaw(30, 10, 4, &flags), 1e-5);
    // Angles beyond a turn are brought back first.
    EXPECT_NEAR(Degrees(20), HalfwayYaw(370, 30, 8, &flags), 1e-5);
}

TEST(CineCamera, EyeAndFieldOfView) {
    const CineCameraAngle angle = { 100, Degrees(90), Degrees(-30), 0 };
    const MathVec3        eye   = CineCameraEye({ 10, 20, 30 }, angle, 5);
    EXPECT_NEAR(10, eye.x, 1e-4);
    EXPECT_NEAR(20 + 100 * std::cos(Degrees(30)), eye.y, 1e-3);
    EXPECT_NEAR(30 + 50 - 5, eye.z, 1e-3);

    const struct {
        float fov;
        float key;
        float camera;
    } cases[] = {
        { 1.0f, 1.0f, 1.0f },
        { 2.5f, 2.5f, CINE_FOV_DEFAULT },
        { 3.2f, CINE_FOV_DEFAULT, CINE_FOV_DEFAULT },
        { 0.5f, CINE_FOV_DEFAULT, CINE_FOV_DEFAULT },
        { -1.0472f, CINE_FOV_DEFAULT, CINE_FOV_DEFAULT },
        { CINE_FOV_MIN, CINE_FOV_MIN, CINE_FOV_MIN },
        { CINE_FOV_CAMERA_MAX, CINE_FOV_CAMERA_MAX, CINE_FOV_CAMERA_MAX },
    };
    for (const auto & test : cases) {
        EXPECT_EQ(test.key, CineKeyFov(test.fov)) << test.fov;
        EXPECT_EQ(test.camera, CineCameraFov(test.fov)) << test.fov;
    }
}

} // namespace
