// The scene's per-frame update and drawing. The set draws in one list
// through the post-process chain; the screen model takes the chain's
// render target as its picture in a second list, and the sky follows the
// camera so it never comes closer.

#include "client/ui/uipregame_local.h"

#include "client/comm/commcli.h"
#include "client/param/param.h"
#include "client/present/cps.h"
#include "client/ui/uicharmodel.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/model/model.h"
#include "engine/services/postproc/postproc.h"
#include "engine/sound/snd.h"

#include <cmath>

namespace {

constexpr float    PGDRAW_YAW_SPEED       = 0.01f;
constexpr float    PGDRAW_PI              = 3.1415927f;
constexpr float    PGDRAW_TWO_PI          = 6.2831855f;
constexpr float    PGDRAW_REMEASURE       = 1.0f;
constexpr uint32_t PGDRAW_CLEAR           = 0xFF111523;
constexpr unsigned PGDRAW_SCREEN_TARGET   = 3;
constexpr unsigned PGDRAW_SCREEN_BLIT     = 5;
constexpr unsigned PGDRAW_SCREEN_MODEL    = 4;
constexpr float    PGDRAW_WIND            = 5.6f;
constexpr uint8_t  PGDRAW_KEY_COLOUR[3]   = { 70, 73, 80 };
constexpr float    PGDRAW_KEY_INTENSITY   = 0.8f;
constexpr uint8_t  PGDRAW_KEY_SECOND[3]   = { 99, 77, 52 };
constexpr float    PGDRAW_KEY_SECOND_INT  = 0.35f;
constexpr MathVec3 PGDRAW_UP              = { 0, 0, -1 };

// The quality model is used when the device can do it.
unsigned PgDrawGroundModel () {
    const bool capable = (GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & 0x10000)
                      && GrDeviceGetMetric(nullptr, GR_METRIC_SHADER_QUALITY) >= 2;
    return capable ? 3 : 2;
}

unsigned PgDrawViewKind () {
    return ParamGetFlag(PARAM_FLAG_OLDFOV) ? 0 : 2;
}

} // namespace

MathVec3 UiPregameKeyLightDirection () {
    const float e = 0.2783089876174927f;
    return { std::cos(1.0f) * std::cos(e), std::sin(1.0f) * std::cos(e), std::sin(e) };
}

void UiPregameUpdate (UiPregameScene & scene, float dt) {
    const uint32_t shown = UiPregameShownSlot(scene);
    if (shown < scene.m_charSlots.Count() && scene.m_charSlots[shown].model) {
        UiCharDisplayModel & model = *scene.m_charSlots[shown].model;
        float range[2];
        float height;
        model.Measure(range, &height);
        if (std::fabs(height - scene.heights[0]) > PGDRAW_REMEASURE) {
            UiPregamePlaceMarker(scene, model);
            UiPregameComputeTargets(scene, true);
        }
    }
    GrLightSetDirection(scene.light, UiPregameKeyLightDirection(), false);
    GrLightSetSecondColor(scene.light, PGDRAW_KEY_SECOND, PGDRAW_KEY_SECOND_INT);
    GrLightSetColor(scene.light, PGDRAW_KEY_COLOUR, PGDRAW_KEY_INTENSITY);
    if (scene.viewMode == PREGAME_VIEW_ORBIT) {
        float yaw = scene.yaw.value + dt * PGDRAW_YAW_SPEED;
        if (yaw > PGDRAW_PI)
            yaw -= PGDRAW_TWO_PI;
        scene.yaw.value  = yaw;
        scene.yaw.target = yaw;
    }
    scene.pitch.Update(dt);
    scene.offset.Update(dt);
    scene.distance.Update(dt);
    scene.fov.Update(dt);
    scene.yaw.Update(dt);
    CommCliProcessPending();
    CpsUpdate();
    ModelAdvanceTime(dt);
    PostProcSetBlurLevel(UI_PREGAME_BLUR_LEVEL, UI_PREGAME_BLUR_MODE);
    PostProcUpdate(dt);
    for (const CharSlot & slot : scene.m_charSlots) {
        if (!slot.model)
            continue;
        slot.model->UpdateEffect();
        slot.model->Update(dt, &scene.drawList);
    }
    if (scene.drawList.Count())
        GrModelArraySetLightZone(scene.drawList.Count(), scene.drawList.Ptr(), scene.zone);
    scene.drawList.ShrinkCount(0);
}

void UiPregameRender (UiPregameScene & scene, float seconds) {
    scene.windTime += seconds;
    MathVec3 wind;
    MathVec3Normalize(&wind, { std::sin(2.223f * scene.windTime), std::sin(3.223f * scene.windTime + 0.1243123f), 0 });
    ModelSetWind({ wind.x * PGDRAW_WIND, wind.y * PGDRAW_WIND, wind.z * PGDRAW_WIND });

    const UiPregameCamera pose = UiPregamePose(scene, false);
    scene.eye    = pose.eye;
    scene.lookAt = pose.lookAt;
    MathVec3 facing;
    MathVec3Normalize(&facing, { pose.lookAt.x - pose.eye.x, pose.lookAt.y - pose.eye.y, pose.lookAt.z - pose.eye.z });
    SndSetListener(scene.eye, facing);
    GrDeviceFlush(nullptr);

    FrameSet3dView(scene.frameId, scene.fov.value, UI_PREGAME_FAR, PgDrawViewKind());
    HGrTexture target = PostProcGetRenderTarget(PGDRAW_SCREEN_TARGET);
    if (target != scene.blitTarget) {
        scene.blitTarget = target;
        ModelSetBlitTexture(scene.models[PGDRAW_SCREEN_MODEL], PGDRAW_SCREEN_BLIT, target);
    }
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, scene.eye, scene.lookAt, PGDRAW_UP);
    ModelViewSet(scene.eye, facing);

    ModelDraw(scene.models[0], seconds, &scene.drawList, 0);
    if (scene.blitTarget)
        ModelDraw(scene.models[PGDRAW_SCREEN_MODEL], seconds, &scene.blitDrawList, 0);
    ModelDraw(scene.models[7], seconds, &scene.drawList, 0);
    ModelDraw(scene.models[8], seconds, &scene.drawList, 0);
    ModelDraw(scene.models[PgDrawGroundModel()], seconds, &scene.drawList, 0);
    const uint32_t selected = scene.selectedSlot;
    if (selected < scene.m_charSlots.Count() && scene.m_charSlots[selected].model) {
        ModelDraw(scene.models[5], seconds, &scene.drawList, 0);
        ModelDraw(scene.models[1], seconds, &scene.drawList, 0);
        scene.m_charSlots[selected].model->AppendModels(&scene.drawList);
    }
    if (scene.drawList.Count())
        GrModelArraySetFrustum(scene.drawList.Count(), scene.drawList.Ptr());
    if (scene.blitDrawList.Count())
        GrModelArraySetFrustum(scene.blitDrawList.Count(), scene.blitDrawList.Ptr());

    // The sky is bound to a view at the set's centre: only the camera's
    // direction and height move it.
    const unsigned skyFirst = scene.drawList.Count();
    if (scene.models[UI_PREGAME_MODEL_SKY]) {
        ModelDraw(scene.models[UI_PREGAME_MODEL_SKY], seconds, &scene.drawList, 0);
        if (scene.drawList.Count() > skyFirst) {
            const MathVec3 skyEye = { 0, 0, scene.eye.z };
            GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
            GrTransformLookAt(GR_TRANSFORM_VIEW, skyEye, { skyEye.x + facing.x, skyEye.y + facing.y, skyEye.z + facing.z },
                              PGDRAW_UP);
            GrModelArraySetFrustum(scene.drawList.Count() - skyFirst, scene.drawList.Ptr() + skyFirst);
        }
    }
    const Argb clear = PGDRAW_CLEAR;
    PostProcRender(&scene.drawList, &scene.blitDrawList, true, &clear);
    scene.drawList.ShrinkCount(0);
    scene.blitDrawList.ShrinkCount(0);
}
