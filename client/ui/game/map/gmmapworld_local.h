#pragma once
// The world map's record and its parts, for its own files and its tests:
// the view with its blend between detail and overview and the conversions
// between frame pixels and map pixels, the tags, travel and the inset.
//
// Frame pixels run right and up from the frame's bottom-left corner; map
// pixels right and down.

#include "client/const/constmission.h"
#include "client/ui/game/map/gmmaphelpers.h"
#include "client/ui/game/map/gmmapview.h"
#include "client/ui/game/map/gmmapworld.h"
#include "engine/services/mathsmooth.h"

constexpr float    GM_MAP_WORLD_NO_POINT    = GM_MAP_NO_POINT;
constexpr unsigned GM_MAP_WORLD_PREF_INSET  = 70;  // the inset's open flag
constexpr unsigned GM_MAP_WORLD_TIMER_CLOSE = 0;

enum : uint32_t {
    GM_MAP_WORLD_DRAGGING = 0,
    GM_MAP_WORLD_DETAIL   = 2,
    GM_MAP_WORLD_OVERVIEW = 3,
    GM_MAP_WORLD_ZOOM_IN  = 4,
    GM_MAP_WORLD_ZOOM_OUT = 5,
    GM_MAP_WORLD_CREATING = 6,
};

enum : FrameChildCode {
    GM_MAP_WORLD_CHILD_CLOSE   = 0,
    GM_MAP_WORLD_CHILD_HALL    = 1,
    GM_MAP_WORLD_CHILD_INSET_BUTTON = 2,
    GM_MAP_WORLD_CHILD_ARROW   = 4,
    GM_MAP_WORLD_CHILD_INFO    = 5,
    GM_MAP_WORLD_CHILD_INSET   = 6,
    GM_MAP_WORLD_CHILD_CAPTION = 7,
    GM_MAP_WORLD_CHILD_TAG_FIRST = 8,  // + mission
};
constexpr FrameChildCode GM_MAP_WORLD_CHILD_TAG_LAST = GM_MAP_WORLD_CHILD_TAG_FIRST + MISSIONS - 1;

struct GmMapWorldView {
    SmoothVec2 centre{ 0.25f };
    MathVec2   frameSize{ 1, 1 };
    float      blend = 0;  // 1 detail, 0 overview
    MathRect   rect{};     // visible, map pixels
    uint32_t   valid = 0;
    Coord2u    worldSize{};
    MapPixelRect bounds{};  // the world's declared rect

    // Recomputes the visible rect when it is not valid.
    const MathRect & Visible ();
    // Limits the target to the bounds; immediate moves the centre too.
    void ClampCenter (bool immediate);
    void SetCenter (const MathVec2 & point, bool immediate);
    void SetFrameSize (const MathVec2 & size);
    void SetBlend (float blend);
};

struct GmMapWorld {
    FrameId        frameId = 0;
    uint32_t       world   = 0;
    uint32_t       zoomable = 1;
    MathVec2       pressPoint{ GM_MAP_WORLD_NO_POINT, GM_MAP_WORLD_NO_POINT };
    GmMapWorldView view;
    MathVec2       lastMouse{ GM_MAP_WORLD_NO_POINT, GM_MAP_WORLD_NO_POINT };
    GmMapView      map;
    uint32_t       offMap   = 0;
    uint32_t       state    = GM_MAP_WORLD_CREATING;
    float          progress = 1;
    MapPixelRect   missionRect{};
    uint32_t       phase = 3;
};

// The world map of a frame running MapWorldProc, null for any other.
GmMapWorld * GmMapWorldGet (FrameId frameId);

// Frame pixels of a mouse point in -1..1 units, and between frame and map
// pixels through the visible rect.
MathVec2 GmMapWorldMouseToFrame (const GmMapWorld & w, const MathVec2 & mouse);
MathVec2 GmMapWorldFrameToMap (GmMapWorld * w, const MathVec2 & point);
MathVec2 GmMapWorldMapToFrame (GmMapWorld * w, const MathVec2 & point);
MathVec2 GmMapWorldFrameSize (const GmMapWorld & w);
// Where a mission's tag stands: its anchor, else its rect's centre.
MathVec2 GmMapWorldMissionPoint (uint32_t mission);
// {0, 0} observing; the mission point off the map; else the player's agent.
MathVec2 GmMapWorldPlayerPoint (const GmMapWorld & w);

// Tags: refresh over the visible area (limited) or the whole world,
// placement, and their look and enable state for the current state.
void GmMapWorldRefreshTags (GmMapWorld * w, bool limited);
void GmMapWorldPlaceTags (GmMapWorld * w);
void GmMapWorldTagLook (GmMapWorld * w);
bool GmMapWorldOverviewLook (const GmMapWorld & w);
// Fades every tag.
void GmMapWorldFadeTags (const GmMapWorld & w, float from, float to, float seconds);

// Sends the request (or nothing for a ported mission) and closes the map
// after half a second.
void GmMapWorldTravel (GmMapWorld * w, const GmMapTravelRecord & travel);
void GmMapWorldOpenInfo (GmMapWorld * w, uint32_t mission);

// The inset's rect in map pixels, from the mission's anchor.
MapPixelRect GmMapWorldInsetRect (const GmMapWorld & w);
void GmMapWorldOpenInset (GmMapWorld * w);
void GmMapWorldCloseInset (GmMapWorld * w, bool destroy);
void GmMapWorldPlaceInset (GmMapWorld * w);
void GmMapWorldPlaceArrow (GmMapWorld * w);

// The world map's child notifications; false for one it does not take.
bool GmMapWorldChildNotify (GmMapWorld * w, const FrameNotifyMsg & note);
