#pragma once
// The agent views' per-map context and log lines.

#include <cstdint>

#include "engine/text/text.h"

// Per map, from AvLevelLoad: the map kind (AV_MAP_*) and the mission's flag
// word and third word, as the mission client gave them at load. Reset at
// AvDestroyAll: no map, no mission.
void     AvMapInit ();
void     AvMapContextReset ();
unsigned AvMapGetKind ();
uint32_t AvMapGetMissionFlags ();
uint32_t AvMapGetMissionWord ();

// A log line of at most 256 characters.
void AvLogPrintf (unsigned severity, const char format[], ...);
// The same line inside localized string 1864, with value as its first
// argument; it reaches the log once its strings are decoded.
void AvLogCoded (unsigned severity, CodedText value, const char format[], ...);
