#pragma once
// The picture of what is being dragged: the procedure of the small popup
// that follows the mouse during a drag-and-drop (FrameDragFrameCreate). It
// shows one caller-built model on content layer 4 and is transparent to the
// mouse, so that the drop lands on the frame below it. It handles its
// messages completely.

#include "engine/controls/ctllocal.h"

// Create parameter: a CtlDragModelSet, or null.
int CtlDragModelProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    CTL_DRAGMODEL_MSG_SET_MODEL = FRAME_MSG_EX,  // const CtlDragModelSet *
};

struct CtlDragModelSet {
    HGrModel model;  // duplicated by the control; null shows nothing
};
