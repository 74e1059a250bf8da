#pragma once
// The content tool's terrain writer: a text description of a terrain becomes
// the stripped terrain data of a map file. The heights go through the
// transform and code tables of the stripped form, so they come back as near
// as its integer coefficients hold them.
//
// One record a line: a keyword, then fields; '#' starts a comment.
//
//   size X Y                 vertex columns and rows, multiples of 32
//   flat H                   every vertex at height H
//   tilted H DX DY           H + DX x + DY y
//   spike H X Y PEAK         H, with vertex (X, Y) at H + PEAK
//   ridge H X PEAK           H, with column X at H + PEAK falling off linearly over 8 vertices
//   noise H AMPLITUDE SEED   H plus a seeded value within +-AMPLITUDE
//   pond X Y R DEPTH         after the shape: a bowl DEPTH deep at vertex (X, Y), R vertices
//                            across to its rim, deepest at its centre (more than one may be given)
//   tiles N                  N tiles (types 0 .. N - 1, no flags); vertex (x, y) has tile (x / 8 + y / 8) mod N
//   variants V               every cell's tile variant, 0 to 3
//   shadows                  a shadow set: clear images, every other cell of the masks in shadow
//   shadows clear            a shadow set in which nothing is in shadow
//   sun A                    sun angle code, 0 to 254 (254: overhead)
//
// Missing records: size 32 32, flat 0, tiles 1, variants 0, no shadows, sun 112.
// The light-map colour is always black.

#include <cstdint>
#include <string>
#include <vector>

// False, with the line and its fault in *error, for a text it cannot write.
bool WorldTerrainWrite (const std::string & text, std::vector<uint8_t> * data, std::string * error);
// The tile of each vertex, row by row from the terrain's top (its rect's
// y1) down, as the writer gives them; false as WorldTerrainWrite.
bool WorldTerrainTiles (const std::string & text, unsigned * x, unsigned * y, std::vector<uint8_t> * tiles,
                        std::string * error);
// The height of each vertex as the text gives it, before the writer codes
// it, row by row as WorldTerrainTiles; false as WorldTerrainWrite.
bool WorldTerrainHeights (const std::string & text, unsigned * x, unsigned * y, std::vector<double> * heights,
                          std::string * error);
