// The transaction queue.

#include "client/net/cli/gcapi_local.h"

#include "engine/event/event.h"

namespace {

TList<CGcTransaction> s_transQueue(&CGcTransaction::m_link);
uint32_t              s_lastSerial;

// The authentication or game connection's status: 0 ready, -1 connecting,
// else an error.
int GetStatus (int protocol, uint32_t * connectionId) {
    switch (protocol) {
        case MSG_PROTOCOL_AUTH:
            return GcAuthGetStatus(connectionId);
        case MSG_PROTOCOL_GAME:
            *connectionId = 0;
            return GcGameGetError();
        default:
            ASSERT_SWITCH(protocol);
    }
}

void Finish (CGcTransaction * trans) {
    trans->Complete();
    if (trans->m_error == NET_ERROR_SESSION || (trans->m_code & GC_TRANS_BIT_SESSION_EVENT))
        GcPostSessionEvent();
    delete trans;
}

// One step of the head; false when it waits.
bool Step (CGcTransaction * trans) {
    for (;;) {
        if (trans->m_error || trans->m_state == GC_TRANS_STATE_DONE) {
            Finish(trans);
            return true;
        }
        int oldState = trans->m_state;
        switch (trans->m_state) {
            case GC_TRANS_STATE_NEW:
                if (!trans->Open())
                    return false;
                trans->m_state = GC_TRANS_STATE_CONNECTING;
                break;

            case GC_TRANS_STATE_CONNECTING: {
                int status = GetStatus(trans->m_protocol, &trans->m_connectionId);
                if (status == NET_AUTH_PENDING)
                    return false;
                if (status) {
                    trans->m_error = status;
                    break;
                }
                trans->Send();
                trans->m_state = GC_TRANS_STATE_REPLY;
                break;
            }

            default: {
                // Whatever the status now, the connection the request went
                // out on is gone unless it is still the ready one.
                uint32_t connectionId;
                int      status = GetStatus(trans->m_protocol, &connectionId);
                if (!status && connectionId == trans->m_connectionId)
                    return false;
                trans->m_error = trans->m_protocol == MSG_PROTOCOL_GAME ? status : NET_ERROR_LOST;
                break;
            }
        }
        ASSERT(trans->m_error || (trans->m_state != oldState));
    }
}

} // namespace

CGcTransaction::CGcTransaction (GcTransactionCode code, unsigned protocol)
: m_code(code | GC_TRANS_BIT_ALWAYS), m_protocol((int) protocol) {
    if (!++s_lastSerial)
        s_lastSerial = 1;
    m_serial = s_lastSerial;
}

CGcTransaction::~CGcTransaction () {
    m_link.Unlink();
}

bool CGcTransaction::Open () {
    switch (m_protocol) {
        case MSG_PROTOCOL_AUTH:
            GcConnStartAuth(1, GcConnLoadLastAddress());
            return true;
        default:
            ASSERT_SWITCH(protocol);
    }
}

void CGcTransaction::SetName (const wchar_t[]) {}

void CGcTransaction::SetAddress (const NetAddress &, uint32_t) {}

void CGcTransaction::Receive (unsigned, const void *) {}

void GcTransactionQueue (CGcTransaction * trans) {
    s_transQueue.LinkTail(trans);
}

void GcApiRun () {
    while (CGcTransaction * head = s_transQueue.Head())
        if (!Step(head))
            return;
}

void GcApiCancelMatching (uint32_t mask) {
    for (CGcTransaction * trans = s_transQueue.Head(); trans; trans = s_transQueue.Next(trans))
        if ((trans->m_code & mask & 0xFFFF0000) || trans->Kind() == (mask & GC_TRANS_KIND_MASK))
            trans->m_error = NET_ERROR_CANCELLED;
    if (mask & GC_TRANS_MASK_LEAVE_GAME)
        GcGameLeave();
}

void GcApiCancel (unsigned kind) {
    if ((kind & GC_TRANS_KIND_MASK) == GC_KIND_LOGIN)
        GcApiCancelLogin();
    GcApiCancelMatching(kind & GC_TRANS_KIND_MASK);
    GcApiRun();
}

void GcTransactionDestroyAll () {
    while (CGcTransaction * trans = s_transQueue.Head())
        delete trans;
}

CGcTransaction * GcTransactionFindWaiting (uint32_t serial) {
    for (CGcTransaction * trans = s_transQueue.Head(); trans; trans = s_transQueue.Next(trans))
        if (trans->m_serial == serial)
            return trans->m_state == GC_TRANS_STATE_REPLY && !trans->m_error ? trans : nullptr;
    return nullptr;
}

bool GcTransactionDone (uint32_t serial, int error) {
    CGcTransaction * trans = GcTransactionFindWaiting(serial);
    if (!trans)
        return false;
    trans->m_state = GC_TRANS_STATE_DONE;
    trans->m_error = error;
    return !error;
}

void GcTransactionSetName (uint32_t serial, const wchar_t text[]) {
    if (CGcTransaction * trans = GcTransactionFindWaiting(serial))
        trans->SetName(text);
}

void GcTransactionSetAddress (uint32_t serial, const NetAddress & address, uint32_t value, int error) {
    if (CGcTransaction * trans = GcTransactionFindWaiting(serial)) {
        trans->SetAddress(address, value);
        GcTransactionDone(serial, error);
    }
}

void GcTransactionTestSetSerial (uint32_t serial) {
    s_lastSerial = serial;
}

void GcPostEvent (unsigned code, const void * data, unsigned bytes) {
    EventPost(EventContextGetActive(), 0, code, data, bytes);
}

void GcPostSessionEvent () {
    uint32_t value = GcAccountIsCharacterSelected() && GcAuthIsLoggedIn();
    GcPostEvent(NET_EVENT_SESSION, &value, sizeof(value));
}
