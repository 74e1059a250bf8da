// The map's frame: update and draw of the current map, its reflection pass
// and its single views, the order of its components and the fall-backs the
// facade adds.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/map/env/envapi.h"
#include "engine/map/mapcubemap.h"
#include "engine/map/mapvis.h"
#include "engine/map/occluders/occluders.h"
#include "engine/map/overlay/ovlocal.h"
#include "engine/map/props/props.h"
#include "engine/map/shore/shore.h"
#include "engine/map/sound/mapsound.h"
#include "engine/map/water/water.h"
#include "engine/map/zones/zones.h"
#include "engine/model/model.h"
#include "engine/path/pathdebug.h"
#include "engine/services/postproc/postproc.h"
#include "engine/sound/snd.h"
#include "engine/terrain/terrain.h"

#include <limits>

namespace {

constexpr float    MAP_LISTENER_DISTANCE = 360.0f;
constexpr uint32_t UPDATE_FLAG_UPDATED   = 1;
constexpr uint32_t UPDATE_FLAG_RESET     = 2;
constexpr uint32_t DRAW_FLAG_OVERLAYS    = 1;
constexpr uint32_t DRAW_FLAG_WATER       = 2;
constexpr unsigned MAP_CLEAR_FLAGS       = 3;  // colour and depth
constexpr unsigned CULL_POINTS_GROWTH    = 21;

Map * Current () {
    Map * map = MapGetCurrent();
    ASSERT(map);
    return map;
}

// The water plane's z, at the environment's water altitude; without an
// environment there is no water.
bool WaterPlane (const Map & map, float * plane) {
    if (!map.environment) {
        *plane = std::numeric_limits<float>::infinity();
        return false;
    }
    *plane = -EnvGetWaterAltitude(*map.environment);
    return true;
}

// Cells that see past the map's edge also see mirrored sky: only with water
// does the picture hold any. True when the grids were recomputed.
bool UpdateVisibility (Map * map, const MathVec3 & eye) {
    float      plane;
    const bool water = WaterPlane(*map, &plane);
    bool       recomputed  = false;
    bool       waterInView = false;
    MapVisUpdate(map, eye, plane, &recomputed, &waterInView);
    if (water && waterInView)
        map->drawFlags |= DRAW_FLAG_WATER;
    else
        map->drawFlags &= ~DRAW_FLAG_WATER;
    return recomputed;
}

// In cinematic mode at the eye; otherwise toward the eye, at most 360 units
// from the target.
MathVec3 ListenerPosition (const Map & map, const MathVec3 & eye, const MathVec3 & target) {
    if (map.cinematic)
        return eye;
    const MathVec3 back = { eye.x - target.x, eye.y - target.y, eye.z - target.z };
    float          length = back.x * back.x + back.y * back.y + back.z * back.z;
    MathSqrt(&length);
    if (length <= MAP_LISTENER_DISTANCE)
        return eye;
    const float scale = MAP_LISTENER_DISTANCE / length;
    return { target.x + back.x * scale, target.y + back.y * scale, target.z + back.z * scale };
}

bool SameVec3 (const MathVec3 & a, const MathVec3 & b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void SetOccluderCullData (Map * map, const MathVec3 & eye) {
    TArray<MathVec3> points(CULL_POINTS_GROWTH);
    unsigned         count = 0;
    if (map->occluders)
        OccludersGetCullData(map->occluders, eye, &points, &count);
    GrTransformSetCullData(count, (const MathVec3 (*)[OCCLUDER_POINTS]) points.Ptr());
}

// The sky and what flies in it stay around the eye: they are drawn from a
// view with the eye at the origin, lit by the map's own light zone. models
// receives them alone; the water joins them when asked for and in view.
void DrawAbove (Map * map, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up, bool water,
                TArray<HGrModel> * models) {
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, 0, 0 }, { target.x - eye.x, target.y - eye.y, target.z - eye.z }, up);
    EnvDraw(*map->environment, eye, models);
    if (water && (map->drawFlags & DRAW_FLAG_WATER) && map->environment->water)
        WaterDraw(*map->environment->water, eye, models);
    if (models->Count()) {
        GrModelArraySetFrustum(models->Count(), models->Ptr());
        EnvSelectLightZone(map->environment, 2);
        GrModelArraySetDefaultLightZone(models->Count(), models->Ptr());
        EnvSelectLightZone(map->environment, 0);
    }
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

} // namespace

void MapUpdate (float elapsedSeconds, const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up,
                MathVec3 * viewDir) {
    ASSERT(viewDir);
    Map * map = Current();
    ++map->frameCount;
    if (map->sound)
        MapSoundUpdate(map->sound, target);
    MathVec3 dir    = { target.x - eye.x, target.y - eye.y, target.z - eye.z };
    float    length = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z;
    MathSqrt(&length);
    if (length > 0)
        dir = { dir.x / length, dir.y / length, dir.z / length };
    *viewDir = dir;

    if (map->environment)
        EnvUpdate(map->environment, elapsedSeconds, target, dir);
    if (map->shore)
        ShoreUpdate(map->shore, elapsedSeconds, MapGetWaterLevel(), eye);
    const bool recomputed = UpdateVisibility(map, eye);
    if (!(map->updateFlags & UPDATE_FLAG_UPDATED))
        MapVisSetAllVisible();
    if (!(map->updateFlags & UPDATE_FLAG_RESET)) {
        GrDeviceReset(nullptr);
        map->updateFlags |= UPDATE_FLAG_RESET;
    }
    // The environment's second light is the sun, its first the ambient light.
    if (map->environment) {
        const EnvLightParams light = EnvGetLightParams(*map->environment);
        const MathVec3 &     sun   = EnvGetSunDirection(*map->environment);
        if (map->terrain)
            TrnSetLight(map->terrain, light.color2, light.intensity2, light.color1, light.intensity1, sun);
        if (map->shore)
            ShoreSetLight(map->shore, sun, light.color2, light.intensity2, light.color1, light.intensity1);
    }
    // A frame that recast the visibility leaves the terrain's work for the next.
    if (map->terrain)
        TrnUpdate(map->terrain, eye, target, (map->updateFlags & UPDATE_FLAG_UPDATED) && recomputed ? 0 : 1);
    if (map->props)
        PropsUpdate(map->props, eye, target,
                    map->environment ? EnvGetPropRange(*map->environment) : std::numeric_limits<float>::max());
    if (map->zones)
        ZonesUpdate(map->zones, eye, target);

    SndSetListener(ListenerPosition(*map, eye, target), dir);
    SndUpdate();

    if (!SameVec3(eye, map->eye) || !SameVec3(target, map->target) || !SameVec3(up, map->up))
        map->overlays.cameraMoved = true;
    map->eye    = eye;
    map->target = target;
    map->up     = up;
    map->updateFlags |= UPDATE_FLAG_UPDATED;
    if (MapPrefGet(MAP_PREF_VIS_DEBUG) == 1)
        MapVisDebugBuild(map);
}

void MapDraw (float elapsedSeconds, TArray<HGrModel> * models, TArray<HGrModel> * models2, int * clear,
              Argb * clearColor) {
    ASSERT(models);
    ASSERT(!clear || clearColor);
    Map * map = Current();
    if (map->props)
        PropsDraw(map->props, false, elapsedSeconds, map->frameCount, models, models2);
    if (map->drawFlags & DRAW_FLAG_OVERLAYS)
        MapOverlaysDraw(map, elapsedSeconds, models);
    if (map->zones)
        ZonesDraw(map->zones, ZONES_PASS_NORMAL, elapsedSeconds,
                  map->environment ? EnvGetWindFactor(*map->environment) : 0.0f, map->frameCount, models);
    if (map->terrain)
        TrnDraw(map->terrain, TRN_PASS_MAIN, models);
    if (map->shore && (map->drawFlags & DRAW_FLAG_WATER))
        ShoreDraw(map->shore, models);
    const bool visDebug = MapPrefGet(MAP_PREF_VIS_DEBUG) == 1 && MapVisDebugQuad();
    if (visDebug)
        MapVisDebugDraw(models);
    if (map->path)
        PathDrawDebug(map->path, models);
    if (map->occluders)
        OccludersDraw(map->occluders, models);
    // The view around the eye goes first: changing the view drops the cull
    // data, which the world's models and the caller's later ones need.
    TArray<HGrModel> above(8);
    if (map->environment)
        DrawAbove(map, map->eye, map->target, map->up, true, &above);
    SetOccluderCullData(map, map->eye);
    GrModelArraySetFrustum(models->Count(), models->Ptr());
    if (models2 && models2->Count())
        GrModelArraySetFrustum(models2->Count(), models2->Ptr());
    for (HGrModel model : above)
        models->Add(model);
    if (visDebug)
        models->Add(MapVisDebugQuad());
    // Past the water's edge the picture shows the fog's colour.
    if (clear) {
        *clear = (map->drawFlags & DRAW_FLAG_WATER) ? 1 : 0;
        if (*clear) {
            const uint8_t * fog = EnvGetFogColor(*map->environment);
            *clearColor = 0xff000000u | fog[2] << 16 | fog[1] << 8 | fog[0];
        }
    }
}

// The world seen from the eye mirrored in the water, rendered by the water
// into its reflection target; the preference and the environment's mask
// choose what is mirrored.
void MapDrawReflection (float elapsedSeconds, unsigned count, const HGrModel models[]) {
    ASSERT(!count || models);
    Map * map = Current();
    if (!(map->drawFlags & DRAW_FLAG_WATER) || !map->environment || !map->environment->water ||
        !EnvIsWaterReflective(*map->environment))
        return;
    if (map->renderModels.Count())
        ErrorAssert("!map->renderModels.Count()", __FILE__, __LINE__);
    const float    level  = map->environment->water->surfaceHeight;
    const MathVec3 eye    = { map->eye.x, map->eye.y, 2 * level - map->eye.z };
    const MathVec3 target = { map->target.x, map->target.y, 2 * level - map->target.z };
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, eye, target, { 0, 0, -1 });
    ModelViewSet(eye, GrTransformScreenToWorldDir(0, 0));

    const unsigned   r    = MapPrefGet(MAP_PREF_REFLECTIONS);
    const unsigned   mask = EnvGetReflectionMask(*map->environment);
    TArray<HGrModel> & out = map->renderModels;
    if (r >= 2) {
        if ((mask & 1) || r == 3)
            for (unsigned i = 0; i < count; ++i)
                out.Add(models[i]);
        if ((mask & 2) || r == 3) {
            if (map->props)
                PropsDraw(map->props, true, elapsedSeconds, map->frameCount, &out, nullptr);
            if (map->zones)
                ZonesDraw(map->zones, ZONES_PASS_REFLECTION, elapsedSeconds,
                          EnvGetWindFactor(*map->environment), map->frameCount, &out);
        }
    }
    if (map->terrain && ((r > 0 && (mask & 4)) || r == 3))
        TrnDraw(map->terrain, TRN_PASS_REFLECTION, &out);
    SetOccluderCullData(map, eye);
    GrModelArraySetFrustum(out.Count(), out.Ptr());
    TArray<HGrModel> above(8);
    DrawAbove(map, eye, target, { 0, 0, -1 }, false, &above);
    for (HGrModel model : above)
        out.Add(model);
    WaterRenderReflection(map->environment->water, out.Count(), out.Ptr());
    out.SetCount(0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

void MapRenderView (const MathVec3 & eye, const MathVec3 & target, const MathVec3 & up, HGrTexture renderTarget) {
    Map *          map         = Current();
    const MathVec3 savedEye    = map->eye;
    const MathVec3 savedTarget = map->target;
    const MathVec3 savedUp     = map->up;
    map->updateFlags &= ~UPDATE_FLAG_UPDATED;
    if (map->renderModels.Count())
        ErrorAssert("!map->renderModels.Count()", __FILE__, __LINE__);

    MathVec3 dir;
    MapUpdate(0, eye, target, up, &dir);
    ModelDisableImpostors(true);
    ModelForceSimpleMaterials(true);
    MapDrawReflection(0, 0, nullptr);
    ModelViewSet(eye, dir);
    const uint32_t overlays = map->drawFlags & DRAW_FLAG_OVERLAYS;
    map->drawFlags &= ~DRAW_FLAG_OVERLAYS;
    int  clear = 0;
    Argb color = 0;
    MapDraw(0, &map->renderModels, nullptr, &clear, &color);
    map->drawFlags |= overlays;
    ModelForceSimpleMaterials(false);
    ModelDisableImpostors(false);

    if (renderTarget) {
        GrDeviceSetRenderTarget(nullptr, renderTarget, true);
        GrDeviceClear(nullptr, MAP_CLEAR_FLAGS, &color);
        GrDeviceRenderModels(nullptr, map->renderModels.Count(), map->renderModels.Ptr(), 0);
        GrDeviceFlush(nullptr);
        GrDeviceSetRenderTarget(nullptr, nullptr, true);
    } else {
        PostProcRender(&map->renderModels, nullptr, clear != 0, &color);
    }

    map->eye    = savedEye;
    map->target = savedTarget;
    map->up     = savedUp;
    map->updateFlags &= ~UPDATE_FLAG_UPDATED;
    map->renderModels.SetCount(0);
    MapUpdate(0, savedEye, savedTarget, savedUp, &dir);
}

void MapCinematicBegin () {
    Map * map     = Current();
    map->cinematic = 1;
    MapSetTerrainBudget(1);
    if (map->props)
        PropsEnableFade(map->props, false);
    if (map->sound)
        MapSoundEnable(map->sound, false, true);
    if (map->zones)
        ZonesSetOcclusionFade(map->zones, false);
}

void MapCinematicEnd () {
    Map * map = MapGetCurrent();
    if (!map)
        return;
    map->cinematic = 0;
    MapSetTerrainBudget(0);
    MapSetTerrainActive(1);
    if (map->props)
        PropsEnableFade(map->props, true);
    if (map->sound)
        MapSoundEnable(map->sound, true, true);
    if (map->zones)
        ZonesSetOcclusionFade(map->zones, true);
}

void MapSetTerrainActive (unsigned active) {
    const Map * map = MapGetCurrent();
    if (map && map->terrain)
        TrnSetActive(map->terrain, active != 0);
}

void MapToggleOccluderDebug () {
    Current();
    OccludersToggleDebug();
}

HGrTexture MapGetCubeMapAt (const MathVec3 & point) {
    return CubeMapGetNearest(Current()->cubeMap, point.x, point.y, point.z);
}

HGrTexture MapGetCubeMapTexture (unsigned selector) {
    const Map * map = MapGetCurrent();
    return map ? CubeMapGetTexture(map->cubeMap, selector) : nullptr;
}
