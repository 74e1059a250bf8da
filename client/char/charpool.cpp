// Regenerating quantities of the character client.

#include "client/char/charpool.h"

#include "base/rtl/error.h"
#include "engine/agent/agtimer.h"

namespace {

float CharPoolCompute (const CharPool & pool, uint32_t now) {
    uint32_t elapsed   = now - pool.time;
    float    candidate = pool.value + pool.rate * (float) elapsed * 0.001f;
    if (candidate > pool.maximum)
        return pool.maximum;
    float floor = pool.value > 0 ? 0.0f : pool.value;
    return candidate < floor ? floor : candidate;
}

} // namespace

void CharPoolInit (CharPool * pool) {
    ASSERT(pool);
    *pool = { 1.0f, 1.0f, 0.0f, 0 };
}

float CharPoolAdvance (CharPool * pool, uint32_t now) {
    pool->value = CharPoolCompute(*pool, now);
    pool->time  = now;
    return pool->value;
}

float CharPoolGetAt (const CharPool & pool, uint32_t now) {
    return CharPoolCompute(pool, now);
}

float CharPoolSet (CharPool * pool, uint32_t now, float base, float delta, bool clamp) {
    float value = base + delta;
    if (value > pool->maximum)
        value = pool->maximum;
    if (clamp) {
        float floor = base > 0 ? 0.0f : base;
        if (value < floor)
            value = floor;
    }
    pool->time  = now;
    pool->value = value;
    return value;
}

void CharPoolSetValue (CharPool * pool, uint32_t now, float value) {
    pool->value = value < pool->maximum ? value : pool->maximum;
    pool->time  = now;
}

void CharPoolSetFraction (CharPool * pool, uint32_t now, float fraction) {
    ASSERT(fraction <= 1.0f);
    pool->value = fraction * pool->maximum;
    pool->time  = now;
}

int CharPoolSetRate (CharPool * pool, uint32_t now, float rate) {
    if (rate == pool->rate)
        return 0;
    CharPoolAdvance(pool, now);
    pool->rate = rate;
    return 1;
}

int CharPoolSetMaximum (CharPool * pool, uint32_t now, unsigned maximum, bool shift) {
    unsigned range = maximum;
    ASSERT(range > 0);
    float newMaximum = (float) maximum;
    if (newMaximum == pool->maximum)
        return 0;
    CharPoolAdvance(pool, now);
    float change  = newMaximum - pool->maximum;
    pool->maximum = newMaximum;
    if (shift) {
        if (change > 0) {
            pool->value += change;
            if (pool->value > newMaximum)
                pool->value = newMaximum;
        } else {
            pool->value += change;
        }
    }
    return 1;
}

int CharTimerScheduleEarliest (AgentTimer * timer, uint32_t mask, unsigned count, const uint32_t targets[]) {
    ASSERT(timer);
    if (!mask) {
        AgentTimerCancel(timer);
        return 0;
    }
    ASSERT(targets || !count);
    bool     found    = false;
    uint32_t earliest = 0;
    uint32_t selector = 1;
    for (unsigned i = 0; i < count; ++i) {
        if ((mask & selector) && (!found || (int32_t) (targets[i] - earliest) < 0)) {
            earliest = targets[i];
            found    = true;
        }
        selector = selector << 1 | selector >> 31;
    }
    return AgentTimerSchedule(timer, earliest);
}
