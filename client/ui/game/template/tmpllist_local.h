#pragma once
// The template list's entries and what the list asks of them.

#include "engine/controls/ctlframelist.h"
#include "engine/frame/frame.h"

// Messages of the list to its entries, beside the frame list's 70 and 71.
enum : unsigned {
    TEMPLATES_ENTRY_MSG_IS_DIRECTORY = FRAME_MSG_EX + 2,  // uint32_t * out
    TEMPLATES_ENTRY_MSG_SORT_TEXT    = FRAME_MSG_EX + 3,  // TArray<wchar_t> * out
    TEMPLATES_ENTRY_MSG_GET_VALUE    = FRAME_MSG_EX + 4,  // uint32_t * out: folder id, or a template's error flag
    TEMPLATES_ENTRY_MSG_SET_AGENT    = FRAME_MSG_EX + 5,  // value: the target agent
};

// Notifications of the entries, beside the frame list's select request.
enum : unsigned {
    TEMPLATES_ENTRY_NOTIFY_ACTIVATE      = FRAME_NOTIFY_EX + 2,  // double click
    TEMPLATES_ENTRY_NOTIFY_ERROR_CHANGED = FRAME_NOTIFY_EX + 3,
};

// Create param: the folder id as a value, 0 for "..".
int TemplatesListDirEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the template id as a value.
int TemplatesListTemplateEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
