#include "engine/services/geompoly.h"
#include "testing/qvtest.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The truncated cross product blurs small polygons by about a unit: the
// square's centre is out, its left edge and a point half a unit beyond it in.
TEST(GeomPointInPolygon, UnitSquare) {
    const MathVec2 square[] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    struct {
        MathVec2 point;
        bool     inside;
    } cases[] = {
        { { 0, 0.5f }, true },
        { { 1, 0.5f }, false },
        { { 0.5f, 0.5f }, false },
        { { -0.5f, 0.5f }, true },
        { { -1.5f, 0.5f }, false },
        { { 2, 0.5f }, false },
    };
    for (auto & c : cases)
        EXPECT_EQ(c.inside, GeomPointInPolygon(c.point, square, 4)) << c.point.x << ", " << c.point.y;
}

// Random world-scale polygons, clockwise and counter-clockwise, against
// Shapely (written by tests/geompolyref.py at build time).
TEST(GeomPointInPolygon, AgreesWithShapely) {
    FILE * file = fopen((std::string("Z:") + QV_GEOMPOLY_SHAPELY).c_str(), "rb");
    ASSERT_TRUE(file) << QV_GEOMPOLY_SHAPELY;
    uint32_t polygons = 0, tested = 0, inside = 0;
    EXPECT_EQ(1u, fread(&polygons, 4, 1, file));
    for (uint32_t p = 0; p < polygons; ++p) {
        uint32_t count = 0, points = 0;
        ASSERT_EQ(1u, fread(&count, 4, 1, file));
        std::vector<MathVec2> polygon(count);
        ASSERT_EQ(count, fread(polygon.data(), sizeof(MathVec2), count, file));
        ASSERT_EQ(1u, fread(&points, 4, 1, file));
        for (uint32_t i = 0; i < points; ++i) {
            struct {
                MathVec2 point;
                uint32_t inside;
            } test;
            ASSERT_EQ(1u, fread(&test, sizeof(test), 1, file));
            EXPECT_EQ(test.inside != 0, GeomPointInPolygon(test.point, polygon.data(), count))
                << "polygon " << p << ", point " << test.point.x << ", " << test.point.y;
            ++tested;
            inside += test.inside;
        }
    }
    fclose(file);
    EXPECT_EQ(200u, polygons);
    EXPECT_GT(inside, tested / 5);
    EXPECT_LT(inside, tested * 4 / 5);
}

TEST(GeomCentroidRadius, MeanAndFarthestPoint) {
    MathVec2 centroid;
    float    radiusSq;
    const MathVec2 one[] = { { 7, -3 } };
    GeomCentroidRadius(one, 1, &centroid, &radiusSq);
    EXPECT_EQ(7, centroid.x);
    EXPECT_EQ(-3, centroid.y);
    EXPECT_EQ(0, radiusSq);

    const MathVec2 points[] = { { 0, 0 }, { 4, 0 }, { 4, 2 }, { 0, 2 }, { 12, 6 } };
    GeomCentroidRadius(points, 5, &centroid, &radiusSq);
    EXPECT_FLOAT_EQ(4, centroid.x);
    EXPECT_FLOAT_EQ(2, centroid.y);
    EXPECT_FLOAT_EQ(80, radiusSq);

    EXPECT_ASSERT(GeomCentroidRadius(points, 0, &centroid, &radiusSq), "count");
}

} // namespace
