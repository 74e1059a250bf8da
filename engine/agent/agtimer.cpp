// Stand-in of the agents' timer queue: few timers, so a plain list.

#include "engine/agent/agtimer.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"

namespace {

TArray<AgentTimer *> s_agentTimerQueue;

void AgentTimerUnqueue (AgentTimer * timer) {
    for (unsigned i = 0; i < s_agentTimerQueue.Count(); ++i) {
        if (s_agentTimerQueue[i] == timer) {
            s_agentTimerQueue.DeleteUnordered(i);
            return;
        }
    }
}

} // namespace

AgentTimer::~AgentTimer () {
    AgentTimerCancel(this);
}

int AgentTimerSchedule (AgentTimer * timer, uint32_t time) {
    ASSERT(timer);
    if (!timer->scheduled)
        s_agentTimerQueue.Add(timer);
    timer->scheduled = true;
    timer->time      = time;
    return 1;
}

void AgentTimerCancel (AgentTimer * timer) {
    ASSERT(timer);
    if (timer->scheduled)
        AgentTimerUnqueue(timer);
    timer->scheduled = false;
}

void AgentTimerFireDue (uint32_t now) {
    // An expiry may schedule or cancel timers: look again after each one.
    for (;;) {
        AgentTimer * earliest = nullptr;
        for (AgentTimer * timer : s_agentTimerQueue)
            if (!AgentTimeBefore(now, timer->time) && (!earliest || AgentTimeBefore(timer->time, earliest->time)))
                earliest = timer;
        if (!earliest)
            return;
        AgentTimerCancel(earliest);
        earliest->OnExpire();
    }
}
