// Stand-in of the 3-D doll control until the character windows are built.

#include "client/ui/game/gmdoll.h"

#include "base/rtl/error.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grxform.h"
#include "engine/present/cps.h"

#include <numbers>

namespace {

// The doll looks at a character of the stand-in's size from in front.
constexpr float    GM_DOLL_FOV          = std::numbers::pi_v<float> / 4;
constexpr float    GM_DOLL_Z_FAR        = 2000;
const MathVec3     GM_DOLL_EYE          = { 0, -420, -100 };
const MathVec3     GM_DOLL_TARGET       = { 0, 0, -100 };
const MathVec3     GM_DOLL_UP           = { 0, 0, -1 };

struct GmDoll {
    GmDollState      state     = {};
    HCompositePlayer composite = nullptr;
    HModel           model     = nullptr;
};

void GmDollRelease (GmDoll * doll) {
    HandleCloseSafe(doll->composite);
    HandleCloseSafe(doll->model);
    doll->composite = nullptr;
    doll->model     = nullptr;
}

void GmDollSetAppearance (GmDoll * doll, uint32_t appearance) {
    doll->state.appearance = appearance;
    if (doll->composite && CpsApplyAppearance(doll->composite, appearance, nullptr))
        return;
    GmDollRelease(doll);
    doll->composite = CpsCreatePlayer(0, 0, appearance, { 0, 0, 0 }, &doll->model, nullptr);
}

void GmDollRender (FrameId frameId, GmDoll * doll, float elapsed) {
    if (!doll->model)
        return;
    TArray<HGrModel> drawList;
    ModelDraw(doll->model, elapsed, &drawList, 0);
    FrameSet3dView(frameId, GM_DOLL_FOV, GM_DOLL_Z_FAR, 0);
    GrTransformPush(GR_TRANSFORM_VIEW);
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, GM_DOLL_EYE, GM_DOLL_TARGET, GM_DOLL_UP);
    GrModelArraySetFrustum(drawList.Count(), drawList.Ptr());
    GrDeviceRenderModels(nullptr, drawList.Count(), drawList.Ptr(), 0);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
}

} // namespace

int GmDollProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    // The class-wide messages come without a slot.
    GmDoll * doll = hdr.param ? (GmDoll *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_UNIT_POINTS;
            break;
        case FRAME_MSG_CREATE:
            ASSERT(!doll);
            *hdr.param = new GmDoll;
            break;
        case FRAME_MSG_DESTROY:
            GmDollRelease(doll);
            delete doll;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RENDER:
            GmDollRender(hdr.frameId, doll, ((const FrameMsgRender *) msg)->elapsed);
            return 1;
        case GM_DOLL_MSG_SET_APPEARANCE:
            GmDollSetAppearance(doll, *(const uint32_t *) msg);
            return 1;
        case GM_DOLL_MSG_SET_VALUE:
            doll->state.value = (int) (intptr_t) FrameMsgValue(msg);
            return 1;
        case GM_DOLL_MSG_SET_CAMERA:
            doll->state.view = ((const GmDollCamera *) msg)->view;
            return 1;
        case GM_DOLL_MSG_SET_FADE:
            doll->state.fade = *(const float *) msg;
            return 1;
        case GM_DOLL_MSG_SET_VIEW:
            doll->state.view = ((const GmDollView *) msg)->view;
            return 1;
        case GM_DOLL_MSG_GET_STATE:
            *(GmDollState *) reply = doll->state;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

GmDollState GmDollGetState (FrameId frameId) {
    GmDollState state = {};
    FrameSendMsg(frameId, GM_DOLL_MSG_GET_STATE, nullptr, &state);
    return state;
}
