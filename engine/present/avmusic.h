#pragma once
// Combat music (avmusic.cpp): the enemies' weight against the player's side
// turns the music to combat and back. AvMusicSetState (av.h) picks a theme.

constexpr unsigned AV_MUSIC_STATES_COUNT = 23;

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
