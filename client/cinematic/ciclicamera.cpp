// Blending and output of the cinematic camera.

#include "client/cinematic/ciclicamera.h"

#include "base/rtl/error.h"

#include <cmath>

namespace {

constexpr float CINE_PI = 3.14159265358979f;

} // namespace

float CineAngleReduce (float radians) {
    float angle = std::fmod(radians, 2 * CINE_PI);
    if (angle > CINE_PI)
        angle -= 2 * CINE_PI;
    else if (angle < -CINE_PI)
        angle += 2 * CINE_PI;
    return angle;
}

float CineDegreesToAngle (int degrees) {
    return CineAngleReduce((float) degrees * CINE_PI / 180);
}

uint32_t CineBlendFlags (uint32_t code, bool cameraAngle) {
    if (!code)
        return 0;
    uint32_t flags = CINE_EVENT_BLEND;
    if ((code & 0x18) == 0x08)
        flags |= CINE_EVENT_EASE_CUBE;
    else if (code & 0x10)
        flags |= CINE_EVENT_EASE_ROOT;
    if (cameraAngle) {
        if ((code & 6) == 2)
            flags |= CINE_EVENT_YAW_DECREASE;
        else if (code & 4)
            flags |= CINE_EVENT_YAW_INCREASE;
    }
    return flags;
}

float CineBlendFactor (float time, float time1, float time2, uint32_t flags2) {
    ASSERT(time >= time1);
    ASSERT(time <= time2);
    float t = time2 == time1 ? 1 : (time - time1) / (time2 - time1);
    if (flags2 & CINE_EVENT_EASE_CUBE)
        t = t * t * t;
    else if (flags2 & CINE_EVENT_EASE_ROOT)
        t = std::pow(t, 0.333f);
    return t;
}

float CineBlend (float value1, float value2, float t) {
    return value1 + t * (value2 - value1);
}

void CinePrepareYaw (float * yaw1, float * yaw2, uint32_t * flags2) {
    *yaw1 = CineAngleReduce(*yaw1);
    *yaw2 = CineAngleReduce(*yaw2);
    if (!(*flags2 & (CINE_EVENT_YAW_DECREASE | CINE_EVENT_YAW_INCREASE))) {
        if (*yaw2 < *yaw1)
            *flags2 |= *yaw1 - *yaw2 > CINE_PI ? CINE_EVENT_YAW_INCREASE : CINE_EVENT_YAW_DECREASE;
        else
            *flags2 |= *yaw2 - *yaw1 > CINE_PI ? CINE_EVENT_YAW_DECREASE : CINE_EVENT_YAW_INCREASE;
    }
    if (*flags2 & CINE_EVENT_YAW_INCREASE) {
        if (*yaw1 > *yaw2)
            *yaw2 += 2 * CINE_PI;
    } else if (*yaw1 < *yaw2) {
        *yaw2 -= 2 * CINE_PI;
    }
}

MathVec3 CineCameraEye (const MathVec3 & target, const CineCameraAngle & angle, float heightOffset) {
    const float flat = std::cos(angle.pitch) * angle.distance;
    return { target.x + std::cos(angle.yaw) * flat, target.y + std::sin(angle.yaw) * flat,
             target.z - angle.distance * std::sin(angle.pitch) - heightOffset };
}

float CineCameraFov (float fov) {
    return fov < CINE_FOV_MIN || fov > CINE_FOV_CAMERA_MAX ? CINE_FOV_DEFAULT : fov;
}

float CineKeyFov (float fov) {
    return fov < CINE_FOV_MIN || fov > CINE_FOV_KEY_MAX ? CINE_FOV_DEFAULT : fov;
}
