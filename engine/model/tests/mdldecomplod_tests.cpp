// Levels of detail of downloaded geosets: when a reduction is kept, the
// geoset flags that keep a level whole, and seam vertices that stay.

#include "testing/qvtest.h"
#include "engine/gr/grddi.h"
#include "engine/model/mdldecomp.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SIDE = 9;  // vertices along a side of the flat grid

struct Grid {
    std::vector<float>    positions;
    std::vector<uint16_t> indices;
    Grid () {
        for (unsigned y = 0; y < SIDE; ++y)
            for (unsigned x = 0; x < SIDE; ++x)
                positions.insert(positions.end(), { (float) x, (float) y, 0 });
        for (unsigned y = 0; y + 1 < SIDE; ++y)
            for (unsigned x = 0; x + 1 < SIDE; ++x) {
                const uint16_t v = (uint16_t) (y * SIDE + x);
                indices.insert(indices.end(), { v, (uint16_t) (v + 1), (uint16_t) (v + SIDE), (uint16_t) (v + 1),
                                                (uint16_t) (v + SIDE + 1), (uint16_t) (v + SIDE) });
            }
    }
};

bool Uses (const TArray<uint16_t> & list, uint16_t vertex) {
    return std::find(list.Ptr(), list.Ptr() + list.Count(), vertex) != list.Ptr() + list.Count();
}

TEST(ModelLevels, ReductionsKeptByFlagsAndSize) {
    const Grid           grid;
    const unsigned       full = (unsigned) grid.indices.size();
    std::vector<uint16_t> allButOne;  // locks every vertex but the centre's neighbour
    for (uint16_t v = 0; v < SIDE * SIDE; ++v)
        if (v != SIDE * 4 + 3)
            allButOne.push_back(v);
    const uint16_t centre = SIDE * 4 + 4;
    enum Level4 { LEVEL1, LEVEL2, OWN };
    struct Case {
        uint32_t                      flags;
        float                         cost2, cost4;
        const std::vector<uint16_t> * locks;
        bool                          reduced2;
        Level4                        level4;
    };
    const std::vector<uint16_t> centreOnly = { centre };
    const Case cases[] = {
        { 0, 1, 1, &centreOnly, true, OWN },
        { 0x2, 1, 1, &centreOnly, false, OWN },
        { 0x4, 1, 1, &centreOnly, true, LEVEL2 },
        { 0x6, 1, 1, &centreOnly, false, LEVEL1 },
        { 0, 0, 0, &centreOnly, false, LEVEL1 },
        { 0, 1, 1, &allButOne, false, LEVEL1 },  // two triangles fewer is not enough
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " cost " << c.cost2 << " locks " << c.locks->size());
        TArray<uint16_t> level2, level4;
        ASSERT_TRUE(ModelReduceLevels(GR_FVF_POSITION, SIDE * SIDE, grid.positions.data(), full, grid.indices.data(),
                                      c.flags, c.cost2, c.cost4, (unsigned) c.locks->size(), c.locks->data(), &level2,
                                      &level4));
        EXPECT_EQ(c.reduced2, level2.Count() < full * 9 / 10) << level2.Count();
        if (!c.reduced2)
            EXPECT_TRUE(level2.Count() == full && std::equal(grid.indices.begin(), grid.indices.end(), level2.Ptr()));
        if (c.level4 == LEVEL1)
            EXPECT_TRUE(level4.Count() == full && std::equal(grid.indices.begin(), grid.indices.end(), level4.Ptr()));
        else if (c.level4 == LEVEL2)
            EXPECT_TRUE(level4.Count() == level2.Count() &&
                        std::equal(level2.Ptr(), level2.Ptr() + level2.Count(), level4.Ptr()));
        else
            EXPECT_LT(level4.Count(), full * 9 / 10);
        EXPECT_TRUE(Uses(level2, centre));
        EXPECT_TRUE(Uses(level4, centre));
    }
}

TEST(ModelLevels, DownloadedIndicesAreChecked) {
    const Grid     grid;
    TArray<uint16_t> level2, level4;
    std::vector<uint16_t> bad = grid.indices;
    bad[5]                    = SIDE * SIDE;
    const uint16_t seamOut    = SIDE * SIDE;
    EXPECT_FALSE(ModelReduceLevels(GR_FVF_POSITION, SIDE * SIDE, grid.positions.data(), (unsigned) bad.size(),
                                   bad.data(), 0, 1, 1, 0, nullptr, &level2, &level4));
    EXPECT_FALSE(ModelReduceLevels(GR_FVF_POSITION, SIDE * SIDE, grid.positions.data(), (unsigned) grid.indices.size(),
                                   grid.indices.data(), 0, 1, 1, 1, &seamOut, &level2, &level4));
    EXPECT_FALSE(ModelReduceLevels(GR_FVF_POSITION, SIDE * SIDE, grid.positions.data(), 4, grid.indices.data(), 0, 1,
                                   1, 0, nullptr, &level2, &level4));
}

// A triangle that names a corner twice is left out of the reduction (the
// reducer would not finish); the stored level 1 keeps it.
TEST(ModelLevels, TrianglesWithACornerTwice) {
    const float    square[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    const uint16_t indices[6]   = { 0, 1, 2, 0, 2, 0 };
    TArray<uint16_t> level2, level4;
    ASSERT_TRUE(ModelReduceLevels(GR_FVF_POSITION, 4, square, 6, indices, 0, 1, 1, 0, nullptr, &level2, &level4));
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2 }), std::vector<uint16_t>(level2.begin(), level2.end()))
        << "the one triangle with an area";
    const uint16_t flat[6] = { 0, 0, 1, 2, 2, 3 };
    ASSERT_TRUE(ModelReduceLevels(GR_FVF_POSITION, 4, square, 6, flat, 0, 1, 1, 0, nullptr, &level2, &level4));
    EXPECT_EQ(6u, level4.Count()) << "nothing to reduce";
}

} // namespace
