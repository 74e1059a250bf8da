#pragma once
// The steps of an explored change and of the draw, for the view's own files
// and its tests.

#include "client/ui/game/map/gmmapview.h"

// Chunks meeting the map-pixel rect grown by 128 get new geometry.
void GmMapViewRebuildChunkGeometry (GmMapView * view, const MathRect & rect);

// Satellite texels [x0, x1) x [y0, y1); x0 and y0 are multiples of 4.
struct GmMapTexelRect {
    uint32_t x0, y0, x1, y1;
};
// Rewrites the explored alpha of the texel rect in the satellite tiles.
void GmMapViewUpdateSatelliteAlpha (GmMapView * view, const GmMapTexelRect & updateRect);
// The piece of a tile that an update of part (tile texels) rewrites: its
// sides raised to powers of two from 4 to the tile size, kept in the tile.
GmMapTexelRect GmMapSatellitePiece (const GmMapTexelRect & part, unsigned tileSize);

// The footprint trail (when shown), then the draw list and its render
// groups' starts, each model coloured; the draw renders and empties them.
void GmMapViewBuildGroups (GmMapView * view);
// The key of the visible chunk at column, row of the visible grid; false
// for a place outside the world's chunk grid.
bool GmMapViewVisibleChunkKey (const GmMapView & view, uint32_t column, uint32_t row, uint32_t key[2]);
