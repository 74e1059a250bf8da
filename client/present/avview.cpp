// The base view's life, per-frame step, pose and distance fade.

#include "client/present/avview.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "client/present/av.h"
#include "client/present/avmgr.h"
#include "engine/agent/agdef.h"

namespace {

constexpr float AV_SNAP_ANGLE      = 0.017453292f;  // one degree
constexpr float AV_TURN_GAIN       = 6.3661976f;    // 20 / pi: a quarter turn starts at 10 rad/s
constexpr float AV_TURN_MIN_RATE   = 5.0f;
constexpr float AV_NEAR_FOCUS_SQ   = 2250000.0f;    // 1500 units
constexpr float AV_FADE_START      = 4750.0f;
constexpr float AV_FADE_RANGE      = 250.0f;
constexpr uint32_t AV_SKELETON_PITCH = 0x100;       // the body pitches with the slope but does not roll

MathVec2 AvAgentDirection (unsigned agent) {
    MathVec2 dir;
    AgentGetDirection(agent, &dir);
    if (dir.x == 0 && dir.y == 0)
        dir = { 1, 0 };
    return dir;
}

} // namespace

namespace IAgentView {

CAgentData::CAgentData (unsigned agent, uint32_t kind) : m_agentId(agent), m_kind(kind) {
    if (!agent)
        return;
    if (!AvAgentsShown())
        m_flags |= AV_FLAG_HIDDEN;
    // A view made for an agent the client world does not hold (yet) starts
    // at the origin facing +x and follows the agent once it is there.
    if (!AgentIsValid(agent))
        return;
    MapPoint point;
    AgentGetPosition(&point, agent);
    m_position = { point.x, point.y, 0 };
    m_plane    = point.plane;
    MathVec2 velocity;
    AgentGetVelocity(agent, &velocity);
    m_velocity    = { velocity.x, velocity.y, 0 };
    m_facing      = AvAgentDirection(agent);
    m_facingAngle = atan2f(m_facing.y, m_facing.x);
    m_forward     = { m_facing.x, m_facing.y, 0 };
}

CAgentData::~CAgentData () {
    ASSERT(!m_selectLink.IsLinked());
    HandleCloseSafe(m_model);
    HandleCloseSafe(m_selectOverlay);
    if (IsNameShown())
        AvBroadcastAgent(UI_MSG_AGENT_VIEW_DESTROYED, m_agentId);
}

unsigned CAgentData::GetSelectArt (bool, AvSelectArt * out) {
    *out = { 0, 2 };
    return 0;
}

void CAgentData::GetNameInfo (AvNameInfo * record, AvNameInfo * extra) {
    if (record)
        *record = {};
    if (extra)
        *extra = {};
}

bool CAgentData::MatchFilter (uint32_t filter, float * bias) {
    *bias = 0;
    return (filter & m_kind) != 0;
}

bool CAgentData::Turn (float seconds) {
    const MathVec2 target = AvAgentDirection(m_agentId);
    if (target.x == m_facing.x && target.y == m_facing.y) {
        m_flags &= ~(AV_FLAG_TURN_LEFT | AV_FLAG_TURN_RIGHT);
        return false;
    }
    const float targetAngle = atan2f(target.y, target.x);
    const float d           = AvWrapAngle(targetAngle - m_facingAngle);
    if (fabsf(d) <= AV_SNAP_ANGLE) {
        m_facing      = target;
        m_facingAngle = targetAngle;
    } else {
        float rate = d * AV_TURN_GAIN;
        if (fabsf(rate) < AV_TURN_MIN_RATE)
            rate = d > 0 ? AV_TURN_MIN_RATE : -AV_TURN_MIN_RATE;
        float step = rate * seconds;
        if (fabsf(step) > fabsf(d))
            step = d;
        m_facingAngle = AvWrapAngle(m_facingAngle + step);
        m_facing      = { cosf(m_facingAngle), sinf(m_facingAngle) };
    }
    m_flags &= ~(AV_FLAG_TURN_LEFT | AV_FLAG_TURN_RIGHT);
    m_flags |= d > 0 ? AV_FLAG_TURN_LEFT : AV_FLAG_TURN_RIGHT;
    return true;
}

void CAgentData::Update (float seconds) {
    if (!AgentIsValid(m_agentId))
        return;
    const bool turned = Turn(seconds);
    MapPoint   point;
    AgentGetPosition(&point, m_agentId);
    bool     moved  = true;
    MathVec3 normal = m_groundNormal;
    if (point.x != m_position.x || point.y != m_position.y) {
        MathVec2 velocity;
        AgentGetVelocity(m_agentId, &velocity);
        m_velocity.x = (m_velocity.x + velocity.x) * 0.5f;
        m_velocity.y = (m_velocity.y + velocity.y) * 0.5f;
    } else if (m_velocity.x || m_velocity.y || m_velocity.z || m_plane) {
        m_velocity = {};
    } else {
        moved = false;
    }
    if (moved) {
        m_plane      = point.plane;
        m_position.x = point.x;
        m_position.y = point.y;
        m_position.z = GetGroundLevel(point, &normal);
    }
    if ((turned || moved) && m_model) {
        BuildPoseBasis(normal);
        Pose();
    }
    const MathVec3 & focus = AvManagerGet().focus;
    const float      dx = m_position.x - focus.x, dy = m_position.y - focus.y, dz = m_position.z - focus.z;
    SetFlag(AV_FLAG_NEAR_FOCUS, dx * dx + dy * dy + dz * dz < AV_NEAR_FOCUS_SQ);
    if (m_selectOverlay)
        MapOverlaySetPosition(m_selectOverlay, { m_position.x, m_position.y, m_plane, nullptr }, m_facing.y, m_facing.x);
}

void CAgentData::BuildPoseBasis (const MathVec3 & normal) {
    MathVec3 forward = { m_facing.x, m_facing.y, 0 };
    MathVec3 up      = { 0, 0, -1 };
    const bool pitch = m_model && (ModelGetSkeletonFlags(m_model) & AV_SKELETON_PITCH);
    if (m_flags & AV_FLAG_ALIGN_GROUND) {
        up = normal;
    } else if (pitch) {
        const float lengthSq = forward.x * forward.x + forward.y * forward.y;
        const float along    = (forward.x * normal.x + forward.y * normal.y) / lengthSq;
        up                   = { forward.x * along, forward.y * along, 0 };
        up.z                 = -sqrtf(fmaxf(0.0f, 1 - (up.x * up.x + up.y * up.y)));
    }
    if ((m_flags & AV_FLAG_ALIGN_GROUND) || pitch) {
        forward = { -up.z * m_facing.x, -up.z * m_facing.y, up.x * m_facing.x + up.y * m_facing.y };
        MathNormalize3(&forward);
    }
    m_forward = forward;
    m_up      = up;
}

// The model takes the second and third rows of the rotation whose columns
// are side, forward and up.
void CAgentData::Pose () {
    const MathVec3 & f = m_forward;
    const MathVec3 & u = m_up;
    MathVec3         side = { f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x };
    MathNormalize3(&side);
    ModelSetPosition(m_model, m_position, { side.y, f.y, u.y }, { side.z, f.z, u.z });
}

float CAgentData::GetGroundLevel (const MapPoint & point, MathVec3 * normal) {
    const bool keyChanged = point.x != m_altitudeKey.x || point.y != m_altitudeKey.y ||
                            point.plane != m_altitudeKey.plane;
    if (keyChanged || (point.plane && (m_flags & AV_FLAG_NO_ALTITUDE))) {
        float    altitude;
        MathVec3 found;
        // Views may be made before the map they stand on is loaded.
        if (MapIsCreated() && MapQueryAltitude(point, Height() * 0.25f, &altitude, &found)) {
            m_altitudeKey  = point;
            m_flags       &= ~AV_FLAG_NO_ALTITUDE;
            m_groundNormal = found;
            m_groundLevel  = altitude - 1;
        } else {
            m_flags |= AV_FLAG_NO_ALTITUDE;
        }
    }
    if (normal)
        *normal = m_groundNormal;
    return m_groundLevel;
}

void CAgentData::SetModel (HModel model) {
    HandleCloseSafe(m_model);
    m_model = model ? (HModel) HandleDuplicate(model) : nullptr;
    if (!m_model)
        return;
    for (unsigned axis = 0; axis < 3; ++axis) {
        float radius, top, bottom;
        ModelGetAxisExtent(m_model, axis, &radius, &top, &bottom);
        m_bounds[axis][0] = radius * m_scale;
        m_bounds[axis][1] = fabsf(bottom - top) * m_scale;
    }
    MathVec3 normal;
    m_position.z = GetGroundLevel({ m_position.x, m_position.y, m_plane, nullptr }, &normal);
    BuildPoseBasis(normal);
    Pose();
    if (m_alpha != 255)
        ModelSetOpacity(m_model, m_alpha);
}

void CAgentData::ReleaseModel () {
    ASSERT(m_model);
    ManagerQueueRelease(m_model);
    m_model = nullptr;
}

void CAgentData::SetScale (float scale, bool apply) {
    if (scale == 0)
        scale = 1;
    const float ratio = scale / m_scale;
    for (float(&axis)[2] : m_bounds) {
        axis[0] *= ratio;
        axis[1] *= ratio;
    }
    m_scale = scale;
    if (apply && m_model)
        ModelSetScale(m_model, scale);
}

void CAgentData::SetAlignGround (bool on) {
    SetFlag(AV_FLAG_ALIGN_GROUND, on);
    if (m_model) {
        BuildPoseBasis(m_groundNormal);
        Pose();
    }
}

void CAgentData::UpdateFade () {
    const float distance = AvDistanceToEye(m_position);
    int         alpha    = 0;
    if (distance <= AV_VIEW_DISTANCE) {
        const bool cinematic = (AvManagerGet().flags & AV_MANAGER_FLAG_CINEMATIC) && !(m_flags & AV_FLAG_FADED);
        const int  wanted    = cinematic ? 255 : m_baseAlpha;
        alpha                = wanted;
        if (distance > AV_FADE_START)
            alpha = std::max(0, wanted - MathRoundInt((distance - AV_FADE_START) * (float) wanted / AV_FADE_RANGE));
    }
    if (alpha == m_alpha)
        return;
    m_alpha = (uint8_t) alpha;
    if (m_model)
        ModelSetOpacity(m_model, m_alpha);
}

void CAgentData::GetVelocity (MathVec3 * out) {
    const float ground = GetGroundLevel({ m_position.x, m_position.y, m_plane, nullptr }, nullptr);
    m_velocity.z       = (m_position.z - ground) / 0.1f;
    *out               = m_velocity;
}

} // namespace IAgentView

float AvWrapAngle (float angle) {
    constexpr float PI = 3.14159265f;
    if (angle > PI)
        return angle - 2 * PI;
    if (angle < -PI)
        return angle + 2 * PI;
    return angle;
}
