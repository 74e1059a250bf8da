#pragma once
// The mercenary roster (floating dialog 24): up to eight account slots, each
// empty or holding a copy of one of the player's characters (hero ids 28 to
// 35). The player puts the current character into an empty slot with a
// chosen voice, or empties an occupied slot after typing its occupant's name.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned MERCENARY_SLOTS       = 8;
constexpr unsigned MERCENARY_FIRST_HERO  = 28;
constexpr int      MERCENARY_CHATTER_MAX = 13;

enum : FrameChildCode {
    MERCENARY_CHILD_APPLY   = 0,
    MERCENARY_CHILD_CANCEL  = 1,
    MERCENARY_CHILD_RANDOM  = 2,
    MERCENARY_CHILD_PREVIEW = 3,
    MERCENARY_CHILD_SPINNER = 4,
    MERCENARY_CHILD_COST    = 5,
    MERCENARY_CHILD_INFO    = 6,
    MERCENARY_CHILD_PICKER  = 7,
    MERCENARY_CHILD_CONFIRM = 8,
};

enum : unsigned {
    MERCENARY_MSG_SLOT          = 85,  // value: the selected slot (picker and preview)
    MERCENARY_PICKER_MSG_COUNT  = 86,  // value: the slot count
    MERCENARY_PICKER_MSG_REFILL = 87,  // refills every icon and fades them in
    MERCENARY_PICKER_NOTIFY_PICK = 8,  // value: the picked slot
};

int MercenaryRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int MercenaryPickerProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int MercenaryPreviewProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The name confirmation: create param = the expected name (copied).
int NameConfirmDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The account's slots: counters 119 to 121 summed, at most eight.
unsigned MercenarySlotCount ();
// The hero id of a slot.
inline uint32_t MercenaryHero (unsigned slot) { return MERCENARY_FIRST_HERO + slot; }
// The occupant's look, 0 for an empty slot (or a hero the pool lacks).
uint32_t MercenaryAppearance (unsigned slot);
// The text naming a chatter 0 to 13.
unsigned MercenaryChatterText (int chatter);
