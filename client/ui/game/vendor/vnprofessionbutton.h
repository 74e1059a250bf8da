#pragma once
// The profession button: a 32 by 32 engine button that shows a profession's
// icon (the pushed variant while pressed), a check mark when checked and a
// highlight under the mouse, with the profession's name as its tooltip.
// Clicks, checking and radio groups are the engine button's.

#include "engine/frame/frame.h"
#include "engine/frame/frdraw.h"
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

// ---- Icon buttons ---------------------------------------------------------------
//
// The profession button's design, shared with the unlock page's item-type
// buttons: a 32 by 32 icon from a sheet (the next cell while pushed), a
// check mark when checked and a highlight under the mouse, each image list
// made on the class's first use and released on its last.

struct VnIconButtonArt {
    uint32_t iconSheet;
    unsigned iconCount;
    uint32_t check;
    uint32_t highlight;
};

struct VnIconButtonImages {
    HFrameImageList icons;
    HFrameImageList check;
    HFrameImageList highlight;
};

void VnIconButtonClassInit (VnIconButtonImages * images, const VnIconButtonArt & art);
void VnIconButtonClassShutdown (VnIconButtonImages * images);
// The tooltip's placement, on creation.
void VnIconButtonCreate (FrameId frameId);
// The messages that every icon button answers alike; icon is the first
// cell of the button's pair. True when the message was one of them.
bool VnIconButtonHandle (const FrameMsgHdr & hdr, void * msg, void * reply, const VnIconButtonImages & images,
                         unsigned icon, int * result);
