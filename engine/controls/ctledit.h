#pragma once
// The edit box: single- or multi-line text entry. Typed and pasted text is
// filtered by style, bounded by a length limit (the count with the
// terminator), and mirrored to the input method while an edit with
// CTL_EDIT_STYLE_ENABLE_IME holds the focus. The text is drawn through
// numbered draw elements and CTL_EDIT_MSG_DRAW_TEXT so that subclasses can
// restyle it; the composition's candidate and reading windows are children
// whose procedures a subclass may replace (CTL_EDIT_MSG_QUERY_CHILD_PROCS).
//
// Setting the text, the selection, the limit or the read-only flag by message
// never notifies; what the user does notifies CTL_EDIT_NOTIFY_CHANGED.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_EDIT_STYLE_ALPHA          = 0x2000,
    CTL_EDIT_STYLE_LOWERCASE      = 0x4000,
    CTL_EDIT_STYLE_UPPERCASE      = 0x8000,   // with LOWERCASE: a capital starts each word
    CTL_EDIT_STYLE_NO_PASTE       = 0x10000,
    CTL_EDIT_STYLE_ENABLE_IME     = 0x20000,  // never with PASSWORD
    CTL_EDIT_STYLE_NO_SCROLLBAR   = 0x40000,
    CTL_EDIT_STYLE_MULTILINE      = 0x80000,
    CTL_EDIT_STYLE_MULTIWORD      = 0x100000, // one space between words; needs ALPHA or NUMERIC
    CTL_EDIT_STYLE_NO_NEWLINE     = 0x200000,
    CTL_EDIT_STYLE_NO_WHITESPACE  = 0x400000,
    CTL_EDIT_STYLE_NUMERIC        = 0x800000,
    CTL_EDIT_STYLE_PASSWORD       = 0x1000000,
    CTL_EDIT_STYLE_KEEP_SELECTION = 0x2000000,
};

enum : FrameChildCode {
    CTL_EDIT_CHILD_SCROLL      = 0,
    CTL_EDIT_CHILD_IME_CAND    = 1,
    CTL_EDIT_CHILD_IME_READING = 2,
    CTL_EDIT_CHILD_CAPS_HINT   = 3,
};

enum : unsigned {
    CTL_EDIT_NOTIFY_CHANGED = FRAME_NOTIFY_EX,
    CTL_EDIT_NOTIFY_FOCUS   = FRAME_NOTIFY_EX + 1,
    CTL_EDIT_NOTIFY_BLUR    = FRAME_NOTIFY_EX + 2,
    CTL_EDIT_NOTIFY_ENTER   = FRAME_NOTIFY_EX + 3,
    CTL_EDIT_NOTIFY_ESCAPE  = FRAME_NOTIFY_EX + 4,
    CTL_EDIT_NOTIFY_TAB     = FRAME_NOTIFY_EX + 5,
};

enum : unsigned {
    CTL_EDIT_MSG_IS_READ_ONLY       = FRAME_MSG_EX,       // reply: uint32_t (required)
    CTL_EDIT_MSG_GET_TEXT           = FRAME_MSG_EX + 1,   // value: max characters; reply: wchar_t buffer
    CTL_EDIT_MSG_GET_TEXT_LENGTH    = FRAME_MSG_EX + 2,   // reply: uint32_t (required)
    CTL_EDIT_MSG_SET_CHAR_MARKS     = FRAME_MSG_EX + 3,   // const CtlEditCharMarks *
    CTL_EDIT_MSG_SET_MAX_CHARS      = FRAME_MSG_EX + 4,   // value: the limit with the terminator, >= 1
    CTL_EDIT_MSG_SET_READ_ONLY      = FRAME_MSG_EX + 5,   // value 0/1
    CTL_EDIT_MSG_SET_HINT_TEXT      = FRAME_MSG_EX + 6,   // coded text or null
    CTL_EDIT_MSG_SET_SELECTION      = FRAME_MSG_EX + 7,   // const CtlEditSelection *
    CTL_EDIT_MSG_SET_TEXT           = FRAME_MSG_EX + 8,   // const wchar_t * (required)
    CTL_EDIT_MSG_DRAW_TEXT          = FRAME_MSG_EX + 9,   // FrameMsgText, to the edit itself
    CTL_EDIT_MSG_QUERY_CAPS_HINT    = FRAME_MSG_EX + 10,  // reply: CtlEditCapsHint, zeroed; no default
    CTL_EDIT_MSG_QUERY_CHILD_PROCS  = FRAME_MSG_EX + 11,  // reply: CtlEditChildProcs, filled with the defaults
};

enum : uint32_t {
    CTL_EDIT_ELEMENT_BACKGROUND    = 0,
    CTL_EDIT_ELEMENT_CARET         = 1,
    CTL_EDIT_ELEMENT_MARK          = 2,   // + the mark value
    CTL_EDIT_ELEMENT_COMPOSITION   = 5,   // + the clause attribute
    CTL_EDIT_ELEMENT_IME_INDICATOR = 12,
    CTL_EDIT_ELEMENT_SELECTION     = 13,
};

struct CtlEditCharMarks {
    uint32_t         count;
    const uint32_t * values;
};

struct CtlEditSelection {
    uint32_t cursorIndex;
    uint32_t selectionTermIndex;
};

struct CtlEditCapsHint {
    const wchar_t * codedText;  // null: no hint
    FrameProc       proc;       // pushed on the hint's text control, or null
};

struct CtlEditChildProcs {
    FrameProc candidate;
    FrameProc reading;
    FrameProc scrollBar;
};

bool     CtlEditIsReadOnly (FrameId frameId);
// A bounded copy, always terminated; a multi-word edit leaves out one
// trailing space.
void     CtlEditGetText (FrameId frameId, unsigned maxChars, wchar_t buffer[]);
unsigned CtlEditGetTextLength (FrameId frameId);
void     CtlEditSetCharMarks (FrameId frameId, unsigned count, const uint32_t values[]);
void     CtlEditSetMaxChars (FrameId frameId, unsigned charCount);
void     CtlEditSetReadOnly (FrameId frameId, bool readOnly);
void     CtlEditSetHintText (FrameId frameId, const wchar_t codedText[]);
void     CtlEditSetSelection (FrameId frameId, unsigned cursorIndex, unsigned selectionTermIndex);
void     CtlEditSetText (FrameId frameId, const wchar_t text[]);
