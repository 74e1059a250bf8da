#include "engine/agent/agconn.h"

namespace {

MsgConn * s_serverConn;

} // namespace

void AgentSetServerConnection (MsgConn * conn) {
    s_serverConn = conn;
}

MsgConn * AgentGetServerConnection () {
    return s_serverConn;
}
