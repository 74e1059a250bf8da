// The options of the least sound layer: kept and answered, applied to no
// hardware.

#include "engine/sound/snd.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

#include <algorithm>

namespace {

struct SndDevice {
    unsigned hwChannels3d;
    unsigned reverbVersion;
    unsigned speakerMode;
};

struct SndOptions {
    float masterVolume              = 1.0f;
    float typeVolume[SND_TYPES]     = { SND_TYPE_VOLUME_DEFAULT, SND_TYPE_VOLUME_DEFAULT, SND_TYPE_VOLUME_DEFAULT,
                                        SND_TYPE_VOLUME_DEFAULT, SND_TYPE_VOLUME_DEFAULT };
    int   quality                   = SND_QUALITY_DEFAULT;
    bool  forceStereo               = false;
    bool  hwAccel                   = false;
    bool  eax                       = false;
    bool  playInBackground          = false;
};

struct SndCallback {
    FSndCallback callback;
    uint32_t     key;
    uint32_t     value;
};

SndOptions           s_sndOptions;
SndDevice            s_sndDevice;
unsigned             s_sndArtistryStatus;
unsigned             s_sndMusicMode;
TArray<SndCallback>  s_sndCallbacks;

float SndClampScale (float scale) {
    return std::clamp(scale, 0.0f, 1.0f);
}

// The device takes the new output mode only by starting over.
void SndSetDeviceOption (bool * option, bool value) {
    if (*option == value)
        return;
    *option = value;
    if (SndIsInitialized())
        StandInLog("SndReinitialize()");
}

} // namespace

void SndSetMasterVolume (float scale) {
    s_sndOptions.masterVolume = SndClampScale(scale);
    StandInLog("SndSetMasterVolume(%g)", s_sndOptions.masterVolume);
}

float SndGetMasterVolume () {
    return s_sndOptions.masterVolume;
}

void SndSetTypeVolume (unsigned type, float volume) {
    ASSERT(type < SND_TYPES);
    s_sndOptions.typeVolume[type] = SndClampScale(volume);
    StandInLog("SndSetTypeVolume(%u, %g)", type, s_sndOptions.typeVolume[type]);
}

float SndGetTypeVolume (unsigned type) {
    ASSERT(type < SND_TYPES);
    return s_sndOptions.typeVolume[type];
}

void SndSetQuality (int quality) {
    s_sndOptions.quality = std::clamp(quality, 0, SND_QUALITY_MAX);
    StandInLog("SndSetQuality(%d)", s_sndOptions.quality);
}

int SndGetQuality () {
    return s_sndOptions.quality;
}

void SndSetForceStereo (bool force) {
    StandInLog("SndSetForceStereo(%d)", force ? 1 : 0);
    SndSetDeviceOption(&s_sndOptions.forceStereo, force);
}

bool SndGetForceStereo () {
    return s_sndOptions.forceStereo;
}

void SndSetHwAccel (bool enable) {
    StandInLog("SndSetHwAccel(%d)", enable ? 1 : 0);
    SndSetDeviceOption(&s_sndOptions.hwAccel, enable);
}

bool SndGetHwAccel () {
    return s_sndOptions.hwAccel;
}

bool SndIsHwAccelSupported () {
    return s_sndDevice.hwChannels3d >= SND_HW_ACCEL_MIN_CHANNELS;
}

void SndSetEaxEnabled (bool enable) {
    s_sndOptions.eax = enable;
    StandInLog("SndSetEaxEnabled(%d)", enable ? 1 : 0);
}

bool SndGetEaxEnabled () {
    return s_sndOptions.eax;
}

bool SndIsEaxSupported () {
    return s_sndDevice.reverbVersion != 0;
}

void SndSetPlayInBackground (bool play) {
    s_sndOptions.playInBackground = play;
    StandInLog("SndSetPlayInBackground(%d)", play ? 1 : 0);
}

bool SndGetPlayInBackground () {
    return s_sndOptions.playInBackground;
}

void SndResetOptions () {
    StandInLog("SndResetOptions()");
    SndSetPlayInBackground(false);
    SndSetHwAccel(false);
    SndSetEaxEnabled(false);
    SndSetQuality(SND_QUALITY_DEFAULT);
    SndSetForceStereo(false);
    for (unsigned type = 0; type < SND_TYPES; ++type)
        SndSetTypeVolume(type, SND_TYPE_VOLUME_DEFAULT);
}

unsigned SndGetSpeakerMode () {
    return s_sndDevice.speakerMode;
}

unsigned SndArtistryGetStatus () {
    return s_sndArtistryStatus;
}

void SndSet3dSettings (float rollOff, float minDistance, float maxDistance, float defaultDistance) {
    ASSERT(rollOff >= 0 && rollOff <= 10);
    StandInLog("SndSet3dSettings(%g, %g, %g, %g)", rollOff, minDistance, maxDistance, defaultDistance);
}

void SndSetListener (const MathVec3 & position, const MathVec3 & facing) {
    StandInLog("SndSetListener(%g %g %g, %g %g %g)", position.x, position.y, position.z, facing.x, facing.y,
               facing.z);
}

void SndSetWindow (void *) {
    StandInLog("SndSetWindow()");
}

void SndUpdate () {
    // Without audio nothing streams, fades or moves between updates.
}

void SndStopAll (unsigned fadeMs) {
    StandInLog("SndStopAll(%u)", fadeMs);
}

void SndSetMusicMapId (unsigned mapId) {
    StandInLog("SndSetMusicMapId(%u)", mapId);
}

void SndSetMusicMode (unsigned mode, unsigned themeId) {
    s_sndMusicMode = mode;
    StandInLog("SndSetMusicMode(%u, %u)", mode, themeId);
}

unsigned SndGetMusicMode () {
    return s_sndMusicMode;
}

void SndSetTypeScale (unsigned type, float scale, unsigned fadeMs) {
    ASSERT(type < SND_TYPES);
    StandInLog("SndSetTypeScale(%u, %g, %u)", type, SndClampScale(scale), fadeMs);
}

void SndRegisterCallback (FSndCallback callback, uint32_t key, uint32_t value) {
    ASSERT(callback);
    SndUnregisterCallback(key);
    s_sndCallbacks.Add({ callback, key, value });
}

void SndUnregisterCallback (uint32_t key) {
    for (unsigned i = 0; i < s_sndCallbacks.Count(); ++i) {
        if (s_sndCallbacks[i].key == key) {
            s_sndCallbacks.DeleteOrdered(i);
            return;
        }
    }
}

void SndStandInRunCallbacks () {
    for (const SndCallback & entry : s_sndCallbacks)
        entry.callback(entry.key, entry.value);
}

void SndStandInSetDevice (unsigned hwChannels3d, unsigned reverbVersion, unsigned speakerMode) {
    ASSERT(speakerMode <= 4);
    s_sndDevice = { hwChannels3d, reverbVersion, speakerMode };
}

void SndStandInSetArtistryStatus (unsigned status) {
    ASSERT(status <= 3);
    s_sndArtistryStatus = status;
}
