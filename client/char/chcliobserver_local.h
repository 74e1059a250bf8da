#pragma once
// The observer's share of the character client's context: the tracker is an
// agent timer so that it ranks again every 5 s.

#include "base/rtl/array.h"
#include "client/char/chcliobserver.h"
#include "engine/agent/agtimer.h"

#include <cstdint>

struct ObserverTeam {
    float    score;
    uint32_t teamToken;
};

struct ObserverTracker : AgentTimer {
    void OnTimer () override;

    TArray<ObserverTeam> teams{ 8 };  // sorted by team token between rankings
    uint32_t             timerBits    = 0;  // bit 0: a ranking is due
    uint32_t             dueMs        = 0;  // agent clock
    uint32_t             trackedAgent = 0;
    uint32_t             trackedMarker = 0;
};

// Back to idle, following nothing.
void ObserverReset (ObserverTracker * tracker);
