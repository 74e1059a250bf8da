#pragma once
// The world map's picture of one world, drawn into the window that owns it:
// the parchment of the whole world, the satellite picture and the detailed
// chunk pictures over the explored ground, the frontier, an overlay and
// drifting clouds, the player's footprint trail, the active challenge's
// markers and the fade past the world's edges. The owner embeds the record,
// calls the update once a frame, feeds it the visible rect, the player's
// position and the blend settings, and calls the draw from its render.
//
// Rects and points are map pixels; the scene draws map y as -y.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "client/ui/game/map/gmmapchunk.h"
#include "client/ui/game/map/gmmapfrontier.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "engine/gr/grgeo.h"

constexpr unsigned GM_MAP_SATELLITE_TEXEL_PIXELS = 8;  // map pixels a satellite texel side
constexpr unsigned GM_MAP_DXT_BLOCK_SIZE         = 4;  // texels; one explored cell
constexpr uint32_t GM_MAP_VIEW_CLOUDS            = 0x1;
constexpr uint32_t GM_MAP_VIEW_MARKER_UNDRAWN    = 2;  // selected marker before the first draw

struct GmMapViewMarker {
    float    x, y;   // {+inf, +inf}: absent
    float    angle;  // radians
    HGrModel model;
};

bool GmMapViewMarkerPresent (const GmMapViewMarker & marker);

struct GmMapView {
    uint32_t           parchmentCX = 0, parchmentCY = 0;
    uint32_t           satelliteCX = 0, satelliteCY = 0;
    uint32_t           satelliteTileSize = 0;  // texels a tile side
    uint32_t           chunkCX = 0, chunkCY = 0;
    GmMapChunkCache    chunkCache;
    HGrModel           cloudA = nullptr, cloudB = nullptr, overlay = nullptr;
    uint32_t           viewFlags = 0;
    uint32_t           firstFill = 1;  // the first request pass loads at once, without fade
    HGrModel           edgeFade  = nullptr;
    MathRect           coverRect{};  // scene rect the edge fade covers
    GmMapFrontier      frontier{};
    TArray<HGrModel>   frontierModels;
    uint32_t           visibleColumns = 0, visibleRows = 0;
    HGrDynaset         trailDynaset = nullptr;
    uint32_t           trailShown   = 0;
    HGrModel           trailModel   = nullptr;
    uint32_t           trailCellX = UINT32_MAX, trailCellY = UINT32_MAX;  // of the last build
    HGrModel           parchmentModel = nullptr;
    MathVec2           playerPosition{};
    int32_t            markerId = -1;
    GmMapViewMarker    markers[2]{};
    uint32_t           selectedMarker = GM_MAP_VIEW_MARKER_UNDRAWN;
    uint32_t           markerAlpha    = 0;
    TArray<uint32_t>   groupStarts;
    TArray<HGrModel>   drawList;
    TArray<MathVec2>   trailPoints{ 32 };
    float              clock = 0;  // seconds
    float              m_transparency = 0;
    MathVec2           lastViewSize{};
    MathRect           viewRect{};
    uint32_t           world = 0;
    TArray<HGrTexture> satelliteTextures;  // row by row
    HGrModel           satelliteModel = nullptr;
    int32_t            firstVisibleX = 0, firstVisibleY = 0;  // chunk
    MathVec2           visibleOrigin{};
    MapPixelRect       missionRect{};
    MathRect           worldRect{};  // scene rect
    float              amount      = 1;
    float              markerScale = 1;
};

// Builds every model of the world (< WORLDS) and runs one update of 0 s.
void GmMapViewCreate (GmMapView * view, unsigned world, uint32_t viewFlags);
void GmMapViewDestroy (GmMapView * view);
void GmMapViewUpdate (GmMapView * view, float elapsedSeconds);
// Chooses the chunks in view and requests them.
void GmMapViewSetVisibleRect (GmMapView * view, const MathRect & rect);
// The rect the draw projects onto the window; grows the cover rect.
void GmMapViewSetViewRect (GmMapView * view, const MathRect & rect);
// Replaces the world rect and the cover rect.
void GmMapViewSetWorldRect (GmMapView * view, const MathRect & rect);
// 0 to 1.
void GmMapViewSetTransparency (GmMapView * view, float transparency);
// 0 (satellite) to 1 (chunks).
void GmMapViewSetAmount (GmMapView * view, float amount);
void GmMapViewSetMarkerScale (GmMapView * view, float scale);
void GmMapViewShowTrail (GmMapView * view, bool show);
void GmMapViewSetMissionRect (GmMapView * view, const MapPixelRect & rect);
void GmMapViewSetPlayerPosition (GmMapView * view, const MathVec2 & position);
// The challenge's markers; a point of {+inf, +inf} is absent.
void GmMapViewSetMarkers (GmMapView * view, int32_t markerId, const MathVec2 & marker0, const MathVec2 & marker1);
void GmMapViewClearMarkers (GmMapView * view);
void GmMapViewRebuildFrontier (GmMapView * view);
// Draws the layers in their render groups, one device call a group.
void GmMapViewDraw (GmMapView * view);
// The selected marker alone; after GmMapViewDraw.
void GmMapViewDrawMarker (GmMapView * view);

// Requests the visible chunks of the grid and marks the cached ones used.
void GmMapViewRequestChunks (GmMapView * view);
// The satellite tiles with the explored alpha and their model.
void GmMapViewBuildSatellite (GmMapView * view);
// Rebuilds the chunk geometry and satellite alpha around the map-pixel
// rect where the explored cells grew.
void GmMapViewExploredChanged (GmMapView * view, const MathRect & rect);
