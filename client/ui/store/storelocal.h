#pragma once
// What the store's model files share, and the rule tables its tests read.

#include <cstdint>

#include "client/ui/store/storecart.h"

// A purchase rule: the chapter access bits the entry grants, the feature bits
// that keep it from an account that has them, and its unlock counter.
struct StoreRule {
    uint64_t grants;
    uint64_t featureMask;
    uint32_t unlockKind;  // 0 = none
    uint32_t entry;
};

// Parts sold alone or as a bundle. A part needs the bundle neither owned nor
// in the cart; the bundle allows at most heldLimit of its parts held.
struct StoreBundle {
    uint32_t partKinds[3];
    uint32_t partEntries[3];
    unsigned partCount;
    uint32_t bundleKind;
    uint32_t bundleEntry;
    unsigned heldLimit;
    bool     excludedBySet;  // the whole set (entry 99) owned or in the cart rules it out
};

constexpr unsigned STORE_RULES   = 89;
constexpr unsigned STORE_BUNDLES = 8;

const StoreRule *   StoreRulesGet ();    // STORE_RULES rows
const StoreBundle * StoreBundlesGet ();  // STORE_BUNDLES rows

// The exclusive group: one of them pays full price under the
// second-unit-half-price sale. In the order that picks it.
inline constexpr unsigned s_storeSlotGroup[] = { 14, 7, 8, 9, 10, 11, 12, 31, 32, 33, 34, 35, 36 };

bool StoreIsGroupMember (unsigned entry);

// The first entry of the category with the same product and an edition that
// is sold in this one (or in every edition); null when there is none.
const ConstStoreRecord * StoreFindEdition (const ConstStoreRecord & entry, unsigned edition);

// The edition of the home territory and text language.
unsigned StoreGetEdition ();
