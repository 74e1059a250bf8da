// Account features and promotions, the store, guild services and capes,
// observer and tournament texts, character-creation dye colours.

#include "client/const/constaccount.h"
#include "client/const/constsort_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct AccountPromotion {
    uint32_t textA;
    uint32_t value;
    uint32_t textB;
};

#include "constaccount_tables.inc"

STATIC_ASSERT(arrsize(s_featureTextId) == ACCOUNT_FEATURES);
STATIC_ASSERT(arrsize(s_promotion) == ACCOUNT_PROMOTIONS);
STATIC_ASSERT(arrsize(s_store) == STORE_RECORDS);
STATIC_ASSERT(arrsize(s_guildService) == GUILD_SERVICES);
STATIC_ASSERT(arrsize(s_emblemFileId) == GUILD_EMBLEMS);
STATIC_ASSERT(arrsize(s_tabardPattern) == GUILD_TABARD_PATTERNS);
STATIC_ASSERT(arrsize(s_tabardDesign) == GUILD_TABARD_DESIGNS);
STATIC_ASSERT(arrsize(s_categoryName) == OBSERVE_CATEGORIES);
STATIC_ASSERT(arrsize(s_ticketName) == TOURNAMENT_TICKETS);
STATIC_ASSERT(arrsize(s_charCreateItemColor) == CHAR_CREATE_ITEM_COLORS);

constexpr unsigned TEXT_EMPTY = 100298;

enum : unsigned {
    FEATURE_PROMOTION_FIRST = 78,
    FEATURE_PROMOTION_LAST  = 97,
};

// The store records sorted by category and the runs of equal category.
const ConstStoreRecord * s_storeIndex[STORE_RECORDS];
ConstStoreRun            s_categoryRuns[STORE_RECORDS];
unsigned                 s_categories;

struct CStoreIndexInit {
    CStoreIndexInit () {
        for (unsigned i = 0; i < STORE_RECORDS; ++i)
            s_storeIndex[i] = &s_store[i];
        ConstSortRecords(s_storeIndex, STORE_RECORDS, [](const ConstStoreRecord * record) {
            return (unsigned) record->category;
        });
        for (unsigned i = 0; i < STORE_RECORDS; ++i) {
            if (!i || s_storeIndex[i]->category != s_storeIndex[i - 1]->category)
                s_categoryRuns[s_categories++].first = i;
            s_categoryRuns[s_categories - 1].last = i;
        }
    }
} s_storeIndexInit;

} // namespace

unsigned ConstAccountGetFeatureTextId (unsigned accountFeature) {
    ASSERT(accountFeature < ACCOUNT_FEATURES);
    return s_featureTextId[accountFeature];
}

unsigned ConstAccountGetPromotionType (unsigned promotion) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    return s_promotion[promotion].value;
}

unsigned ConstAccountGetPromotionTextA (unsigned promotion, unsigned feature) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    return feature == 79 ? 82764 : s_promotion[promotion].textA;
}

unsigned ConstAccountGetPromotionTextB (unsigned promotion, unsigned feature) {
    ASSERT(promotion < ACCOUNT_PROMOTIONS);
    switch (feature) {
        case 79: return 82766;
        case 81: return 88083;
        case 82: return 88082;
        default: return s_promotion[promotion].textB;
    }
}

unsigned ConstAccountGetPromotionTitle (unsigned feature) {
    if (feature == FEATURE_PROMOTION_FIRST)
        return 82404;
    if (feature > FEATURE_PROMOTION_FIRST && feature <= FEATURE_PROMOTION_LAST)
        return 82405;
    return 81955;
}

unsigned ConstAccountGetPromotionOfferText (unsigned feature) {
    return feature == FEATURE_PROMOTION_FIRST ? 82799 : 81953;
}

unsigned ConstAccountGetPromotionExpiryText (unsigned feature) {
    return feature == FEATURE_PROMOTION_FIRST ? 82800 : 81954;
}

unsigned ConstAccountGetPromotionAddedText (unsigned feature) {
    switch (feature) {
        case 79: return 345011;
        case 80: return 344388;
        case 81: return 359267;
        case 82: return 359265;
        default: return 0;
    }
}

const ConstStoreRecord & ConstStoreGet (unsigned index) {
    ASSERT(index < arrsize(s_store));
    return s_store[index];
}

ConstStoreRun ConstStoreGetCategory (unsigned category) {
    ASSERT(category < s_categories);
    return s_categoryRuns[category];
}

const ConstStoreRecord & ConstStoreGetSorted (unsigned position) {
    ASSERT(position < arrsize(s_storeIndex));
    return *s_storeIndex[position];
}

unsigned ConstStoreGetEdition (unsigned homeTerritory, unsigned language) {
    if (homeTerritory != 2)
        return 1;
    switch (language) {
        case 2: return 3;
        case 3: return 5;
        case 4: return 4;
        case 5: return 6;
        default: return 2;
    }
}

void ConstGuildGetService (unsigned service, unsigned * outValue, unsigned * outSecond) {
    ASSERT(service < GUILD_SERVICES);
    if (outValue)
        *outValue = s_guildService[service];
    if (outSecond)
        *outSecond = 0;
}

unsigned ConstGuildGetEmblemCount () {
    return GUILD_EMBLEMS;
}

unsigned ConstGuildGetEmblemFileId (unsigned index) {
    return s_emblemFileId[index < GUILD_EMBLEMS ? index : 0];
}

unsigned ConstGuildGetValidEmblemCount () {
    return GUILD_VALID_EMBLEMS;
}

unsigned ConstGuildGetTabardPatternCount () {
    return GUILD_TABARD_PATTERNS;
}

const ConstGuildTabardPattern & ConstGuildGetTabardPatternFiles (unsigned index) {
    return s_tabardPattern[index < GUILD_TABARD_PATTERNS ? index : 0];
}

unsigned ConstGuildGetTabardDesignCount () {
    return GUILD_TABARD_DESIGNS;
}

unsigned ConstGuildGetTabardDesignFile (unsigned index) {
    return s_tabardDesign[index < GUILD_TABARD_DESIGNS ? index : 0];
}

unsigned ConstObserveGetCategoryNameTextId (unsigned category) {
    ASSERT(category < arrsize(s_categoryName));
    return s_categoryName[category];
}

unsigned ConstObserveGetMatchKindTextId (unsigned kind) {
    switch (kind) {
        case 100: return 2697;
        case 101: return 2698;
        case 102: return 31743;
        default:  return kind < arrsize(s_matchKindTextId) ? s_matchKindTextId[kind] : TEXT_EMPTY;
    }
}

// Events and match kinds share their names.
unsigned ConstObserveGetEventTextId (unsigned subtype) {
    return ConstObserveGetMatchKindTextId(subtype);
}

CodedText ConstObserveFormatMatchResult (const ConstObserveMatchResult & record) {
    unsigned textId = record.kind < arrsize(s_matchResultTextId) ? s_matchResultTextId[record.kind] : 73496;
    return TextEncodeParams(textId, { { 1, record.first }, { 2, record.second } });
}

unsigned ConstTournamentGetTicketNameTextId (unsigned ticketType) {
    ASSERT(ticketType < arrsize(s_ticketName));
    return s_ticketName[ticketType];
}

CodedText ConstTournamentGetProgressText (unsigned progressKind, unsigned progressTotal, unsigned progressDone) {
    static constexpr unsigned PROGRESS_TEXTS[] = { 73504, 73499, 73500, 73501, 73497 };
    const unsigned textId = progressKind < arrsize(PROGRESS_TEXTS) ? PROGRESS_TEXTS[progressKind] : 73496;
    return TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, progressTotal }, { TEXT_PARAM_NUMBER_FIRST + 1, progressDone } });
}

unsigned ConstCharCreateGetItemColor (unsigned index) {
    return index < CHAR_CREATE_ITEM_COLORS ? s_charCreateItemColor[index] : 0;
}
