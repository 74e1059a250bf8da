// The map writer's Sight block (worldmapsight.h).

#include "testing/world/worldmapsight.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

constexpr uint8_t WORLD_SIGHT_END_TAG = 255;

} // namespace

bool WorldMapSight::Write (const std::string &, WorldRecordFields & fields, std::string *) {
    m_sight = true;
    if (fields.count("signature"))
        m_signature = (uint32_t) strtoll(WorldRecordTake(fields, "signature").c_str(), nullptr, 0);
    if (fields.count("version"))
        m_version = (uint32_t) strtoll(WorldRecordTake(fields, "version").c_str(), nullptr, 0);
    return true;
}

std::vector<uint8_t> WorldMapSight::Block () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, m_signature);
    WorldPutU32(&block, m_version);
    block.push_back(WORLD_SIGHT_END_TAG);
    return block;
}
