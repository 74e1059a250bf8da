#pragma once
// The profession button: a 32 by 32 engine button that shows a profession's
// icon (the pushed variant while pressed), a check mark when checked and a
// highlight under the mouse, with the profession's name as its tooltip.
// Clicks, checking and radio groups are the engine button's.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

enum : unsigned {
    VN_PROF_BTN_MSG_GET_PROFESSION = FRAME_MSG_EX + 11,  // reply: int
    VN_PROF_BTN_MSG_SET_PROFESSION = FRAME_MSG_EX + 12,  // value: profession, at most VN_PROFESSION_NONE
};

constexpr unsigned VN_PROFESSION_NONE = 11;

int VnProfessionButtonProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The first image of the profession's pair on the icon sheet.
unsigned VnProfessionIconIndex (unsigned profession);

// The profession's name; the empty text for one outside the table (a
// server's value).
CodedText VnProfessionName (unsigned profession);
