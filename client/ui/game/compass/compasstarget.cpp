// The agents near by as coloured dots, drawn in seven passes so that the
// living and the own side lie above the dead; the ring round the selected
// agent; the active quest's target, spinning on the radar or, beyond the
// rim, an arrow pointing at it; and in north-up mode the own facing arrow.

#include "client/ui/game/compass/compass_local.h"

#include "base/rtl/error.h"
#include "client/char/charquest.h"
#include "client/mission/mscli.h"
#include "client/pref/pref.h"
#include "client/present/av.h"
#include "client/ui/uiapi.h"
#include "client/ui/uiart.h"
#include "engine/agent/agdef.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float    TWO_PI           = 2 * std::numbers::pi_v<float>;
constexpr float    NONE             = std::numeric_limits<float>::infinity();
constexpr float    DOT_HALF         = 6.0f / 256;  // of the radar's smaller side
constexpr float    DOT_V1           = 0.484375f;
constexpr float    SHAPE_U          = 0.5f;
constexpr float    SELECTION_SCALE  = 3;
constexpr float    ARROW_SCALE      = 0.6f / 256;
constexpr float    QUEST_SCALE      = 16.0f / 256;
constexpr float    QUEST_SPIN_SECS  = 16;
constexpr float    QUEST_FADE_IN_TO = 0.1015625f;
constexpr float    EFFECT_SIZE      = 65;
constexpr uint32_t EFFECT_SOUND     = 122702;
constexpr unsigned EFFECT_LAYER     = 1;
constexpr unsigned LAYER_DOTS       = 4;
constexpr unsigned LAYER_ARROWS     = 8;
constexpr uint32_t DOT_ART          = 50465;
constexpr uint32_t SELECTION_ART    = 50466;
constexpr uint32_t QUEST_ART        = 111829;
constexpr uint32_t ARROW_ART        = 23867;
constexpr uint32_t OBSERVER_ART     = 158487;
constexpr Argb     SELECTION_COLOR  = 0xFFFFFF00;
constexpr Argb     OPAQUE_WHITE     = 0xFFFFFFFF;

struct Pass {
    uint32_t        filter;
    CompassDotStyle style;
};
// Dead and hostile below, the own side on top.
constexpr Pass PASSES[] = {
    { 0xFC0008, COMPASS_DOT_DIMMED }, { 0x140900, COMPASS_DOT_DIMMED }, { 0x40001, COMPASS_DOT_DIMMED },
    { 0x1F8D0, COMPASS_DOT_SECOND_SHAPE }, { 0x1F808, COMPASS_DOT_PLAIN }, { 0x5F900, COMPASS_DOT_PLAIN },
    { 0x801, COMPASS_DOT_PLAIN },
};

constexpr uint32_t GR_FVF_BUILD_UV = (uint32_t) GR_FVF_POSITION | (uint32_t) GR_FVF_TEXCOORD0;

struct ArrowVertex {
    float x, y, z;
    float u, v;
};

HGrModel CreateOwnArrow () {
    constexpr float   t0 = 0.015625f, t1 = 0.984375f;
    const ArrowVertex vertices[4] = {
        { -16, 20.5f, 0, t0, t0 }, { 16, 20.5f, 0, t1, t0 }, { -16, -11.5f, 0, t0, t1 }, { 16, -11.5f, 0, t1, t1 },
    };
    uint16_t indices[6];
    CompassWriteQuadIndices(indices, 0);
    HGrGeoset         geoset   = GrGeosetCreate(4, GR_FVF_BUILD_UV, vertices, 6, indices, 0);
    const HGrGeometry geometry = GrGeometryHandle(geoset);
    HGrMaterial material = CompassLoadMaterial(MissionCliIsObserver() ? OBSERVER_ART : ARROW_ART, 7, 402, 0);
    HGrModel    model    = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(geoset);
    GrModelSetLayer(model, COMPASS_RENDER_LAYER);
    return model;
}

float Side (const MathRect & rect) {
    return std::min(rect.x1 - rect.x0, rect.y1 - rect.y0);
}

void SetTextureWindow (HGrModel model, float u, float scaleU, float scaleV) {
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { u, 0, 0 });
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { scaleU, scaleV, 1 });
    GrModelSetTextureTransform(model, 0);
}

void CollectAgents (CompassTarget * target, const MathVec2 & rotation, bool northUp) {
    const unsigned own = AvGetCameraAgent();
    target->agents.SetCount(0);
    target->styles.SetCount(0);
    target->dotPositions.SetCount(0);
    for (const Pass & pass : PASSES) {
        target->found.SetCount(0);
        AvEnumAgents(pass.filter, &target->found);
        for (unsigned agent : target->found) {
            if (northUp && agent == own)
                continue;
            MathVec2 position;
            AgentGetPositionXY(agent, &position.x, &position.y);
            const MathVec2 offset = CompassWorldOffset(target->centre, position);
            if (offset.x * offset.x + offset.y * offset.y > COMPASS_DISC_R2)
                continue;
            target->agents.Add(agent);
            target->styles.Add(pass.style);
            target->dotPositions.Add(CompassOffsetToRadar(target->rect, rotation, offset));
        }
    }
}

uint32_t DotColor (unsigned agent, CompassDotStyle style) {
    uint32_t color = 0;
    AvGetCharNameColor(&color, agent, 0);
    return style == COMPASS_DOT_DIMMED ? (color & 0xFF000000) | (color >> 1 & 0x7F7F7F) : color;
}

void DrawDots (CompassTarget * target) {
    const unsigned count = target->agents.Count();
    const float    half  = Side(target->rect) * DOT_HALF;
    auto * vertices      = (CompassColorVertex *) GrDynasetLockVertices(target->dotGeometry, count * 4);
    GrModelSetVisible(target->selectionModel, false);
    target->selectionShown = false;
    for (unsigned k = 0; k < count; ++k) {
        const CompassDotStyle style = target->styles[k];
        const float           u0    = style == COMPASS_DOT_SECOND_SHAPE ? SHAPE_U : 0;
        CompassWriteQuad(vertices + k * 4, target->dotPositions[k], half, DotColor(target->agents[k], style),
                         { u0, 0, u0 + SHAPE_U, DOT_V1 });
        if (target->highlighted && target->agents[k] == target->highlighted) {
            CompassPlaceModel(target->selectionModel, target->dotPositions[k], SELECTION_SCALE * half);
            SetTextureWindow(target->selectionModel, u0, 0.5f, 0.5f);
            GrModelSetVisible(target->selectionModel, true);
            target->selectionShown = true;
        }
    }
    CompassUnlockVertices(target->dotGeometry, false);
    uint16_t * indices = GrDynasetLockIndices(target->dotGeometry, count * 6);
    for (unsigned k = 0; k < count; ++k)
        CompassWriteQuadIndices(indices + k * 6, k);
    GrDynasetUnlockIndices(target->dotGeometry);
}

void DrawOwnArrow (CompassTarget * target, const MathVec2 & rotation, bool northUp) {
    const unsigned own = AvGetCameraAgent();
    target->ownArrowShown = northUp && own && AvValidate(own);
    GrModelSetVisible(target->ownArrowModel, target->ownArrowShown);
    if (!target->ownArrowShown)
        return;
    MathVec2 position;
    AgentGetPositionXY(own, &position.x, &position.y);
    const MathVec2 at   = CompassOffsetToRadar(target->rect, rotation, CompassWorldOffset(target->centre, position));
    const float    dirX = target->facing.x, dirY = target->facing.y;
    const float    row0[4] = { dirY, dirX, 0, 0 };
    const float    row1[4] = { -dirX, dirY, 0, 0 };
    const float    row2[4] = { 0, 0, 1, 0 };
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { at.x, at.y, 0 });
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, row0, row1, row2);
    GrTransformScale(GR_TRANSFORM_WORLD, Side(target->rect) * ARROW_SCALE);
    GrModelSetWorldTransform(target->ownArrowModel, 0);
}

void DrawQuest (CompassTarget * target, const MathVec2 & rotation, float seconds) {
    target->questAngle -= seconds / QUEST_SPIN_SECS * TWO_PI;
    if (target->questAngle < 0)
        target->questAngle += TWO_PI;
    MathVec2       offset    = CompassWorldOffset(target->centre, target->questPos);
    const float    c = rotation.x, d = rotation.y;
    const float    direction = std::atan2(offset.x * c + offset.y * d, offset.x * d - offset.y * c);
    const float    distance2 = offset.x * offset.x + offset.y * offset.y;
    float          angle;
    Argb           color = OPAQUE_WHITE;
    if (distance2 > COMPASS_DISC_R2) {
        SetTextureWindow(target->questModel, 0.5f, 0.5f, 1);
        offset            = CompassClipOffset(offset, COMPASS_DISC_RADIUS);
        angle             = direction;
        target->questSize = std::sin(12 * target->questAngle) * 0.1f + 1.5f;
    }
    else {
        SetTextureWindow(target->questModel, 0, 0.5f, 1);
        const float distance = std::sqrt(distance2);
        if (distance < QUEST_FADE_IN_TO)
            color = (Argb) (distance * 255 / QUEST_FADE_IN_TO) << 24 | 0xFFFFFF;
        angle             = direction + target->questAngle;
        target->questSize = std::sin(8 * target->questAngle) * 0.2f + 1.0f;
    }
    GrModelSetColor(target->questModel, &color);
    const MathVec2 at = CompassOffsetToRadar(target->rect, rotation, offset);
    CompassPlaceModel(target->questModel, at, QUEST_SCALE * target->questSize * Side(target->rect), angle);
    if (const FrameId effect = FrameGetChild(target->frameId, COMPASS_CHILD_QUEST_EFFECT))
        FrameSetRect(effect, { at.x - EFFECT_SIZE / 2, at.y - EFFECT_SIZE / 2 }, { EFFECT_SIZE, EFFECT_SIZE });
}

void DestroyEffect (FrameId frameId) {
    if (const FrameId effect = FrameGetChild(frameId, COMPASS_CHILD_QUEST_EFFECT))
        FrameDestroy(effect);
}

} // namespace

CompassTarget * CompassTargetCreate (FrameId frameId, const MathRect & rect) {
    auto * target        = new CompassTarget;
    target->frameId      = frameId;
    target->rect         = rect;
    target->questPos     = { NONE, NONE };
    target->dotGeometry  = GrDynasetCreate(COMPASS_FVF_COLOR_UV, 0);
    target->dotModel     = CompassCreateDynaModel(target->dotGeometry, CompassLoadMaterial(DOT_ART, 7, 482, 10));
    CompassPlaceModel(target->dotModel, { 0, 0 }, 1);
    target->questModel   = CompassCreateSprite(QUEST_ART, 7, 2458, 11);
    target->selectionModel = CompassCreateSprite(SELECTION_ART, 4, 2458, 11);
    GrModelSetColor(target->selectionModel, &SELECTION_COLOR);
    target->ownArrowModel = CreateOwnArrow();
    GrModelSetVisible(target->questModel, false);
    GrModelSetVisible(target->selectionModel, false);
    GrModelSetVisible(target->ownArrowModel, false);
    uint32_t         questId = 0;
    CharCliMarkerPos marker;
    if (CharCliGetActiveChallenge(&questId, &marker, nullptr) && std::isfinite(marker.x) && std::isfinite(marker.y))
        CompassTargetSetQuest(target, (int32_t) questId, { marker.x, marker.y }, false);
    return target;
}

void CompassTargetDestroy (CompassTarget * target) {
    HandleClose(target->dotModel);
    HandleClose(target->dotGeometry);
    HandleClose(target->questModel);
    HandleClose(target->selectionModel);
    HandleClose(target->ownArrowModel);
    delete target;
}

void CompassTargetSetRect (CompassTarget * target, const MathRect & rect) {
    target->rect = rect;
}

void CompassTargetAddModels (const CompassTarget & target, FrameId frameId, uint32_t layerMask) {
    const HGrModel below[] = { target.dotModel, target.selectionModel };
    const HGrModel above[] = { target.questModel, target.ownArrowModel };
    if (layerMask & 1u << LAYER_DOTS)
        FrameAddModels(frameId, 2, below, LAYER_DOTS);
    if (layerMask & 1u << LAYER_ARROWS)
        FrameAddModels(frameId, 2, above, LAYER_ARROWS);
}

void CompassTargetSetQuest (CompassTarget * target, int32_t questId, const MathVec2 & position, bool effect) {
    target->questId  = questId;
    target->questPos = position;
    GrModelSetVisible(target->questModel, true);
    if (!effect)
        return;
    DestroyEffect(target->frameId);
    float         size     = EFFECT_SIZE;
    const FrameId effectId = FrameCreate(target->frameId, 0, COMPASS_CHILD_QUEST_EFFECT, CompassQuestEffectProc, &size,
                                         nullptr);
    FrameSetLayer(effectId, EFFECT_LAYER);
    FrameSetRect(effectId, { 0, 0 }, { EFFECT_SIZE, EFFECT_SIZE });
    UiPlaySound(UiArtName(EFFECT_SOUND), nullptr);
}

void CompassTargetClearQuest (CompassTarget * target) {
    target->questId  = -1;
    target->questPos = { NONE, NONE };
    GrModelSetVisible(target->questModel, false);
    DestroyEffect(target->frameId);
}

bool CompassTargetHasQuest (const CompassTarget & target) {
    return target.questPos.x != NONE || target.questPos.y != NONE;
}

void CompassTargetUpdate (CompassTarget * target, const MathVec2 & centre, const MathVec2 & rotation,
                          const MathVec2 & facing, float seconds) {
    target->centre      = centre;
    target->facing      = facing;
    target->highlighted = MissionCliIsObserver() ? AvGetCameraAgent() : AvSelectGetCurrent();
    const bool northUp  = PrefGetFlag(COMPASS_PREF_NORTH_UP) != 0;
    CollectAgents(target, rotation, northUp);
    DrawDots(target);
    DrawOwnArrow(target, rotation, northUp);
    if (CompassTargetHasQuest(*target))
        DrawQuest(target, rotation, seconds);
}
