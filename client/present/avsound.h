#pragma once
// Agent sounds: the files a model names under its hashed sound keys.

#include "base/rtl/math.h"
#include "engine/model/modelinst.h"
#include "engine/sound/snd.h"

// The model's sound keys by index: 5 the swing of a weapon (or a fist).
constexpr unsigned AV_SOUND_KEYS      = 6;
constexpr unsigned AV_SOUND_KEY_SWING = 5;

// A random file of the model under the key of that index, at the position;
// own: the controlled character's. The caller owns the handle; 0 without a
// model or a file.
HSound AvSoundPlayModelKey (HModel model, unsigned index, const MathVec3 & position, bool own);
// The whistle of a missile: at nine tenths of the way from the source to the
// target, set to sound for the rest of the flight.
void   AvSoundPlayArrow (float flightTime, const MathVec3 & source, const MathVec3 & target, bool own);
// A random file of the model's list under the hashed key (path holds
// FILE_ID_MAX_PATH characters); false when it has none.
bool   AvSoundPickFile (HModel model, uint32_t key, wchar_t path[]);

// Tests wrap the sound layer's SndPlay3d to see which files play; null
// restores it.
using FAvSoundPlay = HSound (*)(const wchar_t path[], unsigned flags, const MathVec3 & position, float distance);
void   AvSoundSetPlayer (FAvSoundPlay play);

// At map load: the busy-fight count starts anew; at AvDestroyAll the
// scratch of the model file lookups goes.
void   AvSoundInit ();
void   AvSoundShutdown ();
// A blow's impact: one of the target's material bits (AV_MATERIAL_*)
// chosen at random picks the file of the impact class; class 0 asks the
// attacker's model first. heavy: a heavy blow; fatal: the target's health
// is gone.
void   AvSoundPlayImpact (HModel model, unsigned impactClass, uint32_t materials, const MathVec3 & position,
                          float distance, bool heavy, bool fatal, bool own);
// The hashed key of a footstep's sound in the model's list: ground type 1
// to 12, variant 1 to 10 (0 the default), foot 0 or 1; 0 outside the table.
uint32_t AvSoundFootstepKey (unsigned foot, unsigned variant, unsigned groundType);
// A random file of the model under the footstep's key; nothing when the
// model lists none.
void   AvSoundPlayFootstep (HModel model, unsigned foot, unsigned variant, unsigned groundType,
                            const MathVec3 & position, bool own);
// The rustle of the first armour flag of the table (0 or 1) the flags carry.
void   AvSoundPlayArmour (unsigned table, uint32_t armour, const MathVec3 & position, bool own);
// A hit's scripted sound: a the attacker's sound class, b the target's
// material bits, c the hit kind.
void   AvSoundPlayScripted (uint32_t a, uint32_t b, uint32_t c, const MathVec3 & position, bool own);
void   AvSoundPlayFile (uint32_t fileId, const MathVec3 & position, bool own);
constexpr unsigned AV_SOUND_EFFECTS = 1;
void   AvSoundPlayEffect (unsigned effect, const MathVec3 & position, bool own);
// The impact sound class of a damage type (the hits of weapons that deal
// their item's damage type); 3 for the types without their own.
unsigned AvSoundImpactClass (unsigned damageType);
