// The authentication sessions: one per connected socket, the current one
// being the first whose message 1 came.

#include "client/net/cli/gcauth_local.h"

#include "base/compress/cmp.h"
#include "base/os/osmachine.h"
#include "base/os/ossysteminfo.h"
#include "base/rtl/crc.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/os/exetime.h"
#include "engine/event/event.h"

#include <cstring>

namespace {

TList<GcAuthSession> s_sessions(&GcAuthSession::link);
GcAuthSession *      s_current;
unsigned             s_handshakes;
uint32_t             s_serverFileCrc;
HFile                s_serverFile;
MsgQueue *           s_sendQueue;

void SendKeepAlive (GcAuthSession * session) {
    const uintptr_t msg[] = { AUTH_OUT_KEEP_ALIVE, ExeTimeGetMs() | 1 };
    GcAuthSend(session, msg, 2);
}

void OnKeepAlive (const EventRecord *, const void * data) {
    const EventTimerData * timer = (const EventTimerData *) data;
    if (!s_current || s_current->connectionId != timer->argument)
        return;
    SendKeepAlive(s_current);
    EventTimerSet((float) GC_KEEP_ALIVE_SECONDS, OnKeepAlive, s_current->connectionId);
}

void EndHandshake (GcAuthSession * session) {
    if (session->flags & GC_SESSION_HANDSHAKE) {
        session->flags &= ~GC_SESSION_HANDSHAKE;
        --s_handshakes;
    }
}

// A closed or failed session stops being current; true when it was logged in.
bool Close (GcAuthSession * session) {
    EndHandshake(session);
    if (s_current == session) {
        s_current = nullptr;
        EventTimerCancel(OnKeepAlive, session->connectionId);
    }
    bool loggedIn = (session->flags & GC_SESSION_LOGGED_IN) != 0;
    session->flags &= ~GC_SESSION_LOGGED_IN;
    return loggedIn;
}

void OnClosed (GcAuthSession * session) {
    if (Close(session)) {
        LogPrintf(LOG_DEBUG, "Login server connection lost");
        GcPostSessionEvent();
    }
}

int OnAuthHandshake (void * param, unsigned errorCode) {
    if (errorCode)
        return 0;
    GcAuthSession * session = (GcAuthSession *) param;

    GcAuthMachineRecord machine = { AUTH_OUT_MACHINE };
    OsGetUserName(machine.userName, GC_MACHINE_CHARS);
    OsGetComputerName(machine.computerName, GC_MACHINE_CHARS);
    MsgConnSendPacked(session->conn, sizeof(machine), &machine);

    uint8_t clientId[16];
    GcAccountGetClientId(clientId);
    const uintptr_t client[] = { AUTH_OUT_CLIENT, ProgramGetBuild(), (uintptr_t) clientId };
    GcAuthSend(session, client, 3);
    if (uint32_t language = GcAccountGet().language) {
        const uintptr_t msg[] = { AUTH_OUT_LANGUAGE, language };
        GcAuthSend(session, msg, 2);
    }
    MsgConnFlush(session->conn);
    MsgConnSetNagle(session->conn, false);
    MsgConnSetQueue(session->conn, s_sendQueue);
    return 1;
}

unsigned OnOpened (const GcConnectedPayload & payload, IoSocket * socket, void ** state) {
    if (s_current)
        return 0;
    unsigned     keyBytes;
    const void * keyParams = MsgConnGetKeyParams(&keyBytes);
    GcAuthSession * session = new GcAuthSession;
    session->connectionId = payload.connectionId;
    session->socket       = socket;
    session->serverNonce  = 0;
    session->flags        = GC_SESSION_HANDSHAKE;
    session->conn = MsgConnCreate(socket, MSG_PROTOCOL_AUTH, OnAuthHandshake, keyBytes, keyParams,
                                  sizeof(payload.random), payload.random);
    s_sessions.LinkTail(session);
    ++s_handshakes;
    *state = session;
    GcConnSaveLastAddress(payload.address);
    return 1;
}

} // namespace

void GcAuthRegister () {
    unsigned           sendCount;
    unsigned           recvCount;
    const MsgSendDef * sendDefs = GcAuthSendDefs(&sendCount);
    const MsgRecvDef * recvDefs = GcAuthRecvDefs(&recvCount);
    MsgChannelRegister(MSG_PROTOCOL_AUTH, 0, sendDefs, sendCount, recvDefs, recvCount);
    s_serverFile = FileOpenById(GC_FILE_ID_SERVER_FILE, FILE_OPEN_READ, nullptr);
}

void GcAuthUnregister () {
    MsgChannelUnregister(MSG_PROTOCOL_AUTH, 0);
    HandleCloseSafe(s_serverFile);
    s_serverFile = nullptr;
}

unsigned GcAuthOnConnEvent (unsigned code, IoSocket * socket, unsigned bytes, const void * data, void ** state) {
    GcAuthSession * session = (GcAuthSession *) *state;
    if (!session && code != NET_CONN_FAILED && code != NET_CONN_OPENED)
        return 0;  // a refused connection
    switch (code) {
        case NET_CONN_FAILED: {
            static const NetAddress none = {};
            GcConnSaveLastAddress(none);
            return 0;
        }
        case NET_CONN_OPENED:
            return OnOpened(*(const GcConnectedPayload *) data, socket, state);
        case NET_CONN_DATA:
            if (MsgConnReceive(session->conn, data, bytes, session))
                return 1;
            OnClosed(session);
            return 0;
        case NET_CONN_CLOSED:
            OnClosed(session);
            return 0;
        case NET_CONN_DESTROY:
            Close(session);
            MsgConnDestroy(session->conn, false, 0);
            delete session;
            *state = nullptr;
            return 0;
        default:
            ASSERT_SWITCH(code);
    }
}

int GcAuthGetStatus (uint32_t * connectionId) {
    if (s_current) {
        *connectionId = s_current->connectionId;
        return 0;
    }
    *connectionId = 0;
    return s_handshakes ? NET_AUTH_PENDING : GcConnGetAuthStatus();
}

bool GcAuthIsLoggedIn () {
    return s_current && (s_current->flags & GC_SESSION_LOGGED_IN);
}

uint32_t GcAuthGetServerNonce () {
    return s_current ? s_current->serverNonce : 0;
}

void GcAuthSetSendQueue (MsgQueue * queue) {
    s_sendQueue = queue;
}

MsgQueue * GcAuthGetSendQueue () {
    return s_sendQueue;
}

uint32_t GcAuthGetServerFileCrc () {
    return s_serverFileCrc;
}

GcAuthSession * GcAuthCurrent () {
    return s_current;
}

void GcAuthSend (GcAuthSession * session, const uintptr_t msg[], unsigned count) {
    if (!session)
        session = s_current;
    if (session)
        MsgConnSend(session->conn, msg, count);
}

void GcAuthStartSession (GcAuthSession * session, uint32_t nonce, int32_t value) {
    session->serverNonce = nonce;
    if (!s_current) {
        s_current = session;
        SendKeepAlive(session);
        EventTimerSet((float) GC_KEEP_ALIVE_SECONDS, OnKeepAlive, session->connectionId);
        if (s_serverFile) {
            unsigned     bytes;
            const void * fileData = FileGetData(s_serverFile, &bytes);
            s_serverFileCrc = fileData ? CrcCompute(0, fileData, bytes) : 0;
            FileReleaseData(s_serverFile, fileData);
            HandleClose(s_serverFile);
            s_serverFile = nullptr;
        }
        const uintptr_t msg[] = { AUTH_OUT_SERVER_FILE_CRC, s_serverFileCrc };
        GcAuthSend(session, msg, 2);
        EndHandshake(session);
    }
    GcAccountState & account = GcAccountGet();
    account.sessionValue = value;
    account.sessionState = 0;
    GcPostEvent(NET_EVENT_SESSION_VALUE, &value, sizeof(value));
}

bool GcAuthServerFilePart (GcAuthSession * session, unsigned bytes, const uint8_t data[]) {
    TArray<uint8_t> & buffer = session->fileBuffer;
    if (bytes) {
        unsigned at = buffer.Count();
        // The header and the stored data, which is never longer than the file.
        if (bytes > GC_SERVER_FILE_HEADER_BYTES + GC_SERVER_FILE_MAX_BYTES - at) {
            LogPrintf(LOG_ERROR, "Server file over %u bytes", GC_SERVER_FILE_MAX_BYTES);
            buffer.Destroy();
            return false;
        }
        buffer.SetCount(at + bytes);
        memcpy(buffer.Ptr() + at, data, bytes);
        return true;
    }

    if (buffer.Count() >= GC_SERVER_FILE_HEADER_BYTES) {
        const uint8_t * p    = buffer.Ptr();
        uint32_t        size = p[0] | p[1] << 8 | p[2] << 16 | (uint32_t) p[3] << 24;
        uint32_t        crc  = p[4] | p[5] << 8 | p[6] << 16 | (uint32_t) p[7] << 24;
        // A stream never outgrows its data: stored data is as long.
        if (size <= GC_SERVER_FILE_MAX_BYTES && buffer.Count() - GC_SERVER_FILE_HEADER_BYTES <= size) {
            TArray<uint8_t> file;
            file.SetCount(size);
            const unsigned stored = buffer.Count() - GC_SERVER_FILE_HEADER_BYTES;
            if (CmpDecompress(file.Ptr(), size, p + GC_SERVER_FILE_HEADER_BYTES, stored, nullptr, 0)
                && CrcCompute(0, file.Ptr(), size) == crc) {
                if (size) {
                    if (HFile out = FileOpenById(GC_FILE_ID_SERVER_FILE, FILE_OPEN_WRITE, nullptr)) {
                        FileWrite(out, file.Ptr(), size);
                        HandleClose(out);
                    }
                }
                else {
                    ArchiveDeleteFile(nullptr, GC_FILE_ID_SERVER_FILE);
                }
                s_serverFileCrc = crc;
            }
        }
    }
    buffer.SetCount(0);
    GcAccountGet().serverFileState = 0;
    GcPostEvent(NET_EVENT_SERVER_FILE, nullptr, 0);
    return true;
}

void GcAuthOnAccountReply (GcAuthSession * session) {
    if (!(session->flags & GC_SESSION_SYSINFO)) {
        session->flags |= GC_SESSION_SYSINFO;
        SysInfoRecord record;
        SysInfoGather(&record);
        uint8_t clientId[16];
        GcAccountGetClientId(clientId);
        const uintptr_t msg[] = { AUTH_OUT_SYSINFO, sizeof(record.bytes), (uintptr_t) record.bytes,
                                  (uintptr_t) clientId };
        GcAuthSend(session, msg, 4);
    }
    session->flags |= GC_SESSION_LOGGED_IN;
}
