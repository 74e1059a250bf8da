#pragma once
// An agent's timer in the agents' timer queue. Stand-in until the agent module
// is built: a timer only remembers whether and when it is scheduled.

#include <cstdint>

struct AgentTimer {
    bool     scheduled;
    uint32_t time;  // ms of TimeGetMs
};

// Schedules (or moves) the timer to fire at time; returns 1.
int  AgentTimerSchedule (AgentTimer * timer, uint32_t time);
// Removes the timer from its queue, if it is in one.
void AgentTimerCancel (AgentTimer * timer);
