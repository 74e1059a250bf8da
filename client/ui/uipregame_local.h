#pragma once
// The pre-game scene's record and the steps its files share. The scene lives
// in s_scene from creation to destruction (uipregame.cpp).

#include "client/ui/uipregame.h"
#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichmodel.h"
#include "client/ui/char/uichsummary.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/array.h"
#include "base/rtl/list.h"

constexpr unsigned UI_PREGAME_SET_MODELS  = 9;
constexpr unsigned UI_PREGAME_NAME_CHARS  = 20;
constexpr unsigned UI_PREGAME_MODEL_SKY   = 6;
constexpr float    UI_PREGAME_FAR         = 48000.0f;
constexpr float    UI_PREGAME_DEFAULT_HEIGHT = 70.0f;
// The soft glow over the scene.
constexpr float    UI_PREGAME_BLUR_LEVEL     = 0.5f;
constexpr unsigned UI_PREGAME_BLUR_MODE      = 1;

// The scene's timers.
enum : uint32_t {
    UI_PREGAME_TIMER_EQUIPMENT = 1,
    UI_PREGAME_TIMER_MUSIC     = 2,
};

struct CharSlot {
    UiCharDisplayModel * model;  // one reference; null for an empty slot
    wchar_t              name[UI_PREGAME_NAME_CHARS];
};

// A slot whose equipment files are not all in the archive yet.
struct DeferredItemLoad {
    unsigned      slot;
    UiCharSummary summary;
    TLink         link;
};

struct UiPregameCamera {
    MathVec3 eye;
    MathVec3 lookAt;
};

struct UiPregameScene {
    FrameId        frameId = 0;
    HGrLight       light   = nullptr;
    HGrTexture     blitTarget = nullptr;
    HModel         models[UI_PREGAME_SET_MODELS] = {};
    SmoothFloat    pitch;
    SmoothVec2     offset;
    SmoothFloat    distance;
    SmoothFloat    fov;
    SmoothFloat    yaw;
    unsigned       viewMode = PREGAME_VIEW_ORBIT;
    MathVec3       eye{};
    MathVec3       lookAt{};
    float          heights[3] = { UI_PREGAME_DEFAULT_HEIGHT, UI_PREGAME_DEFAULT_HEIGHT, UI_PREGAME_DEFAULT_HEIGHT };
    float          windTime = 0;
    uint32_t       m_charCreation = UI_PREGAME_NONE;
    MathVec3       standPoint{};
    MathVec3       standDir{};
    uint32_t       selectedSlot      = UI_PREGAME_NONE;
    uint32_t       savedSelectedSlot = UI_PREGAME_NONE;
    TArray<CharSlot> m_charSlots{ 5 };
    uint32_t       m_createSlot = UI_PREGAME_NONE;
    TList<DeferredItemLoad> m_listDeferred{ &DeferredItemLoad::link };
    TArray<HGrModel> drawList{ 64 };
    TArray<HGrModel> blitDrawList{ 64 };
    HGrLightZone   zone     = nullptr;
    HGrLight       charFill = nullptr;
    HGrLight       charKey  = nullptr;
};

// Camera (uipregamecamera.cpp).
// At rest in the orbit view's pose.
void UiPregameInitCamera (UiPregameScene & scene);
UiPregameCamera UiPregamePose (const UiPregameScene & scene, bool target);
void UiPregameSetView (UiPregameScene & scene, unsigned view);
// Views other than the orbit frame the shown character from its measure.
// processPending: run the comm client's pending-entry step before measuring.
void UiPregameComputeTargets (UiPregameScene & scene, bool processPending = false);
void UiPregameMouseDown (UiPregameScene & scene, const void * msg);
void UiPregameMouseDelta (UiPregameScene & scene, const void * msg);
void UiPregameMouseWheel (UiPregameScene & scene, const void * msg);
void UiPregameScreenHeights (const UiPregameScene & scene, float out[2]);
// The slot shown and framed: the selection, else the creation model.
uint32_t UiPregameShownSlot (const UiPregameScene & scene);

// Drawing (uipregamedraw.cpp).
MathVec3 UiPregameKeyLightDirection ();
void UiPregameUpdate (UiPregameScene & scene, float dt);
void UiPregameRender (UiPregameScene & scene, float seconds);

// Slots (uipregameslots.cpp).
void UiPregameAddSlot (UiPregameScene & scene, const GcCharacterEntry * record, UiCharDisplayModel * model);
void UiPregameEmptySlot (UiPregameScene & scene, unsigned slot);
void UiPregameClearSlots (UiPregameScene & scene);
// UI_PREGAME_NONE when no slot has that name.
uint32_t UiPregameFindSlot (const UiPregameScene & scene, const wchar_t name[]);
void UiPregameSelect (UiPregameScene & scene, uint32_t slot);
void UiPregameRetryDeferred (UiPregameScene & scene);
void UiPregameStartCreation (UiPregameScene & scene);
void UiPregameSetCreationAppearance (UiPregameScene & scene, uint32_t appearance);
void UiPregamePlaceMarker (UiPregameScene & scene, const UiCharDisplayModel & model);

// The scene while one exists, else null.
const UiPregameScene * UiPregameGetScene ();
