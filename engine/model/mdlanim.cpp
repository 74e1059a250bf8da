// The model clock, key tracks and the advance of one sequence playback.

#include "engine/model/mdlanim.h"

#include <cmath>

#include "base/rtl/error.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlpreload.h"
#include "engine/model/mdlimpostor.h"
#include "engine/model/model.h"

namespace {

uint32_t s_clock;
uint32_t s_purgeTicks;

// The lo of keyTimes[lo] <= time < keyTimes[lo + 1], for a time inside the track.
unsigned KeyBisect (const ModelTime keyTimes[], unsigned keyCount, ModelTime time) {
    unsigned lo = 0;
    unsigned hi = keyCount - 1;
    while (hi - lo > 1) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (keyTimes[mid] <= time)
            lo = mid;
        else
            hi = mid;
    }
    // keyTimes[lo] <= time < keyTimes[hi] holds throughout, so the bracket
    // rises even when a file's times do not.
    return lo;
}

ModelTime Clamp32 (int64_t t) {
    return t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : (ModelTime) t;
}

void Fire (ModelSeqEventSink * sink, const ModelSeqPlayback & pb, int64_t start, int64_t from, int64_t to) {
    if (!sink)
        return;
    sink->Sounds(pb, Clamp32(from - start), Clamp32(to - start));
    sink->Spawns(pb, Clamp32(from), Clamp32(to));
}

} // namespace

ModelTime ModelSecondsToTicks (float seconds, ModelTime most) {
    const double ticks = seconds * 100000.0;
    return ticks > 0 ? (ticks < most ? (ModelTime) ticks : most) : 0;
}

uint32_t ModelClockTicks () {
    return s_clock;
}

ModelTime ModelClockModulo (uint32_t span) {
    return span ? (ModelTime) (s_clock % span) : 0;
}

void ModelClockReset (uint32_t clock) {
    s_clock      = clock;
    s_purgeTicks = 0;
}

void ModelAdvanceTime (float seconds) {
    // The clock only grows; a bad frame time adds nothing.
    const int32_t ticks = ModelSecondsToTicks(seconds, INT32_MAX);
    s_clock += (uint32_t) ticks;
    s_purgeTicks += (uint32_t) ticks;
    if (s_purgeTicks >= MODEL_PURGE_TICKS) {
        s_purgeTicks = 0;
        ModelPurgeExpired();
    }
    ModelTexAdvance(ticks);
    ModelPreloadUpdate();
    ModelImpostorUpdate((ModelTime) s_clock);
}

float ModelKeySearch (const ModelTime keyTimes[], unsigned keyCount, ModelTime time, unsigned * index) {
    ASSERT(keyCount >= 2);
    if (time <= keyTimes[0]) {
        *index = 0;
        return 0;
    }
    if (time >= keyTimes[keyCount - 1]) {
        *index = keyCount - 2;
        return 1;
    }
    const unsigned lo = KeyBisect(keyTimes, keyCount, time);
    *index = lo;
    return (float) ((int64_t) time - keyTimes[lo]) / (float) ((int64_t) keyTimes[lo + 1] - keyTimes[lo]);
}

unsigned ModelKeyFind (const ModelTime keyTimes[], unsigned keyCount, ModelTime time) {
    ASSERT(keyCount >= 2);
    if (time >= keyTimes[keyCount - 1])
        return keyCount - 1;
    if (time < keyTimes[0])
        return 0;
    return KeyBisect(keyTimes, keyCount, time);
}

void ModelQuatNlerp (const float a[4], const float b[4], float t, float out[4]) {
    const float dot  = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const float sign = dot < 0 ? -1.0f : 1.0f;
    float q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = (1 - t) * a[i] + t * sign * b[i];
    const float len = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    float scale;
    if (len > 1.1f || len < 0.9f) {
        scale = 1 / std::sqrt(len);
    } else {
        // Near unit length one Newton step from 1 is close enough.
        const float g = 3 - len;
        scale = g * (12 - len * g * g) / 16;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = q[i] * scale;
}

void ModelQuatToRows (const float q[4], const MathVec3 & p, float rows[3][4]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[3][4] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), p.x},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), p.y},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), p.z},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            rows[i][j] = r[i][j];
}

void ModelInterpVec3 (const ModelTime keyTimes[], const float values[][3], unsigned keyCount, ModelTime time,
                      float out[3]) {
    unsigned  lo = 0;
    const float f = ModelKeySearch(keyTimes, keyCount, time, &lo);
    for (int i = 0; i < 3; ++i)
        out[i] = values[lo][i] + f * (values[lo + 1][i] - values[lo][i]);
}

void ModelInterpQuat (const ModelTime keyTimes[], const float values[][4], unsigned keyCount, ModelTime time,
                      float out[4]) {
    unsigned  lo = 0;
    const float f = ModelKeySearch(keyTimes, keyCount, time, &lo);
    ModelQuatNlerp(values[lo], values[lo + 1], f, out);
}

int ModelSeqAdvance (ModelSeqPlayback * pb, ModelTime ticks, ModelSeqEventSink * sink) {
    // Sequence bounds come from files: wide arithmetic keeps bad ones harmless.
    const int64_t start = (ModelTime) pb->seq->start;
    const int64_t end   = (ModelTime) pb->seq->end;
    if (pb->flags & MODEL_SEQ_FLAG_HOLD)
        return start != end;
    const int64_t old  = pb->time;
    int64_t       time = old + ticks;
    if (start <= time && time < end) {
        pb->time = (ModelTime) time;
        Fire(sink, *pb, start, old, time);
        return 1;
    }
    if (end == start) {
        pb->time = Clamp32(time);
        return 0;
    }
    const int64_t loopStart = start + pb->seq->loopOffset;
    if ((pb->flags & MODEL_SEQ_FLAG_ONCE) || end <= loopStart) {
        // A loop with nothing to repeat stops at its end like a single play.
        pb->time = (ModelTime) end;
        if (old >= end)
            return 0;
        Fire(sink, *pb, start, old, end);
        return 1;
    }
    const int64_t span = end - loopStart;
    if (time > end)
        time = loopStart + (time - loopStart) % span;
    else if (time < loopStart)
        time = end - (end - time) % span;
    pb->time = (ModelTime) time;
    Fire(sink, *pb, start, old, end);
    // A time that lands exactly on the end has not wrapped yet.
    if (time != end)
        Fire(sink, *pb, start, loopStart, time);
    return 1;
}
