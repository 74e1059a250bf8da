#pragma once
// The item customize page: for the service's fixed price the vendor makes
// one of the player's items the character's own. The pane lists the items
// that can be customized or already are; the selected one shows with the
// price, and Customize is open while the gold carried pays for it.

#include "engine/frame/frame.h"

#include <cstdint>

enum : FrameChildCode {
    VN_CUSTOMIZE_CHILD_EXIT      = 0,
    VN_CUSTOMIZE_CHILD_CUSTOMIZE = 1,
    VN_CUSTOMIZE_CHILD_DETAIL    = 2,
    VN_CUSTOMIZE_CHILD_INVENTORY = 3,
    VN_CUSTOMIZE_CHILD_HELP      = 4,
    VN_CUSTOMIZE_CHILD_MSG_BOX   = 5,
};

// Children of a customize entry beside the base entry's.
enum : FrameChildCode {
    VN_CUSTOMIZE_ITEM_CHILD_GOLD = 4,        // detail form only
    VN_CUSTOMIZE_ITEM_CHILD_CUSTOMIZED = 5,  // list form only
};

constexpr uint32_t VN_CUSTOMIZE_ITEM_FLAG = 0x2000000;

// The pane's filter: true hides the item.
bool VnCustomizeHides (uint32_t itemId, uintptr_t user);
