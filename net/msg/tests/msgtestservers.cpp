#include "net/msg/tests/msgtestservers.h"

#include <cstring>

namespace {

constexpr unsigned CLIENT_ID_MESSAGE = 2;

} // namespace

CMsgTestAuthServer::CMsgTestAuthServer (bool startSession, uint32_t nonce, uint32_t sessionValue)
: m_peer(MSG_PROTOCOL_AUTH), m_nonce(nonce), m_sessionValue(sessionValue) {
    m_peer.SetPreambleBytes(PREAMBLE_BYTES);
    if (startSession)
        m_peer.OnMessage(CLIENT_ID_MESSAGE, [this] (CMsgTestPeer & peer, const CMsgTestPeer::Message &) {
            return peer.Send({ SESSION_START, m_nonce, m_sessionValue, 0, 0 });
        });
}

bool CMsgTestAuthServer::Start () {
    MsgConnSetKeyParams(MSG_KEY_PARAMS_BYTES, m_peer.KeyParams());
    return m_peer.Start();
}

void CMsgTestAuthServer::OnRequest (unsigned requestId, FReply reply) {
    m_peer.OnMessage(requestId, [reply] (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
        std::vector<uintptr_t> words = reply(msg);
        return words.empty() || peer.Send(words.data(), (unsigned) words.size());
    });
}

void CMsgTestAuthServer::ReplyGeneric (unsigned requestId, uint32_t error) {
    OnRequest(requestId, [error] (const CMsgTestPeer::Message & msg) {
        return std::vector<uintptr_t>{ GENERIC_REPLY, msg.Word(1), error };
    });
}

bool CMsgTestAuthServer::StartSession () {
    return m_peer.Send({ SESSION_START, m_nonce, m_sessionValue, 0, 0 });
}

std::vector<CMsgTestPeer::Message> CMsgTestAuthServer::Requests (unsigned requestId) {
    std::vector<CMsgTestPeer::Message> found;
    for (const CMsgTestPeer::Message & msg : m_peer.Messages())
        if (msg.id == requestId)
            found.push_back(msg);
    return found;
}

CMsgTestGameServer::CMsgTestGameServer () : m_peer(MSG_PROTOCOL_GAME) {
    m_peer.SetPreambleBytes(PREAMBLE_BYTES);
}

bool CMsgTestGameServer::Start () {
    MsgConnSetKeyParams(MSG_KEY_PARAMS_BYTES, m_peer.KeyParams());
    return m_peer.Start();
}

uint32_t CMsgTestGameServer::PreambleWord (unsigned index) {
    std::vector<uint8_t> preamble = m_peer.Preamble();
    uint32_t             word     = 0;
    if (4 * (size_t) index + 4 <= preamble.size())
        memcpy(&word, preamble.data() + 4 * index, 4);
    return word;
}
