// The map window's view: zoom, centre and bounds, the conversions between
// frame units, map pixels and world units, and the player's point.

#include "client/ui/game/map/gmmapwindow_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/present/av.h"
#include "client/ui/game/gmcontext.h"
#include "engine/agent/agdef.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <algorithm>

namespace {

constexpr float CALLOUT_SHIFT_LEFT  = -1.5f;
constexpr float CALLOUT_SHIFT_RIGHT = 0.5f;

float ClampAxis (float value, float visible, uint32_t low, uint32_t high) {
    const float lo = (float) low, hi = (float) high;
    if (visible < hi - lo) {
        value = std::min(value, hi - visible / 2);
        return std::max(value, lo + visible / 2);
    }
    return (lo + hi) / 2;
}

} // namespace

void GmMapWindowView::AdjustViewport (MathVec2 *, MathVec2 *) {}

float GmMapWindowView::GetZoom () const {
    return GmContextGet()->mapZoom;
}

void GmMapWindowView::SetCenter (const MathVec2 & point, bool immediate) {
    centre.target = Clamp(point);
    if (immediate)
        centre.value = centre.target;
}

MathVec2 GmMapWindowView::VisibleSize () const {
    const float z = GetZoom();
    return { width / z, height / z };
}

MathVec2 GmMapWindowView::MouseToMap (const MathVec2 & mouse) const {
    const MathVec2 visible = VisibleSize();
    return { mouse.x * visible.x * 0.5f + centre.value.x, -mouse.y * visible.y * 0.5f + centre.value.y };
}

MathVec2 GmMapWindowView::MapToWorld (const MathVec2 & point) const {
    MapRect rect;
    MapGetRect(&rect);
    return { (point.x - (float) mapRect.x0) * GM_MAP_WORLD_UNITS_PER_PIXEL + rect.x0,
             rect.y1 - (point.y - (float) mapRect.y0) * GM_MAP_WORLD_UNITS_PER_PIXEL };
}

MathVec2 GmMapWindowView::Clamp (const MathVec2 & point) const {
    const MathVec2 visible = VisibleSize();
    return { ClampAxis(point.x, visible.x, bounds.x0, bounds.x1), ClampAxis(point.y, visible.y, bounds.y0, bounds.y1) };
}

MathVec2 GmMapWindowView::GetPlayerPoint () {
    const unsigned agent = AvGetCameraAgent();
    if (agent && AvValidate(agent)) {
        MathVec3 position;
        AvGetPosition(&position, agent);
        GmMapWorldToMap(&playerPoint, mapRect, { position.x, position.y });
        return playerPoint;
    }
    CharCliMarker marker;
    if (const unsigned markerId = AvGetControlledMarker(); markerId && CharCliGetMarker(markerId, &marker))
        GmMapWorldToMap(&playerPoint, mapRect, { marker.x, marker.y });
    return playerPoint;
}

void GmMapWindowView::SetLayerTransforms () {
    MathVec2 visible = VisibleSize(), c = centre.value;
    AdjustViewport(&visible, &c);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformTranslate(GR_TRANSFORM_VIEW, { visible.x / 2 - c.x, c.y + visible.y / 2, 0 });
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyOrtho(GR_TRANSFORM_PROJECTION, { 0, 0, visible.x, visible.y }, 1);
}

// Cells outside the grid the server sent are unexplored; a grid of width 0
// is all explored.
bool GmMapWindowView::IsCellExplored (const MathVec2 & point) const {
    const CharCliMapDims * dims = CharCliGetExploredMapDims();
    if (!dims->x)
        return true;
    if (!(point.x >= 0 && point.y >= 0))
        return false;
    const float column = point.x / GM_MAP_CELL_PIXELS, row = point.y / GM_MAP_CELL_PIXELS;
    if (!(column < (float) dims->x && row < (float) dims->y))
        return false;
    const uint64_t bit = (uint64_t) row * dims->x + (uint64_t) column;
    return bit <= UINT32_MAX && CharCliGetExploredMapBits()->BitTest((unsigned) bit);
}

void GmMapFixedView::AdjustViewport (MathVec2 * size, MathVec2 * c) {
    const MathRect r    = FrameGetViewportRect(frameId);
    const MathVec2 in   = *size;
    const MathVec2 from = *c;
    *size               = { r.x1 - r.x0, r.y1 - r.y0 };
    if (r.x0 < 1)
        c->x = from.x + (in.x - size->x);
    if (r.y0 < 1)
        c->y = from.y - (in.y - size->y);
    if (in.x > size->x)
        c->x += (size->x - in.x) * (from.x > c->x ? CALLOUT_SHIFT_LEFT : CALLOUT_SHIFT_RIGHT);
    if (in.y > size->y)
        c->y += (in.y - size->y) * 0.5f;
}

void GmMapFixedView::SetCenter (const MathVec2 &, bool) {
    const MathVec2 middle = { (float) (mapRect.x0 + mapRect.x1) / 2, (float) (mapRect.y0 + mapRect.y1) / 2 };
    centre.target = centre.value = Clamp(middle);
}
