#pragma once
// The template storage menu of the equipment pane: saves and loads
// equipment templates of the agent shown.

#include "engine/frame/frame.h"

enum : unsigned {
    GM_TEMPLATE_MENU_MSG_SET_AGENT = 70,  // const uint32_t *: the agent
    GM_TEMPLATE_MENU_MSG_SET_KIND  = 71,  // value: 1 equipment templates
};

constexpr uint32_t GM_TEMPLATE_MENU_STYLE_LIMITED = 1;

int GmTemplateMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply);
