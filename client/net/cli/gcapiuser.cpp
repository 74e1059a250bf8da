// Requests of the account and character screens beyond the login: account
// creation, e-mail change, character summaries and renames, friends and the
// district counts.

#include "client/net/cli/gcapi_local.h"
#include "client/net/cli/gcauth_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "net/gamelib/credential.h"

#include <cstring>

namespace {

// Account creation (kind 0): like the login, on the connection start-up chose.
class CGcCreateAccount : public CGcTransaction {
public:
    CGcCreateAccount (const wchar_t accountName[], const uint8_t digest[CREDENTIAL_DIGEST_BYTES])
    : CGcTransaction(GC_KIND_CREATE_ACCOUNT, MSG_PROTOCOL_AUTH) {
        StrCopyLower(m_result.accountName, accountName ? accountName : L"", GC_ACCOUNT_CHARS);
        memcpy(m_digest, digest, sizeof(m_digest));
    }
    ~CGcCreateAccount () override { MemZeroSecure(m_digest, sizeof(m_digest)); }

    bool Open () override {
        GcConnStartAuth(0, GcConnLoadLastAddress());
        return true;
    }

    void Send () override {
        m_code |= GC_TRANS_BIT_SESSION_EVENT;
        GcAuthSendCreateAccount(m_serial, m_result.accountName, m_digest);
        MemZeroSecure(m_digest, sizeof(m_digest));
        GcAccountClear();
    }

    void SetName (const wchar_t text[]) override { StrCopy(m_result.accountName, text, GC_ACCOUNT_CHARS); }

    void SetAddress (const NetAddress & address, uint32_t value) override {
        m_result.address = address;
        m_result.word    = value;
    }

    void Receive (unsigned messageId, const void * record) override {
        if (messageId != 17)
            return;
        const MsgAccount & msg = *(const MsgAccount *) record;
        m_result.access   = GcLoad64(msg.access);
        m_result.features = GcLoad64(msg.features);
    }

    void Complete () override {
        m_result.error = m_error;
        if (m_error == NET_ERROR_CANCELLED)
            GcConnClose(MSG_PROTOCOL_AUTH);
        GcPostEvent(NET_EVENT_ACCOUNT_CREATED, &m_result, sizeof(m_result));
    }

private:
    GcCreateAccountResult m_result = {};
    uint8_t               m_digest[CREDENTIAL_DIGEST_BYTES];
};

class CGcChangeEmail : public CGcTransaction {
public:
    CGcChangeEmail (const wchar_t email[], const uint8_t currentDigest[CREDENTIAL_DIGEST_BYTES],
                    const uint8_t newDigest[CREDENTIAL_DIGEST_BYTES])
    : CGcTransaction(GC_KIND_CHANGE_EMAIL, MSG_PROTOCOL_AUTH) {
        StrCopy(m_result.accountName, GcAccountGet().accountName, GC_ACCOUNT_CHARS);
        StrCopy(m_result.email, email, GC_ACCOUNT_CHARS);
        memcpy(m_currentDigest, currentDigest, sizeof(m_currentDigest));
        memcpy(m_newDigest, newDigest, sizeof(m_newDigest));
    }
    ~CGcChangeEmail () override { Forget(); }

    void Send () override {
        GcAuthSendChangeEmail(m_serial, m_currentDigest, m_newDigest, m_result.email);
        Forget();
    }

    void Complete () override {
        m_result.error = m_error;
        GcAccountState & account = GcAccountGet();
        if (!m_error
            && (account.emailStatus == NET_MAIL_VALIDATION_REJECTED
                || account.emailStatus == NET_MAIL_VALIDATION_RETURNED))
            StrCopy(account.accountName, m_result.email, GC_ACCOUNT_CHARS);
        GcPostEvent(NET_EVENT_EMAIL_CHANGED, &m_result, sizeof(m_result));
    }

private:
    void Forget () {
        MemZeroSecure(m_currentDigest, sizeof(m_currentDigest));
        MemZeroSecure(m_newDigest, sizeof(m_newDigest));
    }

    GcChangeEmailResult m_result = {};
    uint8_t             m_currentDigest[CREDENTIAL_DIGEST_BYTES];
    uint8_t             m_newDigest[CREDENTIAL_DIGEST_BYTES];
};

class CGcCharacterSummary : public CGcTransaction {
public:
    CGcCharacterSummary (const wchar_t name[], const uint8_t characterId[16], unsigned bytes, const void * summary)
    : CGcTransaction(GC_KIND_CHARACTER_SUMMARY, MSG_PROTOCOL_AUTH) {
        StrCopy(m_result.name, name ? name : L"", GC_NAME_CHARS);
        if (characterId)
            memcpy(m_characterId, characterId, sizeof(m_characterId));
        m_result.summaryBytes = bytes;
        if (bytes)
            memcpy(m_result.summary, summary, bytes);
    }

    void Send () override {
        GcAuthSendCharacterSummary(m_serial, m_result.name, m_result.summaryBytes, m_result.summary);
    }

    void Complete () override {
        m_result.error = m_error;
        if (!m_error) {
            GcCharacterEntry * entry = GcAccountAddCharacter(m_result.name);
            memcpy(entry->characterId, m_characterId, sizeof(entry->characterId));
            entry->summaryBytes = m_result.summaryBytes;
            memcpy(entry->summary, m_result.summary, sizeof(entry->summary));
        }
        GcPostEvent(NET_EVENT_SUMMARY_STORED, &m_result, sizeof(m_result));
    }

private:
    GcCharacterSummaryResult m_result = {};
    uint8_t                  m_characterId[16] = {};
};

// Both forms of the rename are one kind; they differ in message and event.
class CGcRenameCharacter : public CGcTransaction {
public:
    CGcRenameCharacter (const wchar_t oldName[], const wchar_t newName[], bool secondForm)
    : CGcTransaction(GC_KIND_RENAME_CHARACTER, MSG_PROTOCOL_AUTH), m_secondForm(secondForm) {
        StrCopy(m_result.oldName, oldName ? oldName : L"", GC_NAME_CHARS);
        StrCopy(m_result.newName, newName ? newName : L"", GC_NAME_CHARS);
    }

    void Send () override {
        if (m_secondForm)
            GcAuthSendRenameCharacterAlt(m_serial, m_result.oldName, m_result.newName);
        else
            GcAuthSendRenameCharacter(m_serial, m_result.oldName, m_result.newName);
    }

    void Complete () override {
        m_result.error = m_error;
        if (!m_error)
            for (GcCharacterEntry & entry : GcAccountGet().characters)
                if (!StrCmp(entry.name, m_result.oldName, GC_NAME_CHARS)) {
                    StrCopy(entry.name, m_result.newName, GC_NAME_CHARS);
                    break;
                }
        GcPostEvent(m_secondForm ? NET_EVENT_RENAMED_ALT : NET_EVENT_RENAMED, &m_result, sizeof(m_result));
    }

private:
    GcRenameResult m_result = {};
    bool           m_secondForm;
};

class CGcFriendAdd : public CGcTransaction {
public:
    // playerId null: by the character name.
    CGcFriendAdd (const uint8_t playerId[16], const wchar_t characterName[], const wchar_t accountName[],
                  uint32_t listKind)
    : CGcTransaction(GC_KIND_FRIEND_ADD, MSG_PROTOCOL_AUTH), m_byId(playerId != nullptr) {
        m_result.listKind = listKind;
        if (playerId)
            memcpy(m_result.playerId, playerId, sizeof(m_result.playerId));
        StrCopy(m_result.characterName, characterName ? characterName : L"", GC_NAME_CHARS);
        StrCopy(m_result.accountName, accountName ? accountName : L"", GC_NAME_CHARS);
    }

    void Send () override {
        if (m_byId)
            GcAuthSendFriendAddById(m_serial, m_result.listKind, m_result.playerId);
        else
            GcAuthSendFriendAdd(m_serial, m_result.listKind, m_result.characterName, m_result.accountName);
    }

    void SetName (const wchar_t text[]) override {
        if (text[0])
            StrCopy(m_result.accountName, text, GC_NAME_CHARS);
    }

    void Complete () override {
        m_result.error = m_error;
        GcPostEvent(NET_EVENT_FRIEND_ADDED, &m_result, sizeof(m_result));
    }

private:
    GcFriendResult m_result = {};
    bool           m_byId;
};

class CGcFriendRename : public CGcTransaction {
public:
    CGcFriendRename (const uint8_t playerId[16], const wchar_t name[])
    : CGcTransaction(GC_KIND_FRIEND_RENAME, MSG_PROTOCOL_AUTH) {
        if (playerId)
            memcpy(m_result.playerId, playerId, sizeof(m_result.playerId));
        StrCopy(m_result.name, name ? name : L"", GC_NAME_CHARS);
    }

    void Send () override { GcAuthSendFriendRename(m_serial, m_result.playerId, m_result.name); }

    void SetName (const wchar_t text[]) override { StrCopy(m_result.name, text, GC_NAME_CHARS); }

    void Complete () override {
        m_result.error = m_error;
        GcPostEvent(NET_EVENT_FRIEND_RENAMED, &m_result, sizeof(m_result));
    }

private:
    GcFriendRenameResult m_result = {};
};

// Message 26 as the message layer lays it out: {district index, count} items.
struct MsgDistricts {
    uint32_t id, serial, items;
    struct { uint32_t index, count; } item[NET_DISTRICTS];
};

class CGcDistrictCounts : public CGcTransaction {
public:
    CGcDistrictCounts (uint32_t map, uint32_t firstSelector, uint32_t secondSelector)
    : CGcTransaction(GC_TRANS_BIT_GAME | GC_KIND_DISTRICT_COUNTS, MSG_PROTOCOL_AUTH) {
        m_result.map            = map;
        m_result.firstSelector  = firstSelector;
        m_result.secondSelector = secondSelector;
    }

    void Send () override {
        GcAuthSendDistrictCounts(m_serial, m_result.map, m_result.secondSelector, m_result.firstSelector);
    }

    void Receive (unsigned messageId, const void * record) override {
        if (messageId != 26)
            return;
        const MsgDistricts & msg = *(const MsgDistricts *) record;
        for (unsigned i = 0; i < msg.items && i < NET_DISTRICTS; ++i) {
            if (msg.item[i].index < NET_DISTRICTS)
                m_result.counts[msg.item[i].index] = msg.item[i].count;
            m_result.total += msg.item[i].count;
        }
    }

    void Complete () override {
        m_result.error = m_error;
        GcPostEvent(NET_EVENT_DISTRICT_COUNTS, &m_result, sizeof(m_result));
    }

private:
    GcDistrictCountsResult m_result = {};
};

} // namespace

void GcApiCreateAccount (const wchar_t accountName[], const wchar_t password[]) {
    GcApiCancelMatching(0xFFFFFFFF);
    wchar_t name[GC_ACCOUNT_CHARS];
    StrCopyLower(name, accountName ? accountName : L"", GC_ACCOUNT_CHARS);
    uint8_t digest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(name, password ? password : L"", digest);
    GcApiQueue(new CGcCreateAccount(name, digest));
    MemZeroSecure(digest, sizeof(digest));
}

void GcApiChangeEmail (const wchar_t email[], const wchar_t password[]) {
    // The password goes into both digests as typed: the server's digest of
    // the current one was made from it so.
    wchar_t address[GC_ACCOUNT_CHARS];
    StrCopyLower(address, email ? email : L"", GC_ACCOUNT_CHARS);
    const wchar_t * secret = password ? password : L"";
    uint8_t currentDigest[CREDENTIAL_DIGEST_BYTES];
    uint8_t newDigest[CREDENTIAL_DIGEST_BYTES];
    CredentialHash(GcAccountGet().accountName, secret, currentDigest);
    CredentialHash(address, secret, newDigest);
    GcApiQueue(new CGcChangeEmail(address, currentDigest, newDigest));
    MemZeroSecure(currentDigest, sizeof(currentDigest));
    MemZeroSecure(newDigest, sizeof(newDigest));
}

void GcApiSetCharacterSummary (const wchar_t name[], const uint8_t characterId[16], unsigned bytes,
                               const void * summary) {
    if (bytes > NET_CHARACTER_SUMMARY_MAX)
        ErrorAssert("charSummaryBytes <= sizeof(trans->m_event.inCharacterData)", __FILE__, __LINE__);
    GcApiQueue(new CGcCharacterSummary(name, characterId, bytes, summary));
}

void GcApiRenameCharacter (const wchar_t oldName[], const wchar_t newName[]) {
    GcApiQueue(new CGcRenameCharacter(oldName, newName, false));
}

void GcApiRenameCharacterAlt (const wchar_t oldName[], const wchar_t newName[]) {
    GcApiQueue(new CGcRenameCharacter(oldName, newName, true));
}

void GcApiFriendAdd (const wchar_t characterName[], const wchar_t accountName[], uint32_t listKind) {
    GcApiQueue(new CGcFriendAdd(nullptr, characterName, accountName, listKind));
}

void GcApiFriendAddById (const uint8_t playerId[16], const wchar_t accountName[], uint32_t listKind) {
    static const uint8_t s_noPlayer[16] = {};
    GcApiQueue(new CGcFriendAdd(playerId ? playerId : s_noPlayer, nullptr, accountName, listKind));
}

void GcApiFriendRename (const uint8_t playerId[16], const wchar_t name[]) {
    GcApiQueue(new CGcFriendRename(playerId, name));
}

void GcApiRequestDistrictCounts (uint32_t map, uint32_t firstSelector, uint32_t secondSelector) {
    GcApiQueue(new CGcDistrictCounts(map, firstSelector, secondSelector));
}
