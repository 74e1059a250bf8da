// Stripped terrain data from a terrain text.

#include "testing/world/worldterrain.h"

#include "engine/terrain/tests/trntestenc.h"

#include <cmath>
#include <random>
#include <sstream>

namespace {

struct TerrainText {
    unsigned     x = 32, y = 32;
    std::string  shape = "flat";
    double       base = 0, a = 0, b = 0, c = 0;
    unsigned     tiles = 1, variant = 0, sun = 112;
    bool         shadows = false;
    uint8_t      shadowCells = 0x55;  // the cell masks' every byte
    struct Pond {
        double x, y, radius, depth;
    };
    std::vector<Pond> ponds;
};

// A bowl: the deepest at its centre, its rim level with the ground around.
double PondDepth (const TerrainText & t, unsigned x, unsigned y) {
    double depth = 0;
    for (const TerrainText::Pond & pond : t.ponds) {
        const double d2 = ((x - pond.x) * (x - pond.x) + (y - pond.y) * (y - pond.y)) / (pond.radius * pond.radius);
        depth += d2 < 1 ? pond.depth * (1 - d2) : 0;
    }
    return depth;
}

double ShapeAt (const TerrainText & t, unsigned x, unsigned y, std::mt19937 & random) {
    if (t.shape == "tilted")
        return t.base + t.a * x + t.b * y;
    if (t.shape == "spike")
        return t.base + (x == (unsigned) t.a && y == (unsigned) t.b ? t.c : 0);
    if (t.shape == "ridge") {
        const double off = std::fabs((double) x - t.a);
        return t.base + (off < 8 ? t.b * (8 - off) / 8 : 0);
    }
    if (t.shape == "noise")
        return t.base + std::uniform_real_distribution<double>(-t.a, t.a)(random);
    return t.base;
}

// Up is -z: a pond lies below the shape.
double HeightAt (const TerrainText & t, unsigned x, unsigned y, std::mt19937 & random) {
    return ShapeAt(t, x, y, random) + PondDepth(t, x, y);
}

bool Parse (const std::string & text, TerrainText * t, std::string * error) {
    std::istringstream lines(text);
    std::string        line;
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string        key;
        if (!(fields >> key))
            continue;
        bool ok = true;
        if (key == "size")
            ok = (bool) (fields >> t->x >> t->y) && t->x && t->y && t->x % 32 == 0 && t->y % 32 == 0 && t->x <= 4096
              && t->y <= 4096;
        else if (key == "flat")
            ok = (bool) (fields >> t->base);
        else if (key == "tilted")
            ok = (bool) (fields >> t->base >> t->a >> t->b);
        else if (key == "spike")
            ok = (bool) (fields >> t->base >> t->a >> t->b >> t->c);
        else if (key == "ridge")
            ok = (bool) (fields >> t->base >> t->a >> t->b);
        else if (key == "noise")
            ok = (bool) (fields >> t->base >> t->a >> t->c);
        else if (key == "tiles")
            ok = (bool) (fields >> t->tiles) && t->tiles >= 1 && t->tiles <= 127;
        else if (key == "variants")
            ok = (bool) (fields >> t->variant) && t->variant <= 3;
        else if (key == "pond") {
            TerrainText::Pond pond;
            ok = (bool) (fields >> pond.x >> pond.y >> pond.radius >> pond.depth) && pond.radius > 0;
            t->ponds.push_back(pond);
        } else if (key == "shadows") {
            std::string form;
            t->shadows     = true;
            t->shadowCells = fields >> form ? 0 : 0x55;
            ok             = form.empty() || form == "clear";
        }
        else if (key == "sun")
            ok = (bool) (fields >> t->sun) && t->sun <= 254;
        else
            ok = false;
        if (key == "flat" || key == "tilted" || key == "spike" || key == "ridge" || key == "noise")
            t->shape = key;
        if (!ok) {
            *error = "line " + std::to_string(number) + ": bad " + key + " record";
            return false;
        }
    }
    return true;
}

uint8_t TileAt (const TerrainText & t, unsigned x, unsigned y) {
    return (uint8_t) ((x / 8 + y / 8) % t.tiles);
}

} // namespace

bool WorldTerrainTiles (const std::string & text, unsigned * x, unsigned * y, std::vector<uint8_t> * tiles,
                        std::string * error) {
    TerrainText t;
    if (!Parse(text, &t, error))
        return false;
    *x = t.x;
    *y = t.y;
    tiles->clear();
    for (unsigned row = 0; row < t.y; ++row)
        for (unsigned column = 0; column < t.x; ++column)
            tiles->push_back(TileAt(t, column, row));
    return true;
}

bool WorldTerrainHeights (const std::string & text, unsigned * x, unsigned * y, std::vector<double> * heights,
                          std::string * error) {
    TerrainText t;
    if (!Parse(text, &t, error))
        return false;
    *x = t.x;
    *y = t.y;
    heights->assign((size_t) t.x * t.y, 0);
    // Noise draws its values chunk by chunk, as the writer does.
    const unsigned chunksX = t.x / 32;
    std::mt19937   random((uint32_t) t.c);
    for (unsigned c = 0; c < chunksX * (t.y / 32); ++c)
        for (unsigned i = 0; i < 1024; ++i) {
            const unsigned column = c % chunksX * 32 + i % 32, row = c / chunksX * 32 + i / 32;
            (*heights)[(size_t) row * t.x + column] = HeightAt(t, column, row, random);
        }
    return true;
}

bool WorldTerrainWrite (const std::string & text, std::vector<uint8_t> * data, std::string * error) {
    TerrainText         t;
    unsigned            columns = 0, rows = 0;
    std::vector<double> all;
    if (!Parse(text, &t, error) || !WorldTerrainHeights(text, &columns, &rows, &all, error))
        return false;
    TrnTestTerrain terrain = TrnTestTerrainMake(t.x / 32, t.y / 32);
    terrain.angleCode      = t.sun;
    // Black: the light map darkens the ground and tints none of it.
    terrain.colour         = 0;
    for (unsigned c = 0; c < terrain.chunks.size(); ++c) {
        std::vector<float> heights(1024);
        for (unsigned i = 0; i < 1024; ++i)
            heights[i] = (float) all[(size_t) (c / terrain.chunksX * 32 + i / 32) * t.x + c % terrain.chunksX * 32 + i % 32];
        if (!TrnTestChunkFromHeights(heights, &terrain.chunks[c])) {
            *error = "heights out of range";
            return false;
        }
    }
    terrain.tileTypes.clear();
    terrain.tileFlags.assign(t.tiles, 0);
    for (unsigned i = 0; i < t.tiles; ++i)
        terrain.tileTypes.push_back((uint8_t) i);
    for (unsigned c = 0; c < terrain.chunks.size(); ++c)
        for (unsigned i = 0; i < 1024; ++i) {
            const unsigned x = c % terrain.chunksX * 32 + i % 32, y = c / terrain.chunksX * 32 + i / 32;
            terrain.tileIds[c * 1024 + i] = TileAt(t, x, y);
        }
    terrain.variants.assign(terrain.variants.size(), (uint8_t) (t.variant * 0x55));
    if (t.shadows) {
        for (unsigned c = 0; c < terrain.chunks.size(); ++c) {
            const uint8_t length[4] = { 0x20, 0x02, 0, 0 };  // 272 rows of 255, 18
            terrain.shadows.insert(terrain.shadows.end(), length, length + 4);
            for (unsigned row = 0; row < 272; ++row) {
                terrain.shadows.push_back(255);
                terrain.shadows.push_back(18);
            }
            terrain.shadows.insert(terrain.shadows.end(), 128, t.shadowCells);
        }
    }
    *data = TrnTestStrip(terrain);
    return true;
}
