// The map writer's Occluders and VisData blocks (worldmapvis.h).

#include "testing/world/worldmapvis.h"
#include "testing/world/worldput.h"

#include <cstdlib>

namespace {

constexpr uint32_t WORLD_OCCLUDERS_SIGNATURE = 0x46554342;  // "BCUF"
constexpr uint32_t WORLD_OCCLUDERS_VERSION   = 1;
constexpr uint32_t WORLD_VISDATA_SIGNATURE   = 0x44534956;  // "VISD"
constexpr uint8_t  WORLD_VIS_END_TAG         = 255;
constexpr unsigned WORLD_VIS_CHUNK_CELLS     = 256;

float VisFloat (WorldRecordFields & fields, const char name[]) {
    return strtof(WorldRecordTake(fields, name).c_str(), nullptr);
}

unsigned VisNumber (const std::string & text) {
    return (unsigned) strtoul(text.c_str(), nullptr, 0);
}

// A run of k equal codes is the code, then for k of 2 or more the code again
// and the k - 2 cells that follow it.
void EncodeRuns (const uint8_t codes[WORLD_VIS_CHUNK_CELLS], std::vector<uint8_t> * out) {
    for (unsigned cell = 0; cell < WORLD_VIS_CHUNK_CELLS;) {
        unsigned run = 1;
        while (cell + run < WORLD_VIS_CHUNK_CELLS && codes[cell + run] == codes[cell])
            ++run;
        WorldPutU8(out, codes[cell]);
        if (run >= 2) {
            WorldPutU8(out, codes[cell]);
            WorldPutU8(out, run - 2);
        }
        cell += run;
    }
}

} // namespace

bool WorldMapVis::IsRecord (const std::string & keyword) {
    return keyword == "occluder" || keyword == "visdata" || keyword == "vischunk";
}

bool WorldMapVis::Write (const std::string & keyword, WorldRecordFields & fields, std::string * error) {
    if (keyword == "visdata") {
        m_visData = true;
        m_margin  = VisFloat(fields, "margin");
        return true;
    }
    if (keyword == "vischunk")
        return Chunk(fields, error);
    const std::vector<std::string> points = WorldRecordSplit(WorldRecordTake(fields, "points"));
    if (points.empty() || points.size() % 3 || points.size() / 3 > 255) {
        *error = "an occluder needs 1 to 255 x,y,z points";
        return false;
    }
    std::vector<uint8_t> occluder;
    WorldPutU8(&occluder, (uint32_t) points.size() / 3);
    WorldPutU32(&occluder, VisNumber(WorldRecordTake(fields, "id")));
    for (const std::string & value : points)
        WorldPutF32(&occluder, strtof(value.c_str(), nullptr));
    m_occluders.push_back(occluder);
    return true;
}

bool WorldMapVis::Chunk (WorldRecordFields & fields, std::string * error) {
    uint8_t codes[WORLD_VIS_CHUNK_CELLS] = {};
    for (const std::string & cell : WorldRecordSplit(WorldRecordTake(fields, "cells"))) {
        const size_t   colon = cell.find(':');
        const unsigned index = VisNumber(cell.substr(0, colon));
        if (colon == std::string::npos || index >= WORLD_VIS_CHUNK_CELLS) {
            *error = "vischunk cells are INDEX:CODE with an index below 256";
            return false;
        }
        codes[index] = (uint8_t) VisNumber(cell.substr(colon + 1));
    }
    const unsigned       x = VisNumber(WorldRecordTake(fields, "x"));
    const unsigned       y = VisNumber(WorldRecordTake(fields, "y"));
    std::vector<uint8_t> record;
    WorldPutF32(&record, VisFloat(fields, "base"));
    WorldPutF32(&record, VisFloat(fields, "step"));
    EncodeRuns(codes, &record);
    m_chunks[{ y, x }] = record;
    return true;
}

std::vector<uint8_t> WorldMapVis::OccludersBlock () const {
    std::vector<uint8_t> block;
    WorldPutU32(&block, WORLD_OCCLUDERS_SIGNATURE);
    WorldPutU32(&block, WORLD_OCCLUDERS_VERSION);
    WorldPutU8(&block, 0);
    WorldPutU16(&block, (uint32_t) m_occluders.size());
    for (const std::vector<uint8_t> & occluder : m_occluders)
        block.insert(block.end(), occluder.begin(), occluder.end());
    WorldPutU8(&block, WORLD_VIS_END_TAG);
    return block;
}

std::vector<uint8_t> WorldMapVis::VisDataBlock (unsigned chunksX, unsigned chunksY) const {
    std::vector<uint8_t> heights;
    std::vector<uint8_t> records;
    const uint32_t       tableBytes = 4 * chunksX * chunksY;
    for (unsigned y = 0; y < chunksY; ++y) {
        for (unsigned x = 0; x < chunksX; ++x) {
            const auto found = m_chunks.find({ y, x });
            if (found == m_chunks.end()) {
                WorldPutU32(&heights, UINT32_MAX);
                continue;
            }
            WorldPutU32(&heights, tableBytes + (uint32_t) records.size());
            records.insert(records.end(), found->second.begin(), found->second.end());
        }
    }
    heights.insert(heights.end(), records.begin(), records.end());
    std::vector<uint8_t> block;
    WorldPutU32(&block, WORLD_VISDATA_SIGNATURE);
    WorldPutU32(&block, 0);
    WorldPutF32(&block, m_margin);
    WorldPutU32(&block, (uint32_t) heights.size());
    block.insert(block.end(), heights.begin(), heights.end());
    return block;
}
