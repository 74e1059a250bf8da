// Stand-in of the agents' timer queue.

#include "engine/agent/agtimer.h"

#include "base/rtl/error.h"

int AgentTimerSchedule (AgentTimer * timer, uint32_t time) {
    ASSERT(timer);
    timer->scheduled = true;
    timer->time      = time;
    return 1;
}

void AgentTimerCancel (AgentTimer * timer) {
    ASSERT(timer);
    timer->scheduled = false;
}
