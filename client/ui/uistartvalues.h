#pragma once
// Start-up values the UI tree keeps for windows of other subsystems: the
// in-game store's colour table and the quest challenge entries' keywords.

#include "base/services/tokentable.h"

// Four colour triples {red, green, blue} on the 0..255 scale, then 21
// further values of the store's look.
constexpr unsigned UI_STORE_COLOR_TRIPLES = 4;
constexpr unsigned UI_STORE_COLOR_VALUES  = UI_STORE_COLOR_TRIPLES * 3 + 21;
extern const float UiStoreColorTable[UI_STORE_COLOR_VALUES];

// "{s}" -> 0 and "{sc}" -> 1, built on first use.
enum : unsigned {
    UI_QUEST_KEYWORD_S  = 0,
    UI_QUEST_KEYWORD_SC = 1,
};
const TokenTable & UiQuestKeywords ();
