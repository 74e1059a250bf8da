#pragma once
// What the network client's files share beyond their public headers.

#include "client/net/cli/gcconn.h"
#include "client/net/cli/gcauth.h"
#include "client/net/cli/gcgame.h"
#include "client/net/cli/gctrans.h"
#include "client/net/cli/gcaccount.h"

#include "base/os/oslock.h"
#include "base/rtl/handle.h"
#include "base/rtl/str.h"
#include "net/msg/msg.h"

#include <cstdint>

// Field shorthands of the two protocols' message descriptions.
inline constexpr MsgField I1  = MsgFieldInt(1);
inline constexpr MsgField I2  = MsgFieldInt(2);
inline constexpr MsgField I4  = MsgFieldInt(4);
inline constexpr MsgField B8  = MsgFieldBytes(8);
inline constexpr MsgField B16 = MsgFieldBytes(16);
inline constexpr MsgField B24 = MsgFieldBytes(24);
inline constexpr MsgField X20 = MsgFieldXBytes(20);
inline constexpr MsgField VAR = MsgFieldVar();
constexpr MsgField S (unsigned chars) { return MsgFieldStr(chars); }

// Records both protocols receive, as the message layer lays them out: the id
// word, then one slot per field without padding.
struct MsgWord        { uint32_t id, word; };
struct MsgSerialError { uint32_t id, serial; int32_t error; };
struct MsgServerText  { uint32_t id, word1, word2; wchar_t text1[256], text2[256]; };

// The handler of the server-text message both protocols carry.
int GcOnServerText (const void * record, void * param);

// A received record's little-endian 64-bit value.
inline uint64_t GcLoad64 (const uint8_t bytes[8]) {
    uint64_t value = 0;
    for (unsigned b = 8; b-- > 0;)
        value = value << 8 | bytes[b];
    return value;
}

// Queues a request's transaction and runs the queue at once.
void GcApiQueue (CGcTransaction * trans);

// The connection handlers of the two protocols.
unsigned GcAuthOnConnEvent (unsigned code, IoSocket * socket, unsigned bytes, const void * data, void ** state);
unsigned GcGameOnConnEvent (unsigned code, IoSocket * socket, unsigned bytes, const void * data, void ** state);

// Posts an EVENT_POSTED result with source 0 to the active event context.
void GcPostEvent (unsigned code, const void * data, unsigned bytes);
// Event 46: a server message, its texts in fields of 512 units.
void GcPostServerMessage (uint32_t word1, uint32_t word2, const wchar_t text1[], const wchar_t text2[]);
// The session event: whether a character is selected and the session is
// logged in.
void GcPostSessionEvent ();

// A text cut to the units of a message field, for sending.
template <unsigned N>
struct CGcText {
    explicit CGcText (const wchar_t text[]) { StrCopy(units, text ? text : L"", N); }
    operator uintptr_t () const { return (uintptr_t) units; }
    wchar_t units[N];
};

// For tests: the layers' state between runs.
void     GcConnTestReset ();
void     GcConnTestSetLastId (uint32_t id);
void     GcConnTestForgetLastAddress ();
unsigned GcConnTestRecordCount ();
