#include "engine/agent/agconn.h"

#include "engine/standin/standin.h"

namespace {

MsgConn * s_serverConn;

} // namespace

void AgentSetServerConnection (MsgConn * conn) {
    StandInLog("AgentSetServerConnection(%s)", conn ? "conn" : "null");
    s_serverConn = conn;
}

MsgConn * AgentGetServerConnection () {
    return s_serverConn;
}
