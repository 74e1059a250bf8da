#pragma once
// Input and window chrome of the frame toolkit: the keyboard focus, the
// modal stack and key dispatch; mouse routing, hover and drag-and-drop;
// titles, moving, sizing and closing by the non-client elements; cursors and
// the drag image frame; tooltips.
//
// A key goes to one frame: a registration or the keyboard focus, whichever
// ranks higher. A button goes to the frame under the pointer, which then also
// gets the moves and the release while the button is held. Everything runs on
// the interactive thread.

#include "engine/frame/frame.h"

typedef struct HGrTexture__ * HGrTexture;

// Messages of the input parts (the others are in frame.h).
enum : unsigned {
    FRAME_MSG_DRAG_END           = 36,  // FrameDragMsg, result = the final result
    FRAME_MSG_DRAG_FEEDBACK      = 37,  // FrameDragMsg, result = the target's answer
    FRAME_MSG_DROP               = 38,  // FrameDragMsg, result = uint32_t * result word
    FRAME_MSG_DRAG_HOVER         = 39,  // 0 left, 1 entered, in the message pointer
    FRAME_MSG_DRAG_OVER          = 40,  // FrameDragMsg, result = uint32_t * result word; non-zero accepts
    FRAME_MSG_NONCLIENT_STATE    = 41,  // FrameNonClientStateMsg
    FRAME_MSG_MOUSE_MOVE         = 42,  // FrameMouseMsg
    FRAME_MSG_MOUSE_DELTA        = 43,  // FrameMouseMsg, the movement in place of the point
    FRAME_MSG_MOUSE_WHEEL        = 45,  // FrameMouseMsg, button = the wheel amount
    FRAME_MSG_MOVE_BEGIN         = 56,
    FRAME_MSG_MOVE_END           = 57,
    FRAME_MSG_RESIZE_BEGIN       = 58,
    FRAME_MSG_MOUSE_OVER_CHANGED = 65,  // broadcast, FrameMouseOverMsg
};

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

enum : uint32_t {
    FRAME_KEY_PRIORITY          = 0x1,   // beats the focus and registrations without it
    FRAME_KEY_ALT               = 0x2,
    FRAME_KEY_IGNORE_MODIFIERS  = 0x4,   // any modifiers; loses ties to exact registrations
    FRAME_KEY_CTRL              = 0x8,
    FRAME_KEY_REPEAT            = 0x10,  // auto-repeats too while not the focus
    FRAME_KEY_SHIFT             = 0x20,
    FRAME_KEY_SPECIFIC          = 0x40,  // set on every per-key registration
};

// Modifier bits of key and mouse records.
enum : uint32_t {
    FRAME_MOD_ALT   = 0x1,
    FRAME_MOD_CTRL  = 0x2,
    FRAME_MOD_SHIFT = 0x4,
};

// FRAME_MSG_KEY_DOWN and FRAME_MSG_KEY_UP.
struct FrameKeyMsg {
    uint32_t key;
    uint32_t repeat;     // 0 on the first press
    uint32_t modifiers;
};

// FRAME_MSG_CHAR.
struct FrameCharMsg {
    uint16_t ch;
    uint32_t repeat;
    uint32_t modifiers;
};

// FRAME_MSG_IME_CANDIDATE_CHANGE and _OPEN: the event's header, then its data.
struct FrameImeCandidateMsg {
    uint32_t     header[8];
    const void * data;
};

// FRAME_MSG_IME_READING.
struct FrameImeReadingMsg {
    uint32_t     header[4];
    const void * data;
};

// FRAME_MSG_IME_COMPOSITION.
struct FrameImeCompositionMsg {
    uint32_t        header[5];
    const wchar_t * text;
    unsigned        chars;
    const void *    attributes;  // null without any
    uint32_t        attributeCount;
};

// FRAME_MSG_IME_COMPOSITION_CURSOR.
struct FrameImeCursorMsg {
    uint32_t words[3];
};

// FRAME_MSG_INPUT_LANGUAGE.
struct FrameInputLanguageMsg {
    uint32_t state;
    uint32_t language;
};

// 0 takes the focus away. False when nothing changed: the frame has it
// already, or it is hidden.
bool    FrameSetFocus (FrameId frameId);
FrameId FrameGetFocus ();

void FrameRegisterKey (FrameId frameId, uint32_t key, uint32_t flags);
void FrameUnregisterKey (FrameId frameId, uint32_t key, uint32_t flags);
// One per frame: a new one replaces the old. Characters only.
void FrameRegisterAnyKey (FrameId frameId, uint32_t flags);
void FrameUnregisterAnyKey (FrameId frameId);
void FrameUnregisterAllKeys (FrameId frameId);
// Lists the event keys that the remap table maps to key: start with
// *enumIndex 0; each true answer stores one in *osKey.
bool FrameEnumOsKeys (uint32_t key, unsigned * enumIndex, unsigned * osKey);
// Whether the key is held as the event context last saw it.
bool FrameIsKeyDown (unsigned key);
// The system's state of the key right now: KEY_ALT, KEY_CTRL, KEY_SHIFT,
// KEY_SPACE or KEY_RIGHT only.
bool FrameIsKeyDownAsync (unsigned key);

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

enum : uint32_t {
    FRAME_MOUSE_LEFT        = 0x1,
    FRAME_MOUSE_MIDDLE      = 0x2,
    FRAME_MOUSE_RIGHT       = 0x4,
    FRAME_MOUSE_DRAG_TARGET = 0x8,
    FRAME_MOUSE_HOVER       = 0x10,  // can become the frame under the mouse and show its tooltip
    FRAME_MOUSE_WHEEL       = 0x20,
    FRAME_MOUSE_DEFAULT     = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER,
};

// Points are relative to the receiver's client corner in UI units, or -1..1
// across its client area with FRAME_STYLE_UNIT_POINTS.
struct FrameMouseMsg {
    uint32_t button;
    uint32_t doubleClick;
    float    x;
    float    y;
    uint32_t value;        // 1 when the receiver is the frame under the pointer
    uint32_t buttonState;  // the buttons the receiver holds, after the change
    uint32_t modifiers;
};

struct FrameDragMsg {
    float        x;
    float        y;
    uint32_t     type;
    const void * data;
    uintptr_t    result;   // a value, or a uint32_t * to the result word
    uint32_t     modifiers;
    uint32_t     doubleClick;
};

struct FrameMouseOverMsg {
    FrameId current;
    FrameId previous;  // 0 when it no longer exists
};

// flags = set | (flags & ~clear); a new frame has FRAME_MOUSE_DEFAULT.
void    FrameSetMouseFlags (FrameId frameId, uint32_t set, uint32_t clear);
// 0 while input is blocked.
FrameId FrameGetFrameUnderMouse ();
// While blocked the pointer reaches no frame: the cursor and any tooltip are hidden.
void    FrameSetInputBlocked (bool blocked);
// dragFlags bit 0: the drop comes on a press of the button, else at its
// release. The data is copied when dataBytes is not 0, else kept by pointer.
void    FrameDragStart (FrameId sourceFrameId, unsigned button, uint32_t dragFlags, uint32_t dragType,
                        const void * data, unsigned dataBytes);
void    FrameDragCancel ();
bool    FrameIsDragging ();
// Relative mouse mode while the button stays held.
bool    FrameCaptureMouse (unsigned button);
// Whether the button (0 left, 1 middle, 2 right) is held as the event context last saw it.
bool    FrameIsMouseButtonDown (unsigned button);

// ---------------------------------------------------------------------------
// Non-client elements: titles, moving, sizing and closing
// ---------------------------------------------------------------------------

// Element codes that a frame's hit-test answers may give.
enum : unsigned {
    FRAME_ELEMENT_NONE              = 0,
    FRAME_ELEMENT_CLIENT            = 1,
    FRAME_ELEMENT_CLOSE             = 2,
    FRAME_ELEMENT_SIZE_TOP_LEFT     = 4,
    FRAME_ELEMENT_SIZE_TOP_RIGHT    = 5,
    FRAME_ELEMENT_SIZE_BOTTOM_RIGHT = 6,
    FRAME_ELEMENT_SIZE_BOTTOM_LEFT  = 7,
    FRAME_ELEMENT_SIZE_TOP          = 8,
    FRAME_ELEMENT_SIZE_RIGHT        = 9,
    FRAME_ELEMENT_SIZE_BOTTOM       = 10,
    FRAME_ELEMENT_SIZE_LEFT         = 11,
    FRAME_ELEMENT_CAPTION           = 12,
};

struct FrameNonClientStateMsg {
    uint32_t flags;         // the mouse event's flag word
    uint32_t changedMask;   // bit per element code, old and new
    uint32_t clickElement;
    uint32_t trackElement;
};

void FrameSetTitle (FrameId frameId, const wchar_t encodedTitle[]);
void FrameSetHotkeyText (FrameId frameId, const wchar_t encodedHotkey[]);
// The decoded text; empty until it has arrived.
const wchar_t * FrameGetTitle (FrameId frameId);
const wchar_t * FrameGetHotkeyText (FrameId frameId);
// The pressed and tracked elements of the frame, 0 unless it is tracked.
void FrameGetNonClientState (FrameId frameId, unsigned * clickElement, unsigned * trackElement);

// ---------------------------------------------------------------------------
// Cursors and the drag image frame
// ---------------------------------------------------------------------------

constexpr unsigned FRAME_CURSORS = 6;

struct FrameHotSpot {
    int x;
    int y;  // texels from the image's top-left
};

void FrameLoadSystemCursor (unsigned cursor, const wchar_t filename[], const FrameHotSpot & hotSpot);
void FrameSetSystemCursor (FrameId frameId, unsigned cursor);
// Shows the frame's new cursor at once, wherever the pointer is.
void FrameSetCursorArt (FrameId frameId, const wchar_t filename[], const FrameHotSpot & hotSpot);
void FrameSetCursorTexture (FrameId frameId, HGrTexture texture);
void FrameSetCursorFile (FrameId frameId, const wchar_t filename[]);
void FrameClearCursor (FrameId frameId);
// Counts: two hides need two shows.
void FrameShowCursor (bool show);

// A popup under the root that follows the pointer, transparent to the mouse;
// one at a time. grab: the pointer's offset from its bottom-left corner.
FrameId FrameDragFrameCreate (uint32_t styles, FrameProc frameProc, void * createParam, const MathVec2 & size,
                              const MathVec2 & grab);
void    FrameDragFrameDestroy ();

// ---------------------------------------------------------------------------
// Tooltips
// ---------------------------------------------------------------------------

// With createBytes not 0 the param is copied, else kept by pointer.
void FrameSetTooltip (FrameId frameId, uint32_t styles, FrameProc frameProc, const void * createParam,
                      unsigned createBytes);
// Owner flags pick its anchor point (2 left, 4 right, 1 bottom, 8 top, else
// the centre), tooltip flags the tooltip's edge placed on it; defaults 12, 3.
void FrameSetTooltipPlacement (FrameId frameId, uint32_t ownerAnchorFlags, uint32_t tooltipAnchorFlags,
                               const MathVec2 & offset);
void FrameClearTooltip (FrameId frameId);
// Whether the frame has a tooltip procedure.
bool FrameHasTooltip (FrameId frameId);
// The tooltip frame shown, or 0.
FrameId FrameGetTooltipFrame ();
