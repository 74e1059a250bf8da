#pragma once
// The template list: the folder browser of the template windows. It shows
// the local templates of one type one folder at a time (a ".." entry, the
// sub-folders, then the templates, greyed when they cannot be applied to the
// target agent) and reads the store through the account client, never
// changing it. Paths begin and end with a backslash; "\" is the type's
// folder.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    TEMPLATES_LIST_MSG_GET_PATH      = 70,  // wchar_t[TEMPLATES_LIST_PATH_CHARS] out
    TEMPLATES_LIST_MSG_GET_SELECTION = 71,  // TemplateListSelectMsg * out; {0, 1} with nothing selected
    TEMPLATES_LIST_MSG_OPEN_SELECTED = 72,  // enters the selected folder
    TEMPLATES_LIST_MSG_RELOAD        = 73,  // reads the type's store from disk again
    TEMPLATES_LIST_MSG_SELECT        = 74,  // const TemplateListSelectMsg *
    TEMPLATES_LIST_MSG_SET_AGENT     = 75,  // value: the target agent, 0 none
    TEMPLATES_LIST_MSG_SET_TYPE      = 76,  // value: a template type, ACCOUNT_TEMPLATE_TYPES none
};

enum : unsigned {
    TEMPLATES_LIST_NOTIFY_DESELECTED = 6,  // value: the template id that lost the selection, or 0
    TEMPLATES_LIST_NOTIFY_ACTIVATED  = 7,  // value: the entry code of a double-clicked template
    TEMPLATES_LIST_NOTIFY_SELECTED   = 8,  // value: const TemplateListSelectMsg *
};

enum : FrameChildCode {
    TEMPLATES_LIST_CHILD_LIST = 0,
    TEMPLATES_LIST_CHILD_PATH = 1,
    TEMPLATES_LIST_CHILD_WAIT = 2,
};

constexpr unsigned TEMPLATES_LIST_PATH_CHARS = 260;

struct TemplateListSelectMsg {
    uint32_t id;  // folder or template id
    uint32_t isTemplate;
};

// Entry codes: ".." is 0, a folder 2 x id, a template 2 x id + 1.
constexpr FrameChildCode TemplatesListDirCode (uint32_t dirId) { return (FrameChildCode) (2 * dirId); }
constexpr FrameChildCode TemplatesListTemplateCode (uint32_t templateId) { return (FrameChildCode) (2 * templateId + 1); }

int TemplatesListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The empty panel laid over the list while the store loads. Create param:
// const TemplatesWaitCreate *.
struct TemplatesWaitCreate {
    unsigned templateType;
    unsigned waitType;  // 0
};
int TemplatesWaitProc (const FrameMsgHdr & hdr, void * msg, void * reply);
