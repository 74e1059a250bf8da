#pragma once
// The guild tabard that the game windows embed is the tabard control:
// message 70 with a UiTabardRequest shows a cape (team colour 7 without a
// cape is the default tabard); with UI_TABARD_STYLE_OWN_GUILD it shows the
// own guild's cape on every UI_MSG_GUILD_RESET.

#include "client/ui/uitabard.h"

inline int UiGuildTabardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiTabardFrameProc(hdr, msg, reply);
}
