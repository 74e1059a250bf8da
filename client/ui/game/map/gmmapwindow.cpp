// The map window's frame procedure: construction of the view and the
// layers, the per-frame follow of the player, the mouse (pan, zoom, the
// layers' picks), drops on the map and the player's arrow.

#include "client/ui/game/map/gmmaplayer_local.h"

#include "base/rtl/error.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmcontext.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grtex.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/path/path.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned TEXT_MAP_TITLE       = 699;
constexpr unsigned TEXT_MAP_TITLE_NAMED = 55784;  // %str1%: the title, %str2%: the map's name
constexpr uint32_t ARROW_FILE           = 23867;
constexpr uint32_t ARROW_OBSERVER_FILE  = 158487;
constexpr uint32_t DRAG_CURSOR_FILE     = 89821;
constexpr FrameHotSpot DRAG_HOT_SPOT    = { 6, 6 };
constexpr uint32_t ARROW_TEXTURE_FLAGS  = 16;
constexpr unsigned ARROW_TEXTURE_OP     = 7;
constexpr uint32_t ARROW_LAYER_FLAGS    = 402;
constexpr uint32_t MISSION_FLAG_OWN_MAP = 0x40000;
constexpr uint32_t MOUSE_FLAGS_WINDOW   = 34;
constexpr uint32_t MOUSE_FLAGS_SETUP    = 8;
constexpr uint32_t CLASS_UNIT_POINTS    = 0x40;
constexpr uint32_t DEVELOPER_MOVE_MODS  = FRAME_MOD_CTRL | FRAME_MOD_SHIFT;
constexpr uint32_t BUTTON_PAN           = 0x1;
constexpr uint32_t BUTTON_ZOOM          = 0x2;
constexpr float    MOVED_DISTANCE2      = 0.0004f;
constexpr float    FOLLOW_PAUSE         = 1;  // seconds after a drag during which the player moved
constexpr float    FOLLOW_PAUSE_OBSERVE = 6;
constexpr float    OBSERVER_MARGIN      = 8;  // the inner rect's margin: 1 / 8 of the smaller side
constexpr unsigned UI_MSG_LAST          = 0x10000166;
constexpr unsigned MSG_GET_WINDOW       = FRAME_MSG_PRIVATE_FIRST;  // reply: GmMapWindow *

// The UI messages the window passes to its layers.
constexpr unsigned WINDOW_UI_MSGS[] = {
    0x1000008e,  // explored map changed
    0x1000009e,  // hero move point
    0x1000009f,  // compass marker (the party's flag)
    0x100000cb,  // guild hall changed
    0x10000149,  // quest changed
    0x1000014b,  // quest marker changed
    0x1000014c,  // quest marker moved
    0x1000014e,  // quest removed
    0x1000014d,  // quest added
    0x1000014f,  // quest active changed
};

const ConstMissionClientData * CurrentMission () {
    const unsigned mission = MissionCliGetMissionId();
    return mission < MISSIONS ? &ConstMissionGetClientData(mission) : nullptr;
}

float Distance2 (const MathVec2 & a, const MathVec2 & b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void SetZoom (GmMapWindow * window, float zoom) {
    GmContextGet()->mapZoom = std::clamp(zoom, GM_MAP_ZOOM_MIN, GM_MAP_ZOOM_MAX);
    window->view->SetCenter(window->view->centre.target, true);
}

void ZoomChanged (GmMapWindow * window) {
    for (GmMapLayer * layer : window->layers)
        layer->OnZoomChanged();
}

// Whole-map mode covers the current map alone; otherwise the mission's
// place on the world map inside the world's declared area, or the mission's
// rect where the two do not overlap.
void SetRects (GmMapWindowView * view, bool wholeMap) {
    if (wholeMap) {
        // Without a map (the window opened outside one) the map has no area.
        MapRect world = {};
        if (MapIsCreated())
            MapGetRect(&world);
        const auto side = [](float extent) {
            return extent > 0 ? (uint32_t) std::min(std::floor(extent / GM_MAP_WORLD_UNITS_PER_PIXEL), 4294967040.0f) : 0;
        };
        view->mapRect = view->bounds = { 0, 0, side(world.x1 - world.x0), side(world.y1 - world.y0) };
        return;
    }
    const unsigned mission = MissionCliGetMissionId();
    if (mission < MISSIONS)
        GmMapGetMissionRect(&view->mapRect, mission);
    const MapPixelRect & r = view->mapRect;
    if (!(r.x0 | r.y0 | r.x1 | r.y1)) {
        const ConstMissionClientData * data = CurrentMission();
        const uint32_t ax = data ? data->mapPos[0] : 0, ay = data ? data->mapPos[1] : 0;
        view->mapRect = { ax, ay, ax, ay };
    }
    const ConstWorldData & declared = ConstWorldGetData(view->world);
    view->bounds                     = { declared.x, declared.y, declared.width, declared.height };
    const MapPixelRect & b           = view->bounds;
    if (std::max(b.x0, r.x0) >= std::min(b.x1, r.x1) || std::max(b.y0, r.y0) >= std::min(b.y1, r.y1))
        view->bounds = view->mapRect;
}

bool ShowsFlags () {
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST)
        return false;
    return (PartyCliIsLeader() && PartyCliGetHenchmanCount(PartyCliGetPartyId())) || CharCliGetHeroCount() > 0;
}

void Construct (GmMapWindow * window, FrameId frameId) {
    const bool       wholeMap = GmMapIsWholeMapMode();
    GmMapWindowView * view    = FrameTestStyles(frameId, GM_MAP_WINDOW_FIXED) ? new GmMapFixedView : new GmMapWindowView;
    const ConstMissionClientData * data = CurrentMission();
    view->frameId   = frameId;
    view->world     = data && data->worldMapGroup < WORLDS ? data->worldMapGroup : 0;
    window->view    = view;
    window->frameId = frameId;
    SetRects(view, wholeMap);
    view->playerPoint = { (float) (view->mapRect.x0 + view->mapRect.x1) / 2,
                          (float) (view->mapRect.y0 + view->mapRect.y1) / 2 };
    if (wholeMap) {
        SetZoom(window, GM_MAP_ZOOM_WHOLE_MAP);
        window->layers.Add(new GmMapImageLayer(view));
    }
    else
        window->layers.Add(new GmMapViewLayer(view));
    if (ShowsFlags())
        window->layers.Add(new GmMapFlagLayer(view));
    window->layers.Add(new GmMapMarkerLayer(view));
    if (MissionCliIsObserver())
        window->layers.Add(new GmMapObserverLayer(view));
    FrameSetMouseFlags(frameId, MOUSE_FLAGS_WINDOW, 0);
}

HGrModel CreateArrow () {
    const float lo = 1.0f / 64, hi = 63.0f / 64;
    const GmMapPositionUv vertices[4] = {
        { -16, 20.5f, 0, lo, lo }, { 16, 20.5f, 0, hi, lo }, { -16, -11.5f, 0, lo, hi }, { 16, -11.5f, 0, hi, hi }
    };
    HGrGeoset   geoset   = GrGeosetCreate(4, GM_MAP_FVF_POSITION_UV, vertices, 6, GM_MAP_QUAD_INDICES, 0);
    HGrTexture  texture  = GmMapLoadTexture(MissionCliIsObserver() ? ARROW_OBSERVER_FILE : ARROW_FILE,
                                            ARROW_TEXTURE_FLAGS);
    HGrMaterial material = GmMapCreateMaterial(texture, ARROW_TEXTURE_OP, ARROW_LAYER_FLAGS);
    HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(texture);
    HandleClose(material);
    HandleClose(geoset);
    return model;
}

void UpdateArrow (GmMapWindow * window) {
    GmMapWindowView * view     = window->view;
    const bool        observer = MissionCliIsObserver();
    MathVec2          point;
    if (observer) {
        MathVec3 eye, target;
        float    fov;
        GmCamGetView(&eye, &target, &fov);
        GmMapWorldToMap(&point, view->mapRect, { eye.x, eye.y });
    }
    else
        point = view->GetPlayerPoint();
    MathVec3 vector;
    GmCamGetViewVector(&vector, observer ? GM_CAM_VIEW_OBSERVER : GM_CAM_VIEW_GAME);
    const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y);
    // A camera looking straight down has no direction in the map: north.
    const MathVec2 dir = length > 0 ? MathVec2{ vector.x / length, vector.y / length } : MathVec2{ 0, 1 };

    view->SetLayerTransforms();
    const float row0[4] = { dir.y, dir.x, 0, 0 }, row1[4] = { -dir.x, dir.y, 0, 0 }, row2[4] = { 0, 0, 1, 0 };
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { point.x, -point.y, 0 });
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, row0, row1, row2);
    GrTransformScale(GR_TRANSFORM_WORLD, 1 / view->GetZoom());
    GrModelSetWorldTransform(window->arrow, 0);
    const float    alpha = std::clamp(FrameGetOpacity(window->frameId) * window->arrowAlphaFactor, 0.0f, 1.0f);
    const uint32_t argb  = 0x00FFFFFF | (uint32_t) std::floor(alpha * 255) << 24;
    GrModelSetColor(window->arrow, &argb);
}

void SetUp (GmMapWindow * window, FrameId frameId) {
    const ConstMissionClientData * data = CurrentMission();
    if (data && data->nameTextId) {
        FrameSetTitle(frameId, TextEncodeParams(TEXT_MAP_TITLE_NAMED,
                                                { { TEXT_PARAM_CODED_FIRST, TextEncode(TEXT_MAP_TITLE) },
                                                  { TEXT_PARAM_CODED_FIRST + 1, TextEncode(data->nameTextId) } }));
    }
    else
        FrameSetTitle(frameId, TextEncode(TEXT_MAP_TITLE));
    FrameSetMouseFlags(frameId, MOUSE_FLAGS_SETUP, 0);
    FrameRegisterMsg(frameId, FRAME_MSG_PRE_RENDER);
    for (unsigned msgId : WINDOW_UI_MSGS)
        FrameRegisterMsg(frameId, msgId);
    window->arrow = CreateArrow();
    UpdateArrow(window);
    window->view->SetCenter(window->view->GetPlayerPoint(), true);
}

void Destroy (GmMapWindow * window) {
    if (window->arrow)
        HandleClose(window->arrow);
    for (GmMapLayer * layer : window->layers)
        delete layer;
    delete window->view;
    delete window;
}

void Update (GmMapWindow * window, float seconds) {
    GmMapWindowView * view     = window->view;
    const bool        observer = MissionCliIsObserver();
    const MathVec2    p        = view->GetPlayerPoint();
    const float       d2       = Distance2(p, window->lastPlayerPoint);
    window->lastPlayerPoint    = p;
    window->followPause        = std::max(0.0f, window->followPause - seconds);
    view->centre.Update(seconds);
    if (window->dragging) {
        if (d2 > MOVED_DISTANCE2)
            window->followPause = observer ? FOLLOW_PAUSE_OBSERVE : FOLLOW_PAUSE;
        else if (observer)
            window->followPause = FOLLOW_PAUSE_OBSERVE;
    }
    else if (observer) {
        const MathVec2 visible = view->VisibleSize(), c = view->centre.value;
        const float    m       = std::min(visible.x, visible.y) / OBSERVER_MARGIN;
        const bool     inside  = c.x - visible.x / 2 + m < p.x && p.x < c.x + visible.x / 2 - m &&
                            c.y - visible.y / 2 + m < p.y && p.y < c.y + visible.y / 2 - m;
        if (!inside && window->followPause == 0)
            view->SetCenter(p, false);
    }
    else if (d2 > MOVED_DISTANCE2 && window->followPause == 0)
        view->SetCenter(p, false);
    for (GmMapLayer * layer : window->layers)
        layer->Update(seconds);
    UpdateArrow(window);
}

void OnMouseDown (GmMapWindow * window, const FrameMouseMsg & mouse) {
    if (MissionCliIsDeveloper() && (mouse.modifiers & DEVELOPER_MOVE_MODS) == DEVELOPER_MOVE_MODS) {
        const MathVec2 world = window->view->MapToWorld(window->view->MouseToMap({ mouse.x, mouse.y }));
        CharCliMoveToPoint({ world.x, world.y, 0, nullptr });
        return;
    }
    for (unsigned i = window->layers.Count(); i > 0; --i) {
        if (window->layers[i - 1]->OnMouseDown(mouse))
            return;
    }
    window->dragging  = 1;
    window->lastMouse = { mouse.x, mouse.y };
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, DRAG_CURSOR_FILE);
    FrameSetCursorArt(window->frameId, path, DRAG_HOT_SPOT);
}

void OnMouseMove (GmMapWindow * window, const FrameMouseMsg & mouse) {
    if (!window->dragging) {
        for (GmMapLayer * layer : window->layers)
            layer->OnMouseMove(mouse);
        return;
    }
    GmMapWindowView * view  = window->view;
    const MathVec2    point = { mouse.x, mouse.y };
    if (mouse.buttonState & BUTTON_PAN) {
        const MathVec2 from = view->MouseToMap(window->lastMouse), to = view->MouseToMap(point);
        view->SetCenter({ view->centre.value.x + from.x - to.x, view->centre.value.y + from.y - to.y }, true);
    }
    if (mouse.buttonState & BUTTON_ZOOM) {
        SetZoom(window, view->GetZoom() + (point.y - window->lastMouse.y) * GM_MAP_DRAG_ZOOM_SCALE);
        ZoomChanged(window);
    }
    window->lastMouse = point;
}

// Whether the drag's point (frame units) lies on the current map; the world
// point goes to *world.
bool DropOnMap (const GmMapWindow & window, const FrameDragMsg & drag, MathVec2 * world) {
    *world = window.view->MapToWorld(window.view->MouseToMap({ drag.x, drag.y }));
    MapRect rect;
    MapGetRect(&rect);
    return rect.x0 <= world->x && world->x < rect.x1 && rect.y0 <= world->y && world->y < rect.y1;
}

void Render (GmMapWindow * window) {
    for (GmMapLayer * layer : window->layers)
        layer->Render();
    for (GmMapLayer * layer : window->layers)
        layer->RenderOverlay();
    if (!MapPixelRectIsValid(window->view->mapRect))
        return;
    window->view->SetLayerTransforms();
    GrModelSetFrustum(window->arrow);
    GrDeviceRenderModels(nullptr, 1, &window->arrow, 0);
}

} // namespace

bool GmMapIsWholeMapMode () {
    if (MissionCliIsObserver())
        return true;
    const ConstMissionClientData * data = CurrentMission();
    return data && data->mapFile && (data->flags & MISSION_FLAG_OWN_MAP) && MissionCliGetMap() != MISSION_MAP_OUTPOST;
}

GmMapWindow * GmMapWindowGet (FrameId frameId) {
    GmMapWindow * window = nullptr;
    FrameSendMsg(frameId, MSG_GET_WINDOW, nullptr, &window);
    return window;
}

int MapWindowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * window = hdr.param ? (GmMapWindow *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= CLASS_UNIT_POINTS;
            break;
        case FRAME_MSG_CREATE:
            window     = new GmMapWindow;
            *hdr.param = window;
            Construct(window, hdr.frameId);
            SetUp(window, hdr.frameId);
            break;
        case FRAME_MSG_DESTROY:
            if (window)
                Destroy(window);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT: {
            const auto & paint = *(const FrameMsgPaint *) msg;
            if (window && (hdr.styles & GM_MAP_WINDOW_FIXED) && (paint.layerMask & 1))
                GmMapBuildCallout(hdr.frameId, paint.frameRect, window->calloutPoint);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            OnMouseDown(window, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_MOVE:
            OnMouseMove(window, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_UP:
            if (window->dragging) {
                window->dragging = 0;
                FrameClearCursor(hdr.frameId);
            }
            return 1;
        case FRAME_MSG_MOUSE_WHEEL:
            SetZoom(window, window->view->GetZoom() +
                                (float) (int32_t) ((const FrameMouseMsg *) msg)->button / GM_MAP_WHEEL_PER_ZOOM);
            ZoomChanged(window);
            return 1;
        case FRAME_MSG_DROP: {
            MathVec2 world;
            if (DropOnMap(*window, *(const FrameDragMsg *) msg, &world))
                FrameNotify(hdr.frameId, GM_MAP_WINDOW_NOTIFY_POINT, 0, &world);
            return 1;
        }
        case FRAME_MSG_DRAG_OVER: {
            const auto & drag = *(const FrameDragMsg *) msg;
            if (drag.type == 0) {
                MathVec2 world;
                *(uint32_t *) drag.result = DropOnMap(*window, drag, &world) ? 1 : 0;
            }
            return 1;
        }
        case FRAME_MSG_RENDER:
            Render(window);
            return 1;
        case FRAME_MSG_RECT_CHANGED: {
            const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
            window->frameWidth = window->view->width = size.x;
            window->frameHeight = window->view->height = size.y;
            window->view->SetCenter(window->view->centre.target, true);
            break;
        }
        case FRAME_MSG_PRE_RENDER:
            Update(window, ((const FrameMsgPreRender *) msg)->elapsed);
            break;
        case MSG_GET_WINDOW:
            *(GmMapWindow **) reply = window;
            return 1;
        case GM_MAP_WINDOW_MSG_CALLOUT:
            window->calloutPoint = *(const MathVec2 *) msg;
            return 1;
        default:
            if (window && hdr.msgId >= FRAME_MSG_UI_FIRST && hdr.msgId <= UI_MSG_LAST) {
                for (GmMapLayer * layer : window->layers)
                    layer->OnUiMsg(hdr.msgId, msg);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
