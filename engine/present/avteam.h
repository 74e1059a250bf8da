#pragma once
// Team states of the agent views: the party and team marks shown on agents.
// Stand-in until the agent presentation is built: calls are recorded in the
// stand-in call log.

// The agent's membership changed.
void AvCharRefreshTeamState (unsigned agentId);
// Memberships changed in bulk (a party replaced, the own party changed).
void AvCharRefreshAllTeamStates ();
