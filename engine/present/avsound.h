#pragma once
// Agent sounds: the files a model names under its hashed sound keys.

#include "base/rtl/math.h"
#include "engine/model/modelinst.h"
#include "engine/sound/snd.h"

// The model's sound keys by index.
constexpr unsigned AV_SOUND_KEYS = 6;

// A random file of the model under the key of that index, at the position;
// own: the controlled character's. The caller owns the handle; 0 without a
// model or a file.
HSound AvSoundPlayModelKey (HModel model, unsigned index, const MathVec3 & position, bool own);
// The whistle of a missile: at nine tenths of the way from the source to the
// target, set to sound for the rest of the flight.
void   AvSoundPlayArrow (float flightTime, const MathVec3 & source, const MathVec3 & target, bool own);
// The impact sound class of a damage type (the hits of weapons that deal
// their item's damage type); 3 for the types without their own.
unsigned AvSoundImpactClass (unsigned damageType);
