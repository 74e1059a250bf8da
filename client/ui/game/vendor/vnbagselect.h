#pragma once
// The vendor bag select control: six 32 by 32 toggles above the player
// inventory pane, one for the equipped items (ITEM_BAG_SLOTS) and one for
// each carried bag slot 0 to 4. A checked toggle shows that section. The
// bag toggles keep their state in the player's flag preferences; the
// equipped toggle starts from VN_BAG_SELECT_STYLE_EQUIPPED and is never
// stored. Bags that come and go while the control lives are followed.

#include "engine/frame/frame.h"

#include <cstdint>

enum : uint32_t {
    VN_BAG_SELECT_STYLE_EQUIPPED = 0x1000,  // the equipped toggle starts checked
};

enum : unsigned {
    VN_BAG_SELECT_MSG_IS_SELECTED = FRAME_MSG_EX,  // value: bag id; reply: uint32_t
};

// To the parent, value: the bag id (ITEM_BAG_SLOTS for the equipped items).
enum : unsigned {
    VN_BAG_SELECT_NOTIFY_SHOW = FRAME_NOTIFY_EX,
    VN_BAG_SELECT_NOTIFY_HIDE = FRAME_NOTIFY_EX + 1,
};

int VnBagSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The flag preference that keeps a bag's toggle, PREF_FLAGS for none.
unsigned GmBagPrefFlag (unsigned bag);
// The image cell of a toggle in that state.
unsigned VnBagImageCell (unsigned bag, bool enabled, bool checked, bool pushed);
