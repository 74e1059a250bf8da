#pragma once
// The cinematic client's UI broadcasts (FrameBroadcastMsg) and their
// payloads. What the game view does with them is its own business; the
// client fixes only the values sent. UiMsgCameraEffect is the character
// client's (client/char/charquestui.h); UI_MSG_CINEMATIC_START the game
// frame's (client/ui/uigame.h), its payload pointer 0 when a script starts
// and 1 when it begins.

#include "base/rtl/math.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_CINEMATIC_CAMERA     = 0x1000006E,  // UiMsgCinematicCamera: the game view fills it
    UI_MSG_CINEMATIC_VALUE      = 0x10000071,  // UiMsgCinematicValue
    UI_MSG_CINEMATIC_FLAG       = 0x10000074,  // UiMsgCinematicFlag
    UI_MSG_CINEMATIC_SUBTITLE   = 0x10000076,  // UiMsgCinematicSubtitle
    UI_MSG_CINEMATIC_TEXT       = 0x10000077,  // UiMsgCinematicText
    UI_MSG_CINEMATIC_END        = 0x10000079,  // no payload
    UI_MSG_CINEMATIC_SKIPPABLE  = 0x1000007A,  // no payload
    UI_MSG_CINEMATIC_TIME       = 0x1000007B,  // UiMsgCinematicTime
    UI_MSG_CINEMATIC_FADE       = 0x1000007C,  // UiMsgCinematicFade
};

// The game camera: each pointer starts at +infinity until a view answers.
struct UiMsgCinematicCamera {
    MathVec3 * eye;
    float *    fov;
    MathVec3 * target;
};

struct UiMsgCinematicValue {
    uint32_t kind;
    float    value;
    float    seconds;
};

struct UiMsgCinematicFlag {
    uint32_t a;
    uint32_t b;
};

// text: coded or plain, valid during the broadcast.
struct UiMsgCinematicSubtitle {
    const wchar_t * text;
    uint32_t        milliseconds;
};

struct UiMsgCinematicText {
    const wchar_t * title;
    const wchar_t * text;
    uint32_t        value;
};

struct UiMsgCinematicTime {
    float seconds;
};

struct UiMsgCinematicFade {
    float    seconds;
    uint32_t argb;
    uint32_t mode;
};
