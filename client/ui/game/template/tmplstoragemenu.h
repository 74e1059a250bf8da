#pragma once
// The template storage menu: the small drop menu button placed next to a
// build (the skills window, the inventory's equipment pane). Its entries
// open the template dialogs of the game view for the agent and template
// type the owner gives it; an entry is disabled while its dialog is shown.

#include "engine/frame/frame.h"

enum : unsigned {
    TEMPLATES_STORAGE_MENU_MSG_SET_AGENT = 70,  // const uint32_t *: the agent, 0 none
    TEMPLATES_STORAGE_MENU_MSG_SET_TYPE  = 71,  // value: a template type, ACCOUNT_TEMPLATE_TYPES all
};

// The entries' values, the drop menu's chosen notification.
enum : uintptr_t {
    TEMPLATES_STORAGE_ENTRY_CODE   = 0,
    TEMPLATES_STORAGE_ENTRY_LOAD   = 1,
    TEMPLATES_STORAGE_ENTRY_MANAGE = 2,
    TEMPLATES_STORAGE_ENTRY_SAVE   = 3,
};

int TemplatesStorageMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The look of the menu button and of each entry's icon; create param: the
// icon index.
int TemplatesStorageMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
