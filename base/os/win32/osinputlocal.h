#pragma once
// Shared by the input layer's own files.

#include <windows.h>

#include "base/os/win32/osinputime.h"

// Marks a key map entry whose key carries the extended-key flag.
constexpr uint32_t VK_EXTENDED = 0x80000000u;

const InputMethod * InputGetMethod ();

// The key code of a key message: Print Screen by its virtual key, any other
// key by its scan code on the US layout.
unsigned InputKeyFromMessage (uintptr_t wParam, intptr_t lParam);

// The window of the latest button press.
HWND InputPressWindow ();

bool InputIsRelative ();
// In relative mode: the movement of a client point since the last
// re-centring, then re-centres. False when the point cannot be converted.
bool InputRelativeMove (HWND window, int x, int y, OsMsg * osMsg);
