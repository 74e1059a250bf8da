#pragma once
// The world map's picture of one world. So far the part of it that keeps the
// chunk pictures and the explored mask of the satellite picture: the fields
// those steps read and write, and the steps themselves.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "client/ui/game/map/gmmapchunk.h"

constexpr unsigned GM_MAP_SATELLITE_TEXEL_PIXELS = 8;  // map pixels a satellite texel side
constexpr unsigned GM_MAP_DXT_BLOCK_SIZE         = 4;  // texels; one explored cell

struct GmMapView {
    uint32_t           parchmentCX = 0, parchmentCY = 0;
    uint32_t           satelliteCX = 0, satelliteCY = 0;
    uint32_t           satelliteTileSize = 0;  // texels a tile side
    uint32_t           chunkCX = 0, chunkCY = 0;
    GmMapChunkCache    chunkCache;
    uint32_t           firstFill = 1;  // the first request pass loads at once, without fade
    uint32_t           visibleColumns = 0, visibleRows = 0;
    float              clock = 0;  // seconds
    uint32_t           world = 0;
    TArray<HGrTexture> satelliteTextures;  // row by row
    HGrModel           satelliteModel = nullptr;
    int32_t            firstVisibleX = 0, firstVisibleY = 0;  // chunk
};

// Requests the visible chunks of the grid and marks the cached ones used.
void GmMapViewRequestChunks (GmMapView * view);
// The satellite tiles with the explored alpha and their model.
void GmMapViewBuildSatellite (GmMapView * view);
// Rebuilds the chunk geometry and satellite alpha around the map-pixel
// rect where the explored cells grew.
void GmMapViewExploredChanged (GmMapView * view, const MathRect & rect);
