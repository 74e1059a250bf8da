#pragma once
// The word list as a trie: children of a node are consecutive records sorted
// by character; the root's children are records 0 to rootCount - 1.

#include <cstdint>

#include "net/const/constfilterchat.h"

// What a node does at one filter level when a match reaches it.
enum FilterAction : uint8_t {
    FILTER_ACTION_NONE,        // the word goes on
    FILTER_ACTION_JOINED,      // a word ends here when typed without spaces between its letters
    FILTER_ACTION_SPACED,      // a word ends here even with spaces between its letters
    FILTER_ACTION_WORD_START,  // as JOINED, and the match began at the start of a word
    FILTER_ACTION_WHOLE_WORD,  // as WORD_START, and the match ends at the end of a word
};

struct FilterRec {
    uint16_t ch;
    uint16_t firstChild;
    uint16_t childCount;
    uint8_t  level[CONST_FILTER_LEVELS];
    uint8_t  zero;
};
static_assert(sizeof(FilterRec) == 10, "trie records are 10 bytes");

struct FilterTable {
    const FilterRec * nodes;
    unsigned          nodeCount;
    unsigned          rootCount;
};

// The program's own list.
const FilterTable & ConstFilterChatGetTable ();

// ConstFilterChat over any table.
void ConstFilterChatWithTable (wchar_t text[], unsigned level, const FilterTable & table);
