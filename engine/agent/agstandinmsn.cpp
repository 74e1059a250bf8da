// Stand-in of the agent sync calls: the mission client's, the character
// client's and the game screen's.

#include "engine/agent/agent.h"
#include "engine/agent/agmove.h"

#include "engine/standin/standin.h"

void AgentDisableSyncWarning () {
    StandInLog("AgentDisableSyncWarning()");
}

void AgentClearTrackHistory (unsigned agent) {
    StandInLog("AgentClearTrackHistory(%u)", agent);
}

void AgentResyncAll () {
    StandInLog("AgentResyncAll()");
}
