#pragma once
// Input state of the event layer. The operating system's input records
// become events of the context that runs on the window's thread; the state
// that game logic reads here changes only when such an event is delivered,
// so a replayed recording sees exactly what the live run saw.
//
// Pointer positions are fractions of the client area, x from the left edge
// and y upwards from the bottom edge.

#include "base/os/osinput.h"

// Modifier bits: bit k while key code k is held, for KEY_ALT, KEY_CTRL and KEY_SHIFT.
constexpr unsigned EVENT_MODIFIER_MASK = 0x7;
// The button word of move events.
constexpr unsigned EVENT_MOUSE_NO_BUTTON = BUTTONS;

// EVENT_KEY_DOWN, EVENT_KEY_UP.
struct EventKeyData {
    unsigned key;
    unsigned flags;      // OS_MSG_REPEAT
    unsigned modifiers;
};

// EVENT_CHAR, EVENT_IME_CHAR.
struct EventCharData {
    unsigned unit;       // UTF-16 unit in the low 16 bits
    unsigned flags;      // OS_MSG_REPEAT
    unsigned modifiers;
};

// EVENT_MOUSE_DOWN, EVENT_MOUSE_UP, EVENT_MOUSE_MOVE, EVENT_MOUSE_DELTA, EVENT_MOUSE_WHEEL.
struct EventMouseData {
    unsigned value;      // button, EVENT_MOUSE_NO_BUTTON, or the signed wheel delta
    unsigned flags;      // 1 for a double click
    float    x;          // EVENT_MOUSE_DELTA: the movement as fractions of the client area
    float    y;
    unsigned buttons;    // held buttons, bit = button
    unsigned modifiers;
};

// EVENT_INPUT_LANGUAGE.
struct EventInputLanguageData {
    unsigned source;     // 1 from text services, 0 from IMM32
    unsigned state;
    unsigned language;
};

// EVENT_IME_SELECTION.
struct EventImeSelectionData {
    unsigned caret;
    unsigned start;
    unsigned end;
};

// EVENT_WINDOW_MOVE, EVENT_RESIZE.
struct EventPointData {
    int x;
    int y;
};

// EVENT_MOUSE_CAPTURE.
constexpr unsigned EVENT_MOUSE_CAPTURE_ENTERED = 0;
constexpr unsigned EVENT_MOUSE_CAPTURE_LEFT    = 1;

struct EventWindowSize {
    unsigned width;
    unsigned height;
};

// The following belong to the thread that runs the event context.
bool            EventIsKeyDown (unsigned key);
// The system's toggle state right now; only KEY_CAPS_LOCK has one.
bool            EventIsKeyToggled (unsigned key);
bool            EventIsButtonDown (unsigned button);
// {0, 0} before the first EVENT_RESIZE.
EventWindowSize EventGetWindowSize ();
unsigned        EventImeGetLanguage ();
unsigned        EventImeGetState ();
// Takes the state and language words of an EVENT_INPUT_LANGUAGE record.
void            EventImeSetState (const EventInputLanguageData & record);
// From a handler, while some button is held: relative mouse mode until the
// last capture button is released or the capture is lost. False when the
// cursor could not be hidden or the button is no longer held; nothing in a
// playback context.
bool            EventBeginMouseCapture (unsigned button);
