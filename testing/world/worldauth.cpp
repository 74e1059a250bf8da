// The portal service and the authentication servers of the world's accounts.
// The login redeems the game token that the portal issued; the replies are
// the character list, the account data, the e-mail state, the login block
// and the account reply naming the selected character, with a matrix-card
// challenge before them when the account holds a card. Deleted characters,
// uploaded summaries, account data and an accepted licence agreement are
// written to the kept file at once.

#include "testing/world/world.h"

#include "base/os/exeaddr.h"
#include "net/msg/tests/msgtestportal.h"
#include "net/msg/tests/msgtestservers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <memory>

namespace {

enum : unsigned {
    WORLD_AUTH_CLIENT_ID     = 2,
    WORLD_AUTH_DELETE        = 7,
    WORLD_AUTH_SUMMARY       = 9,
    WORLD_AUTH_SELECT        = 10,
    WORLD_AUTH_LOGOUT        = 13,
    WORLD_AUTH_ACCOUNT_PART  = 32,
    WORLD_AUTH_ACCOUNT_HEAD  = 33,
    WORLD_AUTH_FILE_CRC      = 35,
    WORLD_AUTH_TRANSFER_REC  = 37,
    WORLD_AUTH_LICENCE       = 38,
    WORLD_AUTH_TRANSFER      = 41,
    WORLD_AUTH_MATRIX_ANSWER = 50,
    WORLD_AUTH_LOGIN         = 56,
};

enum : unsigned {
    WORLD_REPLY_CHARACTER    = 7,
    WORLD_REPLY_PLAYER       = 16,
    WORLD_REPLY_FILE_PART    = 23,
    WORLD_REPLY_GRANT        = 9,
    WORLD_REPLY_EMAIL_STATUS = 20,
    WORLD_REPLY_ACCOUNT_DATA = 22,
    WORLD_REPLY_ACCOUNT      = 17,
    WORLD_REPLY_MATRIX       = 34,
};

// Errors of refused requests; the client reports any nonzero one.
constexpr uint32_t WORLD_ERROR_REFUSED       = 9;
constexpr uint32_t WORLD_ERROR_NO_CHARACTER  = 10;
constexpr unsigned WORLD_ACCOUNT_DATA_MAX    = 2048;
constexpr unsigned WORLD_EMAIL_VALIDATED     = 1;
constexpr unsigned WORLD_ACCOUNT_TYPE        = 2;
constexpr unsigned WORLD_SUMMARY_MAX         = 64;
constexpr unsigned WORLD_MATRIX_ANSWER_CHARS = 10;
// The summary of a character that never uploaded one: the one-byte record
// of a character that has not played yet.
const std::vector<uint8_t> WORLD_DEFAULT_SUMMARY = { 0 };

// The short summary form: the appearance word and a zero word.
std::vector<uint8_t> WorldLookSummary (const WorldCharacter & character) {
    const uint32_t       look = WorldCharacterLook(character).appearance;
    std::vector<uint8_t> summary(8, 0);
    for (unsigned b = 0; b < 4; ++b)
        summary[b] = (uint8_t) (look >> 8 * b);
    return summary;
}

// One connection's state, on its auth peer's thread only; the accounts are
// shared with the other connections, every handler runs under their lock.
struct WorldAuthState {
    WorldAccounts *        accounts;
    WorldAccount *         account = nullptr;  // the logged-in one
    std::wstring           character;          // its selected character
    CMsgTestPortalServer * portal;
    NetAddress             gameAddress;
    std::vector<uint8_t>   incoming;        // account data being received
    uint32_t               incomingBytes = 0;
};

// A hostile account's floods count logins and sessions of the whole run:
// the logins that sent extra entries (under the accounts' lock), and whether
// a session had its server-file parts. The parts go out without the lock:
// the other connections go on meanwhile.
size_t            s_worldFloodLogins = 0;
std::atomic<bool> s_worldFileFlooded{ false };

void WorldKeepAll (const WorldAuthState & state) {
    WorldKeepAccounts(state.accounts->keepPath, state.accounts->list);
}

std::wstring WorldRecordText (const CMsgTestPeer::Message & msg, size_t offset, unsigned chars) {
    std::wstring text;
    for (unsigned i = 0; i < chars && offset + 2 * i + 1 < msg.record.size(); ++i) {
        wchar_t unit = (wchar_t) (msg.record[offset + 2 * i] | msg.record[offset + 2 * i + 1] << 8);
        if (!unit)
            break;
        text += unit;
    }
    return text;
}

// The character of that name; the first without one; -1 when there is none.
int WorldFindCharacter (const WorldAccount & account, const std::wstring & name) {
    if (name.empty())
        return 0;
    for (size_t i = 0; i < account.characters.size(); ++i)
        if (account.characters[i].name == name)
            return (int) i;
    return -1;
}

bool WorldSendAccountReply (CMsgTestPeer & peer, uintptr_t serial, const WorldAccount & account,
                            const WorldCharacter & character) {
    static const uint8_t access[8]    = { 0x0F };
    static const uint8_t features[8]  = {};
    static const uint8_t accountId[16] = { 0xAC, 0xC0, 0x07, 0x17 };
    // {kind 1 (character slots), count}, when the account claims any.
    const uint8_t        slots[4]      = { 1, 0, (uint8_t) account.floodSlots, (uint8_t) (account.floodSlots >> 8) };
    return peer.Send({ WORLD_REPLY_ACCOUNT, serial, 0, 0, (uintptr_t) access, (uintptr_t) features,
                       (uintptr_t) accountId, (uintptr_t) character.id, WORLD_ACCOUNT_TYPE,
                       account.floodSlots ? sizeof(slots) : 0, (uintptr_t) slots, account.licenceVersion, 0 });
}

// A hostile server's extra entries, as many as the login's turn asks for.
bool WorldSendFlood (WorldAuthState & state, CMsgTestPeer & peer, uintptr_t serial) {
    const std::vector<unsigned> & floods = state.account->floodCharacters;
    if (floods.empty())
        return true;
    const unsigned count = floods[std::min(s_worldFloodLogins++, floods.size() - 1)];
    static const uint8_t id[16] = { 0xF1 };
    bool sent = true;
    for (unsigned i = 0; sent && i < count; ++i) {
        wchar_t name[20];
        swprintf(name, 20, L"Flood %u", i);
        sent = peer.Send({ WORLD_REPLY_CHARACTER, serial, (uintptr_t) id, 0, (uintptr_t) name,
                           WORLD_DEFAULT_SUMMARY.size(), (uintptr_t) WORLD_DEFAULT_SUMMARY.data() }, false);
    }
    WorldPrint(L"auth: %u extra character entries sent", count);
    return sent;
}

// As many player records as the account's flood asks for after a login.
bool WorldSendPlayers (const WorldAuthState & state, CMsgTestPeer & peer) {
    const unsigned count = state.account->floodPlayers;
    bool           sent  = true;
    for (uint32_t i = 0; sent && i < count; ++i) {
        uint8_t id[16] = { 0xB0 };
        memcpy(id + 4, &i, sizeof(i));
        sent = peer.Send({ WORLD_REPLY_PLAYER, 0, 0, (uintptr_t) id, (uintptr_t) L"Flood", (uintptr_t) L"Player",
                           (uintptr_t) L"a record of a hostile server" }, i % 64 == 63 || i + 1 == count);
    }
    if (count)
        WorldPrint(L"auth: %u player records sent", count);
    return sent;
}

// Server-file parts, the first session only, until the bytes are sent or
// the client has ended the connection. They come before any login: the
// flood is the first account's, whose settings the hostile ones are.
bool WorldSendFileFlood (WorldAuthState & state, CMsgTestPeer & peer) {
    const uint32_t bytes = state.accounts->list[0].floodFileBytes;
    if (!bytes || s_worldFileFlooded.exchange(true))
        return true;
    static const std::vector<uint8_t> part(4096, 0x5A);
    uint64_t sent = 0;
    while (sent < bytes && peer.Send({ WORLD_REPLY_FILE_PART, part.size(), (uintptr_t) part.data() }))
        sent += part.size();
    WorldPrint(L"auth: server file parts of %llu bytes sent", (unsigned long long) sent);
    // The connection is over when the client refused them.
    return sent >= bytes;
}

// Characters made on the game server belong to the account from now on.
void WorldTakeCreatedInto (WorldAuthState & state) {
    std::vector<WorldCharacter> created = WorldTakeCreated(state.account->email);
    for (WorldCharacter & character : created)
        state.account->characters.push_back(std::move(character));
    if (!created.empty())
        WorldKeepAll(state);
}

bool WorldOnLogin (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    uintptr_t    serial = msg.Word(1);
    std::wstring gameAccount;
    state.account = nullptr;
    if (msg.record.size() < 40 || !state.portal->Redeem(msg.record.data() + 8, msg.record.data() + 24, &gameAccount)) {
        WorldPrint(L"auth: login refused: the game token was not issued by the portal");
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, WORLD_ERROR_REFUSED });
    }
    for (WorldAccount & each : state.accounts->list)
        if (each.gameAccount == gameAccount)
            state.account = &each;
    if (!state.account) {
        WorldPrint(L"auth: login refused: no account of game account %s", gameAccount.c_str());
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, WORLD_ERROR_REFUSED });
    }
    WorldTakeCreatedInto(state);
    const WorldAccount & account = *state.account;
    std::wstring         named   = WorldRecordText(msg, 40, 20);
    int                  index   = WorldFindCharacter(account, named);
    if (index < 0) {
        WorldPrint(L"auth: login refused: no character %s", named.c_str());
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, WORLD_ERROR_NO_CHARACTER });
    }
    WorldPrint(L"auth: login of %s with the portal's user id and token", account.email.c_str());
    // Once every character is deleted the account logs in without one.
    static const WorldCharacter s_worldNone = {};
    const WorldCharacter & selected = (size_t) index < account.characters.size() ? account.characters[(size_t) index]
                                                                                : s_worldNone;
    bool sent = true;
    if (!account.matrixCard.empty()) {
        uint8_t challenge[sizeof(account.matrixChallenge)];
        for (unsigned i = 0; i < 3; ++i)
            for (unsigned b = 0; b < 4; ++b)
                challenge[4 * i + b] = (uint8_t) (account.matrixChallenge[i] >> (8 * b));
        sent = peer.Send({ WORLD_REPLY_MATRIX, serial, (uintptr_t) challenge }, false);
        WorldPrint(L"auth: matrix card challenge sent");
    }
    for (const WorldCharacter & character : account.characters) {
        // A kept character that never uploaded a summary is listed with the
        // look it has on the map, so that its profession is a real one.
        const std::vector<uint8_t> summary = character.summary.empty() ? WorldLookSummary(character) : character.summary;
        sent = sent && peer.Send({ WORLD_REPLY_CHARACTER, serial, (uintptr_t) character.id, 0,
                                   (uintptr_t) character.name.c_str(), summary.size(), (uintptr_t) summary.data() },
                                 false);
    }
    sent = sent && WorldSendFlood(state, peer, serial);
    sent = sent
        && peer.Send({ WORLD_REPLY_ACCOUNT_DATA, serial, state.account->accountData.size(),
                       (uintptr_t) state.account->accountData.data() }, false)
        && peer.Send({ WORLD_REPLY_EMAIL_STATUS, serial, WORLD_EMAIL_VALIDATED }, false)
        && WorldSendAccountReply(peer, serial, account, selected)
        && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, 0 })
        && WorldSendPlayers(state, peer);
    if (sent) {
        WorldPrint(L"auth: login replies sent");
        state.character = selected.name;
        if (!selected.name.empty())
            WorldPrint(L"auth: character selected: %s", selected.name.c_str());
    }
    return sent;
}

bool WorldOnSelect (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    uintptr_t    serial = msg.Word(1);
    std::wstring name   = WorldRecordText(msg, 8, 20);
    int          index  = -1;
    if (state.account && !name.empty()) {
        WorldTakeCreatedInto(state);
        index = WorldFindCharacter(*state.account, name);
    }
    if (index < 0) {
        WorldPrint(L"auth: selection of %s refused", name.c_str());
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, WORLD_ERROR_NO_CHARACTER });
    }
    WorldPrint(L"auth: character selected: %s", name.c_str());
    state.character = name;
    return WorldSendAccountReply(peer, serial, *state.account, state.account->characters[(size_t) index])
        && peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, serial, 0 });
}

// The character of that exact name; -1 when there is none or nobody is
// logged in.
int WorldNamedCharacter (const WorldAuthState & state, const std::wstring & name) {
    return state.account && !name.empty() ? WorldFindCharacter(*state.account, name) : -1;
}

bool WorldOnDelete (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    std::wstring name  = WorldRecordText(msg, 8, 20);
    int          index = WorldNamedCharacter(state, name);
    if (index < 0) {
        WorldPrint(L"auth: deletion of %s refused", name.c_str());
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_NO_CHARACTER });
    }
    state.account->characters.erase(state.account->characters.begin() + index);
    WorldKeepAll(state);
    WorldPrint(L"auth: character deleted: %s", name.c_str());
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
}

// The record: serial, name (20 units), byte count, bytes. The count comes
// from the client: bounded by the summary's limit and by the record.
bool WorldOnSummary (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    constexpr size_t WORLD_SUMMARY_AT = 52;
    std::wstring name  = WorldRecordText(msg, 8, 20);
    int          index = WorldNamedCharacter(state, name);
    uint32_t     bytes = msg.record.size() >= WORLD_SUMMARY_AT ? msg.Word(12) : WORLD_SUMMARY_MAX + 1;
    if (index < 0 || bytes > WORLD_SUMMARY_MAX || bytes > msg.record.size() - WORLD_SUMMARY_AT) {
        WorldPrint(L"auth: summary of %s refused", name.c_str());
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_REFUSED });
    }
    const auto first = msg.record.begin() + WORLD_SUMMARY_AT;
    state.account->characters[(size_t) index].summary.assign(first, first + bytes);
    WorldKeepAll(state);
    WorldPrint(L"auth: summary of %s stored (%u bytes)", name.c_str(), bytes);
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
}

// The connection stays; what follows belongs to the next login.
bool WorldOnLogout (WorldAuthState & state, CMsgTestPeer &, const CMsgTestPeer::Message &) {
    if (state.account)
        WorldPrint(L"auth: logout of %s", state.account->email.c_str());
    state.account = nullptr;
    state.character.clear();
    return true;
}

// The grant points at the world's own client port: the game server is here.
bool WorldOnTransfer (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    if (!state.account)
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_REFUSED });
    WorldPrint(L"auth: map transfer to map %u granted", msg.Word(2));
    const int index = WorldFindCharacter(*state.account, state.character);
    WorldNoteTransfer(msg.Word(2), state.account->email, state.character,
                      index < 0 ? WorldLook() : WorldCharacterLook(state.account->characters[(size_t) index]));
    return peer.Send({ WORLD_REPLY_GRANT, msg.Word(1), msg.Word(2), msg.Word(3), (uintptr_t) &state.gameAddress, 0 });
}

// Account data belong to the logged-in account: before a login they are
// refused, and so are the parts that would follow.
bool WorldOnAccountHead (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    uint32_t total = msg.Word(2);
    if (!state.account || total > WORLD_ACCOUNT_DATA_MAX) {
        if (!state.account)
            WorldPrint(L"auth: account data before a login refused");
        state.incoming.clear();
        state.incomingBytes = 0;
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_REFUSED });
    }
    state.incoming.clear();
    state.incomingBytes = total;
    if (total)
        return true;
    state.account->accountData.clear();
    WorldKeepAll(state);
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
}

bool WorldOnAccountPart (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    // The peer sizes every record for its largest form.
    uint32_t bytes = msg.Word(2);
    if (!state.account || bytes > msg.record.size() - 12 || state.incoming.size() + bytes > state.incomingBytes)
        return false;
    state.incoming.insert(state.incoming.end(), msg.record.begin() + 12, msg.record.begin() + 12 + bytes);
    if (state.incoming.size() < state.incomingBytes)
        return true;
    state.account->accountData = state.incoming;
    WorldKeepAll(state);
    WorldPrint(L"auth: account data stored (%u bytes)", (unsigned) state.account->accountData.size());
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
}

// The answer is the digits of the challenge's three cells, in order.
bool WorldOnMatrixAnswer (WorldAuthState & state, CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    if (!state.account) {
        WorldPrint(L"auth: matrix card answer refused");
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_REFUSED });
    }
    const WorldAccount & account = *state.account;
    const std::wstring   answer  = WorldRecordText(msg, 8, WORLD_MATRIX_ANSWER_CHARS);
    std::wstring         wanted;
    for (uint32_t cell : account.matrixChallenge)
        if (cell < account.matrixCard.size())
            wanted += account.matrixCard[cell];
    if (account.matrixCard.empty() || answer != wanted) {
        WorldPrint(L"auth: matrix card answer refused");
        return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), WORLD_ERROR_REFUSED });
    }
    WorldPrint(L"auth: matrix card answered");
    return peer.Send({ CMsgTestAuthServer::GENERIC_REPLY, msg.Word(1), 0 });
}

} // namespace

void WorldPortalSetUp (CMsgTestPortalServer & portal, const std::vector<WorldAccount> & accounts) {
    CMsgTestPortalServer::Script & script = portal.GetScript();
    script.account      = accounts[0].email;
    script.password     = accounts[0].password;
    script.gameAccounts = { accounts[0].gameAccount };
    for (size_t i = 1; i < accounts.size(); ++i)
        script.moreLogins.push_back({ accounts[i].email, accounts[i].password, { accounts[i].gameAccount } });
    // Each connection has a thread of its own: its hello names the account
    // of its proof.
    portal.SetObserver([] (const std::wstring & line) {
        // Plain characters: the 64-bit runtime runs a thread-local object's
        // destructor after it has freed the object's storage.
        thread_local wchar_t s_named[256];
        if (!line.compare(0, 6, L"hello ")) {
            const std::wstring named = line.substr(6, line.find(L' ', 6) - 6);
            wcsncpy(s_named, named.c_str(), std::size(s_named) - 1);
        }
        if (line == L"proof ok")
            WorldPrint(L"portal: login of %s", s_named);
        else if (line == L"proof bad")
            WorldPrint(L"portal: login refused: wrong e-mail or password");
        else
            WorldPrint(L"portal: %s", line.c_str());
    });
}

void WorldAuthSetUp (CMsgTestAuthServer & auth, CMsgTestPortalServer & portal, WorldAccounts & accounts,
                     unsigned clientPort) {
    auto state      = std::make_shared<WorldAuthState>();
    state->accounts = &accounts;
    state->portal   = &portal;
    AddrFromString(&state->gameAddress, L"127.0.0.1", clientPort);
    // Every handler under the accounts' lock.
    using FHandler = bool (*) (WorldAuthState &, CMsgTestPeer &, const CMsgTestPeer::Message &);
    auto locked = [state] (FHandler handler) {
        return [state, handler] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
            std::lock_guard<std::mutex> lock(state->accounts->lock);
            return handler(*state, p, msg);
        };
    };

    CMsgTestPeer & peer = auth.Peer();
    peer.OnEveryMessage([] (const CMsgTestPeer::Message & msg) {
        WorldPrint(L"auth <- %u", msg.id);
        if (msg.id == WORLD_AUTH_CLIENT_ID)
            WorldPrint(L"auth: session (build %u)", msg.Word(1));
    });
    peer.OnMessage(WORLD_AUTH_LOGIN, locked(WorldOnLogin));
    peer.OnMessage(WORLD_AUTH_FILE_CRC, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message &) {
        return WorldSendFileFlood(*state, p);
    });
    peer.OnMessage(WORLD_AUTH_SELECT, locked(WorldOnSelect));
    peer.OnMessage(WORLD_AUTH_DELETE, locked(WorldOnDelete));
    peer.OnMessage(WORLD_AUTH_SUMMARY, locked(WorldOnSummary));
    peer.OnMessage(WORLD_AUTH_LOGOUT, locked(WorldOnLogout));
    for (unsigned id : { WORLD_AUTH_TRANSFER, WORLD_AUTH_TRANSFER_REC })
        peer.OnMessage(id, locked(WorldOnTransfer));
    WorldShopSetUp(peer, accounts.list[0].shop);
    peer.OnMessage(WORLD_AUTH_ACCOUNT_HEAD, locked(WorldOnAccountHead));
    peer.OnMessage(WORLD_AUTH_ACCOUNT_PART, locked(WorldOnAccountPart));
    peer.OnMessage(WORLD_AUTH_MATRIX_ANSWER, locked(WorldOnMatrixAnswer));
    // The accepted agreement is the account's from now on.
    peer.OnMessage(WORLD_AUTH_LICENCE, locked([] (WorldAuthState & s, CMsgTestPeer &, const CMsgTestPeer::Message & msg) {
        if (!s.account)
            return true;
        s.account->licenceVersion = msg.Word(1);
        WorldPrint(L"auth: licence agreement %u accepted", s.account->licenceVersion);
        WorldKeepAll(s);
        return true;
    }));
    peer.OnConnect([state] (CMsgTestPeer &) {
        std::lock_guard<std::mutex> lock(state->accounts->lock);
        state->account = nullptr;
        WorldPrint(L"auth: connection");
    });
    peer.OnClose([] (CMsgTestPeer & p) {
        WorldPrint(p.ProtocolError() ? L"auth: connection ended on a protocol error" : L"auth: connection ended");
    });
}
