#pragma once
// The character summary of the account's character list: a character's look,
// chapter, level, professions and last location, small enough (at most 64
// bytes) to travel with the list so the pre-game screens can show a character
// without entering the game. Only the current version is written; Parse
// raises older stored summaries through the character data codec.

#include <cstdint>

#include "base/rtl/array.h"

constexpr unsigned UI_CHAR_SUMMARY_LOCATION_BYTES = 16;
constexpr unsigned UI_CHAR_SUMMARY_ITEMS          = 5;
constexpr uint32_t UI_CHAR_SUMMARY_MAP_EXTRA      = 0x6E657762;  // "bwen": no second location word

struct UiCharSummaryItem {
    uint32_t id;
    uint32_t colour;
    uint32_t flags;
};

class UiCharSummary {
public:
    UiCharSummary () = default;
    UiCharSummary (const UiCharSummary & other) { *this = other; }
    UiCharSummary & operator= (const UiCharSummary & other);

    uint32_t                  appearance = 0;
    uint32_t                  chapter    = 1;
    // The guild hall the character was last in; all zero elsewhere.
    uint8_t                   location[UI_CHAR_SUMMARY_LOCATION_BYTES] = {};
    TArray<UiCharSummaryItem> items { 21 };
    uint32_t                  level               = 0;
    uint32_t                  mapId               = 0;
    uint32_t                  mapExtra            = UI_CHAR_SUMMARY_MAP_EXTRA;
    uint32_t                  isPvp               = 0;
    uint32_t                  secondaryProfession = 0;
    // Clear: the model hides items of item classes 17 and 19.
    uint32_t                  showCostume = 0;

    // The bytes come from the server. 8 bytes carry only the appearance, one
    // zero byte is an empty summary. On false the look and location fields
    // are back at their defaults while items, isPvp and showCostume stay.
    // *error (may be null) is set to 0.
    bool Parse (unsigned bytes, const void * data, uint32_t * error);
    // Replaces the array with the current-version bytes, 37 + 5 n of them.
    void Write (TArray<uint8_t> * out) const;
    // The game frame's refresh: false when nothing shown on the pre-game
    // screens changed (showCostume is not compared). The location is taken
    // only with updateLocation, and not on maps whose mission row keeps the
    // previous one (flag 0x400). itemCount <= UI_CHAR_SUMMARY_ITEMS.
    bool Set (bool pvp, bool updateLocation, uint32_t newMapId, uint32_t newMapExtra,
              const uint8_t newLocation[UI_CHAR_SUMMARY_LOCATION_BYTES], uint32_t newAppearance, uint32_t newChapter,
              unsigned itemCount, const uint32_t itemIds[], const uint32_t colours[], const uint32_t itemFlags[],
              uint32_t secondary, uint32_t newLevel, bool costume);
    // False and zeros past the end; id and colour are required, flags may be null.
    bool GetItem (unsigned index, uint32_t * id, uint32_t * colour, uint32_t * flags) const;
    bool HasLocation () const;
    unsigned GetPrimaryProfession () const;

private:
    void ResetLocation ();
};
