#pragma once
// The value maps of the mapped value preferences: the preference table
// stores a value as its mapped value.

#include <cstdint>

struct GmIndexMapPair {
    uint32_t value;
    uint32_t mapped;
};

// The value map of a mapped value preference; none (null, 0) for another.
void GmApiGetIndexMap (unsigned valuePref, const GmIndexMapPair ** table, unsigned * count);
