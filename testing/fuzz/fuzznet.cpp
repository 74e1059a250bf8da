// The network and timer entries of the OS stand-in, for targets that link a
// connection layer whole to reach its parser: nothing connects, no name
// resolves, no timer fires. Test code only.

#include "base/os/exeaddr.h"
#include "base/os/exesock.h"
#include "base/os/exetimer.h"

// Ports are stored in network order.
unsigned AddrGetPort (const NetAddress & addr) {
    return (unsigned) (addr.port >> 8 | (addr.port & 0xFF) << 8);
}

void AddrSetPort (NetAddress * addr, unsigned port) {
    addr->port = (uint16_t) ((port & 0xFF) << 8 | (port >> 8 & 0xFF));
}

// Any address text is the loopback's, at the default port: nothing connects
// to it anyway.
bool AddrFromString (NetAddress * addr, const wchar_t[], unsigned defaultPort) {
    *addr        = {};
    addr->family = 2;
    addr->ip     = 0x0100007F;
    AddrSetPort(addr, defaultPort);
    return true;
}

void IoLookupStart (unsigned * cancelId, FIoLookup lookupProc, const wchar_t name[], unsigned, void * param) {
    if (cancelId)
        *cancelId = 1;
    lookupProc(param, name, 0, nullptr);
}

void IoLookupCancel (FIoLookup, unsigned) {}

unsigned IoSocketConnect (unsigned * socketId, const NetAddress &, FIoSocketNotify, void *, const void *, unsigned,
                          unsigned, unsigned) {
    *socketId = 0;
    return 1;
}

void IoSocketCloseByOwner (FIoSocketNotify, unsigned) {}

void IoSocketShutdown (IoSocket *, bool) {}

void ExeTimerCreate (ExeTimer ** timer, FExeTimerProc, int, void *, PropContext *) {
    *timer = nullptr;
}

void ExeTimerDelete (ExeTimer *, unsigned) {}
