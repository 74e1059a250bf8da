#pragma once
// The settings of one environment, copied by value. Colours are three bytes
// in the order blue, green, red. Names are interned (envname.h) while the
// record is held by an environment.

#include <cstdint>

enum EnvOverride : uint32_t {
    ENV_OVERRIDE_CLOUD   = 1u << 0,
    ENV_OVERRIDE_POST    = 1u << 1,
    ENV_OVERRIDE_FOG     = 1u << 2,
    ENV_OVERRIDE_LIGHT   = 1u << 3,
    ENV_OVERRIDE_AUX     = 1u << 5,
    ENV_OVERRIDE_SKY     = 1u << 6,
    ENV_OVERRIDE_WATER   = 1u << 7,
    ENV_OVERRIDE_WIND    = 1u << 8,
    ENV_OVERRIDE_ALL     = 0xffffffffu,
};

const unsigned ENV_WATER_FLOATS = 9;
const unsigned ENV_WATER_KINDS  = 4;

struct EnvSettings {
    float    posX;
    float    posY;
    float    innerRadiusSq;
    float    outerRadiusSq;
    uint32_t overrideMask;

    float           cloudOpacity;
    float           cloudFadeDepth;
    float           cloudHeight;
    float           cloudTextureScale;
    float           cloudScrollSpeed;
    const wchar_t * cloudTexture;

    float   blurLevel;
    float   rampLevelA;
    float   rampLevelB;
    uint8_t rampColor[3];

    uint8_t fogColor[3];
    float   fogStart;
    float   fogEnd;
    float   hazeBottom;
    float   hazeTop;

    uint8_t lightColor1[3];
    float   lightIntensity1;
    uint8_t lightColor2[3];
    float   lightIntensity2;
    float   lightAngle;

    const wchar_t * auxTexture;

    float           skyDomeScale2;
    float           skyHazeBase;
    float           skyHazeDensity;
    const wchar_t * skyLayerTexture[3];
    float           skyScrollSpeed1;
    float           skyScrollSpeed2;
    float           skySunSize;
    const wchar_t * skySunTexture;

    uint32_t        waterKind;
    uint32_t        reflectionMask;
    float           waterAltitude;
    float           waterFloats[ENV_WATER_FLOATS];
    uint32_t        waterColor1;
    uint32_t        waterColor2;
    const wchar_t * waterTexture[2];

    float windAzimuth;
    float windElevation;
    float windGust;
    float windSpeed;
};

// Complete from start-up; its names are null.
extern const EnvSettings g_envDefaultSettings;

// Interns the eight names of settings, replacing each by its shared copy.
void EnvSettingsAcquire (EnvSettings * settings);
// Drops the eight names acquired by EnvSettingsAcquire.
void EnvSettingsRelease (const EnvSettings & settings);
