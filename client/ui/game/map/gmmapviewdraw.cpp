// The map view's draw: the footprint trail, the render groups of the
// parchment, satellite and chunk pictures and the layers above them, and the
// challenge marker. Each group is one device call; the lists keep their
// storage from frame to frame.

#include "client/ui/game/map/gmmapview_local.h"

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float    TRAIL_HALF        = 4;  // map pixels
constexpr unsigned TRAIL_QUADS_MAX   = 65536 / 4;  // 16-bit indices
constexpr float    MARKER_SIZE       = 24;
constexpr float    MARKER_FADE_RANGE = 36;  // map pixels
constexpr uint32_t WHITE             = 0x00FFFFFF;
constexpr uint16_t TRAIL_INDICES[]   = { 0, 3, 2, 0, 1, 3 };


uint32_t Byte (float value) {
    return (uint32_t) std::clamp(std::floor(value * 255), 0.0f, 255.0f);
}

uint32_t WithAlpha (float alpha) {
    return WHITE | Byte(alpha) << 24;
}

uint32_t AllBytes (float value) {
    return Byte(value) * 0x01010101u;
}

void Add (GmMapView * view, HGrModel model, uint32_t argb) {
    if (!model)
        return;
    GrModelSetColor(model, &argb);
    view->drawList.Add(model);
}

void EndGroup (GmMapView * view) {
    if (view->drawList.Count() != view->groupStarts[view->groupStarts.Count() - 1])
        view->groupStarts.Add(view->drawList.Count());
}

uint32_t Cell (float offset, unsigned count) {
    const float cell = std::floor(offset * GM_MAP_WORLD_UNITS_PER_PIXEL / AV_FOOTPRINT_CELL);
    return (uint32_t) std::clamp(cell, 0.0f, (float) count - 1);
}

void BuildTrail (GmMapView * view) {
    unsigned         width = 0, height = 0;
    const uint16_t * cells = AvGetFootprintGrid(&width, &height);
    if (!cells || !width || !height)
        return;
    const MapPixelRect & r = view->missionRect;
    const uint32_t cellX = Cell(view->playerPosition.x - (float) r.x0, width);
    const uint32_t cellY = Cell((float) r.y1 - view->playerPosition.y, height);
    if (cellX == view->trailCellX && cellY == view->trailCellY)
        return;
    view->trailCellX = cellX, view->trailCellY = cellY;

    view->trailPoints.SetCount(0);
    for (unsigned i = 0; i < height && view->trailPoints.Count() < TRAIL_QUADS_MAX; ++i) {
        for (unsigned j = 0; j < width && view->trailPoints.Count() < TRAIL_QUADS_MAX; ++j) {
            const uint16_t u = cells[i * width + j];
            if (!u)
                continue;
            const float dx = (float) (u & 63) / 63 * AV_FOOTPRINT_CELL, dy = (float) ((u >> 6) & 63) / 63 * AV_FOOTPRINT_CELL;
            view->trailPoints.Add({ ((float) j * AV_FOOTPRINT_CELL + dx) / GM_MAP_WORLD_UNITS_PER_PIXEL + (float) r.x0,
                                    (float) r.y1 - ((float) i * AV_FOOTPRINT_CELL + dy) / GM_MAP_WORLD_UNITS_PER_PIXEL });
        }
    }
    const unsigned count    = view->trailPoints.Count();
    auto *         vertices = (GmMapPositionUv *) GrDynasetLockVertices(view->trailDynaset, count * 4);
    for (unsigned k = 0; k < count; ++k) {
        const MathVec2 & p = view->trailPoints[k];
        vertices[k * 4 + 0] = { p.x - TRAIL_HALF, -p.y - TRAIL_HALF, 0, 0, 0 };
        vertices[k * 4 + 1] = { p.x + TRAIL_HALF, -p.y - TRAIL_HALF, 0, 1, 0 };
        vertices[k * 4 + 2] = { p.x - TRAIL_HALF, -p.y + TRAIL_HALF, 0, 0, 1 };
        vertices[k * 4 + 3] = { p.x + TRAIL_HALF, -p.y + TRAIL_HALF, 0, 1, 1 };
    }
    GrDynasetUnlockVertices(view->trailDynaset, { 0, -(float) (view->chunkCY * GM_MAP_CHUNK_PIXELS), 0 },
                            { (float) (view->chunkCX * GM_MAP_CHUNK_PIXELS), 0, 0 });
    uint16_t * indices = GrDynasetLockIndices(view->trailDynaset, count * 6);
    for (unsigned k = 0; k < count; ++k) {
        for (unsigned n = 0; n < 6; ++n)
            indices[k * 6 + n] = (uint16_t) (k * 4 + TRAIL_INDICES[n]);
    }
    GrDynasetUnlockIndices(view->trailDynaset);
}

void ChunkPass (GmMapView * view, float k) {
    const float t = view->m_transparency;
    Add(view, view->parchmentModel, WithAlpha(t));
    EndGroup(view);
    for (uint32_t row = 0; row < view->visibleRows; ++row) {
        for (uint32_t column = 0; column < view->visibleColumns; ++column) {
            uint32_t key[2];
            if (!GmMapViewVisibleChunkKey(*view, column, row, key))
                continue;
            const GmMapChunk * chunk = HashFindKey8(view->chunkCache.chunks, key);
            if (!chunk || !chunk->model)
                continue;
            const float fade = chunk->fade > 0 ? 1 - 4 * chunk->fade : 1;
            Add(view, chunk->model, WithAlpha(k * t * fade));
        }
    }
    EndGroup(view);
    view->selectedMarker = GmMapViewMarkerPresent(view->markers[0]) ? 0 : 1;
    view->markerAlpha    = Byte(k * t);
}

void SatellitePass (GmMapView * view, float k) {
    const float t = view->m_transparency;
    if (k == 1) {
        Add(view, view->parchmentModel, WithAlpha(t));
        EndGroup(view);
    }
    Add(view, view->satelliteModel, WithAlpha(t * k));
    EndGroup(view);
    view->selectedMarker = 1;
    view->markerAlpha    = Byte(t * k);
}

void SetProjection (const GmMapView & view) {
    const MathRect & r = view.viewRect;
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, r.x1 - r.x0, r.y1 - r.y0 }, 1);
    GrTransformTranslate(GR_TRANSFORM_PROJECTION, { -r.x0, r.y1, 0 });
}

} // namespace

bool GmMapViewMarkerPresent (const GmMapViewMarker & marker) {
    return marker.x != std::numeric_limits<float>::infinity() || marker.y != std::numeric_limits<float>::infinity();
}

void GmMapViewBuildGroups (GmMapView * view) {
    ASSERT(view);
    if (view->trailShown)
        BuildTrail(view);
    const float t = view->m_transparency, a = view->amount;
    if (a == 0)
        SatellitePass(view, 1);
    else {
        ChunkPass(view, std::sqrt(std::sqrt(a)));
        if (a < 1)
            SatellitePass(view, 1 - a);
    }
    for (HGrModel model : view->frontierModels)
        Add(view, model, WithAlpha(t));
    EndGroup(view);
    Add(view, view->overlay, AllBytes(a * t));
    EndGroup(view);
    if (view->viewFlags & GM_MAP_VIEW_CLOUDS) {
        Add(view, view->cloudB, AllBytes(a * t));
        Add(view, view->cloudA, WithAlpha(std::clamp(1 - (a - 0.75f) / 0.2f, 0.0f, 1.0f) * t));
    }
    if (view->trailShown)
        Add(view, view->trailModel, AllBytes(a * t));
    Add(view, view->edgeFade, AllBytes(t));
    EndGroup(view);
}

void GmMapViewDraw (GmMapView * view) {
    GmMapViewBuildGroups(view);
    SetProjection(*view);
    GrModelArraySetFrustum(view->drawList.Count(), view->drawList.Ptr());
    for (unsigned g = 0; g + 1 < view->groupStarts.Count(); ++g) {
        const unsigned first = view->groupStarts[g];
        GrDeviceRenderModels(nullptr, view->groupStarts[g + 1] - first, view->drawList.Ptr() + first, 0);
    }
    view->drawList.SetCount(0);
    view->groupStarts.SetCount(1);
}

void GmMapViewDrawMarker (GmMapView * view) {
    ASSERT(view);
    if (view->selectedMarker >= 2 || !GmMapViewMarkerPresent(view->markers[view->selectedMarker]))
        return;
    const GmMapViewMarker & marker = view->markers[view->selectedMarker];
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { marker.x, -marker.y, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, view->markerScale * MARKER_SIZE);
    GrTransformRotate(GR_TRANSFORM_WORLD, marker.angle, { 0, 0, -1 });
    GrModelSetWorldTransform(marker.model, 0);

    float       alpha = (float) (view->markerAlpha & 0xFF) / 255;
    const float dx = view->playerPosition.x - marker.x, dy = view->playerPosition.y - marker.y;
    const float d2 = dx * dx + dy * dy;
    if (view->amount == 1 && d2 <= MARKER_FADE_RANGE * MARKER_FADE_RANGE)
        alpha *= std::sqrt(d2) / MARKER_FADE_RANGE;
    const uint32_t argb = WithAlpha(alpha);
    GrModelSetColor(marker.model, &argb);
    GrModelSetFrustum(marker.model);
    GrDeviceRenderModels(nullptr, 1, &marker.model, 0);
}
