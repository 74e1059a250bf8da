// Stand-in of path finding: path data that keep their start points.

#include "engine/path/path.h"

#include "base/rtl/error.h"

#include <algorithm>
#include <cstring>

struct PathData {
    uint32_t         guid[4];
    TArray<MathVec2> startPoints{ 4 };
};

struct PeWrapper {
    int hasMesh;
};

PathData * PathCreate (const uint32_t guid[4], unsigned count, const MathVec2 points[]) {
    ASSERT(guid && (points || !count));
    PathData * path = new PathData{};
    memcpy(path->guid, guid, sizeof(path->guid));
    path->startPoints.SetCount(count);
    std::copy_n(points, count, path->startPoints.Ptr());
    return path;
}

PathData * PathImport (const uint32_t[4], unsigned, const void *, MapProgress *) {
    return nullptr;
}

int PathBloat (unsigned, const void *, MapProgress *, TArray<uint8_t> *) {
    return 0;
}

void PathDestroy (PathData * path) {
    delete path;
}

unsigned PathGetStartPoints (const PathData * path, const MathVec2 ** points) {
    ASSERT(path && points);
    *points = path->startPoints.Ptr();
    return path->startPoints.Count();
}

PeWrapper * PeCreate () {
    return new PeWrapper{};
}

PeWrapper * PeCreateWithMesh (unsigned, const void *) {
    return nullptr;
}

void PeDestroy (PeWrapper * wrapper) {
    delete wrapper;
}

int PeHasMesh (const PeWrapper * wrapper) {
    ASSERT(wrapper);
    return wrapper->hasMesh;
}
