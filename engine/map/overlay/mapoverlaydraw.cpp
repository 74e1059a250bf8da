// Overlay drawing: the ground geometry under each shape, rebuilt when it is
// out of date or the camera moved, and the layers' texture animation.

#include "engine/map/overlay/ovlocal.h"

#include "base/rtl/error.h"
#include "engine/gr/grxform.h"
#include "engine/map/mapdata.h"
#include "engine/map/props/props.h"
#include "engine/model/mdlcollide.h"
#include "engine/terrain/terrain.h"

#include <cmath>

namespace {

constexpr float  OVERLAY_LIFT   = -0.5f;  // half a unit above the ground (up is -z)
constexpr double OVERLAY_TWO_PI = 6.283185307179586;

// The geometry under a prop's walkable layer; false when the prop has no
// model yet, which leaves the overlay as it is.
bool PropGeoset (Map * map, CMapOverlay * overlay, uint32_t * changed) {
    int prop = -1, layer = -1;
    if (map->path)
        PathGetProp(map->path, overlay->position.plane, &prop, &layer);
    HModel model = map->props && prop >= 0 ? PropsGetModel(map->props, (unsigned) prop) : nullptr;
    if (!model)
        return false;
    float altitude = 0;
    MapQueryAltitude(overlay->position, overlay->radius, &altitude, nullptr);
    ModelGetLayerGeoset(model, { overlay->position.x, overlay->position.y, altitude }, (uint32_t) (layer + 1),
                        overlay->radius, &overlay->geoset, &overlay->checksum, changed);
    return true;
}

void TerrainGeoset (Map * map, CMapOverlay * overlay, uint32_t * changed) {
    const MapPoint & p = overlay->position;
    if (overlay->flags & MAP_OVERLAY_CIRCLE) {
        TrnGetCircleGeoset(map->terrain, { p.x, p.y, overlay->radius }, &overlay->geoset, &overlay->checksum, changed);
        return;
    }
    const MathRect & r = overlay->localRect;
    const float      local[4][2] = { { r.x0, r.y0 }, { r.x0, r.y1 }, { r.x1, r.y1 }, { r.x1, r.y0 } };
    MathVec2         corners[4];
    for (unsigned i = 0; i < 4; ++i) {
        const float x = local[i][0], y = local[i][1];
        corners[i]    = { p.x + overlay->cosine * x - overlay->sine * y, p.y + overlay->sine * x + overlay->cosine * y };
    }
    TrnGetQuadGeoset(map->terrain, corners, &overlay->geoset, &overlay->checksum, changed);
}

void Rebuild (Map * map, CMapOverlay * overlay) {
    uint32_t changed = 0;
    if (overlay->position.plane) {
        if (!PropGeoset(map, overlay, &changed))
            return;
    } else if (map->terrain) {
        TerrainGeoset(map, overlay, &changed);
    }
    if (!changed)
        return;
    HandleCloseSafe(overlay->model);
    overlay->model = nullptr;
    if (!overlay->geoset)
        return;
    const HGrGeometry geometry = GrGeometryHandle(overlay->geoset);
    overlay->model             = GrModelCreate(1, &geometry, &overlay->material, nullptr, &overlay->color);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, 0, OVERLAY_LIFT });
    GrModelSetWorldTransform(overlay->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// (sin(2 pi f (t + phase)) + 1) / 2: 0 to 1.
float Pulse (double time, float phase, float frequency) {
    return (float) ((std::sin(OVERLAY_TWO_PI * frequency * (time + phase)) + 1) * 0.5);
}

void Animate (CMapOverlay * overlay, double time) {
    for (unsigned i = 0; i < overlay->layers.Count(); ++i) {
        const MapOverlayLayer & layer = overlay->layers[i];
        const float *           p     = layer.params;
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_ALPHA) {
            const float alpha = (float) (overlay->color >> 24)
                              * (1 - Pulse(time, p[MAP_OVERLAY_ALPHA_PHASE], p[MAP_OVERLAY_ALPHA_FREQ])
                                         * p[MAP_OVERLAY_ALPHA_DEPTH]);
            const Argb color = (overlay->color & 0x00FFFFFFu) | (Argb) std::lround(alpha) << 24;
            GrModelSetSubmodelColor(overlay->model, 0, &color);
        }
        float sine = overlay->sine, cosine = overlay->cosine;
        if (layer.flags & MAP_OVERLAY_LAYER_SPIN) {
            const double angle = time * p[MAP_OVERLAY_SPIN_SPEED];
            sine               = (float) std::sin(angle);
            cosine             = (float) std::cos(angle);
        }
        float sx = overlay->textureScale * overlay->sx;
        float sy = overlay->textureScale * overlay->sy;
        if (layer.flags & MAP_OVERLAY_LAYER_PULSE_SCALE) {
            const float grow = 2 / (2 - 2 * Pulse(time, p[MAP_OVERLAY_SCALE_PHASE], p[MAP_OVERLAY_SCALE_FREQ])
                                            * p[MAP_OVERLAY_SCALE_DEPTH]);
            sx *= grow;
            sy *= grow;
        }
        // (0.5, 0.5) + scale R (world - centre), world from view space.
        const MathRect & r      = overlay->localRect;
        const MathVec3   centre = { overlay->position.x + 0.5f * (r.x0 + r.x1),
                                    overlay->position.y + 0.5f * (r.y0 + r.y1), 0 };
        const float      row0[4] = { cosine, -sine, 0, 0 };
        const float      row1[4] = { sine, cosine, 0, 0 };
        const float      row2[4] = { 0, 0, 1, 0 };
        GrTransformPush(GR_TRANSFORM_TEXTURE);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
        GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { sx, sy, 1 });
        GrTransformMultiplyRows(GR_TRANSFORM_TEXTURE, row0, row1, row2);
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, { -centre.x, -centre.y, 0 });
        GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(overlay->model, i);
        GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
    }
}

}  // namespace

void MapOverlaysDraw (Map * map, float elapsedSeconds, TArray<HGrModel> * models) {
    ASSERT(map && models);
    CMapOverlayList & list = map->overlays;
    list.ReleaseDrawn();
    list.time              = list.m_list.Head() ? list.time + elapsedSeconds : 0;
    for (CMapOverlay * overlay = list.m_list.Head(); overlay; overlay = list.m_list.Next(overlay)) {
        if ((overlay->flags & MAP_OVERLAY_HIDDEN) || !(overlay->color >> 24))
            continue;
        if ((overlay->flags & MAP_OVERLAY_DIRTY) || list.cameraMoved) {
            overlay->flags &= ~MAP_OVERLAY_DIRTY;
            Rebuild(map, overlay);
        }
        if (overlay->model) {
            Animate(overlay, list.time);
            const HGrModel drawn = (HGrModel) HandleDuplicate(overlay->model);
            list.drawn.Add(drawn);
            models->Add(drawn);
        }
    }
    list.cameraMoved = false;
}
