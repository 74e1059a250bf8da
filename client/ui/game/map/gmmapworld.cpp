// The world map's frame procedure: creation, the zoom states with their
// transitions, the mouse (drag, the delayed zoom-out, the zoom-in), the
// per-frame step, the layout and the game-master move.

#include "client/ui/game/map/gmmapworld_local.h"

#include "client/char/charquest.h"
#include "client/char/charquestui.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grmat.h"
#include "engine/map/map.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned TEXT_CLOSE        = 40;
constexpr unsigned TEXT_HALL         = 512;
constexpr unsigned TEXT_INSET        = 699;
constexpr unsigned TEXT_CAPTION      = 688;  // parameter 10: the mission's name
constexpr unsigned TEXT_OBSERVING    = 689;
constexpr unsigned TEXT_CAPTION_SEPARATOR    = 2;
constexpr unsigned TEXT_CAPTION_HINT = 698;
constexpr uint32_t CLOSE_STYLES      = 0x22100;
constexpr uint32_t BUTTON_STYLES     = 0x20100;
constexpr uint32_t CAPTION_STYLES    = 0x4100;
constexpr int      CAPTION_TEXT_STYLE = 8;
constexpr uint32_t WORLD_ARROW_FILE        = 23867;
constexpr uint32_t WORLD_ARROW_TEXTURE_FLAGS = 16;
constexpr unsigned ARROW_TEX_OP      = 7;
// The layer flags the map window's arrow takes for the same art, and the
// texture transform that turns it with the camera: with 1225 the graphics
// core colours the quad from its vertices, not from the art, and the arrow
// shows as a white square that never turns.
constexpr uint32_t WORLD_ARROW_LAYER_FLAGS = 402 | GR_TEXFLAG_TRANSFORM;
// Those of every quad a frame draws: culled, the image control's quad never
// shows.
constexpr uint32_t WORLD_ARROW_MATERIAL_FLAGS = 0x3e0;
constexpr float    ARROW_SIZE        = 32;
constexpr uint32_t CURSOR_DETAIL     = 52795;  // a click zooms out
constexpr uint32_t CURSOR_OVERVIEW   = 52793;  // a click zooms in
constexpr uint32_t DRAG_CURSOR       = 89821;
constexpr FrameHotSpot ZOOM_HOT_SPOT = { 11, 11 };
constexpr FrameHotSpot WORLD_DRAG_HOT_SPOT = { 6, 6 };
constexpr float    ZOOMABLE_SIDE     = 2048;
constexpr float    KNOWN_EPSILON     = 0.0001f;
constexpr uint32_t KEY_MOVE          = 84;
constexpr uint32_t KEY_MOVE_FLAGS    = 41;
constexpr uint32_t KEY_MOVE_MODS     = FRAME_MOD_CTRL | FRAME_MOD_SHIFT;
constexpr uint32_t KEY_INSET         = 182;
constexpr uint32_t KEY_INSET_FLAGS   = 4;
constexpr uint32_t WORLD_UNIT_POINTS = 0x40;
constexpr uint32_t MOUSE_FLAGS_SHOWN = 21;
constexpr unsigned TIMER_ZOOM_OUT    = 1;
constexpr float    ZOOM_OUT_DELAY    = 0.2f;
constexpr float    DRAG_DISTANCE2    = 9;
constexpr float    ZOOM_SECONDS      = 0.4f;
constexpr float    TAG_FADE_SLOW     = 0.16f;
constexpr float    TAG_FADE_FAST     = 0.08f;
constexpr float    EXPLORED_RADIUS   = 52.083332f;
constexpr uint32_t BUTTON_PRESSED_BITS = 0x5;  // buttons 0 and 2
constexpr uint32_t CLOSE_PLACE_FLAGS = 137;
constexpr float    MARGIN            = 4;
constexpr float    MIN_BUTTON_WIDTH  = 120;

constexpr unsigned WORLD_UI_MSGS[] = {
    FRAME_MSG_TICK,
    0x1000008e,  // explored map changed
    UI_MSG_GUILD_INFO_CHANGED,  UI_MSG_GUILD_LEFT,  UI_MSG_GUILD_MAP_VALUE_CHANGED, UI_MSG_GUILD_HALL_CHANGED,
    UI_MSG_QUEST_CHANGED,       UI_MSG_QUEST_ACTIVE_CLEARED, UI_MSG_QUEST_MARKER_MOVED,
    UI_MSG_QUEST_MARKER_ACTIVATED, UI_MSG_QUEST_DELETED,
};

float Smooth (float p) {
    return 3 * p * p - 2 * p * p * p;
}

void SetCursor (FrameId frameId, uint32_t art, const FrameHotSpot & hotSpot) {
    FrameSetCursorArt(frameId, UiArtName(art), hotSpot);
}

void SetMarkerScale (GmMapWorld * w) {
    const MathRect & r = w->view.Visible();
    GmMapViewSetMarkerScale(&w->map, std::min(1.0f, (r.x1 - r.x0) / GmMapWorldFrameSize(*w).x));
}

bool Known (const MathVec2 & p) {
    return std::fabs(p.x) >= KNOWN_EPSILON && std::fabs(p.y) >= KNOWN_EPSILON;
}

FrameId CreateWorldButton (FrameId frameId, FrameChildCode code, uint32_t styles, unsigned text) {
    const FrameId button = FrameCreate(frameId, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(text));
    FrameSetLayer(button, 2);
    return button;
}

void CreateWorldArrow (GmMapWorld * w) {
    const FrameId arrow   = FrameCreate(w->frameId, 0, GM_MAP_WORLD_CHILD_ARROW, CtlImgProc, nullptr, nullptr);
    HGrTexture    texture = GmMapLoadTexture(WORLD_ARROW_FILE, WORLD_ARROW_TEXTURE_FLAGS);
    HGrMaterial   material =
        GmMapCreateMaterial(texture, ARROW_TEX_OP, WORLD_ARROW_LAYER_FLAGS, 0, WORLD_ARROW_MATERIAL_FLAGS);
    CtlImgSetImage(arrow, material, { ARROW_SIZE, ARROW_SIZE }, { 1, 1 }, { 0, 0 });
    HandleClose(material);
    HandleClose(texture);
    FrameSetSize(arrow, { ARROW_SIZE, ARROW_SIZE });
    FrameSetLayer(arrow, 1);
    GmMapWorldPlaceArrow(w);
    FrameShow(arrow, MapPixelRectIsValid(w->missionRect));
}

void CreateCaption (const GmMapWorld & w, const ConstMissionClientData * data) {
    TArray<wchar_t> text;
    if (!data)
        TextEncodeToBuffer(&text, TEXT_OBSERVING);
    else
        TextEncodeParamsToBuffer(&text, TEXT_CAPTION, { { TEXT_PARAM_CODED_FIRST, TextEncode(data->nameTextId) } });
    TextAppendToBuffer(&text, TEXT_CAPTION_SEPARATOR);
    TextAppendToBuffer(&text, TEXT_CAPTION_HINT);
    const FrameId caption = FrameCreate(w.frameId, CAPTION_STYLES, GM_MAP_WORLD_CHILD_CAPTION, CtlTextProc,
                                        (void *) text.Ptr(), nullptr);
    FrameSubclass(caption, UiCtlTipProc, 0);
    FrameSetTextStyle(caption, CAPTION_TEXT_STYLE);
    FrameSetLayer(caption, 2);
}

void SetQuestMarker (GmMapWorld * w, const CharCliChallengeEvent & quest);

void Create (GmMapWorld * w) {
    FrameSetInterfaceHideable(w->frameId, nullptr);
    const unsigned                 mission = MissionCliGetMissionId();
    const bool                     observe = MissionCliIsObserver() || mission >= MISSIONS;
    const ConstMissionClientData * data    = observe ? nullptr : &ConstMissionGetClientData(mission);
    const ConstWorldData &         world   = ConstWorldGetData(w->world);
    w->view.bounds    = { world.x, world.y, world.width, world.height };
    w->view.worldSize = { world.chunkCX * 512, world.chunkCY * 512 };
    bool inset        = false;
    if (data) {
        GmMapGetMissionRect(&w->missionRect, mission);
        const MapPixelRect & r = w->missionRect;
        if (!(r.x0 | r.y0 | r.x1 | r.y1))
            w->missionRect = { data->mapPos[0], data->mapPos[1], data->mapPos[0], data->mapPos[1] };
        w->offMap = world.height < w->missionRect.y0;
        inset     = w->offMap && (data->mapPos[0] || data->mapPos[1]);
        GmMapViewShowTrail(&w->map, GmMapShowsTrail(MissionCliGetMap(), data->flags));
    }
    const MapPixelRect & b = w->view.bounds;
    w->zoomable            = (float) b.x1 - (float) b.x0 > ZOOMABLE_SIDE || (float) b.y1 - (float) b.y0 > ZOOMABLE_SIDE;

    const MathVec2 p = GmMapWorldPlayerPoint(*w);
    if (!w->zoomable || Known(p)) {
        w->state = GM_MAP_WORLD_DETAIL;
        w->view.SetBlend(1);
        GmMapViewSetAmount(&w->map, 1);
        w->view.SetCenter(Known(p) ? p : MathVec2{ ((float) b.x0 + b.x1) / 2, ((float) b.y0 + b.y1) / 2 }, true);
        if (w->zoomable)
            SetCursor(w->frameId, CURSOR_DETAIL, ZOOM_HOT_SPOT);
    }
    else {
        w->state = GM_MAP_WORLD_OVERVIEW;
        w->view.SetBlend(0);
        GmMapViewSetAmount(&w->map, 0);
        SetCursor(w->frameId, CURSOR_OVERVIEW, ZOOM_HOT_SPOT);
    }
    SetMarkerScale(w);
    GmMapViewSetMissionRect(&w->map, w->missionRect);
    CharCliChallengeEvent quest = {};
    if (CharCliGetActiveChallenge(&quest.id, &quest.marker, &quest.missionId))
        SetQuestMarker(w, quest);

    CreateWorldArrow(w);
    CreateCaption(*w, data);
    CreateWorldButton(w->frameId, GM_MAP_WORLD_CHILD_CLOSE, CLOSE_STYLES, TEXT_CLOSE);
    if (MissionCliGetMissionType() == GM_MAP_MISSION_TYPE_HALL)
        CreateWorldButton(w->frameId, GM_MAP_WORLD_CHILD_HALL, BUTTON_STYLES, TEXT_HALL);
    if (MissionCliIsGameMaster())
        FrameRegisterKey(w->frameId, KEY_MOVE, KEY_MOVE_FLAGS);
    for (unsigned msgId : WORLD_UI_MSGS)
        FrameRegisterMsg(w->frameId, msgId);
    if (inset) {
        FrameRegisterKey(w->frameId, KEY_INSET, KEY_INSET_FLAGS);
        CreateWorldButton(w->frameId, GM_MAP_WORLD_CHILD_INSET_BUTTON, BUTTON_STYLES, TEXT_INSET);
        if (PrefGetFlag(GM_MAP_WORLD_PREF_INSET))
            GmMapWorldOpenInset(w);
    }
    // Tags made by a layout during creation get the look of the state it chose.
    GmMapWorldTagLook(w);
}

void SetQuestMarker (GmMapWorld * w, const CharCliChallengeEvent & quest) {
    const MathVec2 none = { GM_MAP_WORLD_NO_POINT, GM_MAP_WORLD_NO_POINT };
    MathVec2       position = none;
    if (quest.marker.x != GM_MAP_WORLD_NO_POINT)
        GmMapWorldToMap(&position, w->missionRect, { quest.marker.x, quest.marker.y });
    if (quest.missionId == MISSIONS || quest.missionId == MissionCliGetMissionId())
        GmMapViewSetMarkers(&w->map, (int32_t) quest.id, none, position);
    else {
        MathVec2 location;
        GmMapGetMissionLocation(&location, w->missionRect, quest.missionId);
        GmMapViewSetMarkers(&w->map, (int32_t) quest.id, position, location);
    }
    GmMapWorldRefreshTags(w, false);
}

// The view moved or resized: the map, the tags, the arrow and the inset follow.
void ViewChanged (GmMapWorld * w) {
    const MathRect & r = w->view.Visible();
    GmMapViewSetVisibleRect(&w->map, r);
    GmMapViewSetViewRect(&w->map, r);
    GmMapWorldRefreshTags(w, true);
    GmMapWorldPlaceTags(w);
}

void SetState (GmMapWorld * w, uint32_t state) {
    w->state = state;
    GmMapWorldTagLook(w);
}

void EndDrag (GmMapWorld * w) {
    SetState(w, GM_MAP_WORLD_DETAIL);
    if (w->zoomable)
        SetCursor(w->frameId, CURSOR_DETAIL, ZOOM_HOT_SPOT);
    else
        FrameClearCursor(w->frameId);
}

void StartDrag (GmMapWorld * w) {
    if (const FrameId info = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INFO))
        FrameDestroy(info);
    SetState(w, GM_MAP_WORLD_DRAGGING);
    SetCursor(w->frameId, DRAG_CURSOR, WORLD_DRAG_HOT_SPOT);
}

void ShowInsetChildren (const GmMapWorld & w, bool show) {
    for (FrameChildCode code : { GM_MAP_WORLD_CHILD_INSET, GM_MAP_WORLD_CHILD_INSET_BUTTON }) {
        if (const FrameId child = FrameGetChild(w.frameId, code))
            FrameShow(child, show);
    }
}

void BeginZoomOut (GmMapWorld * w) {
    w->state = GM_MAP_WORLD_ZOOM_OUT;
    ShowInsetChildren(*w, false);
    w->progress = 0;
    w->phase    = 0;
    GmMapWorldRefreshTags(w, false);
    GmMapWorldTagLook(w);
    GmMapWorldFadeTags(*w, 1, 0, TAG_FADE_FAST);
    if (const FrameId arrow = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_ARROW))
        FrameFadeOpacity(arrow, 1, 0, TAG_FADE_FAST, 0);
    if (const FrameId info = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INFO)) {
        FrameFadeOpacity(info, 1, 0, TAG_FADE_FAST, FRAME_FADE_DESTROY);
        FrameEnable(info, false);
    }
}

void BeginZoomIn (GmMapWorld * w, const MathVec2 & point) {
    w->state    = GM_MAP_WORLD_ZOOM_IN;
    w->progress = 0;
    w->phase    = 2;
    GmMapWorldTagLook(w);
    w->view.SetCenter(GmMapWorldFrameToMap(w, point), true);
    const MathVec2 c = w->view.centre.value, size = GmMapWorldFrameSize(*w);
    GmMapViewSetVisibleRect(&w->map, { c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2 });
    GmMapWorldFadeTags(*w, 1, 0, TAG_FADE_SLOW);
}

void ZoomStep (GmMapWorld * w, float seconds) {
    w->progress += seconds / ZOOM_SECONDS;
    const float p = w->progress;
    float       blend;
    if (w->state == GM_MAP_WORLD_ZOOM_IN) {
        if (w->phase == 2 && p >= 0.4f) {
            w->phase = 1;
            GmMapWorldTagLook(w);
        }
        if (w->phase == 1 && p >= 0.8f) {
            GmMapWorldFadeTags(*w, 0, 1, TAG_FADE_FAST);
            if (const FrameId arrow = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_ARROW))
                FrameFadeOpacity(arrow, 0, 1, TAG_FADE_FAST, 0);
            w->phase = 0;
            GmMapWorldTagLook(w);
        }
        if (p >= 1) {
            w->state = GM_MAP_WORLD_DETAIL;
            ShowInsetChildren(*w, true);
            GmMapWorldRefreshTags(w, true);
            GmMapWorldTagLook(w);
            SetCursor(w->frameId, CURSOR_DETAIL, ZOOM_HOT_SPOT);
            blend = 1;
        }
        else
            blend = Smooth(p);
    }
    else {
        if (w->phase == 0 && p >= 0.2f) {
            w->phase = 1;
            GmMapWorldTagLook(w);
        }
        if (w->phase == 1 && p >= 0.6f) {
            GmMapWorldFadeTags(*w, 0, 1, TAG_FADE_SLOW);
            w->phase = 2;
            GmMapWorldTagLook(w);
        }
        if (p >= 1) {
            SetState(w, GM_MAP_WORLD_OVERVIEW);
            SetCursor(w->frameId, CURSOR_OVERVIEW, ZOOM_HOT_SPOT);
            blend = 0;
        }
        else
            blend = Smooth(1 - p);
    }
    w->view.SetBlend(blend);
    GmMapViewSetAmount(&w->map, blend);
    SetMarkerScale(w);
    GmMapWorldPlaceTags(w);
    GmMapWorldPlaceArrow(w);
    GmMapWorldPlaceInset(w);
    GmMapViewSetViewRect(&w->map, w->view.Visible());
}

void Tick (GmMapWorld * w, float seconds) {
    SmoothVec2 & c = w->view.centre;
    if (c.value.x != c.target.x || c.value.y != c.target.y)
        w->view.valid = 0;
    c.Update(seconds);
    if (!w->view.valid)
        ViewChanged(w);
    switch (w->state) {
        case GM_MAP_WORLD_DETAIL:
            GmMapWorldPlaceArrow(w);
            GmMapWorldPlaceInset(w);
            break;
        case GM_MAP_WORLD_ZOOM_IN:
        case GM_MAP_WORLD_ZOOM_OUT: ZoomStep(w, seconds); break;
        default: break;
    }
    GmMapViewUpdate(&w->map, seconds);
    GmMapViewSetTransparency(&w->map, FrameGetOpacity(w->frameId));
}

void Drag (GmMapWorld * w, const MathVec2 & point) {
    const MathVec2 from = GmMapWorldFrameToMap(w, w->lastMouse), to = GmMapWorldFrameToMap(w, point);
    const MathVec2 c    = w->view.centre.value;
    w->view.SetCenter({ c.x + from.x - to.x, c.y + from.y - to.y }, true);
    ViewChanged(w);
    GmMapWorldPlaceArrow(w);
    GmMapWorldPlaceInset(w);
    w->lastMouse = point;
}

void MouseDown (GmMapWorld * w, const FrameMouseMsg & mouse) {
    const MathVec2 point = GmMapWorldMouseToFrame(*w, { mouse.x, mouse.y });
    if (w->state == GM_MAP_WORLD_DETAIL) {
        if (mouse.button == 0 && w->zoomable) {
            FrameKillTimer(w->frameId, TIMER_ZOOM_OUT);
            FrameSetTimer(w->frameId, TIMER_ZOOM_OUT, ZOOM_OUT_DELAY);
            w->pressPoint = point;
        }
        else if (mouse.button == 2)
            StartDrag(w);
    }
    else if (w->state == GM_MAP_WORLD_OVERVIEW && mouse.button == 0)
        BeginZoomIn(w, point);
}

void MouseMove (GmMapWorld * w, const FrameMouseMsg & mouse) {
    const MathVec2 point = GmMapWorldMouseToFrame(*w, { mouse.x, mouse.y });
    if (w->lastMouse.x == GM_MAP_WORLD_NO_POINT)
        w->lastMouse = point;
    if (w->state == GM_MAP_WORLD_DETAIL) {
        const float dx = point.x - w->pressPoint.x, dy = point.y - w->pressPoint.y;
        if ((mouse.buttonState & 1) && dx * dx + dy * dy >= DRAG_DISTANCE2) {
            FrameKillTimer(w->frameId, TIMER_ZOOM_OUT);
            StartDrag(w);
        }
        else {
            w->lastMouse = point;
            return;
        }
    }
    if (w->state == GM_MAP_WORLD_DRAGGING)
        Drag(w, point);
}

void LayOut (GmMapWorld * w, const MathVec2 & size) {
    if (size.x == 0 || size.y == 0)
        return;
    const bool upToDetail = w->state <= GM_MAP_WORLD_DETAIL;
    w->view.SetFrameSize(size);
    GmMapViewSetViewRect(&w->map, w->view.Visible());
    SetMarkerScale(w);
    if (upToDetail)
        GmMapViewSetVisibleRect(&w->map, w->view.Visible());
    GmMapWorldRefreshTags(w, upToDetail);
    GmMapWorldPlaceTags(w);

    MathRect margins = { 0, 0, size.x, size.y };
    FrameMarginsShrink(MARGIN, 8, &margins);
    float b = 0;
    for (FrameChildCode code : { GM_MAP_WORLD_CHILD_CLOSE, GM_MAP_WORLD_CHILD_HALL }) {
        const FrameId child = FrameGetChild(w->frameId, code);
        if (!child)
            continue;
        FrameMarginsParams params = { FrameMarginsParams::WIDTH_MAX, MIN_BUTTON_WIDTH };
        FramePlaceInMargins(child, CLOSE_PLACE_FLAGS, &margins, &params);
        b = std::max({ b, params.outHeight, 0.0f });
    }
    if (const FrameId caption = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_CAPTION)) {
        const MathVec2 c = FrameMeasure(caption, size);
        FrameSetRect(caption, { size.x / 2 - c.x / 2, c.x > size.x - 8 ? b : 0 }, c);
    }
    if (const FrameId button = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INSET_BUTTON)) {
        MathVec2 s = FrameMeasure(button, { 0, 0 });
        s.x        = std::max(s.x, MIN_BUTTON_WIDTH);
        FrameSetRect(button, { MARGIN, MARGIN }, s);
    }
}

// Ctrl and shift with the key move the character to the pointed point.
void GameMasterMove (GmMapWorld * w) {
    ASSERT(!MissionCliIsObserver());
    const unsigned mission = MissionCliGetMissionId();
    if (mission >= MISSIONS || !MapIsCreated())
        return;
    const MathVec2 m = GmMapWorldFrameToMap(w, w->lastMouse);
    MapRect        map;
    MapGetRect(&map);
    MapPixelRect rect;
    GmMapGetMissionRect(&rect, mission);
    CharCliMoveToPoint({ (m.x - rect.x0) * GM_MAP_WORLD_UNITS_PER_PIXEL + map.x0,
                         map.y1 - (m.y - rect.y0) * GM_MAP_WORLD_UNITS_PER_PIXEL, 0, nullptr });
}

void Key (GmMapWorld * w, const FrameKeyMsg & key) {
    if (key.key == KEY_MOVE && MissionCliIsGameMaster() && (key.modifiers & KEY_MOVE_MODS) == KEY_MOVE_MODS &&
        !MissionCliIsObserver() && w->lastMouse.x != GM_MAP_WORLD_NO_POINT)
        GameMasterMove(w);
    else if (key.key == KEY_INSET && w->state == GM_MAP_WORLD_DETAIL) {
        if (FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INSET))
            GmMapWorldCloseInset(w, true);
        else
            GmMapWorldOpenInset(w);
    }
}

void UiMsg (GmMapWorld * w, unsigned msgId, const void * msg) {
    switch (msgId) {
        case 0x1000008e: {
            const MathVec2 p = GmMapWorldPlayerPoint(*w);
            const float    r = EXPLORED_RADIUS;
            GmMapViewExploredChanged(&w->map, { p.x - r, p.y - r, p.x + r, p.y + r });
            break;
        }
        case UI_MSG_GUILD_INFO_CHANGED:
        case UI_MSG_GUILD_LEFT:
        case UI_MSG_GUILD_MAP_VALUE_CHANGED: GmMapWorldRefreshTags(w, false); break;
        case UI_MSG_GUILD_HALL_CHANGED: GmMapViewRebuildFrontier(&w->map); break;
        case UI_MSG_QUEST_CHANGED:
        case UI_MSG_QUEST_MARKER_MOVED:
        case UI_MSG_QUEST_MARKER_ACTIVATED: {
            const auto & quest = *(const CharCliChallengeEvent *) msg;
            uint32_t     active;
            if (!CharCliGetActiveChallenge(&active, nullptr, nullptr) || active == quest.id)
                SetQuestMarker(w, quest);
            break;
        }
        case UI_MSG_QUEST_ACTIVE_CLEARED: GmMapViewClearMarkers(&w->map); break;
        case UI_MSG_QUEST_DELETED:
            if ((int32_t) ((const UiMsgCharWord *) msg)->value == w->map.markerId)
                GmMapViewClearMarkers(&w->map);
            break;
        default: break;
    }
}

} // namespace

GmMapWorld * GmMapWorldGet (FrameId frameId) {
    if (!FrameHasClass(frameId, MapWorldProc))
        return nullptr;
    GmMapWorld * w = nullptr;
    FrameSendMsg(frameId, FRAME_MSG_PRIVATE_FIRST, nullptr, &w);
    return w;
}

int MapWorldProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * w = hdr.param ? (GmMapWorld *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= WORLD_UNIT_POINTS;
            break;
        case FRAME_MSG_CREATE: {
            const uintptr_t world = (uintptr_t) *(void **) msg;
            ASSERT(world < WORLDS);
            w          = new GmMapWorld;
            *hdr.param = w;
            w->frameId = hdr.frameId;
            w->world   = (uint32_t) world;
            GmMapViewCreate(&w->map, w->world, GM_MAP_VIEW_CLOUDS);
            Create(w);
            break;
        }
        case FRAME_MSG_DESTROY:
            if (w) {
                GmMapViewDestroy(&w->map);
                delete w;
            }
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_KEY_DOWN:
            Key(w, *(const FrameKeyMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_DOWN:
            MouseDown(w, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_MOVE:
            MouseMove(w, *(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_UP:
            if (w->state == GM_MAP_WORLD_DRAGGING && !(((const FrameMouseMsg *) msg)->buttonState & BUTTON_PRESSED_BITS))
                EndDrag(w);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            if (GmMapWorldChildNotify(w, *(const FrameNotifyMsg *) msg))
                return 1;
            break;
        case FRAME_MSG_RENDER:
            GmMapViewDraw(&w->map);
            GmMapViewDrawMarker(&w->map);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            LayOut(w, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = { measure.availableWidth, measure.availableHeight };
            return 1;
        }
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == GM_MAP_WORLD_TIMER_CLOSE) {
                if (const FrameId close = FrameGetChild(hdr.frameId, GM_MAP_WORLD_CHILD_CLOSE))
                    FrameSendMsg(close, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            }
            else if (w->state == GM_MAP_WORLD_DETAIL && w->zoomable) {
                FrameKillTimer(hdr.frameId, TIMER_ZOOM_OUT);
                BeginZoomOut(w);
            }
            return 1;
        case FRAME_MSG_TICK:
            Tick(w, ((const FrameMsgUpdate *) msg)->smoothed);
            break;
        case GM_MAP_WORLD_MSG_SHOWN:
            if (FrameMsgValue(msg))
                FrameSetMouseFlags(hdr.frameId, MOUSE_FLAGS_SHOWN, 0);
            else
                FrameSetMouseFlags(hdr.frameId, 0, MOUSE_FLAGS_SHOWN);
            return 1;
        case FRAME_MSG_PRIVATE_FIRST:
            *(GmMapWorld **) reply = w;
            return 1;
        default:
            if (w && hdr.msgId >= FRAME_MSG_UI_FIRST && hdr.msgId < FRAME_MSG_PRIVATE_FIRST)
                UiMsg(w, hdr.msgId, msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
