// The wrapper of the path kit: loads its library beside the executable,
// loads a map's mesh and answers direction, path and altitude queries on it.
// Without the library there is no kit and no mesh, and the map keeps
// answering from its own path data.

#include "engine/path/kit/pekit.h"
#include "engine/path/path.h"
#include "engine/path/pelibrary.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cmath>

namespace {

constexpr int32_t LOCATE_HEIGHT   = 50000;
constexpr int32_t SHAPE_COORDS[]  = { 0, 10, 10, 3, 10, -3, 0, -10, -10, -3, -10, 3 };

class ErrorLog final : public PeKitErrorHandler {
public:
    int Error (const char type[], const char description[]) override {
        LogPrintfW(LOG_ERROR, L"Path error (%S): %S", type ? type : "", description ? description : "");
        return 0;
    }
};

int32_t Round (float value) {
    return (int32_t)std::lround(value);
}

}  // namespace

struct PeWrapper {
    PeKitRoot *  root    = nullptr;
    PeKitMesh *  mesh    = nullptr;
    PeKitShape * shape   = nullptr;
    ErrorLog *   handler = nullptr;
    void *       library = nullptr;
    PeKitEntry   entry   = nullptr;
};

namespace {

PeWrapper * CreateFrom (const wchar_t path[]) {
    PeWrapper * wrapper = new PeWrapper;
    wrapper->library    = path ? PeLibraryLoad(path) : nullptr;
    if (!wrapper->library)
        return wrapper;
    wrapper->entry = (PeKitEntry)PeLibraryOrdinal(wrapper->library, 1);
    if (!wrapper->entry) {
        PeLibraryFree(wrapper->library);
        wrapper->library = nullptr;
        return wrapper;
    }
    wrapper->handler = new ErrorLog;
    wrapper->root    = wrapper->entry(wrapper->handler);
    if (wrapper->root)
        wrapper->shape = wrapper->root->NewShape(6, SHAPE_COORDS);
    return wrapper;
}

PeKitPosition Locate (const PeWrapper & wrapper, const MapPoint & point) {
    return wrapper.mesh->Locate(Round(point.x), Round(point.y), LOCATE_HEIGHT);
}

MapPoint ToMapPoint (int32_t x, int32_t y) {
    return { (float)x, (float)y, 0, nullptr };
}

// Which side of the edge a to b a point lies on.
int64_t Side (const int32_t a[2], const int32_t b[2], int64_t x, int64_t y) {
    return (int64_t)(b[0] - a[0]) * (y - a[1]) - (int64_t)(b[1] - a[1]) * (x - a[0]);
}

int Sign (int64_t value) {
    return (value > 0) - (value < 0);
}

}  // namespace

PeWrapper * PeCreateWithMeshFrom (const wchar_t libraryPath[], unsigned bytes, const void * data) {
    PeWrapper * wrapper = CreateFrom(libraryPath);
    if (!bytes || !wrapper->root)
        return wrapper;
    wrapper->mesh = wrapper->root->LoadMesh("tok", data, bytes, nullptr);
    if (!wrapper->mesh) {
        PeDestroy(wrapper);
        return nullptr;
    }
    wrapper->mesh->PreprocessCollision(wrapper->shape);
    wrapper->mesh->PreprocessPathfinding(wrapper->shape);
    return wrapper;
}

PeWrapper * PeCreate () {
    return PeCreateWithMesh(0, nullptr);
}

PeWrapper * PeCreateWithMesh (unsigned bytes, const void * data) {
    wchar_t path[1024];
    return PeCreateWithMeshFrom(PeLibraryDefaultPath(path, 1024) ? path : nullptr, bytes, data);
}

void PeDestroy (PeWrapper * wrapper) {
    if (!wrapper)
        return;
    if (wrapper->root)
        wrapper->root->ReleaseAll();
    delete wrapper->handler;
    PeLibraryFree(wrapper->library);
    delete wrapper;
}

int PeHasMesh (const PeWrapper * wrapper) {
    ASSERT(wrapper);
    return wrapper->mesh != nullptr;
}

int PeQueryAltitude (const PeWrapper * wrapper, const MapPoint & point, float * altitude) {
    ASSERT(wrapper && wrapper->mesh && altitude);
    PeKitPosition position = Locate(*wrapper, point);
    *altitude              = position.cell < 0 ? 0 : -wrapper->mesh->Height(position);
    return position.cell >= 0;
}

void PeFindPath (PeWrapper * wrapper, const MapPoint & start, const MapPoint & goal, unsigned maxCount,
                 unsigned * count, MapPoint points[]) {
    ASSERT(wrapper && wrapper->mesh && count);
    *count                = 0;
    PeKitPosition from = Locate(*wrapper, start), to = Locate(*wrapper, goal);
    if (from.cell < 0 || to.cell < 0)
        return;
    PeKitPath * path = wrapper->mesh->ShortestPath(wrapper->shape, from, to);
    if (!path)
        return;
    const PeKitPosition * positions = path->Positions();
    for (unsigned i = 0; i < path->Size() && i < maxCount; ++i)
        points[(*count)++] = ToMapPoint(positions[i].x, positions[i].y);
    path->Release();
}

void PeQueryDir (PeWrapper * wrapper, const MapPoint & start, const MathVec2 & dir, bool stopAtFirst,
                 unsigned maxCount, unsigned * count, MapPoint points[]) {
    ASSERT(wrapper && wrapper->mesh && count);
    *count          = 0;
    PeKitPosition p = Locate(*wrapper, start);
    MathVec2      r = dir;
    for (unsigned leg = 0; leg < 2 && p.cell >= 0 && *count < maxCount; ++leg) {
        int32_t          endX = Round(p.x + r.x), endY = Round(p.y + r.y);
        PeKitCollision * hit  = wrapper->mesh->FirstCollision(wrapper->shape, p, endX, endY);
        if (!hit) {
            points[(*count)++] = ToMapPoint(endX, endY);
            return;
        }
        int32_t a[2], b[2];
        hit->BlockingEdge(a, b);
        hit->Release();
        double  dx = double(endX - p.x), dy = double(endY - p.y);
        double  ex = double(b[0] - a[0]), ey = double(b[1] - a[1]);
        double  denom = dx * ey - dy * ex;
        int32_t hitX = p.x, hitY = p.y;
        if (denom != 0) {
            double t = (double(a[0] - p.x) * ey - double(a[1] - p.y) * ex) / denom;
            hitX     = (int32_t)std::lround(p.x + t * dx);
            hitY     = (int32_t)std::lround(p.y + t * dy);
        }
        // The open side is the start's; a point on the edge or beyond it
        // moves one unit back, across the edge's steeper axis.
        int  open  = Sign(Side(a, b, p.x, p.y));
        bool steep = std::fabs(ey) > std::fabs(ex);
        int  stepX = steep ? Sign((int64_t)-ey) * open : 0, stepY = steep ? 0 : Sign((int64_t)ex) * open;
        if (Sign(Side(a, b, hitX, hitY)) != open) {
            hitX += stepX;
            hitY += stepY;
        }
        points[(*count)++] = ToMapPoint(hitX, hitY);
        if (stopAtFirst)
            return;
        p                = wrapper->mesh->Locate(hitX, hitY, LOCATE_HEIGHT);
        double restX = endX - hitX, restY = endY - hitY, lengthSq = ex * ex + ey * ey;
        double along = lengthSq > 0 ? (restX * ex + restY * ey) / lengthSq : 0;
        r            = { float(along * ex), float(along * ey) };
        if (Sign(Side(a, b, Round(p.x + r.x), Round(p.y + r.y))) != open)
            r = { r.x + stepX, r.y + stepY };
    }
}
