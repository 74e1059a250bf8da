#pragma once
// The radial countdown clock: a disc whose swept part grows from angle 0
// counter-clockwise with elapsed / total. Every clock draws with one shared
// material, made by the first clock and released with the last.

#include "engine/gr/grmodel.h"

struct GmClock {
    float    elapsed;
    float    total;
    MathRect rect;   // of the model, {0, 0, 0, 0} before the first draw
    HGrModel model;  // the clock's own, rebuilt as time passes
};

void GmClockInit (GmClock * clock, float totalSeconds);
// elapsed must not exceed total.
void GmClockSet (GmClock * clock, float elapsedSeconds, float totalSeconds);
// Elapsed time is capped at the total; false when no time remains.
bool GmClockAdvance (GmClock * clock, float seconds);
// The clock's 2-D model filling the rect, in the rect's units. The clock keeps
// it up to date until it is freed; a caller that keeps it takes a reference.
HGrModel GmClockDraw (GmClock * clock, const MathRect & rect);
void GmClockFree (GmClock * clock);
