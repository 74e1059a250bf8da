#include "engine/map/env/envdata.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "engine/map/services/msread.h"
#include "engine/services/geompoly.h"

#include <cmath>

namespace {

const uint32_t ENV_DATA_SIGNATURE = 0x92991030;
const unsigned ENV_TABLES         = 8;
const unsigned ENV_INDEX_ROW      = 2 * ENV_TABLES;
const unsigned ENV_NO_NAME        = 0xffff;
const unsigned ENV_CHUNK_GLOBAL   = 8;
const unsigned ENV_CHUNK_PLACED   = 9;
const unsigned ENV_CHUNK_TAGS     = 11;
const unsigned ENV_CHUNK_POLYGONS = 12;
const unsigned ENV_CHUNK_END      = 255;
const float    ENV_ANGLE_STEP     = 0.024543693f;  // 2 pi / 256
const float    ENV_HALF_PI        = 1.5707964f;
const float    ENV_TWO_PI         = 6.2831855f;

enum EnvTableId { TABLE_CLOUD, TABLE_POST, TABLE_FOG, TABLE_LIGHT, TABLE_AUX, TABLE_SKY, TABLE_WATER, TABLE_WIND };

const unsigned s_envRowBytes[ENV_TABLES] = { 10, 6, 19, 8, 2, 15, 57, 4 };
const uint32_t s_envOverrideBits[ENV_TABLES] = {
    ENV_OVERRIDE_CLOUD, ENV_OVERRIDE_POST, ENV_OVERRIDE_FOG, ENV_OVERRIDE_LIGHT,
    ENV_OVERRIDE_AUX,   ENV_OVERRIDE_SKY,  ENV_OVERRIDE_WATER, ENV_OVERRIDE_WIND,
};

struct EnvTableView {
    const uint8_t * rows  = nullptr;
    unsigned        count = 0;
    unsigned        bytes = 0;
};

struct EnvReader {
    const uint8_t *                cursor;
    const uint8_t *                end;
    TArray<const wchar_t *>        names{ 64 };
    EnvTableView                   tables[ENV_TABLES];

    unsigned Left () const { return (unsigned) (end - cursor); }
    bool Take (unsigned bytes, const uint8_t ** p) {
        if (Left() < bytes)
            return false;
        *p = cursor;
        cursor += bytes;
        return true;
    }
    bool Byte (unsigned * value) {
        const uint8_t * p;
        if (!Take(1, &p))
            return false;
        *value = *p;
        return true;
    }
    bool U16 (unsigned * value) {
        const uint8_t * p;
        if (!Take(2, &p))
            return false;
        *value = MapReadU16(p);
        return true;
    }
    // Consumes the tag byte whether it matches or not.
    bool Tag (unsigned tag) {
        unsigned value;
        return Byte(&value) && value == tag;
    }
    const wchar_t * Name (const uint8_t * p) const {
        const unsigned index = MapReadU16(p);
        if (index == ENV_NO_NAME)
            return nullptr;
        if (index >= names.Count()) {
            LogPrintf(LOG_ERROR, "Environment names texture %u of %u", index, names.Count());
            return nullptr;
        }
        return names[index];
    }
};

void EnvReadDepNames (const wchar_t deps[], TArray<const wchar_t *> * names) {
    for (const wchar_t * p = deps; p && *p; p += StrLen(p) + 1)
        names->Add(p);
}

float EnvUnit (uint8_t value) {
    return value / 256.0f;
}

void EnvColor (const uint8_t * p, uint8_t color[3]) {
    color[0] = p[0];
    color[1] = p[1];
    color[2] = p[2];
}

float EnvSigned (const uint8_t * p) {
    return (float) (int32_t) MapReadU32(p);
}

bool EnvFillSettings (const EnvReader & r, const uint8_t * indexRow, EnvSettings * s) {
    const uint8_t * row[ENV_TABLES];
    s->overrideMask = 0;
    for (unsigned t = 0; t < ENV_TABLES; ++t) {
        const unsigned index = MapReadU16(indexRow + 2 * t);
        if (index >= r.tables[t].count)
            return false;
        row[t] = r.tables[t].rows + index * r.tables[t].bytes;
        if (index)
            s->overrideMask |= s_envOverrideBits[t];
    }

    const uint8_t * p = row[TABLE_CLOUD];
    s->cloudOpacity      = EnvUnit(p[0]);
    s->cloudFadeDepth    = EnvUnit(p[1]);
    s->cloudHeight       = (float) MapReadU32(p + 2);
    s->cloudTextureScale = 1.0f + p[6] * 0.05859375f;
    s->cloudScrollSpeed  = EnvUnit(p[7]);
    s->cloudTexture      = r.Name(p + 8);

    p = row[TABLE_POST];
    s->blurLevel  = EnvUnit(p[0]);
    s->rampLevelA = EnvUnit(p[1]);
    s->rampLevelB = EnvUnit(p[2]);
    EnvColor(p + 3, s->rampColor);

    p = row[TABLE_FOG];
    EnvColor(p, s->fogColor);
    s->fogStart   = (float) MapReadU32(p + 3);
    s->fogEnd     = (float) MapReadU32(p + 7);
    s->hazeBottom = EnvSigned(p + 11);
    s->hazeTop    = EnvSigned(p + 15);

    p = row[TABLE_LIGHT];
    EnvColor(p, s->lightColor1);
    s->lightIntensity1 = EnvUnit(p[3]);
    EnvColor(p + 4, s->lightColor2);
    s->lightIntensity2 = EnvUnit(p[7]);

    s->auxTexture = r.Name(row[TABLE_AUX]);

    p = row[TABLE_SKY];
    s->skyDomeScale2 = EnvUnit(p[0]);
    for (unsigned i = 0; i < 3; ++i)
        s->skyLayerTexture[i] = r.Name(p + 1 + 2 * i);
    s->skySunTexture   = r.Name(p + 7);
    s->skyHazeDensity  = EnvUnit(p[9]);
    s->skyScrollSpeed1 = MapReadU16(p + 10) / 32768.0f - 1.0f;
    s->skyScrollSpeed2 = MapReadU16(p + 12) / 32768.0f - 1.0f;
    s->skySunSize      = EnvUnit(p[14]);
    s->skyHazeBase     = r.tables[TABLE_SKY].bytes > 15 ? EnvUnit(p[15]) : 0.0f;

    p = row[TABLE_WATER];
    if (p[0] >= ENV_WATER_KINDS)
        return false;
    s->waterKind      = p[0];
    s->reflectionMask = p[1] & 7u;
    s->waterAltitude  = MapReadF32(p + 5);
    for (unsigned i = 0; i < ENV_WATER_FLOATS; ++i)
        s->waterFloats[i] = MapReadF32(p + 9 + 4 * i);
    s->waterColor1     = MapReadU32(p + 45);
    s->waterColor2     = MapReadU32(p + 49);
    s->waterTexture[0] = r.Name(p + 53);
    s->waterTexture[1] = r.Name(p + 55);

    p = row[TABLE_WIND];
    s->windAzimuth   = p[0] * ENV_ANGLE_STEP;
    s->windElevation = p[1] * ENV_ANGLE_STEP;
    if (s->windElevation > ENV_HALF_PI)
        s->windElevation -= ENV_TWO_PI;
    s->windGust  = EnvUnit(p[2]);
    s->windSpeed = p[3] * 3.90625f;
    return true;
}

bool EnvReadTable (EnvReader * r, unsigned table) {
    unsigned        count;
    const uint8_t * rows;
    if (!r->Tag(table) || !r->U16(&count) || !r->Take(count * r->tables[table].bytes, &rows))
        return false;
    r->tables[table].rows  = rows;
    r->tables[table].count = count;
    return true;
}

bool EnvReadGlobal (EnvReader * r, Environment * env) {
    const uint8_t * p;
    if (!r->Tag(ENV_CHUNK_GLOBAL) || !r->Take(ENV_INDEX_ROW + 1, &p))
        return false;
    EnvSettings settings = env->envGlobal.settings;
    settings.lightAngle  = p[ENV_INDEX_ROW] * ENV_ANGLE_STEP;
    if (!EnvFillSettings(*r, p, &settings))
        return false;
    settings.overrideMask = ENV_OVERRIDE_ALL;
    EnvSettingsRelease(env->envGlobal.settings);
    EnvSettingsAcquire(&settings);
    env->envGlobal.settings = settings;
    return true;
}

bool EnvReadPlaced (EnvReader * r, Environment * env) {
    unsigned count;
    if (!r->Tag(ENV_CHUNK_PLACED) || !r->U16(&count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * p;
        if (!r->Take(ENV_INDEX_ROW + 16, &p))
            return false;
        EnvSettings s     = env->envGlobal.settings;
        const float inner = (float) MapReadU32(p + ENV_INDEX_ROW + 8);
        const float outer = (float) MapReadU32(p + ENV_INDEX_ROW + 12);
        s.posX            = EnvSigned(p + ENV_INDEX_ROW);
        s.posY            = EnvSigned(p + ENV_INDEX_ROW + 4);
        s.innerRadiusSq   = inner * inner;
        s.outerRadiusSq   = outer * outer;
        if (!EnvFillSettings(*r, p, &s))
            return false;
        EnvSettingsAcquire(&s);
        EnvEntry * entry = new EnvEntry;
        entry->settings  = s;
        entry->index     = env->envGlobal.index;
        entry->tag       = env->envGlobal.tag;
        env->envArray.Add(entry);
    }
    return true;
}

bool EnvReadTags (EnvReader * r, Environment * env) {
    unsigned count;
    if (!r->Tag(ENV_CHUNK_TAGS) || !r->U16(&count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * p;
        if (!r->Take(5, &p))
            return false;
        const unsigned index = MapReadU16(p + 2);
        EnvEntry *     entry = &env->envGlobal;
        if (index != ENV_NO_NAME) {
            if (index >= env->envArray.Count()) {
                LogPrintf(LOG_ERROR, "Environment tag %u names environment %u of %u", MapReadU16(p), index,
                          env->envArray.Count());
                return false;
            }
            entry = env->envArray[index];
        }
        EnvTag * tag = new EnvTag{ MapReadU16(p), index == ENV_NO_NAME ? -1 : (int32_t) index, p[4] & 1u };
        env->tags.Add(tag);
        entry->tag = tag;
    }
    return true;
}

bool EnvReadPolygons (EnvReader * r, Environment * env) {
    const uint8_t * start = r->cursor;
    if (!r->Tag(ENV_CHUNK_POLYGONS)) {
        r->cursor = start;
        return true;
    }
    unsigned count;
    if (!r->U16(&count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        unsigned        points, index;
        const uint8_t * p;
        if (!r->Byte(&points) || !r->U16(&index) || !r->Take(points * 8, &p))
            return false;
        if (index >= env->envArray.Count()) {
            LogPrintf(LOG_ERROR, "Environment polygon names environment %u of %u", index, env->envArray.Count());
            return false;
        }
        if (points < 3) {
            LogPrintf(LOG_ERROR, "Environment polygon of %u points for environment %u skipped", points, index);
            continue;
        }
        EnvEntry * entry = env->envArray[index];
        for (unsigned k = 0; k < points; ++k) {
            const MathVec2 point = { MapReadF32(p + 8 * k), MapReadF32(p + 8 * k + 4) };
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                return false;
            entry->polygon.Add(point);
        }
        MathVec2 centroid;
        GeomCentroidRadius(entry->polygon.Ptr(), entry->polygon.Count(), &centroid, &entry->settings.outerRadiusSq);
        entry->settings.posX = centroid.x;
        entry->settings.posY = centroid.y;
    }
    return true;
}

}  // namespace

bool EnvDataImport (Environment * env, unsigned bytes, const void * data, const wchar_t deps[]) {
    EnvReader r;
    r.cursor = (const uint8_t *) data;
    r.end    = r.cursor + bytes;
    EnvReadDepNames(deps, &r.names);

    const uint8_t * header;
    if (!r.Take(8, &header) || MapReadU32(header) != ENV_DATA_SIGNATURE)
        return false;
    const uint32_t version = MapReadU32(header + 4);
    if ((version & 0xffff) != 16)
        return false;
    for (unsigned t = 0; t < ENV_TABLES; ++t)
        r.tables[t].bytes = s_envRowBytes[t];
    if (version >> 16)
        r.tables[TABLE_SKY].bytes = 16;

    for (unsigned t = 0; t < ENV_TABLES; ++t) {
        if (!EnvReadTable(&r, t))
            return false;
    }
    return EnvReadGlobal(&r, env) && EnvReadPlaced(&r, env) && EnvReadTags(&r, env) && EnvReadPolygons(&r, env) &&
           r.Tag(ENV_CHUNK_END);
}
