// The world's walks over the map's path maps (worldwalk.h).

#include "testing/world/worldwalk.h"
#include "testing/world/world.h"
#include "testing/world/worldarchive.h"
#include "testing/world/worldcontent.h"

#include "engine/path/path.h"

#include <cmath>

namespace {

// The map's rect (content/map.txt).
constexpr MathRect WORLD_WALK_RECT   = { -6144, -6144, 6144, 6144 };
// As far as a client traces a walk to a point, with as many points.
constexpr float    WORLD_WALK_REACH  = 10000.0f;
constexpr unsigned WORLD_WALK_POINTS = 16;
// A walk along a direction goes a little past its length, as the client's
// does, so that its end is not lost to rounding.
constexpr float    WORLD_WALK_SLACK  = 0.5f;
constexpr unsigned WORLD_WALK_SLIDE  = 0;

PathData * s_walkPath = nullptr;

std::vector<MathVec2> WalkPoints (unsigned count, const MapPoint points[]) {
    std::vector<MathVec2> out;
    for (unsigned i = 0; i < count; ++i)
        out.push_back({ points[i].x, points[i].y });
    return out;
}

} // namespace

bool WorldWalkLoad (HArchive content) {
    const std::vector<uint8_t> chunk = WorldArchiveRead(content, WORLD_FILE_PATHS);
    const uint32_t             guid[4] = {};
    s_walkPath = chunk.empty() ? nullptr : PathImport(guid, (unsigned) chunk.size(), chunk.data(), nullptr);
    if (!s_walkPath)
        WorldPrint(L"world: the content has no path maps: walks go straight");
    return s_walkPath != nullptr;
}

std::vector<MathVec2> WorldWalkRoute (const MathVec2 & from, const MathVec2 & to) {
    if (!s_walkPath)
        return { to };
    MapPoint points[WORLD_WALK_POINTS];
    unsigned count = 0;
    PathQueryFind(s_walkPath, WORLD_WALK_RECT, { from.x, from.y, 0, nullptr }, { to.x, to.y, 0, nullptr },
                  WORLD_WALK_REACH, WORLD_WALK_POINTS, &count, points);
    return WalkPoints(count, points);
}

std::vector<MathVec2> WorldWalkAlong (const MathVec2 & from, const MathVec2 & along) {
    const float length = std::hypot(along.x, along.y);
    if (!(length > 0))
        return {};
    if (!s_walkPath)
        return { { from.x + along.x, from.y + along.y } };
    MapPoint points[WORLD_WALK_POINTS];
    unsigned count = 0;
    PathQueryDir(s_walkPath, WORLD_WALK_RECT, { from.x, from.y, 0, nullptr }, { along.x / length, along.y / length },
                 length + WORLD_WALK_SLACK, WORLD_WALK_SLIDE, WORLD_WALK_POINTS, &count, points);
    return WalkPoints(count, points);
}

bool WorldWalkOnMap (const MathVec2 & at) {
    return !s_walkPath || PathIsPointOnMap(s_walkPath, { at.x, at.y, 0, nullptr });
}
