// The world's checks of built path maps against a map's ground: a square
// map with a prop's footprint in its middle, cut by hand into four
// trapezoids around the footprint, passes; each fault a build could make
// is refused with its own reason.

#include "testing/world/worldmappath.h"
#include "testing/world/worldpath.h"
#include "testing/world/worldpathcheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Above, left of, right of and below the footprint [-100, 100]^2; the
// graph: a Y node at the footprint's top, one at its bottom, between them
// the footprint's left side (west: trapezoid 1) and its right side (east:
// trapezoid 2, between: none).
const char FOUR_AROUND[] = R"(start 500 500
map
seed 500 500
vertex -100 100
vertex -100 -100
vertex 100 100
vertex 100 -100
trap - - 1 2 - - 1024 100 -1024 1024 -1024 1024
trap 0 - 3 - - - 100 -100 -1024 -100 -1024 -100
trap 0 - 3 - - - 100 -100 100 1024 100 1024
trap 1 2 - - - - -100 -1024 -1024 1024 -1024 1024
root 1
ynode 0 s0 y1
ynode 1 x0 s3
xnode 0 1 s1 x1
xnode 2 3 - s2
sink 0
sink 1
sink 2
sink 3
props 0
grid 2 2
cell 0 0
cell 0 0
cell 0 0
cell 0 0
check 0 0
)";

// The whole map one trapezoid.
const char ONE_TRAPEZOID[] = R"(start 500 500
map
seed 500 500
trap - - - - - - 1024 -1024 -1024 1024 -1024 1024
root 2
sink 0
props 0
grid 2 2
cell 0 0
cell 0 0
cell 0 0
cell 0 0
check 0 0
)";

constexpr unsigned VERTICES = 22;  // 96 apart across the map

// Flat dry ground, deep (blocked) within depthRadius of the middle.
WorldPathGround Ground (bool footprint, double depthRadius = 0) {
    WorldPathGround ground;
    const float     rect[4] = { -1024, -1024, 1024, 1024 };
    std::copy(rect, rect + 4, ground.rect);
    ground.flags   = 0x03000000;
    ground.starts  = { 500, 500 };
    ground.columns = ground.rows = VERTICES;
    for (unsigned row = 0; row < VERTICES; ++row)
        for (unsigned column = 0; column < VERTICES; ++column) {
            const double x = -1024 + 96.0 * column, y = 1024 - 96.0 * row;
            ground.heights.push_back(std::hypot(x, y) < depthRadius ? 100 : 0);
        }
    if (footprint)
        ground.footprints = { { -100, -100, 100, -100, 100, 100, -100, 100 } };
    return ground;
}

std::string Replaced (std::string text, const std::string & from, const std::string & to) {
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The chunk's fault, empty when it passes.
std::string Fault (const std::string & text, const WorldPathGround & ground, uint32_t * checksum = nullptr) {
    std::vector<uint8_t> chunk;
    std::string          error;
    EXPECT_TRUE(WorldPathWrite(text, &chunk, &error)) << error;
    uint32_t    sum = 0;
    std::string fault;
    const bool  passed = WorldPathCheck(chunk.data(), (unsigned) chunk.size(), ground, &sum, &fault);
    EXPECT_EQ(passed, fault.empty()) << fault;
    if (checksum)
        *checksum = sum;
    return fault;
}

TEST(WorldPathCheck, PathMapsThatFitTheGroundPassWithTheChunksChecksum) {
    uint32_t checksum = 0;
    EXPECT_EQ("", Fault(FOUR_AROUND, Ground(true), &checksum));
    // The chunk's own obstacle grid is the world's, so a reader that sums
    // the chunk as it stands agrees.
    std::vector<uint8_t> chunk;
    std::string          error;
    uint32_t             whole = 0;
    ASSERT_TRUE(WorldPathWrite(FOUR_AROUND, &chunk, &error));
    ASSERT_TRUE(WorldMapPathChecksum(chunk.data(), (unsigned) chunk.size(), &whole));
    EXPECT_EQ(whole, checksum);
    EXPECT_NE(0u, checksum);

    EXPECT_EQ("", Fault(ONE_TRAPEZOID, Ground(false)));

    // A build's obstacle grid of its own does not reach the checksum.
    const std::string otherGrid = Replaced(FOUR_AROUND, "grid 2 2", "grid 3 2\ncell 0 0\ncell 0 0\n");
    uint32_t          withOther = 0, otherWhole = 0;
    EXPECT_EQ("", Fault(otherGrid, Ground(true), &withOther));
    ASSERT_TRUE(WorldPathWrite(otherGrid, &chunk, &error));
    ASSERT_TRUE(WorldMapPathChecksum(chunk.data(), (unsigned) chunk.size(), &otherWhole));
    EXPECT_EQ(checksum, withOther);
    EXPECT_NE(otherWhole, withOther);
}

TEST(WorldPathCheck, WrongPathMapsAreRefusedForTheirFault) {
    const struct {
        const char * what;
        std::string  text;
        std::string  fault;
    } cases[] = {
        { "the graph's first X node has its children swapped", Replaced(FOUR_AROUND, "xnode 0 1 s1 x1", "xnode 0 1 x1 s1"),
          "the graph locates" },
        { "the bottom trapezoid does not link back to the right one", Replaced(FOUR_AROUND, "trap 1 2 - -", "trap 1 - - -"),
          "share no edge both ways" },
        { "the right trapezoid reaches across the footprint into the left one",
          Replaced(FOUR_AROUND, "100 -100 100 1024 100 1024", "100 -100 -500 1024 -500 1024"), "overlap" },
        { "the ground below the footprint is missing",
          Replaced(Replaced(Replaced(Replaced(Replaced(FOUR_AROUND, "trap 1 2 - - - - -100 -1024 -1024 1024 -1024 1024\n", ""),
                                              "ynode 1 x0 s3", "ynode 1 x0 -"),
                                     "trap 0 - 3 -", "trap 0 - - -"),
                            "trap 0 - 3 -", "trap 0 - - -"),
                   "sink 3\n", ""),
          "where the ground is walkable" },
        { "the ground stops short of the map's upper edge",
          Replaced(Replaced(Replaced(FOUR_AROUND, "vertex 100 -100\n", "vertex 100 -100\nvertex -1024 1000\n"),
                            "ynode 0 s0 y1\nynode 1 x0 s3", "ynode 4 - y1\nynode 0 s0 y2\nynode 1 x0 s3"),
                   "1024 100 -1024 1024 -1024 1024", "1000 100 -1024 1024 -1024 1024"),
          "where the ground is walkable" },
        { "the left trapezoid's side one unit short of the footprint",
          Replaced(FOUR_AROUND, "100 -100 -1024 -100 -1024 -100", "100 -100 -1024 -101 -1024 -101"), "just outside a prop" },
        { "the seed off the start point's rounding", Replaced(FOUR_AROUND, "seed 500 500", "seed 504 500"), "seed coordinate" },
        { "start points other than the map's", Replaced(FOUR_AROUND, "start 500 500", "start 400 500"), "start points" },
        { "a portal on the left trapezoid",
          Replaced(FOUR_AROUND, "trap 0 - 3 - - - 100", "trap 0 - 3 - - 0 100") + "portal 0 0 0 1 0\n", "portals" },
        { "a second path map", std::string(FOUR_AROUND) + "map\nseed 0 0\ntrap - - - - - - 1 0 0 1 0 1\nroot 2\nsink 0\n",
          "2 path maps" },
        { "a sink beyond the trapezoids", Replaced(FOUR_AROUND, "sink 3", "sink 4"), "index out of range" },
        { "a trapezoid outside the map",
          Replaced(FOUR_AROUND, "1024 100 -1024 1024 -1024 1024", "1124 100 -1024 1024 -1024 1024"), "inside the map" },
    };
    for (const auto & c : cases) {
        const std::string fault = Fault(c.text, Ground(true));
        EXPECT_NE(std::string::npos, fault.find(c.fault)) << c.what << ": " << fault;
    }
    // Against the ground: one trapezoid over the whole map walks through a
    // prop, and over ground that lies deep.
    EXPECT_NE(std::string::npos, Fault(ONE_TRAPEZOID, Ground(true)).find("inside a prop"));
    EXPECT_NE(std::string::npos, Fault(ONE_TRAPEZOID, Ground(false, 400)).find("deep all around"));
}

TEST(WorldPathCheck, AChunkCutShortIsRefused) {
    std::vector<uint8_t> chunk;
    std::string          error, fault;
    uint32_t             checksum = 0;
    ASSERT_TRUE(WorldPathWrite(FOUR_AROUND, &chunk, &error));
    for (size_t cut : { (size_t) 1, (size_t) 7, chunk.size() - 13, chunk.size() - 1 })
        EXPECT_FALSE(WorldPathCheck(chunk.data(), (unsigned) (chunk.size() - cut), Ground(true), &checksum, &fault)) << cut;
}

// A prop's outline scaled by its scale code (127 when left out: 0.99612427)
// and rounded to whole units: 1362 - 160 * 0.99612427 = 1202.62 gives 1203.
TEST(WorldPathGround, PropsFootprintsStandWhereTheMapPlacesThem) {
    const char map[]     = "params rect=-1536,-1536,1536,1536 flags=0x03000000 guid=1,2,3,4 fileid=7\n"
                           "prop model=@0x00530001 pos=1362,681,-140\npath start=6.6,-9.4\n"
                           "prop model=@0x00530001 pos=0,0,0 scale=255\n";
    const char models[]  = "file 0x00530001  # a hut\noutline layer=0 flags=0 point=-160,-130,0\n"
                           "outline layer=0 flags=0 point=160,-130,0\noutline layer=0 flags=0 point=160,130,0\n"
                           "outline layer=0 flags=2 point=-160,-130,0\n";
    const char terrain[] = "size 32 32\nflat 0\n";
    WorldPathGround ground;
    std::string     error;
    ASSERT_TRUE(WorldPathGroundRead(map, models, terrain, &ground, &error)) << error;
    EXPECT_EQ(std::vector<float>({ -1536, -1536, 1536, 1536 }), std::vector<float>(ground.rect, ground.rect + 4));
    EXPECT_EQ(0x03000000u, ground.flags);
    EXPECT_EQ(std::vector<float>({ 6.6f, -9.4f }), ground.starts);
    ASSERT_EQ(2u, ground.footprints.size());
    EXPECT_EQ(std::vector<float>({ 1203, 552, 1521, 552, 1521, 810 }), ground.footprints[0]);
    // Code 255: 1.9922180.
    EXPECT_EQ(std::vector<float>({ -319, -259, 319, -259, 319, 259 }), ground.footprints[1]);
    EXPECT_EQ(32u * 32u, ground.heights.size());

    // What the checks cannot model is refused rather than checked wrongly.
    const struct {
        const char * what;
        std::string  map, models;
    } refused[] = {
        { "a turned prop", Replaced(map, "pos=1362,681,-140", "pos=1362,681,-140 angles=64,0,0"), models },
        { "zones", std::string(map) + "zone def=1 seed=1 altitude=0 points=0,0,10,0,0,10\n", models },
        { "a collision line", std::string(map) + "collision points=0,0,10,10\n", models },
        { "a walkable layer", map,
          Replaced(models, "outline layer=0 flags=0 point=160,130,0", "outline layer=1 flags=0 point=160,130,0") },
        { "a portal", map, Replaced(models, "flags=0 point=160,130,0", "flags=4 point=160,130,0") },
        { "a terrain short of the map", Replaced(map, "rect=-1536,-1536,1536,1536", "rect=-1536,-1536,1536,1632"), models },
    };
    for (const auto & r : refused) {
        WorldPathGround unused;
        EXPECT_FALSE(WorldPathGroundRead(r.map, r.models, terrain, &unused, &error)) << r.what;
    }
}

} // namespace
