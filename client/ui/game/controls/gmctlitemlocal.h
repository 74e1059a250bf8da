#pragma once
// What the item image control's files share.

#include "client/ui/game/controls/gmctlitemimage.h"
#include "engine/controls/ctlinstance.h"
#include "engine/gr/grmat.h"

// Whether the item's icon file is in the archive.
bool GmCtlItemIconExists (uint32_t itemId, uint32_t type);

// The download child's create param.
struct GmCtlItemPending {
    uint32_t    itemId;
    uint32_t    type;
    HGrMaterial material;  // the icon's; the child takes a handle of its own
};

int GmCtlItemPendingProc (const FrameMsgHdr & hdr, void * msg, void * reply);
