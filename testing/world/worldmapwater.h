#pragma once
// The map writer's Water and Shore blocks, with their dependency lists.
//
//   water quality= version= patterns=NAME,...     the Water block (version 1 and
//                                                 quality 1 when left out) and its
//                                                 pattern frame names
//   shorechain loop= level= opacity= frequency= points=x,y,x,y,... texture=NAME index=
//                                                 one chain of the Shore block; its
//                                                 texture joins the names in order of
//                                                 first use, or index= gives the
//                                                 stored index itself
//   shore version= signature= cut=N               the Shore block's header, and N
//                                                 bytes cut from its end

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldMapWater {
public:
    static bool IsRecord (const std::string & keyword);
    // False with *error for fields it cannot write.
    bool Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);

    bool                             HasWater () const { return m_water; }
    bool                             HasShore () const { return m_shore; }
    std::vector<uint8_t>             WaterBlock () const;
    std::vector<uint8_t>             ShoreBlock () const;
    const std::vector<std::string> & WaterNames () const { return m_patterns; }
    const std::vector<std::string> & ShoreNames () const { return m_shoreNames; }

private:
    bool                              m_water        = false;
    bool                              m_shore        = false;
    uint32_t                          m_waterVersion = 1;
    uint32_t                          m_quality      = 1;
    std::vector<std::string>          m_patterns;
    uint32_t                          m_shoreSignature = 0x53484f52;
    uint32_t                          m_shoreVersion   = 3;
    unsigned                          m_shoreCut       = 0;
    std::vector<std::vector<uint8_t>> m_chains;
    std::vector<std::string>          m_shoreNames;
};
