#pragma once
// Small tables and text choosers of the account client and its promotion
// popup, the in-game store, guild services and capes, the observer and
// tournament windows and character creation. Text ids are coded text ids;
// 100298 is the empty text.

#include <cstdint>

#include "engine/text/text.h"

constexpr unsigned ACCOUNT_FEATURES   = 132;
constexpr unsigned ACCOUNT_PROMOTIONS = 10;
constexpr unsigned STORE_RECORDS      = 100;
constexpr unsigned GUILD_SERVICES     = 15;
constexpr unsigned GUILD_EMBLEMS      = 174;
constexpr unsigned GUILD_VALID_EMBLEMS = 172;  // the ones a guild may choose
constexpr unsigned GUILD_TABARD_PATTERNS = 9;
constexpr unsigned GUILD_TABARD_DESIGNS  = 32;
constexpr unsigned OBSERVE_CATEGORIES = 10;
constexpr unsigned TOURNAMENT_TICKETS = 32;
constexpr unsigned CHAR_CREATE_ITEM_COLORS = 8;

constexpr unsigned STORE_ART_FILES    = 4;

// Entries with the same product code are editions of one product; edition 0
// is sold in every edition.
struct ConstStoreRecord {
    uint32_t id;
    uint8_t  category;
    uint8_t  maxQuantity;  // 1, 4, 8, 26 or 250
    uint32_t edition;      // 0..6
    uint32_t nameTextId;
    uint32_t summaryTextId;
    uint32_t layout;       // 0..3
    uint32_t descTextId;
    uint32_t fileIds[STORE_ART_FILES];  // the art: tile first, skill pack picture last; 0 = none
};

// A run of the store index sorted by category, both ends inclusive.
struct ConstStoreRun {
    unsigned first;
    unsigned last;
};

struct ConstGuildTabardPattern {
    uint32_t fileIds[2];
};

struct ConstObserveMatchResult {
    unsigned kind;  // 0..4
    unsigned first;
    unsigned second;
};

unsigned ConstAccountGetFeatureTextId (unsigned accountFeature);
unsigned ConstAccountGetPromotionType (unsigned promotion);
// Texts of the promotion popup for the promoted account feature.
unsigned ConstAccountGetPromotionTextA (unsigned promotion, unsigned feature);
unsigned ConstAccountGetPromotionTextB (unsigned promotion, unsigned feature);
unsigned ConstAccountGetPromotionTitle (unsigned feature);
unsigned ConstAccountGetPromotionOfferText (unsigned feature);
unsigned ConstAccountGetPromotionExpiryText (unsigned feature);
unsigned ConstAccountGetPromotionAddedText (unsigned feature);  // 0 = none

const ConstStoreRecord & ConstStoreGet (unsigned index);
// The run of a category in the sorted index; ConstStoreGetSorted reads it.
ConstStoreRun ConstStoreGetCategory (unsigned category);
const ConstStoreRecord & ConstStoreGetSorted (unsigned position);
// The edition sold to a home territory: territory 2 follows the text language.
unsigned ConstStoreGetEdition (unsigned homeTerritory, unsigned language);

void ConstGuildGetService (unsigned service, unsigned * outValue, unsigned * outSecond);
unsigned ConstGuildGetEmblemCount ();
unsigned ConstGuildGetEmblemFileId (unsigned index);
unsigned ConstGuildGetValidEmblemCount ();
unsigned ConstGuildGetTabardPatternCount ();
const ConstGuildTabardPattern & ConstGuildGetTabardPatternFiles (unsigned index);
unsigned ConstGuildGetTabardDesignCount ();
unsigned ConstGuildGetTabardDesignFile (unsigned index);

unsigned ConstObserveGetCategoryNameTextId (unsigned category);
unsigned ConstObserveGetMatchKindTextId (unsigned kind);
// The name of a special event by its subtype, 100298 when it has none.
unsigned ConstObserveGetEventTextId (unsigned subtype);
CodedText ConstObserveFormatMatchResult (const ConstObserveMatchResult & record);
unsigned ConstTournamentGetTicketNameTextId (unsigned ticketType);
// A tournament's progress by its kind, with its total and done counts.
CodedText ConstTournamentGetProgressText (unsigned progressKind, unsigned progressTotal, unsigned progressDone);

unsigned ConstCharCreateGetItemColor (unsigned index);  // 0 past the list
