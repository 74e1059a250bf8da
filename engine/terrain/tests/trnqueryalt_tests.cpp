#include "engine/terrain/tests/trnquerytest.h"
#include "testing/qvtest.h"


namespace {

// Normals are scaled by the fast reciprocal square root, within about 1e-3.
void ExpectNearVec (const MathVec3 & got, const MathVec3 & want, float tolerance, const char * what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

}  // namespace

TEST(TrnQueryAltitude, SmallRadiiActAsOneAndFlatGroundIsItsHeight) {
    TrnTerrainPtr terrain = TrnShaped(2, 0, [](float, float) { return 37.0f; });
    for (float radius : { 0.0f, 0.5f, 1.0f, 250.0f }) {
        float    altitude = -1;
        MathVec3 normal   = { 9, 9, 9 };
        EXPECT_EQ(1, TrnQueryAltitude(terrain.get(), { 1000.5f, 2000.25f, radius }, &altitude, &normal));
        EXPECT_EQ(37.0f, altitude) << radius;
        ExpectNearVec(normal, { 0, 0, -1 }, 3e-3f, "flat");
    }
    // On a slope a radius below 1 reaches as far as radius 1.
    TrnTerrainPtr slope = TrnShaped(2, 0, TrnPlane{ 0.5f, 0, 0 });
    float      zero = 0, half = 0, one = 0;
    TrnQueryAltitude(slope.get(), { 3000, 3000, 0 }, &zero, nullptr);
    TrnQueryAltitude(slope.get(), { 3000, 3000, 0.5f }, &half, nullptr);
    TrnQueryAltitude(slope.get(), { 3000, 3000, 1 }, &one, nullptr);
    EXPECT_EQ(zero, one);
    EXPECT_EQ(half, one);
    EXPECT_NEAR(one, 1499.5f, 1e-2f);
}

TEST(TrnQueryAltitude, ASlopeGivesItsUphillRimPoint) {
    const struct {
        TrnPlane   plane;
        MathCircle circle;
    } cases[] = {
        { { 0.3f, -0.2f, 40 }, { 2000, 3100, 300 } },  // across many cells
        { { -0.7f, 0.1f, -5 }, { 3072, 3072, 96 } },   // centred on a chunk corner
        { { 0.3f, -0.2f, 40 }, { 1000 + 20, 6144 - 96 * 10 - 70, 5 } },  // inside one triangle
        { { 0, 1.5f, 0 }, { 4500, 1234, 40 } },
    };
    for (const auto & c : cases) {
        TrnTerrainPtr terrain = TrnShaped(2, 0, c.plane);
        float      altitude = 0;
        MathVec3   normal;
        ASSERT_EQ(1, TrnQueryAltitude(terrain.get(), c.circle, &altitude, &normal));
        const float want = c.plane.RimTop(c.circle.x, c.circle.y, c.circle.radius);
        EXPECT_NEAR(altitude, want, 1e-3f * (1 + std::fabs(want))) << c.circle.x << ", " << c.circle.y;
        ExpectNearVec(normal, c.plane.Normal(), 3e-3f, "the slope's normal");
    }
}

TEST(TrnQueryAltitude, TheFloorAtZeroAndCirclesOffTheRect) {
    TrnTerrainPtr deep  = TrnShaped(2, TRN_FLAG_FLOOR_AT_ZERO, [](float, float) { return 50.0f; });
    TrnTerrainPtr plain = TrnShaped(2, 0, [](float, float) { return 50.0f; });
    // A circle whose square reaches over the south-west corner while the
    // circle itself touches no triangle.
    const MathCircle corner = { -5, -5, 6 };
    const struct {
        TerrainRecord * terrain;
        MathCircle      circle;
        int             result;
        float           altitude;
    } cases[] = {
        { deep.get(), { 3000, 3000, 10 }, 1, 0 },  { deep.get(), corner, 1, 0 },
        { plain.get(), { 3000, 3000, 10 }, 1, 50 }, { plain.get(), corner, 0, 0 },
    };
    for (const auto & c : cases) {
        float    altitude = -1;
        MathVec3 normal   = { 9, 9, 9 };
        EXPECT_EQ(c.result, TrnQueryAltitude(c.terrain, c.circle, &altitude, &normal)) << c.circle.x;
        EXPECT_EQ(c.altitude, altitude) << c.circle.x;
        ExpectNearVec(normal, c.result ? MathVec3{ 0, 0, -1 } : MathVec3{ 0, 0, 0 }, 3e-3f, "floor");
    }
    // Wholly west of the rect: nothing found, the normal left alone.
    for (TerrainRecord * terrain : { deep.get(), plain.get() }) {
        float    altitude = -1;
        MathVec3 normal   = { 9, 9, 9 };
        EXPECT_EQ(0, TrnQueryAltitude(terrain, { -20, 3000, 10 }, &altitude, &normal));
        EXPECT_EQ(0.0f, altitude);
        ExpectNearVec(normal, { 9, 9, 9 }, 0, "untouched");
        EXPECT_EQ(0, TrnQueryAltitudeLod(terrain, { -20, 3000, 10 }, &altitude));
    }
    // A centre from a server that is not a number finds nothing, even with the floor.
    const float nan = std::nanf("");
    for (TerrainRecord * terrain : { deep.get(), plain.get() }) {
        float altitude = -1;
        EXPECT_EQ(0, TrnQueryAltitude(terrain, { nan, 3000, 10 }, &altitude, nullptr));
        EXPECT_EQ(0.0f, altitude);
        EXPECT_EQ(0, TrnQueryAltitudeLod(terrain, { 3000, nan, 10 }, &altitude));
    }
    EXPECT_ASSERT(TrnQueryAltitude(plain.get(), { 0, 0, -1 }, nullptr, nullptr), "circle.radius >= 0");
}

TEST(TrnQueryNormal, TheCellsDiagonalSplitsItsTriangles) {
    // One raised south-east corner: the cell's north-west triangle is flat.
    const float side = 2 * TRN_CHUNK_UNITS;
    TrnTerrainPtr  terrain = TrnShaped(2, 0, [side](float x, float y) {
        return x == 96 * 11 && y == side - 96 * 8 ? 96.0f : 0.0f;
    });
    const float x0 = 96 * 10, y1 = side - 96 * 7;  // the cell's north-west corner
    MathVec3    normal;
    TrnQueryNormal(terrain.get(), { x0 + 90, y1 - 5 }, &normal);
    ExpectNearVec(normal, { 0, 0, -1 }, 1e-3f, "north-west");
    TrnQueryNormal(terrain.get(), { x0 + 90, y1 - 10 }, &normal);
    ExpectNearVec(normal, TrnPlane{ 1, -1, 0 }.Normal(), 3e-3f, "south-east");
    // Off the terrain the ground is flat.
    TrnQueryNormal(terrain.get(), { -1, 100 }, &normal);
    ExpectNearVec(normal, { 0, 0, -1 }, 0, "off");
    TrnQueryNormalCircle(terrain.get(), { 100, side + 500, 200 }, &normal);
    ExpectNearVec(normal, { 0, 0, -1 }, 0, "off");
}

TEST(TrnQueryNormal, ACircleOfNinetySixAveragesVertexNormals) {
    // A bowl whose lowest point is vertex (20, 20): the triangles there are
    // tilted, the vertex's own normal is straight up.
    const float side = 2 * TRN_CHUNK_UNITS, cx = 96 * 20, cy = side - 96 * 20;
    TrnTerrainPtr  bowl = TrnShaped(2, 0, [cx, cy](float x, float y) {
        return -0.01f * ((x - cx) * (x - cx) + (y - cy) * (y - cy));
    });
    MathVec3 triangle, narrow, wide;
    TrnQueryNormal(bowl.get(), { cx, cy }, &triangle);
    TrnQueryNormalCircle(bowl.get(), { cx, cy, 95.9f }, &narrow);
    TrnQueryNormalCircle(bowl.get(), { cx, cy, 96 }, &wide);
    ExpectNearVec(narrow, triangle, 0, "one triangle");
    EXPECT_GT(std::fabs(triangle.x), 0.5f);
    ExpectNearVec(wide, { 0, 0, -1 }, 3e-3f, "vertex normals");
    // Near the west edge column 0, which has no western neighbour, is left
    // out: on a plane the answer is the plane's normal.
    const TrnPlane plane   = { 0.4f, 0.25f, 10 };
    TrnTerrainPtr     sloped  = TrnShaped(2, 0, plane);
    for (float x : { 10.0f, 95.0f, 300.0f }) {
        TrnQueryNormalCircle(sloped.get(), { x, 3000, 96 }, &wide);
        ExpectNearVec(wide, plane.Normal(), 3e-3f, "plane");
    }
    // Between two rows, just inside the west edge: the vertices of column 1
    // lie 95 across and 48 up or down, outside a radius of 100, and column 0
    // is left out, so no vertex counts.
    TrnQueryNormalCircle(sloped.get(), { 1, side - 96 * 20 - 48, 100 }, &wide);
    ExpectNearVec(wide, { 0, 0, 0 }, 0, "no vertex");
}
