#pragma once
// Scripts of the loopback peer that play the authentication server
// (protocol 3) and a game server (protocol 0) for the network client's
// tests. Each reads its protocol's preamble, runs the key exchange and then
// answers as scripted. Construct them after the client registered its
// tables. Replies echo the serial, the first field of every request.

#include "net/msg/tests/msgtestpeer.h"

#include <functional>
#include <vector>

class CMsgTestAuthServer {
public:
    static constexpr unsigned PREAMBLE_BYTES = 16;

    // Server message ids the scripts send.
    enum : unsigned {
        SESSION_START = 1,
        GENERIC_REPLY = 3,
    };

    // A reply to a request, built from it; empty sends nothing.
    using FReply = std::function<std::vector<uintptr_t> (const CMsgTestPeer::Message & request)>;

    // With startSession, the client's message 2 (its id) is answered with
    // message 1 {nonce, session value, 0, 0}.
    explicit CMsgTestAuthServer (bool startSession = true, uint32_t nonce = 0x5EED0001, uint32_t sessionValue = 7);

    CMsgTestPeer & Peer () { return m_peer; }
    // Also makes this peer's key-exchange block the program's.
    bool Start ();
    // Serves the connections handed to the peer's inbox.
    void StartShared () { m_peer.StartShared(); }

    // Every request of that id is answered by reply.
    void OnRequest (unsigned requestId, FReply reply);
    // Every request of that id gets message 3 {serial, error}.
    void ReplyGeneric (unsigned requestId, uint32_t error);
    // Sends message 1 now.
    bool StartSession ();
    // The requests of that id received so far.
    std::vector<CMsgTestPeer::Message> Requests (unsigned requestId);

private:
    CMsgTestPeer m_peer;
    uint32_t     m_nonce;
    uint32_t     m_sessionValue;
};

class CMsgTestGameServer {
public:
    static constexpr unsigned PREAMBLE_BYTES = 64;

    enum : unsigned {
        CONNECT_DONE = 10,  // {serial, error}
        SERVER_ERROR = 11,  // {error}
        ASK_FRAME    = 12,  // {}
        PING         = 13,  // {ms}
    };

    CMsgTestGameServer ();

    CMsgTestPeer & Peer () { return m_peer; }
    // Also makes this peer's key-exchange block the program's.
    bool Start ();
    // Serves the connections handed to the peer's inbox.
    void StartShared () { m_peer.StartShared(); }
    // The preamble's 32-bit word at byte 4 x index.
    uint32_t PreambleWord (unsigned index);

private:
    CMsgTestPeer m_peer;
};
