#pragma once
// The text label: a static text shown on content layer 6 of its frame with
// the frame's text style. It holds a coded text, decoded asynchronously and
// again on every change of language or fonts, or a plain string set
// directly; its parent hears FRAME_NOTIFY_EX (value: the request's param)
// whenever a decoded text arrives.

#include "engine/frame/frtext.h"

// Create parameter: the coded text, or null.
int CtlTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Style bits of the label's frame.
enum : uint32_t {
    CTLTEXT_STYLE_CENTER      = 0x4000,
    CTLTEXT_STYLE_RIGHT       = 0x8000,
    CTLTEXT_STYLE_BOTTOM      = 0x10000,   // the block against y0
    CTLTEXT_STYLE_VCENTER     = 0x20000,
    CTLTEXT_STYLE_SINGLE_LINE = 0x80000,
    CTLTEXT_STYLE_MODEL       = 0x100000,  // keeps its line models and recolours them
};

enum : unsigned {
    CTLTEXT_MSG_GET_CODED       = FRAME_MSG_EX,      // reply: TArray<wchar_t> *, appended to
    CTLTEXT_MSG_GET_COLOR       = FRAME_MSG_EX + 1,  // reply: Argb *
    CTLTEXT_MSG_GET_DECODED     = FRAME_MSG_EX + 2,  // reply: TArray<wchar_t> *, appended to
    CTLTEXT_MSG_SET_MODEL_COLOR = FRAME_MSG_EX + 3,  // const Argb *; CTLTEXT_STYLE_MODEL only
    CTLTEXT_MSG_SET_COLOR       = FRAME_MSG_EX + 4,  // const Argb *; 0 is the style's colour
    CTLTEXT_MSG_SET_EFFECT      = FRAME_MSG_EX + 5,  // effect flags as the message value
    CTLTEXT_MSG_SET_CODED       = FRAME_MSG_EX + 6,  // CodedText
    CTLTEXT_MSG_SET_TEXT        = FRAME_MSG_EX + 7,  // const wchar_t *
};

// The stored text up to its first 0 (a lone 0 when empty), appended to text.
void CtlTextGetCodedText (FrameId frameId, TArray<wchar_t> * text);
// The decoded (or plain) string, a lone 0 while waiting; text is emptied first.
void CtlTextGetDecodedText (FrameId frameId, TArray<wchar_t> * text);
void CtlTextSetColor (FrameId frameId, Argb color);
void CtlTextSetCodedText (FrameId frameId, const wchar_t codedText[]);
void CtlTextSetText (FrameId frameId, const wchar_t text[]);
