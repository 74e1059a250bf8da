// The map writer's Water and Shore blocks (worldmapwater.h).

#include "testing/world/worldmapwater.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

uint32_t WaterNumber (WorldRecordFields & fields, const char name[], uint32_t otherwise) {
    const std::string text = WorldRecordTake(fields, name);
    return text.empty() ? otherwise : (uint32_t) strtoll(text.c_str(), nullptr, 0);
}

float WaterFloat (WorldRecordFields & fields, const char name[]) {
    return strtof(WorldRecordTake(fields, name).c_str(), nullptr);
}

}  // namespace

bool WorldMapWater::IsRecord (const std::string & keyword) {
    return keyword == "water" || keyword == "shorechain" || keyword == "shore";
}

bool WorldMapWater::Write (const std::string & keyword, WorldRecordFields & fields, std::string * error) {
    if (keyword == "water") {
        m_water        = true;
        m_waterVersion = WaterNumber(fields, "version", 1);
        m_quality      = WaterNumber(fields, "quality", 1);
        m_patterns     = WorldRecordSplit(WorldRecordTake(fields, "patterns"));
        return true;
    }
    m_shore = true;
    if (keyword == "shore") {
        m_shoreSignature = WaterNumber(fields, "signature", m_shoreSignature);
        m_shoreVersion   = WaterNumber(fields, "version", m_shoreVersion);
        m_shoreCut       = WaterNumber(fields, "cut", 0);
        return true;
    }
    const std::vector<std::string> points = WorldRecordSplit(WorldRecordTake(fields, "points"));
    if (points.size() % 2) {
        *error = "a shore chain needs x,y pairs";
        return false;
    }
    std::vector<uint8_t> chain;
    WorldPutU32(&chain, WaterNumber(fields, "loop", 0));
    WorldPutF32(&chain, WaterFloat(fields, "level"));
    WorldPutF32(&chain, WaterFloat(fields, "opacity"));
    WorldPutF32(&chain, WaterFloat(fields, "frequency"));
    WorldPutU32(&chain, (uint32_t) points.size() / 2);
    for (const std::string & value : points)
        WorldPutF32(&chain, strtof(value.c_str(), nullptr));
    const std::string texture = WorldRecordTake(fields, "texture");
    uint32_t          index   = 0;
    while (index < m_shoreNames.size() && m_shoreNames[index] != texture)
        ++index;
    if (index == m_shoreNames.size() && !texture.empty())
        m_shoreNames.push_back(texture);
    WorldPutU32(&chain, WaterNumber(fields, "index", index));
    m_chains.push_back(chain);
    return true;
}

std::vector<uint8_t> WorldMapWater::WaterBlock () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, m_waterVersion);
    WorldPutU8(&block, m_quality);
    return block;
}

std::vector<uint8_t> WorldMapWater::ShoreBlock () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, m_shoreSignature);
    WorldPutU32(&block, m_shoreVersion);
    WorldPutU32(&block, (uint32_t) m_chains.size());
    for (const std::vector<uint8_t> & chain : m_chains)
        block.insert(block.end(), chain.begin(), chain.end());
    WorldPutU8(&block, 255);
    WorldPutU32(&block, 0);
    block.resize(block.size() - (m_shoreCut < block.size() ? m_shoreCut : block.size()));
    return block;
}
