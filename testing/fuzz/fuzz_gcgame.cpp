// The game server's messages through the client's receive table: u8 flags
// (bit 0: a game connection request is waiting), u8 split count and u16
// split points, then the plain stream of messages, enciphered as the server
// sends it after the session record. Received in those pieces it must send,
// post and decide exactly what it does received whole.

#include "net/msg/msglocal.h"
#include "testing/fuzz/fuzzgc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FuzzGcOutcome ReceiveAll (const std::vector<uint8_t> & cipher, const std::vector<size_t> & splits, unsigned flags) {
    FuzzGcReset();
    uint32_t serial = 0;
    if (flags & 1)
        serial = (new CFuzzGcRequest(GC_TRANS_BIT_GAME | GC_KIND_CONNECT_GAME, MSG_PROTOCOL_GAME))->m_serial;
    // Under a recording's replay the request opens no socket: the connection
    // below is handed over as the connection layer hands one.
    GcGameConnect(serial, {}, 0, nullptr);
    GcConnectedPayload payload;
    memset(&payload, 0, sizeof(payload));
    payload.protocol     = MSG_PROTOCOL_GAME;
    payload.connectionId = 1;
    void * state = nullptr;
    FUZZ_CHECK(GcGameOnConnEvent(NET_CONN_OPENED, nullptr, sizeof(payload), &payload, &state));
    CWire wire;
    MsgConnSetOutput(GcApiGetGameConnection(), CWire::Output, &wire);
    std::vector<uint8_t> record = SessionRecord();
    FUZZ_CHECK(GcGameOnConnEvent(NET_CONN_DATA, nullptr, (unsigned) record.size(), record.data(), &state));
    bool ok = FuzzGcDeliver(GcGameOnConnEvent, cipher, splits, &state);
    return FuzzGcFinish(GcGameOnConnEvent, GcApiGetGameConnection(), ok, &state, wire);
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int *, char ***) {
    FuzzGcInitialize();
    // Parameters no key exchange accepts: the session record carries the key.
    const uint8_t noKeyParams[MSG_KEY_PARAMS_BYTES] = {};
    MsgConnSetKeyParams(sizeof(noKeyParams), noKeyParams);
    GcGameRegister();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzGcCompare(data, size, ReceiveAll);
    return 0;
}
