// The map writer's Path block (worldmappath.h).

#include "testing/world/worldmappath.h"
#include "testing/world/worldput.h"

#include "base/rtl/crc.h"

#include <cstdlib>

namespace {

constexpr uint32_t WORLD_PATH_SIGNATURE   = 0xEEFE704C;
constexpr uint8_t  WORLD_PATH_VERSION     = 12;
constexpr uint8_t  WORLD_PATH_TAG_STARTS  = 7;
constexpr uint8_t  WORLD_PATH_TAG_MAPS    = 8;
constexpr uint8_t  WORLD_PATH_TAG_GRID    = 13;
constexpr uint8_t  WORLD_PATH_TAG_CHECK   = 14;
constexpr uint8_t  WORLD_PATH_TAG_END     = 255;
constexpr unsigned WORLD_PATH_BLOAT_HEADER = 12;
constexpr unsigned WORLD_PATH_SUB_HEADER   = 5;

uint32_t PathNumber (const std::string & text) {
    return (uint32_t) strtoll(text.c_str(), nullptr, 0);
}

} // namespace

bool WorldMapPath::Write (const std::string & keyword, WorldRecordFields & fields, std::string * error) {
    if (keyword == "pathcheck") {
        m_checksum = PathNumber(WorldRecordTake(fields, "sum"));
        return true;
    }
    const std::vector<std::string> starts = WorldRecordSplit(WorldRecordTake(fields, "start"));
    if (starts.empty() || starts.size() % 2) {
        *error = "a path needs start=x,y pairs";
        return false;
    }
    m_path = true;
    for (const std::string & value : starts)
        m_starts.push_back(strtof(value.c_str(), nullptr));
    const std::string sequence = WorldRecordTake(fields, "sequence");
    m_sequence                 = sequence.empty() ? m_sequence : PathNumber(sequence);
    return true;
}

std::vector<uint8_t> WorldMapPath::Block () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, WORLD_PATH_SIGNATURE);
    WorldPutU8(&block, WORLD_PATH_VERSION);
    WorldPutU32(&block, m_sequence);
    WorldPutU8(&block, WORLD_PATH_TAG_STARTS);
    WorldPutU16(&block, (uint32_t) m_starts.size() / 2);
    for (float value : m_starts)
        WorldPutF32(&block, value);
    WorldPutU8(&block, WORLD_PATH_TAG_CHECK);
    WorldPutU32(&block, m_checksum);
    WorldPutU8(&block, 0);
    WorldPutU8(&block, WORLD_PATH_TAG_END);
    return block;
}

bool WorldMapPathChecksum (const uint8_t bloated[], unsigned bytes, uint32_t * checksum) {
    *checksum = 0;
    for (unsigned pos = WORLD_PATH_BLOAT_HEADER; pos + WORLD_PATH_SUB_HEADER <= bytes;) {
        const uint8_t tag = bloated[pos];
        uint32_t      length = 0;
        for (unsigned b = 0; b < 4; ++b)
            length |= (uint32_t) bloated[pos + 1 + b] << (8 * b);
        pos += WORLD_PATH_SUB_HEADER;
        if (length > bytes - pos)
            return false;
        if (tag == WORLD_PATH_TAG_MAPS || tag == WORLD_PATH_TAG_GRID)
            *checksum ^= CrcCompute(0, bloated + pos, length);
        if (tag == WORLD_PATH_TAG_END)
            return true;
        pos += length;
    }
    return false;
}
