// The purchase rules: how many more units of an entry the account may buy,
// and why an entry cannot go into the cart. They read the account's chapter
// access bits, its feature bits and unlock counters, and the cart itself, so
// that an entry can be bought together with the chapter it needs.

#include "client/ui/store/storelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "client/net/cli/gcapi.h"

namespace {

// {grants, feature mask, unlock kind, entry}. Entries 20-26, 30 and 84-86
// have no row: they are never sold.
const StoreRule s_storeRules[] = {
    { 1, 0, 0, 0 }, { 1, 0, 0, 1 }, { 1, 0, 0, 2 }, { 1, 0, 0, 3 }, { 1, 0, 0, 4 }, { 1, 0, 0, 5 },
    { 1, 0, 0, 6 }, { 2, 0, 0, 7 }, { 2, 0, 0, 8 }, { 2, 0, 0, 9 }, { 2, 0, 0, 10 }, { 2, 0, 0, 11 },
    { 2, 0, 0, 12 }, { 2, 0, 0, 13 }, { 4, 0, 0, 14 }, { 4, 0, 0, 15 }, { 0, 0x10000, 0, 16 },
    { 0, 0x20000, 0, 17 }, { 1, 0x20000, 0, 18 }, { 0, 0, 1, 19 }, { 0, 0, 15, 27 }, { 0, 0, 17, 28 },
    { 0, 0, 18, 29 }, { 1, 0x3F80, 0, 31 }, { 1, 0x3F80, 0, 32 }, { 1, 0x3F80, 0, 33 }, { 1, 0x3F80, 0, 34 },
    { 1, 0x3F80, 0, 35 }, { 1, 0x3F80, 0, 36 }, { 0, 0x3F80, 0, 37 }, { 0, 0x3F80, 0, 38 },
    { 0, 0x3F80, 0, 39 }, { 0, 0x3F80, 0, 40 }, { 0, 0x3F80, 0, 41 }, { 0, 0x3F80, 0, 42 },
    { 1, 0x3F80, 0, 43 }, { 1, 0x3F80, 0, 44 }, { 1, 0x3F80, 0, 45 }, { 1, 0x3F80, 0, 46 },
    { 1, 0x3F80, 0, 47 }, { 1, 0x3F80, 0, 48 }, { 0, 0, 28, 49 }, { 0, 0, 29, 50 }, { 0, 0, 30, 51 },
    { 0, 0, 31, 52 }, { 0, 0, 32, 53 }, { 0, 0, 88, 54 }, { 0, 0, 33, 55 }, { 0, 0x200000000, 0, 56 },
    { 0, 0, 87, 57 }, { 0, 0, 91, 58 }, { 0, 0, 92, 59 }, { 0, 0, 89, 60 }, { 0, 0, 90, 61 }, { 0, 0, 93, 62 },
    { 7, 0, 0, 63 }, { 1, 0x20000, 0, 64 }, { 2, 0x20000, 0, 65 }, { 4, 0x20000, 0, 66 },
    { 7, 0x20000, 0, 67 }, { 0, 0, 98, 68 }, { 0, 0, 99, 69 }, { 0, 0, 101, 70 }, { 0, 0, 102, 71 },
    { 0, 0, 103, 72 }, { 0, 0, 104, 73 }, { 0, 0, 105, 74 }, { 0, 0, 106, 75 }, { 0, 0, 107, 76 },
    { 0, 0, 108, 77 }, { 0, 0, 109, 78 }, { 0, 0, 110, 79 }, { 0, 0, 112, 80 }, { 0, 0, 114, 81 },
    { 0, 0, 115, 82 }, { 0, 0, 117, 83 }, { 0, 0, 118, 87 }, { 0, 0, 119, 88 }, { 0, 0, 120, 89 },
    { 0, 0, 121, 90 }, { 0, 0, 122, 91 }, { 0, 0, 123, 92 }, { 0, 0, 124, 93 }, { 0, 0, 125, 94 },
    { 0, 0, 126, 95 }, { 0, 0, 129, 96 }, { 0, 0, 130, 97 }, { 0, 0, 131, 98 }, { 0, 0, 132, 99 },
};
STATIC_ASSERT(arrsize(s_storeRules) == STORE_RULES);

const StoreBundle s_storeBundles[] = {
    { { 98, 99 }, { 68, 69 }, 2, 101, 70, 1, true },
    { { 102, 103 }, { 71, 72 }, 2, 104, 73, 0, false },
    { { 105, 106 }, { 74, 75 }, 2, 107, 76, 0, false },
    { { 108, 109 }, { 77, 78 }, 2, 110, 79, 1, true },
    { { 112, 114, 115 }, { 80, 81, 82 }, 3, 117, 83, 1, false },
    { { 121, 122 }, { 90, 91 }, 2, 123, 92, 0, false },
    { { 124, 125 }, { 93, 94 }, 2, 126, 95, 0, false },
    { { 129, 130 }, { 96, 97 }, 2, 131, 98, 1, true },
};
STATIC_ASSERT(arrsize(s_storeBundles) == STORE_BUNDLES);

// The whole set of the paired items, and what it includes.
constexpr uint32_t STORE_SET_KIND  = 132;
constexpr unsigned STORE_SET_ENTRY = 99;

// Entries that hold each chapter of StoreCartHasChapter's mask (bit 0x1
// lists none).
struct ChapterList {
    uint32_t bit;
    unsigned entries[10];
    unsigned count;
};

const ChapterList s_chapterLists[] = {
    { 0x2, { 31, 32, 33, 34, 35, 36, 63, 18, 64, 67 }, 10 },
    { 0x4, { 7, 8, 9, 10, 11, 12, 63, 65, 67 }, 9 },
    { 0x8, { 14, 63, 66, 67 }, 4 },
    { 0x10, { 17, 18, 64, 65, 66, 67 }, 6 },
};

// The account and cart facts the rules read, gathered once per question.
struct StoreAccount {
    const StoreCart & cart;
    uint32_t          access;    // chapter access bits: the first set's low word
    uint64_t          features;  // the second set
    uint32_t          chapters;  // access & 0x3F

    uint32_t FeaturesHigh () const { return (uint32_t) (features >> 32); }
    bool     Line (unsigned entry) const { return StoreCartFind(cart, entry) >= 0; }
    bool     Holds (uint32_t mask) const { return StoreCartHasChapter(cart, mask); }
    // A chapter owned or in the cart.
    bool     Base () const { return chapters || Holds(0xFFFFFFFF); }
};

StoreAccount StoreAccountGet (const StoreCart & cart) {
    const uint32_t access = (uint32_t) GcApiGetAccountAccess(false);
    return { cart, access, GcApiGetAccountFeatures(false), access & 0x3F };
}

unsigned UnlockCount (uint32_t kind) {
    return kind ? GcApiGetUnlockCount((uint16_t) kind) : 0;
}

bool Own (uint32_t kind) {
    return UnlockCount(kind) != 0;
}

// What is left of max after used; never below 0.
unsigned Left (unsigned max, unsigned used) {
    return max > used ? max - used : 0;
}

const StoreRule * StoreRuleFind (unsigned entry) {
    for (unsigned i = STORE_RULES; i--;)
        if (s_storeRules[i].entry == entry)
            return &s_storeRules[i];
    return nullptr;
}

const StoreBundle * StoreBundleFind (uint32_t kind) {
    for (const StoreBundle & bundle : s_storeBundles) {
        if (bundle.bundleKind == kind)
            return &bundle;
        for (unsigned i = 0; i < bundle.partCount; ++i)
            if (bundle.partKinds[i] == kind)
                return &bundle;
    }
    return nullptr;
}

// 1 when a part or the bundle may go into the cart, else 0.
unsigned BundleLimit (const StoreAccount & account, const StoreBundle & bundle, uint32_t kind, unsigned entry) {
    if (Own(kind) || account.Line(entry) || !account.Base())
        return 0;
    if (bundle.excludedBySet && (Own(STORE_SET_KIND) || account.Line(STORE_SET_ENTRY)))
        return 0;
    if (kind != bundle.bundleKind)
        return !Own(bundle.bundleKind) && !account.Line(bundle.bundleEntry);
    unsigned held = 0;
    for (unsigned i = 0; i < bundle.partCount; ++i)
        held += Own(bundle.partKinds[i]) || account.Line(bundle.partEntries[i]);
    return held <= bundle.heldLimit;
}

unsigned SetLimit (const StoreAccount & account, bool fresh) {
    static const unsigned s_setEntries[] = { 68, 69, 77, 78, 96, 97, 98, 79, 70 };
    static const uint32_t s_singles[]    = { 99, 98, 108, 109, 129, 130 };
    static const uint32_t s_doubles[]    = { 131, 110, 101 };
    if (!fresh || !account.Base())
        return 0;
    for (unsigned entry : s_setEntries)
        if (account.Line(entry))
            return 0;
    unsigned owned = 0;
    for (uint32_t kind : s_singles)
        owned += Own(kind);
    for (uint32_t kind : s_doubles)
        owned += 2 * Own(kind);
    return owned <= 5;
}

// Units of 1 (kind 118), packs of 3 (119) and the full set (120).
unsigned PackLimit (const StoreAccount & account, uint32_t kind, unsigned max) {
    if (!account.Base())
        return 0;
    if (kind == 120) {
        if (Own(118) || Own(119) || account.Line(87) || account.Line(88))
            return 0;
        return !Own(120) && !account.Line(89);
    }
    if (Own(120) || account.Line(89))
        return 0;
    const unsigned units = UnlockCount(118) + StoreCartGetQuantity(account.cart, 87) +
                           3 * (UnlockCount(119) + StoreCartGetQuantity(account.cart, 88));
    if (kind == 118)
        return units > 8 ? 0 : Left(max, units);
    return units > 5 ? 0 : units > 2 ? 1 : 2;
}

// Extra character slots: the chapters each give two that are not bought.
unsigned SlotLimit (const StoreAccount & account, unsigned max, unsigned inCart) {
    if (!account.Base())
        return 0;
    const int given  = (int) MathBitCount((uint32_t) account.features & 0x20000) + (int) MathBitCount(account.access & 7) - 1;
    int       bought = (int) UnlockCount(1);
    if (given >= 1)
        bought -= 2 * given;
    if (bought < 0)
        bought = 0;
    return max <= (unsigned) bought + inCart ? 0 : max - (unsigned) bought;
}

// Step 10: by the row's unlock kind.
unsigned KindLimit (const StoreAccount & account, const StoreRule & rule, unsigned max, unsigned inCart) {
    const uint32_t kind  = rule.unlockKind;
    const bool     fresh = !UnlockCount(kind) && !inCart;
    const bool     pack  = account.Line(54);
    switch (kind) {
        case 1: return SlotLimit(account, max, inCart);
        case 15: case 17: case 18: return fresh;
        case 88:
            if ((Own(15) || Own(29)) && (Own(17) || Own(30)) && (Own(18) || Own(31)) && Own(32))
                return 0;
            return fresh;
        case 28:
            if (Own(15) || Own(17) || Own(18))
                return 0;
            [[fallthrough]];
        case 33:
            if (!account.chapters && !account.Holds(0xFFFFFFFF) && !pack)
                return 0;
            return fresh;
        case 29: case 30: case 31: {
            static const uint32_t s_owned[]   = { 15, 17, 18 };
            static const uint32_t s_access[]  = { 0x8, 0x10, 0x20 };
            static const uint32_t s_chapter[] = { 0x2, 0x4, 0x8 };
            const unsigned        at          = kind - 29;
            if (Own(s_owned[at]))
                return 0;
            if (!(account.access & s_access[at]) && !account.Holds(s_chapter[at]) && !pack)
                return 0;
            return fresh;
        }
        case 32:
            if (!(account.FeaturesHigh() & 1) && !account.Holds(0x10) && !pack)
                return 0;
            return fresh;
        case 89: case 90: case 91: case 92: case 93: {
            const unsigned owned = UnlockCount(kind);
            if (!account.Base() || max <= owned + inCart)
                return 0;
            return max - owned;
        }
        case 118: case 119: case 120: return PackLimit(account, kind, max);
        case STORE_SET_KIND: return SetLimit(account, fresh);
        default: break;
    }
    if (const StoreBundle * bundle = StoreBundleFind(kind))
        return BundleLimit(account, *bundle, kind, rule.entry);
    return Left(max, inCart);
}

// Step 8 for the rows that exclude the chapter-less edition (feature 0x20000)
// and for entry 56: false when the row rules the entry out.
bool ChapterFeaturePasses (const StoreAccount & account, const StoreRule & rule) {
    const uint32_t grants = (uint32_t) rule.grants & 7;
    if (!(rule.featureMask & 0x20000)) {
        if ((rule.featureMask >> 32) & 0x2)
            return (account.access & 7) || account.Holds(0xE);
        return true;
    }
    if (!grants)
        return !account.Line(18) && !account.Line(64) && !account.Line(65) && !account.Line(66) && !account.Line(67) &&
               ((account.access & 7) || account.Holds(0xE));
    if (grants != 1 && grants != 2 && grants != 4)
        return true;
    // The entry that grants just this chapter with the feature: 64, 65, 66.
    const unsigned own = 63 + (grants == 1 ? 1 : grants == 2 ? 2 : 3);
    return rule.entry == own || (!account.Line(17) && !account.Holds(grants << 1));
}

} // namespace

const StoreRule * StoreRulesGet () {
    return s_storeRules;
}

const StoreBundle * StoreBundlesGet () {
    return s_storeBundles;
}

bool StoreCartHasChapter (const StoreCart & cart, uint32_t mask) {
    for (const ChapterList & list : s_chapterLists) {
        if (!(mask & list.bit))
            continue;
        for (unsigned i = 0; i < list.count; ++i)
            if (StoreCartFind(cart, list.entries[i]) >= 0)
                return true;
    }
    return false;
}

unsigned StoreCartGetBuyLimit (const StoreCart & cart, unsigned entry, bool considerCart) {
    ASSERT(entry < STORE_RECORDS);
    const StoreRule * rule = StoreRuleFind(entry);
    if (!rule)
        return 0;
    const StoreAccount account = StoreAccountGet(cart);
    const unsigned     max     = ConstStoreGet(entry).maxQuantity;
    const unsigned     inCart  = considerCart ? StoreCartGetQuantity(cart, entry) : 0;
    const uint32_t     grants  = (uint32_t) rule->grants;

    if (entry == 63 || entry == 67) {
        if (MathBitCount(account.access & 7) > 1 || account.Holds(0xE))
            return 0;
        return Left(max, inCart);
    }
    if (account.Holds((grants << 1) & 0xE) || (grants & account.chapters))
        return 0;
    if (entry >= 31 && entry <= 36)
        return Left(max, inCart);
    if (entry == 57)
        return account.chapters && !account.Holds(0x1E) && !Own(rule->unlockKind) ? Left(max, inCart) : 0;
    if (entry >= 64 && entry <= 66) {
        if (Own(rule->unlockKind) || account.Line(17) || account.Holds(0x2u << (entry - 64)))
            return 0;
        return Left(max, inCart);
    }
    if (rule->featureMask & (account.features & 0x300033F80ull))
        return 0;
    if (!ChapterFeaturePasses(account, *rule))
        return 0;
    if (rule->featureMask & 0x3F80) {
        if (!grants)
            return account.access & 1 ? Left(max, inCart) : 0;
        return account.Line(18) ? 0 : Left(max, inCart);
    }
    return KindLimit(account, *rule, max, inCart);
}

StoreAddResult StoreCartCheckAdd (const StoreCart & cart, unsigned entry) {
    unsigned units = 0;
    for (const StoreCartLine * line = StoreCartLinesBegin(cart); line != StoreCartLinesEnd(cart); ++line)
        units += line->quantity;
    if (units > STORE_CART_UNITS_MAX)
        return STORE_ADD_CART_FULL;
    if (StoreCartGetBuyLimit(cart, entry, true))
        return STORE_ADD_OK;

    const StoreAccount account = StoreAccountGet(cart);
    // Unavailable when the account has what the entry needs; otherwise a
    // chapter in the cart would do.
    auto needs = [&] (bool has, uint32_t mask, StoreAddResult missing) {
        return has || account.Holds(mask) ? STORE_ADD_UNAVAILABLE : missing;
    };
    auto needsOrPack = [&] (bool has, uint32_t mask) {
        return has || account.Holds(mask) || account.Line(54) ? STORE_ADD_UNAVAILABLE : STORE_ADD_NEEDS_CHAPTER_OR_PACK;
    };
    switch (entry) {
        case 17: case 56: return needs(account.access & 7, 0xE, STORE_ADD_NEEDS_CHAPTER);
        case 57: return needs(account.access & 7, 0x1E, STORE_ADD_NEEDS_CHAPTER);
        case 19:
        case 58: case 59: case 60: case 61: case 62:
        case 68: case 69: case 70: case 71: case 72: case 73: case 74: case 75:
        case 76: case 77: case 78: case 79: case 80: case 81: case 82: case 83:
        case 87:
        case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97: case 98: case 99:
            return needs(account.access & 0x3F, 0xFFFFFFFF, STORE_ADD_NEEDS_CHAPTER);
        case 37: case 38: case 39: case 40: case 41: case 42:
            return account.access & 1 ? STORE_ADD_UNAVAILABLE : STORE_ADD_NEEDS_FIRST;
        case 49: case 55: return needsOrPack(account.access & 0x3F, 0xFFFFFFFF);
        case 50: return needsOrPack(account.access & 0x8, 0x2);
        case 51: return needsOrPack(account.access & 0x10, 0x4);
        case 52: return needsOrPack(account.access & 0x20, 0x8);
        case 53: return needsOrPack(account.FeaturesHigh() & 1, 0x10);
        default: return STORE_ADD_UNAVAILABLE;
    }
}
