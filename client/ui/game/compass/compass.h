#pragma once
// The compass: the radar of the heads-up display around the character the
// camera follows, with the ground under it, the ring art over it and the
// ring of command-flag buttons from which the player carries a flag to the
// radar or into the world. The game view creates it as its child
// CONTROL_COMPASS (CompassCreate) and feeds it the flag keys and the world
// points that other windows pick.

#include <cstdint>

#include "base/rtl/math.h"
#include "engine/frame/frame.h"

constexpr FrameChildCode CONTROL_COMPASS = 13;
// Flags 0 (every hero and henchman) and 1..7 (hero 1..7); the number also
// means no flag, or the cancel key.
constexpr unsigned AI_COMMAND_FLAGS = 8;

enum : unsigned {
    COMPASS_MSG_PLACE_FLAG_AT_SCREEN = FRAME_MSG_EX,  // const MathVec2 *: a click's screen point; reply uint32_t used
    COMPASS_MSG_PLACE_FLAG_AT_POINT  = 71,            // const MathVec2 *: a world point
    COMPASS_MSG_IS_FLAG_SELECTED     = 72,            // reply uint32_t
    COMPASS_MSG_SHOW_PATH            = 73,            // const CompassPath *
    COMPASS_MSG_FLAG_KEY             = 74,            // value: flag 0..7, or AI_COMMAND_FLAGS to cancel
    COMPASS_MSG_CLEAR_FLAGS          = 75,
    COMPASS_MSG_GET_SELECTED_FLAG    = 76,            // reply uint32_t: AI_COMMAND_FLAGS when none
    COMPASS_MSG_IS_FLAG_PLACED       = 77,            // value: flag 0..7; reply uint32_t
};

// A path to show on the radar, replacing the one shown before.
struct CompassPath {
    unsigned         count;
    const MathVec2 * points;  // world
};

// Creates the compass under the game view, titled and one layer below its
// siblings.
FrameId CompassCreate (FrameId gameView);
int     CompassProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The short orange rings that mark a new quest target; create param: a
// const float * to its size. It destroys itself after one second.
int CompassQuestEffectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
