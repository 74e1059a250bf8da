#pragma once
// The marked-up text control: a multi-line text whose decoded string carries
// tags (see ctltextmlwalk.h) for breaks, bold, underline, strike-out,
// colours, text styles, indentation, bulleted items, verbatim text, images
// and anchors. Anchors become child text buttons (child code 2) that report
// their value to the control's parent; images become image controls.
//
// Text that other players chose (names, chat, descriptions) goes into
// markup only through CtlTextMlAppendPlain, which shows it exactly as typed.

#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltextmlwalk.h"

// Create parameter: the coded text, or null.
int CtlTextMlProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_TEXTML_STYLE_SINGLE_LINE = 0x2000,
    CTL_TEXTML_STYLE_ANCHOR_TEXT = 0x4000,  // anchors are neither drawn nor buttons; their texts go to the parent
    CTL_TEXTML_STYLE_ANCHOR_KEY  = 0x8000,  // anchor buttons click on press
};

enum : unsigned {
    CTL_TEXTML_MSG_REFRESH           = FRAME_MSG_EX,       // decodes again when filtering
    CTL_TEXTML_MSG_GET_ANCHOR_TEXT   = FRAME_MSG_EX + 1,   // CtlTextMlAnchorQuery, reply: wchar_t buffer
    CTL_TEXTML_MSG_GET_ANCHOR_PARAM  = FRAME_MSG_EX + 2,   // CtlTextMlAnchorQuery, reply: wchar_t buffer
    CTL_TEXTML_MSG_GET_DECODED       = FRAME_MSG_EX + 3,   // reply: TArray<wchar_t> *, appended to
    CTL_TEXTML_MSG_GET_TEXT          = FRAME_MSG_EX + 4,   // reply: TArray<wchar_t> *, appended to
    CTL_TEXTML_MSG_SET_ANCHOR_COLOR  = FRAME_MSG_EX + 5,   // const Argb *
    CTL_TEXTML_MSG_SET_BUTTON_VALUE  = FRAME_MSG_EX + 6,   // value: the effect flags of anchor buttons
    CTL_TEXTML_MSG_SET_HOVER_COLOR   = FRAME_MSG_EX + 7,   // const Argb *
    CTL_TEXTML_MSG_SET_TEXT_COLOR    = FRAME_MSG_EX + 8,   // const Argb *
    CTL_TEXTML_MSG_SET_FILTER        = FRAME_MSG_EX + 9,   // value
    CTL_TEXTML_MSG_SET_EFFECT        = FRAME_MSG_EX + 10,  // value
    CTL_TEXTML_MSG_SET_CODED         = FRAME_MSG_EX + 12,  // coded text
    CTL_TEXTML_MSG_SET_CODED_IMAGES  = FRAME_MSG_EX + 13,  // const CtlTextMlImages *
};

// Notifications to the parent.
enum : unsigned {
    CTL_TEXTML_NOTIFY_ANCHOR_TEXTS = FRAME_NOTIFY_EX,      // value: const CtlTextMlAnchorTexts *
    CTL_TEXTML_NOTIFY_ANCHOR       = FRAME_NOTIFY_EX + 1,  // value: the anchor value, param: the child's
    CTL_TEXTML_NOTIFY_FILTER       = FRAME_NOTIFY_EX + 2,  // value: TArray<wchar_t> *, the decoded string
    CTL_TEXTML_NOTIFY_DECODED      = FRAME_NOTIFY_EX + 3,  // value: the decode param
};

struct CtlTextMlAnchorQuery {
    int      anchorValue;
    unsigned capacity;  // characters of the reply buffer, the terminator included
};

struct CtlTextMlImages {
    const wchar_t *         codedText;
    unsigned                count;
    const wchar_t * const * fileNames;
};

namespace CtlTextMl {
// The user data of each anchor button.
struct AnchorParam {
    int     anchorValue;
    wchar_t text[CTL_TEXTML_TEXT_CHARS];
};
struct AnchorText {
    int             anchorValue;
    const wchar_t * text;
};
} // namespace CtlTextMl

struct CtlTextMlAnchorTexts {
    const CtlTextMl::AnchorText * texts;  // null when there are none
    unsigned                      count;
};

// Shows text literally inside markup (appended, no terminator).
inline void CtlTextMlAppendPlain (TArray<wchar_t> * markup, const wchar_t text[]) {
    CtlTextMl::AppendPlain(markup, text);
}

void CtlTextMlRefresh (FrameId frameId);
void CtlTextMlGetAnchorText (FrameId frameId, int anchorValue, wchar_t buffer[], unsigned capacity);
void CtlTextMlGetAnchorParam (FrameId frameId, int anchorValue, wchar_t buffer[], unsigned capacity);
void CtlTextMlGetDecodedText (FrameId frameId, TArray<wchar_t> * text);
void CtlTextMlGetText (FrameId frameId, TArray<wchar_t> * text);
void CtlTextMlSetColor2 (FrameId frameId, Argb hoverColor);
void CtlTextMlSetColor3 (FrameId frameId, Argb textColor);
void CtlTextMlSetParam (FrameId frameId, unsigned filter);
void CtlTextMlSetFlags (FrameId frameId, uint32_t effectFlags);
void CtlTextMlSetCodedText (FrameId frameId, const wchar_t codedText[]);
// fileName null only releases the bullet image.
void CtlTextMlSetBulletImage (const wchar_t fileName[], const MathVec2 & artSize, const MathVec2 & viewPos,
                              const MathVec2 & viewSize, const MathVec2 & offset);
