#pragma once
// The player's hold on the game camera: a drag with the right button turns
// it around the character and tilts it, the wheel brings it nearer or farther.

#include "engine/frame/frame.h"

struct FrameMouseMsg;

void GmViewCamRegister (FrameId view);
// True when the press is the right button's, which the camera then holds.
bool GmViewCamPress (const FrameMouseMsg & mouse);
void GmViewCamDrag (const FrameMouseMsg & delta);
void GmViewCamWheel (const FrameMouseMsg & wheel);
