#pragma once
// The collector page: rewards offered for a number of trophies of one kind.
// The page follows the player's matching trophies while it is open and
// hands over the number needed from the smallest stacks first. A collector
// without a trophy gives its rewards for nothing.

#include "engine/frame/frame.h"

#include <cstdint>
#include <vector>

enum : FrameChildCode {
    VN_COLLECT_CHILD_COUNT    = 0,
    VN_COLLECT_CHILD_NEEDED   = 1,
    VN_COLLECT_CHILD_TEXT     = 2,
    VN_COLLECT_CHILD_TROPHY   = 3,
    VN_COLLECT_CHILD_LIST     = 4,
    VN_COLLECT_CHILD_DETAIL   = 5,
    VN_COLLECT_CHILD_EXCHANGE = 6,
    VN_COLLECT_CHILD_EXIT     = 7,
    VN_COLLECT_CHILD_MSG_BOX  = 8,
};

struct VnCollectStack {
    uint32_t itemId;
    uint32_t quantity;
};

// The stacks and quantities that give count, taken from the smallest
// stacks first; empty when the stacks hold fewer than count.
std::vector<VnCollectStack> VnCollectTake (std::vector<VnCollectStack> stacks, uint32_t count);
