// The scene's orbit camera. Springs carry pitch, look-at offset, distance,
// field of view and yaw toward their targets; a view sets the targets, and
// the views that show a character frame it from its measured height so its
// head stays in the picture. The world's z axis points down.

#include "client/ui/uipregame_local.h"

#include "client/comm/commcli.h"
#include "client/present/cps.h"
#include "client/ui/uigame.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float    PGCAM_PI          = 3.1415927f;
constexpr float    PGCAM_TWO_PI      = 6.2831855f;
constexpr float    PGCAM_TURN        = 0.0013962634f;  // radians per UI unit of mouse movement
constexpr float    PGCAM_PITCH_MIN   = -0.24504423f;
constexpr float    PGCAM_PITCH_MAX   = 0.9424779f;
constexpr float    PGCAM_DRAG_ZOOM   = 750.0f;
constexpr float    PGCAM_WHEEL_STEP  = 120.0f;
constexpr float    PGCAM_WHEEL_ZOOM  = 13.75f;
constexpr float    PGCAM_ZOOM_MIN    = 85.0f;
constexpr float    PGCAM_ZOOM_MAX    = 250.0f;
constexpr float    PGCAM_FOV         = 1.3089970f;
constexpr float    PGCAM_FOV_CLOSE   = 0.8726647f;
constexpr float    PGCAM_PITCH_VIEW  = 0.0190058f;
constexpr float    PGCAM_DISTANCE    = 100.0f;
constexpr float    PGCAM_FULL_BODY   = 120.00001f;
constexpr float    PGCAM_FULL_BODY_H = 0.8f;
constexpr MathVec2 PGCAM_ORBIT_OFFSET = { -50.0f, 75.0f };
constexpr float    PGCAM_VIEW_OFFSET_Y = 35.0f;

enum : uint32_t {
    PGCAM_TILT = 0x1,
    PGCAM_TURN_FLAG = 0x2,
    PGCAM_ZOOM = 0x4,
};
constexpr uint32_t PGCAM_VIEW_CONTROL[PREGAME_VIEWS] = { 0, PGCAM_TURN_FLAG, 7, 7 };

void PgCamSet (SmoothFloat & spring, float value) {
    spring.value  = value;
    spring.target = value;
}

bool PgCamAllows (const UiPregameScene & scene, uint32_t control) {
    return (PGCAM_VIEW_CONTROL[scene.viewMode] & control) != 0;
}

void PgCamZoom (UiPregameScene & scene, float amount) {
    if (PgCamAllows(scene, PGCAM_ZOOM))
        PgCamSet(scene.distance, std::clamp(scene.distance.value + amount, PGCAM_ZOOM_MIN, PGCAM_ZOOM_MAX));
}

bool PgCamStoreShown () {
    return UiGetState() == UI_STATE_STORE;
}

// The view's forward and up vectors; screen up is world -z turned into the
// view plane.
void PgCamBasis (const UiPregameCamera & pose, MathVec3 * forward, MathVec3 * up) {
    MathVec3Normalize(forward, { pose.lookAt.x - pose.eye.x, pose.lookAt.y - pose.eye.y, pose.lookAt.z - pose.eye.z });
    const MathVec3 & f = *forward;
    MathVec3 r;
    MathVec3Normalize(&r, { -f.y, f.x, 0.0f });
    *up = { r.y * f.z - r.z * f.y, r.z * f.x - r.x * f.z, r.x * f.y - r.y * f.x };
}

// Where the view's lower and upper screen edges reach at the stand point's
// horizontal distance: the height of the picture there.
float PgCamVisibleHeight (const UiPregameScene & scene, const UiPregameCamera & pose, float fov) {
    MathVec3 f;
    MathVec3 up;
    PgCamBasis(pose, &f, &up);
    const float spread = std::tan(fov * 0.5f);
    const float dx     = scene.standPoint.x - pose.eye.x;
    const float dy     = scene.standPoint.y - pose.eye.y;
    const float reach  = std::sqrt(dx * dx + dy * dy);
    float       z[2];
    for (unsigned i = 0; i < 2; ++i) {
        const float    sign = i ? 1.0f : -1.0f;
        const MathVec3 ray  = { f.x + sign * spread * up.x, f.y + sign * spread * up.y, f.z + sign * spread * up.z };
        const float    flat = std::sqrt(ray.x * ray.x + ray.y * ray.y);
        z[i] = flat > 0 ? pose.eye.z + ray.z * reach / flat : pose.eye.z;
    }
    return std::fabs(z[1] - z[0]);
}

void PgCamSetTargets (UiPregameScene & scene, float pitch, float distance, float fov) {
    scene.pitch.target    = pitch;
    scene.distance.target = distance;
    scene.fov.target      = fov;
}

} // namespace

void UiPregameInitCamera (UiPregameScene & scene) {
    for (SmoothFloat * spring : { &scene.pitch, &scene.distance, &scene.fov, &scene.yaw })
        *spring = SmoothFloat{};
    scene.offset          = SmoothVec2{};
    scene.offset.value    = PGCAM_ORBIT_OFFSET;
    scene.offset.target   = PGCAM_ORBIT_OFFSET;
    scene.distance.value  = PGCAM_DISTANCE;
    scene.distance.target = PGCAM_DISTANCE;
    scene.fov.value       = PGCAM_FOV;
    scene.fov.target      = PGCAM_FOV;
}

UiPregameCamera UiPregamePose (const UiPregameScene & scene, bool target) {
    const float    y  = target ? scene.yaw.target : scene.yaw.value;
    const float    p  = target ? scene.pitch.target : scene.pitch.value;
    const float    d  = target ? scene.distance.target : scene.distance.value;
    const MathVec2 o  = target ? scene.offset.target : scene.offset.value;
    const MathVec3 & s = scene.standPoint;
    UiPregameCamera pose;
    pose.lookAt = { s.x + o.x * std::sin(y), s.y + o.x * std::cos(y), s.z - o.y };
    pose.eye    = { pose.lookAt.x + d * std::cos(p) * std::sin(y), pose.lookAt.y + d * std::cos(p) * std::cos(y),
                    pose.lookAt.z - d * std::sin(p) };
    return pose;
}

uint32_t UiPregameShownSlot (const UiPregameScene & scene) {
    return scene.selectedSlot != UI_PREGAME_NONE ? scene.selectedSlot : scene.m_charCreation;
}

void UiPregameComputeTargets (UiPregameScene & scene, bool processPending) {
    if (scene.viewMode == PREGAME_VIEW_ORBIT) {
        scene.offset.target = PGCAM_ORBIT_OFFSET;
        return;
    }
    scene.offset.target = { 0, PGCAM_VIEW_OFFSET_Y };
    const float     fov     = scene.fov.target;
    const UiPregameCamera pose = UiPregamePose(scene, true);
    float           visible = PgCamVisibleHeight(scene, pose, fov);
    const uint32_t  shown   = UiPregameShownSlot(scene);
    if (shown < scene.m_charSlots.Count() && scene.m_charSlots[shown].model) {
        if (processPending) {
            CommCliProcessPending();
            CpsUpdate();
        }
        float range[2];
        scene.m_charSlots[shown].model->Measure(range, &scene.heights[0]);
        scene.heights[1] = range[0];
        scene.heights[2] = range[1];
        if (!range[0] && !range[1])
            scene.heights[0] = scene.heights[1] = scene.heights[2] = UI_PREGAME_DEFAULT_HEIGHT;
    }
    float top = scene.heights[0];
    if (scene.viewMode == PREGAME_VIEW_FULL_BODY) {
        top = std::max(scene.heights[1], scene.heights[2]);
        visible *= PGCAM_FULL_BODY_H;
    }
    scene.offset.target = { 0, visible < top ? top - visible / 2 : top / 2 };
}

void UiPregameSetView (UiPregameScene & scene, unsigned view) {
    switch (view) {
        case PREGAME_VIEW_ORBIT: PgCamSetTargets(scene, 0, PGCAM_DISTANCE, PGCAM_FOV); break;
        case PREGAME_VIEW_FULL_BODY: PgCamSetTargets(scene, PGCAM_PITCH_VIEW, PGCAM_FULL_BODY, PGCAM_FOV); break;
        case PREGAME_VIEW_CLOSE_UP:
            PgCamSetTargets(scene, PGCAM_PITCH_VIEW, PGCAM_ZOOM_MIN, PGCAM_FOV_CLOSE);
            scene.yaw.target = 0;
            break;
        case PREGAME_VIEW_CHARACTER:
            scene.fov.target = PGCAM_FOV;
            if (scene.viewMode == PREGAME_VIEW_ORBIT) {
                scene.pitch.target    = PGCAM_PITCH_VIEW;
                scene.distance.target = PGCAM_DISTANCE;
                scene.yaw.target      = 0;
            }
            break;
        default:
            // Character creation asks for the view: a view we do not know is ignored.
            return;
    }
    scene.viewMode = view;
    UiPregameComputeTargets(scene);
}

void UiPregameMouseDown (UiPregameScene &, const void * msg) {
    if (PgCamStoreShown())
        return;
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    const bool middle = FrameIsMouseButtonDown(1);
    const bool right  = FrameIsMouseButtonDown(2);
    if ((mouse.button == 1 && !right) || (mouse.button == 2 && !middle))
        FrameCaptureMouse(mouse.button);
}

void UiPregameMouseDelta (UiPregameScene & scene, const void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.buttonState & FRAME_MOUSE_RIGHT) {
        if (mouse.x && PgCamAllows(scene, PGCAM_TURN_FLAG)) {
            float yaw = scene.yaw.value + mouse.x * PGCAM_TURN;
            if (yaw > PGCAM_PI)
                yaw -= PGCAM_TWO_PI;
            else if (yaw < -PGCAM_PI)
                yaw += PGCAM_TWO_PI;
            PgCamSet(scene.yaw, yaw);
        }
        if (mouse.y && PgCamAllows(scene, PGCAM_TILT))
            PgCamSet(scene.pitch, std::clamp(scene.pitch.value - mouse.y * PGCAM_TURN, PGCAM_PITCH_MIN, PGCAM_PITCH_MAX));
    }
    else if ((mouse.buttonState & FRAME_MOUSE_MIDDLE) && mouse.y)
        PgCamZoom(scene, -mouse.y * PGCAM_DRAG_ZOOM);
}

void UiPregameMouseWheel (UiPregameScene & scene, const void * msg) {
    if (PgCamStoreShown())
        return;
    const int32_t wheel = (int32_t) ((const FrameMouseMsg *) msg)->button;
    if (wheel && scene.viewMode != PREGAME_VIEW_ORBIT)
        PgCamZoom(scene, (-(float) wheel / PGCAM_WHEEL_STEP) * PGCAM_WHEEL_ZOOM);
}

void UiPregameScreenHeights (const UiPregameScene & scene, float out[2]) {
    out[0] = out[1] = 0;
    const uint32_t slot = scene.m_charCreation;
    if (slot >= scene.m_charSlots.Count() || !scene.m_charSlots[slot].model)
        return;
    float range[2];
    scene.m_charSlots[slot].model->Measure(range, nullptr);
    if (!range[0] && !range[1])
        return;
    const UiPregameCamera pose = UiPregamePose(scene, true);
    MathVec3 forward;
    MathVec3 up;
    PgCamBasis(pose, &forward, &up);
    const float spread = std::tan(scene.fov.target * 0.5f);
    float       ys[2];
    for (unsigned i = 0; i < 2; ++i) {
        const MathVec3 p  = { scene.standPoint.x, scene.standPoint.y, scene.standPoint.z - range[i] };
        const MathVec3 v  = { p.x - pose.eye.x, p.y - pose.eye.y, p.z - pose.eye.z };
        const float depth = v.x * forward.x + v.y * forward.y + v.z * forward.z;
        const float h     = v.x * up.x + v.y * up.y + v.z * up.z;
        ys[i] = depth > 0 ? h / (depth * spread) : 0;
    }
    out[0] = std::min(ys[0], ys[1]);
    out[1] = std::max(ys[0], ys[1]);
}
