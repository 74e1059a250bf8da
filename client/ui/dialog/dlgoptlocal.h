#pragma once
// What the options pages share inside the dialog folder.

#include "engine/frame/frame.h"

constexpr int DLG_OPT_HEADER_TEXT_STYLE = 8;

// Preference flags of the sound page.
enum : unsigned {
    DLG_OPT_FLAG_SOUND_REVERB     = 54,
    DLG_OPT_FLAG_SOUND_BACKGROUND = 55,  // set: silent while the program is in the background
    DLG_OPT_FLAG_SOUND_HW_ACCEL   = 56,
    DLG_OPT_FLAG_SOUND_STEREO     = 78,
};

// A label (a text control showing textId) and the control it names.
struct DlgOptLabelled {
    FrameChildCode  label;
    unsigned        textId;
    const wchar_t * labelName;
    FrameChildCode  control;
    const wchar_t * controlName;
};
// Creates the label with labelStyles, then the control with proc.
FrameId DlgOptCreateLabelled (FrameId parent, uint32_t labelStyles, const DlgOptLabelled & row, FrameProc proc);

// A game text control showing the text id.
FrameId DlgOptCreateText (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                          const wchar_t formName[] = nullptr);
// A game button or check box labelled with the text id.
FrameId DlgOptCreateButton (FrameId parent, uint32_t styles, FrameChildCode code, unsigned textId,
                           const wchar_t formName[] = nullptr);
// A game slider over [min, max].
FrameId DlgOptCreateSlider (FrameId parent, uint32_t styles, FrameChildCode code, int32_t min, int32_t max,
                            const wchar_t formName[] = nullptr);

// The index of the drop list's first item with the value, or -1.
int DlgOptFindValue (FrameId list, uint32_t value);

// The adaptive-music status icon of the sound page, with its tooltip; empty
// and without size when the module is absent.
int DlgOptSoundStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
