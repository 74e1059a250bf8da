#pragma once
// The player's movement input on the game view: held keys walk and turn the
// controlled character, a left click on the ground walks it there.

#include "engine/frame/frame.h"

struct FrameMouseMsg;

void GmViewMoveRegister (FrameId view);
// False for a key that neither walks nor turns.
bool GmViewMoveKey (uint32_t key, bool down);
// While a walk key is held the walk is renewed ahead of the character.
void GmViewMoveUpdate (float seconds);
// Lets go of every held key, as when the view leaves the game.
void GmViewMoveRelease ();
// True when the click met the ground and the character walks there.
bool GmViewMoveClick (FrameId view, const FrameMouseMsg & mouse);
// The game camera's view and projection for the view's frame.
void GmViewLoadCamera (FrameId view, MathVec3 * eye, MathVec3 * target);
