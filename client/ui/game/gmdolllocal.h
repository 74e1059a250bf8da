#pragma once
// The doll's record and the pieces its files share.

#include "base/rtl/array.h"
#include "client/ui/game/gmdoll.h"
#include "engine/gr/grlight.h"
#include "engine/services/mathsmooth.h"

constexpr unsigned GM_DOLL_LIGHTS     = 2;
constexpr float    GM_DOLL_WIDE_FOV   = 0.90757126f;  // 52 degrees: the whole body
constexpr float    GM_DOLL_NARROW_FOV = 0.17453294f;  // 10 degrees

// The scrolling ring behind the model; its colour channels run B, G, R, A
// in byte units.
struct GmDollBackground {
    float    smoothTime   = 0.25f;
    float    color[4]     = {};
    float    target[4]    = {};
    float    velocity[4]  = {};
    HGrModel model        = nullptr;
    float    opacity      = 1;
    float    scroll       = 0;
    bool     opaque       = false;
};

struct GmDoll {
    uint32_t           appearance      = 0;
    GmDollBackground * background      = nullptr;
    MathSmoothVec3     target          = { 0.25f, { 0, 0, -34 }, { 0, 0, -34 }, {} };
    HComposite         compositeBasic  = nullptr;
    uint32_t           playerValues    = 0;
    HCompositePlayer   compositePlayer = nullptr;
    MathVec2           size            = {};
    SmoothFloat        fov             = { 0.25f, 0.9075713f, 0.9075713f, 0 };
    FrameId            frame           = 0;
    uint32_t           item[CPS_SLOTS]      = {};
    uint32_t           itemColor[CPS_SLOTS] = {};
    HGrLight           light[GM_DOLL_LIGHTS] = {};
    HGrLightZone       lightZone       = nullptr;
    HModel             model           = nullptr;
    bool               posed           = false;
    bool               rotate          = true;
    SmoothFloat        blend           = { 0.5f, 0, 0, 0 };
    uint32_t           focusPart       = GM_DOLL_PARTS;
    TArray<HGrModel>   drawList{ 64 };
    SmoothFloat        yaw             = { 0.25f, 1.5707964f, 1.5707964f, 0 };
    float              holdTime        = 0;
    uint8_t *          cape            = nullptr;
    uint32_t           teamColor       = 0;
    uint32_t           displayFlags    = 0;
    float              eyeHeight       = 0;
    uint32_t           lastPart        = GM_DOLL_PARTS;
    uint32_t           pendingPart     = GM_DOLL_PARTS;
    uint32_t           pendingSnap     = 0;
    bool               cloned          = false;
    uint32_t           styles          = 0;
    float              opacity         = 1;
    bool               opacityPending  = false;  // the model was not loaded when it changed
    MathVec3           eye             = {};
};

// Only a model handed over from elsewhere is shown.
inline bool GmDollHandedOver (const GmDoll & doll) {
    return doll.compositeBasic && !doll.compositePlayer;
}

// The doll's opacity on its model; a model still loading takes it once it
// has loaded, at the next render.
void GmDollApplyOpacity (GmDoll * doll);

// gmdollcam: the camera and drawing.
void GmDollFocus (GmDoll * doll, unsigned part, bool snap);
void GmDollZoom (GmDoll * doll, float amount);
void GmDollFocusCamera (GmDoll * doll);
void GmDollRender (GmDoll * doll, float elapsed);

// gmdollring: the ring.
GmDollBackground * GmDollRingCreate (bool opaque);
void               GmDollRingDestroy (GmDollBackground * ring);
void               GmDollRingSetColor (GmDollBackground * ring, uint32_t argb, bool snap);
// The colour the ring moves to, ARGB.
uint32_t           GmDollRingTargetColor (const GmDollBackground & ring);
// Springs, scrolling and colour.
void               GmDollRingAdvance (GmDollBackground * ring, float elapsed);
// Sets the ring's own camera on it.
void               GmDollRingSetView (FrameId frame, GmDollBackground * ring);
