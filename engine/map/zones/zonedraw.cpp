// The zones' two draw passes and the opacity of their models: a fade by
// distance toward the level's cull distance, and at levels 2 to 4 the fade
// of a model that hides the camera's target.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "engine/map/services/msfade.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    ZONE_JITTER[4]          = { 1.0f, 1.01f, 0.99f, 1.005f };
constexpr float    ZONE_OCCLUDE_MIN_HEIGHT = 36.0f;
constexpr unsigned ZONE_MODEL_DRAW_REFLECT = 2;

float HorizontalDist2 (const MathVec3 & a, const MathVec3 & b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whether the prop's models of this draw hide the segment from eye to target.
bool Occludes (const ZoneMap & map, const ZoneProp & prop, unsigned first, unsigned count) {
    const ZoneFile &      file = prop.layer->files[prop.fileIndex];
    const ZoneModelInfo * info = (const ZoneModelInfo *) file.model;
    if (!count || map.occlusionFadeOff || info->noOcclusion || !(info->height > ZONE_OCCLUDE_MIN_HEIGHT))
        return false;
    float t0 = 0, t1 = 0;
    if (!MathIntersectSegmentCircle({ map.eye.x, map.eye.y }, { map.target.x - map.eye.x, map.target.y - map.eye.y },
                                    { prop.position.x, prop.position.y, prop.layer->size }, &t0, &t1))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        float dist = map.distance;
        if (GrModelIntersectRay(map.drawn[first + i], map.eye, map.direction, 0, &dist, 0))
            return true;
    }
    return false;
}

void UpdateOpacity (ZoneMap * map, ZoneProp * prop, float elapsed, unsigned first, unsigned count) {
    ASSERT(prop->mipLevel > 0);
    const float before = prop->opacity;
    float       dist2 = 0, fadeStart = 0;
    const float byDistance = ZoneDistanceOpacity(*map, *prop, &dist2, &fadeStart);
    if (dist2 > fadeStart * fadeStart || prop->mipLevel == 1)
        prop->opacity = byDistance;
    else
        MapFadeStep(Occludes(*map, *prop, first, count), elapsed, &prop->opacity, &prop->fadeTimer);
    ASSERT(prop->opacity <= 1.0f);
    ASSERT(prop->opacity >= 0.0f);
    if (prop->opacity != before)
        ModelSetOpacity(prop->model, MathRoundUnsigned(prop->opacity * 255.0f));
}

} // namespace

float ZoneDistanceOpacity (const ZoneMap & map, const ZoneProp & prop, float * dist2, float * fadeStart) {
    const ZoneLayer & layer    = *prop.layer;
    const float       fileFade = layer.files[prop.fileIndex].fadeDistance;
    float             f        = layer.fadeDistance;
    if (std::isfinite(fileFade) && fileFade > f)
        f = fileFade;
    *fadeStart = f;
    *dist2     = HorizontalDist2(prop.position, map.eye);
    if (!(*dist2 > f * f))
        return 1.0f;
    const float c = ZoneCullDistance(map, prop.mipLevel);
    float       d = *dist2;
    MathSqrt(&d);
    return std::clamp((c - d) / (c - f), 0.0f, 1.0f);
}

void ZonesDraw (Zones * zones, unsigned pass, float elapsedSeconds, float windRate, uint32_t frame,
                TArray<HGrModel> * models) {
    ASSERT(zones);
    ASSERT(models);
    ZoneMap * map = &zones->map;
    ASSERT(!map->m_propsInvalid);
    const bool reflection = pass == ZONES_PASS_REFLECTION;
    uint32_t   jitter     = frame;
    for (ZoneProp * prop : reflection ? map->reflectList : map->normalList) {
        if (!reflection) {
            const float c = ZoneCullDistance(*map, prop->mipLevel);
            ASSERT(prop->mipLevel > 0);
            if (!(HorizontalDist2(prop->position, map->eye) < c * c))
                continue;
        }
        float elapsed = 0;
        if (prop->frameStamp != (int32_t) frame)
            elapsed = elapsedSeconds * ZONE_JITTER[++jitter & 3];
        if (reflection) {
            ModelDraw(prop->model, elapsed, models, ZONE_MODEL_DRAW_REFLECT);
        } else {
            map->drawn.SetCount(0);
            ModelDraw(prop->model, elapsed, &map->drawn, 0);
            for (HGrModel model : map->drawn)
                models->Add(model);
            UpdateOpacity(map, prop, elapsedSeconds, 0, map->drawn.Count());
        }
        prop->frameStamp = (int32_t) frame;
    }
    for (ZoneCluster * cluster : reflection ? map->reflectClusters : map->normalClusters) {
        ZoneClusterFade(*map, cluster);
        if (cluster->flags & CLUSTER_FLAG_MULTITEXTURED)
            ZoneClusterLightTransform(cluster);
        if (cluster->alpha)
            models->Add(cluster->model);
    }
    ZoneWindUpdate(map, elapsedSeconds, windRate);
}

void ZonesSetOcclusionFade (Zones * zones, bool on) {
    ASSERT(zones);
    zones->map.occlusionFadeOff = on ? 0 : 1;
}
