#pragma once
// The map writer's Occluders and VisData blocks.
//
//   occluder id= points=x,y,z,x,y,z,...   one occluder polygon of the Occluders block
//   visdata margin=                       the VisData block's height margin
//   vischunk x= y= base= step= cells=INDEX:CODE,...
//                                         the height codes of one terrain chunk's 256
//                                         cells (0, no height, where not listed);
//                                         the writer run-length encodes them

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class WorldMapVis {
public:
    static bool IsRecord (const std::string & keyword);
    // False with *error for fields it cannot write.
    bool        Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);

    bool HasOccluders () const { return !m_occluders.empty(); }
    bool HasVisData () const { return m_visData; }
    std::vector<uint8_t> OccludersBlock () const;
    // chunksX x chunksY: the map's extent in terrain chunks, which the
    // offset table covers row by row.
    std::vector<uint8_t> VisDataBlock (unsigned chunksX, unsigned chunksY) const;

private:
    bool Chunk (WorldRecordFields & fields, std::string * error);

    std::vector<std::vector<uint8_t>>                           m_occluders;
    bool                                                        m_visData = false;
    float                                                       m_margin  = 240;
    std::map<std::pair<unsigned, unsigned>, std::vector<uint8_t>> m_chunks;  // (y, x): record
};
