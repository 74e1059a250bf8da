#pragma once
// The icon toggle: a two-state icon whose pictures the frame's lower class
// draws as elements 1-5 (background checked / unchecked, hover, icon
// checked / unchecked with the image index as flags).

#include "engine/frame/frame.h"

// Transparent to the mouse, no background element.
constexpr uint32_t UI_ICONTOGGLE_STYLE_PASSIVE = 0x1000;

enum : uint32_t {
    UI_ICONTOGGLE_ELEMENT_CHECKED     = 1,
    UI_ICONTOGGLE_ELEMENT_UNCHECKED   = 2,
    UI_ICONTOGGLE_ELEMENT_HOVER       = 3,
    UI_ICONTOGGLE_ELEMENT_ICON_ON     = 4,
    UI_ICONTOGGLE_ELEMENT_ICON_OFF    = 5,
};

enum : unsigned {
    UI_ICONTOGGLE_MSG_SET_HOVER   = FRAME_MSG_EX,      // value: flag
    UI_ICONTOGGLE_MSG_SET_IMAGE   = FRAME_MSG_EX + 1,  // value: image index
    UI_ICONTOGGLE_MSG_SET_CHECKED = FRAME_MSG_EX + 2,  // value: flag; no notification
};

// Clicked by the user it notifies FRAME_NOTIFY_EX + 1 when now checked,
// FRAME_NOTIFY_EX when now unchecked. Create param: the image index.
int UiCtlIconToggleProc (const FrameMsgHdr & hdr, void * msg, void * reply);
