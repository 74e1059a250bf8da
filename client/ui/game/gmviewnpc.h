#pragma once
// The game view's side of what non-player characters say: the NPC
// interaction dialog and the speech bubbles of its two NPC dialogue queues.

#include "engine/frame/frame.h"

constexpr FrameChildCode GM_VIEW_CHILD_NPC_DIALOGUE_1 = 92;  // lines with a flag
constexpr FrameChildCode GM_VIEW_CHILD_NPC_DIALOGUE_2 = 93;  // lines without, bubble portrait on the right

// At the view's creation: the queues and the messages.
void GmViewNpcCreate (FrameId view);
// False for a message it does not take.
bool GmViewNpcRoute (FrameId view, unsigned msgId, void * msg);
