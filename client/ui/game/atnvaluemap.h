#pragma once
// The party listing preference's value map of the tournament window.

#include <cstdint>

struct GmIndexMapPair {
    uint32_t value;
    uint32_t mapped;
};

// Answers only the party listing preference; leaves the outputs of any
// other untouched.
void AtnGetPartySortValueMap (unsigned valuePref, const GmIndexMapPair ** table, unsigned * count);
