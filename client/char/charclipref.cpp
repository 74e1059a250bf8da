// Stand-in until the character client lands: no character is ever present,
// so there is nothing to send to.
#include "client/char/charcli.h"

#include "base/rtl/error.h"

void CharCliSendPreferences (unsigned bytes, const void * data) {
    ASSERT(bytes || !data);
}
