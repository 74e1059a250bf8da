// Account requests whose only reply is the generic one: their result is the
// error and, for some, the text that the request was about.

#include "client/net/cli/gcapi_local.h"

#include "base/rtl/str.h"
#include "net/gamelib/credential.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// A request whose result is the error word and, for some, the text that the
// request was about (textChars units).
CGcRequest * NewTextRequest (unsigned kind, unsigned eventCode, const wchar_t text[], unsigned textChars,
                             CGcRequest::FSend send) {
    CGcRequest * request = new CGcRequest(kind, eventCode, sizeof(int32_t) + textChars * sizeof(wchar_t),
                                          std::move(send));
    if (textChars)
        StrCopy((wchar_t *) (request->Record() + sizeof(int32_t)), text ? text : L"", textChars);
    return request;
}

} // namespace

CGcRequest::CGcRequest (GcTransactionCode code, unsigned eventCode, unsigned resultBytes, FSend send)
: CGcTransaction(code, MSG_PROTOCOL_AUTH), m_eventCode(eventCode), m_send(std::move(send)),
  m_result(resultBytes) {}

void CGcRequest::Send () {
    m_send(m_serial);
    m_send = nullptr;
}

void CGcRequest::Complete () {
    memcpy(m_result.data(), &m_error, sizeof(m_error));
    GcPostEvent(m_eventCode, m_result.data(), (unsigned) m_result.size());
}

void GcApiRequestValidationMail () {
    GcApiQueue(NewTextRequest(GC_KIND_VALIDATION_MAIL, NET_EVENT_VALIDATION_MAIL, nullptr, 0,
                              [] (uint32_t serial) { GcAuthSendValidationMail(serial); }));
}

void GcApiResetPassword (const wchar_t email[]) {
    wchar_t address[GC_ACCOUNT_CHARS];
    StrCopy(address, email ? email : L"", GC_ACCOUNT_CHARS);
    std::wstring sent(address);
    GcApiQueue(NewTextRequest(GC_KIND_RESET_PASSWORD, NET_EVENT_PASSWORD_RESET, address, GC_ACCOUNT_CHARS,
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
    GcApiQueue(NewTextRequest(GC_KIND_CHANGE_PASSWORD, NET_EVENT_PASSWORD_CHANGED, account, GC_ACCOUNT_CHARS,
                              [digests] (uint32_t serial) {
                                   GcAuthSendChangePassword(serial, digests->oldDigest, digests->newDigest);
                                   MemZeroSecure(digests.get(), sizeof(Digests));
                               }));
}

void GcApiSendLoginText (const wchar_t text[]) {
    std::wstring sent(text ? text : L"");
    GcApiQueue(NewTextRequest(GC_KIND_LOGIN_TEXT, NET_EVENT_LOGIN_TEXT, nullptr, 0,
                              [sent] (uint32_t serial) { GcAuthSendLoginText(serial, sent.c_str()); }));
}
