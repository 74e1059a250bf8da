#include "client/ui/game/gmviewmove.h"

#include "client/char/chclireq.h"
#include "client/const/constkey.h"
#include "client/present/av.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmview.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <cmath>
#include <numbers>

namespace {

// A walk reaches this far ahead and is renewed this often, so the character
// never runs out of it while the key is held.
constexpr float GM_MOVE_WALK_REACH     = 1000.0f;
constexpr float GM_MOVE_RENEW_S        = 0.25f;
// How far a click looks for the ground.
constexpr float GM_MOVE_PICK_LENGTH    = 5000.0f;
// A click takes any kind of agent but the player's own character.
constexpr uint32_t GM_MOVE_PICK_NOT_CONTROLLED = 0x2000000;
constexpr uint32_t GM_MOVE_PICK_FILTER =
    AV_KIND_CHAR | AV_KIND_GADGET | AV_KIND_ITEM | GM_MOVE_PICK_NOT_CONTROLLED;

struct GmMoveKeys {
    bool forward, backward, left, right;
};

GmMoveKeys s_held;
float      s_sinceWalk;

int GmMoveForward () {
    return (int) s_held.forward - (int) s_held.backward;
}

// Left turns the positive way round: the camera looks with z down.
int GmMoveTurn () {
    return (int) s_held.left - (int) s_held.right;
}

void GmMoveWalk () {
    const unsigned agent = AvGetControlledAgent();
    if (!agent || !AgentIsValid(agent))
        return;
    const int forward = GmMoveForward();
    MathVec2  direction;
    AgentGetDirection(agent, &direction);
    if (forward < 0)
        direction = { -direction.x, -direction.y };
    CharCliWalkDirection(direction, GM_MOVE_WALK_REACH, forward, 0, true);
    s_sinceWalk = 0;
}

} // namespace

void GmViewMoveRegister (FrameId view) {
    s_held = {};
    for (uint32_t key : { CONST_KEY_MOVE_FORWARD, CONST_KEY_MOVE_BACKWARD, CONST_KEY_TURN_LEFT, CONST_KEY_TURN_RIGHT })
        FrameRegisterKey(view, key, 0);
}

bool GmViewMoveKey (uint32_t key, bool down) {
    const int forward = GmMoveForward(), turn = GmMoveTurn();
    switch (key) {
        case CONST_KEY_MOVE_FORWARD:  s_held.forward = down;  break;
        case CONST_KEY_MOVE_BACKWARD: s_held.backward = down; break;
        case CONST_KEY_TURN_LEFT:     s_held.left = down;     break;
        case CONST_KEY_TURN_RIGHT:    s_held.right = down;    break;
        default: return false;
    }
    if (GmMoveTurn() != turn)
        CharCliTurn((float) GmMoveTurn());
    if (GmMoveForward() != forward) {
        if (GmMoveForward())
            GmMoveWalk();
        else
            CharCliReportPosition();  // stops the character where it is
    }
    return true;
}

void GmViewMoveUpdate (float seconds) {
    if (!GmMoveForward())
        return;
    s_sinceWalk += seconds;
    // A turning character walks where it faces now.
    if (s_sinceWalk >= GM_MOVE_RENEW_S || GmMoveTurn())
        GmMoveWalk();
}

void GmViewMoveRelease () {
    for (uint32_t key : { CONST_KEY_MOVE_FORWARD, CONST_KEY_MOVE_BACKWARD, CONST_KEY_TURN_LEFT, CONST_KEY_TURN_RIGHT })
        GmViewMoveKey(key, false);
}

void GmViewMoveCancel (uint32_t key) {
    if (key != CONST_KEY_ACTION_CANCEL || GmMoveForward())
        return;
    const unsigned agent = AvGetControlledAgent();
    if (!agent || !AgentIsValid(agent))
        return;
    MathVec2 velocity;
    AgentGetVelocity(agent, &velocity);
    if (velocity.x != 0 || velocity.y != 0)
        CharCliReportPosition();  // stops the character where it is
}

void GmViewLoadCamera (FrameId view, MathVec3 * eye, MathVec3 * target) {
    FrameSet3dView(view, GmApiGetCameraFov() * std::numbers::pi_v<float> / 180, GM_VIEW_Z_FAR, 0);
    GmApiGetCamera(eye, target);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, *eye, *target, GM_VIEW_UP);
}

// A single click targets the agent; a double click also interacts with it,
// as the windows' lists of agents do.
bool GmViewMovePickAgent (FrameId view, const FrameMouseMsg & mouse) {
    if (mouse.button != 0 || !MapIsCreated())
        return false;
    MathVec3 eye, target;
    GmViewLoadCamera(view, &eye, &target);
    const unsigned agent = AvPickAgent(GM_MOVE_PICK_FILTER, { mouse.x, mouse.y });
    if (!agent)
        return false;
    UiMsgGameSelect select = { (mouse.doubleClick & 1) ? GM_SELECT_FLAG_DUE_TO_CLICK | GM_SELECT_FLAG_DBL_CLICK
                                                       : GM_SELECT_FLAG_DBL_CLICK | GM_SELECT_FLAG_NO_INTERACT,
                               agent };
    FrameBroadcastMsg(UI_MSG_GAME_SELECT, &select, nullptr);
    return true;
}

// The ray under the pointer, from the near plane into the world.
bool GmViewMoveClick (FrameId view, const FrameMouseMsg & mouse) {
    if (mouse.button != 0 || !MapIsCreated())
        return false;
    MathVec3 eye, target;
    GmViewLoadCamera(view, &eye, &target);
    const MathVec3 nearPoint = GrTransformScreenToWorld(mouse.x, mouse.y, false);
    const MathVec3 farPoint  = GrTransformScreenToWorld(mouse.x, mouse.y, true);
    MathVec3       direction = { farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z };
    const float    length    = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0))
        return false;
    direction = { direction.x / length, direction.y / length, direction.z / length };
    float t   = GM_MOVE_PICK_LENGTH;
    if (!MapQueryTerrainIntersect(nearPoint, direction, &t))
        return false;
    CharCliWalkToPoint({ nearPoint.x + direction.x * t, nearPoint.y + direction.y * t, 0, nullptr });
    return true;
}
