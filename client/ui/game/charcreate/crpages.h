#pragma once
// The pages of character creation, children of the creation frame. Each
// page's create param is the CharCreateContext (crcontext.h); a page asks
// the frame to advance to the next step with notification 6.

#include "engine/frame/frame.h"

// Campaign (chapter) choice, child "Chapter", state 0.
int CrChapterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Profession choice, child "Profession", state 1.
int CrProfessionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Sex choice, child "Sex", state 2.
int CrSexProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Appearance pickers, child "Appearance", state 3.
int CrAppearanceProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Body scale slider, child "BodyScale", state 4.
int CrBodyScaleProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The doll that dresses the scene's creation model, child "Doll", states 3-5.
int CrDollProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Equipment colours, child "ItemColor", state 4.
int CrItemColorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The name entry, child "Name", state 5. CR_NAME_MSG_GET_NAME goes on to
// the name creator (NAME_CREATOR_MSG_GET_NAME: value the buffer's units,
// reply the buffer).
int CrNameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr unsigned CR_NAME_CHARS = 20;

enum : unsigned {
    CR_NAME_MSG_GET_NAME = FRAME_MSG_EX,  // value: CR_NAME_CHARS; reply: wchar_t[CR_NAME_CHARS]
};

// Notifications of the pages to the creation frame.
enum : unsigned {
    CR_PAGE_NOTIFY_NEXT = 6,
};
