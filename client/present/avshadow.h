#pragma once
// Character shadows on the ground: a map overlay under every character. The
// characters nearest the controlled one hold one of the few shadow textures
// the preference grants (a real shadow); all others, and models too large
// for a texture, show a round blob. Textures change hands through a
// quarter-second fade out, a swap and a fade in, except for pinned shadows
// and preference changes, which swap at once.

#include "base/rtl/handle.h"
#include "engine/map/overlay/mapoverlay.h"
#include "engine/model/modelinst.h"

HANDLE_DECLARE(HShadow);

// Models whose scaled bound radius or height reach these stay blobs.
constexpr float AV_SHADOW_MAX_RADIUS = 150;
constexpr float AV_SHADOW_MAX_HEIGHT = 200;

// Enum preference 4 at 4 moves the far end of the shadows' fade.
constexpr unsigned AV_SHADOW_ENUM_PREF = 4;
constexpr int32_t  AV_SHADOW_FAR_CHOICE = 4;
// Shadows vanish at this distance from the camera.
float   AvShadowDistanceMax ();

HShadow AvShadowCreate (HModel model, const MathVec3 & position, bool pinned);
// The per-frame step: distance fade from the camera, the light's colour and
// the overlay's place. rendered: a real shadow was drawn this frame.
void    AvShadowUpdate (HShadow shadow, HModel model, const MathVec3 & position, uint32_t plane, float seconds,
                        float timeScale, float cameraDistance, bool * rendered);
void    AvShadowFadeOut (HShadow shadow, float seconds);
// Hands the textures to the shadows nearest the point (the controlled
// character's), unless a hand-over is still fading.
void    AvShadowPrepare (const MathVec3 & center);
// Completes the hand-over once every shadow giving a texture away has faded.
void    AvShadowStep ();
void    AvShadowInit ();
void    AvShadowShutdown ();

struct AvShadowState {
    int   group;  // -1: a blob
    int   index;
    float fade;   // 1 shown fully
    float fadeRate;
    int   targetGroup;
    bool  inTransition;
    bool  inList;  // false for a model too large
};
AvShadowState AvShadowGetState (HShadow shadow);
// The overlay colour of the last update.
Argb          AvShadowGetColor (HShadow shadow);
// What the overlay shows: the held texture, or the blob's.
HGrTexture    AvShadowGetTexture (HShadow shadow);
// Shadows waiting for the hand-over to complete.
unsigned      AvShadowTransitionCount ();
