// The file-server layer: finds the file servers by name, keeps connections
// to a few of them, chooses the current one by latency and keeps it alive.
// Everything runs on callbacks of the I/O layer under one lock.

#include "net/filecli/fcsrvlocal.h"

#include "base/os/exeio.h"
#include "base/os/exetimer.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/rtl/prop.h"
#include "base/rtl/random.h"
#include "base/rtl/time.h"
#include "base/services/dnsname.h"
#include "base/services/profile.h"

FcSrvState s_fcSrv;

namespace {

// The group of each server name "File1" to "File12".
constexpr uint8_t DNS_GROUPS[FCSRV_NUM_NAMES] = { 0, 1, 2, 0, 0, 0, 2, 2, 2, 1, 1, 1 };

constexpr unsigned LOOKUP_INTERVAL_MS    = 30000;
constexpr unsigned MAX_CONNECTING        = 5;
constexpr unsigned MAX_GROUP_SERVERS     = 2;
constexpr unsigned GROUP_RETRY_MS        = 5000;
constexpr unsigned SERVER_RETRY_MS       = 10000;
constexpr unsigned SOCKET_BUFFER_BYTES   = 0xFFFF;
constexpr unsigned SETTLING_MIN_MS       = 3001;
constexpr unsigned SETTLING_MAX_MS       = 9999;
constexpr unsigned WAIT_OTHERS_LATENCY   = 200;
constexpr unsigned SWITCH_MARGIN_MS      = 50;
constexpr unsigned PORT_SAVE_TICKS       = 17;
constexpr unsigned KEEPALIVE_MS          = 300000;
constexpr unsigned IDLE_TRANSFER_MS      = 30000;
constexpr unsigned IDLE_MS               = 360000;
constexpr unsigned NAME_CHARS            = 128;
constexpr unsigned STOP_POLL_MS          = 10;
constexpr uint32_t SETTINGS_FILE_ID      = 1;

const wchar_t SETTINGS_SECTION[] = L"File";
const wchar_t SETTINGS_PORT[]    = L"ClientPort";

// The greeting: byte 1, u32 0, then the hello record.
struct Greeting {
    uint8_t bytes[FILECLI_GREETING_BYTES];
};

Greeting MakeGreeting () {
    Greeting  greeting = {};
    uint8_t * p        = greeting.bytes;
    p[0] = 1;
    p += 5;
    p[0] = FILECLI_SERIAL_INITIAL;
    p[1] = FILECLI_MSG_HELLO;
    p[2] = (uint8_t) FILECLI_HELLO_BYTES;
    p[3] = 0;
    FcPut32(p + 4, ProgramGetId());
    return greeting;
}

// Signed difference: the clock wraps.
int Since (unsigned now, unsigned then) {
    return (int) (now - then);
}

// Whether srv waits out a delay after its last attempt or loss: a new
// server, or one whose delay a test has ended, owes none.
bool Within (const FileServer * srv, unsigned now, unsigned delay) {
    return !srv->mayTryNow && Since(now, srv->lastAttempt) < (int) delay;
}

unsigned ReadClientPort () {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, SETTINGS_FILE_ID);
    HProfile profile = ProfileCreate();
    ProfileLoad(profile, path);
    unsigned port = ProfileGetUnsigned(profile, SETTINGS_SECTION, SETTINGS_PORT, FILECLI_DEFAULT_PORT, 0);
    HandleClose(profile);
    return port;
}

void WriteClientPort (unsigned port) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, SETTINGS_FILE_ID);
    HProfile profile = ProfileCreate();
    ProfileLoad(profile, path);
    ProfileSetUnsigned(profile, SETTINGS_SECTION, SETTINGS_PORT, port, 0);
    if (!ProfileSave(profile, path))
        LogPrintf(LOG_ERROR, "FcSrv: the client port %u could not be saved", port);
    HandleClose(profile);
}

void OnLookup (void * param, const wchar_t name[], unsigned addrCount, const NetAddress addrs[]);

// The port of the next attempt after a failed one: the fallback port, and
// from it back to the port the lookup gave (the default port when that was
// the fallback), so that a server on any port is tried on it again.
unsigned OtherPort (const FileServer & srv) {
    if (AddrGetPort(srv.addr) != FILECLI_FALLBACK_PORT)
        return FILECLI_FALLBACK_PORT;
    return srv.lookupPort == FILECLI_FALLBACK_PORT ? FILECLI_DEFAULT_PORT : srv.lookupPort;
}

// Unless forced, at most one pass per LOOKUP_INTERVAL_MS.
void Lookup (bool force) {
    FcSrvState & s   = s_fcSrv;
    unsigned     now = FcSrvNow();
    if (!force && Since(now, s.lastLookup) < (int) LOOKUP_INTERVAL_MS)
        return;
    s.lastLookup = now;

    unsigned order[FCSRV_NUM_NAMES];
    unsigned count = 0;
    for (unsigned i = 0; i < FCSRV_NUM_NAMES; ++i)
        if (s.dns2dc[i] != FCSRV_DNS_RESOLVED)
            order[count++] = i;
    if (!count)
        return;
    RandParkMiller rand;
    RandParkMillerSeed(&rand, now);
    for (unsigned i = 0; i < 2 * count; ++i) {
        unsigned a = RandParkMillerNext(&rand) % count;
        unsigned b = RandParkMillerNext(&rand) % count;
        if (a != b) {
            unsigned swap = order[a];
            order[a]      = order[b];
            order[b]      = swap;
        }
    }

    for (unsigned i = 0; i < count; ++i) {
        unsigned index = order[i];
        if (s.pendingLookups & (1u << index))
            continue;
        s.pendingLookups |= 1u << index;
        wchar_t name[NAME_CHARS];
        DnsNameBuild(DNS_BASE_MAKER, L"File", index + 1, (int) ProgramGetId(), NAME_CHARS, name,
                     s.fqdn ? DNS_NAME_FLAG_FQDN : 0);
        unsigned cancelId;
        IoLookupStart(&cancelId, OnLookup, name, s.clientPort, (void *) (uintptr_t) index);
    }
}

void OnLookup (void * param, const wchar_t[], unsigned addrCount, const NetAddress addrs[]) {
    unsigned dnsIndex = (unsigned) (uintptr_t) param;
    ASSERT(dnsIndex < arrsize(s_fcSrv.dns2dc));
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    unsigned     group = DNS_GROUPS[dnsIndex];
    for (unsigned i = 0; i < addrCount; ++i)
        FcSrvFindOrAdd(addrs[i], group);
    s.pendingLookups &= ~(1u << dnsIndex);
    if (addrCount) {
        s.dns2dc[dnsIndex] = FCSRV_DNS_RESOLVED;
        FcSrvConnect(group);
    }
}

void OnConnectFailed (FileServer * srv) {
    FcSrvState & s = s_fcSrv;
    --s.connecting;
    --s.groupCount[srv->group];
    srv->flags |= FCSRV_FLAG_SWITCH_PORT;
    srv->connectId = 0;
    FcSrvConnect(srv->group);
    FcSrvSelect();
}

bool OnConnected (FileServer * srv, IoSocket * sock) {
    FcSrvState & s = s_fcSrv;
    --s.connecting;
    unsigned now = FcSrvNow();
    srv->sock           = sock;
    srv->flags         &= ~FCSRV_FLAG_ANSWERED;
    srv->ackBytes       = 0;
    srv->connectId      = 0;
    srv->fastCount      = 0;
    srv->slowCount      = 0;
    srv->idleClock      = now;
    srv->keepAliveClock = now;
    srv->sendSerial     = FILECLI_SERIAL_INITIAL;
    srv->recvSerial     = FILECLI_SERIAL_INITIAL;
    srv->windowSent     = FILECLI_WINDOW_INITIAL;
    srv->window[0]      = FILECLI_WINDOW_INITIAL;
    srv->window[1]      = FILECLI_WINDOW_MIN;
    return !s.shuttingDown;
}

void OnClosed (FileServer * srv, IoSocket * sock) {
    FcSrvState & s = s_fcSrv;
    IoSocketDelete(sock);
    srv->sock = nullptr;
    // A server lost after its hello (silent, misbehaving, dropped) keeps
    // its port: only a connection that never answered tries the other.
    if (!(srv->flags & FCSRV_FLAG_ANSWERED))
        srv->flags |= FCSRV_FLAG_SWITCH_PORT;
    srv->flags &= ~FCSRV_FLAG_ANSWERED;
    --s.groupCount[srv->group];
    MemFree(srv->msgAlloc);
    srv->msgAlloc = nullptr;
    srv->msgEnd   = 0;
    srv->msgFill  = 0;
    FcSrvLost(srv);
    FcSrvConnect(srv->group);
    FcSrvSelect();
}

unsigned OnSocket (IoSocket * sock, unsigned code, IoSocketNotify * notify, void ** userData) {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_FAILED:
            OnConnectFailed((FileServer *) notify->connect.argument);
            return 0;

        case IO_SOCKET_NOTIFY_CONNECTED: {
            FileServer * srv = (FileServer *) notify->connect.argument;
            *userData = srv;
            return OnConnected(srv, sock);
        }

        case IO_SOCKET_NOTIFY_CLOSED:
            OnClosed((FileServer *) *userData, sock);
            return 0;

        case IO_SOCKET_NOTIFY_DATA: {
            FileServer * srv = (FileServer *) *userData;
            if (FcSrvReceive(srv, notify->data.buffer, notify->data.bytes, &notify->data.consumed)) {
                // The start-up waits on the first current server: one that
                // has just said hello is chosen now, not a tick later.
                if (!s.currSrv && (srv->flags & FCSRV_FLAG_READY))
                    FcSrvSelect();
                return 1;
            }
            FcSrvLost(srv);
            FcSrvSelect();
            return 0;
        }
    }
    return 0;
}

// Shuts down the current server, whose silence exceeded the idle limit.
void CheckCurrent (unsigned now) {
    FcSrvState & s   = s_fcSrv;
    FileServer * srv = s.currSrv;
    if (Since(now, srv->keepAliveClock) >= (int) KEEPALIVE_MS) {
        FcSrvSendRecord(srv, FILECLI_MSG_KEEPALIVE, nullptr, 0);
        srv->keepAliveClock = now;
    }
    unsigned limit = s.transferActive ? IDLE_TRANSFER_MS : IDLE_MS;
    if (Since(now, srv->idleClock) >= (int) limit) {
        LogPrintf(LOG_INFO, "FcSrv: the current server was silent for %u ms", limit);
        if (srv->sock)
            IoSocketShutdown(srv->sock, true);
        FcSrvLost(srv);
        FcSrvSelect();
    }
}

// A connection whose server has not said hello within the retry delay is
// given up; its close lets the server be tried again.
void CloseUnanswered (unsigned now) {
    FcSrvState & s = s_fcSrv;
    for (FileServer * srv = s.servers.Head(); srv; srv = s.servers.Next(srv)) {
        if (!srv->sock || (srv->flags & FCSRV_FLAG_ANSWERED) || Within(srv, now, SERVER_RETRY_MS))
            continue;
        LogPrintf(LOG_INFO, "FcSrv: server %08x did not answer within %u ms", srv->GetValue(), SERVER_RETRY_MS);
        IoSocketShutdown(srv->sock, true);
        srv->lastAttempt = now;
    }
}

void DestroyServer (FileServer * srv) {
    ASSERT(srv != s_fcSrv.currSrv);
    ASSERT(!srv->sock);
    ASSERT(!srv->msgAlloc);
    delete srv;
}

} // namespace

void FcSrvEndReconnectDelays () {
    CLockGuard guard(s_fcSrv.lock);
    for (FileServer * srv = s_fcSrv.servers.Head(); srv; srv = s_fcSrv.servers.Next(srv))
        if (!srv->sock)
            srv->mayTryNow = true;
}

FileServer::FileServer (const NetAddress & address, unsigned grp, unsigned now)
: THashKeyVal<uint32_t>(address.ip)
, addr(address)
, lookupPort(AddrGetPort(address))
, group(grp)
, lastAttempt(now) {
}

FcSrvState::FcSrvState () {
    for (TList<FileServer> & list : groups)
        list.SetLink(&FileServer::groupLink);
}

unsigned FcSrvNow () {
    PropContext * previous = PropContextGet();
    PropContextSet(s_fcSrv.context);
    unsigned now = TimeGetMs();
    PropContextSet(previous);
    return now;
}

FileServer * FcSrvFindOrAdd (const NetAddress & addr, unsigned group) {
    ASSERT(group < FCSRV_NUM_GROUPS);
    FcSrvState & s = s_fcSrv;
    if (FileServer * srv = s.servers.Find(THashKeyVal<uint32_t>(addr.ip)))
        return srv;
    FileServer * srv = new FileServer(addr, group, FcSrvNow());
    s.servers.Add(srv);
    s.groups[group].LinkTail(srv);
    return srv;
}

void FcSrvConnect (unsigned group) {
    FcSrvState & s = s_fcSrv;
    if (s.currSrv || s.shuttingDown)
        return;
    unsigned first = group == FCSRV_ALL_GROUPS ? 0 : group;
    unsigned last  = group == FCSRV_ALL_GROUPS ? FCSRV_NUM_GROUPS - 1 : group;
    unsigned now   = FcSrvNow();
    for (unsigned g = first; g <= last && s.connecting < MAX_CONNECTING; ++g) {
        if (s.groupCount[g] >= MAX_GROUP_SERVERS)
            continue;
        TList<FileServer> & list   = s.groups[g];
        FileServer *        chosen = nullptr;
        bool                recent = false;
        for (FileServer * srv = list.Head(); srv; srv = list.Next(srv)) {
            if (Within(srv, now, GROUP_RETRY_MS))
                recent = true;
            if (!chosen && !srv->connectId && !srv->sock && !Within(srv, now, SERVER_RETRY_MS))
                chosen = srv;
        }
        if (recent || !chosen)
            continue;

        list.LinkTail(chosen);
        chosen->lastAttempt = now;
        chosen->mayTryNow   = false;
        if (chosen->flags & FCSRV_FLAG_SWITCH_PORT) {
            chosen->flags &= ~FCSRV_FLAG_SWITCH_PORT;
            AddrSetPort(&chosen->addr, OtherPort(*chosen));
        }
        ++s.connecting;
        ++s.groupCount[g];
        static const Greeting s_greeting = MakeGreeting();
        IoSocketConnect(&chosen->connectId, chosen->addr, OnSocket, chosen, s_greeting.bytes, sizeof(s_greeting.bytes),
                        SOCKET_BUFFER_BYTES, SOCKET_BUFFER_BYTES);
    }
}

void FcSrvLost (FileServer * srv) {
    FcSrvState & s = s_fcSrv;
    srv->flags &= ~FCSRV_FLAG_READY;
    srv->lastAttempt = FcSrvNow();
    srv->mayTryNow   = false;
    if (srv != s.currSrv)
        return;
    s.currSrv = nullptr;
    FcSrvFreeFile();
    FcSrvUnlocked([] { FileCliSetServer(0, 0, 0); });
}

void FcSrvSelect () {
    FcSrvState & s = s_fcSrv;
    if (s.shuttingDown)
        return;
    for (;;) {
        unsigned     now        = FcSrvNow();
        FileServer * best       = nullptr;
        bool         allSettled = true;
        for (TList<FileServer> & list : s.groups) {
            unsigned     n = 0, ready = 0, settling = 0;
            FileServer * groupBest = nullptr;
            for (FileServer * srv = list.Head(); srv; srv = list.Next(srv)) {
                ++n;
                if (srv->flags & FCSRV_FLAG_READY) {
                    ++ready;
                    if (!groupBest || srv->latency < groupBest->latency)
                        groupBest = srv;
                    continue;
                }
                int since = Since(now, srv->lastAttempt);
                if (!srv->mayTryNow && since >= (int) SETTLING_MIN_MS && since <= (int) SETTLING_MAX_MS)
                    ++settling;
            }
            unsigned tried = ready + settling;
            if (!(n == 0 || ready >= 1 || tried >= (n < MAX_GROUP_SERVERS ? n : MAX_GROUP_SERVERS)))
                allSettled = false;
            if (groupBest && (!best || groupBest->latency < best->latency))
                best = groupBest;
        }
        if (!best || best == s.currSrv)
            return;
        if (best->latency >= WAIT_OTHERS_LATENCY && !allSettled)
            return;

        if (FileServer * curr = s.currSrv) {
            if (curr->latency < best->latency + SWITCH_MARGIN_MS)
                return;
            NetAddress address = best->addr;
            FcSrvLost(curr);
            best = s.servers.Find(THashKeyVal<uint32_t>(address.ip));
            if (!best || s.currSrv)
                continue;
        }

        for (FileServer * srv = s.servers.Head(); srv; srv = s.servers.Next(srv))
            if (srv != best && srv->sock)
                IoSocketShutdown(srv->sock, true);
        s.currSrv           = best;
        best->idleClock     = now;
        best->keepAliveClock = now;
        FcSrvSendWindowIfChanged(best);
        unsigned port = AddrGetPort(best->addr);
        if (port != s.clientPort) {
            s.clientPort = port;
            if (!s.portSaveTicks)
                s.portSaveTicks = PORT_SAVE_TICKS;
        }
        uint32_t exe = best->exeFileId, dep = best->depTableFileId, wordA = best->wordA;
        FcSrvUnlocked([=] { FileCliSetServer(exe, dep, wordA); });
        return;
    }
}

int FcSrvOnTimer (void *) {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    if (s.portSaveTicks && !--s.portSaveTicks)
        WriteClientPort(s.clientPort);
    if (s.currSrv) {
        CheckCurrent(FcSrvNow());
    }
    else {
        CloseUnanswered(FcSrvNow());
        Lookup(false);
        FcSrvConnect(FCSRV_ALL_GROUPS);
        FcSrvSelect();
    }
    return FCSRV_TICK_MS;
}

void FcSrvSetManualTimer (bool manual) {
    s_fcSrv.manualTimer = manual;
}

//============================================================================
// Interface
//============================================================================
void FcSrvStart (bool fqdn, PropContext * context) {
    FcSrvState & s = s_fcSrv;
    unsigned     port = ReadClientPort();
    {
        CLockGuard guard(s.lock);
        ASSERT(!s.timer);
        s.shuttingDown   = false;
        s.fqdn           = fqdn;
        s.context        = context;
        s.clientPort     = port;
        s.portSaveTicks  = 0;
        s.totalBytes     = 0;
        s.transferActive = false;
        for (unsigned i = 0; i < FCSRV_NUM_NAMES; ++i)
            s.dns2dc[i] = DNS_GROUPS[i];
        Lookup(true);
    }
    ExeTimer * timer;
    ExeTimerCreate(&timer, FcSrvOnTimer, s.manualTimer ? EXE_TIMER_STOP : FCSRV_TICK_MS, nullptr, context);
    CLockGuard guard(s.lock);
    s.timer = timer;
}

void FcSrvStop () {
    FcSrvState & s = s_fcSrv;
    ExeTimer *   timer;
    {
        CLockGuard guard(s.lock);
        timer   = s.timer;
        s.timer = nullptr;
    }
    if (timer)
        ExeTimerDelete(timer, EXE_TIMER_WAIT);
    {
        CLockGuard guard(s.lock);
        s.shuttingDown = true;
        for (FileServer * srv = s.servers.Head(); srv; srv = s.servers.Next(srv))
            if (srv->sock)
                IoSocketShutdown(srv->sock, true);
    }
    IoSocketCloseByOwner(OnSocket, 0);
    IoLookupCancel(OnLookup, 0);
    for (;;) {
        {
            CLockGuard guard(s.lock);
            if (!s.pendingLookups && !s.unlockedCalls) {
                FileServer * next;
                for (FileServer * srv = s.servers.Head(); srv; srv = next) {
                    next = s.servers.Next(srv);
                    if (!srv->connectId && !srv->sock)
                        DestroyServer(srv);
                }
                if (!s.servers.Head()) {
                    FcSrvFreeFile();
                    s.context = nullptr;
                    return;
                }
            }
        }
        ExeSleep(STOP_POLL_MS);
    }
}

void FcSrvSendRequest (unsigned count, const FcSrvFilePair pairs[]) {
    ASSERT(count && count <= FILECLI_REQUEST_MAX_FILES);
    ASSERT(pairs);
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    FileServer * srv = s.currSrv;
    if (!srv || !srv->sock)
        return;
    FcSrvBumpSerial(srv);
    uint8_t   buffer[8 + FILECLI_RECORD_HEADER_BYTES + 8 * FILECLI_REQUEST_MAX_FILES];
    uint8_t * p = buffer;
    if (srv->ackBytes) {
        p[0] = srv->sendSerial;
        p[1] = FILECLI_MSG_ACK;
        p[2] = 8;
        p[3] = 0;
        FcPut32(p + 4, srv->ackBytes);
        srv->ackBytes = 0;
        p += 8;
    }
    unsigned length = FILECLI_RECORD_HEADER_BYTES + 8 * count;
    p[0] = srv->sendSerial;
    p[1] = FILECLI_MSG_REQUEST;
    p[2] = (uint8_t) length;
    p[3] = (uint8_t) (length >> 8);
    p += FILECLI_RECORD_HEADER_BYTES;
    for (unsigned i = 0; i < count; ++i, p += 8) {
        FcPut32(p, pairs[i].fileId);
        FcPut32(p + 4, pairs[i].deltaBaseFileId);
    }
    IoSocketSend(srv->sock, buffer, (unsigned) (p - buffer));
}

void FcSrvSendCancelAll () {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    if (s.currSrv)
        FcSrvSendRecord(s.currSrv, FILECLI_MSG_CANCEL_ALL, nullptr, 0);
}

void FcSrvSetMode (unsigned mode) {
    ASSERT(mode < FILECLI_NUM_MODES);
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    s.mode = mode;
    if (s.currSrv)
        FcSrvSendWindowIfChanged(s.currSrv);
}

void FcSrvSetTransferActive (bool active) {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    s.transferActive = active;
    if (active && s.currSrv) {
        unsigned now = FcSrvNow();
        s.currSrv->idleClock      = now;
        s.currSrv->keepAliveClock = now;
    }
}

void FcSrvDropCurrent () {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    FileServer * srv = s.currSrv;
    if (!srv)
        return;
    if (srv->sock)
        IoSocketShutdown(srv->sock, true);
    FcSrvLost(srv);
    FcSrvSelect();
}

unsigned FcSrvGetState () {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    if (s.currSrv)
        return FILECLI_STATE_SERVER;
    if (s.servers.Head())
        return FILECLI_STATE_NO_SERVER;
    if (s.pendingLookups)
        return FILECLI_STATE_LOOKING_UP;
    return FILECLI_STATE_CONNECT_FAILURE;
}

void FcSrvGetFileProgress (FcSrvProgress * progress) {
    ASSERT(progress);
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    progress->received   = s.file.compressedBytes ? s.file.fill : 0;
    progress->expected   = s.file.compressedBytes;
    progress->totalBytes = s.totalBytes;
}

unsigned FileCliGetClientPort () {
    FcSrvState & s = s_fcSrv;
    CLockGuard   guard(s.lock);
    return s.clientPort;
}
