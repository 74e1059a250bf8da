#include "testing/qvtest.h"
#include "base/os/exeaddr.h"

#include <cstring>
#include <string>

namespace {

NetAddress MakeAddr (uint8_t a, uint8_t b, uint8_t c, uint8_t d, unsigned port) {
    NetAddress addr;
    memset(&addr, 0, sizeof(addr));
    addr.family = NET_ADDRESS_FAMILY_IPV4;
    const uint8_t bytes[4] = { a, b, c, d };
    memcpy(&addr.ip, bytes, 4);
    AddrSetPort(&addr, port);
    return addr;
}

std::wstring Format (const NetAddress & addr, unsigned format) {
    wchar_t text[32];
    unsigned chars = AddrToString(addr, text, 32, format);
    EXPECT_EQ(wcslen(text), chars);
    return text;
}

} // namespace

TEST(AddrFromString, AcceptedTexts) {
    struct Case {
        const wchar_t * text;
        uint8_t         ip[4];
        unsigned        port;
    };
    const Case cases[] = {
        { L"127.0.0.1:6112", { 127, 0, 0, 1 }, 6112 },
        { L"127.0.0.1", { 127, 0, 0, 1 }, 80 },
        { L"10", { 10, 0, 0, 0 }, 80 },
        { L"10.1", { 10, 1, 0, 0 }, 80 },
        { L"010.0.0.1", { 8, 0, 0, 1 }, 80 },
        { L"0x7f.0.0.0x1", { 127, 0, 0, 1 }, 80 },
        { L" \t10.0.0.1", { 10, 0, 0, 1 }, 80 },
        { L"10.0.0.1 anything after a blank", { 10, 0, 0, 1 }, 80 },
        { L"1.2.3.4:0x50", { 1, 2, 3, 4 }, 0x50 },
        { L"1.2.3.4:65535", { 1, 2, 3, 4 }, 65535 },
        { L"255.255.255.255:1", { 255, 255, 255, 255 }, 1 },
    };
    for (const Case & c : cases) {
        NetAddress addr;
        memset(&addr, 0xCC, sizeof(addr));
        ASSERT_TRUE(AddrFromString(&addr, c.text, 80)) << c.text;
        NetAddress expected = MakeAddr(c.ip[0], c.ip[1], c.ip[2], c.ip[3], c.port);
        EXPECT_EQ(0, memcmp(&expected, &addr, sizeof(addr))) << c.text;
        EXPECT_EQ(c.port, AddrGetPort(addr)) << c.text;
    }
}

TEST(AddrFromString, RejectedTextsLeaveAZeroAddress) {
    const wchar_t * const texts[] = {
        L"127.0.0.1:0", L":0", L"0.0.0.0", L"0", L"256.1.1.1", L"1.2.3.4.5", L"1.2.3.", L"1..2", L".1.2.3",
        L"", L"   ", L"a.b.c.d", L"08.0.0.1", L"1.2.3.4x", L"-1.2.3.4", L"1.2.3.4:", L"1.2.3.4:65536",
        L"1.2.3.4:-1", L"99999999999.1.1.1",
    };
    const uint8_t zero[sizeof(NetAddress)] = {};
    for (const wchar_t * text : texts) {
        NetAddress addr;
        memset(&addr, 0xCC, sizeof(addr));
        EXPECT_FALSE(AddrFromString(&addr, text, 80)) << text;
        EXPECT_EQ(0, memcmp(zero, &addr, sizeof(addr))) << text;
    }
    NetAddress addr;
    EXPECT_FALSE(AddrFromString(&addr, L"10.0.0.1", 0)) << "no port at all";
    EXPECT_FALSE(AddrFromString(&addr, L"10.0.0.1", 65536));
}

TEST(AddrToString, FormatsWithAndWithoutPort) {
    NetAddress addr = MakeAddr(127, 0, 0, 1, 6112);
    EXPECT_EQ(L"127.0.0.1", Format(addr, ADDR_FORMAT_IP));
    EXPECT_EQ(L"127.0.0.1:6112", Format(addr, ADDR_FORMAT_IP_PORT));
    EXPECT_EQ(L"255.254.0.10:65535", Format(MakeAddr(255, 254, 0, 10, 65535), ADDR_FORMAT_IP_PORT));

    wchar_t small[6];
    EXPECT_EQ(5u, AddrToString(addr, small, 6, ADDR_FORMAT_IP_PORT));
    EXPECT_STREQ(L"127.0", small);
}

TEST(AddrCompare, OrdersByStoredWordsThenPorts) {
    NetAddress a = MakeAddr(10, 0, 0, 1, 80);
    NetAddress b = MakeAddr(10, 0, 0, 1, 81);
    EXPECT_EQ(0, AddrCompare(a, a));
    EXPECT_LT(AddrCompare(a, b), 0);
    EXPECT_GT(AddrCompare(b, a), 0);
    EXPECT_TRUE(AddrEqualIp(a, b));

    // The words are compared as stored: on this little-endian target the last
    // dotted part weighs most.
    NetAddress low  = MakeAddr(2, 0, 0, 1, 80);
    NetAddress high = MakeAddr(1, 0, 0, 2, 80);
    EXPECT_LT(AddrCompare(low, high), 0);
    EXPECT_GT(AddrCompare(high, low), 0);
    EXPECT_FALSE(AddrEqualIp(low, high));
    EXPECT_LT(AddrCompare(MakeAddr(1, 0, 0, 2, 1), MakeAddr(1, 0, 0, 2, 2)), 0);
}

TEST(AddrSetPort, StoresNetworkOrder) {
    NetAddress addr = MakeAddr(127, 0, 0, 1, 0);
    AddrSetPort(&addr, 0x1234);
    const uint8_t * bytes = (const uint8_t *) &addr;
    EXPECT_EQ(0x12, bytes[2]);
    EXPECT_EQ(0x34, bytes[3]);
    EXPECT_EQ(0x1234u, AddrGetPort(addr));
}
