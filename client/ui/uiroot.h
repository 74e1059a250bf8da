#pragma once
// The root frame ("Root", frame id 0): the title-bar buttons, the game frame,
// the global hot keys, the network graphs, the notice dialog, the rating
// splash and the confirmation of web pages; while no game view exists it
// also runs the per-frame services. One root at a time; interactive thread
// only.

#include "engine/frame/frame.h"

#include <cstdint>

// The root's children by child code (0 to 2 are the game frame's: uigame.h).
enum : FrameChildCode {
    UI_ROOT_CHILD_BTN_EXIT     = 3,
    UI_ROOT_CHILD_BTN_RESTORE  = 4,
    UI_ROOT_CHILD_BTN_MIN      = 5,
    UI_ROOT_CHILD_RATING       = 6,
    UI_ROOT_CHILD_URL_CONFIRM  = 8,
    UI_ROOT_CHILD_NOTICE       = 9,
};

enum : unsigned {
    UI_MSG_ROOT_NOTICE_DIALOG = 0x1000017e,  // value: the notice flag
    UI_MSG_ROOT_NOTICE_QUERY  = 0x10000180,  // uint32_t * out: the last notice flag
    UI_MSG_URL_OPEN_RESULT    = 0x1000017c,  // const UiMsgOpenUrl *: the player declined the page
    UI_MSG_URL_OPENED         = 0x1000017d,  // const UiMsgOpenUrl *: the page was launched
};

// The per-frame services: downloads, the text cache's clock, the flush
// interval of the queued messages and sound. The root runs them while no
// game view does.
void UiRootRunServices (const FrameMsgUpdate & update);

int UiRootProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The exit, restore and minimize buttons' look above the engine button.
int UiRootButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The rating splash: shown for 3.5 s, then fades out.
int UiRootRatingProc (const FrameMsgHdr & hdr, void * msg, void * reply);
