#pragma once
// Shared by the message layer's tests: the test protocol's tables, byte
// builders for records and wire bytes, and connections without a socket
// whose output is captured.

#include "net/msg/msg.h"
#include "net/msg/msglocal.h"

#include <cstdint>
#include <string>
#include <vector>

// The tables of the client's side of the test protocol.
constexpr unsigned PROTO_TEST = 0x40;

enum : unsigned {
    // Both directions.
    MSG_EMPTY   = 0,  // no fields
    MSG_INT1    = 1,  // int1
    MSG_TEXT    = 2,  // int4, str32
    MSG_COUNTED = 3,  // count8x4, var
    MSG_ITEMS   = 4,  // int2, struct64{int4, str8}
    MSG_MIXED   = 5,  // word:1, vec2, vec3:5, bytes5, int3
    // Client to server.
    MSG_SEGMENT = 6,  // bytes512, bytes512, bytes434: 1460 bytes on the wire
    MSG_SHORT   = 7,  // bytes512, bytes512, bytes433: 1459 bytes
    MSG_LAST    = 10, // int4; 8 and 9 undescribed
    // Server to client.
    MSG_LONGTEXT = 6,  // str2048
    MSG_NESTED   = 7,  // xint2, count4x2, xvar, struct2{vec1, count3x1, var}
    MSG_REFUSED  = 9,  // int4; its handler refuses it; 8 undescribed
};

struct Received {
    unsigned             id;
    std::vector<uint8_t> record;
    bool operator== (const Received &) const = default;
};

// Everything the test protocol's handlers received, in order.
std::vector<Received> & TestReceived ();

// Little-endian bytes, appended field by field.
class CBytes {
public:
    CBytes & U8 (uint32_t v) { return Int(v, 1); }
    CBytes & U16 (uint32_t v) { return Int(v, 2); }
    CBytes & U32 (uint32_t v) { return Int(v, 4); }
    CBytes & Int (uint32_t v, unsigned bytes) {
        for (unsigned b = 0; b < bytes; ++b)
            data.push_back((uint8_t) (v >> (8 * b)));
        return *this;
    }
    CBytes & Fill (unsigned bytes, uint8_t first = 0, uint8_t step = 0) {
        for (unsigned b = 0; b < bytes; ++b)
            data.push_back((uint8_t) (first + b * step));
        return *this;
    }
    // units UTF-16 units of text (ASCII), padded with zeros to slotUnits.
    CBytes & Text (const std::string & text, unsigned slotUnits) {
        for (unsigned u = 0; u < slotUnits; ++u)
            U16(u < text.size() ? (uint8_t) text[u] : 0);
        return *this;
    }
    CBytes & Append (const CBytes & other) {
        data.insert(data.end(), other.data.begin(), other.data.end());
        return *this;
    }
    unsigned Size () const { return (unsigned) data.size(); }
    std::vector<uint8_t> data;
};

// Captures a connection's enciphered output.
struct CWire {
    std::vector<uint8_t>  bytes;
    std::vector<unsigned> writes;

    static bool Output (void * param, const void * data, unsigned n);
};

// Key of the tests' sessions; with an empty key-exchange block the shared
// secret is 0, so the session record carries the key itself.
extern const uint8_t TEST_SESSION_KEY[MSG_SESSION_KEY_BYTES];

std::vector<uint8_t> SessionRecord (const uint8_t key[MSG_SESSION_KEY_BYTES] = TEST_SESSION_KEY);

// A connection of the test protocol without a socket or key exchange, in
// the encrypted mode, its output going to wire when given.
MsgConn * TestConnCreate (CWire * wire = nullptr, unsigned protocol = PROTO_TEST);

// Plain bytes as the server's side enciphers them for TestConnCreate's session.
std::vector<uint8_t> Encipher (const std::vector<uint8_t> & plain);
// The plain bytes of what a TestConnCreate connection sent.
std::vector<uint8_t> Decipher (const std::vector<uint8_t> & wire);
