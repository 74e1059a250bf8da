#pragma once
// The campaign advertisement: shown by the campaign page when the player
// picks a campaign the account cannot use. A large picture of that campaign,
// a caption, a web link and an OK button that closes it.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    CHAR_CREATE_AD_CHILD_CAPTION = 0,
    CHAR_CREATE_AD_CHILD_PICTURE = 1,
    CHAR_CREATE_AD_CHILD_OK      = 2,
    CHAR_CREATE_AD_CHILD_URL     = 3,
};

// The campaign cards the advertisement has a picture for.
constexpr unsigned CHAR_CREATE_AD_CARDS = 3;

// Create param: the card index (0..2) as the value itself.
int CrAdProc (const FrameMsgHdr & hdr, void * msg, void * reply);
