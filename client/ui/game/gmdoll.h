#pragma once
// The 3-D doll control: one character model in its frame, a player built
// from a packed appearance and dressed with items, or a model handed over
// from elsewhere. A camera orbits the model and can close in on a body part
// or an item; two lights of its own light the model, and a coloured ring may
// scroll behind it. Windows push it over their frames and drive it with the
// messages below.

#include <cstdint>

#include "base/rtl/math.h"
#include "client/present/cps.h"
#include "engine/frame/frame.h"
#include "engine/gr/grlight.h"
#include "engine/model/modelinst.h"

// Styles of the frame that carries the doll.
enum : uint32_t {
    GM_DOLL_STYLE_BACKGROUND = 0x1000,   // the coloured ring behind the model
    GM_DOLL_STYLE_HALF_RES   = 0x2000,   // the player composite at half resolution
    GM_DOLL_STYLE_SCALED     = 0x4000,   // the model scaled to a height of 72
    GM_DOLL_STYLE_OPAQUE     = 0x8000,   // clears its area, ring first
    GM_DOLL_STYLE_ALT_BODY   = 0x10000,  // the player on the alternative skeleton
    GM_DOLL_STYLE_NO_ITEMS   = 0x20000,  // items are ignored
};

enum : unsigned {
    GM_DOLL_MSG_HOLD           = 70,  // const float *: seconds the animation stands still
    GM_DOLL_MSG_SET_APPEARANCE = 71,  // const uint32_t *: the packed appearance, 0 the default
    GM_DOLL_MSG_SET_RING_COLOR = 72,  // const GmDollRingColor *
    GM_DOLL_MSG_SET_VALUE      = 73,  // uint32_t as the message value: component masks, -1 hides
    GM_DOLL_MSG_SHOW_MODEL     = 74,  // const GmDollModel * or null: back to the player
    GM_DOLL_MSG_SHOW_CLONE     = 75,  // as 74, for a clone of an agent's model
    GM_DOLL_MSG_SET_ITEM       = 76,  // const GmDollItem *
    GM_DOLL_MSG_SET_CAMERA     = 77,  // const GmDollCamera *
    GM_DOLL_MSG_SET_FADE       = 78,  // const float *: opacity 0 to 1
    GM_DOLL_MSG_SET_CAPE       = 79,  // 28-byte cape record or null
    GM_DOLL_MSG_SET_TEAM_COLOR = 80,  // uint32_t as the message value
    GM_DOLL_MSG_SET_DISPLAY    = 81,  // const GmDollDisplay *
    GM_DOLL_MSG_SET_VIEW       = 82,  // const GmDollView *
    GM_DOLL_MSG_SET_ITEM_ID    = 83,  // const GmDollItemId *
    GM_DOLL_MSG_GET_STATE      = 0x7fffffff,  // reply: GmDollState *
};

// Notifications to the parent.
enum : unsigned {
    GM_DOLL_NOTIFY_MOUSE_DOWN = 6,  // param: the FrameMouseMsg
    GM_DOLL_NOTIFY_HOVER      = 7,  // value: the hover flag
};

// Body parts the camera can close in on.
enum : unsigned {
    GM_DOLL_PART_HEAD      = 3,   // the face, framed by the head's size
    GM_DOLL_PART_BODY      = 6,   // the whole body
    GM_DOLL_PART_MAIN_HAND = 7,
    GM_DOLL_PART_OFF_HAND  = 8,
    GM_DOLL_PART_CHEST     = 9,
    GM_DOLL_PART_LEGS      = 10,
    GM_DOLL_PART_HELM      = 11,
    GM_DOLL_PART_FEET      = 12,
    GM_DOLL_PART_HANDS     = 13,
    GM_DOLL_PARTS          = 14,  // none
};

// Display flags of message 81.
enum : uint32_t {
    GM_DOLL_DISPLAY_PLAIN     = 0x1,  // neither cape nor team colour
    GM_DOLL_DISPLAY_NO_SLOT_4 = 0x2,
    GM_DOLL_DISPLAY_NO_SLOT_7 = 0x4,
    GM_DOLL_DISPLAY_NO_SLOT_8 = 0x8,
};

struct GmDollRingColor {
    uint32_t color;  // ARGB
    uint32_t snap;   // nonzero: no fade
};

struct GmDollModel {
    HComposite composite;  // null: back to the player
};

struct GmDollItem {
    uint32_t item;
    uint32_t slot;  // below CPS_SLOTS
    uint32_t color;
};

struct GmDollCamera {
    uint32_t rotate;  // the buttons turn the model
    uint32_t cursor;  // the turning cursor
    uint32_t part;    // what the wheel may zoom to, GM_DOLL_PARTS for nothing
};

struct GmDollDisplay {
    uint32_t mask;
    uint32_t value;
};

struct GmDollView {
    uint32_t part;
    uint32_t snap;
};

struct GmDollItemId {
    uint32_t id;
    uint32_t dyeByte;
    uint32_t dye;
};

// What the doll holds, for its owners' tests.
struct GmDollState {
    uint32_t appearance;
    int      value;
    uint32_t focusPart;
    uint32_t lastPart;
    uint32_t pendingPart;
    float    fade;
    float    blend;       // value
    float    blendTarget;
    float    fov;
    float    yaw;
    MathVec3 target;      // the look-at value
    MathVec3 eye;         // as last rendered
    HModel   model;       // borrowed
    HCompositePlayer player;
    HGrModel ring;        // borrowed, null without
    HGrLight lights[2];   // borrowed
    uint32_t items[CPS_SLOTS];
    uint32_t ringColor;   // ARGB the ring moves to, 0 without
};

int GmDollProc (const FrameMsgHdr & hdr, void * msg, void * reply);

GmDollState GmDollGetState (FrameId frameId);
