#include "net/msg/tests/msgtestportal.h"
#include "net/msg/tests/msgtestsock.h"

#include "base/crypt/crypt.h"
#include "net/portal/portalwire.h"

#include <algorithm>
#include <chrono>
#include <cwctype>

namespace {

constexpr unsigned PORTAL_POLL_MS = 50;

// The client sends the account name in lower case.
std::wstring Lower (std::wstring text) {
    for (wchar_t & unit : text)
        unit = (wchar_t) std::towlower(unit);
    return text;
}

std::vector<uint8_t> Body (CPortalFrameWriter & frame) {
    const std::vector<uint8_t> & bytes = frame.Bytes();
    return std::vector<uint8_t>(bytes.begin() + 6, bytes.end());
}

} // namespace

CMsgTestPortalServer::CMsgTestPortalServer () {
    for (unsigned i = 0; i < 16; ++i)
        m_userId[i] = (uint8_t) (0x50 + i);
}

CMsgTestPortalServer::~CMsgTestPortalServer () {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        for (MsgTestSocket * sock : m_socks)
            MsgTestShutdown(sock);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread & serving : m_serving)
        serving.join();
    if (m_listener)
        MsgTestClose(m_listener);
}

bool CMsgTestPortalServer::Start (unsigned port) {
    m_port     = port;
    m_listener = MsgTestListen(&m_port);
    if (!m_listener)
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

NetAddress CMsgTestPortalServer::Address () const {
    NetAddress address = {};
    AddrFromString(&address, L"127.0.0.1", m_port);
    return address;
}

bool CMsgTestPortalServer::Redeem (const uint8_t userId[16], const uint8_t token[16], std::wstring * gameAccount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (memcmp(userId, m_userId, 16))
        return false;
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        if (!memcmp(it->bytes.data(), token, 16)) {
            if (gameAccount)
                *gameAccount = it->gameAccount;
            m_tokens.erase(it);
            return true;
        }
    return false;
}

const CMsgTestPortalServer::Login * CMsgTestPortalServer::FindLogin (const std::wstring & account, Login * first) const {
    *first = { m_script.account, m_script.password, m_script.gameAccounts };
    if (Lower(first->account) == account)
        return first;
    for (const Login & login : m_script.moreLogins)
        if (Lower(login.account) == account)
            return &login;
    return nullptr;
}

std::vector<std::wstring> CMsgTestPortalServer::Requests () {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool CMsgTestPortalServer::WaitForRequests (size_t count, unsigned ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_requests.size() >= count; });
}

std::vector<uint8_t> CMsgTestPortalServer::Received () {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void CMsgTestPortalServer::Note (const std::wstring & line) {
    if (m_observer)
        m_observer(line);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(line);
    }
    m_changed.notify_all();
}

void CMsgTestPortalServer::Run () {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        MsgTestSocket * sock = MsgTestAccept(m_listener, PORTAL_POLL_MS);
        if (!sock)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_socks.push_back(sock);
        }
        m_serving.emplace_back([this, sock] {
            Serve(sock);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_socks.erase(std::find(m_socks.begin(), m_socks.end(), sock));
            }
            MsgTestClose(sock);
        });
    }
}

bool CMsgTestPortalServer::Answer (MsgTestSocket * sock, uint16_t type, const std::vector<uint8_t> & body) {
    CPortalFrameWriter frame(type);
    frame.PutBytes(body.data(), body.size());
    const std::vector<uint8_t> & bytes = frame.Bytes();
    return MsgTestSend(sock, bytes.data(), (unsigned) bytes.size());
}

void CMsgTestPortalServer::Serve (MsgTestSocket * sock) {
    std::vector<uint8_t> pending;
    std::wstring         account;
    uint8_t              nonce[16] = {};
    Login                first;
    const Login *        login    = nullptr;  // the account logged in on this connection
    bool                 loggedIn = false;
    auto notify = [&] (unsigned kind, uint16_t error, const std::vector<uint8_t> & data) {
        CPortalFrameWriter frame(PORTAL_WIRE_NOTIFY);
        frame.Put32(kind);
        frame.Put16(error);
        for (uint16_t word : m_script.words)
            frame.Put16(error ? word : 0);
        frame.PutBytes(data.data(), data.size());
        return Answer(sock, PORTAL_WIRE_NOTIFY, Body(frame));
    };

    for (;;) {
        uint8_t buffer[1024];
        int     got = MsgTestRecv(sock, buffer, sizeof(buffer), PORTAL_POLL_MS);
        if (got < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            m_received.insert(m_received.end(), buffer, buffer + got);
        }
        pending.insert(pending.end(), buffer, buffer + got);

        while (pending.size() >= 6) {
            uint32_t bytes = pending[0] | pending[1] << 8 | pending[2] << 16 | (uint32_t) pending[3] << 24;
            if (bytes < 2 || bytes > PORTAL_FRAME_MAX_BYTES)
                return;
            if (pending.size() < 4 + (size_t) bytes)
                break;
            uint16_t           type = (uint16_t) (pending[4] | pending[5] << 8);
            CPortalFrameReader in(pending.data() + 6, bytes - 2);
            pending.erase(pending.begin(), pending.begin() + 4 + bytes);

            switch (type) {
                case PORTAL_WIRE_HELLO: {
                    std::wstring tag;
                    if (!in.GetText(&account) || !in.GetText(&tag))
                        return;
                    Note(L"hello " + account + L" " + tag);
                    for (unsigned i = 0; i < 16; ++i)
                        nonce[i] = (uint8_t) (std::chrono::steady_clock::now().time_since_epoch().count() >> i);
                    if (!Answer(sock, PORTAL_WIRE_CHALLENGE, std::vector<uint8_t>(nonce, nonce + 16)))
                        return;
                    break;
                }
                case PORTAL_WIRE_PROOF: {
                    uint8_t proof[PORTAL_PROOF_BYTES];
                    if (!in.GetBytes(proof, sizeof(proof)))
                        return;
                    const Login * named = FindLogin(account, &first);
                    std::vector<uint8_t> material = PortalUtf16Le(account);
                    std::vector<uint8_t> password = PortalUtf16Le(named ? named->password : std::wstring());
                    material.insert(material.end(), password.begin(), password.end());
                    uint8_t credential[32];
                    uint8_t expected[32];
                    CryptHash(CRYPT_ALGORITHM_SHA256, credential, (unsigned) material.size(), material.data());
                    const unsigned     sizes[]    = { 16, 32 };
                    const void * const pointers[] = { nonce, credential };
                    CryptHashArray(CRYPT_ALGORITHM_SHA256, expected, 2, sizes, pointers);
                    bool good = named && !memcmp(proof, expected, sizeof(expected));
                    login     = good ? named : nullptr;
                    Note(good ? L"proof ok" : L"proof bad");
                    for (unsigned kind : m_script.beforeLogin)
                        if (!notify(kind, 0, {}))
                            return;
                    if (!good) {
                        if (!notify(PORTAL_NOTIFY_LOGIN_DONE, PORTAL_ERROR_LOGIN, {}))
                            return;
                        break;
                    }
                    if (m_script.loginKind == PORTAL_NOTIFY_SECONDARY_AUTH) {
                        uint32_t value = m_script.secondaryValue;
                        std::vector<uint8_t> data = { (uint8_t) value, (uint8_t) (value >> 8), (uint8_t) (value >> 16),
                                                      (uint8_t) (value >> 24) };
                        if (!notify(PORTAL_NOTIFY_SECONDARY_AUTH, 0, data))
                            return;
                        break;
                    }
                    loggedIn = m_script.loginKind == PORTAL_NOTIFY_LOGIN_DONE;
                    if (!notify(m_script.loginKind, 0, {}))
                        return;
                    break;
                }
                case PORTAL_WIRE_SECONDARY: {
                    std::wstring text;
                    if (!in.GetText(&text))
                        return;
                    uint32_t word = in.Get32();
                    Note(L"secondary " + text + L" " + std::to_wstring(word));
                    loggedIn = login && text == m_script.secondaryText;
                    if (!notify(PORTAL_NOTIFY_LOGIN_DONE, loggedIn ? 0 : PORTAL_ERROR_LOGIN, {}))
                        return;
                    break;
                }
                case PORTAL_WIRE_LIST: {
                    std::wstring tag;
                    if (!in.GetText(&tag))
                        return;
                    Note(L"list " + tag);
                    if (!loggedIn) {
                        if (!notify(PORTAL_NOTIFY_GAME_ACCOUNTS, PORTAL_ERROR_LOGIN, {}))
                            return;
                        break;
                    }
                    CPortalFrameWriter data(0);
                    data.Put32((uint32_t) login->gameAccounts.size());
                    for (const std::wstring & name : login->gameAccounts)
                        data.PutText(name.c_str());
                    if (!notify(PORTAL_NOTIFY_GAME_ACCOUNTS, 0, Body(data)))
                        return;
                    break;
                }
                case PORTAL_WIRE_TOKEN: {
                    std::wstring tag;
                    std::wstring name;
                    if (!in.GetText(&tag) || !in.GetText(&name))
                        return;
                    Note(L"token " + tag + L" " + name);
                    bool known = false;
                    for (const std::wstring & game : login ? login->gameAccounts : std::vector<std::wstring>())
                        known |= game == name;
                    if (!loggedIn || !known) {
                        if (!notify(PORTAL_NOTIFY_GAME_TOKEN, PORTAL_ERROR_LOGIN, {}))
                            return;
                        break;
                    }
                    std::vector<uint8_t> data(m_userId, m_userId + 16);
                    std::vector<uint8_t> token(16);
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        ++m_tokenCount;
                        for (unsigned i = 0; i < 16; ++i)
                            token[i] = (uint8_t) (0x70 + i + 16 * m_tokenCount);
                        m_tokens.push_back({ token, name });
                    }
                    data.insert(data.end(), token.begin(), token.end());
                    if (!notify(PORTAL_NOTIFY_GAME_TOKEN, 0, data))
                        return;
                    break;
                }
                default:
                    return;
            }
        }
    }
}
