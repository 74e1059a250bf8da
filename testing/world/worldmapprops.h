#pragma once
// The map writer's Props block: prop records of a map text become the
// stripped Props chunk and its list of model and texture names.
//
//   props version=                       the block's version (17 when left out)
//   prop model=NAME pos=x,y,z angles=a,b,c scale= flags= footprint=dx,dy,...
//                                        angles in steps of pi/128, scale as its byte code
//                                        (127, nearest 1, when left out);
//                                        footprint offsets from the position, whole units
//   propkey key= prop=                   a key of a prop, by its index
//   proptexture prop= name=NAME          a prop's own texture
// Names are the dependency list's: @ID for an archive file id.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/world/worldrecords.h"

class WorldMapProps {
public:
    // False when the keyword is not a props record; a fault goes to *fault.
    bool Read (const std::string & keyword, WorldRecordFields & fields, std::string * fault);
    bool Empty () const { return m_records.empty() && m_keys.empty() && m_textures.empty(); }
    // The stripped block: header, tags 0 and 4, tag 6 when a prop has a
    // texture, the end tag.
    std::vector<uint8_t> Block () const;
    // The names, joined by commas, in the order the block indexes them.
    std::string Names () const;

private:
    unsigned NameIndex (const std::string & name);

    unsigned                 m_version = 17;
    std::vector<uint8_t>     m_records;
    unsigned                 m_count = 0;
    std::vector<uint8_t>     m_keys;
    std::vector<uint8_t>     m_textures;
    std::vector<std::string> m_names;
};
