#pragma once
// The map's share of the game view's frame that comes before the interface
// draws: the map's update from the game camera and the water's reflection
// pass, which mirrors the agents. The pass renders into a target of its own,
// which the device allows only outside the interface's drawing, so it cannot
// wait for the view's render message.

#include "base/rtl/array.h"
#include "engine/frame/frame.h"
#include "engine/gr/grmodel.h"

void GmViewReflectRegister (FrameId view);
// Before the interface draws, with the frame's render seconds; collects the
// agents' models of the frame, which the water mirrors.
void GmViewReflectPreRender (FrameId view, float elapsed);
// Appends the agents' models of the frame to the view's draw list, bound to
// the current view; collects them when no pre-render did since the last call.
void GmViewReflectAgentModels (float elapsed, TArray<HGrModel> * models);
