#pragma once
// Observing a game: the switch between the watched game's parties with its
// observe buttons, the observe entry that shows the chosen party's roster in
// the party frame, and the strip of every party's roster on the game view.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    PT_OBSERVE_MSG_PARTY  = 70,  // reply: uint32_t * the chosen party id (switch), float * the roster height (entry)
    PT_OBSERVE_MSG_CHOOSE = 71,  // switch: const uint32_t * whose word 4 is a party id; entry: passed to the switch
    PT_OBSERVE_MSG_EMBLEM = 81,  // observe button: the party id as a value
};

// The switch's notification 7: the code-0 button's rect in the switch's
// coordinates and the chosen party.
struct PtObserveRequest {
    float    x0, y0, x1, y1;
    uint32_t partyId;
};

// Child codes of the switch: the code-0 button, and each party's button.
constexpr FrameChildCode PT_OBSERVE_CHILD_MORE = 0;
inline FrameChildCode PtObserveButtonCode (uint32_t partyId) {
    return (FrameChildCode) (partyId + 1);
}

constexpr uint32_t PT_OBSERVE_BUTTON_STYLE_PARTY = 0x850000;   // a radio button that clicks on mouse down
constexpr uint32_t PT_OBSERVE_BUTTON_STYLE_PLAIN = 0x1000000;  // the code-0 button's picture look

// Notifies 6 with a chosen party id, 7 with a PtObserveRequest * as the
// value. A party the game does not have is not chosen.
int PtObserveSwitchProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int PtObserveButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Children: 0 the switch, 1 the roster view. Notifies 6 with the shown
// party id, 7 with the switch's request, 8 when the roster changed. With no
// party (a game without teams) it shows no roster.
int PtObserveProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : FrameChildCode {
    PT_OBSERVE_CHILD_SWITCH = 0,
    PT_OBSERVE_CHILD_VIEW   = 1,
};

// The game view's strip of the observed parties' rosters (child 88).
int PtObservedPartiesHudProc (const FrameMsgHdr & hdr, void * msg, void * reply);
constexpr FrameChildCode PT_HUD_CHILD_STRIP = 0;
constexpr FrameChildCode PT_HUD_ROSTER_FIRST = 0x1000000;  // + the party id
// Frame message 65 to the strip: the frame under the mouse.
constexpr unsigned PT_HUD_MSG_MOUSE_FRAME = 65;
