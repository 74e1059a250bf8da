// Stand-in of the agent calls the mission client makes.

#include "engine/agent/agent.h"

#include "engine/standin/standin.h"

void AgentDisableSyncWarning () {
    StandInLog("AgentDisableSyncWarning()");
}
