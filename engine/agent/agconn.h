#pragma once
// The game server's message connection, on which the agent module reports a
// stalled or resumed server clock.

struct MsgConn;

// Null takes the connection away: nothing is sent then.
void      AgentSetServerConnection (MsgConn * conn);
MsgConn * AgentGetServerConnection ();
