#pragma once
// Team states of the character views: whether a character counts for the
// own side (the own party, its henchmen and heroes), which keeps its record
// past its view.

// The agent's membership changed.
void AvCharRefreshTeamState (unsigned agentId);
// Memberships changed in bulk (a party replaced, the own party changed).
void AvCharRefreshAllTeamStates ();
