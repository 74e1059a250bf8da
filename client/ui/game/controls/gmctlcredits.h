#pragma once
// The credits list: the credit categories of one chapter, one item of the
// credits window each. With CREDITS_LIST_STYLE_WINDOW it is a scrolling
// list under a drop list of the chapters 1 to 5; without, it rolls the list
// once up across its area at 16 units a second, ignoring the mouse, and
// then destroys itself.

#include "engine/frame/frame.h"

constexpr uint32_t CREDITS_LIST_STYLE_WINDOW = 0x1000;
constexpr unsigned CREDITS_CHAPTER_FIRST     = 1;
constexpr unsigned CREDITS_CHAPTER_LAST      = 5;
// Rolling speed in units a second.
constexpr float    CREDITS_ROLL_SPEED        = 16;

enum : FrameChildCode {
    CREDITS_LIST_CHILD_LIST     = 0,  // window mode: the scroll view over the frame list
    CREDITS_LIST_CHILD_CHAPTERS = 1,  // window mode only
};

enum : unsigned {
    CREDITS_LIST_MSG_SHOW_CHAPTER = FRAME_MSG_EX,  // value: the chapter
};

// Item codes of the list are the credits table's row index + 1.
int CreditsListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
