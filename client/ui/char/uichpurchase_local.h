#pragma once
// The purchase offer banner's tables: the offers by account condition and
// the texts and pictures by offer word bit.

#include "client/ui/char/uichpurchase.h"

struct UiCharUnlockLimit {
    uint16_t kind;   // 1 .. UI_CHAR_PURCHASE_UNLOCK_KINDS
    uint16_t count;  // the offer is over once the account holds this many
};

// A zero mask or kind is no condition.
struct UiCharPurchaseOffer {
    uint32_t                  offerId;
    uint64_t                  accessAny;        // one of these access bits held
    uint64_t                  featuresAny;      // one of these feature bits held
    uint64_t                  accessMissing;    // one of these access bits missing
    uint64_t                  featuresMissing;  // one of these feature bits missing
    uint16_t                  unlockKind;       // must have a count
    const UiCharUnlockLimit * limits;           // ends with kind 0
};

constexpr uint16_t UI_CHAR_PURCHASE_UNLOCK_KINDS = 134;

extern const UiCharPurchaseOffer s_uiCharPurchaseOffers[];
extern const unsigned            s_uiCharPurchaseOfferCount;

bool UiCharPurchaseOfferMatches (const UiCharPurchaseOffer & offer, uint64_t access, uint64_t features);
