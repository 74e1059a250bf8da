#pragma once
// The game view's side of the inventory windows: the inventory window's
// notifications, its bag keys while it is closed, and the moves and equips
// that the inventory's slots ask for.

#include "engine/frame/frame.h"

struct UiMsgUpgradeBegin;

void GmViewInventoryRegister (FrameId view);
// With the interface built: the auxiliary window when items wait in the
// auxiliary bag.
void GmViewInventoryOpenAuxiliary (FrameId view);
// False for what the inventory part does not take.
bool GmViewInventoryMsg (FrameId view, unsigned msgId, void * msg);
bool GmViewInventoryNotify (FrameId view, const FrameNotifyMsg & note);
bool GmViewInventoryKey (FrameId view, uint32_t key);
// The last upgrade begun: {-, rarity, target item, component}.
const UiMsgUpgradeBegin & GmViewInventoryPendingUpgrade ();
