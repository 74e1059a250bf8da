#include "client/ui/game/gmclock.h"

#include "engine/controls/tests/ctltest.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmatlocal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using GmClockTest = CtlFixture;

// The fan's rim runs from angle 0; its last vertex ends the sweep.
float GmTestSweep (HGrModel model) {
    const GrGeosetData * data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
    const GrBuildVertex * v   = (const GrBuildVertex *) data->vertices.Ptr();
    const GrBuildVertex & end = v[data->vertexCount - 1];
    float angle = std::atan2(end.position.y - v[0].position.y, end.position.x - v[0].position.x);
    if (angle < 0)
        angle += 2 * std::numbers::pi_v<float>;
    return angle / (2 * std::numbers::pi_v<float>);
}

// The bounds of the fan's vertices.
MathRect GmTestBounds (HGrModel model) {
    const GrGeosetData *  data = GrModelFromHandle(model)->m_submodel[0].geoset->m_data;
    const GrBuildVertex * v    = (const GrBuildVertex *) data->vertices.Ptr();
    MathRect box = { v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y };
    for (unsigned i = 1; i < data->vertexCount; ++i) {
        box = { std::min(box.x0, v[i].position.x), std::min(box.y0, v[i].position.y),
                std::max(box.x1, v[i].position.x), std::max(box.y1, v[i].position.y) };
    }
    return box;
}

CGrMaterial * GmTestMaterial (HGrModel model) {
    return GrModelFromHandle(model)->m_submodel[0].material;
}

TEST_F(GmClockTest, SweepFollowsElapsedOverTotalAndAdvanceStopsAtTheTotal) {
    GmClock clock;
    GmClockInit(&clock, 10);
    EXPECT_EQ(clock.total, 10);
    EXPECT_EQ(clock.elapsed, 0);

    GmClockSet(&clock, 4, 10);
    HGrModel model = GmClockDraw(&clock, { 0, 0, 1, 1 });
    ASSERT_TRUE(model);
    EXPECT_NEAR(GmTestSweep(model), 0.4f, 1e-4f);

    EXPECT_FALSE(GmClockAdvance(&clock, 7));
    EXPECT_EQ(clock.elapsed, 10);
    // The model drawn once follows the clock.
    GmClockSet(&clock, 4, 10);
    EXPECT_TRUE(GmClockAdvance(&clock, 1));
    EXPECT_NEAR(GmTestSweep(model), 0.5f, 1e-4f);
    EXPECT_FALSE(GmClockAdvance(&clock, 5));
    EXPECT_EQ(GmClockDraw(&clock, { 0, 0, 64, 64 }), model);
    EXPECT_EQ(Text(GmTestBounds(model)), "0 0 64 64");
    GmClockFree(&clock);
}

TEST_F(GmClockTest, ElapsedAboveTotalIsAContractFault) {
    GmClock clock;
    GmClockInit(&clock, 10);
    EXPECT_ASSERT(GmClockSet(&clock, 10.5f, 10), "elapsedSeconds <= totalSeconds");
    GmClockFree(&clock);
}

TEST_F(GmClockTest, ClocksShareOneMaterialThatTheLastFreeReleases) {
    GmClock first, second;
    GmClockInit(&first, 0);
    GmClockInit(&second, 5);
    CGrMaterial * material = GmTestMaterial(GmClockDraw(&first, { 0, 0, 1, 1 }));
    EXPECT_EQ(GmTestMaterial(GmClockDraw(&second, { 0, 0, 1, 1 })), material);
    // A zero-length clock draws nothing swept.
    EXPECT_NEAR(GmTestSweep(first.model), 0, 1e-6f);

    material->AddRef();
    const int32_t held = material->RefCount();
    GmClockFree(&first);
    EXPECT_EQ(material->RefCount(), held - 1);  // the first clock's model
    GmClockFree(&second);
    EXPECT_EQ(material->RefCount(), 1);  // the second's model and the clocks' own
    material->Release();
}

} // namespace
