#pragma once
// The map's share of the game view's frame that comes before the interface
// draws: the map's update from the game camera and the water's reflection
// pass. The pass renders into a target of its own, which the device allows
// only outside the interface's drawing, so it cannot wait for the view's
// render message.

#include "engine/frame/frame.h"

void GmViewReflectRegister (FrameId view);
// Before the interface draws, with the frame's render seconds.
void GmViewReflectPreRender (FrameId view, float elapsed);
