// Stand-in until the agent module is built.

#include "engine/agent/agent.h"
#include "engine/standin/standin.h"

void AgentClearAll (bool flush) {
    StandInLog("AgentClearAll(%d)", flush ? 1 : 0);
}
