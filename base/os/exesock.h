#pragma once
// Non-blocking TCP connections over IPv4. Every outcome of a socket reaches
// its owner's notify procedure on the one socket thread; the functions may be
// called from any thread.

#include "base/os/exeaddr.h"

#include <cstdint>

struct IoSocket;

// Notification codes.
enum : unsigned {
    IO_SOCKET_NOTIFY_FAILED    = 0,  // null socket; the layer destroys the socket afterwards
    IO_SOCKET_NOTIFY_CONNECTED = 1,  // a result of 0 refuses the connection: CLOSED follows
    IO_SOCKET_NOTIFY_CLOSED    = 2,  // no block; the owner deletes the socket
    IO_SOCKET_NOTIFY_DATA      = 4,  // a result of 0 stops reading and shuts the socket down: CLOSED follows
};

struct IoSocketConnectNotify {
    void *     argument;  // as given to IoSocketConnect
    unsigned   unused0;
    uint8_t    unused1[24];
    NetAddress peer;       // filled when connected
    unsigned   firstByte;  // of the initial data; 0 when there was none
};

struct IoSocketDataNotify {
    unsigned  unused[2];
    uint8_t * buffer;
    unsigned  bytes;
    // 0 on entry; the procedure sets how many bytes from the front it used.
    // Bytes left over are delivered again in front of the next ones.
    unsigned  consumed;
};

union IoSocketNotify {
    IoSocketConnectNotify connect;
    IoSocketDataNotify    data;
};

// userData points at the socket's own word, null at creation; owners keep
// their connection record there. Runs on the socket thread with no lock of
// the layer held; it must return quickly and may not wait.
using FIoSocketNotify = unsigned (*)(IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData);

// Creates the socket and starts connecting; socketId receives the id that
// IoSocketCloseByOwner takes. The initial data is sent as soon as the
// connection stands. Buffer sizes of 0 keep the system's. Returns 0 or the
// system's error of starting the connection (normally that it would block);
// the outcome always arrives as a notification.
unsigned IoSocketConnect (unsigned * socketId, const NetAddress & addr, FIoSocketNotify notifyProc, void * argument,
                          const void * initialData, unsigned initialBytes, unsigned sendBufferSize,
                          unsigned recvBufferSize);
// Abandons the connection attempt of socket socketId, or with id 0 those of
// every socket of notifyProc: each gets IO_SOCKET_NOTIFY_FAILED. Connected
// sockets are not affected.
void IoSocketCloseByOwner (FIoSocketNotify notifyProc, unsigned socketId);
// Sends or buffers the bytes, in the order given, also before the connection
// stands. False when the socket is already closed.
bool IoSocketSend (IoSocket * sock, const void * data, unsigned bytes);
// Shuts the socket down both ways; postClose makes the socket thread deliver
// IO_SOCKET_NOTIFY_CLOSED.
void IoSocketShutdown (IoSocket * sock, bool postClose);
// Destroys a socket that is closed or never connected.
void IoSocketDelete (IoSocket * sock);
// Switches the Nagle algorithm (the no-delay option is its opposite).
void IoSocketSetNagle (IoSocket * sock, bool enable);
