#pragma once
// IPv4 network addresses and the asynchronous lookup of host names.

#include <cstdint>

// The first 16 bytes are the socket address the operating system takes.
struct NetAddress {
    uint16_t family;  // 2: IPv4
    uint16_t port;    // network order
    uint32_t ip;      // network order
    uint8_t  zero[16];
};
static_assert(sizeof(NetAddress) == 24, "NetAddress is 24 bytes on every target");

constexpr uint16_t NET_ADDRESS_FAMILY_IPV4 = 2;

// A dotted IPv4 address of up to four parts, each in C notation (0x hex, a
// leading 0 octal), missing parts 0, optionally followed by ':' and a port in
// C notation. Leading blanks are skipped; a blank ends the text. The address
// 0 and the port 0 fail.
bool     AddrFromString (NetAddress * addr, const wchar_t str[], unsigned defaultPort);
// Formats of AddrToString.
enum : unsigned {
    ADDR_FORMAT_IP      = 0,  // "127.0.0.1"
    ADDR_FORMAT_IP_PORT = 1,  // "127.0.0.1:6112"
};
// Characters written, at most chars - 1.
unsigned AddrToString (const NetAddress & addr, wchar_t str[], unsigned chars, unsigned format);
// Orders by the stored address words, then by the stored ports.
int      AddrCompare (const NetAddress & a, const NetAddress & b);
bool     AddrEqualIp (const NetAddress & a, const NetAddress & b);
// Host order.
unsigned AddrGetPort (const NetAddress & addr);
void     AddrSetPort (NetAddress * addr, unsigned port);

// Called exactly once per lookup, on the lookup thread, with the caller's
// name (port included) and the addresses of the answer; count 0 and no array
// when the name did not resolve, the lookup was cancelled or the layer shuts
// down. It must only hand its result on.
using FIoLookup = void (*)(void * param, const wchar_t name[], unsigned addrCount, const NetAddress addrs[]);

// name: a host name, optionally followed by ':' and a port (C notation); a
// missing or zero port gives defaultPort. cancelId (may be null) receives an
// odd nonzero id.
void IoLookupStart (unsigned * cancelId, FIoLookup lookupProc, const wchar_t name[], unsigned defaultPort,
                    void * param);
// Cancels the pending lookups of lookupProc: all of them with cancelId 0,
// else only that one. A null lookupProc matches every procedure.
void IoLookupCancel (FIoLookup lookupProc, unsigned cancelId);

// Fixed answers: a lookup of one of these host names (ASCII case ignored, no
// port) is answered with its address alone, through the lookup thread like
// any other answer, without asking the network. The table is copied; a new
// one replaces the old, and count 0 clears it.
constexpr unsigned IO_LOOKUP_HOST_CHARS = 128;
struct IoLookupHost {
    wchar_t  name[IO_LOOKUP_HOST_CHARS];
    uint32_t ip;  // host order, 127.0.0.1 = 0x7F000001
};
void IoLookupSetHosts (unsigned count, const IoLookupHost hosts[]);

// For tests: while set, every lookup is answered by the hook instead of the
// network, still asynchronously through the lookup thread. The hook gets the
// host name without the port, writes at most maxAddrs IPv4 addresses (host
// order, 127.0.0.1 = 0x7F000001) and returns how many; 0 fails the lookup.
// It runs on the thread that starts the lookup, with no lock of the layer held.
using FIoLookupTestHook = unsigned (*)(const char host[], uint32_t addrs[], unsigned maxAddrs);
void IoLookupSetTestHook (FIoLookupTestHook hook);
