#pragma once
// The mission picture: a square control showing a map's picture, downloaded
// on demand, with an optional panel border and caption line. Create param:
// the map id as the value itself; MISSIONS sets no picture.

#include "engine/frame/frame.h"

#include <cstdint>

enum : uint32_t {
    UI_MISSION_PICTURE_STYLE_NO_BORDER  = 0x1000,
    UI_MISSION_PICTURE_STYLE_NO_CAPTION = 0x2000,
};

enum : unsigned {
    UI_MISSION_PICTURE_MSG_SET = FRAME_MSG_EX,  // value: the map id
};

enum : FrameChildCode {
    UI_MISSION_PICTURE_CHILD_IMAGE   = 0,
    UI_MISSION_PICTURE_CHILD_CAPTION = 1,
};

int UiMissionPictureProc (const FrameMsgHdr & hdr, void * msg, void * reply);
