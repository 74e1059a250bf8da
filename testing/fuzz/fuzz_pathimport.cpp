// Bloated path chunks from the archive: the input is the chunk. A chunk the
// import takes locates points on every plane (the walks end on damaged
// graphs), tests them against trapezoids and obstacles and answers the
// collision query; one it refuses leaves nothing behind.

#include "engine/path/pathlocal.h"
#include "testing/fuzz/fuzzinput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static const uint32_t guid[4] = { 1, 2, 3, 4 };
    FuzzCopy              copy(data, size);
    PathData *            path = PathImport(guid, copy.bytes, copy.data, nullptr);
    if (!path)
        return 0;
    const MathRect rect   = { 0, 0, 3000, 2000 };
    const unsigned planes = std::min(path->staticData->map.Count() + 1, 4u);
    for (unsigned plane = 0; plane < planes; ++plane) {
        for (MathVec2 p : { MathVec2{ 50, 50 }, MathVec2{ -30, 150 }, MathVec2{ 150, 150 }, MathVec2{ 1000, 1000 } }) {
            MapPoint out;
            PathLocatePoint(path, { p.x, p.y, plane, nullptr }, &out);
            PathIsPointInside(path, rect, { p.x, p.y, plane, nullptr });
        }
    }
    MathVec2 centre;
    float    radius;
    PathQueryObstacle(path, rect, { 100, 100 }, { 3, 2 }, 20, rect, &centre, &radius);
    PathDestroy(path);
    return 0;
}
