// The fixed view's callout: a translucent triangle from the window's edge
// to the spot of the parent it stands for, none while the spot lies inside.

#include "client/ui/game/map/gmmapwindow_local.h"

#include "engine/frame/frdraw.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"

#include <cstring>

namespace {

constexpr uint32_t CALLOUT_COLOR   = 0x60000000;
constexpr unsigned CALLOUT_OP      = 7;
constexpr float    CALLOUT_INSET_LEFT = 5, CALLOUT_INSET_TOP = 4, CALLOUT_INSET_RIGHT = 4, CALLOUT_OUTSET_BOTTOM = 3;

} // namespace

unsigned GmMapCalloutTriangles (const MathRect & rect, const MathVec2 & p, float vertices[4][3], uint16_t indices[6]) {
    const float    x0 = rect.x0 + CALLOUT_INSET_LEFT, y0 = rect.y0 + CALLOUT_INSET_TOP;
    const float    x1 = rect.x1 - CALLOUT_INSET_RIGHT, y1 = rect.y1 + CALLOUT_OUTSET_BOTTOM;
    const float    cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    const float    nearX = p.x >= cx ? x1 : x0, farX = p.x >= cx ? x0 : x1;
    const float    nearY = p.y >= cy ? y1 : y0, farY = p.y >= cy ? y0 : y1;
    const float    corners[4][3] = { { p.x, p.y, 0 }, { nearX, nearY, 0 }, { farX, nearY, 0 }, { nearX, farY, 0 } };
    memcpy(vertices, corners, sizeof(corners));
    unsigned count = 0;
    if (p.y < y0 || p.y > y1) {
        for (uint16_t i : { 0, 2, 1 })
            indices[count++] = i;
    }
    if (p.x < x0 || p.x > x1) {
        for (uint16_t i : { 0, 1, 3 })
            indices[count++] = i;
    }
    return count;
}

void GmMapBuildCallout (FrameId frameId, const MathRect & rect, const MathVec2 & parentPoint) {
    float          vertices[4][3];
    uint16_t       indices[6];
    const unsigned count =
        GmMapCalloutTriangles(rect, FrameMapPoint(FrameGetParent(frameId), parentPoint, frameId), vertices, indices);
    if (!count)
        return;
    HGrGeoset   geoset   = GrGeosetCreate(4, GR_FVF_POSITION, vertices, count, indices, 0);
    HGrTexture  texture  = GrTextureCreateSolid(CALLOUT_COLOR);
    HGrMaterial material = GmMapCreateMaterial(texture, CALLOUT_OP, 0);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    FrameAddModels(frameId, 1, &model, 0);
    HandleClose(model);
    HandleClose(material);
    HandleClose(texture);
    HandleClose(geoset);
}
