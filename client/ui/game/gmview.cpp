#include "client/ui/game/gmview.h"

#include "client/ui/game/book/book.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmperson.h"
#include "client/ui/game/gmviewcam.h"
#include "client/ui/game/gmviewcompass.h"
#include "client/ui/game/gmviewinv.h"
#include "client/ui/game/gmviewmission.h"
#include "client/ui/game/gmviewmove.h"
#include "client/ui/game/gmviewmsg.h"
#include "client/ui/game/gmviewnpc.h"
#include "client/ui/game/gmviewreflect.h"
#include "client/ui/game/gmviewroute.h"
#include "client/ui/game/gmviewworldmap.h"
#include "client/ui/game/feat/feat.h"
#include "client/ui/game/score/score.h"
#include "client/ui/game/tourn/atn.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/uigame.h"
#include "client/ui/uiicon.h"
#include "client/ui/uiroot.h"
#include "client/char/chclireq.h"
#include "client/cinematic/cinecli.h"
#include "client/cinematic/cicliui.h"
#include "base/rtl/prop.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/gr.h"
#include "engine/map/map.h"
#include "engine/model/model.h"
#include "client/present/av.h"

#include <numbers>

namespace {

constexpr unsigned GM_VIEW_CLEAR_COLOR = 1;
constexpr unsigned GM_VIEW_CLEAR_DEPTH = 2;

void GmViewAnswerCustomize (FrameId frameId, UiMsgHudCustomizeBegin * record) {
    *record = { frameId, 0, nullptr, nullptr, nullptr, GM_HUD_OVERLAY_CHILD_FIRST };
}

constexpr float GM_VIEW_DEGREES_PER_RADIAN = 180 / std::numbers::pi_v<float>;

// A running cinematic moves on with the frame and holds the view's camera
// until it ends; the game camera keeps following meanwhile.
void GmViewCinematicUpdate (float seconds) {
    if (!PropGet(PROP_SLOT_CINEMATIC) || !CineCliIsRunning()) {
        GmApiEndCinematicCamera();  // one reset with the map leaves no camera
        return;
    }
    MathVec3 eye, target;
    float    fov   = 0;
    unsigned flags = 0;
    CineCliUpdate(seconds, &eye, &target, &fov, &flags);
    if (flags & (CINE_CLI_ENDED | CINE_CLI_NO_CAMERA))
        GmApiEndCinematicCamera();
    else
        GmApiSetCinematicCamera(eye, target, fov * GM_VIEW_DEGREES_PER_RADIAN);
}

// The cinematic starts from the game camera.
void GmViewAnswerCinematicCamera (const UiMsgCinematicCamera & msg) {
    float fov = 0;
    GmCamGetView(msg.eye, msg.target, &fov);
    *msg.fov = fov / GM_VIEW_DEGREES_PER_RADIAN;
}

// While the view lives it runs the per-frame services in the root's place,
// then moves the agents, a running cinematic and the camera with the
// character it follows.
void GmViewUpdate (const FrameMsgUpdate & update) {
    UiRootRunServices(update);
    if (!MapIsCreated())
        return;
    GmViewMoveUpdate(update.raw);
    AvUpdate(update.raw);
    GmViewCinematicUpdate(update.raw);
    const unsigned followed = AvGetCameraAgent();
    if (!followed || !AgentIsValid(followed))
        return;
    MapPoint at = {};
    AgentGetPositionXY(followed, &at.x, &at.y);
    GmApiCameraFollow({ at.x, at.y, MapGetAltitude(at) });
}

void GmViewRender (FrameId frameId, const FrameMsgRender & render) {
    PersonContextUpdate(render.elapsed);
    if (!MapIsCreated())
        return;
    // The model clock runs the fades, textures and purges of every model:
    // a model that waited for its materials shows only as it advances.
    ModelAdvanceTime(render.elapsed);
    // The map was updated before the interface drew (gmviewreflect.h).
    MathVec3 eye, target;
    GmViewLoadCamera(frameId, &eye, &target);
    TArray<HGrModel> models;
    int              clearColor = 0;
    Argb             fog        = 0;
    MapDraw(render.elapsed, &models, nullptr, &clearColor, &fog);
    AvSetCamera(eye, target);
    GmViewReflectAgentModels(render.elapsed, &models);
    // The map's and the views' passes into their own targets leave the
    // device's viewport where they set it; the interface drawn before the
    // view leaves its depths.
    GrDeviceSetViewport(nullptr, render.viewport);
    GrDeviceClear(nullptr, GM_VIEW_CLEAR_DEPTH | (clearColor ? GM_VIEW_CLEAR_COLOR : 0), &fog);
    GrDeviceRenderModels(nullptr, models.Count(), models.Ptr(), 0);
}

// The agent comes from a window's list of views or a click on the world:
// one that is gone since is neither selected nor talked to.
void GmViewSelect (const UiMsgGameSelect & select) {
    if (!AvValidate(select.agent))
        return;
    AvSelectSetManual(select.agent);
    if (!(select.selectFlags & GM_SELECT_FLAG_NO_INTERACT))
        CharCliRequestInteract(select.selectFlags & (GM_SELECT_FLAG_DUE_TO_CLICK | GM_SELECT_FLAG_DBL_CLICK),
                               select.agent);
}

} // namespace

int GmViewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            // The view renders in 3-D, so it takes the render message.
            *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_UNIT_POINTS;
            break;
        case FRAME_MSG_CREATE:
            FrameRegisterMsg(hdr.frameId, UI_MSG_HUD_CUSTOMIZE_BEGIN);
            FrameRegisterMsg(hdr.frameId, UI_MSG_DIALOG_MOVED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_GAME_SELECT);
            FrameRegisterMsg(hdr.frameId, UI_MSG_CINEMATIC_CAMERA);
            FrameRegisterMsg(hdr.frameId, UI_MSG_LEAVE_GAME);
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_UPDATE);
            GmViewRouteRegister(hdr.frameId);
            GmViewNpcCreate(hdr.frameId);
            GmViewBookRegister(hdr.frameId);
            GmViewInventoryRegister(hdr.frameId);
            GmFloatingDialogsOnViewCreate(hdr.frameId);
            GmViewInventoryOpenAuxiliary(hdr.frameId);
            GmViewCompassCreate(hdr.frameId);
            GmViewWorldMapRegister(hdr.frameId);
            GmViewMoveRegister(hdr.frameId);
            GmViewReflectRegister(hdr.frameId);
            GmViewCamRegister(hdr.frameId);
            AtnViewRegister(hdr.frameId);
            ScoreViewRegister(hdr.frameId);
            FeatViewRegister(hdr.frameId);
            // The form places the children made above.
            FrameSetForm(hdr.frameId, L"GmView");
            break;
        case FRAME_MSG_DESTROY:
            // The icons its windows showed go with the view, while the
            // device that holds their textures still lives.
            UiIconDestroyAll();
            break;
        case FRAME_MSG_KEY_UP:
            if (GmViewMoveKey(((const FrameKeyMsg *) msg)->key, false))
                return 1;
            break;
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg & key = *(const FrameKeyMsg *) msg;
            if (key.repeat)
                break;
            // The cancel command stops a walk to a clicked point and goes on
            // to the compass, which drops a flag being placed.
            GmViewMoveCancel(key.key);
            if (GmViewMoveKey(key.key, true) || GmViewInventoryKey(hdr.frameId, key.key) ||
                GmFloatingDialogsOnKey(hdr.frameId, key.key) || GmViewPartyKey(hdr.frameId, key.key) ||
                GmViewWorldMapKey(hdr.frameId, key.key) || GmViewCompassKey(hdr.frameId, key.key))
                return 1;
        } break;
        case FRAME_MSG_MOUSE_DOWN:
            if (GmViewCompassPress(hdr.frameId, *(const FrameMouseMsg *) msg) ||
                GmViewMovePickAgent(hdr.frameId, *(const FrameMouseMsg *) msg) ||
                GmViewMoveClick(hdr.frameId, *(const FrameMouseMsg *) msg) ||
                GmViewCamPress(*(const FrameMouseMsg *) msg))
                return 1;
            break;
        case FRAME_MSG_DRAG_OVER:
        case FRAME_MSG_DROP:
            if (GmViewInventoryDrop(hdr.frameId, hdr.msgId, *(const FrameDragMsg *) msg))
                return 1;
            break;
        case FRAME_MSG_MOUSE_DELTA:
            GmViewCamDrag(*(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_MOUSE_WHEEL:
            GmViewCamWheel(*(const FrameMouseMsg *) msg);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            if (GmViewInventoryNotify(hdr.frameId, *(const FrameNotifyMsg *) msg) ||
                GmViewCompassMapPoint(hdr.frameId, *(const FrameNotifyMsg *) msg) ||
                GmViewMissionNotify(hdr.frameId, *(const FrameNotifyMsg *) msg) ||
                GmViewWorldMapNotify(hdr.frameId, *(const FrameNotifyMsg *) msg))
                return 1;
            if (((const FrameNotifyMsg *) msg)->notifyId == FRAME_NOTIFY_CLOSE)
                GmFloatingDialogsOnChildClose(((const FrameNotifyMsg *) msg)->childCode);
            break;
        case UI_MSG_DIALOG_MOVED:
            GmFloatingDialogsOnMoved(hdr.frameId, *(const FrameId *) msg);
            return 1;
        case UI_MSG_GAME_SELECT:
            GmViewSelect(*(const UiMsgGameSelect *) msg);
            return 1;
        case UI_MSG_CINEMATIC_CAMERA:
            GmViewAnswerCinematicCamera(*(const UiMsgCinematicCamera *) msg);
            return 1;
        case FRAME_MSG_UPDATE:
            GmViewUpdate(*(const FrameMsgUpdate *) msg);
            break;
        case UI_MSG_LEAVE_GAME:
            // The root takes the per-frame services back.
            FrameUnregisterMsg(hdr.frameId, FRAME_MSG_UPDATE);
            GmViewMoveRelease();
            break;
        case FRAME_MSG_PRE_RENDER:
            GmViewReflectPreRender(hdr.frameId, ((const FrameMsgPreRender *) msg)->elapsed);
            break;
        case FRAME_MSG_RENDER:
            GmViewRender(hdr.frameId, *(const FrameMsgRender *) msg);
            return 1;
        case UI_MSG_HUD_CUSTOMIZE_BEGIN:
            GmViewAnswerCustomize(hdr.frameId, (UiMsgHudCustomizeBegin *) msg);
            return 1;
        default:
            if (GmViewRoute(hdr.frameId, hdr.msgId, msg) || GmViewNpcRoute(hdr.frameId, hdr.msgId, msg) ||
                GmViewBookRoute(hdr.frameId, hdr.msgId, msg) ||
                GmViewInventoryMsg(hdr.frameId, hdr.msgId, msg) || AtnViewRoute(hdr.frameId, hdr.msgId, msg) ||
                ScoreViewRoute(hdr.frameId, hdr.msgId, msg) || FeatViewRoute(hdr.frameId, hdr.msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
