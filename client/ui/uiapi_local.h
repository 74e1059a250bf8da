#pragma once
// What the start-up files share: the display-mode choice and the hardware
// check, both on the device UiInitialize opens.

#include "engine/gr/gr.h"

// The product name: the window title and the application's name.
constexpr wchar_t UI_PRODUCT_NAME[] = L"Quenmark";

// Embedded texts shown before the localized text system runs.
enum : unsigned {
    UI_TEXTEMB_HARDWARE_QUESTION = 56,
    UI_TEXTEMB_HARDWARE_WARNING  = 57,
    UI_TEXTEMB_DRIVER_ERROR      = 58,
    UI_TEXTEMB_NO_DISPLAY_MODE   = 59,
};

// A validated device in the chosen mode, or null (the device closed).
// resetChord: Alt, Ctrl and Shift were held at start.
HGrDevice UiApiChooseDisplayMode (bool resetChord);

// True when the device may be used: it is not unsuitable, or the player
// chose to go on. On false the device is still open.
bool UiApiCheckHardware (HGrDevice device);

// The rate UiSetFrameRateLimit hands the event layer for a request (0: as
// fast as allowed): under the command line's fps or the FpsLimit preference,
// within 15 to 400, and 0 where vertical sync paces the frames.
unsigned UiApiFrameRate (unsigned fps);
// The device's window as start-up found it, null before and after the UI:
// the rate asks whether it is minimised, and asking the device itself
// inside a frame is not allowed.
void     UiApiSetDeviceWindow (void * window);
