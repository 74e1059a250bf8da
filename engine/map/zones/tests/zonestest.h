#pragma once
// What the zones tests share: stripped Zones blocks from the map writer's
// zone records, their bloat and import over an empty terrain, the zone
// models in the test's archive, and the props of a level's cells.

#include "engine/map/mapdata.h"
#include "engine/map/tests/maptest.h"
#include "engine/map/tests/propstest.h"
#include "engine/map/zones/zonelocal.h"
#include "engine/terrain/terrain.h"
#include "testing/world/worldmapzones.h"

#include <optional>
#include <string>
#include <vector>

// A tree: a level-1 cylinder of radius 30 and height 200 (so it can hide the
// camera's target) over the props' wall.
constexpr uint32_t ZONE_TREE = 0x5500;
// A stone with a level-0 cylinder alone: radius 0.
constexpr uint32_t ZONE_STONE = 0x5501;

using ZonesText = BlockText;

class ZonesTest : public PropsTest {
protected:
    void SetUp () override {
        PropsTest::SetUp();
        ZonesSetRangeScale(1);
        ArchiveModel(ZONE_TREE, PropWallModel("cylinder level=1 radius=30 top=200 bottom=0\n"));
        ArchiveModel(ZONE_STONE, PropWallModel());
        m_terrain = TrnCreateEmpty({ m_rect.x0, m_rect.y0, m_rect.x1, m_rect.y1 }, 0);
        m_ground.emplace(m_terrain);
    }
    void TearDown () override {
        for (Zones * zones : m_zones)
            ZonesDestroy(zones);
        m_ground.reset();
        TrnDestroy(m_terrain);
        PropsTest::TearDown();
    }
    static ZonesText Stripped (const std::string & text) {
        return StrippedBlock<WorldMapZones>(text, "not a zones record");
    }
    bool Bloat (const ZonesText & text, TArray<uint8_t> * full) const {
        return ZonesBloat(m_rect, 0, (unsigned) text.block.size(), text.block.data(), full);
    }
    Zones * Import (const TArray<uint8_t> & full, const ZonesText & text) {
        Zones * zones = ZonesImport(m_rect, 0, full.Count(), full.Ptr(), text.names.c_str());
        if (zones) {
            ZonesSetTerrain(zones, m_terrain);
            m_zones.push_back(zones);
        }
        return zones;
    }
    // The zones a map load makes of the records.
    Zones * Load (const std::string & records) {
        const ZonesText text = Stripped(records);
        TArray<uint8_t> full;
        EXPECT_TRUE(Bloat(text, &full));
        return Import(full, text);
    }
    // The props of one cell after its level's window is set to it alone.
    static std::vector<ZoneProp> Populate (Zones * zones, unsigned level, int32_t x, int32_t y) {
        ZoneLevelSetRect(zones, level, { x, y, x + 1, y + 1 });
        const uint32_t   word  = ZoneCellWord(zones->map, level, x, y);
        const ZoneProp * props = ZoneCellProps(&zones->map, word);
        return std::vector<ZoneProp>(props, props + (word >> ZONE_CELL_COUNT_SHIFT));
    }
    void SetHeights (float z) {
        TrnCoord dims = m_terrain->dims;
        for (unsigned y = 0; y <= dims.y; ++y)
            for (unsigned x = 0; x <= dims.x; ++x)
                m_terrain->mapMgr.heights.Cell(x, y) = z;
    }

    TerrainRecord *                     m_terrain = nullptr;
    // The clusters take the ground's light maps from the current map.
    std::optional<MapTestCurrentGround> m_ground;
    std::vector<Zones *>                m_zones;
};
