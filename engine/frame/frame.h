#pragma once
// The frame toolkit: every element of the user interface is a frame, a node
// of one tree named by a FrameId and driven by a stack of frame procedures
// (classes). A message sent to a frame reaches its topmost dispatchable class;
// each procedure handles what it knows and passes the rest down with
// FrameDefProc. Children notify their parents; frames subscribe to broadcast
// ids; popups and overlays live above the normal tree.
//
// Everything runs on the interactive thread; nothing is locked. Messages are
// synchronous and may nest: a handler may create and destroy frames, so a
// caller that sent a message which may destroy its target checks FrameIsValid
// before touching it again. Contract violations end the process through the
// assertion reporter; ids that are already dead are ignored where stated.

#include <cstdint>

#include "base/rtl/math.h"

// Index of a live frame; 0 is never a live frame (it stands for the root
// where an operation says so), the root is 1. The id of a destroyed frame
// stays invalid until the next update step, then is reused last freed first.
using FrameId        = uint32_t;
// Unique among siblings by convention; the frame system uses -1 (tooltip
// frame) and -2 (drag frame) under the root.
using FrameChildCode = int32_t;

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

enum : unsigned {
    FRAME_MSG_DRAW                     = 1,
    FRAME_MSG_ACTIVATE                 = 2,   // 1 activated, 0 deactivated, in the message pointer
    FRAME_MSG_CHAR                     = 3,
    FRAME_MSG_CLASS_BASE               = 4,   // FrameClassBaseQuery
    FRAME_MSG_CLASS_INIT               = 5,
    FRAME_MSG_CLASS_SHUTDOWN           = 6,
    FRAME_MSG_CLOSE_QUERY              = 7,   // reply: uint32_t veto word, nonzero vetoes
    FRAME_MSG_PAINT                    = 8,
    FRAME_MSG_CREATE                   = 9,   // message: void ** to the class's create parameter
    FRAME_MSG_CREATED                  = 10,
    FRAME_MSG_DESTROY                  = 11,
    FRAME_MSG_ENABLE                   = 12,  // new enabled flag in the message pointer
    FRAME_MSG_QUERY_INSETS             = 19,
    FRAME_MSG_HIT_TEST                 = 20,
    FRAME_MSG_NC_HIT_TEST              = 21,
    FRAME_MSG_IME_CANDIDATE_CHANGE     = 22,
    FRAME_MSG_IME_CANDIDATE_CLOSE      = 23,
    FRAME_MSG_IME_CANDIDATE_OPEN       = 24,
    FRAME_MSG_INPUT_LANGUAGE           = 25,
    FRAME_MSG_IME_READING_CLOSE        = 26,
    FRAME_MSG_IME_READING              = 27,
    FRAME_MSG_IME_COMPOSITION_CURSOR   = 28,
    FRAME_MSG_IME_COMPOSITION          = 29,
    FRAME_MSG_KEY_DOWN                 = 30,
    FRAME_MSG_FOCUS                    = 31,
    FRAME_MSG_KEY_UP                   = 32,
    FRAME_MSG_OPACITY                  = 33,
    FRAME_MSG_MOUSE_DOWN               = 34,
    FRAME_MSG_MOUSE_HOVER              = 35,
    FRAME_MSG_MOUSE_UP                 = 44,
    FRAME_MSG_CHILD_NOTIFY             = 46,  // FrameNotifyMsg, to the parent
    FRAME_MSG_NOTIFY                   = 47,  // FrameNotifyMsg, to the child; reply: uint32_t handled word
    FRAME_MSG_MOVED                    = 48,
    FRAME_MSG_RENDER                   = 49,
    FRAME_MSG_SHOW                     = 50,  // new shown flag in the message pointer
    FRAME_MSG_RECT_CHANGED             = 51,
    FRAME_MSG_MEASURE                  = 52,
    FRAME_MSG_TEXT_STYLE               = 53,
    FRAME_MSG_TEXT_DECODED             = 54,
    FRAME_MSG_TIMER                    = 55,  // FrameMsgTimer
    FRAME_MSG_RESIZE_END               = 59,
    FRAME_MSG_UPDATE                   = 60,  // broadcasts of the frame system: 60-69
    FRAME_MSG_TICK                     = 61,
    FRAME_MSG_INPUT_STATE              = 62,
    FRAME_MSG_KEYMAP_CHANGED           = 63,
    FRAME_MSG_TEXT_SCALE               = 64,
    FRAME_MSG_POSTED_EVENT             = 66,
    FRAME_MSG_PRE_RENDER               = 67,
    FRAME_MSG_POST_RENDER              = 68,
    FRAME_MSG_SCREEN_SIZE              = 69,
    FRAME_MSG_EX                       = 70,  // first id of the controls' own messages
};

// 0x10000001 and up: UI broadcasts of the game; 0x20000000 and up: private
// to single windows.
constexpr unsigned FRAME_MSG_UI_FIRST      = 0x10000001;
constexpr unsigned FRAME_MSG_PRIVATE_FIRST = 0x20000000;

enum : unsigned {
    FRAME_NOTIFY_CLOSE     = 1,  // param: uint32_t * veto word
    FRAME_NOTIFY_CREATED   = 2,
    FRAME_NOTIFY_DESTROYED = 3,
    FRAME_NOTIFY_RECT      = 4,
    FRAME_NOTIFY_CLICK     = 5,
    FRAME_NOTIFY_EX        = 6,  // first code of the controls' own notifications
};

// Built afresh for each delivery. The class-wide messages 4, 5 and 6 carry a
// header whose fields are all 0 except msgId.
struct FrameMsgHdr {
    FrameId    frameId;
    unsigned   msgId;
    void **    param;       // the receiving class's own slot
    uint32_t   styles;      // the frame's style word at delivery
    uint32_t   classFlags;  // the receiving class's flags
    unsigned   reserved;    // the receiving class's index in the stack
};

// Handles what it knows and ends with FrameDefProc for the rest. Messages
// that carry a flag carry it as the value of msg (FrameMsgValue).
using FrameProc = int (*)(const FrameMsgHdr & hdr, void * msg, void * reply);

inline uintptr_t FrameMsgValue (const void * msg) { return (uintptr_t) msg; }
inline void *    FrameMsgFromValue (uintptr_t value) { return (void *) value; }

// The record of FRAME_MSG_CLASS_BASE: a class names its base class by
// filling the outs, and may change the new frame's styles.
struct FrameClassBaseQuery {
    FrameId     parentId;
    uint32_t *  styles;
    void *      createParam;      // the parameter given to the asking class
    FrameProc   baseProc;         // out, null at first
    uint32_t    baseFlags;        // out; must not hold CLASS_FLAG_DISPATCHABLE
    void *      baseCreateParam;  // out
};

// The record of messages 46 and 47.
struct FrameNotifyMsg {
    FrameId         childId;
    FrameChildCode  childCode;
    unsigned        notifyId;
    uintptr_t       value;
    void *          param;
};

struct FrameMsgTimer {
    uint32_t code;
    float    elapsed;  // seconds when it fired, at least the period
};

struct FrameTextParams;

// FrameSendTextMsg's record: the arguments of a text drawing request.
struct FrameMsgText {
    const wchar_t *   text;
    int               maxChars;  // -1 all
    MathRect          rect;
    uint32_t          flags;     // layout flags
    uint32_t          wordA;     // read as the receiving message defines them
    uint32_t          wordB;
    FrameTextParams * params;
    void *            models;    // the caller's model array, or null
};

// ---------------------------------------------------------------------------
// Styles and state
// ---------------------------------------------------------------------------

enum : uint32_t {
    FRAME_STYLE_HIDDEN          = 0x1,     // created hidden
    FRAME_STYLE_DISABLED        = 0x2,     // created disabled
    FRAME_STYLE_EPHEMERAL       = 0x8,
    FRAME_STYLE_MODAL           = 0x10,
    FRAME_STYLE_POPUP           = 0x20,
    FRAME_STYLE_UNIT_POINTS     = 0x40,
    FRAME_STYLE_FILL_PARENT     = 0x80,
    FRAME_STYLE_PARENT_LAYOUT   = 0x100,   // its life and size invalidate the parent's layout
    FRAME_STYLE_PARENT_SIZE     = 0x200,   // its life and size change the parent's size
    FRAME_STYLE_OVERLAY         = 0x400,
    FRAME_STYLE_CLICK_FOCUS     = 0x1000,
    FRAME_STYLE_CONTROL         = 0x8000,  // first of the control kinds' own bits
};

enum : uint32_t {
    FRAME_STATE_CLIPS           = 0x1,
    FRAME_STATE_OUTSIDE         = 0x2,
    FRAME_STATE_CREATED         = 0x4,
    FRAME_STATE_DESTROYING      = 0x8,
    FRAME_STATE_DISABLED        = 0x10,
    FRAME_STATE_FOCUS           = 0x20,
    FRAME_STATE_MOUSE_OVER      = 0x40,
    FRAME_STATE_DRAG_HOVER      = 0x80,
    FRAME_STATE_TEXT            = 0x100,
    FRAME_STATE_HIDDEN          = 0x200,
    FRAME_STATE_CALLER_400      = 0x400,
    FRAME_STATE_LAID_OUT        = 0x800,
    FRAME_STATE_CALLER_1000     = 0x1000,
    FRAME_STATE_LAYOUT_INVALID  = 0x2000,
    FRAME_STATE_HIDEABLE        = 0x4000,
    FRAME_STATE_MOVING          = 0x8000,
    FRAME_STATE_SIZING          = 0x10000,
    FRAME_STATE_TRANSPARENT     = 0x20000,
    FRAME_STATE_NOT_VISIBLE     = FRAME_STATE_OUTSIDE | FRAME_STATE_HIDDEN | FRAME_STATE_TRANSPARENT,
};

constexpr uint32_t CLASS_FLAG_DISPATCHABLE = 0x80000000u;

// ---------------------------------------------------------------------------
// Messages and classes
// ---------------------------------------------------------------------------

// To the topmost dispatchable class; a frame without one (the root) answers 0.
int  FrameSendMsg (FrameId frameId, unsigned msgId, void * msg, void * reply);
// Passes the message to the next lower class; 0 once the frame is gone.
int  FrameDefProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The child's own classes see message 47 first and may answer it through the
// handled word; otherwise the parent gets 46 and its result is returned.
int  FrameNotify (FrameId childId, unsigned notifyId, uintptr_t value, void * param);
int  FrameSendTextMsg (FrameId frameId, unsigned msgId, const wchar_t text[], int maxChars, const MathRect & rect,
                       uint32_t flags, uint32_t wordA, uint32_t wordB, FrameTextParams * params, void * models);

// FRAME_MSG_TEXT_DECODED's record; text is valid during the message.
struct FrameMsgTextDecoded {
    uintptr_t       param;
    const wchar_t * text;
};

// Decodes a coded text for the frame (see engine/text/text.h), which gets
// FRAME_MSG_TEXT_DECODED with param and the string once it is ready, maybe
// before the call returns. A request replaces the frame's earlier one with
// the same param; the frame's requests end with it.
void FrameRequestText (FrameId frameId, const wchar_t text[], uintptr_t param);

// Pushes a class on top; it sees every message first. Returns its index.
unsigned FrameSubclass (FrameId frameId, FrameProc proc, uint32_t classFlags);
// Replaces an entry's procedure (destroy to the old, create to the new); a
// null procedure leaves the entry inert. The entry's param must be released.
void FrameSetClass (FrameId frameId, unsigned classIndex, FrameProc proc, uint32_t classFlags);
// Drops the top entry without a message.
void FramePopClass (FrameId frameId, unsigned classIndex);
bool FrameHasClass (FrameId frameId, FrameProc proc);
// flags = setBits | (flags & ~clearBits) for every entry holding the procedure.
void FrameSetSubclassFlags (FrameId frameId, FrameProc subclassFrameProc, uint32_t set, uint32_t clear);

bool FrameIsValid (FrameId frameId);
void FrameAssertValid (FrameId frameId);

// The base procedure of the engine controls.
int  FrameFillProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// ---------------------------------------------------------------------------
// Key remapping
// ---------------------------------------------------------------------------

// KEYS entries indexed by the event layer's key code: the code under which
// key registrations are looked up. The identity until the preferences set it;
// setting broadcasts FRAME_MSG_KEYMAP_CHANGED.
void FrameGetKeyRemap (unsigned count, uint32_t table[]);
void FrameSetKeyRemap (unsigned count, const uint32_t table[]);

// ---------------------------------------------------------------------------
// Broadcasts
// ---------------------------------------------------------------------------

// A second subscription to the same id changes nothing.
void FrameRegisterMsg (FrameId frameId, unsigned msgId);
void FrameUnregisterMsg (FrameId frameId, unsigned msgId);
// In subscription order; every receiver gets msg and reply unchanged.
// Delivery allocates nothing.
void FrameBroadcastMsg (unsigned msgId, void * msg, void * reply);

// ---------------------------------------------------------------------------
// Tree
// ---------------------------------------------------------------------------

enum : unsigned {
    FRAME_REL_DEPTH_FIRST  = 0,  // drawn first
    FRAME_REL_CHILD_FIRST  = 1,
    FRAME_REL_DEPTH_NEXT   = 2,
    FRAME_REL_CHILD_LAST   = 3,
    FRAME_REL_DEPTH_PREV   = 4,
    FRAME_REL_CHILD_NEXT   = 5,
    FRAME_REL_CHILD_PREV   = 6,
    FRAME_REL_DEPTH_LAST   = 7,  // drawn last, on top
};

// Parent 0 is the root. The earliest-created of siblings sharing a code; 0
// when none.
FrameId        FrameGetChild (FrameId parentId, FrameChildCode childCode);
// 0 for the root.
FrameId        FrameGetParent (FrameId frameId);
FrameChildCode FrameGetChildCode (FrameId frameId);
// 0 when there is none; fromId matters for the next and previous relations.
FrameId        FrameGetRelative (FrameId frameId, unsigned relation, FrameId fromId);
// True for the frame itself; false for frameId 0.
bool           FrameIsAncestor (FrameId ancestorId, FrameId frameId);
// where 0: right after the sibling (first when 0); 1: right before it (last
// when 0). The drawing order is not touched.
void           FrameSetChildOrder (FrameId frameId, unsigned where, FrameId siblingId);
// The frame becomes the top of its new layer among its siblings.
void           FrameSetLayer (FrameId frameId, int layer);
// Activates the nearest popup at or above the frame; without one only the
// active popup is deactivated.
void           FrameActivate (FrameId frameId);

// ---------------------------------------------------------------------------
// Life and state
// ---------------------------------------------------------------------------

// Parent 0 is the root; formControlName may be null. Handlers of the created
// messages may already have destroyed the frame when this returns.
FrameId FrameCreate (FrameId parentId, uint32_t styles, FrameChildCode childCode, FrameProc frameProc,
                     void * createParam, const wchar_t formControlName[]);
// An id that is no longer valid is ignored. Not from the frame's own
// FRAME_MSG_DESTROY handlers (see FrameIsDestroying).
void    FrameDestroy (FrameId frameId);
// Last child first; the frame stays.
void    FrameDestroyChildren (FrameId frameId);
// Destroys the frame unless it (message 7) or its parent (notify 1) vetoes.
void    FrameClose (FrameId frameId);

// Return the previous state when nothing changes, else the procedure's answer.
int     FrameShow (FrameId frameId, bool show);
int     FrameEnable (FrameId frameId, bool enable);

bool     FrameIsShown (FrameId frameId);
bool     FrameIsEnabled (FrameId frameId);
// False at the first disabled frame up to the nearest popup or overlay.
bool     FrameIsTreeEnabled (FrameId frameId);
// False when the frame or an ancestor is outside, hidden or transparent.
bool     FrameIsVisible (FrameId frameId);
bool     FrameHasFocus (FrameId frameId);
bool     FrameIsMouseOver (FrameId frameId);
bool     FrameIsDestroying (FrameId frameId);
uint32_t FrameTestStyles (FrameId frameId, uint32_t bits);

void FrameSetStateBit400 (FrameId frameId, bool on);
void FrameSetStateBit1000 (FrameId frameId, bool on);
// A non-null pointer marks the frame as hidden with the interface.
void FrameSetInterfaceHideable (FrameId frameId, const void * hideable);
// Counts: two hides need two shows.
void FrameShowInterface (bool show);
bool FrameIsInterfaceShown ();

// Pointer-sized; 0 at creation.
uintptr_t FrameGetUserData (FrameId frameId);
void      FrameSetUserData (FrameId frameId, uintptr_t value);

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

// One-shot: FRAME_MSG_TIMER {code, elapsed} once the UI time reaches the
// period. Setting a code twice gives two timers.
void FrameSetTimer (FrameId frameId, uint32_t code, float seconds);
// Removes every timer of the frame with that code.
void FrameKillTimer (FrameId frameId, uint32_t code);

// ---------------------------------------------------------------------------
// Rects, the layout pass and measuring
// ---------------------------------------------------------------------------
//
// Rects are in UI units in screen space: origin at the bottom-left corner,
// y upward, so a MathRect is {left, bottom, right, top}. Placement changes
// queue the frame; the queue is worked off once per drawn step, parents
// first, and the frame then hears FRAME_MSG_RECT_CHANGED and FRAME_MSG_MOVED.

enum : uint32_t {
    FRAME_ANCHOR_FORM   = 0x1,   // placed by its form (the value at creation)
    FRAME_ANCHOR_LEFT   = 0x2,
    FRAME_ANCHOR_BOTTOM = 0x4,
    FRAME_ANCHOR_RIGHT  = 0x8,
    FRAME_ANCHOR_TOP    = 0x10,
};

// Per axis the offsets are read against the anchors: both edges stretch
// (near from the parent's near edge, far from its far edge); near only: both
// edges from the parent's near edge; far only: both from its far edge;
// neither: the near edge below and the far edge above the parent's centre.
struct FramePosition {
    uint32_t anchorFlags;
    float    x0;
    float    y0;
    float    x1;
    float    y1;
};

struct FrameIntSize {
    int width;
    int height;
};

// FRAME_MSG_MOVED.
struct FrameMsgMoved {
    MathVec2 pos;         // window origin less the parent's client origin
    MathVec2 size;
    MathVec2 parentSize;  // the parent's client size
};

// FRAME_MSG_RECT_CHANGED.
struct FrameMsgRectChanged {
    MathVec2 clientSize;
    MathRect window;      // relative to the client origin
};

// FRAME_MSG_MEASURE: the content area on offer, without insets; the frame
// writes its wish to answer, which starts as {0, 0}.
struct FrameMsgMeasure {
    float      availableWidth;
    float      availableHeight;
    MathVec2 * answer;
};

// FRAME_MSG_HIT_TEST and FRAME_MSG_NC_HIT_TEST: the point relative to the
// client (or window) corner; the frame may change *result.
struct FrameMsgHitTest {
    MathVec2   point;
    MathVec2   size;
    unsigned * result;
};

// FRAME_MSG_QUERY_INSETS: reply is a MathRect {left, bottom, right, top},
// zeroed before the message.

void FrameSetRectAnchored (FrameId frameId, const MathVec2 & pos, const MathVec2 & size, uint32_t anchorFlags);
void FrameSetRect (FrameId frameId, const MathVec2 & pos, const MathVec2 & size);
void FrameSetPos (FrameId frameId, const MathVec2 & pos);
void FrameSetPosition (FrameId frameId, const FramePosition & position);
void FrameGetPosition (FrameId frameId, FramePosition * position);
// Keep the anchors; a negative value becomes 1; a stretched axis is kept.
void FrameSetSize (FrameId frameId, const MathVec2 & size);
void FrameSetWidth (FrameId frameId, float width);
void FrameSetHeight (FrameId frameId, float height);
void FrameSetDefaultSize (FrameId frameId, const FrameIntSize & size);
// A component that is 0 comes from the frame's form.
FrameIntSize FrameGetDefaultSize (FrameId frameId);
void FrameSetMaxSize (FrameId frameId, const FrameIntSize & size);
FrameIntSize FrameGetMaxSize (FrameId frameId);
// Whole units; from the first call on the frame clips its children.
void FrameSetScrollOffset (FrameId frameId, const MathVec2 & offset);
// The next pass sends FRAME_MSG_RECT_CHANGED even when nothing moved.
void FrameInvalidateLayout (FrameId frameId);
// The frame's preferred size changed.
void FrameSizeChanged (FrameId frameId);

// Frame 0 is the root; every pointer may be null.
void     FrameGetLayoutInfo (FrameId frameId, MathVec2 * pos, MathVec2 * size, MathVec2 * parentSize, uint32_t * anchorFlags);
MathRect FrameGetWindowRect (FrameId frameId);
MathRect FrameGetClientRect (FrameId frameId);
MathRect FrameGetViewportRect (FrameId frameId);
MathRect FrameGetInsets (FrameId frameId);
MathVec2 FrameGetScreenSize ();
// A component of available at or below 0 means no limit.
MathVec2 FrameMeasure (FrameId frameId, const MathVec2 & available);
MathVec2 FrameGetPreferredSize (FrameId frameId);
// 1 when the point (screen units) hits the frame, as its hit-test messages
// decide; 0 outside its clip rect.
unsigned FrameHitTest (FrameId frameId, const MathVec2 & point);

// Client origin to client origin; 0 is the root.
MathVec2 FrameMapPoint (FrameId srcFrameId, const MathVec2 & point, FrameId dstFrameId);
// -1..1 per axis to the client area.
MathVec2 FramePointFromUnit (FrameId frameId, const MathVec2 & unitPoint);
// UI units per screen pixel.
float    FrameGetPixelSize ();
float    FrameSnapValue (float value);
MathRect FrameSnapRect (const MathRect & rect);
MathVec2 FrameSnapPoint (const MathVec2 & point);
// A perspective over the frame's viewport on the projection stack; kind 0
// takes fov as it is, else converts it from a 4:3 reference of that kind.
void     FrameSet3dView (FrameId frameId, float fov, float zFar, unsigned kind);

// UI size step: -1 small, 0 normal, 1 large, 2 larger.
void  FrameSetUiScale (int step);
int   FrameUpdateUiScale ();
bool  FrameIsUiScaleAuto ();
// Bit 0x1 keeps the font set; bit 0x2 is passed on in FRAME_MSG_TEXT_SCALE.
void  FrameSetTextScale (unsigned fontSet, uint32_t flags);
float FrameGetFontScale ();

// FRAME_MSG_TEXT_SCALE.
struct FrameMsgTextScale {
    unsigned fontSet;
    unsigned forced;
};

// ---------------------------------------------------------------------------
// Placement in margins
// ---------------------------------------------------------------------------

enum : uint32_t {
    FRAME_PLACE_BOTTOM        = 0x1,
    FRAME_PLACE_CENTER        = 0x2,
    FRAME_PLACE_LEFT          = 0x4,
    FRAME_PLACE_RIGHT         = 0x8,
    FRAME_PLACE_TOP           = 0x10,
    FRAME_PLACE_FILL_H        = 0x20,
    FRAME_PLACE_FILL_V        = 0x40,
    FRAME_PLACE_CONSUME_W     = 0x80,
    FRAME_PLACE_CONSUME_H     = 0x100,
};

// Edges of FrameMarginsShrink.
enum : uint32_t {
    FRAME_EDGE_BOTTOM = 0x1,
    FRAME_EDGE_LEFT   = 0x4,
    FRAME_EDGE_RIGHT  = 0x8,
    FRAME_EDGE_TOP    = 0x10,
    EDGE_FLAGS        = 0x1d,
};

struct FrameMarginsParams {
    enum : uint32_t {
        WIDTH_GIVEN   = 0x1,
        WIDTH_MIN     = 0x2,   // the smaller of given and measured
        WIDTH_MAX     = 0x4,   // the larger
        HEIGHT_GIVEN  = 0x8,
        HEIGHT_MIN    = 0x10,
        HEIGHT_MAX    = 0x20,
        INPUT_ILLEGAL_BIT_FIRST = 0x40,
    };
    uint32_t inputMask;
    float    width;
    float    height;
    float    outX;
    float    outY;
    float    outWidth;
    float    outHeight;
};

// One step in the free part of a parent's client area: the frame goes to an
// edge, the centre or fills an axis, and the consume flags take its strip
// off the margins. params may be null.
void FramePlaceInMargins (FrameId frameId, uint32_t flags, MathRect * margins, FrameMarginsParams * params);
// The same without moving the frame; the used size is added to (consumed
// axis) or widens (other axis) occupiedDims.
void FrameMeasureInMargins (FrameId frameId, uint32_t flags, MathRect * margins, MathVec2 * occupiedDims,
                            FrameMarginsParams * params);
// Never past the opposite edge.
void FrameMarginsShrink (float amount, uint32_t edgeFlags, MathRect * margins);
void FrameMarginsShrinkOccupied (float amount, uint32_t edgeFlags, MathRect * margins, MathVec2 * occupiedDims);

// ---------------------------------------------------------------------------
// Forms
// ---------------------------------------------------------------------------
//
// A form places the children of the frame bound to it by name (or child
// code) from a design made for its DefSize. Problems in a form file are
// logged; the file never stops the program.

enum : uint32_t {
    FORM_FLAG_BOTTOM     = 0x1,
    FORM_FLAG_LEFT       = 0x2,
    FORM_FLAG_RIGHT      = 0x4,
    FORM_FLAG_TOP        = 0x8,
    FORM_FLAG_SCREEN     = 0x10,
    FORM_FLAG_REGISTERED = 0x80000000,
};

// In-memory form control; positions and sizes keep 16 bits.
struct FrameFormControl {
    int32_t childCode;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t flags;
    int32_t defWidth;
    int32_t defHeight;
};

// A path or an encoded archive file id.
void FrameLoadForms (const wchar_t filename[]);
// Frame 0 is the root. A form name already known keeps its first table.
void FrameRegisterForm (FrameId frameId, const wchar_t formName[], const FrameIntSize & defSize,
                        unsigned formControlCount, const FrameFormControl formControls[]);
// Binds the existing children that the form names; unknown names do nothing.
void FrameSetForm (FrameId frameId, const wchar_t formName[]);

// ---------------------------------------------------------------------------
// Start-up, shut-down and per-step driving
// ---------------------------------------------------------------------------

// FRAME_MSG_UPDATE and FRAME_MSG_TICK.
struct FrameMsgUpdate {
    float  smoothed;
    float  raw;
    void * param;  // the render event's parameter (FRAME_MSG_UPDATE only)
};

// FRAME_MSG_PRE_RENDER.
struct FrameMsgPreRender {
    float elapsed;  // 0 to 1 seconds
};

// FRAME_MSG_INPUT_STATE.
struct FrameMsgInputState {
    uint32_t previous;
    uint32_t current;
};

// FRAME_MSG_POSTED_EVENT.
struct FrameMsgPostedEvent {
    unsigned     code;
    unsigned     source;
    unsigned     bytes;
    const void * data;
};

typedef struct HGrDevice__ * HGrDevice;

// Hooks the frame system into the active event context: once, from its thread.
void FrameInit (HGrDevice device);
// The device given to FrameInit, null outside it; the caller takes no reference.
HGrDevice FrameGetDevice ();
// Every frame goes; nothing when not initialised.
void FrameShutdown ();
