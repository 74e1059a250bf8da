#pragma once
// The PvP item window (floating dialog 38): a character made for PvP play
// has the server create equipment for itself or one of its heroes. The
// player picks the character, one of eight equipment kinds, a PvP item of
// the rule table, up to three upgrades the account owns and a dye; the
// server answers with item messages that the lists follow.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned PVP_PAGE_KINDS = 8;

// Whether the account lacks the PvP unlock; unlockIndex below
// ITEM_PVP_UNLOCK_COUNT (asserted).
bool PvpUnlockIsLocked (unsigned unlockIndex);
// Whether an upgrade aimed at targetType fits the items of listType: its own
// type, the group codes 37 to 41 and 0 of the types they stand for, and any
// target for type 46 (none).
bool PvpUnlockFitsType (unsigned listType, unsigned targetType);

int PvpItemCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);
