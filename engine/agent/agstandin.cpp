// Stand-in until the agent module is built.

#include "engine/agent/agent.h"
#include "engine/standin/standin.h"

void AgentClearAll (bool flush) {
    StandInLog("AgentClearAll(%d)", flush ? 1 : 0);
}

void AgentSetWorldRect (const MapRect & rect) {
    StandInLog("AgentSetWorldRect(%g, %g, %g, %g)", rect.x0, rect.y0, rect.x1, rect.y1);
}
