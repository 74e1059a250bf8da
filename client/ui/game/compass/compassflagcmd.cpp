// The command flags: the requests that place or clear them, sent only on a
// game map, and their icons on the radar, shown when the server's answer
// comes back. Flag 0 commands the whole party, flag k = 1..7 the k-th hero
// record; a flag on a marker shows the alternate image.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/chclireq.h"
#include "client/present/av.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float    CLEARED          = std::numeric_limits<float>::infinity();
constexpr uint32_t FLAG_SOUND        = 50466;
constexpr unsigned RING_IMAGES       = 4;  // flags 0..3 have images of their own; the others take 1's
constexpr unsigned ON_MARKER_IMAGE   = 4;  // added on a marker
constexpr float    FLAG_ICON_SIZE    = 32.0f / 256;  // of the radar's smaller side
constexpr uint32_t FLAG_ICON_FVF     = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_TEXCOORD0;

struct IconVertex {
    float x, y, z;
    float u, v;
};

HGrModel CreateIcon (HFrameImageList images, unsigned image) {
    MathVec2    dims, pos;
    HGrMaterial material = FrameImageListGetImage(images, image, &dims, &pos);
    const IconVertex vertices[4] = {
        { -0.5f, 0.5f, 0, pos.x, pos.y },           { 0.5f, 0.5f, 0, pos.x + dims.x, pos.y },
        { -0.5f, -0.5f, 0, pos.x, pos.y + dims.y }, { 0.5f, -0.5f, 0, pos.x + dims.x, pos.y + dims.y },
    };
    uint16_t indices[6];
    CompassWriteQuadIndices(indices, 0);
    HGrGeoset         geoset   = GrGeosetCreate(4, FLAG_ICON_FVF, vertices, 6, indices, 0);
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel          model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(geoset);
    HandleClose(material);
    GrModelSetLayer(model, COMPASS_RENDER_LAYER);
    return model;
}

} // namespace

// The character client sends them only on a game map.
void CompassCanvasSendFlag (unsigned flag, const MathVec2 & world, uint32_t plane) {
    ASSERT(flag < AI_COMMAND_FLAGS);
    const MapPoint point = { world.x, world.y, plane, nullptr };
    if (!flag)
        CharCliFlagAllToPoint(point);
    else if (const unsigned agent = CompassGetFlagAgent(flag))
        CharCliFlagHero(agent, point);
}

// The ray under the screen point, from the near plane into the world.
void CompassCanvasPlaceFlagAtScreen (unsigned flag, const MathVec2 & screen) {
    const MathVec3 nearPoint = GrTransformScreenToWorld(screen.x, screen.y, false);
    const MathVec3 farPoint  = GrTransformScreenToWorld(screen.x, screen.y, true);
    MathVec3       direction = { farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z };
    const float    length    = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0))
        return;
    direction = { direction.x / length, direction.y / length, direction.z / length };
    MathVec3 hit;
    unsigned plane = 0;
    if (MapQueryIntersect(nearPoint, direction, &hit, &plane))
        CompassCanvasSendFlag(flag, { hit.x, hit.y }, plane);
}

void CompassCanvasClearFlag (unsigned flag) {
    if (CompassIsFlagPlaced(flag))
        CompassCanvasSendFlag(flag, { CLEARED, CLEARED }, 0);
}

void CompassCanvasClearAllFlags () {
    for (unsigned flag = 0; flag < AI_COMMAND_FLAGS; ++flag)
        CompassCanvasClearFlag(flag);
}

void CompassCanvasShowFlag (CompassCanvas * canvas, unsigned flag, const MapPoint & point, bool onMarker) {
    ASSERT(flag < AI_COMMAND_FLAGS);
    CompassFlagIcon & slot = canvas->flags[flag];
    if (std::isfinite(point.x) || std::isfinite(point.y) || point.plane) {
        const unsigned image = (flag < RING_IMAGES ? flag : 1) + (onMarker ? ON_MARKER_IMAGE : 0);
        if (slot.icon && slot.image != image) {
            HandleClose(slot.icon);
            slot.icon = nullptr;
        }
        if (!slot.icon)
            slot.icon = CreateIcon(canvas->flagImages, image);
        slot.image = image;
        slot.world = { point.x, point.y };
        UiPlaySound(UiArtName(FLAG_SOUND), nullptr);
        AvFlagSet(flag, point);
    }
    else {
        AvFlagClear(flag);
        HandleCloseSafe(slot.icon);
        slot = {};
    }
    FrameInvalidate(canvas->frameId);
}

void CompassCanvasShowPlacedFlag (CompassCanvas * canvas, unsigned flag, const MathVec2 & world) {
    ASSERT(flag < AI_COMMAND_FLAGS && !canvas->flags[flag].icon);
    const unsigned image   = flag < RING_IMAGES ? flag : 1;
    canvas->flags[flag]    = { CreateIcon(canvas->flagImages, image), world, image };
}

void CompassCanvasUpdateFlags (CompassCanvas * canvas, const MathVec2 & centre, const MathVec2 & rotation) {
    const float size = std::min(canvas->rect.x1 - canvas->rect.x0, canvas->rect.y1 - canvas->rect.y0) * FLAG_ICON_SIZE;
    for (const CompassFlagIcon & flag : canvas->flags) {
        if (!flag.icon)
            continue;
        const MathVec2 offset = CompassClipOffset(CompassWorldOffset(centre, flag.world), COMPASS_DISC_RADIUS);
        CompassPlaceModel(flag.icon, CompassOffsetToRadar(canvas->rect, rotation, offset), size);
    }
}
