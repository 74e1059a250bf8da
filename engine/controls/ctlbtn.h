#pragma once
// The push button, check box and radio button. It shows a label (a coded
// text decoded for the current language, or a plain string, whose first '_'
// marks the mnemonic) and optionally an image of an image list, and tells
// its parent about clicks. Subclasses restyle it through draw elements 0
// (background) and 1 (check box), the check metrics (message 80) and the
// label drawing hook (message 79).

#include "engine/controls/ctllocal.h"

// Create parameter: the coded label, or null.
int CtlBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_BTN_STYLE_CANCEL           = 0x2000,    // Escape clicks it, with priority
    CTL_BTN_STYLE_DEFAULT          = 0x4000,    // Enter and keypad Enter with priority, Space without
    CTL_BTN_STYLE_CHECKBOX         = 0x8000,
    CTL_BTN_STYLE_CLICK_ON_DOWN    = 0x10000,
    CTL_BTN_STYLE_NO_CHECK_ELEMENT = 0x20000,
    CTL_BTN_STYLE_RADIO            = 0x40000,
    CTL_BTN_STYLE_GROUP            = 0x80000,   // first button of a radio group
    CTL_BTN_STYLE_MIN_WIDTH_MASK   = 0x300000,  // 3, 4.5 or 6 label heights wide at least
    CTL_BTN_STYLE_ENTER            = 0x400000,  // Enter, keypad Enter and Space without priority
};

enum : uint32_t {
    CTL_BTN_ELEMENT_BACKGROUND = 0,
    CTL_BTN_ELEMENT_CHECK      = 1,
};

enum : unsigned {
    CTL_BTN_MSG_CLICK               = FRAME_MSG_EX,       // unless pushed
    CTL_BTN_MSG_SET_CHECKED         = FRAME_MSG_EX + 1,   // value 0/1; no notification
    CTL_BTN_MSG_IS_CHECKED          = FRAME_MSG_EX + 2,   // reply: uint32_t
    CTL_BTN_MSG_IS_PUSHED           = FRAME_MSG_EX + 3,   // reply: uint32_t
    CTL_BTN_MSG_SET_IMAGE_INDEX     = FRAME_MSG_EX + 4,   // value
    CTL_BTN_MSG_SET_IMAGE_LIST      = FRAME_MSG_EX + 5,   // HFrameImageList or null; the button duplicates it
    CTL_BTN_MSG_SET_TEXT            = FRAME_MSG_EX + 6,   // coded text
    CTL_BTN_MSG_FLASH               = FRAME_MSG_EX + 7,   // const float * period in seconds, null stops
    CTL_BTN_MSG_SET_TEXT_LITERAL    = FRAME_MSG_EX + 8,   // plain string
    CTL_BTN_MSG_DRAW_TEXT           = FRAME_MSG_EX + 9,   // FrameMsgText: wordA effect flags, wordB flash phase
    CTL_BTN_MSG_QUERY_CHECK_METRICS = FRAME_MSG_EX + 10,  // reply: CtlBtnCheckMetrics, zeroed
};

enum : unsigned {
    CTL_NOTIFY_CHECKED   = FRAME_NOTIFY_EX + 1,
    CTL_NOTIFY_UNCHECKED = FRAME_NOTIFY_EX + 2,
};

struct CtlBtnCheckMetrics {
    float boxHeight;
    float boxWidth;
    float gap;  // between the box and the label
};

void CtlBtnSetChecked (FrameId frameId, bool checked);
bool CtlBtnIsChecked (FrameId frameId);
bool CtlBtnIsPushed (FrameId frameId);
void CtlBtnSetText (FrameId frameId, const wchar_t codedText[]);
void CtlBtnSetTextLiteral (FrameId frameId, const wchar_t text[]);
