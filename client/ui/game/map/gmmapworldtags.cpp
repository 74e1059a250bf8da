// The world map's children: the location tags it keeps in step with the
// view, travel, the map info dialog, the local-map inset, the player's
// arrow and the notifications of them all.

#include "client/ui/game/map/gmmapworld_local.h"

#include "client/char/charcli.h"
#include "client/const/constmission.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/map/gmmapinfo.h"
#include "client/ui/game/map/gmmaplocation.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "client/ui/uiapi.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frdraw.h"
#include "engine/map/map.h"

#include <cmath>

namespace {

constexpr uint32_t TAG_STYLES         = 256;
constexpr unsigned WORLD_HALLS_ONLY   = 3;
constexpr float    AREA_MARGIN_X      = 200;  // frame pixels
constexpr float    AREA_MARGIN_Y      = 100;
constexpr float    TRAVEL_CLOSE_DELAY = 0.5f;
constexpr float    BESIDE             = 28;  // frame or map pixels between an anchor and what opens beside it
constexpr float    ARROW_HALF         = 16;
constexpr uint32_t INSET_STYLES       = 0x1300;
constexpr uint32_t INSET_DIALOG_STYLE = 7;

bool IsTag (FrameChildCode code) {
    return code >= GM_MAP_WORLD_CHILD_TAG_FIRST && code <= GM_MAP_WORLD_CHILD_TAG_LAST;
}

bool TagsEnabled (const GmMapWorld & w) {
    return w.state != GM_MAP_WORLD_DRAGGING && w.state != GM_MAP_WORLD_ZOOM_IN && w.state != GM_MAP_WORLD_ZOOM_OUT;
}

bool ValuesAreZero (const uint32_t * values, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (values[i])
            return false;
    }
    return true;
}

void PlaceWorldTag (GmMapWorld * w, FrameId tag) {
    ASSERT(tag);
    uint32_t mission = MISSIONS;
    FrameSendMsg(tag, GM_MAP_LOCATION_MSG_MISSION, nullptr, &mission);
    if (mission >= MISSIONS)
        return;
    const MathVec2 p    = GmMapWorldMapToFrame(w, GmMapWorldMissionPoint(mission));
    const MathVec2 size = FrameMeasure(tag, { 0, 0 });
    FrameSetRect(tag, { p.x - size.x / 2, p.y - size.y / 2 }, size);
}

bool Wanted (uint32_t mission, bool hallsOnly, uint32_t ownHall, bool havePorts, const MathRect * area) {
    const ConstMissionClientData & data = ConstMissionGetClientData(mission);
    if (ValuesAreZero(data.mapPos, 2) && ValuesAreZero(data.mapRects, 8))
        return false;
    if ((data.flags & GM_MAP_MISSION_PORTED) && !havePorts)
        return false;
    if (hallsOnly && data.mapType != GM_MAP_MISSION_TYPE_HALL)
        return false;
    if (data.mapType == GM_MAP_MISSION_TYPE_HALL && mission != ownHall)
        return false;
    if (!(GmMapGetLocationFlags(mission) & (GM_MAP_LOCATION_ICON | GM_MAP_LOCATION_LABEL)))
        return false;
    if (!area)
        return true;
    const MathVec2 p = GmMapWorldMissionPoint(mission);
    return area->x0 <= p.x && p.x < area->x1 && area->y0 <= p.y && p.y < area->y1;
}

void ShowArrow (const GmMapWorld & w, bool show) {
    if (const FrameId arrow = FrameGetChild(w.frameId, GM_MAP_WORLD_CHILD_ARROW))
        FrameShow(arrow, show);
}

} // namespace

bool GmMapWorldOverviewLook (const GmMapWorld & w) {
    switch (w.state) {
        case GM_MAP_WORLD_OVERVIEW: return true;
        case GM_MAP_WORLD_ZOOM_IN: return w.phase == 2;
        case GM_MAP_WORLD_ZOOM_OUT: return w.phase == 1 || w.phase == 2;
        default: return false;
    }
}

void GmMapWorldRefreshTags (GmMapWorld * w, bool limited) {
    const MathVec2 size = GmMapWorldFrameSize(*w);
    if (size.x == 0 || size.y == 0)
        return;
    const MathRect & r  = w->view.Visible();
    const float      mx = AREA_MARGIN_X / size.x * (r.x1 - r.x0), my = AREA_MARGIN_Y / size.y * (r.y1 - r.y0);
    const MathRect   area = { r.x0 - mx, r.y0 - my, r.x1 + mx, r.y1 + my };

    const uint32_t   ownHall = GuildCliGetHallMissionId();
    TArray<uint32_t> ports;
    GmMapGetPortList(w->world, &ports);
    const bool hallsOnly = w->world == WORLD_HALLS_ONLY && !CharCliOwnPlayerHasFlag800() && !ports.Count();

    bool     wanted[MISSIONS] = {};
    unsigned count;
    const uint32_t * missions = ConstMissionGetWorldMissions(w->world, &count);
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t mission = missions[i];
        if (mission >= MISSIONS || !Wanted(mission, hallsOnly, ownHall, ports.Count() != 0, limited ? &area : nullptr))
            continue;
        wanted[mission] = true;
        if (FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_TAG_FIRST + mission))
            continue;
        const FrameId tag = FrameCreate(w->frameId, TAG_STYLES, GM_MAP_WORLD_CHILD_TAG_FIRST + mission,
                                        MapLocationTagProc, (void *) (uintptr_t) mission, nullptr);
        FrameSetLayer(tag, 0);
        FrameSendMsg(tag, GM_MAP_LOCATION_MSG_LOOK, FrameMsgFromValue(GmMapWorldOverviewLook(*w)), nullptr);
        FrameEnable(tag, TagsEnabled(*w));
        PlaceWorldTag(w, tag);
    }
    for (uint32_t mission = 0; mission < MISSIONS; ++mission) {
        if (wanted[mission])
            continue;
        if (const FrameId tag = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_TAG_FIRST + mission))
            FrameDestroy(tag);
    }
}

void GmMapWorldPlaceTags (GmMapWorld * w) {
    for (uint32_t mission = 0; mission < MISSIONS; ++mission) {
        if (const FrameId tag = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_TAG_FIRST + mission))
            PlaceWorldTag(w, tag);
    }
}

void GmMapWorldTagLook (GmMapWorld * w) {
    const uintptr_t look    = GmMapWorldOverviewLook(*w) ? 1 : 0;
    const bool      enabled = TagsEnabled(*w);
    for (uint32_t mission = 0; mission < MISSIONS; ++mission) {
        if (const FrameId tag = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_TAG_FIRST + mission)) {
            FrameSendMsg(tag, GM_MAP_LOCATION_MSG_LOOK, FrameMsgFromValue(look), nullptr);
            FrameEnable(tag, enabled);
        }
    }
}

void GmMapWorldFadeTags (const GmMapWorld & w, float from, float to, float seconds) {
    for (uint32_t mission = 0; mission < MISSIONS; ++mission) {
        if (const FrameId tag = FrameGetChild(w.frameId, GM_MAP_WORLD_CHILD_TAG_FIRST + mission))
            FrameFadeOpacity(tag, from, to, seconds, 0);
    }
}

void GmMapWorldTravel (GmMapWorld * w, const GmMapTravelRecord & travel) {
    const ConstMissionClientData & data = ConstMissionGetClientData(travel.mission);
    // Such a location is reached through a port.
    if (data.flags & GM_MAP_MISSION_PORTED)
        return;
    if (data.mapType == GM_MAP_MISSION_TYPE_HALL)
        FrameBroadcastMsg(UI_MSG_TRAVEL_GUILD_HALL, (void *) GuildCliGetOwnGuildGuid(), nullptr);
    else {
        UiMsgTravelRequest request = { travel.language, travel.territory, travel.mission, travel.district };
        FrameBroadcastMsg(UI_MSG_TRAVEL_REQUEST, &request, nullptr);
    }
    FrameSetTimer(w->frameId, GM_MAP_WORLD_TIMER_CLOSE, TRAVEL_CLOSE_DELAY);
}

void GmMapWorldOpenInfo (GmMapWorld * w, uint32_t mission) {
    if (!(GmMapGetLocationFlags(mission) & GM_MAP_LOCATION_TRAVEL))
        return;
    if (const FrameId open = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INFO))
        FrameDestroy(open);
    const MathVec2  p      = GmMapWorldMapToFrame(w, GmMapWorldMissionPoint(mission));
    GmMapInfoCreate create = { mission, p.x, p.y };
    const FrameId   info   = FrameCreate(w->frameId, 0, GM_MAP_WORLD_CHILD_INFO, MapInfoProc, &create, nullptr);
    if (!info)
        return;
    FrameSetLayer(info, 3);
    const MathVec2 frame = GmMapWorldFrameSize(*w), size = FrameMeasure(info, frame);
    const float    x     = frame.x / 2 > p.x ? p.x + BESIDE : p.x - size.x - BESIDE;
    const float    y     = frame.y / 2 > p.y ? p.y + BESIDE : p.y - size.y - BESIDE;
    FrameSetRect(info, { x, y }, size);
}

MapPixelRect GmMapWorldInsetRect (const GmMapWorld & w) {
    const ConstMissionClientData & data = ConstMissionGetClientData(MissionCliGetMissionId());
    MapRect                        map  = {};
    if (MapIsCreated())
        MapGetRect(&map);
    const uint32_t lw = (uint32_t) std::floor((map.x1 - map.x0) / GM_MAP_WORLD_UNITS_PER_PIXEL);
    const uint32_t lh = (uint32_t) std::floor((map.y1 - map.y0) / GM_MAP_WORLD_UNITS_PER_PIXEL);
    const uint32_t ax = data.mapPos[0], ay = data.mapPos[1];
    const float    ww = (float) w.view.bounds.x1 - (float) w.view.bounds.x0;
    const float    wh = (float) w.view.bounds.y1 - (float) w.view.bounds.y0;
    const uint32_t x0 = ww / 2 > (float) ax ? ax + (uint32_t) BESIDE : ax - lw - (uint32_t) BESIDE;
    const uint32_t y0 = wh / 2 > (float) ay ? ay + (uint32_t) BESIDE : ay - lh - (uint32_t) BESIDE;
    return { x0, y0, x0 + lw, y0 + lh };
}

void GmMapWorldOpenInset (GmMapWorld * w) {
    ShowArrow(*w, false);
    const FrameId inset = FrameCreate(w->frameId, INSET_STYLES, GM_MAP_WORLD_CHILD_INSET, MapWindowProc, nullptr, nullptr);
    FrameSubclass(inset, UiCtlDlgProc, INSET_DIALOG_STYLE);
    FrameSetLayer(inset, 1);
    GmMapWorldPlaceInset(w);
    PrefSetFlag(GM_MAP_WORLD_PREF_INSET, 1);
    const MapPixelRect r      = GmMapWorldInsetRect(*w);
    const MathVec2     centre = { ((float) r.x0 + (float) r.x1) / 2, ((float) r.y0 + (float) r.y1) / 2 };
    const MathRect &   v      = w->view.Visible();
    const bool inside = v.x0 <= centre.x && centre.x < v.x1 && v.y0 <= centre.y && centre.y < v.y1;
    const MathVec2 & c = w->view.centre.value;
    if (!inside && (centre.x != c.x || centre.y != c.y))
        w->view.SetCenter(centre, false);
}

void GmMapWorldCloseInset (GmMapWorld * w, bool destroy) {
    if (destroy)
        FrameDestroy(FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INSET));
    ShowArrow(*w, true);
    PrefSetFlag(GM_MAP_WORLD_PREF_INSET, 0);
}

void GmMapWorldPlaceInset (GmMapWorld * w) {
    const FrameId inset = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INSET);
    if (!inset)
        return;
    const ConstMissionClientData & data   = ConstMissionGetClientData(MissionCliGetMissionId());
    MathVec2                       anchor = GmMapWorldMapToFrame(w, { (float) data.mapPos[0], (float) data.mapPos[1] });
    FrameSendMsg(inset, GM_MAP_WINDOW_MSG_CALLOUT, &anchor, nullptr);
    const MapPixelRect r  = GmMapWorldInsetRect(*w);
    const MathVec2     lo = GmMapWorldMapToFrame(w, { (float) r.x0, (float) r.y1 });
    const MathVec2     hi = GmMapWorldMapToFrame(w, { (float) r.x1, (float) r.y0 });
    FrameSetRect(inset, lo, { hi.x - lo.x, hi.y - lo.y });
    FrameInvalidate(inset);
}

void GmMapWorldPlaceArrow (GmMapWorld * w) {
    const MathVec2 p = GmMapWorldPlayerPoint(*w);
    GmMapViewSetPlayerPosition(&w->map, p);
    const FrameId arrow = FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_ARROW);
    if (!arrow || !MapPixelRectIsValid(w->missionRect))
        return;
    const MathVec2 f = GmMapWorldMapToFrame(w, p);
    FrameSetPos(arrow, { f.x - ARROW_HALF, f.y - ARROW_HALF });
    MathVec3 view;
    GmCamGetViewVector(&view, GM_CAM_VIEW_GAME);
    const float length = std::sqrt(view.x * view.x + view.y * view.y);
    // A camera looking straight down points the arrow north. The art's
    // coordinates turn against the way the arrow is to turn.
    const float s = length > 0 ? view.x / length : 0, c = length > 0 ? view.y / length : 1;
    const CtlImgTransform turn = { 0, { { c, s, 0, 0.5f - 0.5f * c - 0.5f * s },
                                        { -s, c, 0, 0.5f + 0.5f * s - 0.5f * c },
                                        { 0, 0, 1, 0 } } };
    const CtlImgTransforms transforms = { 1, &turn };
    FrameSendMsg(arrow, CTL_IMG_MSG_SET_TRANSFORMS, (void *) &transforms, nullptr);
}

bool GmMapWorldChildNotify (GmMapWorld * w, const FrameNotifyMsg & note) {
    const unsigned id = note.notifyId;
    if (IsTag(note.childCode)) {
        const uint32_t mission = note.childCode - GM_MAP_WORLD_CHILD_TAG_FIRST;
        if (id == GM_MAP_LOCATION_NOTIFY_CLICK)
            GmMapWorldOpenInfo(w, mission);
        else if (id == GM_MAP_LOCATION_NOTIFY_DOUBLE_CLICK && (GmMapGetLocationFlags(mission) & GM_MAP_LOCATION_TRAVEL)) {
            unsigned territory, language;
            UiGetPreferredDistrict(mission, &territory, &language);
            GmMapWorldTravel(w, { GmMapSuccessorMission(mission), (int32_t) territory, language, 0 });
        }
        return true;
    }
    switch (note.childCode) {
        case GM_MAP_WORLD_CHILD_CLOSE:
            if (id != CTL_NOTIFY_CLICKED)
                return false;
            FrameNotify(w->frameId, GM_MAP_WORLD_NOTIFY_CLOSE, 0, nullptr);
            return true;
        case GM_MAP_WORLD_CHILD_HALL:
            if (id != CTL_NOTIFY_CLICKED)
                return false;
            FrameBroadcastMsg(UI_MSG_TRAVEL_TO_MISSION, nullptr, nullptr);
            return true;
        case GM_MAP_WORLD_CHILD_INSET_BUTTON:
            if (id != CTL_NOTIFY_CLICKED)
                return false;
            if (FrameGetChild(w->frameId, GM_MAP_WORLD_CHILD_INSET))
                GmMapWorldCloseInset(w, true);
            else
                GmMapWorldOpenInset(w);
            return true;
        case GM_MAP_WORLD_CHILD_TRAVEL_DIALOG: {
            if (id != GM_MAP_WORLD_NOTIFY_TRAVEL)
                return false;
            GmMapTravelRecord travel = { MISSIONS, 0, 0, 0 };
            FrameSendMsg(note.childId, GM_MAP_WORLD_MSG_TRAVEL_RECORD, nullptr, &travel);
            UI_ASSERT_NAMED(travel.mission < MISSIONS, "MISSIONS != dialogMission.mission");
            GmMapWorldTravel(w, travel);
            return true;
        }
        case GM_MAP_WORLD_CHILD_INFO: {
            if (id != GM_MAP_INFO_NOTIFY_TRAVEL)
                return false;
            GmMapInfoDestination d = { 0, 0, MISSIONS, 0 };
            FrameSendMsg(note.childId, GM_MAP_INFO_MSG_DESTINATION, nullptr, &d);
            const FrameId frameId = w->frameId;
            GmMapWorldTravel(w, { GmMapSuccessorMission(d.mission), d.territory, d.language, (uint32_t) d.district });
            if (FrameIsValid(frameId))
                FrameDestroy(note.childId);
            return true;
        }
        case GM_MAP_WORLD_CHILD_INSET:
            if (id != FRAME_NOTIFY_CLOSE)
                return false;
            GmMapWorldCloseInset(w, false);
            return true;
        default: return false;
    }
}
