// The 3D model view, on the engine controls' instance template.

#include "engine/controls/ctl3dmodel.h"
#include "engine/controls/ctlinstance.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/gr.h"
#include "engine/gr/grlight.h"
#include "engine/gr/grxform.h"
#include "engine/model/modelinst.h"
#include "base/rtl/log.h"

namespace {

constexpr float    MODELVIEW_FOV         = 0.5235988f;  // 30 degrees
constexpr float    MODELVIEW_FAR         = 1000;
constexpr unsigned MODELVIEW_MODEL_FLAGS = 50;
constexpr unsigned MODELVIEW_CLEAR_FLAGS = 2;

class CModelView : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void *) { FrameRegisterMsg(hdr.frameId, FRAME_MSG_RENDER); }
    void Destroy () {
        CloseLight();
        CloseModel();
    }
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void CloseLight () {
        if (m_light)
            HandleClose(m_light);
        if (m_lightZone)
            HandleClose(m_lightZone);
        m_light     = nullptr;
        m_lightZone = nullptr;
    }
    void CloseModel () {
        if (m_model)
            HandleClose(m_model);
        m_model = nullptr;
        m_drawList.ShrinkCount(0);
    }
    void SetLight (const CtlModelViewLight & light);
    void SetModel (const wchar_t fileName[]);
    void Render (const FrameMsgRender & render);

    MathVec3         m_eye       = {};
    MathVec3         m_target    = {};
    HGrLight         m_light     = nullptr;
    HGrLightZone     m_lightZone = nullptr;
    HModel           m_model     = nullptr;
    TArray<HGrModel> m_drawList{ 64 };
};

// The zone of a replaced light goes with it: each light gets a zone of its own.
void CModelView::SetLight (const CtlModelViewLight & light) {
    CloseLight();
    if (!light.intensity && !light.secondIntensity)
        return;
    m_lightZone = GrLightZoneCreate(0);
    m_light     = GrLightCreateInZone(m_lightZone, GR_LIGHT_DIRECTIONAL, light.color, light.intensity);
    GrLightSetDirection(m_light, light.direction, false);
    GrLightSetSecondColor(m_light, light.secondColor, light.secondIntensity);
    GrLightDisable(m_light);
}

void CModelView::SetModel (const wchar_t fileName[]) {
    CloseModel();
    m_model = ModelCreate(fileName, { 0, 0, 0 }, MODELVIEW_MODEL_FLAGS, nullptr);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    ModelDraw(m_model, 0, &m_drawList, 0);
    // The model comes from a file: one without graphics shows nothing.
    if (m_drawList.Count())
        GrModelSetWorldTransform(m_drawList[0], 0);
    else
        LogPrintfW(LOG_ERROR, L"CtlModelView: model %s has no graphics", fileName);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void CModelView::Render (const FrameMsgRender & render) {
    CTL_ASSERT_NAMED(m_model, "m_model");
    CTL_ASSERT_NAMED(m_light, "m_light");
    m_drawList.ShrinkCount(0);
    ModelDraw(m_model, render.elapsed, &m_drawList, 0);

    for (unsigned transform : { GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW }) {
        GrTransformPush(transform);
        GrTransformLoadIdentity(transform);
    }
    GrTransformLookAt(GR_TRANSFORM_VIEW, m_eye, m_target, { 0, 0, -1 });
    FrameSet3dView(m_frameId, MODELVIEW_FOV, MODELVIEW_FAR, 0);
    GrModelArraySetFrustum(m_drawList.Count(), m_drawList.Ptr());
    GrModelArraySetLightZone(m_drawList.Count(), m_drawList.Ptr(), m_lightZone);

    const uint32_t black = 0;
    GrDeviceClear(nullptr, MODELVIEW_CLEAR_FLAGS, &black);
    GrLightEnable(m_light);
    GrDeviceFogPush(nullptr);
    GrDeviceSetFog(nullptr, &black, 0, 0);
    GrDeviceSetFadeRange(nullptr, 0, 0);
    GrDeviceRenderModels(nullptr, m_drawList.Count(), m_drawList.Ptr(), 0);
    GrLightDisable(m_light);
    GrDeviceFogPop(nullptr);
    GrTransformPop(GR_TRANSFORM_VIEW, 1);
    GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
}

void CModelView::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case FRAME_MSG_RENDER:
            Render(*(const FrameMsgRender *) msg);
            break;
        case CTL_MODELVIEW_MSG_SET_EYE:
            m_eye = *(const MathVec3 *) msg;
            break;
        case CTL_MODELVIEW_MSG_SET_LIGHT:
            SetLight(*(const CtlModelViewLight *) msg);
            break;
        case CTL_MODELVIEW_MSG_SET_MODEL:
            SetModel((const wchar_t *) msg);
            break;
        case CTL_MODELVIEW_MSG_PLAY_SEQUENCE: {
            const auto & play = *(const CtlModelViewSequence *) msg;
            if (m_model)
                ModelPlaySequence(m_model, play.sequenceId, play.flags);
            break;
        }
        case CTL_MODELVIEW_MSG_SET_TARGET:
            m_target = *(const MathVec3 *) msg;
            break;
    }
}

} // namespace

int CtlModelViewProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CModelView>(hdr, msg, reply);
}

void CtlModelViewSetEye (FrameId frameId, const MathVec3 & eye) {
    FrameSendMsg(frameId, CTL_MODELVIEW_MSG_SET_EYE, (void *) &eye, nullptr);
}

void CtlModelViewSetTarget (FrameId frameId, const MathVec3 & target) {
    FrameSendMsg(frameId, CTL_MODELVIEW_MSG_SET_TARGET, (void *) &target, nullptr);
}

void CtlModelViewSetLight (FrameId frameId, const MathVec3 & direction, const uint8_t color[3], float intensity,
                           const uint8_t secondColor[3], float secondIntensity) {
    CtlModelViewLight light = {};
    MemCopy(light.secondColor, secondColor, 3);
    light.secondIntensity = secondIntensity;
    light.direction       = direction;
    MemCopy(light.color, color, 3);
    light.intensity = intensity;
    FrameSendMsg(frameId, CTL_MODELVIEW_MSG_SET_LIGHT, &light, nullptr);
}

void CtlModelViewSetModel (FrameId frameId, const wchar_t fileName[]) {
    ASSERT(fileName);
    FrameSendMsg(frameId, CTL_MODELVIEW_MSG_SET_MODEL, (void *) fileName, nullptr);
}

void CtlModelViewPlaySequence (FrameId frameId, uint32_t sequenceId, unsigned flags) {
    CtlModelViewSequence play = { flags, sequenceId };
    FrameSendMsg(frameId, CTL_MODELVIEW_MSG_PLAY_SEQUENCE, &play, nullptr);
}
