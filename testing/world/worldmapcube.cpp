// The map writer's CubeMap block (worldmapcube.h).

#include "testing/world/worldmapcube.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

constexpr uint32_t WORLD_CUBE_SIGNATURE = 0x45425543;  // "CUBE"
constexpr uint32_t WORLD_CUBE_VERSION   = 2;
constexpr uint8_t  WORLD_CUBE_END_TAG   = 255;
constexpr unsigned WORLD_CUBE_FACES     = 6;
constexpr unsigned WORLD_DDS_HEAD_BYTES = 124;

} // namespace

std::vector<uint8_t> WorldCubeImage (uint32_t rgb) {
    std::vector<uint8_t> dds = { 'D', 'D', 'S', ' ' };
    WorldPutU32(&dds, WORLD_DDS_HEAD_BYTES);
    WorldPutU32(&dds, 0x1007);  // caps, height, width, pixel format
    WorldPutU32(&dds, 4);
    WorldPutU32(&dds, 4);
    dds.resize(76, 0);
    WorldPutU32(&dds, 32);      // pixel format size
    WorldPutU32(&dds, 0x4);     // four-character code
    dds.insert(dds.end(), { 'D', 'X', 'T', '1' });
    dds.resize(108, 0);
    WorldPutU32(&dds, 0x1008);  // complex texture
    WorldPutU32(&dds, 0xFE00);  // cube map with all six faces
    dds.resize(4 + WORLD_DDS_HEAD_BYTES, 0);
    const uint32_t rgb565 = ((rgb >> 19 & 31) << 11) | ((rgb >> 10 & 63) << 5) | (rgb >> 3 & 31);
    for (unsigned face = 0; face < WORLD_CUBE_FACES; ++face) {
        WorldPutU16(&dds, rgb565);
        WorldPutU16(&dds, rgb565);
        WorldPutU32(&dds, 0);
    }
    return dds;
}


bool WorldMapCube::Write (const std::string &, WorldRecordFields & fields, std::string * error) {
    const std::vector<std::string> pos = WorldRecordSplit(WorldRecordTake(fields, "pos"));
    if (pos.size() != 3) {
        *error = "a cube sample needs pos=x,y,z";
        return false;
    }
    m_cube                  = true;
    const std::string flags = WorldRecordTake(fields, "flags");
    const std::string color = WorldRecordTake(fields, "color");
    const bool        empty = WorldRecordTake(fields, "empty") == "1";
    const std::vector<uint8_t> image =
        empty ? std::vector<uint8_t>() : WorldCubeImage((uint32_t) strtoul(color.c_str(), nullptr, 0));
    std::vector<uint8_t> sample;
    WorldPutU32(&sample, (uint32_t) image.size());
    for (const std::string & value : pos)
        WorldPutF32(&sample, strtof(value.c_str(), nullptr));
    WorldPutU32(&sample, flags.empty() ? 1 : (uint32_t) strtoul(flags.c_str(), nullptr, 0));
    sample.insert(sample.end(), image.begin(), image.end());
    m_samples.push_back(sample);
    return true;
}

std::vector<uint8_t> WorldMapCube::Block () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, WORLD_CUBE_SIGNATURE);
    WorldPutU32(&block, WORLD_CUBE_VERSION);
    WorldPutU8(&block, 0);
    WorldPutU16(&block, (uint32_t) m_samples.size());
    for (const std::vector<uint8_t> & sample : m_samples)
        block.insert(block.end(), sample.begin(), sample.end());
    WorldPutU8(&block, WORLD_CUBE_END_TAG);
    return block;
}
