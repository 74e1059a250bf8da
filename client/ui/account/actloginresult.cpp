// The login result as the login and re-login dialogs take it from the event
// context, and the error record its failures show.

#include "client/ui/account/actlocal.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <cstring>

bool LoginReadResult (const FrameMsgPostedEvent & posted, GcLoginResult * result) {
    if (posted.bytes != sizeof(GcLoginResult) || !posted.data) {
        LogPrintf(LOG_ERROR, "Login: a result of %u bytes ignored", posted.bytes);
        return false;
    }
    memcpy(result, posted.data, sizeof(*result));
    // Texts from the network are terminated before anyone reads them.
    result->accountName[arrsize(result->accountName) - 1]     = 0;
    result->characterName[arrsize(result->characterName) - 1] = 0;
    return true;
}

UiErrorRecord LoginErrorRecord (const GcLoginResult & result, uint32_t code) {
    UiErrorRecord record = {};
    record.code          = code;
    record.address       = result.address;
    record.territory     = result.homeTerritory;
    record.diag0         = (int16_t) result.portalWords[0];
    record.diag1         = result.portalWords[1];
    record.diag2         = result.portalWords[2];
    record.diag3         = (int16_t) result.portalWords[3];
    return record;
}
