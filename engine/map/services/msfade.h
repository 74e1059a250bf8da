#pragma once
// The fade of a map model that hides the camera's target: after it has
// hidden the target for the timer's full time it fades to a floor, and it
// comes back once it has stopped hiding it for a while.

constexpr float MAP_FADE_TIMER_FULL = 1.5f;
constexpr float MAP_FADE_OUT_SPEED  = 2.0f;  // opacity per second
constexpr float MAP_FADE_FLOOR      = 0.2f;
constexpr float MAP_FADE_IN_SPEED   = 4.0f;
constexpr float MAP_FADE_IN_DELAY   = 0.5f;

// One step of elapsed seconds; opacity stays within [floor, 1].
inline void MapFadeStep (bool occluding, float elapsed, float * opacity, float * timer) {
    float & o = *opacity;
    float & t = *timer;
    if (occluding && t == 0) {
        o -= MAP_FADE_OUT_SPEED * elapsed;
        if (o <= MAP_FADE_FLOOR)
            o = MAP_FADE_FLOOR;
    } else if (occluding) {
        t -= elapsed;
        if (t < 0)
            t = 0;
    } else if (t < MAP_FADE_IN_DELAY) {
        t += elapsed;
        if (t > MAP_FADE_IN_DELAY)
            t = MAP_FADE_IN_DELAY;
    } else {
        o += MAP_FADE_IN_SPEED * elapsed;
        if (o >= 1.0f) {
            o = 1.0f;
            t = MAP_FADE_TIMER_FULL;
        }
    }
}
