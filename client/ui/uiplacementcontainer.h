#pragma once
// An invisible frame of the game screen that keeps its children against the
// edge of its parent that it is itself nearest to: near the right edge they
// are right-aligned with it, in the middle they are centred. HUD containers
// and frame queues are made with it.

#include "engine/frame/frame.h"

enum : unsigned {
    UI_PLACEMENT_MSG_ADD    = FRAME_MSG_EX,      // UiPlacementAddMsg; reply: FrameId (may be null)
    UI_PLACEMENT_MSG_REMOVE = FRAME_MSG_EX + 1,  // value: the child code; the child must exist
    UI_PLACEMENT_MSG_QUERY  = FRAME_MSG_EX + 2,  // value: the child code; reply: FrameId, 0 when none
};

struct UiPlacementAddMsg {
    uint32_t       styles;  // 0x300 is added: a child's size lays the container out again
    FrameChildCode childCode;
    FrameProc      proc;
    void *         createParam;
};

int UiPlacementContainerProc (const FrameMsgHdr & hdr, void * msg, void * reply);

FrameId UiPlacementContainerAdd (FrameId container, uint32_t styles, FrameChildCode childCode, FrameProc proc,
                                 void * createParam);
FrameId UiPlacementContainerQuery (FrameId container, FrameChildCode childCode);
