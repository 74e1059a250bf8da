#pragma once
// The loopback test peer: a server for the tests of every module that talks
// to one. It accepts connections on 127.0.0.1, reads an optional preamble,
// answers the client's key exchange as a server does, and then speaks the
// client's protocol with the directions swapped, through the same message
// engine: it sends what the client receives and unpacks what the client
// sends. Connections are served one after another on the peer's own thread.
//
// Hooks run on the peer's thread, with the peer locked; they may send. The
// other functions may be called from any thread. Every wait is bounded.

#include "base/os/exeaddr.h"
#include "net/msg/msg.h"
#include "net/msg/tests/msgtestsock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CMsgTestPeer {
public:
    static constexpr unsigned WAIT_MS = 10000;

    struct Message {
        unsigned             id;
        std::vector<uint8_t> record;  // as the client packed it, with room for every struct item

        uint32_t Word (unsigned index) const;  // the 32-bit slot at byte 4 x index
    };

    // False refuses the message: the peer ends the connection.
    using FMessage = std::function<bool (CMsgTestPeer & peer, const Message & msg)>;
    // Given the session record the peer would send, returns what it sends
    // instead. The peer then starts no session.
    using FHandshake = std::function<std::vector<uint8_t> (CMsgTestPeer & peer, std::vector<uint8_t> reply)>;
    // Raw mode: every received byte, with those left over from the last call
    // in front; returns how many it used.
    using FRaw = std::function<unsigned (CMsgTestPeer & peer, const uint8_t * data, unsigned bytes)>;
    using FConnect = std::function<void (CMsgTestPeer & peer)>;

    // Mirrors the tables the client registered for the protocol (owner 0).
    explicit CMsgTestPeer (unsigned protocol);
    ~CMsgTestPeer ();
    CMsgTestPeer (const CMsgTestPeer &) = delete;
    CMsgTestPeer & operator= (const CMsgTestPeer &) = delete;

    // Set-up; hooks set while a connection runs apply from its next read.
    void SetPreambleBytes (unsigned bytes);
    void SetSessionKey (const uint8_t key[MSG_SESSION_KEY_BYTES]);
    void SetHandshakeReply (FHandshake hook);
    void SetRaw (FRaw hook);
    void OnConnect (FConnect hook);
    // Runs once a connection has ended, after its socket is closed.
    void OnClose (FConnect hook);
    void OnMessage (unsigned id, FMessage hook);
    // Sees every message before its own hook.
    void OnEveryMessage (std::function<void (const Message & msg)> hook);

    bool       Start ();
    // Without a listener: serves the connections handed to its inbox.
    void       StartShared ();
    CMsgTestInbox & Inbox () { return m_inbox; }
    unsigned   Port () const { return m_port; }
    NetAddress Address () const;
    // The server key-exchange block of this peer's secret, for MsgConnCreate
    // or MsgConnSetKeyParams.
    const uint8_t * KeyParams () const { return m_keyParams; }
    // The same block without a peer: every peer has the same secret, and the
    // block depends only on the program's built-in prime and generator.
    static void ServerKeyParams (uint8_t params[MSG_KEY_PARAMS_BYTES]);

    // Packs and sends a message once the session runs; false before, and
    // once sending on the connection failed. With flush false the message
    // waits in the send buffer for the next flush.
    bool Send (std::initializer_list<uintptr_t> words, bool flush = true);
    bool Send (const uintptr_t words[], unsigned count, bool flush = true);
    bool SendPacked (unsigned bytes, const void * record, bool flush = true);
    bool Flush ();
    bool SendRaw (const void * data, unsigned bytes);
    // Ends the current connection.
    void Disconnect ();

    bool WaitForSession (unsigned ms = WAIT_MS);
    bool WaitForMessages (size_t count, unsigned ms = WAIT_MS);
    // Until count connections have ended.
    bool WaitForClosed (unsigned count, unsigned ms = WAIT_MS);

    std::vector<Message> Messages ();
    std::vector<uint8_t> Preamble ();
    // The client's key-exchange record of the current or last connection.
    std::vector<uint8_t> ClientRecord ();
    unsigned             Connections ();
    // The client's data broke the protocol (the peer ended the connection).
    bool                 ProtocolError ();

private:
    enum class Phase { PREAMBLE, HANDSHAKE, SESSION, RAW, IDLE };

    static int  Dispatch (const void * record, void * param);
    static bool Output (void * param, const void * data, unsigned bytes);

    void Run ();
    void Serve (MsgTestSocket * sock, const std::vector<uint8_t> & first);
    bool Consume (const uint8_t * data, unsigned bytes);
    bool Handshake ();
    void EndConnection ();
    template <class Pred> bool WaitUntil (unsigned ms, Pred pred);

    unsigned                    m_protocol;
    std::vector<MsgSendDef>     m_sendDefs;
    std::vector<MsgRecvDef>     m_recvDefs;
    std::map<unsigned, unsigned> m_recordBytes;
    uint8_t                     m_secret[20];
    uint8_t                     m_keyParams[MSG_KEY_PARAMS_BYTES];
    uint8_t                     m_sessionKey[MSG_SESSION_KEY_BYTES];

    unsigned                    m_preambleBytes = 0;
    FHandshake                  m_handshakeHook;
    FRaw                        m_rawHook;
    FConnect                    m_connectHook;
    FConnect                    m_closeHook;
    std::map<unsigned, FMessage> m_messageHooks;
    std::function<void (const Message & msg)> m_everyHook;

    bool                        m_outputFailed = false;  // on the current connection
    std::recursive_mutex        m_mutex;
    std::condition_variable_any m_changed;
    std::thread                 m_thread;
    bool                        m_stop = false;
    MsgTestSocket *             m_listener = nullptr;
    CMsgTestInbox               m_inbox;
    unsigned                    m_port = 0;

    // The current connection; guarded by m_mutex.
    MsgTestSocket *             m_sock = nullptr;
    MsgConn *                   m_conn = nullptr;
    Phase                       m_phase = Phase::PREAMBLE;
    std::vector<uint8_t>        m_pending;
    std::vector<uint8_t>        m_preamble;
    std::vector<uint8_t>        m_clientRecord;
    std::vector<Message>        m_messages;
    unsigned                    m_connections = 0;
    unsigned                    m_closed = 0;
    bool                        m_protocolError = false;
};
