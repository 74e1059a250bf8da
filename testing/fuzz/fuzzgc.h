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

// The default archive, where the client keeps its installation's id: a file
// of the process's own, removed at exit.
void FuzzGcOpenArchive ();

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

// The input's split points: u8 count and u16 points, each taken modulo the
// stream's size, sorted and unique, none at 0.
std::vector<uint16_t> FuzzGcReadPoints (FuzzInput * in);
std::vector<size_t>   FuzzGcSplits (const std::vector<uint16_t> & points, size_t streamBytes);
