#pragma once
// Combat music (avmusic.cpp): the enemies' weight against the player's side
// turns the music to combat and back. AvMusicSetState (av.h) picks a theme.
// In the adaptive modes the music also hears what players near the camera
// perform, for twelve seconds each.

#include "base/rtl/math.h"

constexpr unsigned AV_MUSIC_STATES_COUNT = 23;
constexpr unsigned AV_MUSIC_EVENT_CATEGORIES = 7;

// At map load and at AvDestroyAll.
void  AvMusicInit ();
void  AvMusicShutdown ();
// Every frame.
void  AvMusicUpdate (float seconds);
// An action passed between the player's party and an outsider.
void  AvMusicResetTimer ();
// The enemies' weight over the own side's at the last measure.
float AvMusicGetIntensity ();
bool  AvMusicInCombat ();
// A player began performing the sequence (its key); a key the music does
// not know is ignored. Forget: the player stopped or left.
void     AvMusicEvent (unsigned agent, const MathVec3 & position, uint32_t key);
void     AvMusicForgetAgent (unsigned agent);
// The events the music holds of a category.
unsigned AvMusicEventCount (unsigned category);
