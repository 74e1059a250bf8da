#pragma once
// Ground decals: timed map overlays of two classes that wait, scale, fade
// in, fade out and leave by their age.

#include "engine/map/overlay/mapoverlay.h"

constexpr unsigned AV_DECAL_CLASSES = 2;

// The list takes the overlay and closes it when the decal leaves.
void     AvDecalAdd (unsigned decalClass, HMapOverlay overlay);
void     AvDecalUpdate (float seconds);
void     AvDecalInit ();
void     AvDecalShutdown ();
unsigned AvDecalCount ();
