#pragma once
// The game view's side of the inventory windows: the inventory window's
// notifications, its bag keys while it is closed, the moves and equips
// that the inventory's slots ask for, and what is dropped on the world.

#include "engine/frame/frame.h"

struct FrameDragMsg;
struct UiMsgUpgradeBegin;

void GmViewInventoryRegister (FrameId view);
// With the interface built: the auxiliary window when items wait in the
// auxiliary bag.
void GmViewInventoryOpenAuxiliary (FrameId view);
// False for what the inventory part does not take.
bool GmViewInventoryMsg (FrameId view, unsigned msgId, void * msg);
bool GmViewInventoryNotify (FrameId view, const FrameNotifyMsg & note);
// A drag query (FRAME_MSG_DRAG_OVER) or drop on the world; false for what
// the world does not take.
bool GmViewInventoryDrop (FrameId view, unsigned msgId, const FrameDragMsg & drag);
bool GmViewInventoryKey (FrameId view, uint32_t key);
// The last upgrade begun: {-, rarity, target item, component}.
const UiMsgUpgradeBegin & GmViewInventoryPendingUpgrade ();
