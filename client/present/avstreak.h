#pragma once
// Streaks: ribbons of fading quads that trail behind the two edge points of
// a moving model (weapon swings, projectiles). A streak makes its class's
// segments over the duration it was given, each along a smooth curve
// through the last samples of both points, and is gone once the last one
// has faded out.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"

HANDLE_DECLARE(HStreak);

// The attach key of the two edge points on the trailing model.
constexpr uint32_t AV_STREAK_EDGE_KEY = 1568802404;

// Null without a model, with a duration not above 0, or when the model lacks
// both edge points or the first lies at infinity. owned: the streak list
// alone holds it and no handle comes back.
HStreak AvStreakCreate (unsigned streakClass, HModel model, float duration, bool owned);
// Per collection: steps every live streak and appends the graphics models
// of those still shown, bound to the current view; true when any was added.
bool    AvStreakCollect (float seconds, TArray<HGrModel> * models);
void    AvStreakShutdown ();

struct AvStreakState {
    unsigned made;      // segments made
    unsigned live;      // segments not yet faded out
    unsigned slots;     // segments the vertex set holds
    bool     finished;  // left the live list
};
AvStreakState AvStreakGetState (HStreak streak);
// Streaks in the live list.
unsigned      AvStreakCount ();
