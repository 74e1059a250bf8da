#include "engine/map/env/envsettings.h"

#include "engine/map/env/envname.h"

namespace {

EnvSettings EnvMakeDefaults () {
    EnvSettings s{};
    s.overrideMask = ENV_OVERRIDE_ALL;

    s.cloudOpacity      = 1.0f;
    s.cloudHeight       = 1600.0f;
    s.cloudTextureScale = 4.0f;
    s.cloudScrollSpeed  = 0.5f;

    s.rampLevelA = 1.0f;
    s.rampColor[0] = s.rampColor[1] = s.rampColor[2] = 0xff;

    s.fogColor[0] = 0x80;
    s.fogColor[1] = 0x80;
    s.fogColor[2] = 0x60;
    s.fogStart    = 5000.0f;
    s.fogEnd      = 15000.0f;
    s.hazeBottom  = -1000.0f;
    s.hazeTop     = -1000.0f;

    s.lightColor1[0]  = 0xff;
    s.lightColor1[1]  = 0xc8;
    s.lightColor1[2]  = 0xc8;
    s.lightIntensity1 = 0.7f;
    s.lightColor2[0]  = 0x80;
    s.lightColor2[1]  = 0xff;
    s.lightColor2[2]  = 0xff;
    s.lightIntensity2 = 0.8f;
    s.lightAngle      = 0.7853982f;

    s.skyDomeScale2 = 1.0f;

    s.waterKind      = 1;
    s.reflectionMask = 7;
    const float water[ENV_WATER_FLOATS] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.5f };
    for (unsigned i = 0; i < ENV_WATER_FLOATS; ++i)
        s.waterFloats[i] = water[i];
    s.waterColor1 = 0xc080b0d0;
    s.waterColor2 = 0x60808080;
    return s;
}

template <class F>
void EnvForEachName (EnvSettings * s, F f) {
    f(&s->cloudTexture);
    f(&s->auxTexture);
    f(&s->skySunTexture);
    f(&s->waterTexture[0]);
    f(&s->waterTexture[1]);
    for (const wchar_t *& name : s->skyLayerTexture)
        f(&name);
}

}  // namespace

const EnvSettings g_envDefaultSettings = EnvMakeDefaults();

void EnvSettingsAcquire (EnvSettings * settings) {
    EnvForEachName(settings, [] (const wchar_t ** name) { *name = EnvNameAcquire(*name); });
}

void EnvSettingsRelease (const EnvSettings & settings) {
    EnvSettings copy = settings;
    EnvForEachName(&copy, [] (const wchar_t ** name) { EnvNameRelease(*name); });
}
