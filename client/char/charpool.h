#pragma once
// A regenerating quantity: the server sets it now and then, and between its
// messages the client advances it by a rate. Times are ms of TimeGetMs and
// wrap; they are compared by unsigned difference.

#include <cstdint>

struct AgentTimer;

struct CharPool {
    float    value;
    float    maximum;  // > 0
    float    rate;     // per second, negative for decay
    uint32_t time;     // when value was valid
};

void  CharPoolInit (CharPool * pool);
// A decaying value stops at 0, or where it started when that was not positive.
float CharPoolAdvance (CharPool * pool, uint32_t now);
float CharPoolGetAt (const CharPool & pool, uint32_t now);
float CharPoolSet (CharPool * pool, uint32_t now, float base, float delta, bool clamp);
void  CharPoolSetValue (CharPool * pool, uint32_t now, float value);
void  CharPoolSetFraction (CharPool * pool, uint32_t now, float fraction);
// Both return 0 when nothing changed, 1 otherwise.
int   CharPoolSetRate (CharPool * pool, uint32_t now, float rate);
// With shift, the value follows the change of the maximum.
int   CharPoolSetMaximum (CharPool * pool, uint32_t now, unsigned maximum, bool shift);

// Schedules the timer at the earliest of the targets that mask selects (bit
// i mod 32 selects target i); mask 0 cancels it.
int CharTimerScheduleEarliest (AgentTimer * timer, uint32_t mask, unsigned count, const uint32_t targets[]);
