#pragma once
// Sound. This is the least layer the rest of the program asks for: it keeps
// every setting and answers for it, hands out sound handles and records each
// call in the stand-in call log, but plays no audio.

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
HSound SndPlay3d (const wchar_t path[], unsigned flags, const MathVec3 & position, float distance);
// The handle stays open: the caller closes it.
void   SndStop (HSound sound, unsigned fadeMs);
