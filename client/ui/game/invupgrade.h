#pragma once
// The upgrade confirmation: asks whether to apply an upgrade component to
// an item. Closing it any way but by its apply button cancels the upgrade.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    INV_UPGRADE_CHILD_CANCEL    = 0,
    INV_UPGRADE_CHILD_APPLY     = 1,
    INV_UPGRADE_CHILD_QUESTION  = 2,
    INV_UPGRADE_CHILD_FULL_NAME = 3,
    INV_UPGRADE_CHILD_IMAGE     = 4,
    INV_UPGRADE_CHILD_NAME      = 5,
};

// Create param: the pending upgrade, const UiMsgUpgradeBegin *.
int InvUpgradeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
