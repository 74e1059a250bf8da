#pragma once
// The frontier between the two factions on the world map of the frontier
// world. Every located mission that a faction holds radiates influence; for
// each faction the frontier is where its saturated influence equals the
// other's. It is traced on a raster by marching squares and drawn as a band
// along the faction's side of the line, showing only where the other
// faction's influence is strong. Other worlds have no frontier.
//
// Coordinates are scene map pixels: x = anchor x, y = -(anchor y).

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/gr/grmodel.h"

struct GmMapFrontierData;

struct GmMapFrontier {
    GmMapFrontierData * data;
    uint32_t            world;
};

// Sets up the falloff, raster and band materials and gathers the points.
void GmMapFrontierInit (GmMapFrontier * frontier, unsigned world);
// Closes every material and model and frees the data.
void GmMapFrontierDestroy (GmMapFrontier * frontier);
// Adds, moves or drops control points after the rule tables and the
// frontier position; an unchanged point changes nothing.
void GmMapFrontierGather (GmMapFrontier * frontier);
// Appends a new reference to the model of faction 0, then faction 1, each
// rebuilt first when something changed; frontierModels must be empty. Only
// the frontier world has models.
void GmMapFrontierBuildModels (GmMapFrontier * frontier, TArray<HGrModel> * frontierModels);
// Influence 1 / (r / a + 1) up to start, falling linearly to 0 at end (map
// pixels); d is subtracted from the field. Start must be below end. Values
// within 0.01 (0.0001 for d) of the stored ones change nothing.
void GmMapFrontierSetFalloff (GmMapFrontier * frontier, float a, float falloffStartDistance,
                              float falloffEndDistance, float d);
