#pragma once
// The professions' share of the character client's context.

#include "client/char/chcliprof.h"

#include <cstdint>

struct CharProfession {
    uint32_t agent;
    uint32_t primary;
    uint32_t secondary;
    uint32_t secondaryBits;
    uint32_t flags;
};

// Message 247.
void CharCliProfessionForget (uint32_t agent);
