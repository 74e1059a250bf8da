#pragma once
// The map writer's Environment block: the records below become the block,
// and the texture names they give its dependency list, in order of first use.
// Numbers are the block's own stored values (bytes, u16, u32); colours are
// 0xRRGGBB; a texture is a file name, or none when left out.
//
//   envrow table=cloud opacity= fade= height= scale= scroll= texture=
//   envrow table=post blur= rampa= rampb= color=
//   envrow table=fog color= start= end= hazebottom= hazetop=
//   envrow table=light color1= intensity1= color2= intensity2=
//   envrow table=aux texture=
//   envrow table=sky dome= layers=A,B,C sun= haze= scroll1= scroll2= sunsize= hazebase=
//   envrow table=water kind= mask= altitude= floats=F1,...,F9 color1=0xAARRGGBB color2= textures=A,B
//   envrow table=wind azimuth= elevation= gust= speed=
//   envglobal rows=I0,...,I7 angle= version=      the global row (and the block's version)
//   envplace rows=I0,...,I7 x= y= inner= outer=   a placed environment
//   envtag value= env= inactive=                  env: a placed index, 65535 the global one
//   envpolygon env= points=x,y,x,y,...
//
// Rows follow each other in their table from row 0; a table without rows
// gets one of zeros. The version is 0x00010010 (16-byte sky rows) when left
// out.

#include "testing/world/worldrecords.h"

#include <cstdint>
#include <string>
#include <vector>

class WorldMapEnv {
public:
    static bool IsRecord (const std::string & keyword);
    // False with *error for fields it cannot write.
    bool        Write (const std::string & keyword, WorldRecordFields & fields, std::string * error);
    bool        Empty () const { return !m_used; }
    std::vector<uint8_t>     Block () const;
    const std::vector<std::string> & Names () const { return m_names; }

private:
    unsigned NameIndex (const std::string & name);
    bool     Row (WorldRecordFields & fields, std::string * error);
    bool     IndexRow (WorldRecordFields & fields, std::vector<uint8_t> * out, std::string * error);

    bool                              m_used    = false;
    uint32_t                          m_version = 0x00010010;
    std::vector<std::vector<uint8_t>> m_rows[8];
    std::vector<uint8_t>              m_global = std::vector<uint8_t>(17, 0);
    std::vector<std::vector<uint8_t>> m_placed;
    std::vector<std::vector<uint8_t>> m_tags;
    std::vector<std::vector<uint8_t>> m_polygons;
    std::vector<std::string>          m_names;
};
