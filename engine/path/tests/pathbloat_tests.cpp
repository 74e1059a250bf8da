#include "engine/path/pathlocal.h"
#include "engine/path/tests/pathtest.h"

#include "engine/map/collision/collapi.h"
#include "engine/map/props/prlocal.h"
#include "engine/terrain/terrain.h"
#include "testing/testlog.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include <zlib.h>

using namespace IPath;

namespace {

constexpr uint32_t STRIP_SIGNATURE = 0xEEFE704C;

void Put (std::vector<uint8_t> * out, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out->push_back((uint8_t)(value >> (8 * i)));
}

void PutFloat (std::vector<uint8_t> * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    Put(out, bits, 4);
}

// The stripped chunk: header, tag 7 (announcing count points), tag 14, end.
std::vector<uint8_t> Stripped (const std::vector<MathVec2> & starts, uint32_t checksum, unsigned count) {
    std::vector<uint8_t> out;
    Put(&out, STRIP_SIGNATURE, 4);
    Put(&out, 12, 1);
    Put(&out, 0x1234, 4);
    Put(&out, 7, 1);
    Put(&out, count, 2);
    for (const MathVec2 & p : starts) {
        PutFloat(&out, p.x);
        PutFloat(&out, p.y);
    }
    Put(&out, 14, 1);
    Put(&out, checksum, 4);
    Put(&out, 0, 1);
    Put(&out, 255, 1);
    return out;
}

// The bloated chunk's sub-chunk bodies by tag, in their order.
std::vector<std::pair<unsigned, std::vector<uint8_t>>> Tags (const TArray<uint8_t> & chunk) {
    std::vector<std::pair<unsigned, std::vector<uint8_t>>> tags;
    for (unsigned pos = 12; pos + 5 <= chunk.Count();) {
        const unsigned tag = chunk[pos];
        unsigned       length;
        memcpy(&length, chunk.Ptr() + pos + 1, 4);
        tags.push_back({ tag, std::vector<uint8_t>(chunk.Ptr() + pos + 5, chunk.Ptr() + pos + 5 + length) });
        pos += 5 + length;
    }
    return tags;
}

// A flat map of [-1536, 1536] square, a collision box of [-500, 500] square
// with its north-east corner cut, split by a one-way line at x = 0, and a
// prop layer box.
struct BloatMap {
    MathRect        rect = { -1536, -1536, 1536, 1536 };
    TerrainRecord * terrain;
    Props *         props;
    Collision *     collision;
    std::vector<MathVec2> starts = { { 6.6f, -9.4f }, { -300, 0 } };

    BloatMap () {
        terrain   = TrnCreateEmpty({ rect.x0, rect.y0, rect.x1, rect.y1 }, 0);
        props     = PropsCreate(rect);
        collision = CollisionCreate();
        Polyline({ { -500, -500, 0 }, { 500, -500, 0 }, { 500, 300, 0 }, { 200, 500, 0 }, { -500, 500, 0 },
                   { -500, -500, 0 } });
        Polyline({ { 0, 500, 1 }, { 0, -500, 0 } });
        auto point = [](float x, float y, uint32_t flags) { return PropCollisionPoint{ x, y, 0, 1, flags, 0, 0 }; };
        for (const PropCollisionPoint & p : { point(100, 100, 0), point(200, 100, 0), point(200, 200, 0),
                                              point(100, 200, 0), point(100, 100, PROP_POINT_END_OF_CHAIN),
                                              point(150, 150, 1) })
            props->collisionPoints.Add(p);
        props->pathLayers.Add(0);
        props->pathLayers.Add(5);
    }
    ~BloatMap () {
        TrnDestroy(terrain);
        PropsDestroy(props);
        CollisionDestroy(collision);
    }
    void Polyline (std::initializer_list<CollisionPoint> points) {
        collision->polylines.Add({ collision->polylines.Count(), (uint32_t)points.size(), collision->points.Count() });
        for (const CollisionPoint & p : points)
            collision->points.Add(p);
    }
    int Bloat (const std::vector<uint8_t> & stripped, TArray<uint8_t> * out) {
        return PathBloat(0, rect, 0, (unsigned)stripped.size(), stripped.data(), terrain, props, nullptr, collision,
                         nullptr, out);
    }
};

// The server's checksum of the path maps and the grid, by zlib's CRC-32:
// the bloat's own must agree with it.
uint32_t Checksum (const TArray<uint8_t> & chunk) {
    uint32_t crc = 0;
    for (const auto & [tag, body] : Tags(chunk)) {
        if (tag == 8 || tag == 13)
            crc ^= (uint32_t) crc32(0, body.data(), (uInt) body.size());
    }
    return crc;
}

TEST(PathBloat, BuildsTheSameBytesEveryTimeAndImportsThem) {
    BloatMap        map;
    TArray<uint8_t> first(1024), second(1024);
    ASSERT_EQ(1, map.Bloat(Stripped(map.starts, 0, 2), &first));
    ASSERT_EQ(1, map.Bloat(Stripped(map.starts, 0, 2), &second));
    ASSERT_EQ(first.Count(), second.Count());
    EXPECT_EQ(0, memcmp(first.Ptr(), second.Ptr(), first.Count()));
    std::vector<unsigned> order;
    for (const auto & tag : Tags(first))
        order.push_back(tag.first);
    EXPECT_EQ((std::vector<unsigned>{ 7, 8, 12, 13, 14, 255 }), order);

    // For the reference check: the walkable outline, then the chunk.
    std::ofstream file(QV_PATH_BLOAT_OUTPUT, std::ios::binary);
    const float   outline[] = { -500, -500, 500, -500, 500, 300, 200, 500, -500, 500 };
    const uint32_t corners  = 5;
    file.write((const char *)&corners, sizeof(corners));
    file.write((const char *)outline, sizeof(outline));
    file.write((const char *)first.Ptr(), first.Count());
    file.close();

    // A server checksum that differs marks the data invalid.
    PathPtr differs(PathImport(PATH_TEST_GUID, first.Count(), first.Ptr(), nullptr));
    ASSERT_TRUE(differs);
    EXPECT_EQ(0, PathIsDataValid(differs.get()));
    TArray<uint8_t> same(1024);
    ASSERT_EQ(1, map.Bloat(Stripped(map.starts, Checksum(first), 2), &same));
    PathPtr path(PathImport(PATH_TEST_GUID, same.Count(), same.Ptr(), nullptr));
    ASSERT_TRUE(path);
    EXPECT_EQ(1, PathIsDataValid(path.get()));

    // The ground's seeds come from the start points, the layer's from its vertex.
    const StaticData & data = *path->staticData;
    ASSERT_EQ(2u, data.map.Count());
    ASSERT_EQ(2u, data.map[0].seedCount);
    EXPECT_EQ(4.0f, data.map[0].seeds[0].x);
    EXPECT_EQ(-8.0f, data.map[0].seeds[0].y);
    EXPECT_EQ(1u, PathGetPropMapIndex(path.get(), 5, 0));

    // The one-way line within the box is a passage with an entry per side,
    // one of which the search does not enter.
    const PathMap & ground = data.map[0];
    ASSERT_EQ(2u, ground.portalCount);
    EXPECT_EQ(1, (ground.portals[0].flags == 4) + (ground.portals[1].flags == 4));
    EXPECT_EQ(ground.portals[0].pair, &ground.portals[1]);

    std::mt19937                          rng(5);
    std::uniform_real_distribution<float> inside(-495, 495), around(-1500, 1500);
    MapPoint                              out;
    for (unsigned i = 0; i < 300; ++i) {
        const float x = inside(rng), y = inside(rng);
        if (std::fabs(x) > 0.5f && (x < 190 || y < 290)) {
            EXPECT_TRUE(PathLocatePoint(path.get(), { x, y, 0, nullptr }, &out)) << x << ", " << y;
        }
        const float fx = around(rng), fy = around(rng);
        if (std::fabs(fx) > 560 || std::fabs(fy) > 560) {
            EXPECT_FALSE(PathLocatePoint(path.get(), { fx, fy, 0, nullptr }, &out)) << fx << ", " << fy;
        }
    }
    EXPECT_TRUE(PathLocatePoint(path.get(), { 150, 150, 1, nullptr }, &out));
    EXPECT_FALSE(PathLocatePoint(path.get(), { 300, 300, 1, nullptr }, &out));

    // The debug tile map: 0 on tiles the ground's trapezoids reach.
    unsigned        dims[2];
    TArray<uint8_t> tiles(64);
    PathBuildTileMap(path.get(), map.rect, dims, &tiles);
    ASSERT_EQ(32u, dims[0]);
    ASSERT_EQ(32u, dims[1]);
    auto tile = [&](float x, float y) {
        return tiles[(unsigned)((map.rect.y1 - y) / 96) * dims[0] + (unsigned)((x - map.rect.x0) / 96)];
    };
    EXPECT_EQ(0, tile(-400, 400));
    EXPECT_EQ(0, tile(400, -400));
    EXPECT_EQ(1, tile(-1000, 0));
    EXPECT_EQ(1, tile(0, 1000));
    EXPECT_EQ(1, tile(480, 480));
}

TEST(PathBloat, FailsOnShortOrUnbuildableData) {
    BloatMap        map;
    TArray<uint8_t> out(1024);
    std::vector<uint8_t> shortList = Stripped({ { 0, 0 }, { 1, 1 } }, 0, 3);
    shortList.resize(shortList.size() - 6);
    EXPECT_EQ(0, map.Bloat(shortList, &out));
    std::vector<uint8_t> badSignature = Stripped(map.starts, 0, 2);
    badSignature[0] ^= 1;
    EXPECT_EQ(0, map.Bloat(badSignature, &out));

    // Points that are no numbers: a path vertex is left out, a start point
    // fails the bloat.
    CTestLogLines log;
    map.props->collisionPoints.Add({ NAN, 0, 0, 1, 0, 0, 0 });
    map.props->collisionPoints.Add({ 0, 0, 0, 1, PROP_POINT_END_OF_CHAIN, 0, 0 });
    EXPECT_EQ(1, map.Bloat(Stripped(map.starts, 0, 2), &out));
    EXPECT_EQ(1u, log.Count(L"Path build: path vertex 14 of path map 1 is no point"));
    EXPECT_EQ(0, map.Bloat(Stripped({ { NAN, 0 } }, 0, 1), &out));
    EXPECT_EQ(1u, log.Count(L"lies off the map"));

    // A plane the props announce that no path vertex builds.
    map.props->pathLayers.Add(6);
    EXPECT_EQ(0, map.Bloat(Stripped(map.starts, 0, 2), &out));
    EXPECT_EQ(1u, log.Count(L"This map has 3 pathable props but only 2 pathing maps were built."));

    // A layer without a seed builds nothing: its path map fails.
    map.props->pathLayers.SetCount(2);
    map.props->collisionPoints.SetCount(5);
    EXPECT_EQ(0, map.Bloat(Stripped(map.starts, 0, 2), &out));
    EXPECT_EQ(1u, log.Count(L"Failed to build path map for map index 1"));
}

}  // namespace
