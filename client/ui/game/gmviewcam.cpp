#include "client/ui/game/gmviewcam.h"

#include "client/ui/game/gmapi.h"
#include "engine/frame/frinput.h"

namespace {

constexpr unsigned GM_CAM_BUTTON_RIGHT = 2;
// Radians per UI unit of mouse movement at rotation speed 1.
constexpr float    GM_CAM_TURN         = 0.0013962634f;
// One notch of the wheel.
constexpr float    GM_CAM_WHEEL_STEP   = 120;
constexpr float    GM_CAM_WHEEL_ZOOM   = 75;

} // namespace

void GmViewCamRegister (FrameId view) {
    FrameSetMouseFlags(view, FRAME_MOUSE_RIGHT | FRAME_MOUSE_WHEEL, 0);
}

bool GmViewCamPress (const FrameMouseMsg & mouse) {
    if (mouse.button != GM_CAM_BUTTON_RIGHT)
        return false;
    FrameCaptureMouse(mouse.button);
    return true;
}

// Right moves the view to the right, so the camera goes round the negative
// way (z looks down); down raises it to look from above.
void GmViewCamDrag (const FrameMouseMsg & delta) {
    if (!(delta.buttonState & FRAME_MOUSE_RIGHT))
        return;
    const float turn = GM_CAM_TURN * GmApiGetCameraRotationSpeed();
    GmApiCameraOrbit(-delta.x * turn, -delta.y * turn, 0);
}

void GmViewCamWheel (const FrameMouseMsg & wheel) {
    GmApiCameraOrbit(0, 0, (float) (int32_t) wheel.button / GM_CAM_WHEEL_STEP * GM_CAM_WHEEL_ZOOM);
}
