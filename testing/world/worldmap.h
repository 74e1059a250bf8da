#pragma once
// The content tool's map writer: a text description of a map becomes the map
// file as the file server sends it, a chunk container of type 3 whose chunks
// are stripped (stage 1), with their dependency lists.
//
// One record a line: a keyword, then name=value fields (numbers decimal or
// 0x hex, lists joined by commas); '#' starts a comment.
//
//   header version=                          the map file's header (version 3 when left out)
//   params rect=x0,y0,x1,y1 flags= guid=a,b,c,d fileid=
//                                            map parameters; the GUID is stored keyed
//                                            with the name of fileid's archive path
//   chunk kind= bytes=hex                    a component's stripped data, byte for byte
//   deps kind= names=NAME,...                a chunk's dependency list; @ID: an archive file id
//   envrow, envglobal, envplace, envtag, envpolygon
//                                            the Environment block and its texture names
//                                            (worldmapenv.h)
//   props, prop, propkey, proptexture        the Props block and its names (worldmapprops.h)
//   mission, start, light, location, collision, collisiontotal, sound, soundsource
//                                            the Mission, Light, Locations, Collision and
//                                            Sound blocks (worldmapblocks.h)
//   zonedef, zonelayer, zonemodels, zone     the Zones block and its names (worldmapzones.h)
//   water, shore, shorechain                 the Water and Shore blocks and their names
//                                            (worldmapwater.h)
//   path, pathcheck                          the Path block's start points and checksum
//                                            (worldmappath.h)
//   sight                                    the Sight block's header (worldmapsight.h)
//   cubesample                               the CubeMap block (worldmapcube.h)
//   occluder, visdata, vischunk              the Occluders and VisData blocks (worldmapvis.h)

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldMapWrite (const std::string & text, std::vector<uint8_t> * map, std::string * error);
