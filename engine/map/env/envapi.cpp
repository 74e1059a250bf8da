#include "engine/map/env/envapi.h"

#include "base/rtl/error.h"
#include "base/rtl/list.h"
#include "base/rtl/log.h"
#include "engine/gr/gr.h"
#include "engine/map/env/envfireworks.h"
#include "engine/map/env/envname.h"
#include "engine/map/sky/sky.h"
#include "engine/map/water/water.h"
#include "engine/model/model.h"
#include "engine/services/postproc/postproc.h"

#include <cmath>
#include <cstring>

namespace {

const float    ENV_FOG_SCALE_MIN   = 0.1f;
const float    ENV_FAR_DISTANCE    = 33941.0f;
const float    ENV_QUERY_SIZE      = 16.0f;
const unsigned ENV_PARTITION_TILES = 16;
const float    ENV_WIND_FACTOR     = 1.0f / 800.0f;
const unsigned ENV_GROUP_FLOATS    = 17;
const float    ENV_SHOW_BLUR       = 0.6f;
const uint8_t  ENV_SHOW_COLOR1[3]  = { 0x76, 0x74, 0x69 };
const float    ENV_SHOW_INTENSITY1 = 0.2f;
const uint8_t  ENV_SHOW_COLOR2[3]  = { 0xff, 0x7f, 0x76 };
const float    ENV_SHOW_INTENSITY2 = 0.896094f;

float s_envFogScale  = 1.0f;
float s_envWindClock = 0.0f;

// Blended groups as rows of floats; colour bytes go through as floats and
// come back rounded.
struct EnvBlendGroup {
    uint32_t bit;
    void (*pack)(const EnvSettings & s, float * v);
    void (*unpack)(const float * v, EnvSettings * s);
};

void EnvPackBytes (const uint8_t * bytes, unsigned count, float * v) {
    for (unsigned i = 0; i < count; ++i)
        v[i] = bytes[i];
}

void EnvUnpackBytes (const float * v, unsigned count, uint8_t * bytes) {
    for (unsigned i = 0; i < count; ++i) {
        ASSERT(v[i] < 255.5f);
        bytes[i] = (uint8_t) (v[i] + 0.5f);
    }
}

void EnvPackArgb (uint32_t color, float * v) {
    for (unsigned i = 0; i < 4; ++i)
        v[i] = (float) ((color >> (8 * i)) & 0xff);
}

uint32_t EnvUnpackArgb (const float * v) {
    uint8_t bytes[4];
    EnvUnpackBytes(v, 4, bytes);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t) bytes[3] << 24;
}

const EnvBlendGroup s_envBlendGroups[] = {
    { ENV_OVERRIDE_POST,
      [] (const EnvSettings & s, float * v) {
          v[0] = s.blurLevel, v[1] = s.rampLevelA, v[2] = s.rampLevelB;
          EnvPackBytes(s.rampColor, 3, v + 3);
      },
      [] (const float * v, EnvSettings * s) {
          s->blurLevel = v[0], s->rampLevelA = v[1], s->rampLevelB = v[2];
          EnvUnpackBytes(v + 3, 3, s->rampColor);
      } },
    { ENV_OVERRIDE_FOG,
      [] (const EnvSettings & s, float * v) {
          EnvPackBytes(s.fogColor, 3, v);
          v[3] = s.fogStart, v[4] = s.fogEnd, v[5] = s.hazeBottom, v[6] = s.hazeTop;
      },
      [] (const float * v, EnvSettings * s) {
          EnvUnpackBytes(v, 3, s->fogColor);
          s->fogStart = v[3], s->fogEnd = v[4], s->hazeBottom = v[5], s->hazeTop = v[6];
      } },
    { ENV_OVERRIDE_LIGHT,
      [] (const EnvSettings & s, float * v) {
          EnvPackBytes(s.lightColor1, 3, v);
          v[3] = s.lightIntensity1;
          EnvPackBytes(s.lightColor2, 3, v + 4);
          v[7] = s.lightIntensity2;
      },
      [] (const float * v, EnvSettings * s) {
          EnvUnpackBytes(v, 3, s->lightColor1);
          s->lightIntensity1 = v[3];
          EnvUnpackBytes(v + 4, 3, s->lightColor2);
          s->lightIntensity2 = v[7];
      } },
    { ENV_OVERRIDE_SKY,
      [] (const EnvSettings & s, float * v) {
          v[0] = s.skyDomeScale2, v[1] = s.skyHazeBase, v[2] = s.skyHazeDensity;
          v[3] = s.skyScrollSpeed1, v[4] = s.skyScrollSpeed2, v[5] = s.skySunSize;
      },
      [] (const float * v, EnvSettings * s) {
          s->skyDomeScale2 = v[0], s->skyHazeBase = v[1], s->skyHazeDensity = v[2];
          s->skyScrollSpeed1 = v[3], s->skyScrollSpeed2 = v[4], s->skySunSize = v[5];
      } },
    { ENV_OVERRIDE_WATER,
      [] (const EnvSettings & s, float * v) {
          memcpy(v, s.waterFloats, sizeof(s.waterFloats));
          EnvPackArgb(s.waterColor1, v + ENV_WATER_FLOATS);
          EnvPackArgb(s.waterColor2, v + ENV_WATER_FLOATS + 4);
      },
      [] (const float * v, EnvSettings * s) {
          memcpy(s->waterFloats, v, sizeof(s->waterFloats));
          s->waterColor1 = EnvUnpackArgb(v + ENV_WATER_FLOATS);
          s->waterColor2 = EnvUnpackArgb(v + ENV_WATER_FLOATS + 4);
      } },
    { ENV_OVERRIDE_WIND,
      [] (const EnvSettings & s, float * v) {
          v[0] = s.windAzimuth, v[1] = s.windElevation, v[2] = s.windGust, v[3] = s.windSpeed;
      },
      [] (const float * v, EnvSettings * s) {
          s->windAzimuth = v[0], s->windElevation = v[1], s->windGust = v[2], s->windSpeed = v[3];
      } },
};
const unsigned ENV_BLEND_GROUPS = sizeof(s_envBlendGroups) / sizeof(s_envBlendGroups[0]);

struct EnvBlend {
    float sum[ENV_BLEND_GROUPS][ENV_GROUP_FLOATS] = {};
    float total[ENV_BLEND_GROUPS]                 = {};

    void Add (unsigned group, const EnvSettings & s, float weight) {
        float v[ENV_GROUP_FLOATS] = {};
        s_envBlendGroups[group].pack(s, v);
        for (unsigned i = 0; i < ENV_GROUP_FLOATS; ++i)
            sum[group][i] += weight * v[i];
        total[group] += weight;
    }
};

void EnvSelect (EnvSelectionList * list, int32_t index, float weight) {
    for (EnvSelection & item : list->items) {
        if (item.index == index) {
            item.weight += weight;
            return;
        }
    }
    list->items.Add({ index, weight });
}

void EnvApplyFog (const EnvSettings & s, float scale) {
    const uint32_t color = 0xff000000u | s.fogColor[2] << 16 | s.fogColor[1] << 8 | s.fogColor[0];
    GrDeviceSetFog(nullptr, &color, s.fogStart, s.fogEnd * scale);
}

void EnvApplyFadeRange (const EnvSettings & s) {
    GrDeviceSetFadeRange(nullptr, -s.hazeBottom, -s.hazeTop);
}

void EnvSetup (Environment * env, const MathRect & worldRect, TerrainRecord * terrain, Water * water) {
    env->windDirection = { 1.0f, 0.0f, 0.0f };
    env->water         = water;
    env->current       = env->envGlobal.settings;
    env->lastFogScale  = s_envFogScale;
    EnvLightSetup(&env->light, worldRect, env->envGlobal.settings);
    env->clouds         = new CloudLayers;
    env->sky            = new Sky;
    env->sky->m_farDist = ENV_FAR_DISTANCE;
    CloudLayersSetup(env->clouds, *env, terrain, worldRect);
    if (water) {
        const EnvSettings & global = env->envGlobal.settings;
        if (global.waterTexture[0])
            WaterSetBaseTexture(water, global.waterTexture[0]);
        if (global.waterTexture[1])
            WaterSetPerturbationTexture(water, global.waterTexture[1]);
    }

    Partition & partition   = env->partition;
    partition.m_entryOffset = (int) LinkOffsetOf(&EnvEntry::partitionEntry);
    partition.m_queryStamp  = 0;
    PartitionCreate(&partition, worldRect, ENV_PARTITION_TILES);
    for (unsigned i = 0; i < env->envArray.Count(); ++i) {
        EnvEntry * entry = env->envArray[i];
        PartitionUpdateCircle(&partition, entry, { entry->settings.posX, entry->settings.posY },
                              std::sqrt(entry->settings.outerRadiusSq));
        entry->index = (int32_t) i;
    }

    EnvApplyFog(env->envGlobal.settings, env->lastFogScale);
    EnvApplyFadeRange(env->envGlobal.settings);
}

bool EnvSameWind (const EnvSettings & a, const EnvSettings & b) {
    return a.windAzimuth == b.windAzimuth && a.windElevation == b.windElevation && a.windGust == b.windGust &&
           a.windSpeed == b.windSpeed;
}

void EnvUpdateWind (Environment * env, float elapsedSeconds, const EnvSettings & s) {
    s_envWindClock += elapsedSeconds;
    const float t    = s_envWindClock;
    MathVec3    gust = { std::sin(2.223f * t), std::sin(3.223f * t + 0.1243123f), 0.0f };
    MathNormalize3(&gust);
    const float el = s.windElevation, az = s.windAzimuth;
    env->windDirection = { std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el) };
    const MathVec3 & d = env->windDirection;
    MathVec3 v = { d.x + (gust.x - d.x) * s.windGust, d.y + (gust.y - d.y) * s.windGust,
                   d.z + (gust.z - d.z) * s.windGust };
    MathNormalize3(&v);
    ModelSetWind({ v.x * s.windSpeed, v.y * s.windSpeed, v.z * s.windSpeed });
}

// The water takes a texture name when it changes, an empty one for none.
void EnvUpdateWaterNames (Water * water, const EnvSettings & current, const EnvSettings & result) {
    if (result.waterTexture[0] != current.waterTexture[0])
        WaterSetBaseTexture(water, result.waterTexture[0] ? result.waterTexture[0] : L"");
    if (result.waterTexture[1] != current.waterTexture[1])
        WaterSetPerturbationTexture(water, result.waterTexture[1] ? result.waterTexture[1] : L"");
}

void EnvUpdateWaterInput (Environment * env, const EnvSettings & s) {
    EnvWaterInput & in = env->waterInput;
    in.altitude        = s.waterAltitude;
    in.discRadius      = ENV_FAR_DISTANCE;
    memcpy(in.floats, s.waterFloats, sizeof(in.floats));
    in.wind = { env->windDirection.x, env->windDirection.y };
    if (in.wind.x != 0.0f || in.wind.y != 0.0f)
        MathNormalize2(&in.wind);
    in.color1 = s.waterColor1;
    in.color2 = s.waterColor2;
}

}  // namespace

Environment * EnvCreateDefault (const MathRect & worldRect) {
    Environment * env = EnvDataCreate();
    EnvSetup(env, worldRect, nullptr, nullptr);
    return env;
}

Environment * EnvLoad (const MathRect & worldRect, unsigned bytes, const void * data, const wchar_t deps[],
                       TerrainRecord * terrain, Water * water) {
    Environment * env = EnvDataCreate();
    if (!EnvDataImport(env, bytes, data, deps)) {
        EnvDataDestroy(env);
        return nullptr;
    }
    EnvSetup(env, worldRect, terrain, water);
    return env;
}

void EnvDestroy (Environment * env) {
    if (!env)
        return;
    EnvFireworksStop(env);
    PartitionClear(&env->partition);
    PartitionDestroy(&env->partition);
    if (env->clouds)
        CloudLayersDestroy(env->clouds);
    if (env->sky)
        SkyDestroy(env->sky);
    delete env->clouds;
    delete env->sky;
    EnvLightDestroy(&env->light);
    EnvDataDestroy(env);

    const uint32_t black = 0;
    GrDeviceSetFog(nullptr, &black, 0.0f, 0.0f);
    GrDeviceSetFadeRange(nullptr, 0.0f, 0.0f);
    PostProcClearEffects();
}

void EnvFade (Environment * env, unsigned fromTag, unsigned toTag, float) {
    const EnvTag * to = EnvFindTag(*env, toTag);
    if (!to) {
        LogPrintf(LOG_ERROR, "EnvFade() could not find tagged environment %u", toTag);
        return;
    }
    const EnvTag * from = EnvFindTag(*env, fromTag);
    if (from != to) {
        const unsigned count  = env->envArray.Count();
        EnvEntry *     target = from && (uint32_t) from->index < count ? env->envArray[from->index] : &env->envGlobal;
        // A tag on the global environment has no placed entry: the global
        // settings are then the source.
        const EnvEntry & source = (uint32_t) to->index < count ? *env->envArray[to->index] : env->envGlobal;

        EnvSettings settings   = source.settings;
        settings.posX          = target->settings.posX;
        settings.posY          = target->settings.posY;
        settings.innerRadiusSq = target->settings.innerRadiusSq;
        settings.outerRadiusSq = target->settings.outerRadiusSq;
        settings.overrideMask  = target->settings.overrideMask;
        EnvSettingsAcquire(&settings);
        EnvSettingsRelease(target->settings);
        target->settings = settings;
    }
    env->cloudSelection.changed = true;
    env->skySelection.changed   = true;
}

void EnvFireworksStart (Environment * env, const wchar_t * const textures[4], const wchar_t sound[],
                        const wchar_t skyTexture[], int32_t palette) {
    if (env->fireworks)
        return;
    env->fireworks = EnvFireworksCreate(textures, sound, palette);
    env->savedGlobal = env->envGlobal.settings;
    EnvSettingsAcquire(&env->savedGlobal);

    // A night sky without haze or sun, so that the show lights the scene.
    EnvSettings & s = env->envGlobal.settings;
    s.blurLevel     = ENV_SHOW_BLUR;
    memset(s.fogColor, 0, sizeof(s.fogColor));
    memcpy(s.lightColor1, ENV_SHOW_COLOR1, 3);
    s.lightIntensity1 = ENV_SHOW_INTENSITY1;
    memcpy(s.lightColor2, ENV_SHOW_COLOR2, 3);
    s.lightIntensity2 = ENV_SHOW_INTENSITY2;
    s.skyHazeDensity  = 1.0f;
    s.skySunSize      = 0.0f;
    for (unsigned layer = 1; layer < 3; ++layer) {
        EnvNameRelease(s.skyLayerTexture[layer]);
        s.skyLayerTexture[layer] = nullptr;
    }
    env->skySelection.changed = true;
    SkyAddTexture(env->sky, *env, skyTexture);
}

void EnvFireworksStop (Environment * env) {
    if (env->fireworks) {
        EnvFireworksDestroy(env->fireworks);
        env->fireworks = nullptr;
        EnvSettingsRelease(env->envGlobal.settings);
        env->envGlobal.settings = env->savedGlobal;
        env->savedGlobal        = g_envDefaultSettings;
    }
    env->skySelection.changed = true;
}

void EnvUpdate (Environment * env, float elapsedSeconds, const MathVec3 & target, const MathVec3 & view) {
    static TArray<EnvEntry *> s_collected{ 64 };

    if (env->fireworks)
        EnvFireworksUpdate(env->fireworks, elapsedSeconds, view);
    env->cloudSelection.items.SetCount(0);
    env->skySelection.items.SetCount(0);
    s_collected.SetCount(0);
    const MathRect area = { target.x, target.y, target.x + ENV_QUERY_SIZE, target.y + ENV_QUERY_SIZE };
    PartitionQueryRect(&env->partition, PartitionGetCellRect(env->partition, area));
    PartitionCollectObjects(&env->partition, &s_collected);

    const EnvSettings & global = env->envGlobal.settings;
    const EnvEntry *    bestCloud = &env->envGlobal, *bestSky = &env->envGlobal, *bestWater = &env->envGlobal;
    float               bestCloudW = -1.0f, bestSkyW = -1.0f, bestWaterW = -1.0f;
    EnvBlend            blend;
    float               total = 0.0f;
    const MathVec2      point = { target.x, target.y };
    for (const EnvEntry * entry : s_collected) {
        float w;
        if (!EnvEntryWeight(*entry, point, &w) || (entry->tag && entry->tag->inactive))
            continue;
        const uint32_t mask = entry->settings.overrideMask;
        if ((mask & ENV_OVERRIDE_CLOUD) && w > bestCloudW)
            bestCloud = entry, bestCloudW = w;
        if ((mask & ENV_OVERRIDE_SKY) && w > bestSkyW)
            bestSky = entry, bestSkyW = w;
        if ((mask & ENV_OVERRIDE_WATER) && w > bestWaterW)
            bestWater = entry, bestWaterW = w;
        EnvSelect(&env->cloudSelection, mask & ENV_OVERRIDE_CLOUD ? entry->index : -1, w);
        EnvSelect(&env->skySelection, mask & ENV_OVERRIDE_SKY ? entry->index : -1, w);
        for (unsigned g = 0; g < ENV_BLEND_GROUPS; ++g)
            blend.Add(g, mask & s_envBlendGroups[g].bit ? entry->settings : global, w);
        total += w;
    }
    for (EnvSelectionList * list : { &env->cloudSelection, &env->skySelection }) {
        if (total < 1.0f) {
            EnvSelect(list, -1, 1.0f - total);
            continue;
        }
        for (EnvSelection & item : list->items)
            item.weight /= total;
    }

    EnvSettings result = global;
    for (unsigned g = 0; g < ENV_BLEND_GROUPS; ++g) {
        if (blend.total[g] < 1.0f)
            blend.Add(g, global, 1.0f - blend.total[g]);
        float v[ENV_GROUP_FLOATS];
        for (unsigned i = 0; i < ENV_GROUP_FLOATS; ++i)
            v[i] = blend.sum[g][i] / blend.total[g];
        s_envBlendGroups[g].unpack(v, &result);
    }

    const EnvSettings & cloud = bestCloud->settings;
    result.cloudOpacity       = cloud.cloudOpacity;
    result.cloudFadeDepth     = cloud.cloudFadeDepth;
    result.cloudHeight        = cloud.cloudHeight;
    result.cloudTextureScale  = cloud.cloudTextureScale;
    result.cloudScrollSpeed   = cloud.cloudScrollSpeed;
    result.cloudTexture       = cloud.cloudTexture;
    result.skySunTexture      = bestSky->settings.skySunTexture;
    const EnvSettings & water = bestWater->settings;
    result.waterKind          = water.waterKind;
    result.reflectionMask     = water.reflectionMask;
    result.waterAltitude      = water.waterAltitude;
    for (unsigned i = 0; i < 2; ++i)
        result.waterTexture[i] = water.waterTexture[i] ? water.waterTexture[i] : global.waterTexture[i];

    PostProcSetBlurLevel(result.blurLevel, 0);
    PostProcSetColorRamp(result.rampLevelB, result.rampColor, result.rampLevelA);
    PostProcUpdate(elapsedSeconds);

    const EnvSettings & current = env->current;
    if (s_envFogScale != env->lastFogScale || memcmp(result.fogColor, current.fogColor, 3) ||
        result.fogStart != current.fogStart || result.fogEnd != current.fogEnd)
        EnvApplyFog(result, s_envFogScale);
    if (result.hazeBottom != current.hazeBottom || result.hazeTop != current.hazeTop)
        EnvApplyFadeRange(result);

    if (result.windGust > 0.0f || !EnvSameWind(result, current))
        EnvUpdateWind(env, elapsedSeconds, result);

    CloudLayersAdvance(env->clouds, env, elapsedSeconds, env->windDirection);
    EnvLightUpdate(&env->light, view, current, result);
    SkyUpdate(env->sky, env, elapsedSeconds, result);
    EnvUpdateWaterInput(env, result);
    if (env->water) {
        EnvUpdateWaterNames(env->water, current, result);
        uint8_t sun[3];
        for (unsigned i = 0; i < 3; ++i)
            sun[i] = (uint8_t) std::fmin(255.0f, result.lightColor2[i] * result.lightIntensity2);
        WaterUpdate(env->water, elapsedSeconds, target, env->light.sunDirection, sun, env->waterInput,
                    &env->waterReflective);
    }

    env->current      = result;
    env->lastFogScale = s_envFogScale;
}

void EnvDraw (const Environment & env, const MathVec3 & eye, TArray<HGrModel> * models) {
    CloudLayersDraw(*env.clouds, env, eye, models);
    SkyDraw(env.sky, env.current, models);
    if (env.fireworks)
        EnvFireworksDraw(*env.fireworks, models);
}

void EnvSelectLightZone (Environment * env, unsigned zone) {
    EnvLightSelectZone(env->light, zone);
}

void EnvSetFogScale (float scale) {
    s_envFogScale = scale < ENV_FOG_SCALE_MIN ? ENV_FOG_SCALE_MIN : scale;
}

float EnvGetFogScale () {
    return s_envFogScale;
}

float EnvGetWaterAltitude (const Environment & env) {
    return env.current.waterAltitude;
}

unsigned EnvGetWaterKind (const Environment & env) {
    return env.current.waterKind;
}

unsigned EnvGetReflectionMask (const Environment & env) {
    return env.current.reflectionMask;
}

bool EnvIsWaterReflective (const Environment & env) {
    return env.waterReflective != 0;
}

const uint8_t * EnvGetFogColor (const Environment & env) {
    return env.current.fogColor;
}

float EnvGetPropRange (const Environment & env) {
    const float s = env.lastFogScale;
    return env.current.fogEnd * (s > 1.0f ? s + 0.5f : s);
}

float EnvGetWindFactor (const Environment & env) {
    return env.current.windSpeed * ENV_WIND_FACTOR;
}

EnvLightParams EnvLightParamsOf (const EnvSettings & s) {
    EnvLightParams p;
    memcpy(p.color1, s.lightColor1, 3);
    p.intensity1 = s.lightIntensity1;
    memcpy(p.color2, s.lightColor2, 3);
    p.intensity2 = s.lightIntensity2;
    p.angle      = s.lightAngle;
    return p;
}

EnvLightParams EnvGetLightParams (const Environment & env) {
    return EnvLightParamsOf(env.current);
}

EnvLightParams EnvGetGlobalLightParams (const Environment & env) {
    return EnvLightParamsOf(env.envGlobal.settings);
}

const MathVec3 & EnvGetSunDirection (const Environment & env) {
    return env.light.sunDirection;
}
