// The map writer's small blocks (worldmapblocks.h).

#include "testing/world/worldmapblocks.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t BLOCK_KIND_MISSION   = 7;
constexpr uint32_t BLOCK_KIND_LOCATIONS = 10;
constexpr uint32_t BLOCK_KIND_COLLISION = 14;
constexpr uint32_t BLOCK_KIND_LIGHT     = 15;
constexpr uint32_t BLOCK_KIND_SOUND     = 18;
constexpr uint32_t MISSION_SIGNATURE    = 0x40010020;
constexpr uint32_t LIGHT_SIGNATURE      = 0x4554494C;
constexpr uint32_t LOCATIONS_SIGNATURE  = 0x090923F8;
constexpr uint32_t COLLISION_SIGNATURE  = 0xFA9A8550;
constexpr uint32_t SOUND_SIGNATURE      = 0x6d736e64;
constexpr unsigned BLOCK_NO_NAME        = 0xffff;
constexpr uint8_t  BLOCK_TAG_END        = 255;

uint32_t BlockNumber (WorldRecordFields & fields, const char name[]) {
    return (uint32_t) strtoll(WorldRecordTake(fields, name).c_str(), nullptr, 0);
}

float BlockFloat (WorldRecordFields & fields, const char name[]) {
    return strtof(WorldRecordTake(fields, name).c_str(), nullptr);
}

void BlockAppend (Bytes * out, const Bytes & data) {
    out->insert(out->end(), data.begin(), data.end());
}

}  // namespace

unsigned WorldMapBlocks::SoundName (const std::string & name) {
    return name.empty() ? BLOCK_NO_NAME : WorldRecordNameIndex(&m_soundNames, name);
}

bool WorldMapBlocks::Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
    if (keyword == "mission") {
        const std::vector<std::string> eye    = WorldRecordSplit(WorldRecordTake(fields, "eye"));
        const std::vector<std::string> target = WorldRecordSplit(WorldRecordTake(fields, "target"));
        if ((!eye.empty() && eye.size() != 3) || (!target.empty() && target.size() != 3)) {
            *fault = "the camera takes eye=x,y,z and target=x,y,z";
            return true;
        }
        for (unsigned i = 0; i < eye.size(); ++i)
            m_camera[i] = strtof(eye[i].c_str(), nullptr);
        for (unsigned i = 0; i < target.size(); ++i)
            m_camera[3 + i] = strtof(target[i].c_str(), nullptr);
        m_missionShort = BlockNumber(fields, "short") != 0;
        m_mission      = true;
    } else if (keyword == "start") {
        const uint32_t type = BlockNumber(fields, "type");
        if (type > 2) {
            *fault = "start types are 0 to 2";
            return true;
        }
        Bytes & out = m_starts[type];
        if (type == 2) {
            WorldPutF32(&out, BlockFloat(fields, "x"));
            WorldPutF32(&out, BlockFloat(fields, "y"));
        } else {
            WorldPutU32(&out, BlockNumber(fields, "x"));
            WorldPutU32(&out, BlockNumber(fields, "y"));
            WorldPutU8(&out, BlockNumber(fields, "angle"));
            WorldPutU32(&out, BlockNumber(fields, "value"));
        }
        ++m_startCounts[type];
        m_mission = true;
    } else if (keyword == "light") {
        const std::vector<std::string> pos = WorldRecordSplit(WorldRecordTake(fields, "pos"));
        if (pos.size() != 3) {
            *fault = "a light needs pos=x,y,z";
            return true;
        }
        for (const std::string & value : pos)
            WorldPutU32(&m_lights, (uint32_t) strtol(value.c_str(), nullptr, 0));
        WorldPutU32(&m_lights, BlockNumber(fields, "near"));
        WorldPutU32(&m_lights, BlockNumber(fields, "far"));
        const uint32_t rgb = BlockNumber(fields, "color");
        WorldPutU8(&m_lights, rgb >> 16);
        WorldPutU8(&m_lights, rgb >> 8);
        WorldPutU8(&m_lights, rgb);
        WorldPutU8(&m_lights, BlockNumber(fields, "intensity"));
        ++m_lightCount;
    } else if (keyword == "location") {
        const uint32_t list = BlockNumber(fields, "list");
        if (list > 1) {
            *fault = "location lists are 0 and 1";
            return true;
        }
        WorldPutF32(&m_locations[list], BlockFloat(fields, "x"));
        WorldPutF32(&m_locations[list], BlockFloat(fields, "y"));
        WorldPutU8(&m_locations[list], BlockNumber(fields, "angle"));
        WorldPutU16(&m_locations[list], BlockNumber(fields, "value"));
        ++m_locationCounts[list];
        m_locationsUsed = true;
    } else if (keyword == "collision") {
        const std::vector<std::string> points = WorldRecordSplit(WorldRecordTake(fields, "points"));
        if (points.size() % 3 || points.size() / 3 > 255) {
            *fault = "a polyline takes x,y,flags triples, at most 255";
            return true;
        }
        WorldPutU8(&m_polylines, (uint32_t) points.size() / 3);
        for (unsigned i = 0; i < points.size(); i += 3) {
            WorldPutU32(&m_polylines, (uint32_t) strtol(points[i].c_str(), nullptr, 0));
            WorldPutU32(&m_polylines, (uint32_t) strtol(points[i + 1].c_str(), nullptr, 0));
            WorldPutU8(&m_polylines, (uint32_t) strtoul(points[i + 2].c_str(), nullptr, 0));
        }
        ++m_polylineCount;
        m_pointCount += (unsigned) points.size() / 3;
    } else if (keyword == "collisiontotal") {
        m_pointTotal = BlockNumber(fields, "total");
    } else if (keyword == "sound") {
        m_soundDefaults[0] = SoundName(WorldRecordTake(fields, "ambient"));
        m_soundDefaults[1] = SoundName(WorldRecordTake(fields, "music"));
        m_sound            = true;
    } else if (keyword == "soundsource") {
        WorldPutU16(&m_sources, SoundName(WorldRecordTake(fields, "ambient")));
        WorldPutU16(&m_sources, SoundName(WorldRecordTake(fields, "music")));
        for (const char * name : { "x", "y", "inner", "outer", "middle" })
            WorldPutU32(&m_sources, BlockNumber(fields, name));
        ++m_sourceCount;
        m_sound = true;
    } else {
        return false;
    }
    return true;
}

std::vector<WorldMapBlocks::Block> WorldMapBlocks::Blocks () const {
    std::vector<Block> blocks;
    if (m_mission) {
        Bytes out;
        WorldPutU32(&out, MISSION_SIGNATURE);
        WorldPutU8(&out, 10);
        for (float value : m_camera)
            WorldPutF32(&out, value);
        for (unsigned type = 0; type < (m_missionShort ? 2u : 3u); ++type) {
            WorldPutU16(&out, m_startCounts[type]);
            BlockAppend(&out, m_starts[type]);
        }
        blocks.push_back({ BLOCK_KIND_MISSION, out });
    }
    if (m_lightCount) {
        Bytes out;
        WorldPutU32(&out, LIGHT_SIGNATURE);
        WorldPutU8(&out, 2);
        WorldPutU16(&out, m_lightCount);
        BlockAppend(&out, m_lights);
        blocks.push_back({ BLOCK_KIND_LIGHT, out });
    }
    if (m_locationsUsed) {
        Bytes out;
        WorldPutU32(&out, LOCATIONS_SIGNATURE);
        WorldPutU32(&out, 0);
        for (unsigned list = 0; list < 2; ++list) {
            WorldPutU8(&out, list);
            WorldPutU16(&out, m_locationCounts[list]);
            BlockAppend(&out, m_locations[list]);
        }
        WorldPutU8(&out, BLOCK_TAG_END);
        blocks.push_back({ BLOCK_KIND_LOCATIONS, out });
    }
    if (m_polylineCount || m_pointTotal >= 0) {
        Bytes out;
        WorldPutU32(&out, COLLISION_SIGNATURE);
        WorldPutU8(&out, 0);
        WorldPutU16(&out, m_polylineCount);
        WorldPutU16(&out, m_pointTotal >= 0 ? (uint32_t) m_pointTotal : m_pointCount);
        BlockAppend(&out, m_polylines);
        blocks.push_back({ BLOCK_KIND_COLLISION, out });
    }
    if (m_sound) {
        Bytes out;
        WorldPutU32(&out, SOUND_SIGNATURE);
        WorldPutU32(&out, 2);
        WorldPutU8(&out, 0);
        WorldPutU16(&out, m_soundDefaults[0]);
        WorldPutU16(&out, m_soundDefaults[1]);
        WorldPutU8(&out, 1);
        WorldPutU16(&out, m_sourceCount);
        BlockAppend(&out, m_sources);
        WorldPutU8(&out, BLOCK_TAG_END);
        blocks.push_back({ BLOCK_KIND_SOUND, out });
    }
    return blocks;
}

std::string WorldMapBlocks::SoundNames () const {
    return WorldRecordJoin(m_soundNames);
}
