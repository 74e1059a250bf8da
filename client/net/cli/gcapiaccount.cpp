// Account requests whose only reply is the generic one: their result is the
// error and, for some, the text that the request was about.

#include "client/net/cli/gcapi_local.h"

#include "base/rtl/str.h"
#include "net/gamelib/credential.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class CGcSimpleRequest : public CGcTransaction {
public:
    using FSend = std::function<void (uint32_t serial)>;

    // The result record: the error word, then text of textChars units.
    CGcSimpleRequest (unsigned kind, unsigned eventCode, const wchar_t text[], unsigned textChars, FSend send)
    : CGcTransaction(kind, MSG_PROTOCOL_AUTH), m_eventCode(eventCode), m_send(std::move(send)),
      m_result(sizeof(int32_t) + textChars * sizeof(wchar_t)) {
        if (textChars)
            StrCopy((wchar_t *) (m_result.data() + sizeof(int32_t)), text ? text : L"", textChars);
    }

    void Send () override {
        m_send(m_serial);
        m_send = nullptr;
    }

    void Complete () override {
        memcpy(m_result.data(), &m_error, sizeof(m_error));
        GcPostEvent(m_eventCode, m_result.data(), (unsigned) m_result.size());
    }

private:
    unsigned             m_eventCode;
    FSend                m_send;
    std::vector<uint8_t> m_result;
};

} // namespace

void GcApiRequestValidationMail () {
    GcApiQueue(new CGcSimpleRequest(GC_KIND_VALIDATION_MAIL, NET_EVENT_VALIDATION_MAIL, nullptr, 0,
                               [] (uint32_t serial) { GcAuthSendValidationMail(serial); }));
}

void GcApiResetPassword (const wchar_t email[]) {
    wchar_t address[GC_ACCOUNT_CHARS];
    StrCopy(address, email ? email : L"", GC_ACCOUNT_CHARS);
    std::wstring sent(address);
    GcApiQueue(new CGcSimpleRequest(GC_KIND_RESET_PASSWORD, NET_EVENT_PASSWORD_RESET, address, GC_ACCOUNT_CHARS,
                               [sent] (uint32_t serial) { GcAuthSendResetPassword(serial, sent.c_str()); }));
}

void GcApiChangePassword (const wchar_t oldPassword[], const wchar_t newPassword[]) {
    const wchar_t * account = GcAccountGet().accountName;
    struct Digests {
        uint8_t oldDigest[CREDENTIAL_DIGEST_BYTES];
        uint8_t newDigest[CREDENTIAL_DIGEST_BYTES];
    };
    auto digests = std::make_shared<Digests>();
    CredentialHash(account, oldPassword ? oldPassword : L"", digests->oldDigest);
    CredentialHash(account, newPassword ? newPassword : L"", digests->newDigest);
    GcApiQueue(new CGcSimpleRequest(GC_KIND_CHANGE_PASSWORD, NET_EVENT_PASSWORD_CHANGED, account, GC_ACCOUNT_CHARS,
                               [digests] (uint32_t serial) {
                                   GcAuthSendChangePassword(serial, digests->oldDigest, digests->newDigest);
                                   MemZeroSecure(digests.get(), sizeof(Digests));
                               }));
}

void GcApiSendLoginText (const wchar_t text[]) {
    std::wstring sent(text ? text : L"");
    GcApiQueue(new CGcSimpleRequest(GC_KIND_LOGIN_TEXT, NET_EVENT_LOGIN_TEXT, nullptr, 0,
                               [sent] (uint32_t serial) { GcAuthSendLoginText(serial, sent.c_str()); }));
}
