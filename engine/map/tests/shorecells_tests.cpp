// The shore's window of cells on the recording back end: what a move of the
// viewer builds and releases, and how the water level moves the strips.

#include "engine/gr/grmodellocal.h"
#include "engine/gr/tests/grtest.h"
#include "engine/map/shore/shore.h"
#include "engine/map/tests/maptest.h"
#include "testing/qvtest.h"

#include "base/rtl/str.h"

namespace {

constexpr int32_t SHORETEST_CELLS = 20;

class ShoreCells : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        HGrDevice device = Create();
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetDefault(device);
        const float side = SHORE_CELL * SHORETEST_CELLS;
        m_shore          = ShoreCreate({ 0, 0, side, side });
        // One loop through the middle of every cell, row by row: every cell
        // holds a segment's start.
        auto * chain = new ShoreChain;
        chain->waveFrequency = 0.5f;
        chain->level         = 0;
        chain->loop          = 1;
        chain->opacity       = 1;
        chain->m_texture     = StrDup(L"surf.dds");
        chain->x0 = chain->y0 = 0;
        chain->x1 = chain->y1 = side;
        for (int32_t y = 0; y < SHORETEST_CELLS; ++y)
            for (int32_t x = 0; x < SHORETEST_CELLS; ++x)
                chain->points.Add({ SHORE_CELL * ((float) (y % 2 ? SHORETEST_CELLS - 1 - x : x) + 0.5f),
                                    SHORE_CELL * ((float) y + 0.5f) });
        m_shore->chains.Add(chain);
    }
    void TearDown () override {
        ShoreDestroy(m_shore);
        GrTest::TearDown();
    }
    void ViewFromCell (float cx, float cy, float waterLevel = 0) {
        ShoreUpdate(m_shore, 0.1f, waterLevel, { SHORE_CELL * (cx + 0.5f), SHORE_CELL * (cy + 0.5f), -500 });
    }
    unsigned BuiltCells () const {
        unsigned built = 0;
        for (const ShoreCell & cell : m_shore->m_grid)
            built += cell.model && cell.clone ? 1 : 0;
        return built;
    }
    static float WorldZ (HGrModel model) {
        const GrMatrix * matrix = nullptr;
        DdiModelGetSubmodelTransform(GrModelFromHandle(model)->GetId(), 0, &matrix);
        return matrix->m[2][3];
    }

    Shore * m_shore = nullptr;
};

} // namespace

TEST_F(ShoreCells, AMoveOfOneCellReleasesOneColumnAndBuildsOne) {
    MapTestLog log;  // the texture's size cannot be read: 128 x 128
    ViewFromCell(10, 10);
    EXPECT_EQ((ShoreCellRect{ 5, 5, 15, 15 }), m_shore->active);
    EXPECT_EQ(100u, BuiltCells());
    const HGrModel kept = ShoreSlot(m_shore, 6, 7).model;

    ViewFromCell(11, 10);
    EXPECT_EQ((ShoreCellRect{ 6, 5, 16, 15 }), m_shore->active);
    EXPECT_EQ(100u, BuiltCells());
    EXPECT_EQ(kept, ShoreSlot(m_shore, 6, 7).model) << "a kept cell is neither rebuilt nor moved";
    EXPECT_FALSE(ShoreSlot(m_shore, 5, 7).model) << "the column left behind is released";
    EXPECT_TRUE(ShoreSlot(m_shore, 15, 7).model);

    // Within the same cell nothing changes; a viewer far outside is clamped
    // to the map's corner.
    ViewFromCell(11.2f, 10);
    EXPECT_EQ(kept, ShoreSlot(m_shore, 6, 7).model);
    ViewFromCell(-40, 90);
    EXPECT_EQ((ShoreCellRect{ 0, 15, 5, 20 }), m_shore->active);
    EXPECT_EQ(25u, BuiltCells());
}

TEST_F(ShoreCells, StripsSinkWithTheWaterOnlyBelowZero) {
    MapTestLog log;
    const struct {
        float level, z;
    } cases[] = { { -50, -50 }, { 50, 0 }, { 0, 0 } };
    for (const auto & c : cases) {
        ViewFromCell(3, 3, c.level);
        const ShoreCell & cell = ShoreSlot(m_shore, 3, 3);
        ASSERT_TRUE(cell.model && cell.clone);
        EXPECT_FLOAT_EQ(c.z, WorldZ(cell.model)) << c.level;
        EXPECT_FLOAT_EQ(c.z, WorldZ(cell.clone)) << c.level;
    }
}
