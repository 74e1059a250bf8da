// The map view's models, its per-frame step and its settings.

#include "client/ui/game/map/gmmapview.h"

#include "base/rtl/error.h"
#include "client/const/constmission.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr uint32_t CLOUD_A_FILES[2]     = { 78881, 78880 };
constexpr uint32_t CLOUD_B_FILE         = 72304;
constexpr uint32_t OVERLAY_FILE         = 72168;
constexpr uint32_t TRAIL_FILE           = 66630;
constexpr uint32_t MARKER_FILE          = 111829;
constexpr uint32_t BACKGROUND_FLAGS     = 3610;
constexpr uint32_t CLOUD_MATERIAL_FLAGS = 992;
constexpr unsigned OP_MODULATE          = 7;
constexpr unsigned OP_BLEND             = 15;
constexpr uint32_t PARCHMENT_TEX_FLAGS  = 48;
constexpr uint32_t TRAIL_LAYER_FLAGS    = 402;
constexpr unsigned TRAIL_SORT_GROUP     = 15;
constexpr uint32_t MARKER_LAYER_FLAGS   = 2458;
constexpr float    OVERLAY_REPEAT       = 192;   // map pixels
constexpr float    CLOUD_SCALE_PIXELS   = 6144;  // map pixels of one cloud texture at scale 1
constexpr float    MARKER_TURN_RATE     = std::numbers::pi_v<float> / 8;  // radians a second
constexpr float    FADE_BAND_INSIDE     = 85;
constexpr float    FADE_BAND_OUTSIDE    = 16;
constexpr float    VIEW_SIZE_EPSILON    = 0.01f;


MathRect SceneRect (const MathRect & mapRect) {
    return { mapRect.x0, -mapRect.y1, mapRect.x1, -mapRect.y0 };
}

bool SameRect (const MathRect & a, const MathRect & b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// The whole world, texture coordinates 0 to 1 across and keeping the
// texels square down.
HGrModel WorldQuad (const GmMapView & view, HGrMaterial material) {
    const float w = (float) (view.chunkCX * GM_MAP_CHUNK_PIXELS), h = (float) (view.chunkCY * GM_MAP_CHUNK_PIXELS);
    const float v1 = view.chunkCX ? (float) view.chunkCY / (float) view.chunkCX : 0;
    const GmMapPositionUv quad[4] = { { 0, 0, 0, 0, 0 }, { w, 0, 0, 1, 0 }, { 0, -h, 0, 0, v1 }, { w, -h, 0, 1, v1 } };
    HGrGeoset   geoset   = GrGeosetCreate(4, GM_MAP_FVF_POSITION_UV, quad, 6, GM_MAP_QUAD_INDICES, 0);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    GmMapSetIdentityWorld(model);
    return model;
}

HGrModel BackgroundQuad (const GmMapView & view, uint32_t fileId) {
    HGrTexture  texture  = GmMapLoadTexture(fileId, 0);
    HGrMaterial material = GmMapCreateMaterial(texture, OP_BLEND, BACKGROUND_FLAGS);
    HandleClose(texture);
    HGrModel model = WorldQuad(view, material);
    HandleClose(material);
    return model;
}

HGrModel CloudLayerA (const GmMapView & view) {
    const HGrTexture textures[2] = { GmMapLoadTexture(CLOUD_A_FILES[0], 0), GmMapLoadTexture(CLOUD_A_FILES[1], 0) };
    const unsigned   ops[2]          = { OP_MODULATE, OP_MODULATE };
    const uint32_t   layerFlags[2]   = { BACKGROUND_FLAGS, BACKGROUND_FLAGS };
    const int        texArray[2]     = { 0, 0 };
    const int        texTransform[2] = { 0, 1 };
    HGrMaterial material = GrMaterialCreate(2, textures, ops, layerFlags, texArray, texTransform, CLOUD_MATERIAL_FLAGS, 0);
    HandleClose(textures[0]);
    HandleClose(textures[1]);
    HGrModel model = WorldQuad(view, material);
    HandleClose(material);
    return model;
}

void SetTextureTransform (HGrModel model, unsigned index, float scale, const MathVec2 & offset) {
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { scale, scale, 1 }, { offset.x, offset.y, 0 });
    GrModelSetTextureTransform(model, index);
}

HGrModel ParchmentModel (const GmMapView & view) {
    const unsigned      count = view.parchmentCX * view.parchmentCY;
    TArray<HGrMaterial> materials;
    for (uint32_t y = 0; y < view.parchmentCY; ++y) {
        for (uint32_t x = 0; x < view.parchmentCX; ++x) {
            const ConstFileRef * ref     = ConstWorldMapGetParchmentFile(view.world, { x, y });
            HGrTexture           texture = ref && ref->fileId ? GmMapLoadTexture(ref->fileId, PARCHMENT_TEX_FLAGS)
                                                              : GrTextureCreateSolid(0xFF000000);
            materials.Add(GmMapCreateMaterial(texture, OP_MODULATE, GM_MAP_TILE_LAYER_FLAGS));
            HandleClose(texture);
        }
    }
    HGrModel model = nullptr;
    if (count) {
        const ConstWorldData & data = ConstWorldGetData(view.world);
        const MathRect world = { 0, -(float) (view.chunkCY * GM_MAP_CHUNK_PIXELS),
                                 (float) (view.chunkCX * GM_MAP_CHUNK_PIXELS), 0 };
        model = GmMapCreateTiledModel(world, { view.parchmentCX, view.parchmentCY }, { data.tileSize, data.tileSize },
                                      true, materials.Ptr());
    }
    for (HGrMaterial material : materials)
        HandleClose(material);
    return model;
}

MathRect DeclaredArea (unsigned world) {
    const ConstWorldData & data = ConstWorldGetData(world);
    return SceneRect({ (float) data.x, (float) data.y, (float) data.width, (float) data.height });
}

void BuildEdgeFade (GmMapView * view) {
    const float    e     = (float) (std::max(view->parchmentCX, view->parchmentCY) - 1) * 4;
    const MathRect outer = { view->worldRect.x0 + e, view->worldRect.y0 + e, view->worldRect.x1 - e,
                             view->worldRect.y1 - e };
    const MathRect area  = DeclaredArea(view->world);
    const bool     overlaps = view->worldRect.x0 < area.x1 && area.x0 < view->worldRect.x1 &&
                          view->worldRect.y0 < area.y1 && area.y0 < view->worldRect.y1;
    const float band = overlaps ? FADE_BAND_INSIDE : FADE_BAND_OUTSIDE;
    if (view->edgeFade)
        GmMapUpdateEdgeFade(view->edgeFade, outer, band, view->coverRect);
    else
        view->edgeFade = GmMapCreateEdgeFade(outer, band, view->coverRect);
}

HGrModel TrailModel (HGrDynaset dynaset) {
    HGrTexture  texture  = GmMapLoadTexture(TRAIL_FILE, 0);
    HGrMaterial material = GmMapCreateMaterial(texture, OP_MODULATE, TRAIL_LAYER_FLAGS, TRAIL_SORT_GROUP);
    HandleClose(texture);
    HGrGeometry geometry = GrGeometryHandle(dynaset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    GrModelSetLayer(model, GM_MAP_MODEL_LAYER);
    GmMapSetIdentityWorld(model);
    return model;
}

// Marker 0 shows the right half of the marker art, marker 1 the left.
void SetMarkerTexture (HGrModel model, unsigned marker) {
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 1, 1 }, { marker ? 0 : 0.5f, 0, 0 });
    GrModelSetTextureTransform(model, 0);
}

void PlaceMarkers (GmMapView * view) {
    GmMapViewMarker & m0 = view->markers[0];
    m0.angle             = 0;
    if (GmMapViewMarkerPresent(m0) && MapPixelRectIsValid(view->missionRect)) {
        const MapPixelRect & r = view->missionRect;
        const MathVec2 a = { m0.x - (float) (r.x0 + r.x1) / 2, m0.y - (float) (r.y0 + r.y1) / 2 };
        const MathVec2 b = { m0.x - view->playerPosition.x, m0.y - view->playerPosition.y };
        const MathVec2 d = a.x * b.x + a.y * b.y < 0 ? b : a;
        m0.angle         = std::atan2(-d.y, d.x);
    }
    for (unsigned i = 0; i < 2; ++i) {
        if (GmMapViewMarkerPresent(view->markers[i]))
            SetMarkerTexture(view->markers[i].model, i);
    }
}

} // namespace

void GmMapViewCreate (GmMapView * view, unsigned world, uint32_t viewFlags) {
    ASSERT(view);
    const ConstWorldData & data = ConstWorldGetData(world);
    view->world             = world;
    view->viewFlags         = viewFlags;
    view->parchmentCX       = data.parchmentCX;
    view->parchmentCY       = data.parchmentCY;
    view->satelliteCX       = data.satelliteCX;
    view->satelliteCY       = data.satelliteCY;
    view->chunkCX           = data.chunkCX;
    view->chunkCY           = data.chunkCY;
    view->satelliteTileSize = data.satelliteCX ? data.chunkCX * GM_MAP_CHUNK_PIXELS / GM_MAP_SATELLITE_TEXEL_PIXELS /
                                                     data.satelliteCX
                                               : 0;
    view->worldRect = view->coverRect = DeclaredArea(world);
    view->markerId       = -1;
    view->m_transparency = 0;
    view->amount         = 1;
    view->markerScale    = 1;
    view->firstFill      = 1;
    view->selectedMarker = GM_MAP_VIEW_MARKER_UNDRAWN;
    GmMapChunkCacheInit(&view->chunkCache, world);

    if (viewFlags & GM_MAP_VIEW_CLOUDS) {
        view->cloudA = CloudLayerA(*view);
        view->cloudB = BackgroundQuad(*view, CLOUD_B_FILE);
    }
    view->overlay = BackgroundQuad(*view, OVERLAY_FILE);
    SetTextureTransform(view->overlay, 0,
                        (float) std::min(view->chunkCX, view->chunkCY) * GM_MAP_CHUNK_PIXELS / OVERLAY_REPEAT, {});

    BuildEdgeFade(view);
    view->parchmentModel = ParchmentModel(*view);
    GmMapViewBuildSatellite(view);
    GmMapFrontierInit(&view->frontier, world);
    GmMapFrontierBuildModels(&view->frontier, &view->frontierModels);

    view->trailDynaset = GrDynasetCreate(GM_MAP_FVF_POSITION_UV, 0);
    view->trailModel   = TrailModel(view->trailDynaset);

    HGrTexture  texture  = GmMapLoadTexture(MARKER_FILE, 0);
    HGrMaterial material = GmMapCreateMaterial(texture, OP_MODULATE, MARKER_LAYER_FLAGS);
    HandleClose(texture);
    for (GmMapViewMarker & marker : view->markers) {
        marker        = { GM_MAP_NO_POINT, GM_MAP_NO_POINT, 0, GrBuildQuadModel({ -0.5f, -0.5f, 0.5f, 0.5f }, 0, 1, material) };
        GrModelSetLayer(marker.model, GM_MAP_MODEL_LAYER);
        GmMapSetIdentityWorld(marker.model);
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        GrModelSetTextureTransform(marker.model, 0);
    }
    HandleClose(material);

    view->groupStarts.SetCount(0);
    view->groupStarts.Add(0);
    GmMapViewUpdate(view, 0);
}

void GmMapViewDestroy (GmMapView * view) {
    ASSERT(view);
    for (HGrModel model : { view->cloudA, view->cloudB, view->overlay, view->edgeFade, view->trailModel,
                            view->parchmentModel, view->satelliteModel, view->markers[0].model,
                            view->markers[1].model }) {
        if (model)
            HandleClose(model);
    }
    for (HGrModel model : view->frontierModels)
        HandleClose(model);
    view->frontierModels.Destroy();
    GmMapFrontierDestroy(&view->frontier);
    if (view->trailDynaset)
        HandleClose(view->trailDynaset);
    for (HGrTexture texture : view->satelliteTextures)
        HandleClose(texture);
    view->satelliteTextures.Destroy();
    GmMapChunkCacheDestroy(&view->chunkCache);
    view->groupStarts.Destroy();
    view->drawList.Destroy();
    view->trailPoints.Destroy();
}

void GmMapViewUpdate (GmMapView * view, float elapsedSeconds) {
    ASSERT(view);
    view->clock += elapsedSeconds;
    GmMapChunkCacheStep(&view->chunkCache, elapsedSeconds);
    GmMapViewRequestChunks(view);
    GmMapChunkCacheExpire(&view->chunkCache, view->clock);
    if (view->viewFlags & GM_MAP_VIEW_CLOUDS) {
        const float    g     = (float) std::min(view->chunkCX, view->chunkCY) * GM_MAP_CHUNK_PIXELS / CLOUD_SCALE_PIXELS;
        const MathVec2 drift = { view->clock * -0.01f, view->clock * 0.01f };
        SetTextureTransform(view->cloudA, 0, g, drift);
        SetTextureTransform(view->cloudB, 0, 3 * g, drift);
        SetTextureTransform(view->cloudA, 1, 1.5f * g, { view->clock * -0.005f, view->clock * 0.005f });
    }
    if (GmMapViewMarkerPresent(view->markers[1])) {
        constexpr float turn = 2 * std::numbers::pi_v<float>;
        float angle = std::fmod(view->markers[1].angle - elapsedSeconds * MARKER_TURN_RATE, turn);
        view->markers[1].angle = angle < 0 ? angle + turn : angle;
    }
}

void GmMapViewSetVisibleRect (GmMapView * view, const MathRect & rect) {
    ASSERT(view);
    const float width = rect.x1 - rect.x0, height = rect.y1 - rect.y0;
    if (std::fabs(width - view->lastViewSize.x) > VIEW_SIZE_EPSILON ||
        std::fabs(height - view->lastViewSize.y) > VIEW_SIZE_EPSILON) {
        view->lastViewSize   = { width, height };
        view->visibleColumns = (uint32_t) std::max(0.0f, std::ceil(width / GM_MAP_CHUNK_PIXELS)) + 1;
        view->visibleRows    = (uint32_t) std::max(0.0f, std::ceil(height / GM_MAP_CHUNK_PIXELS)) + 1;
    }
    view->firstVisibleX = (int32_t) std::floor(rect.x0 / GM_MAP_CHUNK_PIXELS);
    view->firstVisibleY = (int32_t) std::floor(rect.y0 / GM_MAP_CHUNK_PIXELS);
    view->visibleOrigin = { rect.x0, rect.y0 };
    GmMapViewRequestChunks(view);
}

void GmMapViewSetViewRect (GmMapView * view, const MathRect & rect) {
    ASSERT(view);
    view->viewRect        = rect;
    const MathRect scene  = SceneRect(rect);
    const MathRect before = view->coverRect;
    view->coverRect = { std::min(before.x0, scene.x0), std::min(before.y0, scene.y0), std::max(before.x1, scene.x1),
                        std::max(before.y1, scene.y1) };
    if (!SameRect(before, view->coverRect))
        BuildEdgeFade(view);
}

void GmMapViewSetWorldRect (GmMapView * view, const MathRect & rect) {
    ASSERT(view);
    const MathRect scene = SceneRect(rect);
    if (SameRect(scene, view->worldRect) && SameRect(scene, view->coverRect))
        return;
    view->worldRect = view->coverRect = scene;
    BuildEdgeFade(view);
}

void GmMapViewSetTransparency (GmMapView * view, float transparency) {
    ASSERT(view);
    view->m_transparency = transparency;
    if (!(view->m_transparency >= 0.0f && view->m_transparency <= 1.0f))
        ErrorAssert("m_transparency >= 0.0f && m_transparency <= 1.0f", __FILE__, __LINE__);
}

void GmMapViewSetAmount (GmMapView * view, float amount) {
    ASSERT(view);
    if (!(amount >= 0.0f && amount <= 1.0f))
        ErrorAssert("amount >= 0.0f && amount <= 1.0f", __FILE__, __LINE__);
    view->amount = amount;
}

void GmMapViewSetMarkerScale (GmMapView * view, float scale) {
    ASSERT(view);
    view->markerScale = scale;
}

void GmMapViewShowTrail (GmMapView * view, bool show) {
    ASSERT(view);
    view->trailShown = show;
}

void GmMapViewSetMissionRect (GmMapView * view, const MapPixelRect & rect) {
    ASSERT(view);
    view->missionRect = rect;
}

void GmMapViewSetPlayerPosition (GmMapView * view, const MathVec2 & position) {
    ASSERT(view);
    const bool unset     = view->playerPosition.x == 0 && view->playerPosition.y == 0;
    view->playerPosition = position;
    if (unset)
        PlaceMarkers(view);
}

void GmMapViewSetMarkers (GmMapView * view, int32_t markerId, const MathVec2 & marker0, const MathVec2 & marker1) {
    ASSERT(view);
    view->markerId   = markerId;
    view->markers[0].x = marker0.x, view->markers[0].y = marker0.y;
    view->markers[1].x = marker1.x, view->markers[1].y = marker1.y;
    PlaceMarkers(view);
}

void GmMapViewClearMarkers (GmMapView * view) {
    GmMapViewSetMarkers(view, -1, { GM_MAP_NO_POINT, GM_MAP_NO_POINT }, { GM_MAP_NO_POINT, GM_MAP_NO_POINT });
}

void GmMapViewRebuildFrontier (GmMapView * view) {
    ASSERT(view);
    for (HGrModel model : view->frontierModels)
        HandleClose(model);
    view->frontierModels.SetCount(0);
    GmMapFrontierGather(&view->frontier);
    GmMapFrontierBuildModels(&view->frontier, &view->frontierModels);
}
