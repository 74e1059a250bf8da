#pragma once
// The network client's TCP connections to the authentication server
// (protocol 3) and a game server (protocol 0).
//
// The connection layer finds and connects to the servers and turns every
// socket and name-lookup notification into an EVENT_POSTED event of the
// application event context; it runs partly on the socket and lookup threads
// and touches nothing but its own state. The dispatcher handles those events
// on the application context's thread: it keeps one record per connected
// socket, hands its events to the protocol's connection handler and then
// runs the transaction queue.

#include "base/os/exeaddr.h"
#include "base/rtl/error.h"

#include <cstdint>

struct IoSocket;
class CGcConnection;

constexpr unsigned GC_DEFAULT_PORT = 6112;

// Codes of the layer's EVENT_POSTED events (source 0 or the connection id).
enum : unsigned {
    NET_EVENT_CONNECT_FAILED = 4,  // uint32 protocol
    NET_EVENT_CONNECTED      = 5,  // GcConnectedPayload
    NET_EVENT_CLOSED         = 6,  // none
    NET_EVENT_DESTROYED      = 7,  // none; posted by the dispatcher
    NET_EVENT_DATA           = 8,  // the received bytes
    NET_EVENT_LOOKUP_DONE    = 9,  // none
};

// Connection handler codes.
enum : unsigned {
    NET_CONN_FAILED  = 0,  // the connect failed for good; no socket
    NET_CONN_OPENED  = 1,  // data: the GcConnectedPayload
    NET_CONN_CLOSED  = 2,
    NET_CONN_DESTROY = 3,
    NET_CONN_DATA    = 4,
};

// Status of the authentication connection, also the errors of requests
// that found none.
enum : int {
    NET_AUTH_PENDING    = -1,  // a lookup or an authentication connection is under way
    NET_AUTH_NO_ADDRESS = 26,  // the server's name did not resolve
    NET_AUTH_NO_CONNECT = 58,  // addresses are known but none could be reached
};

// 60 bytes on the 32-bit target. The socket and the reference mean nothing
// outside the process that posted them: a played-back event carries stale
// values, which the dispatcher never uses.
struct GcConnectedPayload {
    IoSocket *      socket;
    CGcConnection * connection;
    NetAddress      address;
    uint32_t        protocol;
    uint32_t        connectionId;
    uint8_t         random[20];
};
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(GcConnectedPayload) == 60);
#endif

// The last good authentication address: 28 bytes in file 2, stream 2.
constexpr uint32_t GC_FILE_ID_CLIENT   = 2;
constexpr unsigned GC_STREAM_CLIENT_ID = 1;
constexpr unsigned GC_STREAM_LAST_ADDR = 2;
constexpr unsigned GC_LAST_ADDR_BYTES  = 28;
constexpr unsigned GC_LAST_ADDR_VALID_SECONDS = 12 * 60 * 60;

// (code, socket, bytes, data, state) -> nonzero keeps the socket. state
// points at the handler's own word, null at first.
using FGcConnHandler = unsigned (*)(unsigned code, IoSocket * socket, unsigned bytes, const void * data,
                                    void ** state);

// ---------------------------------------------------------------------------
// Connection layer
// ---------------------------------------------------------------------------

// On the application context's thread: remembers the context and the port
// that game connections use.
void GcConnInit (unsigned port);
// A host address with an optional ":port" (default 6112) that replaces the
// looked-up list for the rest of the run. An invalid text keeps nothing.
void GcApiSetAuthServer (const wchar_t text[]);
// Starts or reuses the authentication connection. nameIndex 1 keeps the
// current index; another index drops the current connection. The preferred
// address is tried first when it is among the server's addresses. True when
// the index changed.
bool GcConnStartAuth (unsigned nameIndex, const NetAddress & preferred);
// Connects to address with the layer's port, sending preamble first. Does
// nothing while a recording is played back.
void GcConnConnectGame (unsigned protocol, const NetAddress & address, const void * preamble, unsigned bytes);
// Shuts down every connection of the protocol, connected or connecting.
void GcConnClose (unsigned protocol);
// NET_AUTH_PENDING, or after a failure NET_AUTH_NO_CONNECT or NET_AUTH_NO_ADDRESS.
int  GcConnGetAuthStatus ();
// Closes everything and posts nothing more; GcConnWaitIdle then waits for
// the threads to let go of the layer.
void GcConnShutdown ();
void GcConnWaitIdle ();
// All zero when the record is missing or older than 12 hours.
NetAddress GcConnLoadLastAddress ();
void       GcConnSaveLastAddress (const NetAddress & address);
// Takes over the reference that the connected event of that id carries;
// null when the layer has taken it back (it shut down) or never gave one.
CGcConnection * GcConnClaim (uint32_t connectionId);
// Drops a reference that a connected event handed over.
void GcConnRelease (CGcConnection * connection);

// ---------------------------------------------------------------------------
// Dispatcher
// ---------------------------------------------------------------------------

void GcSrvRegister ();
void GcSrvUnregister ();
void GcSrvShutdownSockets ();
// Gives every record NET_CONN_DESTROY and frees it.
void GcSrvDestroyAll ();
