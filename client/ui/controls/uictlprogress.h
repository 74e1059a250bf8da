#pragma once
// The game's looks for the engine's progress bar (CtlProgressProc): each
// answers the base-procedure query with it and draws what it asks for.
//  - action: skill activation bars, four skins (4 = none) cross-fading on a
//    change, and a flash;
//  - fill: a textured fill and a border whose colours fade to new values;
//  - bar: a plain one-pixel-framed rectangle with a spring-smoothed flash;
//  - stat: health and energy bars, ten skins, eight team colours, a second
//    value, rate arrows and two highlight flags.
// Fades and flashes tick only while they run. Setting a value that is
// already shown changes nothing and registers no tick.

#include "engine/frame/frame.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"

int UiCtlProgressActionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlProgressFillProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlProgressBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlProgressStatProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr unsigned UI_CTL_PROGRESS_ACTION_SKINS = 4;  // skin 4 is none: two plain quads
constexpr unsigned UI_CTL_PROGRESS_STAT_SKINS   = 9;
constexpr unsigned UI_CTL_PROGRESS_COLOR_IDS    = 8;  // colour id 8: no team colour

// The looks' own messages follow the engine control's (70-79).
enum : unsigned {
    UI_CTL_PROGRESS_ACTION_MSG_FLASH     = FRAME_MSG_EX + 10,  // the plain flash
    UI_CTL_PROGRESS_ACTION_MSG_FLASH_ALT = FRAME_MSG_EX + 11,  // the second flash art
    UI_CTL_PROGRESS_ACTION_MSG_SET_SKIN  = FRAME_MSG_EX + 12,  // value: skin 0..4

    UI_CTL_PROGRESS_FILL_MSG_SET_BORDER_COLOR = FRAME_MSG_EX + 10,  // const Argb *
    UI_CTL_PROGRESS_FILL_MSG_SET_FILL_COLOR   = FRAME_MSG_EX + 11,  // const Argb *
    UI_CTL_PROGRESS_FILL_MSG_SET_ARROWS       = FRAME_MSG_EX + 12,  // value: signed arrow count

    UI_CTL_PROGRESS_BAR_MSG_FLASH     = FRAME_MSG_EX + 10,
    UI_CTL_PROGRESS_BAR_MSG_SET_COLOR = FRAME_MSG_EX + 11,  // const Argb *

    UI_CTL_PROGRESS_STAT_MSG_SET_FLAG1    = FRAME_MSG_EX + 10,  // value: on
    UI_CTL_PROGRESS_STAT_MSG_SET_SECOND   = FRAME_MSG_EX + 11,  // value: the second value
    UI_CTL_PROGRESS_STAT_MSG_SET_ARROWS   = FRAME_MSG_EX + 12,  // value: signed arrow count
    UI_CTL_PROGRESS_STAT_MSG_SET_FLAG2    = FRAME_MSG_EX + 13,  // value: on
    UI_CTL_PROGRESS_STAT_MSG_SET_SKIN     = FRAME_MSG_EX + 14,  // value: skin 0..9
    UI_CTL_PROGRESS_STAT_MSG_SET_COLOR_ID = FRAME_MSG_EX + 15,  // value: colour id 0..8
};

// Frame styles the stat look reads.
enum : uint32_t {
    UI_CTL_PROGRESS_STAT_STYLE_WIDE_TEXT = 0x8000,   // the text is always drawn, however wide
    UI_CTL_PROGRESS_STAT_STYLE_LARGE     = 0x10000,  // the large frame art, no insets
    UI_CTL_PROGRESS_STAT_STYLE_DIM       = 0x20000,  // every model at alpha 60, no cross-fades
};

// Stat fill sources: skins 0-9 and the team colours from 10; 18 is none.
constexpr unsigned FILL_SOURCE_INDEX_TEAM_HEALTH_FIRST = 10;
constexpr unsigned FILL_SOURCE_INDEX_TEAM_HEALTH_TERM  = 18;
constexpr unsigned FILL_SOURCE_INDICES                 = 18;

// The fade curve: 1 when b <= 0, else with c = 1 - a / b, 3c^2 - 2c^3 in [0, 1].
float UiCtlProgressSmoothstep (float a, float b);
// A 0.5-second fade from a to b with x seconds left: b at 0, a at 0.5.
Argb UiCtlProgressBlendColor (Argb a, Argb b, float x);
// The stat fill source for a skin and colour id; 18 when there is none.
unsigned UiCtlProgressStatChooseSource (unsigned skin, unsigned colorId);

// Where rate arrows go in rect beside a centred text of textWidth: the left
// edges of the arrows that fit, each arrowHeight x 10 / 16 wide. count > 0
// points right, count < 0 left; nonzero.
unsigned UiCtlProgressArrowSlots (int count, float arrowHeight, float textWidth, const MathRect & rect,
                                  float left[], unsigned capacity);
