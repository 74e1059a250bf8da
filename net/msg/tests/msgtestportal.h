#pragma once
// The portal service of the login portal library, scripted for the network
// client's tests: it checks the proof over its nonce against the scripted
// accounts and passwords, lists the logged-in account's game accounts and
// issues game tokens that Redeem accepts once. Serves each connection on a
// thread of its own on 127.0.0.1, so that several clients stay logged in at
// once; every wait is bounded.

#include "base/os/exeaddr.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct MsgTestSocket;

class CMsgTestPortalServer {
public:
    struct Login {
        std::wstring              account;
        std::wstring              password;
        std::vector<std::wstring> gameAccounts;
    };
    struct Script {
        std::wstring              account  = L"a";
        std::wstring              password = L"pw";
        std::vector<std::wstring> gameAccounts = { L"qv-one" };
        // Notifications of these kinds (with empty records) go out before the
        // login's answer.
        std::vector<unsigned>     beforeLogin;
        // The kind that answers a good proof: 0 done, 1 asks for a second
        // authentication (answered by secondaryText with kind 0), or any
        // other kind, sent as it is.
        unsigned                  loginKind      = 0;
        uint32_t                  secondaryValue = 0x5EC0;
        std::wstring              secondaryText  = L"246810";
        uint16_t                  words[3]       = { 7, 8, 9 };  // a failure's other three words
        // Accounts besides the first, with game accounts of their own.
        std::vector<Login>        moreLogins;
    };

    CMsgTestPortalServer ();
    ~CMsgTestPortalServer ();
    CMsgTestPortalServer (const CMsgTestPortalServer &) = delete;
    CMsgTestPortalServer & operator= (const CMsgTestPortalServer &) = delete;

    // Set the script and the observer before Start.
    Script &   GetScript () { return m_script; }
    // Sees every request line as it is noted, on the service's thread.
    void       SetObserver (std::function<void (const std::wstring & line)> observer) { m_observer = std::move(observer); }
    // At *port when it is not 0.
    bool       Start (unsigned port = 0);
    unsigned   Port () const { return m_port; }
    NetAddress Address () const;

    // True once for a user id and token that this service issued; then the
    // game account the token was issued for, when asked.
    bool Redeem (const uint8_t userId[16], const uint8_t token[16], std::wstring * gameAccount = nullptr);
    const uint8_t * UserId () const { return m_userId; }
    // One line per request, as "hello NAME TAG", "proof ok", "list TAG", ...
    std::vector<std::wstring> Requests ();
    bool WaitForRequests (size_t count, unsigned ms = 10000);
    // Every byte that any connection sent.
    std::vector<uint8_t> Received ();

private:
    struct Token {
        std::vector<uint8_t> bytes;
        std::wstring         gameAccount;
    };

    void Run ();
    void Serve (MsgTestSocket * sock);
    // The scripted login of that lower-case account name; null for none.
    const Login * FindLogin (const std::wstring & account, Login * first) const;
    bool Answer (MsgTestSocket * sock, uint16_t type, const std::vector<uint8_t> & body);
    void Note (const std::wstring & line);

    Script                      m_script;
    std::function<void (const std::wstring & line)> m_observer;
    std::mutex                  m_mutex;
    std::condition_variable     m_changed;
    std::thread                 m_thread;
    std::vector<std::thread>    m_serving;  // a thread per connection, on the accepting thread only
    bool                        m_stop = false;
    MsgTestSocket *             m_listener = nullptr;
    std::vector<MsgTestSocket *> m_socks;   // the connections being served
    unsigned                    m_port = 0;

    uint8_t                     m_userId[16];
    std::vector<Token>          m_tokens;  // issued, not yet redeemed
    uint32_t                    m_tokenCount = 0;
    std::vector<std::wstring>   m_requests;
    std::vector<uint8_t>        m_received;
};
