// The connection layer: runs on the socket and lookup threads as much as on
// the application's, so it only changes its own state, under s_lock, and
// posts events.

#include "client/net/cli/gclocal.h"

#include "base/os/exeio.h"
#include "base/os/exesock.h"
#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/rtl/random.h"
#include "base/services/dnsname.h"
#include "client/param/param.h"
#include "engine/event/event.h"
#include "net/gamelib/randompool.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t AUTH_PREAMBLE_WORD = 0x000C0400;
constexpr uint32_t AUTH_PREAMBLE_LAST = 4;
constexpr unsigned AUTH_RETRIES       = 1;
constexpr unsigned GAME_RETRIES       = 2;
constexpr unsigned SOCKET_BUFFER_SIZE = 0xFFFF;
constexpr unsigned DNS_NAME_CHARS     = 128;

unsigned OnSocketNotify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData);

} // namespace

class CGcConnection : public RefObject, public THashKeyVal<uint32_t> {
public:
    CGcConnection (uint32_t id, unsigned protocol);
    ~CGcConnection () override;

    THashLink       m_link;
    unsigned        m_protocol;
    unsigned        m_nameIndex = 0;
    unsigned        m_connectId = 0;
    IoSocket *      m_socket    = nullptr;
    unsigned        m_retries   = 0;
    bool            m_eventRef  = false;  // a connected event holds a reference
    NetAddress      m_address   = {};
    TArray<uint8_t> m_preamble{ 256 };
};

namespace {

CCritSect           s_lock;
EventContext *      s_connContext;
unsigned            s_port = GC_DEFAULT_PORT;
RandParkMiller      s_rand;
unsigned            s_nameIndex = 1;
unsigned            s_lookupMask;
bool                s_fixedAddress;
TArray<NetAddress>  s_addrs;
NetAddress          s_preferred;
CGcConnection *     s_pending;
uint32_t            s_lastId;
std::atomic<int>    s_busy;
THash<CGcConnection, THashKeyVal<uint32_t>> s_records(&CGcConnection::m_link);

// Under the lock.
uint32_t NextConnectionId () {
    for (;;) {
        if (!++s_lastId)
            s_lastId = 1;
        if (!s_records.Find(THashKeyVal<uint32_t>(s_lastId)))
            return s_lastId;
    }
}

void Post (unsigned origin, unsigned code, const void * data, unsigned bytes, bool * posted = nullptr) {
    bool ok = s_connContext && EventPost(s_connContext, origin, code, data, bytes);
    if (posted)
        *posted = ok;
}

void Connect (CGcConnection * conn) {
    IoSocketConnect(&conn->m_connectId, conn->m_address, OnSocketNotify, conn, conn->m_preamble.Ptr(),
                    conn->m_preamble.Count(), SOCKET_BUFFER_SIZE, SOCKET_BUFFER_SIZE);
}

// Under the lock. An attempt closed on purpose is not retried.
void ShutdownRecord (CGcConnection * conn) {
    conn->m_retries = 0;
    if (conn->m_socket)
        IoSocketShutdown(conn->m_socket, true);
    else if (conn->m_connectId)
        IoSocketCloseByOwner(OnSocketNotify, conn->m_connectId);
}

// Under the lock.
void CloseProtocol (unsigned protocol) {
    for (CGcConnection * conn = s_records.Head(); conn; conn = s_records.Next(conn))
        if (conn->m_protocol == protocol)
            ShutdownRecord(conn);
}

// Under the lock: nothing while an authentication record is pending or no
// address is known.
void ConnectAuth () {
    unsigned count = s_addrs.Count();
    if (s_pending || !count)
        return;

    CGcConnection * conn = new CGcConnection(NextConnectionId(), MSG_PROTOCOL_AUTH);
    conn->m_nameIndex = s_nameIndex;
    conn->m_retries   = AUTH_RETRIES;
    const uint32_t preamble[] = { AUTH_PREAMBLE_WORD, ProgramGetBuild(), ProgramGetId(), AUTH_PREAMBLE_LAST };
    for (uint32_t word : preamble)
        for (unsigned b = 0; b < 4; ++b)
            conn->m_preamble.Add((uint8_t) (word >> (8 * b)));
    s_pending = conn;

    unsigned chosen = count;
    for (unsigned i = 0; i < count && chosen == count; ++i)
        if (!memcmp(&s_addrs[i], &s_preferred, sizeof(NetAddress)))
            chosen = i;
    if (chosen == count)
        chosen = RandParkMillerNext(&s_rand) % count;
    conn->m_address = s_addrs[chosen];
    Connect(conn);
}

void OnLookup (void * param, const wchar_t[], unsigned addrCount, const NetAddress addrs[]) {
    unsigned index = (unsigned) (uintptr_t) param;
    {
        CLockGuard guard(s_lock);
        s_lookupMask &= ~(1u << index);
        if (index == s_nameIndex && s_connContext) {
            s_addrs.SetCount(0);
            for (unsigned i = 0; i < addrCount; ++i)
                s_addrs.Add(addrs[i]);
            ConnectAuth();
            Post(0, NET_EVENT_LOOKUP_DONE, nullptr, 0);
        }
    }
    --s_busy;
}

unsigned OnSocketNotify (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData) {
    CLockGuard guard(s_lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_FAILED: {
            CGcConnection * conn = (CGcConnection *) notify->connect.argument;
            conn->m_connectId = 0;
            if (s_connContext && conn->m_retries) {
                --conn->m_retries;
                LogPrintf(LOG_ERROR, "Retrying %s server connection",
                          conn->m_protocol == MSG_PROTOCOL_AUTH ? "auth" : "game");
                Connect(conn);
                return 0;
            }
            if (s_pending == conn)
                s_pending = nullptr;
            uint32_t protocol = conn->m_protocol;
            Post(0, NET_EVENT_CONNECT_FAILED, &protocol, sizeof(protocol));
            memset(&s_preferred, 0, sizeof(s_preferred));
            conn->Release();
            return 0;
        }

        case IO_SOCKET_NOTIFY_CONNECTED: {
            CGcConnection * conn = (CGcConnection *) notify->connect.argument;
            conn->m_socket    = sock;
            conn->m_connectId = 0;
            *userData         = conn;
            GcConnectedPayload payload = {};
            payload.socket       = sock;
            payload.connection   = conn;
            payload.address      = conn->m_address;
            payload.protocol     = conn->m_protocol;
            payload.connectionId = conn->GetValue();
            RandomPoolFill(sizeof(payload.random), payload.random);
            bool posted;
            Post(0, NET_EVENT_CONNECTED, &payload, sizeof(payload), &posted);
            MemZeroSecure(payload.random, sizeof(payload.random));
            if (!posted)
                return 0;
            conn->AddRef();
            conn->m_eventRef = true;
            return 1;
        }

        case IO_SOCKET_NOTIFY_CLOSED: {
            CGcConnection * conn = (CGcConnection *) *userData;
            if (!conn)
                return 0;
            *userData = nullptr;
            if (s_pending == conn)
                s_pending = nullptr;
            Post(conn->GetValue(), NET_EVENT_CLOSED, nullptr, 0);
            conn->Release();
            return 0;
        }

        case IO_SOCKET_NOTIFY_DATA: {
            CGcConnection * conn = (CGcConnection *) *userData;
            notify->data.consumed = notify->data.bytes;
            if (!conn)
                return 0;
            bool posted;
            Post(conn->GetValue(), NET_EVENT_DATA, notify->data.buffer, notify->data.bytes, &posted);
            return posted;
        }

        default:
            return 0;
    }
}

} // namespace

CGcConnection::CGcConnection (uint32_t id, unsigned protocol) : THashKeyVal<uint32_t>(id), m_protocol(protocol) {
    AddRef();
    ++s_busy;
    s_records.Add(this);
}

CGcConnection::~CGcConnection () {
    if (m_socket)
        IoSocketDelete(m_socket);
    --s_busy;
    s_records.Remove(this);
}

void GcConnInit (unsigned port) {
    CLockGuard guard(s_lock);
    s_connContext = EventContextGetActive();
    s_port    = port;
    uint32_t seed;
    RandomPoolFill4(&seed);
    RandParkMillerSeed(&s_rand, seed);
    s_nameIndex = 1;
}

void GcApiSetAuthServer (const wchar_t text[]) {
    NetAddress addr;
    CLockGuard guard(s_lock);
    if (!text || !AddrFromString(&addr, text, GC_DEFAULT_PORT)) {
        s_fixedAddress = false;
        return;
    }
    LogPrintfW(LOG_INFO, L"AuthSrv (%s)", text);
    s_addrs.SetCount(0);
    s_addrs.Add(addr);
    s_fixedAddress = true;
}

bool GcConnStartAuth (unsigned nameIndex, const NetAddress & preferred) {
    CLockGuard guard(s_lock);
    bool changed = false;
    if (nameIndex != s_nameIndex && nameIndex != 1) {
        s_nameIndex = nameIndex;
        s_pending   = nullptr;
        CloseProtocol(MSG_PROTOCOL_AUTH);
        if (!s_fixedAddress)
            s_addrs.SetCount(0);
        changed = true;
    }
    if (!s_fixedAddress)
        s_preferred = preferred;

    if (s_addrs.Count()) {
        ConnectAuth();
    }
    else if (!(s_lookupMask & (1u << s_nameIndex))) {
        s_lookupMask |= 1u << s_nameIndex;
        switch (s_nameIndex) {
            case 0: break;
            default: ASSERT_SWITCH(dns);
        }
        wchar_t name[DNS_NAME_CHARS];
        DnsNameBuild(DNS_BASE_MAKER, L"Auth", 1, (int) ProgramGetId(), DNS_NAME_CHARS, name,
                     ParamGetFlag(PARAM_FLAG_FQDN) ? DNS_NAME_FLAG_FQDN : 0);
        ++s_busy;
        IoLookupStart(nullptr, OnLookup, name, s_port, (void *) (uintptr_t) s_nameIndex);
    }
    return changed;
}

void GcConnConnectGame (unsigned protocol, const NetAddress & address, const void * preamble, unsigned bytes) {
    if (EventContextIsPlayback())
        return;
    CLockGuard guard(s_lock);
    CGcConnection * conn = new CGcConnection(NextConnectionId(), protocol);
    conn->m_nameIndex = 1;
    conn->m_retries   = GAME_RETRIES;
    conn->m_address   = address;
    AddrSetPort(&conn->m_address, s_port);
    conn->m_preamble.SetCount(bytes);
    if (bytes)
        memcpy(conn->m_preamble.Ptr(), preamble, bytes);
    Connect(conn);
}

void GcConnClose (unsigned protocol) {
    CLockGuard guard(s_lock);
    CloseProtocol(protocol);
}

int GcConnGetAuthStatus () {
    CLockGuard guard(s_lock);
    if (s_lookupMask || s_pending)
        return NET_AUTH_PENDING;
    return s_addrs.Count() ? NET_AUTH_NO_CONNECT : NET_AUTH_NO_ADDRESS;
}

void GcConnShutdown () {
    IoSocketCloseByOwner(OnSocketNotify, 0);
    IoLookupCancel(OnLookup, 0);
    CLockGuard guard(s_lock);
    s_connContext = nullptr;
    s_pending = nullptr;
    // Connected events that will never be handled give their references back.
    for (CGcConnection * conn = s_records.Head(), * next; conn; conn = next) {
        next = s_records.Next(conn);
        ShutdownRecord(conn);
        if (conn->m_eventRef) {
            conn->m_eventRef = false;
            conn->Release();
        }
    }
}

void GcConnWaitIdle () {
    ASSERT(!s_connContext);
    while (s_busy.load())
        ExeSleep(10);
}

CGcConnection * GcConnClaim (uint32_t connectionId) {
    CLockGuard      guard(s_lock);
    CGcConnection * conn = s_records.Find(THashKeyVal<uint32_t>(connectionId));
    if (!conn || !conn->m_eventRef)
        return nullptr;
    conn->m_eventRef = false;
    return conn;
}

void GcConnRelease (CGcConnection * connection) {
    CLockGuard guard(s_lock);
    connection->Release();
}

// For tests: the layer's state between runs.
void GcConnTestReset () {
    CLockGuard guard(s_lock);
    ASSERT(!s_records.Head());
    s_nameIndex    = 1;
    s_lookupMask   = 0;
    s_fixedAddress = false;
    s_addrs.SetCount(0);
    memset(&s_preferred, 0, sizeof(s_preferred));
    s_pending = nullptr;
    s_port    = GC_DEFAULT_PORT;
    GcConnTestForgetLastAddress();
}

void GcConnTestSetLastId (uint32_t id) {
    CLockGuard guard(s_lock);
    s_lastId = id;
}

unsigned GcConnTestRecordCount () {
    CLockGuard guard(s_lock);
    unsigned count = 0;
    for (CGcConnection * conn = s_records.Head(); conn; conn = s_records.Next(conn))
        ++count;
    return count;
}
