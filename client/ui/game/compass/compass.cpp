// The compass frame: its record, the content build that makes and places
// the layers, the pre-render that moves them with the camera, and the
// routing of mouse, drag and compass messages. The layers are created on
// the first content build; a message whose layer does not exist does
// nothing. The flag selection rules live in compassflag.cpp.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/char/charquest.h"
#include "client/char/chcliquerysub.h"
#include "client/char/charquestui.h"
#include "client/char/chclihero.h"
#include "client/char/chcliui.h"
#include "client/mission/mscli.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "engine/text/text.h"

#include <cmath>

namespace {

constexpr unsigned TITLE_TEXT   = 735;
constexpr int      FRAME_LAYER  = -1;
constexpr uint32_t MOUSE_FLAGS  = FRAME_MOUSE_DRAG_TARGET;
constexpr float    CENTRE_SMOOTH_SECS = 0.5f;
constexpr unsigned LAYER_MODEL  = 5;
constexpr unsigned LAYER_MAP    = 4;
constexpr float    TIP_OFFSET   = 12;
constexpr uint32_t TIP_PLACEMENT = 3;
constexpr uint32_t TIP_ANCHOR_LEFT_HALF  = 10;
constexpr uint32_t TIP_ANCHOR_RIGHT_HALF = 12;
constexpr uint32_t TIP_ANCHOR_UPPER_HALF = 7;  // taken off the anchor

struct ImageArt {
    int      format;
    Coord2u  imageDims;
    Coord2u  artDims;
    uint32_t fileId;
    unsigned count;
};
constexpr unsigned IMAGE_TEX_OP      = 7;
constexpr uint32_t IMAGE_LAYER_FLAGS = 0x12;
constexpr ImageArt BUTTON_ART = { GR_FORMAT_ARGB_4444, { 64, 64 }, { 256, 512 }, 256681, 27 };
constexpr ImageArt FLAG_ART   = { GR_FORMAT_DXT3, { 32, 32 }, { 128, 64 }, 256682, 8 };

// The cursor that carries each flag; the no-drop cursor over a refusing target.
constexpr uint32_t CURSOR_ART[AI_COMMAND_FLAGS + 1] = { 265536, 265538, 265540, 265542, 265538,
                                                        265538, 265538, 265538, 265536 };
constexpr uint32_t CURSOR_NO_DROP   = 89820;
constexpr FrameHotSpot CURSOR_HOT_SPOT = { 0, 0 };

// The ring's buttons and their availability follow the party.
constexpr unsigned INVALIDATING_MSGS[] = {
    UI_MSG_PARTY_MEMBER_ADDED, UI_MSG_PARTY_MEMBER_REMOVED, UI_MSG_PARTY_HERO_ADDED,
    UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_FLAGS_CHANGED,
};

// The layers' own UI messages.
constexpr unsigned LAYER_MSGS[] = {
    UI_MSG_EXPLORED_MAP_CHANGED, UI_MSG_MAP_MARKER_CHANGED, UI_MSG_QUEST_CHANGED, UI_MSG_QUEST_MARKER_MOVED,
    UI_MSG_QUEST_MARKER_ACTIVATED, UI_MSG_QUEST_MARKER_SET, UI_MSG_QUEST_ACTIVE_CLEARED, UI_MSG_QUEST_DELETED,
    UI_MSG_COMPASS_PING, UI_MSG_COMPASS_POINT, UI_MSG_HERO_MOVE_POINT, UI_MSG_COMPASS_MARKER, UI_MSG_PARTY_TARGET_CALL,
};

HFrameImageList CreateImages (const ImageArt & art) {
    return FrameImageListCreateFromArt(art.format, IMAGE_TEX_OP, IMAGE_LAYER_FLAGS, art.imageDims, art.artDims,
                                       UiArtName(art.fileId), art.count);
}

void Create (const FrameMsgHdr & hdr) {
    auto * compass         = new Compass;
    *hdr.param             = compass;
    compass->frameId       = hdr.frameId;
    compass->centre.smoothTime = CENTRE_SMOOTH_SECS;
    compass->buttonImages  = CreateImages(BUTTON_ART);
    compass->flagImages    = CreateImages(FLAG_ART);
    FrameRegisterMsg(hdr.frameId, FRAME_MSG_PRE_RENDER);
    for (unsigned msgId : INVALIDATING_MSGS)
        FrameRegisterMsg(hdr.frameId, msgId);
    for (unsigned msgId : LAYER_MSGS)
        FrameRegisterMsg(hdr.frameId, msgId);
    FrameSetMouseFlags(hdr.frameId, MOUSE_FLAGS, 0);
}

void Destroy (Compass * compass) {
    if (compass->canvas)
        CompassCanvasDestroy(compass->canvas);
    if (compass->model)
        CompassModelDestroy(compass->model);
    if (compass->map)
        CompassMapDestroy(compass->map);
    if (compass->target)
        CompassTargetDestroy(compass->target);
    if (compass->markers)
        CompassMarkersDestroy(compass->markers);
    if (compass->aiControl)
        CompassAiControlDestroy(compass->aiControl);
    HandleClose(compass->buttonImages);
    HandleClose(compass->flagImages);
    delete compass;
}

bool RingWanted () {
    if (MissionCliGetMap() == MISSION_MAP_OUTPOST)
        return false;
    const unsigned party = PartyCliGetPartyId();
    return (PartyCliIsLeader() && (PartyCliGetHenchmanCount(party) || PartyCliGetHeroCount(party))) ||
           CharCliGetHeroCount();
}

// The icon of flag n, the alternate one on a marker.
void ShowFlag (Compass * compass, unsigned flag, const MapPoint & point) {
    const bool onMarker = compass->markers && CompassMarkersFindNear(*compass->markers, { point.x, point.y });
    CompassCanvasShowFlag(compass->canvas, flag, point, onMarker);
}

// Flags the server held before the compass was made show at once, silently.
void ShowPlacedFlags (CompassCanvas * canvas) {
    CharCliMarkerPos party;
    CharCliGetCompassMarker(&party);
    if (std::isfinite(party.x) || std::isfinite(party.y))
        CompassCanvasShowPlacedFlag(canvas, 0, { party.x, party.y });
    unsigned iterator = 0;
    for (unsigned flag = 1; flag < AI_COMMAND_FLAGS; ++flag) {
        const CharHero * hero = CharCliEnumHeroes(&iterator);
        if (!hero)
            break;
        if (std::isfinite(hero->commandPoint.x) || std::isfinite(hero->commandPoint.y))
            CompassCanvasShowPlacedFlag(canvas, flag, { hero->commandPoint.x, hero->commandPoint.y });
    }
}

void ContentBuild (Compass * compass, const FrameMsgPaint & paint) {
    compass->rect    = CompassRadarRect(paint.width, paint.height);
    const float side = compass->rect.y1 - compass->rect.y0;
    if (compass->aiControl)
        CompassAiControlSetSize(compass->aiControl, side);
    else if (RingWanted())
        compass->aiControl = CompassAiControlCreate(side, (HFrameImageList) HandleDuplicate(compass->buttonImages));
    if (compass->markers)
        CompassMarkersSetRect(compass->markers, compass->rect);
    else
        compass->markers = CompassMarkersCreate(compass->rect);
    if (compass->model)
        CompassModelSetRect(compass->model, compass->rect);
    else
        compass->model = CompassModelCreate(compass->rect);
    if (compass->map)
        CompassMapSetRect(compass->map, compass->rect);
    else
        compass->map = CompassMapCreate(compass->rect);
    if (compass->target)
        CompassTargetSetRect(compass->target, compass->rect);
    else
        compass->target = CompassTargetCreate(compass->frameId, compass->rect);
    if (compass->canvas)
        CompassCanvasSetRect(compass->canvas, compass->rect);
    else {
        compass->canvas = CompassCanvasCreate(compass->frameId, compass->rect,
                                              (HFrameImageList) HandleDuplicate(compass->flagImages), TimeGetMs());
        ShowPlacedFlags(compass->canvas);
    }

    if (compass->aiControl)
        CompassAiControlDraw(compass->aiControl, compass->frameId, paint.layerMask);
    CompassMarkersAddModels(*compass->markers, compass->frameId, paint.layerMask);
    CompassCanvasAddModels(*compass->canvas, compass->frameId, paint.layerMask);
    if (paint.layerMask & 1u << LAYER_MODEL)
        FrameAddModels(compass->frameId, 1, &compass->model->model, LAYER_MODEL);
    if (paint.layerMask & 1u << LAYER_MAP)
        FrameAddModels(compass->frameId, 1, &compass->map->disc, LAYER_MAP);
    CompassTargetAddModels(*compass->target, compass->frameId, paint.layerMask);
    CompassPreRender(compass, 0);
}

// The agent the camera follows, else the marker it follows; neither keeps
// the last target.
void UpdateCentre (Compass * compass, float seconds) {
    const unsigned agent = AvGetCameraAgent();
    if (agent && AvValidate(agent)) {
        MathVec3 position;
        AvGetPosition(&position, agent);
        compass->centre.target = { position.x, position.y };
    }
    else if (const unsigned markerId = AvGetControlledMarker()) {
        CharCliMarker marker;
        if (CharCliGetMarker(markerId, &marker))
            compass->centre.target = { marker.x, marker.y };
    }
    if (MissionCliIsObserver())
        compass->centre.Update(seconds);
    else {
        compass->centre.value    = compass->centre.target;
        compass->centre.velocity = {};
    }
}

MathVec2 Rotation (const Compass & compass) {
    return PrefGetFlag(COMPASS_PREF_NORTH_UP) ? MathVec2{ 0, 1 } : compass.direction;
}

void HitTest (const Compass & compass, const FrameMsgHitTest & hit) {
    const bool ring   = compass.aiControl && CompassAiControlHitTest(*compass.aiControl, hit.point);
    const bool marker = compass.markers && CompassMarkersFindAt(*compass.markers, hit.point).markerId;
    if (!ring && !marker && !CompassIsOnDisc(compass, hit.point))
        *hit.result = FRAME_ELEMENT_NONE;
}

void ClearHoveredMarker (Compass * compass) {
    compass->hoverMarkerId = 0;
    if (compass->markers)
        compass->markers->hoveredMarker = 0;
    FrameClearTooltip(compass->frameId);
}

void DragCursor (const Compass & compass, const FrameDragMsg & drag) {
    const unsigned flag = compass.selectedFlag < AI_COMMAND_FLAGS ? compass.selectedFlag : AI_COMMAND_FLAGS;
    FrameSetCursorArt(compass.frameId, UiArtName(CURSOR_ART[flag]), CURSOR_HOT_SPOT);
    if (!drag.result)
        FrameSetCursorFile(compass.frameId, UiArtName(CURSOR_NO_DROP));
}

void DragEnd (Compass * compass, const FrameDragMsg & drag) {
    if (drag.type != 0)
        return;
    FrameClearCursor(compass->frameId);
    ClearHoveredMarker(compass);
    if (!drag.result)
        CompassDeselect(compass);
}

void Hover (Compass * compass, const MathVec2 & point) {
    if (compass->aiControl)
        CompassAiControlUpdateHover(compass->aiControl, compass->frameId, point);
}

// The tooltip opens away from the screen's nearer edges.
void PlaceMarkerTip (const Compass & compass, const MathVec2 & markerCentre) {
    const MathRect window = FrameGetWindowRect(compass.frameId);
    const MathVec2 screen = FrameGetScreenSize();
    const bool     left   = (window.x0 + window.x1) / 2 < screen.x / 2;
    const bool     upper  = (window.y0 + window.y1) / 2 <= screen.y / 2;
    uint32_t       anchor = left ? TIP_ANCHOR_LEFT_HALF : TIP_ANCHOR_RIGHT_HALF;
    if (upper)
        anchor -= TIP_ANCHOR_UPPER_HALF;
    const MathVec2 offset = { left ? TIP_OFFSET : -TIP_OFFSET, upper ? TIP_OFFSET : -TIP_OFFSET };
    FrameSetTooltipPlacement(compass.frameId, TIP_PLACEMENT, anchor,
                             { markerCentre.x + offset.x, markerCentre.y + offset.y });
}

void HoverMarker (Compass * compass, const MathVec2 & point) {
    if (!compass->markers)
        return;
    const CompassMarkerHit hit = CompassMarkersFindAt(*compass->markers, point);
    if (hit.markerId == compass->hoverMarkerId)
        return;
    compass->hoverMarkerId = compass->markers->hoveredMarker = hit.markerId;
    CharCliMarker marker;
    if (!hit.markerId) {
        FrameClearTooltip(compass->frameId);
        return;
    }
    if (!CharCliGetMarker(hit.markerId, &marker) || !marker.label || !marker.label[0])
        return;
    FrameSetTooltip(compass->frameId, 0, UiTipTextProc, marker.label,
                    (unsigned) ((StrLen(marker.label) + 1) * sizeof(wchar_t)));
    for (const CompassMarkerSlot & slot : compass->markers->slots) {
        if (slot.markerId == hit.markerId)
            PlaceMarkerTip(*compass, slot.centre);
    }
}

// A quest broadcast of another quest than the active one changes nothing.
void OnQuestMarker (Compass * compass, const CharCliChallengeEvent & event) {
    uint32_t active = 0;
    if (CharCliGetActiveChallenge(&active, nullptr, nullptr) && active != event.id)
        return;
    if (std::isfinite(event.marker.x) && std::isfinite(event.marker.y))
        CompassTargetSetQuest(compass->target, (int32_t) event.id, { event.marker.x, event.marker.y }, true);
    else
        CompassTargetClearQuest(compass->target);
}

// false for a message the layers do not take.
bool LayerMsg (Compass * compass, unsigned msgId, const void * payload) {
    switch (msgId) {
        case UI_MSG_EXPLORED_MAP_CHANGED:
            if (compass->markers)
                CompassMarkersRefreshAll(compass->markers);
            return true;
        case UI_MSG_MAP_MARKER_CHANGED:
            if (compass->markers)
                CompassMarkersAddOrRefresh(compass->markers, (uint32_t) (uintptr_t) payload);
            return true;
        case UI_MSG_QUEST_CHANGED:
        case UI_MSG_QUEST_MARKER_MOVED:
        case UI_MSG_QUEST_MARKER_ACTIVATED:
        case UI_MSG_QUEST_MARKER_SET:
            if (compass->target)
                OnQuestMarker(compass, *(const CharCliChallengeEvent *) payload);
            return true;
        case UI_MSG_QUEST_ACTIVE_CLEARED:
            if (compass->target)
                CompassTargetClearQuest(compass->target);
            return true;
        case UI_MSG_COMPASS_PING:
            if (compass->canvas) {
                const auto & ping = *(const UiMsgCompassPing *) payload;
                CompassCanvasAddMemberKnots(compass->canvas, ping.kind, ping.value, ping.count, ping.knots, TimeGetMs());
            }
            return true;
        case UI_MSG_COMPASS_POINT:
            if (compass->canvas) {
                const auto & point = *(const UiMsgCompassPoint *) payload;
                CompassCanvasAddPing(compass->canvas, { point.x * COMPASS_KNOT_WORLD, point.y * COMPASS_KNOT_WORLD }, point.value, 0);
            }
            return true;
        case UI_MSG_PARTY_TARGET_CALL:
            if (compass->canvas && ((const uint32_t *) payload)[1])
                CompassCanvasAddPing(compass->canvas, {}, COMPASS_PING_RED, ((const uint32_t *) payload)[1]);
            return true;
        case UI_MSG_HERO_MOVE_POINT:
            if (compass->canvas) {
                const auto & move = *(const UiMsgHeroMovePoint *) payload;
                if (const unsigned flag = CompassGetHeroFlag(move.agent))
                    ShowFlag(compass, flag, move.commandPoint);
            }
            return true;
        case UI_MSG_COMPASS_MARKER:
            if (compass->canvas) {
                const auto & party = *(const CharCliMarkerPos *) payload;
                ShowFlag(compass, 0, { party.x, party.y, party.plane, nullptr });
            }
            return true;
        case UI_MSG_QUEST_DELETED:
            if (compass->target && compass->target->questId == (int32_t) ((const UiMsgCharWord *) payload)->value)
                CompassTargetClearQuest(compass->target);
            return true;
    }
    return false;
}

bool Finite (float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// The compass's own messages; false for any other.
bool CompassMsg (Compass * compass, unsigned msgId, void * msg, void * reply) {
    switch (msgId) {
        case COMPASS_MSG_PLACE_FLAG_AT_SCREEN:
            *(uint32_t *) reply = compass->selectedFlag != COMPASS_FLAG_NONE;
            if (compass->selectedFlag != COMPASS_FLAG_NONE && msg)
                CompassCanvasPlaceFlagAtScreen(compass->selectedFlag, *(const MathVec2 *) msg);
            CompassDeselect(compass);
            return true;
        case COMPASS_MSG_PLACE_FLAG_AT_POINT:
            if (compass->selectedFlag != COMPASS_FLAG_NONE) {
                if (msg)
                    CompassCanvasSendFlag(compass->selectedFlag, *(const MathVec2 *) msg, 0);
                CompassDeselect(compass);
            }
            return true;
        case COMPASS_MSG_SHOW_PATH:
            if (compass->canvas) {
                const auto & path = *(const CompassPath *) msg;
                CompassCanvasShowPath(compass->canvas, path.count, path.points, TimeGetMs());
            }
            return true;
        case COMPASS_MSG_IS_FLAG_SELECTED:
            *(uint32_t *) reply = compass->selectedFlag != COMPASS_FLAG_NONE;
            return true;
        case COMPASS_MSG_FLAG_KEY:
            CompassOnFlagKey(compass, (unsigned) FrameMsgValue(msg));
            return true;
        case COMPASS_MSG_CLEAR_FLAGS:
            CompassCanvasClearAllFlags();
            CompassDeselect(compass);
            FrameDragCancel();
            return true;
        case COMPASS_MSG_GET_SELECTED_FLAG:
            *(uint32_t *) reply = compass->selectedFlag;
            return true;
        case COMPASS_MSG_IS_FLAG_PLACED:
            ASSERT(FrameMsgValue(msg) < AI_COMMAND_FLAGS);
            *(uint32_t *) reply = CompassIsFlagPlaced((unsigned) FrameMsgValue(msg));
            return true;
    }
    return false;
}

} // namespace

bool CompassIsOnDisc (const Compass & compass, const MathVec2 & point) {
    const MathRect & rect = compass.rect;
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return false;
    const float nx = point.x / (rect.x1 - rect.x0) - 0.5f;
    const float ny = (point.y - rect.y0) / (rect.y1 - rect.y0) - 0.5f;
    return nx * nx + ny * ny < COMPASS_DISC_R2;
}

MathVec2 CompassPointToWorld (const Compass & compass, const MathVec2 & point) {
    MathVec2 rotation = { 0, 1 };
    if (!PrefGetFlag(COMPASS_PREF_NORTH_UP)) {
        MathVec3 view;
        GmCamGetViewVector(&view, GM_CAM_VIEW_GAME);
        rotation = compass.direction;
        CompassUpdateDirection(&rotation, view);
    }
    return CompassRadarToWorld(compass.rect, compass.centre.value, rotation, point);
}

Compass * CompassGet (FrameId frameId) {
    Compass * compass = nullptr;
    FrameSendMsg(frameId, FRAME_MSG_PRIVATE_FIRST, nullptr, &compass);
    return compass;
}

void CompassPreRender (Compass * compass, float seconds) {
    if (compass->startDrag) {
        FrameDragStart(compass->frameId, 0, 1, 0, nullptr, 0);
        FrameInvalidate(compass->frameId);
        compass->startDrag = false;
    }
    // Without a current map there is no ground and nobody to follow.
    if (!compass->map || !MapIsCreated())
        return;
    UpdateCentre(compass, seconds);
    MathVec3 view;
    GmCamGetViewVector(&view, GM_CAM_VIEW_GAME);
    CompassUpdateDirection(&compass->direction, view);
    const MathVec2 rotation = Rotation(*compass);
    CompassCanvasUpdate(compass->canvas, TimeGetMs(), compass->centre.value, rotation);
    CompassModelUpdate(compass->model, rotation);
    CompassMapUpdate(compass->map, compass->centre.value, rotation);
    CompassTargetUpdate(compass->target, compass->centre.value, rotation, compass->direction, seconds);
    CompassMarkersLayout(compass->markers, compass->centre.value, rotation);
}

FrameId CompassCreate (FrameId gameView) {
    const FrameId compass = FrameCreate(gameView, 0, CONTROL_COMPASS, CompassProc, nullptr, L"Compass");
    FrameSetTitle(compass, TextEncode(TITLE_TEXT));
    FrameSetLayer(compass, FRAME_LAYER);
    return compass;
}

int CompassProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        Create(hdr);
        return FrameDefProc(hdr, msg, reply);
    }
    auto * compass = hdr.param ? (Compass *) *hdr.param : nullptr;
    if (!compass)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Destroy(compass);
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_PAINT:
            ContentBuild(compass, *(const FrameMsgPaint *) msg);
            return 1;
        case FRAME_MSG_HIT_TEST:
            HitTest(*compass, *(const FrameMsgHitTest *) msg);
            return 1;
        case FRAME_MSG_MOUSE_HOVER:
            if (!FrameMsgValue(msg) && compass->aiControl)
                CompassAiControlLeave(compass->aiControl, hdr.frameId);
            return 1;
        case FRAME_MSG_DRAG_END:
            DragEnd(compass, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_FEEDBACK:
            DragCursor(*compass, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_HOVER:
            if (!FrameMsgValue(msg))
                ClearHoveredMarker(compass);
            return 1;
        case FRAME_MSG_DROP:
            CompassOnDrop(compass, *(const FrameDragMsg *) msg);
            return 1;
        case FRAME_MSG_DRAG_OVER: {
            const auto & drag = *(const FrameDragMsg *) msg;
            if (drag.type == 0) {
                *(uint32_t *) drag.result = 1;
                Hover(compass, { drag.x, drag.y });
                HoverMarker(compass, { drag.x, drag.y });
            }
        } return 1;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            const bool   ring  = compass->aiControl && CompassAiControlHitTest(*compass->aiControl, { mouse.x, mouse.y });
            if (mouse.button == 0 && Finite(mouse.x, mouse.y) && !ring && compass->canvas)
                CompassCanvasBeginStroke(compass->canvas, CompassPointToWorld(*compass, { mouse.x, mouse.y }),
                                         TimeGetMs());
        } return 1;
        case FRAME_MSG_MOUSE_MOVE: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (!Finite(mouse.x, mouse.y))
                return 1;
            Hover(compass, { mouse.x, mouse.y });
            if (compass->canvas)
                CompassCanvasMoveStroke(compass->canvas, CompassPointToWorld(*compass, { mouse.x, mouse.y }),
                                        TimeGetMs());
        } return 1;
        case FRAME_MSG_MOUSE_UP: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (!Finite(mouse.x, mouse.y))
                return 1;
            CompassOnMouseUp(compass, { mouse.x, mouse.y });
            if (compass->canvas)
                CompassCanvasEndStroke(compass->canvas, CompassPointToWorld(*compass, { mouse.x, mouse.y }));
        } return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = CompassMeasure({ measure.availableWidth, measure.availableHeight });
        } return 1;
        case FRAME_MSG_TIMER:
            if (((const FrameMsgTimer *) msg)->code == COMPASS_TIMER_FLAG_KEY)
                CompassOnFlagTimer(compass);
            return 1;
        case FRAME_MSG_PRE_RENDER:
            CompassPreRender(compass, ((const FrameMsgPreRender *) msg)->elapsed);
            break;
        case FRAME_MSG_PRIVATE_FIRST:
            *(Compass **) reply = compass;
            return 1;
        default:
            if (CompassMsg(compass, hdr.msgId, msg, reply) || LayerMsg(compass, hdr.msgId, msg))
                return 1;
            for (unsigned msgId : INVALIDATING_MSGS) {
                if (hdr.msgId == msgId)
                    FrameInvalidate(hdr.frameId);
            }
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
