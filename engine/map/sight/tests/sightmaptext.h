#pragma once
// The synthetic map of the sight tests, as the content tool's text: every
// component chunk the client reads but the path, with props whose models
// carry outlines and collision solids.

#include "testing/world/worldterrain.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A box solid of the collision kind (0 to 4) centred on the model's origin.
inline std::string SightBox (unsigned kind, float hx, float hy, float hz) {
    char text[256];
    snprintf(text, sizeof(text),
             "solid kind=%u planes=6 values=1,0,0,%g,-1,0,0,%g,0,1,0,%g,0,-1,0,%g,0,0,1,%g,0,0,-1,%g\n", kind, -hx,
             -hx, -hy, -hy, -hz, -hz);
    return text;
}

constexpr uint32_t SIGHT_MAP_ID = 0x1650;

struct SightMapModel {
    uint32_t    fileId;
    std::string text;
};

// A wall of one triangle standing 200 high and wide, with its outline; the
// zones' tree is the same triangle at level 1, the least the sight build takes
// from the zones.
inline std::vector<SightMapModel> SightMapModels () {
    const std::string mesh    = "texture skin.dds\ngeometry\nlayered\nlayer\n"
                                "geoset vertices=3 lod1=0,1,2 positions=0,-100,100,0,100,100,0,0,-100\n"
                                "skeleton\nbone\nsequence id=1 end=100000\n";
    const std::string outline = "outline layer=0 flags=0 point=-50,-50,0\noutline layer=0 flags=0 point=50,-50,0\n"
                                "outline layer=0 flags=2 point=50,50,0\n";
    const std::string wall    = mesh + "cylinder level=0 radius=100 top=120 bottom=0\n" + outline;
    const std::string tree    = mesh + "cylinder level=1 radius=30 top=200 bottom=0\n" + outline;
    return { { 0x5520, wall + SightBox(2, 50, 50, 50) },  // a gate: blocks in key state 2
             { 0x5521, wall + SightBox(0, 50, 50, 50) },
             { 0x5522, tree + SightBox(4, 20, 20, 60) } };
}

// The map's flat terrain of 32 x 32 vertices, which covers its rect, with one
// tile texture; the zones stand their trees on it.
inline std::string SightMapTerrain () {
    std::vector<uint8_t> data;
    std::string          error;
    if (!WorldTerrainWrite("size 32 32\n", &data, &error))
        return "# " + error + "\n";
    std::string text = "chunk kind=2 bytes=";
    for (uint8_t byte : data) {
        char hex[3];
        snprintf(hex, sizeof(hex), "%02x", byte);
        text += hex;
    }
    return text + "\ndeps kind=2 names=@0x5534\n";
}

constexpr char SIGHT_MAP[] = R"(header
params rect=0,0,3072,3072 flags=0x3000000 guid=1,2,3,4 fileid=0x1650
prop model=@0x5521 pos=1000,1000,0
prop model=@0x5520 pos=1500,1000,0
propkey key=9 prop=1
prop model=@0x5521 pos=2000,1000,0 flags=0x80
zonedef id=1 name=Trees
zonelayer size=40 radius=60 density=1 pattern=4 files=@0x5522:1:1
zone def=1 seed=7 altitude=0 points=96,96,96,672,672,672,672,96
envrow table=fog color=0x604080 start=100 end=9000
envrow table=wind azimuth=64 elevation=192 speed=4
water quality=1
shorechain loop=1 level=-40 opacity=0.75 frequency=0.5 points=100,100,200,100,200,200 texture=@0x5530
mission eye=1000,900,-500 target=1000,1000,0
start type=0 x=1000 y=800 angle=0 value=0
light pos=1000,1000,-200 near=10 far=400 color=0xffc080 intensity=200
location list=0 x=1200 y=1200 angle=0 value=1
collision points=100,100,0,400,100,2
sound ambient=@0x5531 music=@0x5532
soundsource ambient=@0x5533 x=1000 y=1000 inner=100 middle=200 outer=400
cubesample pos=1000,1000,-100 color=0x4080c0
occluder id=7 points=900,1100,0,1100,1100,0,1100,1100,-200,900,1100,-200
visdata margin=200
vischunk x=0 y=0 base=-400 step=10 cells=0:5,1:5,2:5,3:5,40:9,41:5
sight
)";
