#pragma once
// The text button: a button drawn as nothing but its text, like a link, in
// one colour normally and another under the mouse, with the hand cursor.
// Clicked by the mouse or by Enter, Space or keypad Enter.

#include "engine/controls/ctllocal.h"

// Create parameter: the coded text, or null.
int CtlTextBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_TEXTBTN_STYLE_NOTIFY_ON_PRESS = 0x2000,  // the click on key-down or mouse-down
    CTL_TEXTBTN_STYLE_KEEP_MODELS     = 0x4000,  // message 78 recolours the drawn text at once
};

enum : unsigned {
    CTL_TEXTBTN_MSG_CLICK            = FRAME_MSG_EX,       // unless pressed
    CTL_TEXTBTN_MSG_GET_COLOR        = FRAME_MSG_EX + 1,   // Argb *, receives it
    CTL_TEXTBTN_MSG_GET_HOVER_COLOR  = FRAME_MSG_EX + 2,   // Argb *, receives it
    CTL_TEXTBTN_MSG_GET_TEXT         = FRAME_MSG_EX + 3,   // const CtlTextBtnText *
    CTL_TEXTBTN_MSG_GET_TEXT_LEN     = FRAME_MSG_EX + 4,   // uint32_t *, receives the characters
    CTL_TEXTBTN_MSG_SET_COLOR        = FRAME_MSG_EX + 5,   // const Argb *
    CTL_TEXTBTN_MSG_SET_EFFECT       = FRAME_MSG_EX + 6,   // value: font effect flags
    CTL_TEXTBTN_MSG_SET_HOVER_COLOR  = FRAME_MSG_EX + 7,   // const Argb *
    CTL_TEXTBTN_MSG_SET_MODEL_COLOR  = FRAME_MSG_EX + 8,   // value: Argb
    CTL_TEXTBTN_MSG_SET_TEXT         = FRAME_MSG_EX + 9,   // coded text
    CTL_TEXTBTN_MSG_SET_PLAIN        = FRAME_MSG_EX + 10,  // const CtlTextBtnPlain *
};

// Notifications besides CTL_NOTIFY_CLICKED (param: the double-click flag of a
// press with CTL_TEXTBTN_STYLE_NOTIFY_ON_PRESS).
enum : unsigned {
    CTL_TEXTBTN_NOTIFY_HOVER   = FRAME_NOTIFY_EX + 1,  // value 1 entered, 0 left
    CTL_TEXTBTN_NOTIFY_DECODED = FRAME_NOTIFY_EX + 2,  // value: the request's
};

struct CtlTextBtnText {
    wchar_t * buffer;
    unsigned  capacity;  // in characters, the terminator included
};

struct CtlTextBtnPlain {
    const wchar_t * text;
    unsigned        maxChars;
};

// The shown text, empty while not decoded.
void CtlTextBtnGetText (FrameId frameId, wchar_t buffer[], unsigned capacity);
void CtlTextBtnSetText (FrameId frameId, const wchar_t codedText[]);
