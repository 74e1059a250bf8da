// Stand-in until the agent presentation is built.

#include "engine/present/avteam.h"
#include "engine/standin/standin.h"

void AvCharRefreshTeamState (unsigned agentId) {
    StandInLog("AvCharRefreshTeamState(%u)", agentId);
}

void AvCharRefreshAllTeamStates () {
    StandInLog("AvCharRefreshAllTeamStates()");
}
