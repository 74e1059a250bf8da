// The canvas: what the party tells each other on the radar. This file holds
// its record and the pings: a ring that grows from the pinged point to the
// rim during the first second and then pulses, and an icon at the point, on
// the rim when the point lies beyond it, each gone after three seconds. The
// drawings are in compassstroke.cpp, the flags in compassflagcmd.cpp.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "client/ui/uiart.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    PING_LIFE_SECS     = 3;
constexpr float    PING_ICON_FADE_SECS = 2;
constexpr float    PING_ICON_SIZE     = 19.2f;  // pixels
constexpr float    RING_GROW_SECS     = 1;
constexpr float    RING_PULSE_SCALE   = 0.4f;
constexpr float    RING_SMALLEST      = 0.001f;
constexpr float    AGENT_PING_SCALE   = 2;
constexpr uint32_t PING_SOUND         = 63533;
constexpr uint32_t PING_ICON_ART      = 50468;
constexpr uint32_t PING_RING_ART      = 49225;
constexpr unsigned RING_SEGMENTS      = 16;
constexpr uint32_t STROKE_ART         = 50465;
constexpr unsigned LAYER_STROKES      = 4;
constexpr unsigned LAYER_PINGS        = 8;

// The disc over the radar whose texture matrix draws the ring.
HGrModel CreateRing (const MathRect & rect) {
    const float side     = rect.x1 - rect.x0;
    HGrMaterial material = CompassLoadMaterial(PING_RING_ART, 4, 2458, 0);
    HGrModel    ring     = GrBuildDiscModel({ side / 2, (rect.y1 - rect.y0) / 2, 0 }, COMPASS_DISC_RADIUS * side,
                                            RING_SEGMENTS, 1, material);
    HandleClose(material);
    GrModelSetLayer(ring, COMPASS_RENDER_LAYER);
    CompassPlaceModel(ring, { 0, rect.y0 }, 1);
    return ring;
}

void ClosePing (CompassPing & ping) {
    HandleClose(ping.icon);
    HandleClose(ping.ring);
    HandleCloseSafe(ping.sound);
}

uint32_t WithAlpha (uint32_t color, float scale) {
    return (uint32_t) ((float) (color >> 24) * scale) << 24 | (color & 0xFFFFFF);
}

// The ring's texture matrix: the texture's centre moved to the ping and
// scaled about it, so that the ring has radius r of the disc. The disc's v
// runs against the radar's y.
void PlaceRing (const CompassPing & ping, const MathVec2 & offset, const MathVec2 & rotation, float scale) {
    const MathVec2 turned = CompassOffsetToRadar({ 0, 0, 1, 1 }, rotation, offset);
    const float    half   = 0.5f / COMPASS_DISC_RADIUS;
    const MathVec2 moved  = { (turned.x - 0.5f) * half, (0.5f - turned.y) * half };
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 0 });
    GrTransformScale(GR_TRANSFORM_TEXTURE, scale);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { -0.5f - moved.x, -0.5f - moved.y, 0 });
    GrModelSetTextureTransform(ping.ring, 0);
}

// false when the ping has ended.
bool UpdatePing (CompassCanvas * canvas, CompassPing & ping, float dt, const MathVec2 & centre,
                 const MathVec2 & rotation) {
    ping.age += dt;
    if (ping.age > PING_LIFE_SECS || (ping.kind == COMPASS_PING_AGENT && !AvValidate(ping.agent)))
        return false;
    if (ping.kind == COMPASS_PING_AGENT) {
        MathVec3 position;
        AvGetPosition(&position, ping.agent);
        ping.world = { position.x, position.y };
    }
    const float    size   = ping.kind == COMPASS_PING_AGENT ? AGENT_PING_SCALE : 1;
    const float    phase  = std::fmod(ping.age, 1.0f);
    const float    fade   = 1 - phase * phase;
    const float    radius = std::max(ping.age > RING_GROW_SECS ? RING_PULSE_SCALE * phase : phase, RING_SMALLEST);
    const MathVec2 offset = CompassWorldOffset(centre, ping.world);
    const uint32_t ringColor = WithAlpha(ping.color, fade);
    GrModelSetColor(ping.ring, &ringColor);
    PlaceRing(ping, offset, rotation, size / radius);

    const MathVec2 at = CompassOffsetToRadar(canvas->rect, rotation, CompassClipOffset(offset, COMPASS_CLIP_RADIUS));
    CompassPlaceModel(ping.icon, at, PING_ICON_SIZE);
    const uint32_t iconColor = ping.age > PING_ICON_FADE_SECS ? WithAlpha(ping.color, fade) : ping.color;
    GrModelSetColor(ping.icon, &iconColor);
    return true;
}

void UpdatePings (CompassCanvas * canvas, float dt, const MathVec2 & centre, const MathVec2 & rotation) {
    bool removed = false;
    for (unsigned k = 0; k < canvas->pings.Count();) {
        if (UpdatePing(canvas, canvas->pings[k], dt, centre, rotation)) {
            ++k;
            continue;
        }
        ClosePing(canvas->pings[k]);
        canvas->pings.DeleteOrdered(k);
        removed = true;
    }
    if (removed)
        FrameInvalidate(canvas->frameId);
}

} // namespace

CompassCanvas * CompassCanvasCreate (FrameId frameId, const MathRect & rect, HFrameImageList flagImages, uint32_t now) {
    auto * canvas           = new CompassCanvas;
    canvas->frameId         = frameId;
    canvas->rect            = rect;
    canvas->flagImages      = flagImages;
    canvas->lastUpdateTime  = now;
    canvas->strokeGeometry  = GrDynasetCreate(COMPASS_FVF_COLOR_UV, 0);
    canvas->strokeModel     = CompassCreateDynaModel(canvas->strokeGeometry, CompassLoadMaterial(STROKE_ART, 4, 482, 4));
    CompassPlaceModel(canvas->strokeModel, { 0, rect.y0 }, 1);
    for (uint32_t id = COMPASS_STROKE_IDS; id-- > 0;)
        canvas->freeStrokeIds.Add(id);
    return canvas;
}

void CompassCanvasDestroy (CompassCanvas * canvas) {
    for (CompassPing & ping : canvas->pings)
        ClosePing(ping);
    for (CompassFlagIcon & flag : canvas->flags)
        HandleCloseSafe(flag.icon);
    while (CompassStroke * stroke = canvas->strokes.Head())
        delete stroke;
    HandleClose(canvas->strokeModel);
    HandleClose(canvas->strokeGeometry);
    HandleClose(canvas->flagImages);
    delete canvas;
}

void CompassCanvasSetRect (CompassCanvas * canvas, const MathRect & rect) {
    canvas->rect = rect;
    CompassPlaceModel(canvas->strokeModel, { 0, rect.y0 }, 1);
}

void CompassCanvasAddModels (const CompassCanvas & canvas, FrameId frameId, uint32_t layerMask) {
    if (layerMask & 1u << LAYER_STROKES)
        FrameAddModels(frameId, 1, &canvas.strokeModel, LAYER_STROKES);
    if (!(layerMask & 1u << LAYER_PINGS))
        return;
    for (const CompassPing & ping : canvas.pings) {
        const HGrModel models[] = { ping.ring, ping.icon };
        FrameAddModels(frameId, 2, models, LAYER_PINGS);
    }
    for (const CompassFlagIcon & flag : canvas.flags) {
        if (flag.icon)
            FrameAddModels(frameId, 1, &flag.icon, LAYER_PINGS);
    }
}

void CompassCanvasAddPing (CompassCanvas * canvas, const MathVec2 & world, uint32_t color, unsigned agent) {
    if (canvas->pings.Count() >= COMPASS_MAX_PINGS)
        return;
    CompassPing ping = {};
    ping.color       = color;
    ping.agent       = agent;
    ping.kind        = agent ? COMPASS_PING_AGENT : COMPASS_PING_POINT;
    ping.world       = agent ? MathVec2{ 0, 0 } : world;
    ping.icon        = CompassCreateSprite(PING_ICON_ART, 4, 410, 0);
    ping.ring        = CreateRing(canvas->rect);
    if (FrameIsVisible(canvas->frameId))
        ping.sound = SndPlay(UiArtName(PING_SOUND), 0);
    canvas->pings.Add(ping);
    FrameInvalidate(canvas->frameId);
}

void CompassCanvasUpdate (CompassCanvas * canvas, uint32_t now, const MathVec2 & centre, const MathVec2 & rotation) {
    const uint32_t elapsed = now - canvas->lastUpdateTime;
    const float    dt      = (float) elapsed / 1000;
    UpdatePings(canvas, dt, centre, rotation);
    CompassCanvasUpdateFlags(canvas, centre, rotation);
    CompassCanvasSendKnots(canvas, elapsed);
    canvas->lastUpdateTime = now;
    CompassCanvasUpdateStrokes(canvas, now, dt, centre, rotation);
}
