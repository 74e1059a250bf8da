// IPv4 network addresses: parsing, formatting, ordering and the port.

#include "base/os/exeaddr.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <windows.h>
#include <winsock.h>

namespace {

const wchar_t * const s_fmts[] = {
    L"%S",
    L"%S:%u",
};

constexpr unsigned ADDR_PARTS = 4;

bool IsBlank (wchar_t ch) {
    return ch == L' ' || (ch >= 9 && ch <= 13);
}

bool IsDigit (wchar_t ch) {
    return ch >= L'0' && ch <= L'9';
}

} // namespace

bool AddrFromString (NetAddress * addr, const wchar_t str[], unsigned defaultPort) {
    ASSERT(addr);
    ASSERT(str);
    MemZero(addr, sizeof(*addr));
    while (IsBlank(*str))
        ++str;

    uint32_t ip = 0;
    for (unsigned part = 0;; ++part) {
        if (!IsDigit(*str))
            return false;
        unsigned value = StrToUnsigned(str, &str, 0);
        if (value >= 256)
            return false;
        ip |= value << (8 * (ADDR_PARTS - 1 - part));
        if (!*str || *str == L':' || IsBlank(*str))
            break;
        if (*str != L'.' || part == ADDR_PARTS - 1)
            return false;
        ++str;
    }
    if (!ip)
        return false;

    unsigned port = defaultPort;
    if (*str == L':')
        port = StrToUnsigned(str + 1, nullptr, 0);
    if (!port || port > 65535)
        return false;

    addr->family = NET_ADDRESS_FAMILY_IPV4;
    addr->port   = htons((u_short) port);
    addr->ip     = htonl(ip);
    return true;
}

unsigned AddrToString (const NetAddress & addr, wchar_t str[], unsigned chars, unsigned format) {
    ASSERT(str);
    ASSERT(format < arrsize(s_fmts));
    in_addr in;
    in.s_addr = addr.ip;
    return StrPrintf(str, chars, s_fmts[format], inet_ntoa(in), AddrGetPort(addr));
}

int AddrCompare (const NetAddress & a, const NetAddress & b) {
    if (a.ip != b.ip)
        return a.ip < b.ip ? -1 : 1;
    return (int) a.port - (int) b.port;
}

bool AddrEqualIp (const NetAddress & a, const NetAddress & b) {
    return a.ip == b.ip;
}

unsigned AddrGetPort (const NetAddress & addr) {
    return ntohs(addr.port);
}

void AddrSetPort (NetAddress * addr, unsigned port) {
    ASSERT(addr);
    addr->port = htons((u_short) port);
}
