#include "net/msg/tests/msgtestpeer.h"
#include "net/msg/tests/msgtestsock.h"
#include "net/msg/msglocal.h"

#include "base/services/bignum/bignum.h"

#include <chrono>
#include <cstring>

namespace {

constexpr unsigned PEER_POLL_MS = 20;

void StoreWord (uint8_t * p, uint32_t value) {
    for (unsigned b = 0; b < 4; ++b)
        p[b] = (uint8_t) (value >> (8 * b));
}

// The number as exactly bytes little-endian bytes.
void StoreNumber (uint8_t * p, unsigned bytes, const Bignum & value) {
    unsigned    have;
    const void * data = BignumGetBytes(&value, &have);
    memset(p, 0, bytes);
    memcpy(p, data, have < bytes ? have : bytes);
}

constexpr unsigned PEER_SECRET_BYTES = 20;

// Every peer's secret: fixed, so that a program of another process can be
// given the peers' key-exchange block.
void PeerSecret (uint8_t secret[PEER_SECRET_BYTES]) {
    for (unsigned i = 0; i < PEER_SECRET_BYTES; ++i)
        secret[i] = (uint8_t) (0xA5 ^ (i * 37));
}

} // namespace

uint32_t CMsgTestPeer::Message::Word (unsigned index) const {
    uint32_t value = 0;
    if (4 * (size_t) index + 4 <= record.size())
        memcpy(&value, record.data() + 4 * index, 4);
    return value;
}

CMsgTestPeer::CMsgTestPeer (unsigned protocol) : m_protocol(protocol) {
    unsigned     maxRecvBytes;
    MsgChannel * client = MsgChannelAcquire(protocol, 0, &maxRecvBytes);
    if (client) {
        for (const MsgRecvDef & def : client->m_recvMsgs)
            if (def.count)
                m_sendDefs.push_back({ def.cmds, def.count });
        for (const MsgSendDef & def : client->m_sendMsgs)
            if (def.count)
                m_recvDefs.push_back({ def.cmds, def.count, Dispatch });
        MsgChannelRelease(client);
    }
    uintptr_t owner = (uintptr_t) this;
    MsgChannelRegister(protocol, owner, m_sendDefs.data(), (unsigned) m_sendDefs.size(), m_recvDefs.data(),
                       (unsigned) m_recvDefs.size());
    unsigned maxFieldBytes = MsgChannelMaxFieldBytes(protocol, owner, false);
    for (const MsgRecvDef & def : m_recvDefs)
        m_recordBytes[def.cmds[0]] = MsgDefCalcMaxBytes(def.cmds, def.count, maxFieldBytes);

    PeerSecret(m_secret);
    for (unsigned i = 0; i < sizeof(m_sessionKey); ++i)
        m_sessionKey[i] = (uint8_t) (0x3C + i * 11);
    ServerKeyParams(m_keyParams);
}

void CMsgTestPeer::ServerKeyParams (uint8_t params[MSG_KEY_PARAMS_BYTES]) {
    // The server's public value for the peers' secret, with the prime and
    // generator of the program's block.
    unsigned        defaultBytes;
    const uint8_t * block = (const uint8_t *) MsgConnGetKeyParams(&defaultBytes);
    memcpy(params, block, MSG_KEY_PARAMS_BYTES);
    uint8_t secret[PEER_SECRET_BYTES];
    PeerSecret(secret);
    Bignum p;
    Bignum g;
    Bignum s;
    Bignum pub;
    BignumSetBytes(&p, 64, block + 8);
    BignumSetValue(&g, block[4] | block[5] << 8 | block[6] << 16 | (uint32_t) block[7] << 24);
    BignumSetBytes(&s, sizeof(secret), secret);
    BignumModExp(&pub, g, s, p);
    StoreWord(params, 1);
    StoreNumber(params + 72, 64, pub);
}

CMsgTestPeer::~CMsgTestPeer () {
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_stop = true;
        if (m_sock)
            MsgTestShutdown(m_sock);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener)
        MsgTestClose(m_listener);
    MsgChannelUnregister(m_protocol, (uintptr_t) this);
}

void CMsgTestPeer::SetPreambleBytes (unsigned bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_preambleBytes = bytes;
}

void CMsgTestPeer::SetSessionKey (const uint8_t key[MSG_SESSION_KEY_BYTES]) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    memcpy(m_sessionKey, key, MSG_SESSION_KEY_BYTES);
}

void CMsgTestPeer::SetHandshakeReply (FHandshake hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_handshakeHook = std::move(hook);
}

void CMsgTestPeer::SetRaw (FRaw hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_rawHook = std::move(hook);
}

void CMsgTestPeer::OnConnect (FConnect hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_connectHook = std::move(hook);
}

void CMsgTestPeer::OnClose (FConnect hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_closeHook = std::move(hook);
}

void CMsgTestPeer::OnMessage (unsigned id, FMessage hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_messageHooks[id] = std::move(hook);
}

void CMsgTestPeer::OnEveryMessage (std::function<void (const Message & msg)> hook) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_everyHook = std::move(hook);
}

bool CMsgTestPeer::Start () {
    m_listener = MsgTestListen(&m_port);
    if (!m_listener)
        return false;
    m_thread = std::thread(&CMsgTestPeer::Run, this);
    return true;
}

void CMsgTestPeer::StartShared () {
    m_thread = std::thread(&CMsgTestPeer::Run, this);
}

NetAddress CMsgTestPeer::Address () const {
    NetAddress addr = {};
    AddrFromString(&addr, L"127.0.0.1", m_port);
    return addr;
}

void CMsgTestPeer::Run () {
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        MsgTestHandoff  next = MsgTestNextConnection(m_listener, m_inbox, PEER_POLL_MS);
        MsgTestSocket * sock = next.sock;
        if (!sock)
            continue;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_sock  = sock;
            m_phase = m_rawHook ? Phase::RAW : m_preambleBytes ? Phase::PREAMBLE : Phase::HANDSHAKE;
            m_pending.clear();
            m_preamble.clear();
            m_clientRecord.clear();
            m_protocolError = false;
            ++m_connections;
            if (m_connectHook)
                m_connectHook(*this);
        }
        m_changed.notify_all();
        Serve(sock, next.first);
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            EndConnection();
            if (m_closeHook)
                m_closeHook(*this);
        }
        m_changed.notify_all();
    }
}

void CMsgTestPeer::Serve (MsgTestSocket * sock, const std::vector<uint8_t> & first) {
    uint8_t buffer[4096];
    if (!first.empty()) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!Consume(first.data(), (unsigned) first.size())) {
            m_protocolError = true;
            return;
        }
    }
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        int got = MsgTestRecv(sock, buffer, sizeof(buffer), PEER_POLL_MS);
        if (!got)
            continue;
        if (got < 0)
            return;
        bool ok;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            ok = Consume(buffer, (unsigned) got);
            if (!ok)
                m_protocolError = true;
        }
        m_changed.notify_all();
        if (!ok)
            return;
    }
}

bool CMsgTestPeer::Consume (const uint8_t * data, unsigned bytes) {
    m_pending.insert(m_pending.end(), data, data + bytes);
    for (;;) {
        switch (m_phase) {
            case Phase::PREAMBLE:
                if (m_pending.size() < m_preambleBytes)
                    return true;
                m_preamble.assign(m_pending.begin(), m_pending.begin() + m_preambleBytes);
                m_pending.erase(m_pending.begin(), m_pending.begin() + m_preambleBytes);
                m_phase = Phase::HANDSHAKE;
                break;
            case Phase::HANDSHAKE: {
                if (m_pending.size() < 2)
                    return true;
                unsigned length = m_pending[1];
                if (m_pending[0] != 0 || length < 2)
                    return false;
                if (m_pending.size() < length)
                    return true;
                m_clientRecord.assign(m_pending.begin(), m_pending.begin() + length);
                m_pending.erase(m_pending.begin(), m_pending.begin() + length);
                if (!Handshake())
                    return false;
                break;
            }
            case Phase::SESSION: {
                if (m_pending.empty())
                    return true;
                std::vector<uint8_t> piece;
                piece.swap(m_pending);
                return MsgConnReceive(m_conn, piece.data(), (unsigned) piece.size(), this);
            }
            case Phase::RAW: {
                unsigned used = m_rawHook(*this, m_pending.data(), (unsigned) m_pending.size());
                m_pending.erase(m_pending.begin(), m_pending.begin() + (used < m_pending.size() ? used : m_pending.size()));
                return true;
            }
            case Phase::IDLE:
                m_pending.clear();
                return true;
        }
    }
}

bool CMsgTestPeer::Handshake () {
    Bignum p;
    Bignum s;
    Bignum pub;
    Bignum shared;
    BignumSetBytes(&p, 64, m_keyParams + 8);
    BignumSetBytes(&s, sizeof(m_secret), m_secret);
    BignumSetBytes(&pub, (unsigned) m_clientRecord.size() - 2, m_clientRecord.data() + 2);
    BignumModExp(&shared, pub, s, p);
    uint8_t keyBlock[MSG_SESSION_KEY_BYTES];
    StoreNumber(keyBlock, sizeof(keyBlock), shared);

    std::vector<uint8_t> reply = { 1, 2 + MSG_SESSION_KEY_BYTES };
    for (unsigned k = 0; k < MSG_SESSION_KEY_BYTES; ++k)
        reply.push_back(m_sessionKey[k] ^ keyBlock[k]);

    if (m_handshakeHook) {
        reply   = m_handshakeHook(*this, reply);
        m_phase = Phase::IDLE;
        return reply.empty() || MsgTestSend(m_sock, reply.data(), (unsigned) reply.size());
    }

    m_outputFailed = false;
    m_conn = MsgConnCreateOwned(nullptr, m_protocol, (uintptr_t) this, nullptr, 0, nullptr, sizeof(m_secret),
                                m_secret);
    MsgConnSetOutput(m_conn, Output, this);
    MsgConnStartSession(m_conn, m_sessionKey);
    m_phase = Phase::SESSION;
    return MsgTestSend(m_sock, reply.data(), (unsigned) reply.size());
}

void CMsgTestPeer::EndConnection () {
    if (m_conn) {
        MsgConnDestroy(m_conn, false, 0);
        m_conn = nullptr;
    }
    if (m_sock) {
        MsgTestClose(m_sock);
        m_sock = nullptr;
    }
    m_phase = Phase::IDLE;
    ++m_closed;
}

int CMsgTestPeer::Dispatch (const void * record, void * param) {
    CMsgTestPeer *  peer = (CMsgTestPeer *) param;
    const uint8_t * rec  = (const uint8_t *) record;
    Message         msg;
    memcpy(&msg.id, rec, sizeof(msg.id));
    msg.id &= 0xFFFF;
    msg.record.assign(rec, rec + peer->m_recordBytes[msg.id]);
    peer->m_messages.push_back(msg);
    if (peer->m_everyHook)
        peer->m_everyHook(msg);
    auto hook = peer->m_messageHooks.find(msg.id);
    return hook == peer->m_messageHooks.end() || hook->second(*peer, msg);
}

bool CMsgTestPeer::Output (void * param, const void * data, unsigned bytes) {
    CMsgTestPeer * peer = (CMsgTestPeer *) param;
    const bool     sent = peer->m_sock && MsgTestSend(peer->m_sock, data, bytes);
    peer->m_outputFailed = peer->m_outputFailed || !sent;
    return sent;
}

bool CMsgTestPeer::Send (std::initializer_list<uintptr_t> words, bool flush) {
    return Send(words.begin(), (unsigned) words.size(), flush);
}

bool CMsgTestPeer::Send (const uintptr_t words[], unsigned count, bool flush) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_conn || m_phase != Phase::SESSION)
        return false;
    MsgConnSend(m_conn, words, count);
    if (flush)
        MsgConnFlush(m_conn);
    return !m_outputFailed;
}

bool CMsgTestPeer::SendPacked (unsigned bytes, const void * record, bool flush) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_conn || m_phase != Phase::SESSION)
        return false;
    MsgConnSendPacked(m_conn, bytes, record);
    if (flush)
        MsgConnFlush(m_conn);
    return !m_outputFailed;
}

bool CMsgTestPeer::Flush () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_conn || m_phase != Phase::SESSION)
        return false;
    MsgConnFlush(m_conn);
    return true;
}

bool CMsgTestPeer::SendRaw (const void * data, unsigned bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sock && MsgTestSend(m_sock, data, bytes);
}

void CMsgTestPeer::Disconnect () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_sock)
        MsgTestShutdown(m_sock);
}

template <class Pred>
bool CMsgTestPeer::WaitUntil (unsigned ms, Pred pred) {
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

bool CMsgTestPeer::WaitForSession (unsigned ms) {
    return WaitUntil(ms, [this] { return m_phase == Phase::SESSION; });
}

bool CMsgTestPeer::WaitForMessages (size_t count, unsigned ms) {
    return WaitUntil(ms, [this, count] { return m_messages.size() >= count; });
}

bool CMsgTestPeer::WaitForClosed (unsigned count, unsigned ms) {
    return WaitUntil(ms, [this, count] { return m_closed >= count; });
}

std::vector<CMsgTestPeer::Message> CMsgTestPeer::Messages () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_messages;
}

std::vector<uint8_t> CMsgTestPeer::Preamble () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_preamble;
}

std::vector<uint8_t> CMsgTestPeer::ClientRecord () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_clientRecord;
}

unsigned CMsgTestPeer::Connections () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_connections;
}

bool CMsgTestPeer::ProtocolError () {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_protocolError;
}
