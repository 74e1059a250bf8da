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
