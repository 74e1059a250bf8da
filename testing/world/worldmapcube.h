#pragma once
// The map writer's CubeMap block: samples whose images are plain 4 x 4 DXT1
// cube maps of one colour, enough for the client to decode and draw.
//
//   cubesample pos=x,y,z flags= color=0xRRGGBB empty=1
//                          one sample (flags 1 when left out); empty=1 stores
//                          no image bytes at all

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A DDS cube map of six 4 x 4 DXT1 faces, each one block of the colour.
std::vector<uint8_t> WorldCubeImage (uint32_t rgb);

class WorldMapCube {
public:
    static bool IsRecord (const std::string & keyword) { return keyword == "cubesample"; }
    // False with *error for fields it cannot write.
    bool        Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);

    bool                 HasCube () const { return m_cube; }
    std::vector<uint8_t> Block () const;

private:
    bool                              m_cube = false;
    std::vector<std::vector<uint8_t>> m_samples;
};
