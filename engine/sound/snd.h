#pragma once
// Sound. This is the least layer the rest of the program asks for: it keeps
// every setting and answers for it, hands out sound handles and records each
// call in the stand-in call log, but plays no audio.
//
// A sound handle is only the caller's hold on a playing sound: closing it
// releases the hold and never stops the sound, so a one-shot plays to its
// end; closing a handle whose sound has ended is harmless and silent.

#include <cstdint>

#include "base/rtl/handle.h"
#include "base/rtl/math.h"

enum : unsigned {
    SND_DEVICE_AUTO   = 0,
    SND_DEVICE_KIT    = 1,  // the sound kit, with the output its variables select
    SND_DEVICE_DSOUND = 2,
    SND_DEVICE_MUTE   = 3,
    SND_DEVICE_NULL   = 4,
};

// Hashed keys of the global sound variables set at start-up.
constexpr uint32_t SND_VAR_OUTPUT_ASIO  = 0x30027bea;
constexpr uint32_t SND_VAR_OUTPUT_WINMM = 0x30311cd0;
constexpr uint32_t SND_VAR_FAST_BUFFERS = 0x636fff0f;

constexpr unsigned SND_FLAG_NO_HANDLE = 0x40;  // play and forget: no handle

HANDLE_DECLARE(HSound);

// Before SndInitialize.
void     SndSetDeviceType (unsigned type);
unsigned SndGetDeviceType ();
void     SndSetVar (uint32_t key, uint32_t value);
// 0 for a variable never set.
uint32_t SndGetVar (uint32_t key);
void     SndLoadCategories (const wchar_t path[]);
void     SndLoadEaxPresets (const wchar_t path[]);

// seed 0 seeds from the random generator.
void SndInitialize (uint32_t seed);
bool SndIsInitialized ();
// Inactive silences every sound unless play-in-background is set.
void SndSetAppActive (bool active);
bool SndIsAppActive ();
// Shuts sound down; the device becomes the null device.
void SndDestroy ();

// The handle, or null with SND_FLAG_NO_HANDLE. The caller closes it with
// HandleClose.
HSound SndPlay (const wchar_t path[], unsigned flags);
// Flags SND_3D_FLAGS_REFUSED are dropped and SND_3D_FLAGS_ADDED added.
HSound SndPlay3d (const wchar_t path[], unsigned flags, const MathVec3 & position, float distance);
constexpr unsigned SND_3D_FLAGS_REFUSED = 0xF0000380;
constexpr unsigned SND_3D_FLAGS_ADDED   = 0x1400;
// 0 once the sound behind the handle has finished, else 1.
int    SndSetPosition (HSound sound, const MathVec3 & position);
void   SndSetScriptVar (HSound sound, uint32_t key, int32_t value);
// 0.0 to 1.0, clamped.
void   SndSetVolume (HSound sound, float volume);
// The handle stays open: the caller closes it. The sound is no longer active.
void   SndStop (HSound sound, unsigned fadeMs);
// The sound plays to its end once its handle is closed.
void   SndDetach (HSound sound);
// The current output level 0 to 1; 0 once the sound is no longer active.
float  SndGetLevel (HSound sound);
// True until the sound finishes or is stopped.
bool   SndIsActive (HSound sound);

// ---------------------------------------------------------------------------
// Options. Kept whether or not sound is initialized, and answered by their
// getters; a change of forced stereo or hardware acceleration re-initializes
// an initialized device.
// ---------------------------------------------------------------------------

enum : unsigned {
    SND_TYPE_BACKGROUND = 0,
    SND_TYPE_EFFECTS    = 1,
    SND_TYPE_INTERFACE  = 2,
    SND_TYPE_MUSIC      = 3,
    SND_TYPE_DIALOG     = 4,
    SND_TYPES
};

constexpr int   SND_QUALITY_MAX         = 4;
constexpr int   SND_QUALITY_DEFAULT     = 2;
constexpr float SND_TYPE_VOLUME_DEFAULT = 0.75f;
// A device needs more hardware 3-D channels than this for acceleration.
constexpr unsigned SND_HW_ACCEL_MIN_CHANNELS = 16;

// Scales 0 to 1; values outside are clamped.
void  SndSetMasterVolume (float scale);
float SndGetMasterVolume ();
void  SndSetTypeVolume (unsigned type, float volume);
float SndGetTypeVolume (unsigned type);
// Clamped to 0 .. SND_QUALITY_MAX; loads the level's preset.
void  SndSetQuality (int quality);
int   SndGetQuality ();
void  SndSetForceStereo (bool force);
bool  SndGetForceStereo ();
void  SndSetHwAccel (bool enable);
bool  SndGetHwAccel ();
bool  SndIsHwAccelSupported ();
void  SndSetEaxEnabled (bool enable);
bool  SndGetEaxEnabled ();
bool  SndIsEaxSupported ();
void  SndSetPlayInBackground (bool play);
bool  SndGetPlayInBackground ();
// Play-in-background, acceleration, reverb, forced stereo off, quality
// SND_QUALITY_DEFAULT and every type at SND_TYPE_VOLUME_DEFAULT; the master
// volume stays.
void  SndResetOptions ();

// The device's speaker configuration, 0 to 4.
unsigned SndGetSpeakerMode ();
// Adaptive music: 0 none, 1 music path set, 2 module loaded, 3 playing.
unsigned SndArtistryGetStatus ();

// rollOff 0 to 10; distances in world units.
void SndSet3dSettings (float rollOff, float minDistance, float maxDistance, float defaultDistance);
void SndSetListener (const MathVec3 & position, const MathVec3 & facing);
// The window whose focus decides whether the program is active.
void SndSetWindow (void * window);
// Once per frame.
void SndUpdate ();
void SndStopAll (unsigned fadeMs);
void SndSetMusicMapId (unsigned mapId);
// mode 4 plays the theme themeId.
void     SndSetMusicMode (unsigned mode, unsigned themeId);
// 0 normal, 1 and 3 adaptive, 2 combat, 4 map theme; 0 until set.
unsigned SndGetMusicMode ();
// Fades the type's scale (clamped to 0 to 1) over fadeMs.
void     SndSetTypeScale (unsigned type, float scale, unsigned fadeMs);
// A callback of the sound scripts: registering a key again replaces its
// callback; unregistering an unknown key does nothing.
using FSndCallback = void (*)(uint32_t key, uint32_t value);
void     SndRegisterCallback (FSndCallback callback, uint32_t key, uint32_t value);
void     SndUnregisterCallback (uint32_t key);

// Stand-in control: the device's hardware 3-D channels, reverb version (0 for
// none) and speaker mode. The device has none of them until set.
void SndStandInSetDevice (unsigned hwChannels3d, unsigned reverbVersion, unsigned speakerMode);
// Stand-in control: the sound behind the handle has finished playing.
void SndStandInFinish (HSound sound);
// Stand-in control: SndPlay of path (compared without case) fails from now
// on; null lets every sound start again.
void SndStandInRefuse (const wchar_t path[]);
// Stand-in control: the output level SndGetLevel answers while the sound is
// active (0 at the start), clamped to 0 to 1.
void SndStandInSetLevel (HSound sound, float level);
// Stand-in control: runs every registered callback with its key and value,
// as a script reaching them would.
void SndStandInRunCallbacks ();
// Stand-in control: the volume last set on the handle's sound (1 at the start).
float SndStandInGetVolume (HSound sound);
// Stand-in control: the adaptive-music status SndArtistryGetStatus answers (0 until set).
void SndStandInSetArtistryStatus (unsigned status);
