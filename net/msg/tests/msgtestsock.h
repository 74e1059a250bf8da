#pragma once
// Blocking TCP sockets on 127.0.0.1 for the loopback test peer: the server
// side that the program itself never needs (it only connects).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct MsgTestSocket;

// Listens on 127.0.0.1 at a port of the system's choice (or at *port when it
// is not 0); null on failure.
MsgTestSocket * MsgTestListen (unsigned * port);
// A connection that arrived within ms, else null.
MsgTestSocket * MsgTestAccept (MsgTestSocket * listener, unsigned ms);
// Bytes read (up to bytes), 0 when nothing came within ms, -1 when the
// connection ended.
int  MsgTestRecv (MsgTestSocket * sock, void * buffer, unsigned bytes, unsigned ms);
// All of the bytes; false when the connection ended.
bool MsgTestSend (MsgTestSocket * sock, const void * data, unsigned bytes);
// Ends the connection both ways; a blocked MsgTestRecv returns -1.
void MsgTestShutdown (MsgTestSocket * sock);
void MsgTestClose (MsgTestSocket * sock);

// A connection that one listener accepted for a peer, with the bytes the
// listener already read from it to tell the protocols apart.
struct MsgTestHandoff {
    MsgTestSocket *      sock = nullptr;
    std::vector<uint8_t> first;
};

// The connections handed to a peer that has no listener of its own, in the
// order they came. Any thread.
class CMsgTestInbox {
public:
    CMsgTestInbox () = default;
    ~CMsgTestInbox ();
    CMsgTestInbox (const CMsgTestInbox &) = delete;
    CMsgTestInbox & operator= (const CMsgTestInbox &) = delete;

    void Push (MsgTestHandoff handoff);
    // The oldest connection, or a null socket when none came within ms.
    MsgTestHandoff Pop (unsigned ms);

private:
    std::mutex                 m_mutex;
    std::condition_variable    m_changed;
    std::deque<MsgTestHandoff> m_queue;
};

// A peer's next connection: accepted on its listener, or, without one,
// handed over through the inbox.
MsgTestHandoff MsgTestNextConnection (MsgTestSocket * listener, CMsgTestInbox & inbox, unsigned ms);
