// Stand-in of what the map's later components answer: the start camera
// comes with the map's mission data.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"

namespace {

// The start camera looks at the rectangle's centre from its y0 side, above.
constexpr float MAP_START_CAMERA_HEIGHT = 1200;

} // namespace

void MapGetStartCamera (MathVec3 * eye, MathVec3 * target) {
    ASSERT(eye && target);
    MapRect rect;
    MapGetRect(&rect);
    *target = { (rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2, 0 };
    *eye    = { target->x, rect.y0, -MAP_START_CAMERA_HEIGHT };
}
