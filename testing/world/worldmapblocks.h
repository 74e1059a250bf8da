#pragma once
// The map writer's Mission, Light, Locations, Collision and Sound blocks.
// Numbers are the blocks' own stored values; a record's missing number is 0.
//
//   mission eye=x,y,z target=x,y,z short=1   the start camera (floats); short=1 ends the
//                                            block after the type-1 list
//   start type=0|1 x= y= angle= value=       a start point: whole units, the signed angle byte
//   start type=2 x= y=                       a start point of type 2 (floats)
//   light pos=x,y,z near= far= color=0xRRGGBB intensity=
//                                            a light: whole units, the intensity byte
//   location list=0|1 x= y= angle= value=    a placed point, stripped: floats, the angle
//                                            byte and the u16 value
//   collision points=x,y,flags,...           a polyline: whole units and the flags byte
//   collisiontotal total=                    the header's point total (the points' own count
//                                            when left out)
//   sound ambient=NAME music=NAME            the default ambient sound and music
//   soundsource ambient=NAME music=NAME x= y= inner= middle= outer=
//                                            a source; a name left out is none
// The Sound block's names form its dependency list, in order of first use.

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldMapBlocks {
public:
    // False when the keyword is none of these blocks'; a fault goes to *fault.
    bool Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault);

    struct Block {
        uint32_t             kind;
        std::vector<uint8_t> data;
    };
    // The blocks the records asked for.
    std::vector<Block> Blocks () const;
    // The Sound block's names, joined by commas; empty without one.
    std::string        SoundNames () const;

private:
    unsigned SoundName (const std::string & name);

    bool                     m_mission      = false;
    bool                     m_missionShort = false;
    float                    m_camera[6]    = { 0, 0, -7000, 0, 1, 0 };
    std::vector<uint8_t>     m_starts[3];
    unsigned                 m_startCounts[3] = {};
    std::vector<uint8_t>     m_lights;
    unsigned                 m_lightCount = 0;
    std::vector<uint8_t>     m_locations[2];
    unsigned                 m_locationCounts[2] = {};
    bool                     m_locationsUsed     = false;
    std::vector<uint8_t>     m_polylines;
    unsigned                 m_polylineCount = 0;
    unsigned                 m_pointCount    = 0;
    int64_t                  m_pointTotal    = -1;
    bool                     m_sound         = false;
    unsigned                 m_soundDefaults[2] = { 0xffff, 0xffff };
    std::vector<uint8_t>     m_sources;
    unsigned                 m_sourceCount = 0;
    std::vector<std::string> m_soundNames;
};
