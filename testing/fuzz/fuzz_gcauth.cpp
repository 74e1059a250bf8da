// The authentication server's messages through the client's receive table:
// u8 flags (bit 0: a login is waiting, bit 1: the other requests are), u8
// split count and u16 split points, then the plain stream of messages,
// enciphered as the server sends it. Received in those pieces it must send,
// post and decide exactly what it does received whole.

#include "client/net/cli/gcauth_local.h"
#include "testing/fuzz/fuzzgc.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Every kind a reply of this protocol is meant for.
const unsigned WAITING_KINDS[] = {
    GC_KIND_MAP_TRANSFER,   GC_KIND_SELECT_CHARACTER, GC_KIND_CREATE_ACCOUNT,    GC_KIND_DISTRICT_COUNTS,
    GC_KIND_SHOP_BILLING,   GC_KIND_SHOP_TEXT,        GC_KIND_SHOP_PURCHASE,     GC_KIND_SHOP_CATALOG,
    GC_KIND_SHOP_PRICES,    GC_KIND_SHOP_STATUS,      GC_KIND_SHOP_PHONE_CONFIRM, GC_KIND_SHOP_PHONE_REQUEST,
    GC_KIND_FRIEND_ADD,
};

FuzzGcOutcome ReceiveAll (const std::vector<uint8_t> & cipher, const std::vector<size_t> & splits, unsigned flags) {
    // Serials from 1: the login first, then the others in table order.
    FuzzGcReset();
    if (flags & 1)
        new CFuzzGcRequest(GC_KIND_LOGIN, MSG_PROTOCOL_AUTH);
    for (unsigned kind : WAITING_KINDS)
        if (flags & 2)
            new CFuzzGcRequest(kind, MSG_PROTOCOL_AUTH);

    CWire           wire;
    GcAuthSession * session = new GcAuthSession;
    session->connectionId   = 1;
    session->socket         = nullptr;
    session->serverNonce    = 0;
    session->flags          = 0;
    session->conn           = TestConnCreate(&wire, MSG_PROTOCOL_AUTH);
    FUZZ_CHECK(session->conn);
    void * state = session;

    bool ok = FuzzGcDeliver(GcAuthOnConnEvent, cipher, splits, &state);
    return FuzzGcFinish(GcAuthOnConnEvent, session->conn, ok, &state, wire);
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int *, char ***) {
    FuzzGcInitialize();
    unsigned           sendCount, recvCount;
    const MsgSendDef * sendDefs = GcAuthSendDefs(&sendCount);
    const MsgRecvDef * recvDefs = GcAuthRecvDefs(&recvCount);
    MsgChannelRegister(MSG_PROTOCOL_AUTH, 0, sendDefs, sendCount, recvDefs, recvCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzGcCompare(data, size, ReceiveAll);
    return 0;
}
