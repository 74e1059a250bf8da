#pragma once
// The world map's detailed pictures: chunks of 512 x 512 map pixels read from
// the archive as they come into view, at most one decoded a frame, faded in
// over 0.25 s and freed 10 s after they were last in view. Each shows only
// over the explored cells (32 map pixels square, 16 x 16 a chunk), with a
// soft edge taken from the edge texture by each corner's coverage.

#include <cstddef>
#include <cstdint>

#include "base/rtl/file.h"
#include "base/rtl/hash.h"
#include "base/rtl/sizedops.h"
#include "engine/gr/grmodel.h"

constexpr unsigned GM_MAP_CHUNK_PIXELS = 512;  // map pixels a chunk side
constexpr unsigned GM_MAP_CELL_PIXELS  = 32;   // map pixels an explored cell side
constexpr unsigned GM_MAP_CHUNK_CELLS  = GM_MAP_CHUNK_PIXELS / GM_MAP_CELL_PIXELS;
constexpr float    GM_MAP_CHUNK_FADE   = 0.25f;  // seconds
constexpr float    GM_MAP_CHUNK_EXPIRY = 10;     // seconds out of view

struct GmMapChunk : THashKey8 {  // {chunk x, chunk y}
    TLink     spareLink;
    float     fade;  // seconds of the fade-in left
    HFile     file;  // null: none, or it did not decode
    THashLink hashLink;
    float     lastUsed;  // view clock
    TLink     listLink;  // pending or fading
    HGrModel  model;
};

// Whether the device draws the chunk material.
enum : uint32_t {
    GM_MAP_CHUNK_MATERIAL_REFUSED  = 0,
    GM_MAP_CHUNK_MATERIAL_UNTRIED  = 1,
    GM_MAP_CHUNK_MATERIAL_RENDERED = 2,
};

struct GmMapChunkCache {
    HGrTexture                   edgeTexture = nullptr;
    THash<GmMapChunk, THashKey8> chunks { &GmMapChunk::hashLink };
    TList<GmMapChunk>            pending;
    TList<GmMapChunk>            fading;
    uint32_t                     m_materialFlags = GM_MAP_CHUNK_MATERIAL_UNTRIED;
    uint32_t                     world = 0;
};

void GmMapChunkCacheInit (GmMapChunkCache * cache, unsigned world);
void GmMapChunkCacheDestroy (GmMapChunkCache * cache);
// One frame: at most one pending chunk loaded, the fades run down.
void GmMapChunkCacheStep (GmMapChunkCache * cache, float elapsedSeconds);
// Frees the chunks not in view for GM_MAP_CHUNK_EXPIRY seconds of clock.
void GmMapChunkCacheExpire (GmMapChunkCache * cache, float clock);
