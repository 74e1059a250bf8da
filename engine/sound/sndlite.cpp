#include "engine/sound/snd.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/str.h"
#include "engine/standin/standin.h"

namespace {

constexpr uint32_t SND_KEY = HandleKey("asnd");

struct SndVar {
    uint32_t key;
    uint32_t value;
};

struct SndState {
    unsigned       deviceType  = SND_DEVICE_AUTO;
    bool           initialized = false;
    bool           appActive   = true;
    TArray<SndVar> vars;
    TArray<wchar_t> refused{ 64 };  // a path SndPlay fails, empty for none
};

SndState & Snd () {
    static SndState state;
    return state;
}

class CSound : public RefObject {
public:
    bool  finished = false;
    float volume   = 1;
    float level    = 0;
};

float SndClamp01 (float value) {
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

CSound * SndGet (HSound sound) {
    auto * object = static_cast<CSound *>(HandleGet(sound, SND_KEY));
    if (!object)
        ErrorAssert("handle", __FILE__, __LINE__);
    return object;
}

HSound SndNewHandle (unsigned flags) {
    if (flags & SND_FLAG_NO_HANDLE)
        return nullptr;
    return (HSound) HandleCreate(new CSound, "HSound", SND_KEY, nullptr, nullptr);
}

}  // namespace

void SndSetDeviceType (unsigned type) {
    ASSERT(type <= SND_DEVICE_NULL);
    Snd().deviceType = type;
    StandInLog("SndSetDeviceType(%u)", type);
}

unsigned SndGetDeviceType () {
    return Snd().deviceType;
}

void SndSetVar (uint32_t key, uint32_t value) {
    StandInLog("SndSetVar(0x%08x, %u)", key, value);
    for (SndVar & var : Snd().vars) {
        if (var.key == key) {
            var.value = value;
            return;
        }
    }
    Snd().vars.Add({ key, value });
}

uint32_t SndGetVar (uint32_t key) {
    for (const SndVar & var : Snd().vars) {
        if (var.key == key)
            return var.value;
    }
    return 0;
}

void SndLoadCategories (const wchar_t path[]) {
    StandInLog("SndLoadCategories(%S)", path);
}

void SndLoadEaxPresets (const wchar_t path[]) {
    StandInLog("SndLoadEaxPresets(%S)", path);
}

void SndInitialize (uint32_t seed) {
    Snd().initialized = true;
    StandInLog("SndInitialize(%u)", seed);
}

bool SndIsInitialized () {
    return Snd().initialized;
}

void SndSetAppActive (bool active) {
    Snd().appActive = active;
    StandInLog("SndSetAppActive(%d)", active ? 1 : 0);
}

bool SndIsAppActive () {
    return Snd().appActive;
}

void SndDestroy () {
    Snd().initialized = false;
    Snd().deviceType  = SND_DEVICE_NULL;
    StandInLog("SndDestroy()");
}

HSound SndPlay (const wchar_t path[], unsigned flags) {
    StandInLog("SndPlay(%S, 0x%x)", path, flags);
    if (Snd().refused.Count() && !StrCmpI(Snd().refused.Ptr(), path))
        return nullptr;
    return SndNewHandle(flags);
}

HSound SndPlay3d (const wchar_t path[], unsigned flags, const MathVec3 & position, float distance) {
    flags = (flags & ~SND_3D_FLAGS_REFUSED) | SND_3D_FLAGS_ADDED;
    StandInLog("SndPlay3d(%S, 0x%x, %g %g %g, %g)", path, flags, position.x, position.y, position.z, distance);
    return SndNewHandle(flags);
}

int SndSetPosition (HSound sound, const MathVec3 & position) {
    CSound * object = SndGet(sound);
    StandInLog("SndSetPosition(%g %g %g)", position.x, position.y, position.z);
    return object->finished ? 0 : 1;
}

void SndSetScriptVar (HSound sound, uint32_t key, int32_t value) {
    SndGet(sound);
    StandInLog("SndSetScriptVar(0x%08x, %d)", key, value);
}

void SndSetVolume (HSound sound, float volume) {
    CSound * object = SndGet(sound);
    volume = SndClamp01(volume);
    object->volume = volume;
    StandInLog("SndSetVolume(%g)", volume);
}

void SndStop (HSound sound, unsigned fadeMs) {
    SndGet(sound)->finished = true;
    StandInLog("SndStop(%u)", fadeMs);
}

void SndDetach (HSound sound) {
    SndGet(sound);
    StandInLog("SndDetach()");
}

float SndGetLevel (HSound sound) {
    const CSound * object = SndGet(sound);
    return object->finished ? 0 : object->level;
}

bool SndIsActive (HSound sound) {
    return !SndGet(sound)->finished;
}

void SndStandInSetLevel (HSound sound, float level) {
    SndGet(sound)->level = SndClamp01(level);
}

void SndStandInRefuse (const wchar_t path[]) {
    Snd().refused.SetCount(0);
    if (path)
        Snd().refused.Attach(StrDup(path), StrLen(path) + 1);
}

float SndStandInGetVolume (HSound sound) {
    return SndGet(sound)->volume;
}

void SndStandInFinish (HSound sound) {
    SndGet(sound)->finished = true;
}
