#pragma once
// The map writer's Sight block. A downloaded map carries only its header and
// end tag: the client builds the rest when it bloats the map.
//
//   sight version= signature=      the block (version 2 and the block's own
//                                  signature when left out)

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldMapSight {
public:
    static bool IsRecord (const std::string & keyword) { return keyword == "sight"; }
    bool        Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);

    bool                 HasSight () const { return m_sight; }
    std::vector<uint8_t> Block () const;

private:
    bool     m_sight     = false;
    uint32_t m_signature = 0x53474854;
    uint32_t m_version   = 2;
};
