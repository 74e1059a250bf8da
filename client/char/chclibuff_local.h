#pragma once
// The buffs' share of the character client's context.

#include "base/rtl/array.h"
#include "client/char/chclibuff.h"

#include <cstdint>

// Made at the first add for the agent; kept, even empty, until the agent goes.
struct BuffState {
    uint32_t           agent = 0;
    TArray<BuffSource> sources{ 4 };
    TArray<BuffTarget> targets{ 4 };
};

// Message 247.
void BuffStateRemove (uint32_t agent);
