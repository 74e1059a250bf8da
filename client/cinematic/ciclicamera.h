#pragma once
// The cinematic camera's arithmetic: blend codes, blending between keys, the
// yaw's turning direction, and the eye and field of view handed to the game
// view. Plain values, no state.

#include "base/rtl/math.h"

#include <cstdint>

constexpr float CINE_FOV_DEFAULT    = 1.308997f;   // 75 degrees
constexpr float CINE_FOV_MIN        = 0.5235988f;  // 30 degrees
constexpr float CINE_FOV_KEY_MAX    = 3.1415927f;  // a key may go to 180 degrees
constexpr float CINE_FOV_CAMERA_MAX = 2.3561945f;  // the camera no further than 135

// Event flags.
enum : uint32_t {
    CINE_EVENT_EASE_CUBE      = 0x1,   // t^3
    CINE_EVENT_YAW_DECREASE   = 0x2,
    CINE_EVENT_YAW_INCREASE   = 0x4,
    CINE_EVENT_EASE_ROOT      = 0x8,   // t^0.333
    CINE_EVENT_TRACK          = 0x10,  // follow without blending
    CINE_EVENT_BLEND          = 0x20,  // blend from the previous event to this one
    CINE_EVENT_RE_RESOLVE     = 0x40,  // resolve the target each frame
    CINE_EVENT_RESOLVED       = 0x80,
};

struct CineCameraAngle {
    float    distance;
    float    yaw;
    float    pitch;
    uint32_t blend;  // the statement's blend code
};

// An angle in radians brought into [-pi, pi].
float    CineAngleReduce (float radians);
float    CineDegreesToAngle (int degrees);
// The event flags of a statement's blend code; camera-angle keys also take
// the yaw's direction from it.
uint32_t CineBlendFlags (uint32_t code, bool cameraAngle);
// The blend factor at time between a key at time1 and the next at time2,
// eased by the next key's flags; 1 when the keys share their time.
// time1 <= time <= time2 (assertions).
float    CineBlendFactor (float time, float time1, float time2, uint32_t flags2);
float    CineBlend (float value1, float value2, float t);
// Reduces both yaws and, when flags2 names no direction, picks the shorter
// one; then moves yaw2 by a full turn where the direction needs it, so that
// a plain blend turns that way.
void     CinePrepareYaw (float * yaw1, float * yaw2, uint32_t * flags2);
// The eye for a target seen from the angle, lowered by the height offset.
MathVec3 CineCameraEye (const MathVec3 & target, const CineCameraAngle & angle, float heightOffset);
// A field of view the game view accepts: the default when out of range.
float    CineCameraFov (float fov);
// A key's field of view, checked against its own wider range.
float    CineKeyFov (float fov);
