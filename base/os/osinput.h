#pragma once
// Input of the program's windows. A window procedure posts every message into
// one input queue; once per frame the event loop pumps the thread's message
// queue and reads the input queue back as OsMsg records. Key codes name key
// positions of a US keyboard, whatever layout the user types with.
//
// Only the thread that owns the windows calls these functions; nothing here
// is locked.

#include <cstdint>

// Layout-independent key codes.
constexpr unsigned KEYS    = 117;
constexpr unsigned BUTTONS = 5;  // 0 left, 1 middle, 2 right, 3 and 4 extra

enum : unsigned {
    KEY_ALT          = 0,
    KEY_CTRL         = 1,
    KEY_SHIFT        = 2,
    KEY_CAPS_LOCK    = 5,
    KEY_PRINT_SCREEN = 16,
    KEY_ENTER        = 20,
    KEY_SPACE        = 21,
    KEY_RIGHT        = 30,
    KEY_F4           = 35,
    KEY_UNMAPPED     = 116,  // a key without a code of its own
};

enum : unsigned {
    OS_MSG_CHAR                 = 0,   // value: UTF-16 unit; flags: repeat bit
    OS_MSG_DEVICE_CHANGE        = 1,   // value: 1 a device arrived, 0 one was removed
    OS_MSG_DEVICE_ERROR         = 2,
    OS_MSG_DEVICE_RESET         = 3,
    OS_MSG_IME_CANDIDATE_CHANGE = 4,   // payload: candidate list record
    OS_MSG_IME_CANDIDATE_OPEN   = 5,   // payload: candidate list record
    OS_MSG_IME_CANDIDATE_CLOSE  = 6,
    OS_MSG_IME_CHAR             = 7,   // value: UTF-16 unit; flags: repeat bit
    OS_MSG_IME_STATE            = 8,   // value: state word; flags: IME language; x: source
    OS_MSG_IME_READING          = 9,   // payload: reading record
    OS_MSG_IME_READING_CLOSE    = 10,
    OS_MSG_IME_SELECTION        = 11,  // x: caret; value: selection start; flags: selection end
    OS_MSG_IME_COMPOSITION      = 12,  // payload: composition record
    OS_MSG_KEY_DOWN             = 13,  // value: key code; flags: repeat bit
    OS_MSG_KEY_UP               = 14,  // value: key code; flags: repeat bit
    OS_MSG_FOCUS_LOST           = 15,
    OS_MSG_BUTTON_DOWN          = 16,  // x, y: client position; value: button; flags: 1 double click
    OS_MSG_MOUSE_LEAVE          = 17,  // whole record zero
    OS_MSG_MOUSE_MOVE           = 18,  // x, y: client position, or the movement in relative mode
    OS_MSG_BUTTON_UP            = 19,  // x, y: client position; value: button
    OS_MSG_CAPTURE_LOST         = 20,
    OS_MSG_WHEEL                = 21,  // x, y: client position; value: signed wheel delta
    OS_MSG_WINDOW_MOVE          = 22,  // x, y: client-area position
    OS_MSG_APP_ACTIVATE         = 23,  // value: 1 active, 0 inactive
    OS_MSG_WINDOW_ACTIVATE      = 24,  // value: 1 activated, 0 deactivated
    OS_MSG_FOCUS_GAINED         = 25,
    OS_MSG_WINDOW_SIZE          = 26,  // x, y: client width and height
    OS_MSG_TIMER                = 27,
    OS_MSG_TYPES                = 28,
};

// The repeat bit of key and character records: the key was already down.
constexpr unsigned OS_MSG_REPEAT = 0x4000;

// A translated input record. Only the fields its type defines are written;
// the payload of the IME types 4, 5, 9 and 12 is a heap block the consumer
// frees with MemFree.
struct OsMsg {
    unsigned type;
    int      x;
    int      y;
    unsigned value;
    unsigned flags;
    void *   payload;
};

// A window message as the input queue keeps it.
struct OsQueuedMsg {
    void *    window;
    unsigned  message;
    uintptr_t wParam;
    intptr_t  lParam;
    void *    payload;  // null, or a heap block attached by the input method
};

// Private window messages that share the input queue.
enum : unsigned {
    INPUT_MSG_DEVICE_ERROR         = 0x8000,  // the graphics driver failed during a frame
    INPUT_MSG_DEVICE_RESET         = 0x8001,  // the graphics device was reset
    INPUT_MSG_IME_READING          = 0x8002,  // payload: reading record
    INPUT_MSG_IME_CHAR             = 0x8003,
    INPUT_MSG_OS_MSG               = 0x8004,  // payload: a complete OsMsg
    INPUT_MSG_TSF_COMPOSITION      = 0x8005,  // payload: composition record
    INPUT_MSG_TSF_CANDIDATE_OPEN   = 0x8006,  // payload: candidate list record
    INPUT_MSG_TSF_CANDIDATE_CHANGE = 0x8007,  // payload: candidate list record
    INPUT_MSG_TSF_CANDIDATE_CLOSE  = 0x8008,
    INPUT_MSG_TSF_READING          = 0x8009,  // payload: reading record
    INPUT_MSG_TSF_READING_CLOSE    = 0x800A,
};

// Called by a window procedure with every message it receives. Non-zero: the
// input method consumed the message, which must not reach DefWindowProc.
int  InputPostMessage (void * window, unsigned message, uintptr_t wParam, intptr_t lParam);
// Appends a ready record (the input method's private messages).
bool InputQueuePush (const OsQueuedMsg & record);
// Once per presented frame. Records leave the queue once read or, unread, two
// compactions later; a pending WM_CLOSE destroys the window at the latest then.
void InputQueueCompact (void * window);

// False when no message waits; otherwise takes and dispatches one, setting
// *quit when it was the quit message. Loop while true and *quit is unset.
bool InputPumpMessage (bool * quit);
// Translates queued records in order until one yields a record; false once
// the queue is used up.
bool InputGetNext (OsMsg * osMsg);
// False when the message yields no record.
bool InputTranslate (const OsQueuedMsg & queued, OsMsg * osMsg);

// The asynchronous state of KEY_ALT, KEY_CTRL, KEY_SHIFT, KEY_SPACE or KEY_RIGHT.
bool InputIsKeyDown (unsigned key);
// key must be KEY_SHIFT.
bool InputIsShiftDown (unsigned key);
// key must be KEY_CAPS_LOCK: the toggle state.
bool InputIsCapsLockOn (unsigned key);

// Relative mouse mode: the cursor is hidden and re-centred after every move,
// and moves report the movement since. False when it could not be entered.
bool InputCursorHide ();
// Leaves relative mode, putting the cursor back where it was.
void InputCursorRestore ();

// The character printed on the key's position in the user's layout, or 0.
unsigned InputKeyToChar (unsigned key);
// At exit, returns the user to the media centre shell when the program runs in it.
void OsLaunchMediaCenter ();

// Page the input method's candidate list: a key press without release.
void InputSendPageDown ();
void InputSendPageUp ();
// The edit control's text (chars including the terminator), its rectangle in
// window pixels and its selection, for the input method.
void InputImeSetText (const wchar_t text[], unsigned chars);
void InputImeSetRect (int left, int top, int right, int bottom);
void InputImeSetSelection (unsigned caret, unsigned start, unsigned end);
