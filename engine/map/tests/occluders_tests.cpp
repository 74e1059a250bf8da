#include "engine/map/occluders/occluders.h"

#include "engine/map/tests/maptest.h"
#include "testing/qvtest.h"
#include "testing/world/worldput.h"

#include <memory>

namespace {

struct OccludersDeleter {
    void operator() (Occluders * set) const { OccludersDestroy(set); }
};
using OccludersPtr = std::unique_ptr<Occluders, OccludersDeleter>;

struct OccluderTestRecord {
    uint32_t              id;
    std::vector<MathVec3> vertices;
};

// A unit square in the plane x = cx around (cx, cy, cz).
OccluderTestRecord OccluderSquare (uint32_t id, float cx, float cy, float cz) {
    return { id, { { cx, cy - 1, cz - 1 }, { cx, cy + 1, cz - 1 }, { cx, cy + 1, cz + 1 }, { cx, cy - 1, cz + 1 } } };
}

Bytes OccluderBlock (const std::vector<OccluderTestRecord> & occluders, uint32_t signature = OCCLUDERS_SIGNATURE,
             uint32_t version = OCCLUDERS_VERSION) {
    Bytes out;
    WorldPutU32(&out, signature);
    WorldPutU32(&out, version);
    out.push_back(0);
    out.push_back((uint8_t) occluders.size());
    out.push_back((uint8_t) (occluders.size() >> 8));
    for (const OccluderTestRecord & o : occluders) {
        out.push_back((uint8_t) o.vertices.size());
        WorldPutU32(&out, o.id);
        for (const MathVec3 & v : o.vertices) {
            WorldPutF32(&out, v.x);
            WorldPutF32(&out, v.y);
            WorldPutF32(&out, v.z);
        }
    }
    out.push_back(255);
    return out;
}

OccludersPtr OccluderImport (const Bytes & block) {
    return OccludersPtr(OccludersImport((unsigned) block.size(), block.data()));
}

// The ids, in order, of the occluders whose points the cull data holds.
std::vector<uint32_t> OccluderCullIds (Occluders * set, const MathVec3 & eye, unsigned * pointCount = nullptr) {
    TArray<MathVec3> points(21);
    unsigned         count = 99;
    OccludersGetCullData(set, eye, &points, &count);
    EXPECT_EQ(count * OCCLUDER_POINTS, points.Count());
    if (pointCount)
        *pointCount = points.Count();
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < count; ++i) {
        const MathVec3 & p = points[i * OCCLUDER_POINTS];
        for (Occluder * o : set->occluders)
            if (o->vertices[0].x == p.x && o->vertices[0].y == p.y && o->vertices[0].z == p.z)
                ids.push_back(o->id);
    }
    return ids;
}

} // namespace

TEST(Occluders, TheRangeIncludesItsEdgeAndEveryNearOccluderOnce) {
    std::vector<OccluderTestRecord> list;
    for (uint32_t i = 0; i < 40; ++i)
        list.push_back(OccluderSquare(i, (float) (i % 8) * 7000.0f, (float) (i / 8) * 9000.0f, 0));
    list.push_back(OccluderSquare(100, 20000, 0, 0));  // exactly at the edge from the origin
    list.push_back(OccluderSquare(101, 20000.01f, 0, 0));
    OccludersPtr set = OccluderImport(OccluderBlock(list));
    ASSERT_TRUE(set);
    EXPECT_EQ(42u, set->occluders.Count());
    EXPECT_EQ(1u, set->rebuild);

    for (const MathVec3 eye : { MathVec3{ 0, 0, 0 }, MathVec3{ 31000, 17000, 500 }, MathVec3{ -90000, 0, 0 } }) {
        std::vector<uint32_t> found = OccluderCullIds(set.get(), eye);
        std::vector<uint32_t> expected;
        for (const OccluderTestRecord & o : list) {
            const float cx = o.vertices[0].x, cy = o.vertices[0].y;
            const float d  = (cx - eye.x) * (cx - eye.x) + (cy - eye.y) * (cy - eye.y) + eye.z * eye.z;
            if (d <= 20000.0f * 20000.0f)
                expected.push_back(o.id);
        }
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, found) << eye.x;
    }
    EXPECT_EQ(0u, set->rebuild);
    const std::vector<uint32_t> atOrigin = OccluderCullIds(set.get(), { 0, 0, 0 });
    EXPECT_NE(std::find(atOrigin.begin(), atOrigin.end(), 100u), atOrigin.end());
    EXPECT_EQ(std::find(atOrigin.begin(), atOrigin.end(), 101u), atOrigin.end());
}

TEST(Occluders, EqualDistancesGoDownSlotOnesSide) {
    OccludersPtr set = OccluderImport(OccluderBlock({ OccluderSquare(1, -10, 0, 0), OccluderSquare(2, 10, 0, 0), OccluderSquare(3, 0, 0, 0) }));
    ASSERT_TRUE(set);
    OccluderCullIds(set.get(), { 0, 0, 0 });
    const OccluderNode & root = set->root;
    EXPECT_EQ(nullptr, root.children[0]);
    ASSERT_TRUE(root.children[1]);
    EXPECT_EQ(3u, root.children[1]->m_planes[0]->id);
    EXPECT_NEAR(10.0f, root.radius[1], 0.05f);  // the square root is the fast one
    EXPECT_EQ(0.0f, root.radius[0]);
}

TEST(Occluders, ImportKeepsQuadsAndRefusesWhatDoesNotRead) {
    MapTestLog log;
    // Three vertices and none: the graphics core reads four points each.
    OccluderTestRecord triangle = { 7, { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } };
    OccluderTestRecord empty    = { 8, {} };
    OccludersPtr set      = OccluderImport(OccluderBlock({ triangle, OccluderSquare(9, 5, 5, 5), empty }));
    ASSERT_TRUE(set);
    ASSERT_EQ(1u, set->occluders.Count());
    EXPECT_EQ(9u, set->occluders[0]->id);
    EXPECT_EQ(5.0f, set->occluders[0]->centre.y);
    EXPECT_EQ((std::vector<std::wstring>{ L"Occluder 7 has 3 vertices, not 4; skipped",
                                          L"Occluder 8 has 0 vertices, not 4; skipped" }),
              log.Take());

    OccludersPtr none = OccluderImport(OccluderBlock({}));
    ASSERT_TRUE(none);
    unsigned points = 7;
    EXPECT_TRUE(OccluderCullIds(none.get(), { 0, 0, 0 }, &points).empty());
    EXPECT_EQ(0u, points);

    const Bytes good = OccluderBlock({ OccluderSquare(1, 0, 0, 0) });
    struct {
        const char * what;
        Bytes        block;
    } const cases[] = {
        { "signature", OccluderBlock({}, 0x46554343) },
        { "version", OccluderBlock({}, OCCLUDERS_SIGNATURE, 2) },
        { "header cut", Bytes(good.begin(), good.begin() + 7) },
        { "count cut", Bytes(good.begin(), good.begin() + 10) },
        { "vertices cut", Bytes(good.begin(), good.end() - 2) },
        { "no end tag", Bytes(good.begin(), good.end() - 1) },
        { "wrong tag", [&] { Bytes b = good; b[8] = 1; return b; }() },
    };
    for (const auto & c : cases)
        EXPECT_EQ(nullptr, OccludersImport((unsigned) c.block.size(), c.block.data())) << c.what;
    EXPECT_EQ(nullptr, OccludersImport(0, nullptr));
}
