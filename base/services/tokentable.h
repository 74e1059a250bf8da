#pragma once
// A case-insensitive keyword table that also recognises a keyword at the
// start of a text. Words belong to the caller and must outlive the table.

#include <cstdint>

#include "base/rtl/array.h"

struct TokenEntry {
    const wchar_t * word;
    unsigned        value;
};

class TokenTable {
public:
    struct Slot {
        const wchar_t * word;  // null marks an empty slot
        unsigned        value;
        uint32_t        hash;
        unsigned        length;
    };
    struct ReverseSlot {
        const wchar_t * word;
        unsigned        value;
    };

    TExactArray<Slot>        m_slots;
    unsigned                 m_hashLength = 0;  // length of the shortest word
    unsigned                 m_slotMask   = 0;
    TExactArray<ReverseSlot> m_reverse;
};

// Words must not be empty; the first of two equal words wins in lookups.
void TokenTableBuild (TokenTable * table, unsigned count, const TokenEntry entries[]);
// True and the value when the whole word is in the table; else false and -1.
bool TokenTableFind (const TokenTable * table, const wchar_t word[], unsigned * value);
// True, the value, and *cursor moved past the word when a table word begins
// the text at *cursor; else false and -1.
bool TokenTableMatchPrefix (const TokenTable * table, const wchar_t ** cursor, unsigned * value);
