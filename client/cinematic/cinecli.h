#pragma once
// The cinematic client: the game server sends a script (messages 253 to 260,
// ciclimsg.cpp), the client runs its scenes and hands the game view a camera
// every frame while it runs. Around a cinematic the map, the agent views and
// the downloads are in cinematic mode and the sound types are ducked by the
// script's own statements. Interactive thread only.

#include "base/rtl/math.h"

// CineCliUpdate's out flags.
enum : unsigned {
    CINE_CLI_ENDED          = 0x1,  // the cinematic ended in this call
    CINE_CLI_LOOKAT_BLENDING = 0x2,
    CINE_CLI_NO_CAMERA      = 0x4,  // not begun yet: the game camera stays
};

// Whether a script exists.
bool CineCliIsRunning ();
// Once a frame while running (assertion otherwise): moves the script on and
// writes the camera. A key of distance 0 leaves the last camera in place; a
// script the server has not begun writes none.
void CineCliUpdate (float elapsedSeconds, MathVec3 * eye, MathVec3 * target, float * fov, unsigned * flags);
// Asks the server to skip (game message 97); nothing without a script.
void CineCliRequestSkip ();
// Ends a running cinematic at once, without UI_MSG_CINEMATIC_END, and forgets
// the script bytes received so far (leaving a map).
void CineCliReset ();
