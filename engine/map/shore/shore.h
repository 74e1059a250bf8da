#pragma once
// The map's shores as drawn: one model (and a clone half a wave behind) per
// cell of 3072 units in a window of at most 10 x 10 cells around the viewer,
// built from the chains that cross the cell, animated in waves and coloured
// by the environment's light.

#include "engine/gr/grmodel.h"
#include "engine/map/shore/shrdata.h"

struct ShoreCell {
    unsigned      count = 0;
    TArray<float> periods{ 4 };
    HGrModel      model = nullptr;
    HGrModel      clone = nullptr;
};

struct Shore {
    TArray<ShoreChain *> chains{ 64 };
    MathVec3             eye           = {};
    ShoreCellRect        active        = {};
    int32_t              columns = 0, rows = 0;
    ShoreCell            m_grid[SHORE_GRID_DIMS * SHORE_GRID_DIMS];
    float                time          = 0;
    MathVec3             lightDirection = {};
    uint8_t              color[3]      = { 255, 255, 255 };
    MathRect             mapRect       = {};
    uint32_t             materialState = 1;  // bit 0 untested, bit 1 the pass material works
    TArray<HGrModel>     visible{ 64 };
};

Shore * ShoreCreate (const MathRect & mapRect);
// Null (logged) when the block does not read.
Shore * ShoreImport (const MathRect & mapRect, unsigned bytes, const void * data, const wchar_t deps[]);
void    ShoreDestroy (Shore * shore);
// Moves the window with the viewer, then animates the waves; the strips
// sink with the water below 0.
void ShoreUpdate (Shore * shore, float seconds, float waterLevel, const MathVec3 & viewer);
void ShoreSetLight (Shore * shore, const MathVec3 & direction, const uint8_t color1[3], float scale1,
                    const uint8_t color2[3], float scale2);
// Appends the models of the built cells that the map's visibility grid shows.
void ShoreDraw (Shore * shore, TArray<HGrModel> * models);
// The slot of a cell: cells keep their slot while the window moves.
ShoreCell & ShoreSlot (Shore * shore, int32_t x, int32_t y);
