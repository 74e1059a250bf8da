// The account and character requests of the interface, one transaction
// kind each, and the messages that need none.

#include "client/net/cli/gcapi_local.h"
#include "client/net/cli/gcauth_local.h"

#include "base/rtl/error.h"
#include "base/rtl/str.h"

#include <cstring>

namespace {

// Login (kind 1): on the connection that start-up chose.
class CGcLogin : public CGcTransaction {
public:
    CGcLogin (const GcLoginRequest & request, const uint8_t userId[16], const uint8_t token[16])
    : CGcTransaction(GC_KIND_LOGIN, MSG_PROTOCOL_AUTH), m_request(request) {
        memcpy(m_userId, userId, sizeof(m_userId));
        memcpy(m_token, token, sizeof(m_token));
        StrCopy(m_result.accountName, request.accountName, GC_ACCOUNT_CHARS);
        StrCopy(m_result.characterName, request.characterName, GC_NAME_CHARS);
    }
    ~CGcLogin () override { MemZeroSecure(m_token, sizeof(m_token)); }

    bool Open () override {
        GcConnStartAuth(0, GcConnLoadLastAddress());
        return true;
    }

    void Send () override {
        m_code |= GC_TRANS_BIT_SESSION_EVENT;
        GcAuthSendLogin(m_serial, m_userId, m_token, m_request.characterName);
        MemZeroSecure(m_token, sizeof(m_token));
        GcAccountClear();
    }

    void SetAddress (const NetAddress & address, uint32_t value) override {
        m_result.address       = address;
        m_result.homeTerritory = (int32_t) value;
    }

    void Receive (unsigned messageId, const void * record) override {
        switch (messageId) {
            case 17: {
                const MsgAccount & msg = *(const MsgAccount *) record;
                m_result.homeTerritory   = (int32_t) msg.homeTerritory;
                m_result.word            = msg.word;
                m_result.accountType     = (int32_t) msg.accountType;
                m_result.access          = GcLoad64(msg.access);
                m_result.features        = GcLoad64(msg.features);
                m_result.value8          = msg.value8;
                m_result.paidRenamesUsed = msg.paidRenamesUsed;
                memcpy(m_result.accountId, msg.accountId, sizeof(m_result.accountId));
                memcpy(m_result.characterId, msg.characterId, sizeof(m_result.characterId));
                m_unlockBytes = msg.unlockBytes <= sizeof(m_unlocks) ? msg.unlockBytes : 0;
                memcpy(m_unlocks, msg.unlocks, m_unlockBytes);
                m_accountReply = true;
                break;
            }
            case 20:
                m_result.emailStatus = ((const int32_t *) record)[2];
                break;
            case 27: {
                const MsgSerialWords & msg = *(const MsgSerialWords *) record;
                m_result.completionWords[0] = msg.word1;
                m_result.completionWords[1] = msg.word2;
                break;
            }
            case 34:
                m_result.blockFlag = 1;
                memcpy(m_result.block, ((const MsgLoginBlock *) record)->block, sizeof(m_result.block));
                break;
        }
    }

    void Complete () override {
        m_result.error = m_error;
        if (m_error == NET_ERROR_CANCELLED)
            GcConnClose(MSG_PROTOCOL_AUTH);
        if (!m_error)
            Store();
        GcPostEvent(NET_EVENT_LOGIN, &m_result, sizeof(m_result));
    }

private:
    void Store () {
        GcAccountState & account = GcAccountGet();
        StrCopy(account.accountName, m_request.accountName, GC_ACCOUNT_CHARS);
        memcpy(account.accountId, m_result.accountId, sizeof(account.accountId));
        account.accountType   = m_result.accountType;
        account.homeTerritory = m_result.homeTerritory;
        account.territory     = m_result.homeTerritory;
        account.paidRenamesUsed = m_result.paidRenamesUsed;
        if (m_accountReply)
            GcAccountSetAccess(m_result.access, m_result.features, m_unlockBytes, m_unlocks);

        const wchar_t * name = m_request.characterName;
        if (!name[0] && account.characters.Count())
            name = account.characters[0].name;
        StrCopy(account.characterName, name, GC_NAME_CHARS);
        memcpy(account.characterId, m_result.characterId, sizeof(account.characterId));
        StrCopy(m_result.characterName, name, GC_NAME_CHARS);
        if (m_request.noCharacter)
            GcAuthSendOnlineStatus(1);
    }

    GcLoginRequest m_request;
    uint8_t        m_userId[16];
    uint8_t        m_token[16];
    GcLoginResult  m_result = {};
    bool           m_accountReply = false;
    unsigned       m_unlockBytes = 0;
    uint8_t        m_unlocks[200];
};

class CGcSelectCharacter : public CGcTransaction {
public:
    explicit CGcSelectCharacter (const wchar_t name[]) : CGcTransaction(GC_KIND_SELECT_CHARACTER, MSG_PROTOCOL_AUTH) {
        StrCopy(m_result.name, name ? name : L"", GC_NAME_CHARS);
    }

    void Send () override {
        m_code |= GC_TRANS_BIT_SESSION_EVENT;
        GcAccountClearSelected();
        GcAuthSendSelectCharacter(m_serial, m_result.name);
    }

    void SetAddress (const NetAddress & address, uint32_t value) override {
        m_result.address = address;
        m_result.word    = value;
    }

    void Receive (unsigned messageId, const void * record) override {
        if (messageId == 17)
            memcpy(m_result.characterId, ((const MsgAccount *) record)->characterId, sizeof(m_result.characterId));
    }

    void Complete () override {
        m_result.error = m_error;
        if (!m_error) {
            GcAccountState & account = GcAccountGet();
            StrCopy(account.characterName, m_result.name, GC_NAME_CHARS);
            memcpy(account.characterId, m_result.characterId, sizeof(account.characterId));
        }
        GcPostEvent(NET_EVENT_CHARACTER_SELECTED, &m_result, sizeof(m_result));
    }

private:
    GcSelectCharacterResult m_result = {};
};

class CGcDeleteCharacter : public CGcTransaction {
public:
    explicit CGcDeleteCharacter (const wchar_t name[]) : CGcTransaction(GC_KIND_DELETE_CHARACTER, MSG_PROTOCOL_AUTH) {
        StrCopy(m_result.name, name ? name : L"", GC_NAME_CHARS);
    }

    void Send () override {
        if (!StrCmp(GcAccountGet().characterName, m_result.name, GC_NAME_CHARS)) {
            GcAccountClearSelected();
            m_code |= GC_TRANS_BIT_SESSION_EVENT;
        }
        GcAuthSendDeleteCharacter(m_serial, m_result.name);
    }

    void Complete () override {
        m_result.error = m_error;
        if (!m_error)
            for (GcCharacterEntry & entry : GcAccountGet().characters)
                if (!StrCmp(entry.name, m_result.name, GC_NAME_CHARS))
                    entry.status = GC_DELETED_STATUS;
        GcPostEvent(NET_EVENT_CHARACTER_DELETED, &m_result, sizeof(m_result));
    }

private:
    GcCharacterDeleteResult m_result = {};
};

class CGcSetAccountData : public CGcTransaction {
public:
    CGcSetAccountData (unsigned bytes, const void * data)
    : CGcTransaction(GC_KIND_SET_ACCOUNT_DATA, MSG_PROTOCOL_AUTH), m_bytes(bytes) {
        if (bytes)
            memcpy(m_authData, data, bytes);
    }

    void Send () override { GcAuthSendAccountData(m_serial, m_bytes, m_authData); }

    void Complete () override {
        GcAccountGet().accountDataState = m_error;
        GcPostEvent(NET_EVENT_ACCOUNT_DATA, &m_error, sizeof(m_error));
    }

    unsigned m_bytes;
    uint8_t  m_authData[GC_ACCOUNT_DATA_MAX];
};

// The grant (message 9) carries the game server's address.
class CGcMapTransfer : public CGcTransaction {
public:
    explicit CGcMapTransfer (const GcMapTransferResult & request)
    : CGcTransaction(GC_TRANS_BIT_GAME | GC_KIND_MAP_TRANSFER, MSG_PROTOCOL_AUTH), m_result(request),
      m_territory(request.territory) {}

    void Send () override {
        int32_t map = (int32_t) m_result.words[0];
        if (map >= 0 && (map & 0x1F) == 2)
            GcAuthSendMapTransferRecord(m_serial, (uint32_t) map, m_result.words[1], m_result.secondSelector,
                                        (uint32_t) m_territory, m_result.record);
        else
            GcAuthSendMapTransfer(m_serial, (uint32_t) map, m_result.words[1], m_result.secondSelector,
                                  (uint32_t) m_territory, m_result.extra);
    }

    void SetAddress (const NetAddress & address, uint32_t value) override {
        m_result.address   = address;
        m_result.territory = (int32_t) value;
    }

    void Receive (unsigned messageId, const void * record) override {
        if (messageId != 9)
            return;
        const MsgTransfer & msg = *(const MsgTransfer *) record;
        m_result.words[0]  = msg.word1;
        m_result.words[1]  = msg.word2;
        memcpy(&m_result.address, msg.address, sizeof(m_result.address));
        m_result.grantWord = msg.word;
    }

    void Complete () override {
        m_code |= GC_TRANS_BIT_SESSION_EVENT;
        m_result.error = m_error;
        if (!m_error)
            GcAccountGet().territory = m_territory;
        GcPostEvent(NET_EVENT_MAP_TRANSFER, &m_result, sizeof(m_result));
    }

private:
    GcMapTransferResult m_result;
    int32_t             m_territory;
};

} // namespace

void GcApiQueue (CGcTransaction * trans) {
    GcTransactionQueue(trans);
    GcApiRun();
}

void GcLoginQueue (const GcLoginRequest & request, const uint8_t userId[16], const uint8_t token[16]) {
    GcApiQueue(new CGcLogin(request, userId, token));
}

void GcApiLogout () {
    GcApiCancelMatching(0xFFFFFFFF);
    GcApiRun();
    GcAuthSendLogout(0);
    GcAccountClear();
    GcPostSessionEvent();
    GcAccountState & account = GcAccountGet();
    account.characters.SetCount(0);
    account.access = account.features = account.accessSent = account.featuresSent = 0;
}

bool GcApiIsLoggedIn () {
    return GcAccountIsCharacterSelected() && GcAuthIsLoggedIn();
}

int GcApiGetAuthStatus () {
    uint32_t connectionId;
    return GcAuthGetStatus(&connectionId);
}

int GcApiGetSessionValue (int32_t * value) {
    uint32_t connectionId;
    int      status = GcAuthGetStatus(&connectionId);
    if (status) {
        *value = -1;
        return status;
    }
    *value = GcAccountGet().sessionValue;
    return GcAccountGet().sessionState;
}

int GcApiGetServerFileState () {
    return GcAccountGet().serverFileState;
}

bool GcApiSetAccountData (unsigned bytes, const void * data) {
    if (bytes > GC_ACCOUNT_DATA_MAX)
        ErrorAssert("bytes <= sizeof(trans->m_authData)", __FILE__, __LINE__);
    GcAccountState & account = GcAccountGet();
    if (account.accountDataState == 0 && account.accountData.Count() == bytes
        && (!bytes || !memcmp(account.accountData.Ptr(), data, bytes)))
        return true;
    if (account.accountDataState == NET_PENDING)
        return false;
    account.accountData.SetCount(bytes);
    if (bytes)
        memcpy(account.accountData.Ptr(), data, bytes);
    GcApiQueue(new CGcSetAccountData(bytes, data));
    return true;
}

const void * GcApiGetAccountData (unsigned * bytes) {
    ASSERT(bytes);
    const GcAccountState & account = GcAccountGet();
    if (account.accountDataState == NET_PENDING)
        ErrorAssert("s_authDataError != NET_PENDING", __FILE__, __LINE__);
    *bytes = account.accountData.Count();
    return account.accountData.Ptr();
}

void GcApiDeleteCharacter (const wchar_t name[]) {
    GcApiQueue(new CGcDeleteCharacter(name));
}

void GcApiSelectCharacter (const wchar_t name[]) {
    GcApiQueue(new CGcSelectCharacter(name));
}

void GcApiRequestMapTransfer (int32_t map, uint32_t firstSelector, uint32_t secondSelector, int32_t territory,
                              const wchar_t characterName[], const uint8_t characterId[16],
                              const uint8_t record[16], uint32_t extra) {
    GcApiCancelMatching(GC_TRANS_BIT_GAME);
    GcAccountState & account = GcAccountGet();
    StrCopy(account.characterName, characterName ? characterName : L"", GC_NAME_CHARS);
    if (characterId)
        memcpy(account.characterId, characterId, sizeof(account.characterId));
    else
        memset(account.characterId, 0, sizeof(account.characterId));

    GcMapTransferResult request = {};
    request.words[0]       = (uint32_t) map;
    request.words[1]       = firstSelector;
    request.secondSelector = secondSelector;
    request.territory      = territory == GC_TERRITORY_CURRENT ? account.territory : territory;
    request.extra          = extra;
    memcpy(request.characterId, account.characterId, sizeof(request.characterId));
    if (record)
        memcpy(request.record, record, sizeof(request.record));
    GcApiQueue(new CGcMapTransfer(request));
}

void GcApiRequestMapTransferDefault () {
    constexpr int32_t DEFAULT_MAP = 11;
    const GcAccountState & account = GcAccountGet();
    wchar_t name[GC_NAME_CHARS];
    uint8_t id[16];
    StrCopy(name, account.characterName, GC_NAME_CHARS);
    memcpy(id, account.characterId, sizeof(id));
    GcApiRequestMapTransfer(DEFAULT_MAP, 0, 0, GC_TERRITORY_CURRENT, name, id, nullptr, 0);
}

void GcApiSetOnlineStatus (uint32_t status) {
    GcAuthSendOnlineStatus(status);
}

int GcApiEnsureAuthConnection () {
    uint32_t connectionId;
    int      status = GcAuthGetStatus(&connectionId);
    if (status)
        GcConnStartAuth(1, GcConnLoadLastAddress());
    return status;
}

void GcApiSendLoginChoice (uint8_t choice) {
    GcAuthSendLoginChoice(choice);
}

void GcApiForwardText (const wchar_t text[]) {
    GcAuthSendForwardText(text);
}

void GcApiSetLanguage (unsigned language) {
    GcAccountState & account = GcAccountGet();
    if (language >= GC_LANGUAGES || language == account.language)
        return;
    account.language = language;
    GcAuthSendLanguage(language);
}

unsigned GcApiGetLanguage () {
    return GcAccountGet().language;
}
