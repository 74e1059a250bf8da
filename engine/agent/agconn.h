#pragma once
// The game server's message connection, on which the agent module sends its
// own protocol-0 messages. Stand-in until the agent module is built: it only
// keeps the connection, recording each change in the stand-in call log.

struct MsgConn;

// Null takes the connection away.
void      AgentSetServerConnection (MsgConn * conn);
MsgConn * AgentGetServerConnection ();
