// The login portal library: one connection to the portal service, driven by
// a worker thread of its own that runs the client's calls one after another
// and notifies from that thread. The password is folded into the credential
// digest inside PortalLogin and is never kept or sent.

#include "base/os/exeaddr.h"
#include "net/portal/portalwire.h"

#include <winsock2.h>
#include <windows.h>
#include <bcrypt.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#define PORTAL_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr unsigned DEFAULT_PORT       = 6600;
constexpr DWORD    RECV_TIMEOUT_MS    = 15000;
// Errors of the library itself, in the record's first word.
constexpr uint16_t ERROR_UNREACHABLE  = 1;
constexpr uint16_t ERROR_PROTOCOL     = 2;

// The service's address: the initialize call's, else the QV_PORTAL_ADDRESS
// setting of the environment, else this machine.
constexpr wchar_t ADDRESS_SETTING[] = L"QV_PORTAL_ADDRESS";

struct State {
    std::mutex                          lock;
    std::condition_variable             wake;
    std::deque<std::function<void ()>>  jobs;
    std::thread                         worker;
    bool                                stop = false;
    unsigned                            generation = 0;  // a cancel drops the jobs of older ones

    sockaddr_in                         address = {};
    bool                                winsock = false;
    FPortalNotify                       notify = nullptr;
    uintptr_t                           notifyWord = 0;

    // The worker's; the socket is also shut down by cancel and clean-up.
    SOCKET                              sock = INVALID_SOCKET;
    uint8_t                             userId[16] = {};
    std::vector<std::wstring>           accounts;
    std::vector<const wchar_t *>        accountNames;
    PortalGameAccountList               accountList = {};
};

State * s_state;
// The generation of the job the worker runs: a cancelled job notifies nothing.
thread_local unsigned t_generation;

void Sha256 (uint8_t digest[32], std::initializer_list<std::pair<const void *, size_t>> parts) {
    BCRYPT_ALG_HANDLE  alg  = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    memset(digest, 0, 32);
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
        return;
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) >= 0) {
        for (auto & part : parts)
            BCryptHashData(hash, (PUCHAR) part.first, (ULONG) part.second, 0);
        BCryptFinishHash(hash, digest, 32, 0);
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
}

void Wipe (std::vector<uint8_t> & bytes) {
    SecureZeroMemory(bytes.data(), bytes.size());
}

void Deliver (unsigned kind, const void * record) {
    FPortalNotify notify;
    uintptr_t     word;
    {
        std::lock_guard<std::mutex> guard(s_state->lock);
        if (t_generation != s_state->generation)
            return;
        notify = s_state->notify;
        word   = s_state->notifyWord;
    }
    if (notify)
        notify(kind, word, record);
}

void Fail (unsigned kind, uint16_t error) {
    PortalGameAccountList record = {};  // large enough for every kind's record
    record.header.words[0] = error;
    Deliver(kind, &record);
}

void CloseSocket () {
    SOCKET sock;
    {
        std::lock_guard<std::mutex> guard(s_state->lock);
        sock = s_state->sock;
        s_state->sock = INVALID_SOCKET;
    }
    if (sock != INVALID_SOCKET)
        closesocket(sock);
}

bool Connect () {
    CloseSocket();
    SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (sock == INVALID_SOCKET)
        return false;
    DWORD timeout = RECV_TIMEOUT_MS;
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, (const char *) &timeout, sizeof(timeout));
    if (connect(sock, (const sockaddr *) &s_state->address, sizeof(s_state->address))) {
        closesocket(sock);
        return false;
    }
    std::lock_guard<std::mutex> guard(s_state->lock);
    s_state->sock = sock;
    return true;
}

bool SendFrame (CPortalFrameWriter & frame) {
    const std::vector<uint8_t> & bytes = frame.Bytes();
    SOCKET sock = s_state->sock;
    for (size_t at = 0; at < bytes.size();) {
        int sent = send(sock, (const char *) bytes.data() + at, (int) (bytes.size() - at), 0);
        if (sent <= 0)
            return false;
        at += (size_t) sent;
    }
    return true;
}

bool RecvAll (void * dest, size_t bytes) {
    for (size_t at = 0; at < bytes;) {
        int got = recv(s_state->sock, (char *) dest + at, (int) (bytes - at), 0);
        if (got <= 0)
            return false;
        at += (size_t) got;
    }
    return true;
}

// The next frame's type and body; false when the connection failed or sent
// more than a frame may hold.
bool RecvFrame (uint16_t * type, std::vector<uint8_t> * body) {
    uint8_t header[6];
    if (!RecvAll(header, sizeof(header)))
        return false;
    uint32_t bytes = header[0] | header[1] << 8 | header[2] << 16 | (uint32_t) header[3] << 24;
    if (bytes < 2 || bytes > PORTAL_FRAME_MAX_BYTES)
        return false;
    *type = (uint16_t) (header[4] | header[5] << 8);
    body->resize(bytes - 2);
    return RecvAll(body->data(), body->size());
}

// Hands one notification frame to the client; false when it broke the wire.
bool DeliverNotify (CPortalFrameReader & in, unsigned * kind) {
    *kind = in.Get32();
    PortalRecord header;
    for (uint16_t & word : header.words)
        word = in.Get16();
    if (!in.Ok())
        return false;

    switch (*kind) {
        case PORTAL_NOTIFY_SECONDARY_AUTH: {
            PortalSecondaryAuthRecord record = { header, in.Get32() };
            if (!in.AtEnd())
                return false;
            Deliver(*kind, &record);
            return true;
        }
        case PORTAL_NOTIFY_GAME_TOKEN: {
            PortalTokenRecord record = { header };
            uint8_t           userId[16] = {};
            if (!header.words[0] && (!in.GetBytes(userId, 16) || !in.GetBytes(record.token, 16)))
                return false;
            if (!in.AtEnd())
                return false;
            memcpy(s_state->userId, userId, sizeof(userId));
            Deliver(*kind, &record);
            return true;
        }
        case PORTAL_NOTIFY_GAME_ACCOUNTS: {
            std::vector<std::wstring> accounts;
            uint32_t count = header.words[0] ? 0 : in.Get32();
            for (uint32_t i = 0; i < count && in.Ok(); ++i) {
                std::wstring name;
                if (in.GetText(&name))
                    accounts.push_back(name);
            }
            if (!in.AtEnd())
                return false;
            PortalGameAccountList record;
            {
                std::lock_guard<std::mutex> guard(s_state->lock);
                s_state->accounts = std::move(accounts);
                s_state->accountNames.clear();
                for (const std::wstring & name : s_state->accounts)
                    s_state->accountNames.push_back(name.c_str());
                s_state->accountList.header = header;
                s_state->accountList.names  = s_state->accountNames.data();
                s_state->accountList.count  = (uint32_t) s_state->accountNames.size();
                record = s_state->accountList;
            }
            Deliver(*kind, &record);
            return true;
        }
        default:
            Deliver(*kind, &header);
            return true;
    }
}

// Sends the request and delivers the service's notifications up to the
// first one that ends it (every kind but the ignored one).
void Exchange (CPortalFrameWriter & request, unsigned failKind) {
    if (s_state->sock == INVALID_SOCKET || !SendFrame(request)) {
        Fail(failKind, ERROR_UNREACHABLE);
        return;
    }
    for (;;) {
        uint16_t             type;
        std::vector<uint8_t> body;
        if (!RecvFrame(&type, &body)) {
            Fail(failKind, ERROR_UNREACHABLE);
            return;
        }
        CPortalFrameReader in(body.data(), body.size());
        unsigned           kind;
        if (type != PORTAL_WIRE_NOTIFY || !DeliverNotify(in, &kind)) {
            CloseSocket();
            Fail(failKind, ERROR_PROTOCOL);
            return;
        }
        if (kind != PORTAL_NOTIFY_IGNORED)
            return;
    }
}

void RunLogin (const std::wstring & account, std::vector<uint8_t> credential, const std::wstring & language) {
    CPortalFrameWriter hello(PORTAL_WIRE_HELLO);
    hello.PutText(account.c_str());
    hello.PutText(language.c_str());
    uint16_t             type;
    std::vector<uint8_t> body;
    if (!Connect() || !SendFrame(hello) || !RecvFrame(&type, &body)) {
        Wipe(credential);
        Fail(PORTAL_NOTIFY_LOGIN_DONE, ERROR_UNREACHABLE);
        return;
    }
    if (type != PORTAL_WIRE_CHALLENGE || body.size() != PORTAL_NONCE_BYTES) {
        Wipe(credential);
        CloseSocket();
        Fail(PORTAL_NOTIFY_LOGIN_DONE, ERROR_PROTOCOL);
        return;
    }
    uint8_t proof[PORTAL_PROOF_BYTES];
    Sha256(proof, { { body.data(), body.size() }, { credential.data(), credential.size() } });
    Wipe(credential);
    CPortalFrameWriter answer(PORTAL_WIRE_PROOF);
    answer.PutBytes(proof, sizeof(proof));
    Exchange(answer, PORTAL_NOTIFY_LOGIN_DONE);
}

void Queue (std::function<void ()> job) {
    if (!s_state)
        return;
    std::lock_guard<std::mutex> guard(s_state->lock);
    unsigned generation = s_state->generation;
    s_state->jobs.push_back([job = std::move(job), generation] {
        {
            std::lock_guard<std::mutex> guard(s_state->lock);
            if (generation != s_state->generation)
                return;
        }
        t_generation = generation;
        job();
    });
    s_state->wake.notify_one();
}

void WorkerMain () {
    for (;;) {
        std::function<void ()> job;
        {
            std::unique_lock<std::mutex> guard(s_state->lock);
            s_state->wake.wait(guard, [] { return s_state->stop || !s_state->jobs.empty(); });
            if (s_state->stop)
                return;
            job = std::move(s_state->jobs.front());
            s_state->jobs.pop_front();
        }
        job();
    }
}

bool Start (uint32_t ip, unsigned port) {
    if (s_state)
        return true;
    s_state = new State;
    WSADATA data;
    s_state->winsock = !WSAStartup(MAKEWORD(2, 2), &data);
    s_state->address.sin_family      = AF_INET;
    s_state->address.sin_port        = htons((u_short) port);
    s_state->address.sin_addr.s_addr = ip;
    s_state->worker = std::thread(WorkerMain);
    return s_state->winsock;
}

// Shuts the connection down so that a blocked exchange ends now.
void Interrupt () {
    std::lock_guard<std::mutex> guard(s_state->lock);
    if (s_state->sock != INVALID_SOCKET)
        shutdown(s_state->sock, SD_BOTH);
}

} // namespace

PORTAL_EXPORT bool PortalInitialize (unsigned port) {
    wchar_t  setting[64] = {};
    uint32_t ip          = htonl(INADDR_LOOPBACK);
    if (GetEnvironmentVariableW(ADDRESS_SETTING, setting, 64) - 1 < 63) {
        char narrow[64];
        WideCharToMultiByte(CP_ACP, 0, setting, -1, narrow, sizeof(narrow), nullptr, nullptr);
        unsigned long parsed = inet_addr(narrow);
        if (parsed != INADDR_NONE)
            ip = (uint32_t) parsed;
    }
    return Start(ip, port ? port : DEFAULT_PORT);
}

PORTAL_EXPORT bool PortalInitializeWithParams (unsigned, unsigned, const NetAddress * address, unsigned port,
                                               const wchar_t[]) {
    if (!address)
        return PortalInitialize(port);
    unsigned addressPort = ntohs(address->port);
    return Start(address->ip, addressPort ? addressPort : (port ? port : DEFAULT_PORT));
}

PORTAL_EXPORT void PortalStartCleanup () {
    if (!s_state)
        return;
    {
        std::lock_guard<std::mutex> guard(s_state->lock);
        ++s_state->generation;
        s_state->notify = nullptr;
    }
    Interrupt();
}

PORTAL_EXPORT void PortalDestroy () {
    if (!s_state)
        return;
    PortalStartCleanup();
    {
        std::lock_guard<std::mutex> guard(s_state->lock);
        s_state->stop = true;
        s_state->wake.notify_one();
    }
    s_state->worker.join();
    CloseSocket();
    if (s_state->winsock)
        WSACleanup();
    delete s_state;
    s_state = nullptr;
}

PORTAL_EXPORT void PortalRegisterNotify (FPortalNotify notify, uintptr_t word) {
    if (!s_state)
        return;
    std::lock_guard<std::mutex> guard(s_state->lock);
    s_state->notify     = notify;
    s_state->notifyWord = word;
}

PORTAL_EXPORT void PortalLogin (const wchar_t accountName[], const wchar_t password[], const wchar_t languageTag[]) {
    std::wstring account = accountName ? accountName : L"";
    if (!account.empty())
        CharLowerBuffW(account.data(), (DWORD) account.size());
    std::vector<uint8_t> material = PortalUtf16Le(account);
    // Room for all of it first: a block left behind by growing would keep
    // part of the password.
    material.reserve(material.size() + 2 * (password ? wcslen(password) : 0));
    for (const wchar_t * p = password; p && *p; ++p) {
        material.push_back((uint8_t) *p);
        material.push_back((uint8_t) (*p >> 8));
    }
    std::vector<uint8_t> credential(32);
    Sha256(credential.data(), { { material.data(), material.size() } });
    Wipe(material);
    std::wstring language = languageTag ? languageTag : L"";
    Queue([account, credential, language] { RunLogin(account, credential, language); });
}

PORTAL_EXPORT void PortalLoginSecondaryAuth (const wchar_t text[], uint32_t word) {
    std::wstring value(text ? text : L"");
    if (value.size() > PORTAL_SECONDARY_AUTH_CHARS)
        value.resize(PORTAL_SECONDARY_AUTH_CHARS);
    Queue([value, word] {
        CPortalFrameWriter request(PORTAL_WIRE_SECONDARY);
        request.PutText(value.c_str());
        request.Put32(word);
        Exchange(request, PORTAL_NOTIFY_LOGIN_DONE);
    });
}

PORTAL_EXPORT const uint8_t * PortalGetUserId () {
    return s_state ? s_state->userId : nullptr;
}

PORTAL_EXPORT void PortalListGameAccounts (const wchar_t programTag[]) {
    std::wstring tag(programTag ? programTag : L"");
    Queue([tag] {
        CPortalFrameWriter request(PORTAL_WIRE_LIST);
        request.PutText(tag.c_str());
        Exchange(request, PORTAL_NOTIFY_GAME_ACCOUNTS);
    });
}

PORTAL_EXPORT void PortalRequestGameToken (const wchar_t programTag[], const wchar_t gameAccount[]) {
    std::wstring tag(programTag ? programTag : L"");
    std::wstring account(gameAccount ? gameAccount : L"");
    Queue([tag, account] {
        CPortalFrameWriter request(PORTAL_WIRE_TOKEN);
        request.PutText(tag.c_str());
        request.PutText(account.c_str());
        Exchange(request, PORTAL_NOTIFY_GAME_TOKEN);
    });
}

PORTAL_EXPORT void PortalCancelLogin () {
    if (!s_state)
        return;
    {
        std::lock_guard<std::mutex> guard(s_state->lock);
        ++s_state->generation;
        s_state->jobs.clear();
    }
    Interrupt();
}

PORTAL_EXPORT void PortalGetGameAccountList (PortalGameAccountList * list) {
    if (!list)
        return;
    *list = {};
    if (!s_state)
        return;
    std::lock_guard<std::mutex> guard(s_state->lock);
    *list = s_state->accountList;
}
