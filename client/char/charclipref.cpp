// Stand-in until the character client's requests are built: no character is
// ever present, so there is nothing to send to; the call is recorded in the
// stand-in call log.
#include "client/char/charcli.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void CharCliSendPreferences (unsigned bytes, const void * data) {
    ASSERT(bytes || !data);
    StandInLog("CharCliSendPreferences(%u)", bytes);
}
