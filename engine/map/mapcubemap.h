#pragma once
// Environment cube textures captured at sample points of a map: reflecting
// materials take the texture of the nearest sample. A map without samples
// answers with one plain grey cube.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/gr/grtex.h"

struct CubeMapSample {
    float      x;
    float      y;
    float      z;
    HGrTexture texture;
    uint32_t   flags;  // bit 0: CubeMapGetTexture may hand it out
};

struct CubeMapSet {
    TArray<CubeMapSample> samples{ 12 };
    HGrTexture            defaultTexture = nullptr;
};

constexpr uint32_t CUBEMAP_SIGNATURE     = 0x45425543;  // "CUBE"
constexpr uint32_t CUBEMAP_VERSION       = 2;
constexpr uint32_t CUBEMAP_DEFAULT_COLOR = 0xff808080;

CubeMapSet * CubeMapCreate ();
// Null when the block does not read. A sample whose image does not decode
// keeps its place with a white cube.
CubeMapSet * CubeMapImport (unsigned bytes, const void * data, const wchar_t dependencies[]);
void         CubeMapDestroy (CubeMapSet * set);
// Not add-referenced: the set keeps it.
HGrTexture   CubeMapGetNearest (CubeMapSet * set, float x, float y, float z);
// Selector 1: the first sample's texture when its flag allows, add-referenced;
// else null.
HGrTexture   CubeMapGetTexture (CubeMapSet * set, unsigned selector);
