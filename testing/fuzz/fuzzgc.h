#pragma once
// The network client's receive tables under fuzzing: a connection of our
// own with the real unpacker, whose enciphered output is kept, and the
// events the handlers post, both compared between deliveries of the same
// stream in different pieces.

#include "client/net/cli/gclocal.h"
#include "net/msg/tests/msgfixture.h"
#include "testing/fuzz/fuzzinput.h"

#include <vector>

struct FuzzGcPosted {
    unsigned             code;
    std::vector<uint8_t> data;
    bool operator== (const FuzzGcPosted &) const = default;
};

// What one delivery did: its verdict, what the client sent and what it posted.
struct FuzzGcOutcome {
    bool                      ok;
    std::vector<uint8_t>      sent;
    std::vector<FuzzGcPosted> posted;
    bool operator== (const FuzzGcOutcome &) const = default;
};

// Once per process: the clock stopped, so that both deliveries see the
// same times, and the default archive, where the client keeps its
// installation's id (a file of the process's own, removed at exit).
void FuzzGcInitialize ();
// Before a delivery: the account as a new run has it, no request queued and
// request serials from 1.
void FuzzGcReset ();

// Events posted since the last call, taken.
std::vector<FuzzGcPosted> FuzzGcTakePosted ();

// A request of the kind waiting for its reply, as the queue holds one; it
// keeps nothing of what it receives.
class CFuzzGcRequest : public CGcTransaction {
public:
    CFuzzGcRequest (unsigned kind, unsigned protocol) : CGcTransaction(kind, protocol) {
        m_state = GC_TRANS_STATE_REPLY;
        GcTransactionQueue(this);
    }
    void Send () override {}
    void Complete () override {}
};

using FFuzzGcConnEvent = unsigned (*)(unsigned code, IoSocket * socket, unsigned bytes, const void * data, void ** state);
// Hands the stream to the connection's handler in its pieces; false once the
// handler refused it.
bool FuzzGcDeliver (FFuzzGcConnEvent onEvent, const std::vector<uint8_t> & stream, const std::vector<size_t> & splits,
                    void ** state);

// After a delivery: the connection's output flushed, the connection closed
// (when the handler had not refused it) and destroyed, the requests gone.
FuzzGcOutcome FuzzGcFinish (FFuzzGcConnEvent onEvent, MsgConn * conn, bool ok, void ** state, const CWire & wire);

// One delivery of the enciphered stream, split where splits say, from a
// fresh client state; flags come from the input.
using FFuzzGcReceive = FuzzGcOutcome (*)(const std::vector<uint8_t> & cipher, const std::vector<size_t> & splits,
                                         unsigned flags);
// The input is u8 flags, u8 split count and u16 split points, then the plain
// stream of messages: delivered whole and in those pieces, the client must
// do the same.
void FuzzGcCompare (const uint8_t * data, size_t size, FFuzzGcReceive receive);
