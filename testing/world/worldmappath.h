#pragma once
// The map writer's Path block in the form a downloaded map carries it: the
// walkable area's start points and the server's checksum of the path maps,
// which the client builds itself when it bloats the map.
//
//   path start=x,y,x,y,... sequence=    the start points (sequence 1 when left out)
//   pathcheck sum=                      the server's checksum (0 when left out); no block
//                                       without a path record

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldMapPath {
public:
    static bool IsRecord (const std::string & keyword) { return keyword == "path" || keyword == "pathcheck"; }
    // False with *error for fields it cannot write.
    bool        Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);

    bool                 HasPath () const { return m_path; }
    std::vector<uint8_t> Block () const;

private:
    bool               m_path     = false;
    uint32_t           m_sequence = 1;
    uint32_t           m_checksum = 0;
    std::vector<float> m_starts;
};

// The checksum the server gives a bloated Path chunk: the CRC-32 of its
// path maps' body (tag 8) XOR that of its obstacle grid's (tag 13); false
// for a chunk whose sub-chunks do not parse.
bool WorldMapPathChecksum (const uint8_t bloated[], unsigned bytes, uint32_t * checksum);
