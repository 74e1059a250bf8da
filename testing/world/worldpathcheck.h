#pragma once
// The world's own reading of a bloated path chunk: the path maps that a
// map's bloat built, read field by field and checked against the map's
// sources before the world gives their checksum as the server's. The bloat
// is the client's code; none of it is used here, so a wrong build fails
// these checks instead of agreeing with itself:
// - every sub-chunk in its order, every count matching its records, every
//   neighbour, child, sink, reference and portal index in range;
// - one path map, the ground's, without portals, for a map without
//   walkable layers; its seeds where the start points round to;
// - each trapezoid of the ground inside the map, its neighbours linked back
//   to it across a shared edge;
// - over a lattice of points: no point in two trapezoids, the
//   point-location graph finding the trapezoid that holds a point, the
//   ground walkable wherever the terrain is gentle and low enough well away
//   from props, and not walkable inside a prop's footprint or where the
//   terrain lies deep all around;
// - along each side of a prop's footprint, the ground walkable half a unit
//   outside it and not half a unit inside.
// The checksum is then the CRC-32 of the path maps' body as built XOR that
// of the obstacle grid that the world writes itself for a map whose zones
// place no obstacles; the chunk's own grid does not enter it.

#include <cstdint>
#include <string>
#include <vector>

struct WorldPathGround {
    float                           rect[4] = {};  // x0, y0, x1, y1
    uint32_t                        flags   = 0;   // the map's flags word; its top byte is the slope profile
    std::vector<float>              starts;        // x, y pairs
    // Each prop's ground outline in place, x, y pairs: scaled by the prop's
    // scale and rounded to whole units, as the map's bloat places them.
    std::vector<std::vector<float>> footprints;
    unsigned                        columns = 0, rows = 0;
    std::vector<double>             heights;  // the terrain's vertices 96 apart, rows from the map's top; up is -z
};

// The ground of the map text from its props' outlines in the model text
// and its terrain text; false with *error for a map the checks cannot
// model: zones, collision lines, turned props, outlines other than closed
// ground footprints, a terrain that does not span the map.
bool WorldPathGroundRead (const std::string & mapText, const std::string & modelText, const std::string & terrainText,
                          WorldPathGround * ground, std::string * error);

// The obstacle grid's body (tag 13) of a map rect without obstacles.
std::vector<uint8_t> WorldPathEmptyObstacleGrid (const float rect[4]);

// True with the server's checksum of the chunk when it reads and passes
// every check; false with the first fault found.
bool WorldPathCheck (const uint8_t chunk[], unsigned bytes, const WorldPathGround & ground, uint32_t * checksum,
                     std::string * fault);
