#pragma once
// The card carousel: a row of picture cards along a curved path in front of
// a perspective camera, visibleCards positions of which are on screen. The
// player scrolls by moving the mouse to its edges and picks a card with the
// mouse or the arrow keys; the parent hears of every highlight and selection.
//
// Create it with FrameCreate (style FRAME_STYLE_FILL_PARENT) and a
// UiCardSelectParams record as the create param, then fill it with the
// messages below through FrameSendMsg. Everything runs on the UI thread.

#include "engine/frame/frame.h"
#include "engine/gr/grmat.h"
#include "engine/text/text.h"

// The create param, copied at creation. Card sizes are in view units: the
// view spans 2 units across at depth 0 when the frame is wide enough.
struct UiCardSelectParams {
    float    cardWidth;
    float    cardHeight;
    float    pathDepthEnds;    // depth of the path at its two ends
    float    pathDepthMiddle;  // depth reference of the path's middle
    float    textScale;        // divides the title layout box (the card's pixel size)
    uint32_t visibleCards;     // positions on the visible arc, at least 3
};

enum : unsigned {
    UI_CARD_SELECT_MSG_ADD_CARD          = 70,  // UiCardSelectAddCard
    UI_CARD_SELECT_MSG_CLEAR             = 71,
    UI_CARD_SELECT_MSG_DISABLE_CARD      = 72,  // card index as the message value
    UI_CARD_SELECT_MSG_ENABLE_CARD       = 73,  // card index as the message value
    UI_CARD_SELECT_MSG_GET_SELECTION     = 74,  // reply: int32_t, -1 for none
    UI_CARD_SELECT_MSG_IS_CARD_VISIBLE   = 75,  // card index as the message value; reply: int32_t 0 or 1
    UI_CARD_SELECT_MSG_RESTART_FADE      = 76,
    UI_CARD_SELECT_MSG_SET_SELECTION     = 77,  // card index as the message value, no notification
    UI_CARD_SELECT_MSG_SET_CARD_MATERIAL = 78,  // UiCardSelectCardMaterial
    UI_CARD_SELECT_MSG_SET_CARD_TITLE    = 79,  // UiCardSelectCardTitle
};

// Notifications to the parent.
enum : unsigned {
    UI_CARD_SELECT_NOTIFY_HIGHLIGHT      = 6,  // value: UiCardSelectHighlight *
    UI_CARD_SELECT_NOTIFY_SELECT         = 7,  // value: UiCardSelectSelect *
    UI_CARD_SELECT_NOTIFY_DISABLED_CLICK = 8,  // value: the card index
};

// The sender keeps its own material reference.
struct UiCardSelectAddCard {
    uint32_t    selectable;
    HGrMaterial picture;
    MathRect    texCoords;  // u0, v0, u1, v1
};

struct UiCardSelectCardMaterial {
    uint32_t    index;
    HGrMaterial material;
};

constexpr uint32_t UI_CARD_SELECT_TITLE_VERTICAL = 0x1;

struct UiCardSelectCardTitle {
    uint32_t  index;
    uint32_t  flags;  // UI_CARD_SELECT_TITLE_...
    uint32_t  unused;
    CodedText title;
};

struct UiCardSelectHighlight {
    uint32_t byMouse;
    uint32_t index;
};

// A receiver that leaves activate nonzero keeps the selection marker and the
// scroll where they were.
struct UiCardSelectSelect {
    uint32_t activate;  // 1 for a double click
    uint32_t index;
};

int UiCardSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
