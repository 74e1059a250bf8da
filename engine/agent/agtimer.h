#pragma once
// Timed objects of the agent system: a timer waits in the timer queue until
// the agent clock reaches its time, then the queue takes it out and calls
// its OnExpire. Times compare with 32-bit wrap-around. Stand-in until the
// agent module is built: AgentStandInAdvance (engine/agent/agdef.h) moves
// the clock and fires the timers.

#include <cstdint>

struct AgentTimer {
    AgentTimer () = default;
    AgentTimer (const AgentTimer &) = delete;
    AgentTimer & operator= (const AgentTimer &) = delete;
    // A destroyed timer leaves its queue.
    virtual ~AgentTimer ();
    virtual void OnExpire () {}

    bool     scheduled = false;
    uint32_t time      = 0;  // ms of the agent clock
};

// Schedules (or moves) the timer to fire at time; returns 1.
int  AgentTimerSchedule (AgentTimer * timer, uint32_t time);
// Removes the timer from its queue, if it is in one.
void AgentTimerCancel (AgentTimer * timer);
// True when time a comes before time b on the wrapping clock.
inline bool AgentTimeBefore (uint32_t a, uint32_t b) {
    return (int32_t) (a - b) < 0;
}
// Fires, earliest first, every queued timer whose time is not after now.
void AgentTimerFireDue (uint32_t now);
