#pragma once
// What the chat files share.

#include "base/rtl/array.h"

bool                      CtIsActive ();
const TArray<wchar_t *> & CtWhisperNames ();

// The name set follows the posted events from start to stop.
void CtNamesStart ();
void CtNamesStop ();
