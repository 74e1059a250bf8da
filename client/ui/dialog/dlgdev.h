#pragma once
// Two tool windows for developers, opened and closed by the game view: the
// 3D sound tuning dialog (roll-off and distances of the sound system, and a
// column of per-category values it only keeps) and the text-style viewer
// (every text style with a description, and every named text colour).
// Neither stores anything; the sound dialog's values last for the process.

#include "base/rtl/array.h"
#include "engine/frame/frame.h"

struct ConstTextStyle;

// One at a time.
int DlgDevSoundProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DlgDevTextProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr unsigned DLG_DEV_SOUND_CATEGORIES = 23;

// Sound dialog children: per row a label, a slider and its value text; the
// two derived distances; then the categories from child 14 on.
enum : FrameChildCode {
    DLG_DEV_SOUND_CHILD_ROLL_OFF       = 1,
    DLG_DEV_SOUND_CHILD_MIN_DISTANCE   = 4,
    DLG_DEV_SOUND_CHILD_MAX_DISTANCE   = 7,
    DLG_DEV_SOUND_CHILD_DEF_DISTANCE   = 10,
    DLG_DEV_SOUND_CHILD_DEF_MIN        = 12,
    DLG_DEV_SOUND_CHILD_DEF_MAX        = 13,
    DLG_DEV_SOUND_CHILD_CATEGORY_FIRST = 14,  // label of category k at 14 + 3k, slider +1, value +2
};
constexpr unsigned DLG_DEV_SOUND_CONTROLS = DLG_DEV_SOUND_CHILD_CATEGORY_FIRST + 3 * DLG_DEV_SOUND_CATEGORIES;

// Text-style viewer: child 0 is the scroll view over the list.
constexpr unsigned DLG_DEV_TEXT_COLORS = 15;
// Appends the description of text style index (the style's record and its
// font height) to text.
void DlgDevTextDescribe (unsigned index, const ConstTextStyle & style, float height, TArray<wchar_t> * text);
