#pragma once
// Blocking TCP sockets on 127.0.0.1 for the loopback test peer: the server
// side that the program itself never needs (it only connects).

#include <cstdint>

struct MsgTestSocket;

// Listens on 127.0.0.1 at a port of the system's choice; null on failure.
MsgTestSocket * MsgTestListen (unsigned * port);
// A connection that arrived within ms, else null.
MsgTestSocket * MsgTestAccept (MsgTestSocket * listener, unsigned ms);
// Bytes read (up to bytes), 0 when nothing came within ms, -1 when the
// connection ended.
int  MsgTestRecv (MsgTestSocket * sock, void * buffer, unsigned bytes, unsigned ms);
// All of the bytes; false when the connection ended.
bool MsgTestSend (MsgTestSocket * sock, const void * data, unsigned bytes);
// Ends the connection both ways; a blocked MsgTestRecv returns -1.
void MsgTestShutdown (MsgTestSocket * sock);
void MsgTestClose (MsgTestSocket * sock);
