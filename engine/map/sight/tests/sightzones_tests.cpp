// The zones' placements in the sight build: levels 1 and up, facing along
// +y whatever their own forward, without keys.

#include "engine/map/sight/tests/sighttest.h"
#include "engine/map/zones/tests/zonestest.h"

namespace {

constexpr uint32_t SIGHT_ZONE_TREE = 0x5540;

class SightZones : public ZonesTest {};

TEST_F(SightZones, ZonePlacementsFaceAlongYWithoutKeys) {
    ArchiveModel(SIGHT_ZONE_TREE, PropWallModel("cylinder level=1 radius=30 top=200 bottom=0\n" + SightBox(4, 20, 20, 100)));
    Zones * zones = Load("zonedef id=1\nzonelayer size=40 radius=60 density=1 pattern=4 files=@0x5540:1:1\n"
                         "zone def=1 seed=7 altitude=0 points=96,96,96,2400,2400,2400,2400,96\n");
    ASSERT_TRUE(zones);
    Props * props = PropsTest::Load("prop model=@0x5540 pos=5000,5000,0 flags=0x80\n");
    ASSERT_TRUE(props);
    TArray<ZonePlacement> expected;
    ZonesGetPlacements(zones, 1, true, &expected);
    ASSERT_GT(expected.Count(), 8u);
    bool turned = false;
    for (const ZonePlacement & p : expected)
        turned |= p.forward.x != 0 || p.forward.y != 1;
    ASSERT_TRUE(turned) << "some placement faces elsewhere of its own";

    const Bytes     strip = SightStripped();
    TArray<uint8_t> full;
    ASSERT_EQ(1, SightBloat(props, zones, m_rect, (unsigned) strip.size(), strip.data(), &full));
    const SightTables t = SightSplit(full);
    ASSERT_EQ(expected.Count() * SIGHT_PLACEMENT_BYTES, t.placements.size());
    std::vector<bool> matched(expected.Count());
    for (size_t at = 0; at < t.placements.size(); at += SIGHT_PLACEMENT_BYTES) {
        const uint8_t * record = t.placements.data() + at;
        EXPECT_EQ(-1, (int32_t) MapReadU32(record + 52));
        float rows[3][4];
        for (unsigned k = 0; k < 12; ++k)
            rows[k / 4][k % 4] = MapReadF32(record + 4 + 4 * k);
        for (unsigned i = 0; i < expected.Count(); ++i) {
            if (!matched[i] && SightRowsFaceAlongY(rows, expected[i].position, expected[i].up, expected[i].scale)) {
                matched[i] = true;
                break;
            }
        }
    }
    EXPECT_EQ(std::vector<bool>(expected.Count(), true), matched);
}

} // namespace
