#pragma once
// The guild register page: a guild's name and tag typed into two name
// entries and paid for in gold. A player already in a guild sees a note
// naming it instead; leaving the guild turns the note into the form.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    VN_REGISTER_CHILD_ACCEPT  = 0,
    VN_REGISTER_CHILD_CANCEL  = 1,
    VN_REGISTER_CHILD_VIEW    = 2,  // its page is the name-and-tag panel
    VN_REGISTER_CHILD_NOTE    = 3,
    VN_REGISTER_CHILD_GOLD    = 4,
    VN_REGISTER_CHILD_MSG_BOX = 5,
};

enum : FrameChildCode {
    VN_REGISTER_PANEL_CHILD_NAME       = 0,
    VN_REGISTER_PANEL_CHILD_TAG        = 1,
    VN_REGISTER_PANEL_CHILD_NAME_LABEL = 2,
    VN_REGISTER_PANEL_CHILD_TAG_LABEL  = 3,
};

// The panel's messages: the count of characters the reply buffer holds.
enum : unsigned {
    VN_REGISTER_PANEL_MSG_GET_NAME  = FRAME_MSG_EX,      // value: characters; reply: wchar_t buffer
    VN_REGISTER_PANEL_MSG_GET_TAG   = FRAME_MSG_EX + 1,  // value: characters; reply: wchar_t buffer
    VN_REGISTER_PANEL_MSG_ARE_VALID = FRAME_MSG_EX + 2,  // reply: uint32_t *, both entries valid
};

// The buffers the page reads the entries with, terminator included.
constexpr unsigned VN_REGISTER_NAME_CHARS = 32;
constexpr unsigned VN_REGISTER_TAG_CHARS  = 5;

int VnGuildRegisterPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
