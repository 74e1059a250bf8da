#pragma once
// The game's looks for the engine's controls. A look is created as a
// control's procedure: it answers the base-procedure query with the engine
// control it skins, so the toolkit pushes that control below it, then draws
// what the control asks for (draw elements, text requests, insets, metrics)
// with the game's art and passes everything else on to FrameDefProc.
// Class-wide image lists live from class init to class shutdown.

#include "engine/frame/frame.h"

// Buttons: with CTL_BTN_STYLE_NO_CHECK_ELEMENT the push button's background
// art and insets; class flag 1 the check-box look, 2 and 4 minimum widths
// of 100 and 120.
enum : uint32_t {
    UI_CTL_BTN_CLASS_CHECK_LOOK = 0x1,
    UI_CTL_BTN_CLASS_WIDE       = 0x2,
    UI_CTL_BTN_CLASS_WIDER      = 0x4,
};
int UiCtlBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A flat button that shows its art only while hovered or pushed.
int UiCtlToggleBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A check box acting on mouse-down, drawn as an expand/collapse arrow.
int UiCtlBtnExpandProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A 32 x 16 drop-down button: its picture by state, no label.
int UiDropButtonLookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The game button as a check box, whatever its create styles; classes above
// it draw their own pictures over its elements.
int UiCtlCheckProc (const FrameMsgHdr & hdr, void * msg, void * reply);

int UiCtlDropListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlDropListPopupProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Panel frame art by class flag: 1 the overlay frame (layer 9, no insets),
// 2, 4, 8 and 0x10 other panel arts, 0x20 half transparent.
enum : uint32_t {
    UI_CTL_PANEL_CLASS_OVERLAY     = 0x1,
    UI_CTL_PANEL_CLASS_LIGHT       = 0x2,
    UI_CTL_PANEL_CLASS_DARK        = 0x4,
    UI_CTL_PANEL_CLASS_INSET       = 0x8,
    UI_CTL_PANEL_CLASS_FLAT        = 0x10,
    UI_CTL_PANEL_CLASS_TRANSLUCENT = 0x20,
};
int UiCtlPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlViewProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The framed look of game views, pushed over a view or a 3-D control: the
// overlay frame drawn over its edges (list rows get no backgrounds of their
// own yet).
int UiCtlViewFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlScrollBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlSliderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlPageFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlTabBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Edit boxes: UiCtlEditProc skins the engine's edit box by pushing
// UiCtlEditBoxProc, which draws the frame, caret, selection and input-method
// indicator; UiCtlEditAutoCompleteProc does the same for the completing edit
// box, whose list frame UiCtlCompletionListProc draws upside down when it
// opens above its edit box.
int UiCtlEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlEditBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlEditAutoCompleteProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlCompletionListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A list entry text: the engine's selectable text with the game's insets.
int UiCtlTextSelectableProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The input method's windows, handed out by the edit box look: the candidate
// window (paging buttons, entries with centred numbers, the page text) and
// the reading window, both on the dark panel frame.
int UiCtlImeCandProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlImeReadingProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlImeNextBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlImePrevBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlImeEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlImeTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A compound's two measures (the labelled edit box: its label's size), or
// zeros from a frame that does not answer.
enum : unsigned {
    UI_CTL_MSG_GET_PAIR = FRAME_MSG_EX + 12,  // reply: MathVec2
};
MathVec2 UiCtlGetPair (FrameId frameId);

// The labelled edit box: messages below UI_CTL_MSG_GET_PAIR go to the edit
// box, whose notifications the window sends on as its own; UI_CTL_MSG_GET_PAIR
// answers the label's size.
struct UiCtlLabelEditParam {
    uint32_t        editStyles;
    const wchar_t * codedLabel;
};
enum : unsigned {
    UI_CTL_LABEL_EDIT_CHILD_EDIT          = 0,
    UI_CTL_LABEL_EDIT_CHILD_LABEL         = 1,
    UI_CTL_LABEL_EDIT_MSG_SET_LABEL_COLOR = FRAME_MSG_EX + 13,  // const Argb *
};
int UiCtlLabelEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Texts: the plain text (with CTLTEXT_STYLE_VCENTER half a line of space
// above and below) and the dialog title text.
int UiCtlTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiCtlTitleTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The engine text in text style 3 from its creation on.
int UiCtlTextStyle3Proc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A frame with its title drawn in a strip of art along the top edge (top
// inset 20), over the default procedure.
constexpr float UI_CTL_TITLED_FRAME_TOP = 20;
int UiCtlTitledFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The compact "+" button: the game button, 16 wider than its default.
int UiCtlPlusBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The bullet: UI_CTL_BULLET_MSG_SET with a nonzero value shows the first
// bullet image, with zero the second.
enum : unsigned {
    UI_CTL_BULLET_MSG_SET = FRAME_MSG_EX + 4,  // value: the flag
};
int UiCtlBulletProc (const FrameMsgHdr & hdr, void * msg, void * reply);
