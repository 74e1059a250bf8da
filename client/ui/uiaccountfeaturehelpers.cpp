// The unlock types' features and counters.

#include "client/ui/uiaccountfeaturehelpers.h"

#include "base/rtl/error.h"
#include "client/account/acctcli.h"
#include "client/const/constaccount.h"

namespace {

struct AccountUnlock {
    unsigned labelFeature;
    unsigned counters[2];  // 0: none
};

const AccountUnlock s_accountUnlocks[UI_ACCOUNT_UNLOCK_TYPES] = {
    { 5, { 5, 0 } }, { 36, { 36, 0 } }, { 4, { 4, 0 } }, { 2, { 44, 2 } }, { 3, { 45, 3 } },
};

const AccountUnlock & AccountUnlockGet (unsigned type) {
    if (type >= UI_ACCOUNT_UNLOCK_TYPES)
        ASSERT_SWITCH(type);
    return s_accountUnlocks[type];
}

} // namespace

unsigned UiAccountUnlockGetLabelTextId (unsigned type) {
    return ConstAccountGetFeatureTextId(AccountUnlockGet(type).labelFeature);
}

uint32_t UiAccountUnlockGetAvailableCount (unsigned type) {
    uint32_t available = 0;
    for (unsigned counter : AccountUnlockGet(type).counters)
        if (counter)
            available += AccountCliGetCounterRemaining(counter);
    return available;
}

unsigned UiAccountFeatureToUnlockType (unsigned feature) {
    for (unsigned type = 0; type < UI_ACCOUNT_UNLOCK_TYPES; ++type)
        for (unsigned counter : s_accountUnlocks[type].counters)
            if (counter && counter == feature)
                return type;
    return UI_ACCOUNT_UNLOCK_NONE;
}
