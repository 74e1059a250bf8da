// The dispatcher: the connection layer's events on the application
// context's thread. Posted events may come from a recording, so their sizes
// and ids are checked, and a played-back connection has neither a socket nor
// a reference of this process.

#include "client/net/cli/gclocal.h"

#include "base/os/exesock.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "engine/event/event.h"

#include <cstring>

namespace {

struct GcSrvConnection : THashKeyVal<uint32_t> {
    explicit GcSrvConnection (uint32_t id) : THashKeyVal<uint32_t>(id) {}
    THashLink       link;
    IoSocket *      socket     = nullptr;
    CGcConnection * connection = nullptr;
    void *          state      = nullptr;
    FGcConnHandler  handler    = nullptr;
};

THash<GcSrvConnection, THashKeyVal<uint32_t>> s_srvRecords(&GcSrvConnection::link);

FGcConnHandler HandlerOf (unsigned protocol) {
    switch (protocol) {
        case MSG_PROTOCOL_AUTH: return GcAuthOnConnEvent;
        case MSG_PROTOCOL_GAME: return GcGameOnConnEvent;
        default:                return nullptr;
    }
}

GcSrvConnection * Find (uint32_t id) {
    return s_srvRecords.Find(THashKeyVal<uint32_t>(id));
}

void Destroy (GcSrvConnection * rec) {
    rec->handler(NET_CONN_DESTROY, rec->socket, 0, nullptr, &rec->state);
    if (rec->connection)
        GcConnRelease(rec->connection);
    s_srvRecords.Remove(rec);
    delete rec;
}

void OnConnected (const EventPostedData & posted, const void * data) {
    GcConnectedPayload payload;
    if (posted.bytes != sizeof(payload)) {
        LogPrintf(LOG_ERROR, "Connected event of %u bytes dropped", posted.bytes);
        return;
    }
    memcpy(&payload, data, sizeof(payload));
    FGcConnHandler handler = HandlerOf(payload.protocol);
    if (!handler || !payload.connectionId || Find(payload.connectionId)) {
        LogPrintf(LOG_ERROR, "Connected event for protocol %u, id %u dropped", payload.protocol,
                  payload.connectionId);
        if (!EventContextIsPlayback())
            ASSERT_SWITCH(protocol);
        return;
    }
    CGcConnection * connection = nullptr;
    if (!EventContextIsPlayback()) {
        connection = GcConnClaim(payload.connectionId);
        if (!connection)
            return;
    }
    GcSrvConnection * rec = new GcSrvConnection(payload.connectionId);
    rec->handler = handler;
    if (connection) {
        rec->socket     = payload.socket;
        rec->connection = connection;
    }
    payload.socket     = rec->socket;
    payload.connection = rec->connection;
    s_srvRecords.Add(rec);
    if (!handler(NET_CONN_OPENED, rec->socket, sizeof(payload), &payload, &rec->state) && rec->socket)
        IoSocketShutdown(rec->socket, true);
    MemZeroSecure(payload.random, sizeof(payload.random));
}

void OnEvent (const EventRecord * record, const void * data) {
    EventPostedData posted;
    if (record->bytes < sizeof(posted))
        return;
    memcpy(&posted, data, sizeof(posted));
    const uint8_t * payload = (const uint8_t *) data + sizeof(posted);
    if (posted.code < NET_EVENT_CONNECT_FAILED || posted.code > NET_EVENT_LOOKUP_DONE)
        return;
    if (posted.bytes > record->bytes - sizeof(posted))
        return;

    switch (posted.code) {
        case NET_EVENT_CONNECT_FAILED: {
            uint32_t protocol;
            if (posted.bytes != sizeof(protocol))
                break;
            memcpy(&protocol, payload, sizeof(protocol));
            if (FGcConnHandler handler = HandlerOf(protocol)) {
                void * state = nullptr;
                handler(NET_CONN_FAILED, nullptr, 0, nullptr, &state);
            }
            break;
        }
        case NET_EVENT_CONNECTED:
            OnConnected(posted, payload);
            break;
        case NET_EVENT_CLOSED:
            if (GcSrvConnection * rec = Find(posted.origin)) {
                rec->handler(NET_CONN_CLOSED, rec->socket, 0, nullptr, &rec->state);
                EventPost(EventContextGetActive(), posted.origin, NET_EVENT_DESTROYED, nullptr, 0);
            }
            break;
        case NET_EVENT_DESTROYED:
            if (GcSrvConnection * rec = Find(posted.origin))
                Destroy(rec);
            break;
        case NET_EVENT_DATA:
            if (GcSrvConnection * rec = Find(posted.origin)) {
                if (!rec->handler(NET_CONN_DATA, rec->socket, posted.bytes, payload, &rec->state) && rec->socket)
                    IoSocketShutdown(rec->socket, true);
            }
            break;
        case NET_EVENT_LOOKUP_DONE:
            break;
    }
    *record->stop = 1;
    GcApiRun();
}

} // namespace

void GcSrvRegister () {
    EventHandlerRegister(EVENT_POSTED, OnEvent, 1);
}

void GcSrvUnregister () {
    EventHandlerUnregister(EVENT_POSTED, OnEvent);
}

void GcSrvShutdownSockets () {
    for (GcSrvConnection * rec = s_srvRecords.Head(); rec; rec = s_srvRecords.Next(rec))
        if (rec->socket)
            IoSocketShutdown(rec->socket, true);
}

void GcSrvDestroyAll () {
    while (GcSrvConnection * rec = s_srvRecords.Head())
        Destroy(rec);
}
