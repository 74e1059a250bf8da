#pragma once
// The player's movement input on the game view: held keys walk and turn the
// controlled character, a left click on an agent selects it (a double click
// interacts with it too), one on the ground walks the character there.

#include "engine/frame/frame.h"

struct FrameMouseMsg;

void GmViewMoveRegister (FrameId view);
// False for a key that neither walks nor turns.
bool GmViewMoveKey (uint32_t key, bool down);
// While a walk key is held the walk is renewed ahead of the character.
void GmViewMoveUpdate (float seconds);
// Lets go of every held key, as when the view leaves the game.
void GmViewMoveRelease ();
// The cancel command stops a walk to a clicked point where the character
// is; a walk by held keys goes on. Other keys do nothing here.
void GmViewMoveCancel (uint32_t key);
// True when the click met an agent, which UI_MSG_GAME_SELECT then carries.
bool GmViewMovePickAgent (FrameId view, const FrameMouseMsg & mouse);
// True when the click met the ground and the character walks there.
bool GmViewMoveClick (FrameId view, const FrameMouseMsg & mouse);
// The game camera's view and projection for the view's frame.
void GmViewLoadCamera (FrameId view, MathVec3 * eye, MathVec3 * target);
