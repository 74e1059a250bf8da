// The map window's agent dots in observer mode: a dot in the agent's name
// colour for every agent of seven categories, a ring around the one the
// camera follows; a click makes the camera follow the agent under it.

#include "client/ui/game/map/gmmaplayer_local.h"

#include "base/rtl/error.h"
#include "client/char/charagent.h"
#include "client/present/av.h"
#include "client/ui/game/gmview.h"
#include "engine/agent/agdef.h"
#include "engine/gr/grbuild.h"
#include "engine/gr/grmat.h"
#include "engine/gr/grxform.h"

#include <limits>

namespace {

constexpr uint32_t DOT_FILE             = 50465;
constexpr uint32_t RING_FILE            = 50466;
constexpr uint32_t DOT_TEXTURE_FLAGS    = 32;
constexpr unsigned DOT_OP               = 7;
constexpr uint32_t DOT_LAYER_FLAGS      = 482;
constexpr unsigned DOT_SORT_GROUP       = 10;
constexpr unsigned RING_OP              = 4;
constexpr uint32_t RING_LAYER_FLAGS     = 2458;
constexpr unsigned RING_SORT_GROUP      = 11;
constexpr uint32_t RING_SHOWN           = 0xFFFFFF00;
constexpr float    DOT_HALF             = 7;  // screen pixels; also the pick radius
constexpr float    DOT_V1               = 0.484375f;
constexpr unsigned DOTS_MAX             = 65536 / 4;  // 16-bit indices
constexpr uint32_t SELECT_CLICK         = 3;  // by a click, as a double click
constexpr uint32_t SELECT_NO_INTERACT   = 6;  // as a double click, without interacting
constexpr uint32_t MODE_DIM             = 0x1;
constexpr uint32_t MODE_SECOND_IMAGE    = 0x2;

struct Category {
    uint32_t filter;
    uint32_t mode;
};
constexpr Category CATEGORIES[] = {
    { 0x00FC0008, 1 }, { 0x00140900, 1 }, { 0x00040001, 1 }, { 0x0001F8D0, 2 },
    { 0x0001F808, 0 }, { 0x0005F900, 0 }, { 0x00000801, 0 },
};

HGrMaterial LoadMaterial (uint32_t fileId, unsigned op, uint32_t layerFlags, unsigned sortGroup) {
    HGrTexture  texture  = GmMapLoadTexture(fileId, DOT_TEXTURE_FLAGS);
    HGrMaterial material = GmMapCreateMaterial(texture, op, layerFlags, sortGroup);
    HandleClose(texture);
    return material;
}

} // namespace

GmMapObserverLayer::GmMapObserverLayer (GmMapWindowView * view) : GmMapLayer(view) {
    m_dots               = GrDynasetCreate(GM_MAP_FVF_COLOR_UV, 0);
    HGrMaterial dots     = LoadMaterial(DOT_FILE, DOT_OP, DOT_LAYER_FLAGS, DOT_SORT_GROUP);
    HGrGeometry geometry = GrGeometryHandle(m_dots);
    m_dotsModel          = GrModelCreate(1, &geometry, &dots, nullptr, nullptr);
    HandleClose(dots);
    GrModelSetLayer(m_dotsModel, GM_MAP_MODEL_LAYER);
    GmMapSetIdentityWorld(m_dotsModel);

    HGrMaterial ring = LoadMaterial(RING_FILE, RING_OP, RING_LAYER_FLAGS, RING_SORT_GROUP);
    m_ring           = GrBuildQuadModel({ -0.5f, -0.5f, 0.5f, 0.5f }, 0, 1, ring);
    HandleClose(ring);
    GrModelSetLayer(m_ring, GM_MAP_MODEL_LAYER);
    const uint32_t hidden = 0;
    GrModelSetColor(m_ring, &hidden);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScale(GR_TRANSFORM_WORLD, DOT_HALF);
    GrModelSetWorldTransform(m_ring, 0);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 1 });
    GrModelSetTextureTransform(m_ring, 0);
    FrameRegisterMsg(view->frameId, UI_MSG_CONTROLLED_AGENT_CHANGED);
}

GmMapObserverLayer::~GmMapObserverLayer () {
    HandleClose(m_ring);
    HandleClose(m_dotsModel);
    HandleClose(m_dots);
}

void GmMapObserverLayer::Update (float) {
    m_max        = { -GM_MAP_NO_POINT, -GM_MAP_NO_POINT, 0 };
    m_min        = { GM_MAP_NO_POINT, GM_MAP_NO_POINT, 0 };
    m_followedId = AvGetCameraAgent();
    const uint32_t hidden = 0;
    GrModelSetColor(m_ring, &hidden);

    m_agentIds.SetCount(0);
    m_positions.SetCount(0);
    TArray<uint32_t> modes;
    for (const Category & category : CATEGORIES) {
        m_scratch.SetCount(0);
        AvEnumAgents(category.filter, &m_scratch);
        for (unsigned agent : m_scratch) {
            if (m_agentIds.Count() >= DOTS_MAX || !AgentIsValid(agent))
                continue;
            MathVec2 world, point;
            AgentGetPositionXY(agent, &world.x, &world.y);
            GmMapWorldToMap(&point, m_view->mapRect, world);
            m_agentIds.Add(agent);
            m_positions.Add({ point.x, -point.y });
            modes.Add(category.mode);
        }
    }

    const unsigned count = m_agentIds.Count();
    const float    s     = DOT_HALF / m_view->GetZoom();
    auto *         vertex = (GmMapColorVertex *) GrDynasetLockVertices(m_dots, count * 4);
    GmMapColorVertex * v  = vertex;
    for (unsigned k = 0; k < count; ++k) {
        const MathVec2 p = m_positions[k];
        uint32_t       color;
        AvGetCharNameColor(&color, m_agentIds[k], 0);
        if (modes[k] & MODE_DIM)
            color = (color & 0xFF000000) | ((color >> 1) & 0x007F7F7F);
        const float u0 = modes[k] & MODE_SECOND_IMAGE ? 0.5f : 0;
        *v++           = { p.x - s, p.y + s, 0, color, u0, 0 };
        *v++           = { p.x + s, p.y + s, 0, color, u0 + 0.5f, 0 };
        *v++           = { p.x - s, p.y - s, 0, color, u0, DOT_V1 };
        *v++           = { p.x + s, p.y - s, 0, color, u0 + 0.5f, DOT_V1 };
        m_max          = { std::max(m_max.x, p.x), std::max(m_max.y, p.y), 0 };
        m_min          = { std::min(m_min.x, p.x), std::min(m_min.y, p.y), 0 };
        if (m_agentIds[k] == m_followedId) {
            GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
            GrTransformTranslate(GR_TRANSFORM_WORLD, { p.x, p.y, 0 });
            GrTransformScale(GR_TRANSFORM_WORLD, 3 * s);
            GrModelSetWorldTransform(m_ring, 0);
            GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
            GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { 0.5f, 0.5f, 1 }, { u0, 0, 0 });
            GrModelSetTextureTransform(m_ring, 0);
            GrModelSetColor(m_ring, &RING_SHOWN);
        }
    }
    if (v != vertex + count * 4)
        ErrorAssert("v == vertex + targetCount * 4", __FILE__, __LINE__);
    GrDynasetUnlockVertices(m_dots, count ? m_min : MathVec3{}, count ? m_max : MathVec3{});
    uint16_t * indices = GrDynasetLockIndices(m_dots, count * 6);
    for (unsigned k = 0; k < count; ++k)
        GmMapAddQuadIndices(indices, k);
    GrDynasetUnlockIndices(m_dots);
}

unsigned GmMapObserverLayer::Pick (const FrameMouseMsg & mouse) const {
    const MathVec2 press  = m_view->MouseToMap({ mouse.x, mouse.y });
    const float    radius = DOT_HALF / m_view->GetZoom();
    float          best   = radius * radius;
    unsigned       found  = 0;
    for (unsigned k = 0; k < m_agentIds.Count(); ++k) {
        const float dx = m_positions[k].x - press.x, dy = -m_positions[k].y - press.y;
        if (dx * dx + dy * dy < best && AvValidate(m_agentIds[k])) {
            best  = dx * dx + dy * dy;
            found = m_agentIds[k];
        }
    }
    return found;
}

int GmMapObserverLayer::OnMouseDown (const FrameMouseMsg & mouse) {
    const unsigned agent = Pick(mouse);
    if (!agent)
        return 0;
    m_selectionPending     = 1;
    UiMsgGameSelect select = { (mouse.doubleClick & 1) ? SELECT_CLICK : SELECT_NO_INTERACT, agent };
    FrameBroadcastMsg(UI_MSG_GAME_SELECT, &select, nullptr);
    return 1;
}

void GmMapObserverLayer::OnMouseMove (const FrameMouseMsg & mouse) {
    const unsigned agent = Pick(mouse);
    if (agent && agent != m_hoveredId) {
        m_hoveredId = agent;
        GmMapSetHoverTip(*m_view, mouse, CharCliAgentGetName(agent));
    }
    else if (!agent && m_hoveredId) {
        m_hoveredId = 0;
        GmMapSetHoverTip(*m_view, mouse, nullptr);
    }
}

// A change the window's own click caused does not recentre.
void GmMapObserverLayer::OnUiMsg (unsigned msgId, const void *) {
    if (msgId != UI_MSG_CONTROLLED_AGENT_CHANGED)
        return;
    if (m_selectionPending)
        m_selectionPending = 0;
    else
        m_view->SetCenter(m_view->GetPlayerPoint(), false);
}

void GmMapObserverLayer::Render () {
    m_view->SetLayerTransforms();
    const HGrModel models[2] = { m_dotsModel, m_ring };
    GrModelArraySetFrustum(2, models);
    GrDeviceRenderModels(nullptr, 2, models, 0);
}
