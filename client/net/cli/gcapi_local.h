#pragma once
// Private to the network client's interface files.

#include "client/net/cli/gcapi.h"
#include "client/net/cli/gclocal.h"
#include "client/net/cli/gcportal.h"

#include <functional>
#include <vector>

// What GcApiLogin remembers for the login request that the portal's game
// token starts.
struct GcLoginRequest {
    wchar_t accountName[GC_ACCOUNT_CHARS];
    wchar_t characterName[GC_NAME_CHARS];
    bool    noCharacter;
};

// Queues the login request (kind 1) and runs the queue.
void GcLoginQueue (const GcLoginRequest & request, const uint8_t userId[16], const uint8_t token[16]);

// The portal part of start and stop, apart for the tests: loads the library
// and handles its notifications on the active context.
void GcApiPortalStart (const wchar_t portalOption[], bool * needsElevation);
void GcApiPortalStop ();
// GcApiCancel of a login: the portal's part first.
void GcApiCancelLogin ();

// A request whose message a function sends and whose result record is a
// zeroed block of resultBytes that begins with the error word; kinds that
// keep parts of replies fill the rest (Receive).
class CGcRequest : public CGcTransaction {
public:
    using FSend = std::function<void (uint32_t serial)>;

    CGcRequest (GcTransactionCode code, unsigned eventCode, unsigned resultBytes, FSend send);
    void Send () override;
    void Complete () override;

    uint8_t * Record () { return m_result.data(); }

protected:
    template <class T>
    T & ResultAs () {
        ASSERT(sizeof(T) <= m_result.size());
        return *(T *) m_result.data();
    }

private:
    unsigned             m_eventCode;
    FSend                m_send;
    std::vector<uint8_t> m_result;
};
