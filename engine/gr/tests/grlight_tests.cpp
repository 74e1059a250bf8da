#include "engine/gr/grlight.h"
#include "engine/gr/grxform.h"
#include "engine/gr/tests/grtest.h"

#include <algorithm>
#include <cmath>

namespace {

const uint8_t GRLIGHTTEST_WHITE[3] = { 255, 255, 255 };

class GrLightTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        m_device = Create();
        m_deviceId = DeviceId(m_device);
        GrLightResetSlots();
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrBoundFromBox(&m_bound, { -1, -1, -1 }, { 1, 1, 1 });
    }
    void TearDown () override {
        for (HGrLight light : m_lights)
            HandleClose(light);
        GrTest::TearDown();
    }
    HGrLight Add (unsigned type) {
        m_lights.push_back(GrLightCreate(type, GRLIGHTTEST_WHITE, 1.0f));
        return m_lights.back();
    }
    // SET_LIGHT packets sent since the last call.
    unsigned SentLights () {
        GrDeviceSendCommands(m_device);
        std::string trace = DdiRecTrace();
        unsigned    count = 0;
        for (size_t at = trace.find("SET_LIGHT"); at != std::string::npos; at = trace.find("SET_LIGHT", at + 1))
            ++count;
        DdiRecClearTrace();
        return count;
    }
    bool Collect (uint32_t * mask, uint32_t * batchMask, CGrLightZone * zone = nullptr) {
        return GrLightCollect(m_deviceId, zone, nullptr, m_bound, mask, batchMask);
    }

    HGrDevice             m_device = nullptr;
    unsigned              m_deviceId = 0;
    GrBound               m_bound;
    std::vector<HGrLight> m_lights;
};

TEST_F(GrLightTest, ThirtyThreeLightsFillEverySlot) {
    for (unsigned i = 0; i < 33; ++i)
        Add(GR_LIGHT_DIRECTIONAL);
    uint32_t mask = 0, batchMask = 0;
    EXPECT_FALSE(Collect(&mask, &batchMask));
    EXPECT_EQ(0xffffffffu, mask);
    EXPECT_EQ(0xffffffffu, batchMask);
    EXPECT_EQ(32u, SentLights());
}

TEST_F(GrLightTest, SharedLightIsSentOncePerBatch) {
    HGrLight light = Add(GR_LIGHT_DIRECTIONAL);
    uint32_t first = 0, second = 0, batchMask = 0;
    EXPECT_TRUE(Collect(&first, &batchMask));
    EXPECT_TRUE(Collect(&second, &batchMask));
    GrLightState state;
    GrLightGetState(light, &state);
    EXPECT_EQ(1u << state.slot, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(1u, SentLights());
}

// Every send (a flush, an end of frame, a capture, a render-target change)
// makes the back end's slots untrusted.
TEST_F(GrLightTest, LightsAreSentAgainAfterASend) {
    Add(GR_LIGHT_DIRECTIONAL);
    uint32_t mask = 0, batchMask = 0;
    Collect(&mask, &batchMask);
    EXPECT_EQ(1u, SentLights());
    Collect(&mask, &batchMask);
    EXPECT_EQ(1u, SentLights());
    Collect(&mask, &batchMask);
    GrDeviceEndFrame(m_device);
    Collect(&mask, &batchMask);
    GrDeviceFlush(m_device);
    EXPECT_EQ(2u, SentLights());
}

TEST_F(GrLightTest, ChangesResendOnlyWhatChanged) {
    HGrLight light = Add(GR_LIGHT_OMNI);
    GrLightSetPosition(light, { 0.5f, 0, 0 }, false);
    uint32_t mask = 0, batchMask = 0;
    Collect(&mask, &batchMask);
    GrLightSetPosition(light, { 0.5f, 0, 0 }, false);
    Collect(&mask, &batchMask);
    GrLightSetRange(light, UNATTENUATING_NEAR_DIST, UNATTENUATING_NEAR_DIST);
    Collect(&mask, &batchMask);
    EXPECT_EQ(1u, SentLights());
    Collect(&mask, &batchMask);
    GrLightSetColor(light, GRLIGHTTEST_WHITE, 1.0f);
    Collect(&mask, &batchMask);
    EXPECT_EQ(2u, SentLights());
}

TEST_F(GrLightTest, LightState) {
    HGrLight      dir     = Add(GR_LIGHT_DIRECTIONAL);
    const uint8_t rgb[3]  = { 255, 51, 0 };
    GrLightSetColor(dir, rgb, 2.0f);
    GrLightSetDirection(dir, { 3, 0, 4 }, false);
    GrLightState state;
    GrLightGetState(dir, &state);
    EXPECT_FLOAT_EQ(2.0f, state.color[0]);
    EXPECT_FLOAT_EQ(0.4f, state.color[1]);
    EXPECT_FLOAT_EQ(0.0f, state.color[2]);
    EXPECT_EQ(0.0f, state.color2[0]);
    EXPECT_NEAR(0.6f, state.vector.x, 1e-3f);
    EXPECT_NEAR(0.8f, state.vector.z, 1e-3f);
    EXPECT_NEAR(1.0f, std::sqrt(state.vector.x * state.vector.x + state.vector.z * state.vector.z), 1e-3f);

    // Through the world matrix: a quarter turn about z, then a translation
    // that moves positions only.
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 10, 0, 0 });
    GrTransformRotate(GR_TRANSFORM_WORLD, 3.14159265f / 2, { 0, 0, 1 });
    GrLightSetDirection(dir, { 2, 0, 0 }, true);
    HGrLight omni = Add(GR_LIGHT_OMNI);
    GrLightSetPosition(omni, { 1, 0, 0 }, true);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrLightGetState(dir, &state);
    EXPECT_NEAR(0.0f, state.vector.x, 1e-3f);
    EXPECT_NEAR(1.0f, std::fabs(state.vector.y), 1e-3f);
    GrLightState omniState;
    GrLightGetState(omni, &omniState);
    EXPECT_NEAR(10.0f, omniState.vector.x, 1e-3f);
    EXPECT_NEAR(state.vector.y, omniState.vector.y, 1e-3f);
    EXPECT_TRUE(omniState.enabled);
    EXPECT_EQ(UNATTENUATING_NEAR_DIST, omniState.farDist);

    EXPECT_ASSERT(GrLightSetRange(dir, 1, 2), "m_type != GR_LIGHT_DIRECTIONAL");
    EXPECT_ASSERT(GrLightSetDirection(omni, { 1, 0, 0 }, false), "m_type == GR_LIGHT_DIRECTIONAL");
    EXPECT_ASSERT(GrLightCreate(GR_LIGHTTYPES, rgb, 1), "type < GR_LIGHTTYPES");
}

// An attenuated light reaches a bound only when its far box overlaps it; a
// disabled light reaches nothing.
TEST_F(GrLightTest, RangeAndEnabledSelectLights) {
    HGrLight near = Add(GR_LIGHT_OMNI);
    HGrLight far  = Add(GR_LIGHT_OMNI);
    GrLightSetPosition(near, { 2, 0, 0 }, false);
    GrLightSetRange(near, 1, 1.5f);
    GrLightSetPosition(far, { 3, 0, 0 }, false);
    GrLightSetRange(far, 1, 1.5f);
    uint32_t mask = 0, batchMask = 0;
    Collect(&mask, &batchMask);
    GrLightState state;
    GrLightGetState(near, &state);
    EXPECT_EQ(1u << state.slot, mask);
    GrLightDisable(near);
    Collect(&mask, &batchMask);
    EXPECT_EQ(0u, mask);
    GrLightEnable(near);
    Collect(&mask, &batchMask);
    EXPECT_EQ(1u << state.slot, mask);
}

// A model's own zone adds the default zone's lights unless it is exclusive;
// a clone carries copies of every light.
TEST_F(GrLightTest, ZonesAndClones) {
    HGrLight     global    = Add(GR_LIGHT_DIRECTIONAL);
    HGrLightZone zone      = GrLightZoneCreate(0);
    HGrLightZone exclusive = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    HGrLight     local     = GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, GRLIGHTTEST_WHITE, 1);
    HGrLight     only      = GrLightCreateInZone(exclusive, GR_LIGHT_OMNI, GRLIGHTTEST_WHITE, 1);
    GrLightState g, l, o;
    uint32_t     mask = 0, batchMask = 0;
    Collect(&mask, &batchMask, GrLightZoneFromHandle(zone));
    GrLightGetState(global, &g);
    GrLightGetState(local, &l);
    EXPECT_EQ((1u << g.slot) | (1u << l.slot), mask);
    Collect(&mask, &batchMask, GrLightZoneFromHandle(exclusive));
    GrLightGetState(only, &o);
    EXPECT_EQ(1u << o.slot, mask);

    // The current zone stands in for a model without one.
    GrLightZoneSelect(exclusive);
    Collect(&mask, &batchMask);
    EXPECT_EQ(1u << o.slot, mask);
    EXPECT_TRUE(GrLightZoneSelectDefault());

    CGrLightZone * clone = GrLightZoneClone(GrLightZoneFromHandle(zone));
    EXPECT_EQ(1u, GrLightZoneGetLightCount(clone));
    batchMask = 1u << l.slot;
    EXPECT_TRUE(Collect(&mask, &batchMask, clone));
    EXPECT_EQ(2u, __builtin_popcount(mask));
    EXPECT_FALSE(mask & (1u << l.slot));
    GrLightZoneRelease(clone);

    HandleClose(local);
    HandleClose(only);
    HandleClose(zone);
    HandleClose(exclusive);
    EXPECT_EQ(GrLightZoneGetCurrent(), GrLightZoneSelectDefault());
}

// Attenuated omni lights of a partitioned zone are found through the cells
// that the bound's square overlaps. An unattenuated near distance skips the
// box test, so only the partition keeps the far light away.
class GrLightPartitionTest : public GrLightTest {
protected:
    void SetUp () override {
        GrLightTest::SetUp();
        GrBoundFromBox(&m_bound, { 90, 90, -10 }, { 110, 110, 10 });
        m_zone = GrLightZoneCreate(0);
    }
    void TearDown () override {
        HandleClose(m_zone);
        GrLightTest::TearDown();
    }
    HGrLight AddOmni (float x, float y, float farDist) {
        m_lights.push_back(GrLightCreateInZone(m_zone, GR_LIGHT_OMNI, GRLIGHTTEST_WHITE, 1.0f));
        GrLightSetPosition(m_lights.back(), { x, y, 0 }, false);
        GrLightSetRange(m_lights.back(), UNATTENUATING_NEAR_DIST, farDist);
        return m_lights.back();
    }
    uint32_t SlotBit (HGrLight light) {
        GrLightState state;
        GrLightGetState(light, &state);
        return 1u << state.slot;
    }
    uint32_t CollectZone () {
        uint32_t mask = 0, batchMask = 0;
        EXPECT_TRUE(Collect(&mask, &batchMask, GrLightZoneFromHandle(m_zone)));
        return mask;
    }

    // Four cells of 32 tiles (3072 units) a side.
    const MathRect m_world = { 0, 0, 4 * 3072, 4 * 3072 };
    HGrLightZone   m_zone  = nullptr;
};

TEST_F(GrLightPartitionTest, ModelsSeeTheLightsOfTheirCells) {
    HGrLight near   = AddOmni(200, 200, 50);
    HGrLight far    = AddOmni(9000, 9000, 50);
    HGrLight border = AddOmni(3072 - 10, 100, 100);  // in two cells
    HGrLight global = AddOmni(9000, 9000, UNATTENUATING_NEAR_DIST);
    EXPECT_EQ(4u, GrLightZoneGetLightCount(GrLightZoneFromHandle(m_zone)));
    GrLightZoneSetPartition(m_zone, m_world, 32);
    EXPECT_EQ(1u, GrLightZoneGetLightCount(GrLightZoneFromHandle(m_zone)));

    // Collecting gives the lights their slots: the slots are read after it.
    uint32_t mask = CollectZone();
    EXPECT_EQ(SlotBit(near) | SlotBit(border) | SlotBit(global), mask);
    EXPECT_EQ(3u, __builtin_popcount(mask));
    EXPECT_EQ(3u, SentLights());

    // Lights follow their moves through the cells, and leave when disabled.
    GrLightSetPosition(far, { 150, 150, 0 }, false);
    GrLightSetPosition(near, { 5000, 200, 0 }, false);
    GrLightDisable(border);
    mask = CollectZone();
    EXPECT_EQ(SlotBit(far) | SlotBit(global), mask);
    GrLightEnable(border);
    GrLightSetRange(far, UNATTENUATING_NEAR_DIST, UNATTENUATING_NEAR_DIST);  // back to the list
    EXPECT_EQ(2u, GrLightZoneGetLightCount(GrLightZoneFromHandle(m_zone)));
    mask = CollectZone();
    EXPECT_EQ(SlotBit(far) | SlotBit(border) | SlotBit(global), mask);

    // A closed light leaves its cells.
    HandleClose(border);
    m_lights.erase(std::find(m_lights.begin(), m_lights.end(), border));
    mask = CollectZone();
    EXPECT_EQ(SlotBit(far) | SlotBit(global), mask);
}

// Building the partition again keeps its lights; a clone copies the lights
// of the list and of the partition.
TEST_F(GrLightPartitionTest, RebuildAndClone) {
    GrLightZoneSetPartition(m_zone, m_world, 32);
    HGrLight near = AddOmni(200, 200, 50);
    GrLightZoneSetPartition(m_zone, m_world, 4);
    uint32_t collected = CollectZone();
    EXPECT_EQ(SlotBit(near), collected);

    AddOmni(9000, 9000, UNATTENUATING_NEAR_DIST);
    AddOmni(9000, 9000, 50);
    CGrLightZone * clone = GrLightZoneClone(GrLightZoneFromHandle(m_zone));
    EXPECT_EQ(1u, GrLightZoneGetLightCount(clone));
    uint32_t mask = 0, batchMask = 0;
    EXPECT_TRUE(Collect(&mask, &batchMask, clone));
    EXPECT_EQ(2u, __builtin_popcount(mask));
    GrLightZoneRelease(clone);
}

TEST_F(GrLightTest, PartitionNeedsAZone) {
    EXPECT_ASSERT(GrLightZoneSetPartition(nullptr, { 0, 0, 3072, 3072 }, 32), "ptr");
}

} // namespace
