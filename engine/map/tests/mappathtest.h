#pragma once
// Gives the current map the path maps of a text in the path writer's form,
// for tests of what walks on them.

#include "engine/map/mapdata.h"
#include "engine/path/path.h"
#include "testing/qvtest.h"
#include "testing/world/worldpath.h"

#include <string>
#include <vector>

// The ground: the square [-100, 100] x [-100, 100] in one trapezoid.
inline const char MAP_TEST_PATH_SQUARE[] = "map\ntrap - - - - - - 100 -100 -100 100 -100 100\nroot 2\nsink 0\n";

inline void MapTestUsePath (const char text[]) {
    Map * map = MapGetCurrent();
    ASSERT_TRUE(map);
    std::vector<uint8_t> chunk;
    std::string          error;
    ASSERT_TRUE(WorldPathWrite(text, &chunk, &error)) << error;
    PathData * path = PathImport(map->params.guid, (unsigned) chunk.size(), chunk.data(), nullptr);
    ASSERT_TRUE(path);
    PathDestroy(map->path);
    map->path = path;
}
